/*
 * Shows the vehicles of an auction, or of one of its sale lines, with the current vehicle's photos
 * and details, and writes edited figures back to the vehicle. m_cars is the list behind the
 * screen: reading, sorting and editing change it and then call render(), so grid row i stays
 * vehicle i. GoToRow() is the way to a vehicle; it moves the grid, loads the photos through a
 * folder on disk and updates details and buttons. m_rendering mutes the grid's signals while code
 * changes it. SaleLineId is used as it stands when Load() runs.
 */
#include "auctions/reviewsaleline.h"
#include "auctions/tableprint.h"

#include "auctions/auctionamounts.h"
#include "auctions/buildsalelines.h"
#include "auctions/reserveslots.h"
#include "auctions/tablenavigator.h"
#include "auctions/tabletitlesort.h"
#include "common/decimal.h"
#include "common/zexception.h"
#include "contracts/inventory.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

// One grid column. Its place in kReviewColumns is its column number in the grid, so the headers,
// the sort and the edit handler agree as long as they all use this table.
struct TReviewColumn
{
    // The upper-case key that ReadRowMaps() gives the column; the select in reopen() must deliver
    // it, or the cells stay empty.
    const char *field;
    const char *title;
    bool figure; // edited in the grid and written to the vehicle
};
// A column marked as a figure must also be in SetFigure()'s own list. If it is missing there, what
// the user types is dropped and the old value is drawn again.
const TReviewColumn kReviewColumns[] = {
    {"RUN_NUMBER", "Run #", false},      {"VENDOR_NAME", "Vendor Name", false}, {"CTRL_NUM", "Stock #", false},
    {"VIN", "VIN", false},               {"YEAR", "Year", false},               {"MAKE", "Make", false},
    {"MODEL", "Model", false},           {"MILEAGE_CURRENT", "Mileage", false}, {"TITLE_TYPE", "Title", false},
    {"SALVAGE_QUOTE", "Quote", false},   {"ACV", "ACV", true},                  {"MINIMUM_BID", "Min.Bid", true},
    {"REPAIR_ESTIMATE", "Repair", true}, {"SALVAGE_VALUE", "Value", true},
};

// A figure's column title, for the message that refuses what was typed into it.
QString reviewCaption(const QString &field)
{
    // A field that is not in the table is returned unchanged, so a message still has a name to
    // show.
    for (const TReviewColumn &column : kReviewColumns)
        if (field == QLatin1String(column.field))
            return QLatin1String(column.title);
    return field;
}

// Gives the title sort the value from the list instead of the cell's text, so the formatting of an
// amount plays no part in the order.
QVariant reviewValue(const QVariantMap &car, int column)
{
    return car.value(QLatin1String(kReviewColumns[column].field));
}

// The read-only details of the current vehicle beside its photos; money figures as in the grid.
struct TReviewDetail
{
    const char *field;
    const char *caption;
    const char *name;
    bool money;
};
// showDetails() pairs entry i with label i of m_details, which the constructor builds by walking
// this table. The order here is thus also the order on the screen.
const TReviewDetail kReviewDetails[] = {
    {"CTRL_NUM", "Stock #", "dbtStockNumber", false},
    {"VENDOR_NAME", "Vendor", "dbtVendorName", false},
    {"VIN", "VIN", "dbtVin", false},
    {"YEAR", "Year", "dbtYear", false},
    {"TITLE_TYPE", "Title Type", "dbtTitleType", false},
    {"MAKE", "Make", "dbtMake", false},
    {"MODEL", "Model", "dbtModel", false},
    {"ACV", "ACV", "dbtAcv", true},
    {"REPAIR_ESTIMATE", "Repair Estimate", "dbtRepairEstimate", true},
    {"SALVAGE_QUOTE", "Salvage Quote", "dbtSalvageQuote", true},
    {"SALVAGE_VALUE", "Salvage Value", "dbtSalvageValue", true},
    {"MINIMUM_BID", "Minimum Bid", "dbtMinimumBid", true},
    {"MILEAGE_CURRENT", "Mileage", "dbtMileage", false},
};

QString reviewFigure(const QVariant &value, bool money)
{
    // A null number reads as empty, not as 0.
    if (value.isNull())
        return QString();
    const std::optional<Money> amount = money ? Money::fromVariant(value) : std::nullopt;
    // A value that cannot be read as money is shown as its plain text instead of being hidden.
    return amount ? amount->format() : value.toString();
}

} // namespace

// Builds the screen and connects it without reading; Load() or Execute() brings in the vehicles.
// The details and both photo boxes are filled by GoToRow().
TfrmReviewSaleLine::TfrmReviewSaleLine(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmReviewSaleLine"));
    setWindowTitle(QStringLiteral("Review Sale Line"));
    resize(1320, 640);
    cmbFilter = Named("cmbFilter", new QComboBox(this));
    cmbFilter->addItem(QStringLiteral("All"));
    grdMaster = Named("grdMaster", new QTableWidget(0, int(std::size(kReviewColumns)), this));
    QStringList titles;
    for (const TReviewColumn &column : kReviewColumns)
        titles << QLatin1String(column.title);
    grdMaster->setHorizontalHeaderLabels(titles);
    grdMaster->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMaster->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMaster->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    // The list is sorted, not the table's rows: row i of the grid stays vehicle i of the list.
    m_titleSort = new TTableTitleSort(grdMaster, [this] { sortRows(); });
    dbNavigator = new TTableNavigator(grdMaster, this);
    dbNavigator->Editable = true;
    dbNavigator->GoToRow = [this](int row) { GoToRow(row); };
    // A failed read is not shown here: the rows read before stay.
    dbNavigator->RefreshStep = [this] { reopen(true); };
    imgPicture1 = Named("imgPicture1", new QLabel(this));
    imgPicture2 = Named("imgPicture2", new QLabel(this));
    for (QLabel *box : {imgPicture1, imgPicture2}) {
        box->setFixedSize(320, 240);
        // The photo is stretched to the fixed 320 by 240 box, so a picture with other proportions
        // looks distorted.
        box->setScaledContents(true);
        box->setFrameShape(QFrame::Box);
    }
    btnCopyDpvPhotos = NamedButton(this, "btnCopyDpvPhotos", QStringLiteral("Copy Photos for DPV Car"));
    btnDownloadAll = NamedButton(this, "btnDownloadAll", QStringLiteral("Download All Pictures..."),
                                 QStringLiteral("To download two first pictures of all cars in this sale/auction. It may take several "
                                                "minutes to download all pictures..."));
    lblCounter = Named("lblCounter", new QLabel(this));
    chkDownload6 = Named("chkDownload6", new QCheckBox(QStringLiteral("Download 6 pictures"), this));
    btnClose = NamedButton(this, "btnClose", QStringLiteral("Close"));
    btnPrintGrid = NamedButton(this, "btnPrintGrid", QStringLiteral("Print"));
    actEditVehicle = Named("actEditVehicle", new QAction(QStringLiteral("Edit Vehicle..."), this));
    actCopyDpvPhotos = Named("actCopyDpvPhotos", new QAction(QStringLiteral("Copy Photos for DPV Car"), this));
    actRefresh = Named("actRefresh", new QAction(QStringLiteral("Refresh"), this));
    actRefresh->setShortcut(Qt::Key_F5);
    grdMaster->setContextMenuPolicy(Qt::ActionsContextMenu);
    // With the ActionsContextMenu policy, the actions added to the grid are its right-click menu,
    // in this order.
    grdMaster->addActions({actEditVehicle, actCopyDpvPhotos, actRefresh});

    grpDetails = Named("grpDetails", new QGroupBox(QStringLiteral("Vehicle"), this));
    auto *detailRows = new TFormRows(grpDetails);
    for (const TReviewDetail &detail : kReviewDetails) {
        auto *label = detailRows->Add(QLatin1String(detail.caption), Named(detail.name, new QLabel(grpDetails)));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_details.append(label);
    }
    grpDetails->setLayout(detailRows);

    auto *pictures = new QVBoxLayout;
    pictures->addWidget(imgPicture1);
    pictures->addWidget(imgPicture2);
    pictures->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(grdMaster, 1);
    auto *details = new QVBoxLayout;
    details->addWidget(grpDetails);
    details->addStretch(1);
    middle->addLayout(details);
    middle->addLayout(pictures);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(ButtonRow({cmbFilter, dbNavigator, btnCopyDpvPhotos}));
    layout->addLayout(middle, 1);
    layout->addLayout(ButtonRow({btnDownloadAll, lblCounter, chkDownload6}, {btnPrintGrid, btnClose}));

    // The default way to get a photo. It is a replaceable function, so cachePhoto() checks that
    // one is set; it gets the full path to write to and answers whether it worked.
    FetchPhoto = [this](qint64 vehicleId, const QString &fileName, const QString &localPath) {
        return m_dataModule->GetStoredFile(vehicleId, fileName, localPath, QStringLiteral("Zelto.CarPhotos"));
    };
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnPrintGrid, &QPushButton::clicked, this, [this] {
        PrintTable(this, grdMaster, windowTitle(), m_dataModule ? m_dataModule->Session.FullName : QString());
    });
    connect(btnCopyDpvPhotos, &QPushButton::clicked, this, &TfrmReviewSaleLine::CopyDpvPhotos);
    connect(actCopyDpvPhotos, &QAction::triggered, this, &TfrmReviewSaleLine::CopyDpvPhotos);
    // The lambda drops the checked flag that clicked carries. Connected directly, that flag would
    // arrive as the sure argument, which decides whether the question is asked.
    connect(btnDownloadAll, &QPushButton::clicked, this, [this] { DownloadAllPictures(); });
    // The menu's Refresh (F5) comes back to the vehicle it left, wherever the re-read puts it;
    // the navigator's to the place.
    connect(actRefresh, &QAction::triggered, this, [this] {
        reopenAtVehicle();
        grdMaster->setFocus();
    });
    connect(actEditVehicle, &QAction::triggered, this, [this] {
        // The ID is taken before the editor opens, and the list is read again whatever the editor
        // did. With no current vehicle the ID is 0 and nothing opens.
        const qint64 id = Vehicle(grdMaster->currentRow()).value(QStringLiteral("ID")).toLongLong();
        if (id <= 0)
            return;
        TSeam<TInventoryContract>::Get().EditCar({*m_dataModule, this}, id, 0);
        reopenAtVehicle();
    });
    // Moving sideways within a row does not load the photos again. The m_rendering test stops
    // GoToRow() from being entered a second time by its own setCurrentCell().
    connect(grdMaster, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_rendering && row != previous)
            GoToRow(row);
    });
    // Drawing a cell fires this signal too. Without the m_rendering test each redraw would write
    // the figures of all rows to the database.
    connect(grdMaster, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_rendering && kReviewColumns[column].figure)
            SetFigure(row, QLatin1String(kReviewColumns[column].field), grdMaster->item(row, column)->text());
    });
}

// The grid is a child widget, so the base class destroys it after m_cars and the other members are
// already gone. Cutting its connections here keeps the lambdas above from running on them.
TfrmReviewSaleLine::~TfrmReviewSaleLine()
{
    // A figure still being typed is committed as the window goes: by then there is no list to
    // write it from.
    disconnect(grdMaster, nullptr, this, nullptr);
}

// One folder for each vehicle, named by its ID, so equal file names of two vehicles do not
// collide: vehicle 52 gets a folder named 52. The path is only put together here; cachePhoto()
// creates the folder.
QString TfrmReviewSaleLine::PhotoFolder(qint64 vehicleId)
{
    return QDir(RunTempFolder()).filePath(QString::number(vehicleId));
}

// If the first read fails the window does not open and the result is Rejected; reopen() has
// already shown the error.
int TfrmReviewSaleLine::Execute(qint64 auctionId)
{
    if (!Load(auctionId))
        return Rejected;
    return exec();
}

bool TfrmReviewSaleLine::Load(qint64 auctionId)
{
    AuctionId = auctionId;
    // Each showing starts in run order.
    m_titleSort->Clear();
    if (!reopen())
        return false;
    // For an empty list, row -1 clears photos and details left from an earlier showing.
    GoToRow(m_cars.isEmpty() ? -1 : 0);
    return true;
}

// The list is replaced after the read has succeeded, so a failure leaves the old vehicles and the
// grid as they were. It does not choose a current vehicle; callers that need one call GoToRow()
// afterwards.
bool TfrmReviewSaleLine::reopen(bool quiet)
{
    try {
        // A sale line of 0 takes the vehicles of the whole auction; another number limits them to
        // that line. The title type is reached through two left joins, so a vehicle without one is
        // still listed. The filing and company joins are inner, and a vehicle lacking either is
        // left out.
        m_cars = ReadRowMaps(m_dataModule, QStringLiteral(
            "select AI.run_number,AI.auction_id,C.name as vendor_name, I.id,I.ctrl_num,I.vin,I.year,I.make,I.model,I.mileage_current, "
            "TT.sdesc as title_type,I.salvage_quote, I.picture1,I.picture2,I.picture3,I.picture4,I.picture5,I.picture6, "
            "I.acv,I.minimum_bid,I.repair_estimate,I.salvage_value,I.dpv_original_id from pl_inventory I join pl_orgbox O on "
            "O.id=I.filing_id join pl_company C on C.id=O.company_id join pl_auction_inventory AI on AI.inventory_id=I.id "
            "left join qx_string T on T.id=I.title_code_id left join qx_string TT on TT.id::text=T.svalue where AI.auction_id=:id and "
            "((AI.sale_line_id=:sale_line_id) or (0=:sale_line_id)) order by AI.run_number"),
                             {{QStringLiteral("id"), AuctionId}, {QStringLiteral("sale_line_id"), SaleLineId}});
    } catch (const ZException &e) {
        // Before the first showing this window is not visible, so the message belongs to the
        // parent.
        if (!quiet)
            Interaction().Error(isVisible() ? static_cast<QWidget *>(this) : parentWidget(), windowTitle(), e.message());
        return false;
    }
    // A re-read keeps the order the titles chose.
    m_titleSort->Sort(m_cars, reviewValue);
    render();
    return true;
}

// Runs when a title is clicked. The current vehicle is noted by ID before the list moves and made
// current again after it, since its row number no longer fits.
void TfrmReviewSaleLine::sortRows()
{
    const qint64 id = Vehicle(grdMaster->currentRow()).value(QStringLiteral("ID")).toLongLong();
    m_titleSort->Sort(m_cars, reviewValue);
    render();
    GoToRow(rowOfVehicle(id));
}

// If the vehicle has left the list, the old row number is used, so the vehicle now in that place
// becomes current.
void TfrmReviewSaleLine::reopenAtVehicle()
{
    const int row = grdMaster->currentRow();
    const qint64 id = Vehicle(row).value(QStringLiteral("ID")).toLongLong();
    reopen();
    const int found = rowOfVehicle(id);
    GoToRow(found >= 0 ? found : row);
}

// Returns the first match, so when the same vehicle is listed twice the earlier row wins, and -1
// when there is none.
int TfrmReviewSaleLine::rowOfVehicle(qint64 id) const
{
    for (int r = 0; r < m_cars.size(); ++r)
        if (m_cars.at(r).value(QStringLiteral("ID")).toLongLong() == id)
            return r;
    return -1;
}

// Makes all cells new from m_cars, which also throws away typed text that was not accepted. Photos
// are not touched here, so a redraw after an edit does not load them again.
void TfrmReviewSaleLine::render()
{
    const QScopedValueRollback rendering(m_rendering, true);
    grdMaster->setRowCount(int(m_cars.size()));
    for (int r = 0; r < m_cars.size(); ++r) {
        for (int c = 0; c < int(std::size(kReviewColumns)); ++c) {
            const TReviewColumn &column = kReviewColumns[c];
            const QVariant value = m_cars.at(r).value(QLatin1String(column.field));
            auto *cell = new QTableWidgetItem(reviewFigure(value, column.figure));
            if (!column.figure)
                cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            grdMaster->setItem(r, c, cell);
        }
    }
    // Changes of the current cell are muted during the redraw, so details and buttons are brought
    // up to date directly.
    showDetails(grdMaster->currentRow());
    updateActions();
}

void TfrmReviewSaleLine::updateActions()
{
    const bool rows = !m_cars.isEmpty();
    dbNavigator->UpdateButtons();
    actEditVehicle->setEnabled(rows);
    btnDownloadAll->setEnabled(rows);
    // A null DPV_ORIGINAL_ID reads as 0, so copying is offered just for a vehicle that points to
    // an original.
    const bool dpv = Vehicle(grdMaster->currentRow()).value(QStringLiteral("DPV_ORIGINAL_ID")).toLongLong() > 0;
    actCopyDpvPhotos->setEnabled(dpv);
    btnCopyDpvPhotos->setEnabled(dpv);
}

// Makes sure the photo is on disk and tells whether it is. Failures give false without a message,
// so one bad photo leaves its box empty and does not stop DownloadAllPictures().
bool TfrmReviewSaleLine::cachePhoto(qint64 vehicleId, const QString &fileName)
{
    if (vehicleId <= 0 || fileName.trimmed().isEmpty())
        return false;
    const QString folder = PhotoFolder(vehicleId);
    // Only the bare name goes into the path: a stored name cannot lead out of the folder.
    const QString path = QDir(folder).filePath(QFileInfo(fileName.trimmed()).fileName());
    // A file already in the folder is used as it is and not fetched again, so going back to a
    // vehicle costs no download.
    if (QFileInfo::exists(path))
        return true;
    // The folder must exist before the fetch, which is given a path inside it.
    QDir().mkpath(folder);
    try {
        // A reported success is not enough: the file must also be there, because loadPicture()
        // opens it next.
        return FetchPhoto && FetchPhoto(vehicleId, fileName.trimmed(), path) && QFileInfo::exists(path);
    } catch (const ZException &) {
        return false;
    }
}

// The box is cleared first, so a missing or unreadable photo shows an empty box and not the photo
// of the vehicle before. The hint is set just when there is a picture to describe.
void TfrmReviewSaleLine::loadPicture(QLabel *box, qint64 vehicleId, const QString &fileName, const QString &hint)
{
    box->clear();
    box->setToolTip(QString());
    if (!cachePhoto(vehicleId, fileName))
        return;
    // This path must be built in the same way as in cachePhoto(), or the photo would be stored
    // under one name and looked for under another.
    QPixmap picture(QDir(PhotoFolder(vehicleId)).filePath(QFileInfo(fileName.trimmed()).fileName()));
    if (picture.isNull())
        return;
    box->setPixmap(picture);
    box->setToolTip(hint);
}

// Also works when the row is already current: the photos, details and buttons are then simply
// refreshed. A row outside the list leaves the grid's current cell where it is.
void TfrmReviewSaleLine::GoToRow(int row)
{
    if (row >= 0 && row < m_cars.size() && grdMaster->currentRow() != row) {
        const QScopedValueRollback rendering(m_rendering, true);
        grdMaster->setCurrentCell(row, 0);
    }
    const QVariantMap car = Vehicle(row);
    const qint64 id = car.value(QStringLiteral("ID")).toLongLong();
    const QString stock = car.value(QStringLiteral("CTRL_NUM")).toString();
    const QString run = car.value(QStringLiteral("RUN_NUMBER")).toString();
    loadPicture(imgPicture1, id, car.value(QStringLiteral("PICTURE1")).toString(),
                QStringLiteral("Picture #1 of Stock # %1 (Run # %2)... ").arg(stock, run));
    loadPicture(imgPicture2, id, car.value(QStringLiteral("PICTURE2")).toString(),
                QStringLiteral("Picture #2 of Stock # %1 (Run # %2)... ").arg(stock, run));
    // Pictures 3 to 6 are fetched to disk but not shown. DownloadAllPictures() gets them through
    // this same step, so the check box applies to it as well.
    if (chkDownload6->isChecked())
        for (const char *field : {"PICTURE3", "PICTURE4", "PICTURE5", "PICTURE6"})
            cachePhoto(id, car.value(QLatin1String(field)).toString());
    showDetails(row);
    updateActions();
}

// Fields that are missing or null give empty labels, which is how the panel is cleared when there
// is no vehicle.
void TfrmReviewSaleLine::showDetails(int row)
{
    const QVariantMap car = Vehicle(row);
    for (int i = 0; i < m_details.size(); ++i)
        m_details.at(i)->setText(reviewFigure(car.value(QLatin1String(kReviewDetails[i].field)), kReviewDetails[i].money));
}

// Writes one edited figure and returns true once the database has taken it. In each other case the
// list stays unchanged and render() puts the former figure back in the cell.
bool TfrmReviewSaleLine::SetFigure(int row, const QString &field, const QString &text)
{
    // The column comes from this fixed list only; the value is bound.
    static const QStringList figures = {QStringLiteral("ACV"), QStringLiteral("MINIMUM_BID"), QStringLiteral("REPAIR_ESTIMATE"),
                                        QStringLiteral("SALVAGE_VALUE")};
    const qint64 id = Vehicle(row).value(QStringLiteral("ID")).toLongLong();
    QString refusal;
    // No value and no refusal is a valid outcome: the figure is then cleared, which is why the
    // test below looks at the refusal and not at the value.
    const std::optional<Money> value = figures.contains(field) ? TypedAmount(text, reviewCaption(field), &refusal) : std::nullopt;
    if (!figures.contains(field) || id <= 0 || !refusal.isEmpty()) {
        // The figure shown before comes back; a text that is no amount says why.
        render();
        if (!refusal.isEmpty())
            Interaction().Error(this, QStringLiteral("Error"), refusal);
        return false;
    }
    ParamList params;
    if (!value)
        params.addNull(QStringLiteral("value"), ParamType::Decimal);
    else
        params.add(QStringLiteral("value"), QVariant::fromValue(*value));
    params.add(QStringLiteral("id"), id);
    try {
        // A column name cannot be bound as a parameter, so it is put into the text: ACV gives
        // "update pl_inventory set acv=:value where id=:id". The test against the fixed list must
        // therefore come before this line.
        m_dataModule->DataConnection()->ExecSQL(
            QStringLiteral("update pl_inventory set %1=:value where id=:id").arg(field.toLower()), params);
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        render();
        return false;
    }
    // The list is updated by hand instead of being read again. It is not sorted again either, so
    // the edited vehicle keeps its row even when the grid is ordered by this column.
    m_cars[row].insert(field, value ? QVariant::fromValue(Decimal::fromMoney(*value)) : QVariant());
    render();
    return true;
}

// Visits each vehicle with GoToRow(), which fetches its photos to disk, and then returns to the
// row that was current. With sure the question is skipped. Photos already on disk are passed over
// quickly, so a second run fetches what is still absent.
void TfrmReviewSaleLine::DownloadAllPictures(bool sure)
{
    if (m_cars.isEmpty())
        return;
    if (!sure
        && !Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                   QStringLiteral("Are you sure you want to Load Pictures for All Cars of the Auction?")))
        return;
    const int current = grdMaster->currentRow();
    lblCounter->clear();
    for (int row = 0; row < m_cars.size(); ++row) {
        GoToRow(row);
        lblCounter->setText(QStringLiteral("Car %1 of %2...").arg(row + 1).arg(m_cars.size()));
    }
    lblCounter->clear();
    GoToRow(current);
}

// Checks the IDs itself as well as relying on the disabled button: an absent original or vehicle
// reads as 0 and nothing is copied. The copy goes from the original vehicle to the current one.
void TfrmReviewSaleLine::CopyDpvPhotos()
{
    const int row = grdMaster->currentRow();
    const QVariantMap car = Vehicle(row);
    const qint64 original = car.value(QStringLiteral("DPV_ORIGINAL_ID")).toLongLong();
    const qint64 id = car.value(QStringLiteral("ID")).toLongLong();
    if (original <= 0 || id <= 0)
        return;
    m_dataModule->CopyCarPhotos(QString::number(original), QString::number(id));
    GoToRow(row);
}
