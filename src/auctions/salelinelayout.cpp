/*
 * Offers one vehicle the free run-number slots and places it at the chosen one. Execute reads the
 * slots, then the vehicle's details, and runs the dialog; a failed slot read ends it before the
 * window appears, while a failed vehicle read just leaves its box empty. Opening adsSaleLines
 * drives the grid: the afterOpen handler sets columns and filter anew, so a refresh or the read
 * after an assignment needs no further setup. AssignToAuction sends the current row to a stored
 * procedure and fills RunNumber and AssignedSeqOrder on success alone. VehicleId and the limits
 * must be set before Execute.
 */
#include "auctions/salelinelayout.h"
#include "contracts/printing.h"
#include "frame/tabs/seam.h"

#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Used in both directions: AssignToAuctionByLayout writes AuctionDate with it and readSlots parses
// the text back, so the two must go on sharing one format.
const char *const kDateFormat = "dd-MMM-yyyy";

const QColor kSlotBlocked(255, 183, 183);
const QColor kSlotPrime(216, 219, 87);

// The vehicle, its dealer (the company of its office) with the dealer's type, office and
// representative, for the "Vehicle To Add" box; no row for a vehicle without an office or a
// representative.
const QString kVehicleSql = QStringLiteral(
    "select I.id,I.pool_id,I.ctrl_num,I.vin,I.year,I.make,I.model,I.color, V.id as vendor_id,V.code,V.name as vendor_name, "
    "O.name as office_name,A.name as adjuster_name, V.company_type_id,T.name as company_type_name from pl_inventory I "
    "join pl_orgbox O on O.id=I.filing_id join pl_company V on V.id=O.company_id join pl_orgbox A on A.id=I.adjuster_id "
    "left join pl_company_type T on T.id=V.company_type_id where I.id=:id");

// The box's captions and the columns they show.
const std::pair<const char *, const char *> kVehicleFields[] = {
    {"Year", "YEAR"},           {"Make", "MAKE"},           {"Model", "MODEL"},
    {"Color", "COLOR"},         {"Dealer Code", "CODE"},    {"Dealer Name", "VENDOR_NAME"},
    {"Dealer Type", "COMPANY_TYPE_NAME"}, {"Office Name", "OFFICE_NAME"}, {"Representative", "ADJUSTER_NAME"}};

// The filters after "All": which of the dealer and the dealer type a slot is held for.
struct TSlotFilter
{
    const char *Caption;
    // Gets two facts about a slot: whether its COMPANY_ID is set and whether its COMPANY_TYPE_ID
    // is set.
    std::function<bool(bool dealer, bool type)> Passes;
};
// The position here is the index in cmbFilter, which ApplyFilter uses to pick the entry. A slot
// with both a dealer and a type passes "All" and "Reserved " but neither of the two single
// filters, since each of those demands that the other holder is absent.
const TSlotFilter kSlotFilters[] = {
    {"All", [](bool, bool) { return true; }},
    {"Reserved ", [](bool dealer, bool type) { return dealer || type; }},
    {"Reserved For Dealer", [](bool dealer, bool type) { return dealer && !type; }},
    {"Reserved For Type", [](bool dealer, bool type) { return !dealer && type; }},
    {"Not Reserved At All", [](bool dealer, bool type) { return !dealer && !type; }},
};

} // namespace

// Builds the window and wires it without reading anything; both data sets get their connection
// when they are read. The afterOpen handler has to be in place before Execute opens the slots, or
// the first list would show without its columns and filter.
TfrmSaleLineLayout::TfrmSaleLineLayout(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmSaleLineLayout"));
    setWindowTitle(QStringLiteral("Available Run #(s)"));
    resize(820, 520);
    adsSaleLines = Named("adsSaleLines", new TAstaClientDataSet(this));
    adsSaleLines->SetDisplayFormat({QStringLiteral("RESERVE_FEE")}, QStringLiteral("#,##0.00"));
    adsVehicle = Named("adsVehicle", new TAstaClientDataSet(this));
    adsVehicle->SetSQL(kVehicleSql);
    grdSaleLines = Named("grdSaleLines", new TDBGrid(this));
    grdSaleLines->SetDataSet(adsSaleLines);
    // The colour is worked out per row from the data set's current values, so it follows each new
    // read.
    grdSaleLines->Model()->SetRowColour([this](int row) { return SlotColour(row); });
    cmbFilter = Named("cmbFilter", new QComboBox(this));
    // Filled before currentIndexChanged is connected, so selecting the first item while filling
    // does not run ApplyFilter.
    for (const TSlotFilter &filter : kSlotFilters)
        cmbFilter->addItem(QLatin1String(filter.Caption));
    btnAssign = NamedButton(this, "btnAssign", QStringLiteral("Assign to Auction"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));

    auto *vehicle = Named("grpVehicle", new QGroupBox(QStringLiteral("Vehicle To Add"), this));
    auto *boxes = new QGridLayout(vehicle);
    int index = 0;
    for (const auto &[caption, field] : kVehicleFields) {
        auto *box = new QLineEdit(vehicle);
        box->setReadOnly(true);
        box->setObjectName(QStringLiteral("txtVehicle") + QString::fromLatin1(field).toLower());
        auto *label = new QLabel(QLatin1String(caption) + QLatin1Char(':'), vehicle);
        label->setBuddy(box);
        // Three caption and box pairs to a row, so six grid columns. Index 4, "Dealer Code", lands
        // in row 1 with its label in column 2 and its box in column 3.
        boxes->addWidget(label, index / 3, (index % 3) * 2);
        boxes->addWidget(box, index / 3, (index % 3) * 2 + 1);
        // Kept in the order of kVehicleFields, because readVehicle fills the boxes by position.
        // The caption is stored without the colon that the label adds.
        m_vehicleBoxes.append({QLatin1String(caption), box});
        ++index;
    }
    auto *filterRow = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("Filter:"), this);
    filterLabel->setBuddy(cmbFilter);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(cmbFilter);
    dbNavigator = Named("dbNavigator", new TDBNavigator(this));
    dbNavigator->SetDataSet(adsSaleLines);
    for (QAction *edit : {dbNavigator->nbInsert, dbNavigator->nbDelete, dbNavigator->nbPost, dbNavigator->nbCancel})
        edit->setVisible(false);
    // The navigator's refresh comes back to the place, a failed read is not shown; F5 comes back
    // to the slot (by its id).
    dbNavigator->RefreshStep = [this] {
        // The row number is taken before readSlots closes the data set; 0 stands for a list that
        // is not open.
        const int place = adsSaleLines->Active() ? adsSaleLines->RecNo() : 0;
        // Place 1 needs no move. When the new list is shorter, the place is cut to its end: row 7
        // of a list that now has 5 rows becomes row 5.
        if (readSlots(true) && place > 1)
            adsSaleLines->SetRecNo(std::min(place, adsSaleLines->RecordCount()));
    };
    actRefreshGrid = Named("actRefreshGrid", new QAction(QStringLiteral("&Refresh"), this));
    actRefreshGrid->setShortcut(Qt::Key_F5);
    addAction(actRefreshGrid);
    connect(actRefreshGrid, &QAction::triggered, this, [this] {
        const TField *id = adsSaleLines->Active() && !adsSaleLines->IsEmpty() ? adsSaleLines->FindField(QStringLiteral("ID")) : nullptr;
        // The value is copied out here because readSlots closes the data set and runs the query
        // again. It is the slot's id and not its row number, so the same slot is found even if the
        // order has changed.
        const QVariant kept = id ? id->Value() : QVariant();
        if (readSlots() && kept.isValid() && !kept.isNull())
            adsSaleLines->Locate(QStringLiteral("ID"), kept);
        grdSaleLines->setFocus();
    });
    filterRow->addWidget(dbNavigator);
    filterRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vehicle);
    layout->addLayout(filterRow);
    layout->addWidget(grdSaleLines, 1);
    btnPrintGrid = NamedButton(this, "btnPrintGrid", QStringLiteral("Print"));
    connect(btnPrintGrid, &QPushButton::clicked, this, [this] {
        // Without a data module the user name is passed as empty text.
        TSeam<TPrintingContract>::Get().PrintGrid(this, grdSaleLines, windowTitle(), windowTitle(),
                                           m_dataModule ? m_dataModule->Session.FullName : QString());
    });
    layout->addLayout(ButtonRow({btnPrintGrid}, {btnAssign, btnCancel}));
    // Shared by the button and a double click in the grid. The dialog closes only after a
    // successful assignment; otherwise it stays open over the list that was read again, and
    // another slot can be tried.
    const auto assign = [this] {
        if (AssignToAuction())
            accept();
    };
    connect(btnAssign, &QPushButton::clicked, this, assign);
    connect(grdSaleLines, &QAbstractItemView::doubleClicked, this, assign);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmbFilter, &QComboBox::currentIndexChanged, this, &TfrmSaleLineLayout::ApplyFilter);
    // Runs after every open, the first read and the refreshes alike, so column captions, check
    // boxes and widths are set again for the new result.
    connect(adsSaleLines, &TAstaClientDataSet::afterOpen, this, [this] {
        grdSaleLines->ShowColumns({{QStringLiteral("AUCTION_DATE"), QStringLiteral("Auction Date")},
                                   {QStringLiteral("AUCTION_CODE"), QStringLiteral("Auction Code")},
                                   {QStringLiteral("SALE_LINE_NAME"), QStringLiteral("Sale Line Name")},
                                   {QStringLiteral("RUN_NUMBER"), QStringLiteral("Run #")},
                                   {QStringLiteral("RESERVE_FEE"), QStringLiteral("Reserv.Fee")},
                                   {QStringLiteral("RESERVED"), QStringLiteral("Reserv.")},
                                   {QStringLiteral("PRIME"), QStringLiteral("Prime")},
                                   {QStringLiteral("BLOCKED"), QStringLiteral("Block.")}});
        grdSaleLines->SetCheckBoxFields({QStringLiteral("RESERVED"), QStringLiteral("PRIME"), QStringLiteral("BLOCKED")});
        grdSaleLines->SetColumnWidthsInChars({{QStringLiteral("AUCTION_DATE"), 20},
                                              {QStringLiteral("AUCTION_CODE"), 23},
                                              {QStringLiteral("SALE_LINE_NAME"), 23},
                                              {QStringLiteral("RUN_NUMBER"), 8},
                                              {QStringLiteral("RESERVE_FEE"), 11}});
        // The chosen filter is put on the new rows too; without this the combo box could name a
        // filter that the list does not follow.
        ApplyFilter(cmbFilter->currentIndex());
    });
}

// Matches the caption exactly as kVehicleFields spells it, without a colon. An unknown caption
// gives the same empty text as a box with no value.
QString TfrmSaleLineLayout::VehicleText(const QString &caption) const
{
    for (const auto &[shown, box] : m_vehicleBoxes) {
        if (shown == caption)
            return box->text();
    }
    return QString();
}

QColor TfrmSaleLineLayout::SlotColour(int row) const
{
    // A missing column, a null and a zero all count as not set.
    const auto flag = [this, row](const char *field) {
        const TField *column = adsSaleLines->FindField(QLatin1String(field));
        return column && adsSaleLines->CellValue(row, column->Index()).toInt() > 0;
    };
    // Tested first, so a slot with both PRIME and BLOCKED set to 1 gets the prime colour.
    if (flag("PRIME"))
        return kSlotPrime;
    if (flag("BLOCKED"))
        return kSlotBlocked;
    return QColor();
}

// Works on the rows already read and asks the server nothing. A closed data set or an index
// outside the table, such as the -1 of a combo box with no selection, leaves the grid as it is.
void TfrmSaleLineLayout::ApplyFilter(int index)
{
    if (!adsSaleLines->Active() || index < 0 || index >= int(std::size(kSlotFilters)))
        return;
    const TField *dealer = adsSaleLines->FindField(QStringLiteral("COMPANY_ID"));
    const TField *type = adsSaleLines->FindField(QStringLiteral("COMPANY_TYPE_ID"));
    grdSaleLines->FilterRows([this, dealer, type, index](int row) {
        // Held means not null, so a stored 0 would count as a holder. If the column is absent from
        // the result, no slot counts as held for a dealer; the type below is handled likewise.
        const bool forDealer = dealer && !adsSaleLines->CellValue(row, dealer->Index()).isNull();
        const bool forType = type && !adsSaleLines->CellValue(row, type->Index()).isNull();
        return kSlotFilters[index].Passes(forDealer, forType);
    });
}

void TfrmSaleLineLayout::readVehicle()
{
    // Cleared before the read, so that a failure or a vehicle without a row cannot leave the
    // details of an earlier vehicle in the box.
    for (const auto &entry : m_vehicleBoxes)
        entry.second->clear();
    adsVehicle->Close();
    adsVehicle->SetConnection(m_dataModule->DataConnection());
    adsVehicle->ParamByName(QStringLiteral("id"))->SetValue(VehicleId.toLongLong());
    try {
        adsVehicle->Open();
    } catch (const ZException &) {
        // The box stays empty: the slots do not depend on it.
        return;
    }
    if (adsVehicle->IsEmpty())
        return;
    // Walks the fields and the boxes in step; this relies on the constructor having made one box
    // per entry in the same order.
    int index = 0;
    for (const auto &entry : kVehicleFields) {
        const TField *field = adsVehicle->FindField(QLatin1String(entry.second));
        m_vehicleBoxes.at(index++).second->setText(field ? field->AsString() : QString());
    }
}

bool TfrmSaleLineLayout::readSlots(bool quiet)
{
    // The server lists the free slots held for the vehicle's dealer or its type first, then the
    // lowest free slot of each sale line; occupied slots never.
    adsSaleLines->Close();
    // Without a date the last argument is the literal null and the statement has no the_date
    // parameter. That is why the parameter is set further down under the same test of AuctionDate.
    adsSaleLines->SetSQL(QStringLiteral("select * from pl_available_run_numbers(cast(:inventory_id as integer), cast(:auction_id as "
                                        "integer), cast(:sale_line_id as integer), %1)")
                             .arg(AuctionDate.isEmpty() ? QStringLiteral("null") : QStringLiteral("cast(:the_date as date)")));
    adsSaleLines->SetConnection(m_dataModule->DataConnection());
    adsSaleLines->ParamByName(QStringLiteral("inventory_id"))->SetValue(VehicleId.toLongLong());
    // Passed on even when 0, which stands for any auction; the sale line below works the same way.
    adsSaleLines->ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
    adsSaleLines->ParamByName(QStringLiteral("sale_line_id"))->SetValue(SaleLineId);
    if (!AuctionDate.isEmpty()) {
        const QDate date = QDate::fromString(AuctionDate, QLatin1String(kDateFormat));
        // The text is turned into a day at midnight, and the statement casts it back to a plain
        // date.
        adsSaleLines->ParamByName(QStringLiteral("the_date"))->SetValue(QDateTime(date, QTime(0, 0)));
    }
    try {
        RefreshDataSet(adsSaleLines);
    } catch (const ZException &e) {
        // The first read happens before the dialog is shown, so its error is put over the parent
        // widget; later ones appear over the dialog itself.
        if (!quiet)
            Interaction().Error(isVisible() ? static_cast<QWidget *>(this) : parentWidget(), windowTitle(), e.message());
        return false;
    }
    return true;
}

int TfrmSaleLineLayout::Execute()
{
    // Results of an earlier run are dropped first, so after Cancel or a failed read the caller
    // finds an empty RunNumber and not an old one.
    RunNumber.clear();
    AssignedSeqOrder = 0;
    if (!readSlots())
        return Rejected;
    // With no free run number the list opens empty; Cancel leaves it.
    adsSaleLines->First();
    readVehicle();
    grdSaleLines->setFocus();
    return exec();
}

// Takes the slot from the current row of the data set and returns true only when the server
// reported no error. With no open list or no rows it returns false without a message.
bool TfrmSaleLineLayout::AssignToAuction()
{
    if (!adsSaleLines->Active() || adsSaleLines->IsEmpty())
        return false;
    // Needed only for the wording of the error message; the procedure itself gets the vehicle's
    // id.
    const QString stock = m_dataModule->GetFieldsById(VehicleId.toInt(), QStringLiteral("pl_inventory"), QStringLiteral("ctrl_num"));
    // The position and the run number are copied before the call, because readSlots replaces the
    // rows afterwards and the current one may then be a different slot.
    const int seqOrder = int(adsSaleLines->FieldByName(QStringLiteral("SEQ_ORDER"))->AsInteger());
    const QString run = adsSaleLines->FieldByName(QStringLiteral("RUN_NUMBER"))->AsString();
    ParamList params;
    params.add(QStringLiteral("AUCTIONID"), adsSaleLines->FieldByName(QStringLiteral("AUCTION_ID"))->AsInteger());
    params.add(QStringLiteral("SALELINEID"), adsSaleLines->FieldByName(QStringLiteral("SALE_LINE_ID"))->AsInteger());
    params.add(QStringLiteral("INVENTORYID"), VehicleId.toLongLong());
    params.add(QStringLiteral("SEQORDER"), seqOrder);
    params.add(QStringLiteral("RENUMBERING"), 0);
    QString error;
    try {
        // A refusal comes back as text in ERROR_MESSAGE, while a failed call throws. Both end up
        // in error, so one test below covers them, and trimming makes a message of blanks count as
        // success.
        error = m_dataModule->DataConnection()->CallProc(QStringLiteral("QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE"), params)
                    .asString(QStringLiteral("ERROR_MESSAGE"))
                    .trimmed();
    } catch (const ZException &e) {
        error = e.message();
    }
    // The list again in every case: a slot taken meanwhile drops out.
    readSlots();
    if (!error.isEmpty()) {
        QApplication::beep();
        Interaction().Error(
            this, windowTitle(),
            QStringLiteral("Cannot Add This Vehicle (Stock # %1) into This Sale!\r\nError: %2...").arg(stock, error));
        return false;
    }
    // Set after the error test, so a refused attempt leaves both results as Execute cleared them.
    AssignedSeqOrder = seqOrder;
    RunNumber = run;
    return true;
}

// Limits the list by date alone; AuctionId and SaleLineId keep their 0. An invalid date formats to
// empty text, which readSlots takes as any date. Cancel and a failed read both return an empty
// string, so the caller cannot tell them apart.
QString AssignToAuctionByLayout(TdmMain &dataModule, qint64 inventoryId, const QDate &date, QWidget *parent)
{
    TfrmSaleLineLayout layout(&dataModule, parent);
    layout.VehicleId = QString::number(inventoryId);
    layout.AuctionDate = date.toString(QLatin1String(kDateFormat)).toUpper();
    return layout.Execute() == QDialog::Accepted ? layout.RunNumber : QString();
}
