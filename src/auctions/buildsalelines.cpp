/*
 * Lets a user put a pool's vehicles into the sale lines of an auction: a list of available
 * vehicles on the left, the chosen sale line on the right, filled by double click, Enter or drag
 * and drop. Choosing an auction reads its sale lines, and the chosen line with the auction forms
 * the key of the right grid. Changes to a line go to database routines, after which reopenSaleLine
 * reads the line again, so the grid shows what the database holds and not a local edit.
 * m_remembered carries the vehicle to return to across that re-read, and m_pastAuction closes
 * editing for auctions whose date has passed.
 */
#include "auctions/buildsalelines.h"

#include "auctions/auctionservices.h"
#include "auctions/movesalelist.h"
#include "auctions/renumbersaleline.h"
#include "common/zexception.h"
#include "contracts/inventory.h"
#include "frame/bases/carfilter.h"
#include "frame/bases/childcardata.h"
#include "frame/bases/gridpopup.h"
#include "contracts/printing.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/sharedtitlesort.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QDate>
#include <QApplication>
#include <QScopedValueRollback>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Two formats keep the two drags apart at the drop: ids under the first come from the vehicle list
// and are added to the line, the single id under the second comes from the line itself and is
// moved within it.
const char *const kVehiclesMime = "application/x-zelto-vehicles";
const char *const kSaleLineMime = "application/x-zelto-sale-line-vehicle";

// The status filters of the vehicle list; the last three need the pool's next auction date.
struct StatusFilter
{
    const char *caption;
    const char *condition;
};
// The position in this array is the key: the constructor fills the status box in this order,
// LoadData builds m_statusFilters in the same order, and openAvailable looks the condition up by
// the box's index. The conditions are pasted into a WHERE clause, so each keeps its own outer
// brackets. LoadData replaces %1 with a quoted date or the word null.
const StatusFilter kStatusFilters[] = {
    {"Final Title In Not Sold", "( (TITLE_STATE_RECEIVED_DATE IS NOT NULL) and (SALE_DATE IS NULL) and (NVL(LEGAL_HOLD,0)=0) )"},
    {"All Inventory", "( (SALE_DATE IS NULL) and (NVL(LEGAL_HOLD,0)=0) )"},
    {"Ready For Sale", "( (READYFORSALE=1) and (SALE_DATE IS NULL) and (NVL(LEGAL_HOLD,0)=0) )  "},
    {"Ready For Sale Not In Next Auction",
     "((readyforsale=1)and(sale_date is null)and(NVL(legal_hold,0)=0)and(id not in (select id from vw_pl_auction_inventory "
     "where trunc(the_date)=%1)))"},
    {"Ready For Sale Not In Future Auctions",
     "((readyforsale=1)and(sale_date is null)and(NVL(legal_hold,0)=0)and(id not in (select inventory_id from "
     "pl_auction_inventory,pl_auction where pl_auction.id=pl_auction_inventory.auction_id and "
     "trunc(pl_auction.the_date)>trunc(sysdate()))))"},
    {"Not Sold Not In Any Auctions",
     "((sale_date is null)and(NVL(legal_hold,0)=0)and(id not in (select inventory_id from pl_auction_inventory)))"},
};

// Reads the current record. A closed or empty data set and a missing field give an empty string,
// so callers can ask without checking first.
QString text(TAstaClientDataSet *dataSet, const char *field)
{
    TField *f = dataSet->Active() && !dataSet->IsEmpty() ? dataSet->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

// Gives 0 for a closed or empty data set, a missing field, a null or a text that is no number. The
// callers rely on this and treat an id of 0 as "no record".
qint64 number(TAstaClientDataSet *dataSet, const char *field)
{
    TField *f = dataSet->Active() && !dataSet->IsEmpty() ? dataSet->FindField(QLatin1String(field)) : nullptr;
    return f ? f->Value().toLongLong() : 0;
}

// Turns name and value pairs into the parameter list that the queries and routines take, in the
// order written.
ParamList values(std::initializer_list<std::pair<const char *, QVariant>> items)
{
    ParamList params;
    for (const auto &[name, value] : items)
        params.add(QLatin1String(name), value);
    return params;
}

// The ids travel as decimal text with commas: 12 and 7 become "12,7".
QByteArray encodeIds(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(u',').toLatin1();
}

// The reverse of encodeIds. Parts that are no number read as 0 and are dropped along with zero and
// negative ids, so empty data gives an empty list, and a drag that carried "0" arrives as no
// vehicle at all.
QList<qint64> decodeIds(const QByteArray &data)
{
    QList<qint64> ids;
    for (const QByteArray &part : data.split(','))
        if (const qint64 id = part.toLongLong(); id > 0)
            ids << id;
    return ids;
}

} // namespace

// Builds the controls, gives the queries their texts and wires the signals. No query is opened
// here: that waits for LoadData, when the pool's Key is used.
TfrmBuildSaleLines::TfrmBuildSaleLines(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsSaleLines(Named("adsSaleLines", new TAstaClientDataSet(this)))
    , adsInventory(Named("adsInventory", new TAstaClientDataSet(this)))
    , adsSaleLineInventory(Named("adsSaleLineInventory", new TAstaClientDataSet(this)))
    , cmbAuction(Named("cmbAuction", new QComboBox(pnlClient)))
    , txtAuction_Is_Ready(Named("txtAuction_Is_Ready", new QCheckBox(QStringLiteral("Allow On-line Bids?"), pnlClient)))
    , cmbSaleLines(Named("cmbSaleLines", new QComboBox(pnlClient)))
    , cmbInventoryStatus(Named("cmbInventoryStatus", new QComboBox(pnlClient)))
    , schCtrl_Num(Named("schCtrl_Num", new QLineEdit(pnlClient)))
    , grdInventory(Named("grdInventory", new TDBGrid(pnlClient)))
    , grdSaleLine(Named("grdSaleLine", new TDBGrid(pnlClient)))
    , lblLocation(Named("lblLocation", new QLabel(pnlClient)))
    , popLocation(Named("popLocation", new QMenu(this)))
    , popSaleLine(Named("popSaleLine", new QMenu(this)))
    , ScrollTimer(Named("ScrollTimer", new QTimer(this)))
{
    setObjectName(QStringLiteral("frmBuildSaleLines"));
    setWindowTitle(QStringLiteral("Building Sale Lines"));
    resize(1100, 640);
    btnOk->hide();
    btnCancel->hide();
    // Only auctions with at least one sale line are listed, newest first, which is why LoadData
    // starts from the first record. OLD_AUCTION is 1 when the date lies before the start of today,
    // so an auction held earlier today still counts as current.
    adsMaster->SetSQL(QStringLiteral(
        "select A.*, case when A.the_date<trunc(sysdate()) then 1 else 0 end as old_auction from pl_auction A, pl_pool P "
        "where A.pool_id=:Key and P.id=A.pool_id and exists (select auction_id from pl_auction_sale_line where "
        "auction_id=A.id) order by A.the_date desc,A.code"));
    adsSaleLines->SetSQL(QStringLiteral("select * from vw_pl_auction_sale_line where auction_id = :auction_id "
                                        "order by order_pos, sale_line_name"));
    // The left joins keep a vehicle in the line even when it has no filing or no company; its
    // vendor name is then blank. SEQ_ORDER gives the running order and is also the number
    // DropVehicles counts on from.
    adsSaleLineInventory->SetSQL(QStringLiteral(
        "select I.SEQ_ORDER, I.SALE_LINE_ID, I.AUCTION_ID, I.INVENTORY_ID, I.SALE_ROW, I.SALE_SLOT, I.SALE_POS, I.YEAR, "
        "I.MAKE, I.MODEL, I.CLAIM_NUM, I.CTRL_NUM,  I.LOT_ROW, I.LOT_SLOT, I.COLOR, I.VIN, I.LICENSE_PLATE_NUM, "
        "I.IS_SOLD, I.RUN_NUMBER, C.name as VENDOR_NAME from VW_PL_SALE_LINE_INVENTORY I join PL_INVENTORY A on "
        "A.id = I.inventory_id left join PL_ORGBOX O on O.id = A.filing_id left join PL_COMPANY C on C.id = O.company_id "
        "where I.auction_id = :auction_id and I.sale_line_id = :sale_line_id order by I.seq_order"));
    grdInventory->SetDataSet(adsInventory);
    grdInventory->SetMultiSelect(true);
    grdSaleLine->SetDataSet(adsSaleLineInventory);
    grdSaleLine->SetCheckBoxFields({QStringLiteral("IS_SOLD")});
    // Both grids sort by one list of fields; each keeps the order it last took over a re-read.
    new TSharedTitleSort({grdInventory, grdSaleLine}, this);
    grdSaleLine->setAcceptDrops(true);
    grdSaleLine->viewport()->setAcceptDrops(true);
    // Mouse and drag events of a scroll area reach its viewport, not the grid widget, so the
    // filter sits there. The key presses go to the widgets themselves, hence the separate filters
    // on the search box and the vehicle list below.
    for (TDBGrid *grid : {grdInventory, grdSaleLine})
        grid->viewport()->installEventFilter(this);
    schCtrl_Num->installEventFilter(this);
    grdInventory->installEventFilter(this);
    lblLocation->installEventFilter(this);
    lblLocation->setFixedWidth(155);
    // While a drag hangs beyond the rows, the line moves on by one row per tick, between six and
    // seven rows a second.
    ScrollTimer->setInterval(150);

    for (const StatusFilter &filter : kStatusFilters)
        cmbInventoryStatus->addItem(QLatin1String(filter.caption));

    btnSwapUp = NamedButton(pnlClient, "btnSwapUp", QStringLiteral("Up"), QStringLiteral("Swap the vehicle with the one above"));
    btnSwapDown = NamedButton(pnlClient, "btnSwapDown", QStringLiteral("Down"), QStringLiteral("Swap the vehicle with the one below"));
    btnDelete = NamedButton(pnlClient, "btnDelete", QStringLiteral("Remove"), QStringLiteral("Remove the vehicle from the sale line"));
    btnDeleteAllCars = NamedButton(pnlClient, "btnDeleteAllCars", QStringLiteral("Remove All"));
    btnRenumber = NamedButton(pnlClient, "btnRenumber", QStringLiteral("Renumber All"));
    btnPrintGrid = NamedButton(pnlClient, "btnPrintGrid", QStringLiteral("Print"));
    btnClose = NamedButton(pnlClient, "btnClose", QStringLiteral("Close"));
    btnSwapUp->setProperty("tag", -1);
    btnSwapDown->setProperty("tag", 1);

    auto *renumber = new QMenu(btnRenumber);
    actRenumberFresh = Named("actRenumberFresh", renumber->addAction(QStringLiteral("Start Fresh...")));
    actRenumberRecover = Named("actRenumberRecover", renumber->addAction(QStringLiteral("Recover From Previous Attempt...")));
    actMoveSaleList = Named("actMoveSaleList", renumber->addAction(QStringLiteral("Renumber Sale Line By Handheld Device...")));
    // One action serves both the Renumber menu and the grid's popup, so updateButtons enables or
    // disables it in both places at once.
    actReviewSaleLine = Named("actReviewSaleLine", new QAction(QStringLiteral("Review Sale Line..."), this));
    renumber->addAction(actReviewSaleLine);
    btnRenumber->setMenu(renumber);
    actChangeRunNumber = Named("actChangeRunNumber", new QAction(QStringLiteral("Change Run #..."), this));
    popSaleLine->addAction(actReviewSaleLine);
    popSaleLine->addAction(actChangeRunNumber);
    actEditVehicle = Named("actEditVehicle", popSaleLine->addAction(QStringLiteral("Edit Vehicle...")));
    actBiddingHistory = Named("actBiddingHistory", popSaleLine->addAction(QStringLiteral("Bidding History")));
    AttachGridPopup(grdSaleLine, popSaleLine);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Auction:"), pnlClient));
    top->addWidget(cmbAuction, 1);
    top->addWidget(txtAuction_Is_Ready);
    top->addWidget(new QLabel(QStringLiteral("Sale Line:"), pnlClient));
    top->addWidget(cmbSaleLines, 1);
    auto *left = new QVBoxLayout;
    auto *filters = new QHBoxLayout;
    filters->addWidget(cmbInventoryStatus, 1);
    filters->addWidget(new QLabel(QStringLiteral("Stock #:"), pnlClient));
    filters->addWidget(schCtrl_Num);
    left->addLayout(filters);
    left->addWidget(grdInventory, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(ButtonRow({btnSwapUp, btnSwapDown, btnDelete, btnDeleteAllCars}, {btnRenumber, btnPrintGrid}));
    right->addWidget(grdSaleLine, 1);
    auto *grids = new QHBoxLayout;
    grids->addLayout(left, 2);
    grids->addLayout(right, 3);
    auto *layout = new QVBoxLayout(pnlClient);
    layout->addLayout(top);
    layout->addLayout(grids, 1);
    layout->addLayout(ButtonRow({}, {btnClose}));
    // The status bar's first panel names the yard scope; a click on it opens the yard menu.
    auto *status = Named("StatusBar", new QStatusBar(pnlClient));
    status->setSizeGripEnabled(false);
    lblLocation->setAccessibleName(QStringLiteral("Location"));
    status->addWidget(lblLocation);
    layout->addWidget(status);

    // The activated signal comes only from a choice by the user, so the setCurrentIndex inside
    // ChooseAuction does not call ChooseAuction again.
    connect(cmbAuction, &QComboBox::activated, this, &TfrmBuildSaleLines::ChooseAuction);
    connect(cmbSaleLines, &QComboBox::activated, this, [this] { reopenSaleLine(); });
    connect(cmbInventoryStatus, &QComboBox::activated, this, &TfrmBuildSaleLines::ChooseStatusFilter);
    // The clicked signal does not fire on setChecked. Showing another auction's state in the box
    // therefore writes nothing to the database.
    connect(txtAuction_Is_Ready, &QCheckBox::clicked, this, &TfrmBuildSaleLines::setOnlineBids);
    connect(grdInventory, &QAbstractItemView::doubleClicked, this, [this] { addCurrentVehicle(); });
    // The search box names the vehicle the list is on, and is yellow while it has the focus.
    connect(adsInventory, &TAstaClientDataSet::afterScroll, this, [this] {
        // What the user types stays as typed while the search moves the list.
        if (!m_searching)
            schCtrl_Num->setText(adsInventory->Active() && !adsInventory->IsEmpty() ? text(adsInventory, "CTRL_NUM") : QString());
    });
    // Opening counts as a move to a record, so the search box shows the first vehicle's stock
    // number at once, or is cleared when the new list is empty.
    connect(adsInventory, &TAstaClientDataSet::afterOpen, this, [this] { Q_EMIT adsInventory->afterScroll(); });
    schCtrl_Num->setStyleSheet(QStringLiteral("QLineEdit:focus { background-color: yellow; }"));
    // The textEdited signal comes from typing only; the setText in the handler above does not
    // start a search.
    connect(schCtrl_Num, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const QString wanted = typed.trimmed();
        if (wanted.isEmpty() || !adsInventory->Active())
            return;
        // Must be set before SetRecNo, whose scroll would otherwise overwrite the typed text with
        // the found stock number. The rollback resets it on the early return as well.
        const QScopedValueRollback<bool> searching(m_searching, true);
        const TField *stock = adsInventory->FindField(QStringLiteral("CTRL_NUM"));
        for (int row = 0; stock && row < adsInventory->RecordCount(); ++row) {
            // Takes the first row, in the list's order, whose stock number begins with the typed
            // text: "12" stops at 1200 if that row comes before 12. searchEntered asks for the
            // whole number before it adds anything.
            if (TField::ValueText(adsInventory->CellValue(row, stock->Index())).startsWith(wanted)) {
                // Record numbers count from 1 and grid rows from 0, so row 0 is record 1. The same
                // shift by one appears wherever a row and a record meet in this window.
                adsInventory->SetRecNo(row + 1);
                grdInventory->clearSelection();
                grdInventory->selectRow(row);
                return;
            }
        }
        // No stock number starts so: the list stays where it was.
    });
    connect(btnSwapUp, &QPushButton::clicked, this, [this] { SwapVehicle(-1); });
    connect(btnSwapDown, &QPushButton::clicked, this, [this] { SwapVehicle(1); });
    connect(btnDelete, &QPushButton::clicked, this, &TfrmBuildSaleLines::RemoveVehicle);
    connect(btnDeleteAllCars, &QPushButton::clicked, this, &TfrmBuildSaleLines::RemoveAllVehicles);
    connect(actChangeRunNumber, &QAction::triggered, this, &TfrmBuildSaleLines::ChangeRunNumber);
    // The renumbering screen keeps its work between showings, for "Recover From Previous Attempt...".
    const auto renumberLine = [this](bool recover) {
        if (!m_renumber)
            m_renumber = new TfrmRenumberSaleLine(DataModule(), this);
        // The line is read again only after the screen was accepted, as a cancelled one reports no
        // change to show.
        if (m_renumber->ExecuteRenumber(CurrentAuctionId(), CurrentSaleLineId(), recover) == QDialog::Accepted)
            reopenSaleLine();
    };
    connect(actRenumberFresh, &QAction::triggered, this, [renumberLine] { renumberLine(false); });
    connect(actRenumberRecover, &QAction::triggered, this, [renumberLine] { renumberLine(true); });
    connect(actMoveSaleList, &QAction::triggered, this, [this] {
        // Created at the first use and kept as a child of this window, so later calls work with
        // the same screen.
        if (!m_moveList)
            m_moveList = new TfrmBuildSaleLine(DataModule(), this);
        if (m_moveList->Execute(CurrentAuctionId(), CurrentSaleLineId()) == QDialog::Accepted)
            reopenSaleLine();
    });
    connect(actReviewSaleLine, &QAction::triggered, this, [this] {
        TfrmReviewSaleLine review(DataModule(), this);
        review.SaleLineId = CurrentSaleLineId();
        review.Execute(CurrentAuctionId());
    });
    connect(actEditVehicle, &QAction::triggered, this, [this] {
        const qint64 vehicle = number(adsSaleLineInventory, "INVENTORY_ID");
        if (vehicle != 0) {
            // The line is read again whatever the outcome of the edit, and the vehicle is
            // remembered first so that the cursor comes back to it.
            TSeam<TInventoryContract>::Get().EditCar({*DataModule(), this}, vehicle, 0);
            m_remembered = vehicle;
            reopenSaleLine();
        }
    });
    connect(actBiddingHistory, &QAction::triggered, this, [this] {
        const qint64 vehicle = number(adsSaleLineInventory, "INVENTORY_ID");
        if (vehicle != 0)
            TSeam<TPrintingContract>::Get().BiddingHistory(
                int(vehicle), QStringLiteral("Bidding History For Stock #%1").arg(number(adsSaleLineInventory, "CTRL_NUM")));
    });
    connect(btnPrintGrid, &QPushButton::clicked, this, &TfrmBuildSaleLines::PrintSaleLine);
    connect(btnClose, &QPushButton::clicked, this, &TfrmEditBase::btnCancelClick);
    // Each tick moves the scroll bar and the current record together, so a drop below the rows has
    // a current record to land on. With 40 vehicles, record 39 current and a step of 1, row
    // becomes 39, record 40 is made current, and the timer stops because the last row is reached.
    // The first row ends an upward scroll in the same way.
    connect(ScrollTimer, &QTimer::timeout, this, [this] {
        QScrollBar *bar = grdSaleLine->verticalScrollBar();
        const int row = qBound(0, adsSaleLineInventory->RecNo() - 1 + m_scrollStep, adsSaleLineInventory->RecordCount() - 1);
        bar->setValue(bar->value() + m_scrollStep);
        if (adsSaleLineInventory->RecordCount() > 0)
            adsSaleLineInventory->SetRecNo(row + 1);
        if (row == 0 || row == adsSaleLineInventory->RecordCount() - 1)
            ScrollTimer->stop();
    });
    for (QAbstractItemView *grid : {static_cast<QAbstractItemView *>(grdInventory), static_cast<QAbstractItemView *>(grdSaleLine)})
        grid->setDragEnabled(false); // the drags start from the event filter
}

// 0 when the pool has no auction to show.
qint64 TfrmBuildSaleLines::CurrentAuctionId() const
{
    return number(adsMaster, "ID");
}

// Taken from the box's item data, because choosing a sale line does not move the cursor of
// adsSaleLines. 0 stands for no line chosen.
qint64 TfrmBuildSaleLines::CurrentSaleLineId() const
{
    return cmbSaleLines->currentIndex() >= 0 ? cmbSaleLines->currentData().toLongLong() : 0;
}

QString TfrmBuildSaleLines::auctionCode() const
{
    return text(adsMaster, "CODE");
}

QString TfrmBuildSaleLines::currentStock() const
{
    return text(adsInventory, "CTRL_NUM");
}

QString TfrmBuildSaleLines::YardCondition(int scope)
{
    return CarFilter::YardCondition(QString::number(scope));
}

// The order matters: the base class loads first because adsMaster is used below, then the filter
// texts and the yard scope are settled, and only then is the vehicle list read, since
// openAvailable puts both into its query.
void TfrmBuildSaleLines::LoadData()
{
    TfrmEditData::LoadData();
    // Built at the first showing and kept from then on, so a later change of the pool's next
    // auction date does not reach the filters of this window.
    if (m_statusFilters.isEmpty()) {
        // The pool's next auction date as it is now, a date the database formats itself.
        QString next = DataModule()->GetSQLValue(
            QStringLiteral("select to_char(next_auction_date,'DD-MON-YYYY') from pl_pool where id=:pool_id"),
            values({{"pool_id", Key.toLongLong()}}));
        // The date goes into the SQL as a quoted literal, with any quote inside it removed.
        // Without a date the literal is null; a comparison with null matches no auction, the inner
        // select is empty, and "not in" then lets every ready vehicle through.
        next = next.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + next.remove(QLatin1Char('\'')) + QLatin1Char('\'');
        for (const StatusFilter &filter : kStatusFilters)
            m_statusFilters << QString::fromLatin1(filter.condition).replace(QStringLiteral("%1"), next);
    }
    // The box shows an auction's code; its list gives the code, the date and the id.
    FillComboBox(cmbAuction, adsMaster, QStringLiteral("CODE"), QStringLiteral("ID"));
    ShowComboColumns(cmbAuction, adsMaster, QStringLiteral("ID"),
                     {{QStringLiteral("CODE"), QStringLiteral("Code")}, {QStringLiteral("THE_DATE"), QStringLiteral("Date")},
                      {QStringLiteral("ID"), QStringLiteral("ID")}});
    adsMaster->First();
    // A scope of -1 means that the saved yard has not been read yet. Later showings keep the yard
    // the user chose meanwhile.
    if (m_scope == -1) {
        // The yard the user saved for this window, read at the first showing only.
        const QString saved = ReadSavedYard(DataModule(), windowTitle()).trimmed();
        // Nothing saved, or a saved text that is no number, gives scope 0, the "ALL" view.
        m_scope = saved.isEmpty() ? 0 : saved.toInt();
        // With nothing saved this stays -1, a scope that no menu item made here for the three
        // group views carries, so none of them is ticked.
        m_savedScope = saved.isEmpty() ? -1 : m_scope;
    }
    lblLocation->setText(yardText());
    if (!adsMaster->IsEmpty()) {
        // Each showing starts from the first auction of the list (the newest).
        ChooseAuction(0);
    } else {
        // Without an auction ChooseAuction is skipped, and with it the call that would bring the
        // buttons in line with the empty window.
        updateButtons();
    }
    reopenVehicleLists();
    grdInventory->setFocus();
}

// Closes this window's own three data sets after the base class has done its part.
void TfrmBuildSaleLines::CloseAll()
{
    TfrmEditData::CloseAll();
    for (TAstaClientDataSet *dataSet : {adsSaleLines, adsInventory, adsSaleLineInventory})
        dataSet->Close();
}

// The box was filled from adsMaster, so index n of the box is record n+1. The record is set first
// because the steps after it read the current auction, and the past-auction rule runs before
// loadSaleLines because the re-read there ends in updateButtons, which needs m_pastAuction. An
// index outside the list changes nothing.
void TfrmBuildSaleLines::ChooseAuction(int index)
{
    if (index < 0 || index >= adsMaster->RecordCount())
        return;
    adsMaster->SetRecNo(index + 1);
    cmbAuction->setCurrentIndex(index);
    txtAuction_Is_Ready->setChecked(number(adsMaster, "AUCTION_IS_READY") == 1);
    applyPastAuctionRule();
    loadSaleLines();
    updateButtons();
}

// m_pastAuction becomes true only for an old auction and a user without privileges. A privileged
// user is told that the sale is past and goes on with the flag false. Adding, moving, changing a
// run number and starting a drag from the line check the flag, and updateButtons turns it into
// disabled controls.
void TfrmBuildSaleLines::applyPastAuctionRule()
{
    const bool old = number(adsMaster, "OLD_AUCTION") == 1;
    m_pastAuction = false;
    if (!old)
        return;
    if (DataModule()->IsPrivilegedUser()) {
        Interaction().Inform(
            this, windowTitle(),
            QStringLiteral("You are about to edit the past Sale \"%1\".\r\nThis is reserved to privileged users.")
                .arg(auctionCode()));
        return;
    }
    m_pastAuction = true;
    Interaction().Inform(this, windowTitle(),
                         QStringLiteral("You cannot edit this Sale \"%1\" as auction date is in the past!!!").arg(auctionCode()));
}

// Two separate conditions: the controls that change the line need an editable auction, while
// editing a vehicle, its bidding history and printing need only a vehicle in the line. It has to
// run after each re-read, because hasVehicles follows the result just opened.
void TfrmBuildSaleLines::updateButtons()
{
    const bool hasVehicles = adsSaleLineInventory->Active() && !adsSaleLineInventory->IsEmpty();
    for (QPushButton *button : {btnSwapUp, btnSwapDown, btnDelete, btnDeleteAllCars, btnRenumber})
        button->setEnabled(!m_pastAuction);
    actChangeRunNumber->setEnabled(hasVehicles && !m_pastAuction);
    actReviewSaleLine->setEnabled(hasVehicles && !m_pastAuction);
    // Needs a chosen line but no vehicle in it, unlike the two actions above.
    actMoveSaleList->setEnabled(CurrentSaleLineId() != 0 && !m_pastAuction);
    actEditVehicle->setEnabled(hasVehicles);
    actBiddingHistory->setEnabled(hasVehicles);
    btnPrintGrid->setEnabled(hasVehicles);
}

// The heading names both keys of the list: auction A1 with line Lane 2 prints as List of Vehicles
// for Auction "A1" / Sale Line "Lane 2".
void TfrmBuildSaleLines::PrintSaleLine()
{
    if (!adsSaleLineInventory->Active())
        return;
    const QString title = QStringLiteral("List of Vehicles for Auction \"%1\" / Sale Line \"%2\"")
                              .arg(auctionCode(), cmbSaleLines->currentText());
    TSeam<TPrintingContract>::Get().PrintGrid(this, grdSaleLine, windowTitle(), title,
                                        DataModule() ? DataModule()->Session.FullName : QString());
}

// Refills the box for the current auction. The box is cleared first so that no line of the
// previous auction remains, and the vehicles are read last because CurrentSaleLineId takes the id
// from the refilled box.
void TfrmBuildSaleLines::loadSaleLines()
{
    cmbSaleLines->clear();
    adsSaleLines->Close();
    adsSaleLines->SetConnection(DataModule()->DataConnection());
    adsSaleLines->ParamByName(QStringLiteral("auction_id"))->SetValue(CurrentAuctionId());
    adsSaleLines->Open();
    FillComboBox(cmbSaleLines, adsSaleLines, QStringLiteral("SALE_LINE_NAME"), QStringLiteral("SALE_LINE_ID"));
    reopenSaleLine();
}

// The common way back to the database's state after a change. It closes, binds the current auction
// and line, opens, sets up columns and sort order, and only then looks for the remembered vehicle,
// so that the cursor is placed in the final order of rows. Callers that want a certain vehicle
// current must set m_remembered before the call.
void TfrmBuildSaleLines::reopenSaleLine()
{
    adsSaleLineInventory->Close();
    adsSaleLineInventory->SetConnection(DataModule()->DataConnection());
    adsSaleLineInventory->ParamByName(QStringLiteral("auction_id"))->SetValue(CurrentAuctionId());
    adsSaleLineInventory->ParamByName(QStringLiteral("sale_line_id"))->SetValue(CurrentSaleLineId());
    adsSaleLineInventory->Open();
    grdSaleLine->ShowColumns({{QStringLiteral("RUN_NUMBER"), QStringLiteral("Run #")}, {QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #")},
                                  {QStringLiteral("YEAR"), QStringLiteral("Year")}, {QStringLiteral("MAKE"), QStringLiteral("Make")},
                                  {QStringLiteral("MODEL"), QStringLiteral("Model")}, {QStringLiteral("LOT_ROW"), QStringLiteral("Row")},
                                  {QStringLiteral("LOT_SLOT"), QStringLiteral("Slot")}, {QStringLiteral("COLOR"), QStringLiteral("Color")},
                                  {QStringLiteral("LICENSE_PLATE_NUM"), QStringLiteral("License #")}, {QStringLiteral("VIN"), QStringLiteral("VIN")},
                                  {QStringLiteral("IS_SOLD"), QStringLiteral("Sold")}, {QStringLiteral("VENDOR_NAME"), QStringLiteral("Vendor Name")}});
    grdSaleLine->ApplyGridSort();
    selectRemembered();
    updateButtons();
}

// The vehicle is found by its inventory id, since its row and run number may have changed in the
// meantime. The id is not cleared afterwards, so further re-reads return to the same vehicle until
// another one is remembered.
void TfrmBuildSaleLines::selectRemembered()
{
    if (m_remembered != 0 && adsSaleLineInventory->Active())
        adsSaleLineInventory->Locate(QStringLiteral("INVENTORY_ID"), m_remembered);
}

// Override cursors stack in Qt: each one set needs one restore. The catch block does that before
// it passes the error on, otherwise the wait cursor would stay over the whole application.
void TfrmBuildSaleLines::reopenVehicleLists()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        openAvailable();
        if (CurrentSaleLineId() != 0)
            reopenSaleLine();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// Reads the left list from three limits: the chosen status filter, the yard scope and the pool.
// The first two are SQL text, the pool is a bound parameter.
void TfrmBuildSaleLines::openAvailable()
{
    // A box without a choice has index -1 and counts as the first filter.
    const int filter = qMax(0, cmbInventoryStatus->currentIndex());
    // Both conditions come from this window's fixed texts and the yard scope's number; the status
    // filters say which auctions a vehicle may already be in.
    adsInventory->Close();
    adsInventory->SetConnection(DataModule()->DataConnection());
    // The constants stand in for sale line columns, so that this list offers those field names as
    // well. The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside one
    // condition is not taken for a place marker. Before LoadData has built the filters, the first
    // condition is used, which has no %1 of its own.
    adsInventory->SetSQL(QStringLiteral("select  0  SEQ_ORDER, 0 SALE_LINE_ID, 0  AUCTION_ID, CTRL_NUM, ID INVENTORY_ID, "
                                        "'0' SALE_ROW, '0' SALE_SLOT, YEAR, MAKE, MODEL, CLAIM_NUM, SALE_DATE, VENDOR_NAME "
                                        "from VW_PL_INVENTORY where %1 and %2 and pool_id = :pool_id "
                                        "order by upper(make), upper(model), year")
                             .arg(m_statusFilters.value(filter, QLatin1String(kStatusFilters[0].condition)), YardCondition(m_scope)));
    adsInventory->ParamByName(QStringLiteral("pool_id"))->SetValue(Key.toLongLong());
    adsInventory->Open();
    // An empty result leaves the columns as they are and has no first row to select.
    if (adsInventory->RecordCount() > 0) {
        grdInventory->ShowColumns({{QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #")}, {QStringLiteral("YEAR"), QStringLiteral("Year")},
                                   {QStringLiteral("MAKE"), QStringLiteral("Make")}, {QStringLiteral("MODEL"), QStringLiteral("Model")},
                                   {QStringLiteral("VENDOR_NAME"), QStringLiteral("Vendor Name")}});
        grdInventory->ApplyGridSort();
        // A list read anew starts on its first vehicle, the one selected.
        adsInventory->First();
        grdInventory->clearSelection();
        grdInventory->selectRow(0);
    }
}

// Sets the box itself, so a call from code has the same effect as a choice by the user;
// setCurrentIndex does not raise activated, and the lists are read once.
void TfrmBuildSaleLines::ChooseStatusFilter(int index)
{
    cmbInventoryStatus->setCurrentIndex(index);
    reopenVehicleLists();
}

// Scopes 0, -11 and -22 are the group views of BuildYardMenu, and another value is looked up as
// the id of a PL_LOCATION record. Scope 0 reads "Yard: ALL".
QString TfrmBuildSaleLines::yardText() const
{
    QString name;
    if (m_scope == 0)
        name = QStringLiteral("ALL");
    else if (m_scope == -11)
        name = QStringLiteral("ALL Non-Network");
    else if (m_scope == -22)
        name = QStringLiteral("ALL Network");
    else
        name = DataModule()->GetFieldsById(m_scope, QStringLiteral("PL_LOCATION"), QStringLiteral("SHORT_NAME"));
    return QStringLiteral("Yard: %1").arg(name);
}

// The scope must change before the two calls that follow, as both read m_scope. The choice lasts
// for this window only until SaveCurrentView stores it.
void TfrmBuildSaleLines::SetYardScope(int scope)
{
    m_scope = scope;
    lblLocation->setText(yardText());
    reopenVehicleLists();
}

// m_savedScope follows only when the write succeeded, so the tick in the menu keeps showing the
// view that is really stored.
void TfrmBuildSaleLines::SaveCurrentView()
{
    if (WriteSavedYard(DataModule(), windowTitle(), m_scope))
        m_savedScope = m_scope;
}

// Rebuilt at each click on the label, because ticks and greyed items depend on the scopes of that
// moment. The tick marks the saved view, and the greyed item is the one now shown: with 0 saved
// and yard 7 shown, "ALL" is ticked and yard 7 cannot be chosen again.
void TfrmBuildSaleLines::BuildYardMenu()
{
    popLocation->clear();
    const auto item = [this](QMenu *menu, const QString &caption, int scope) {
        QAction *action = menu->addAction(caption);
        action->setCheckable(true);
        action->setChecked(scope == m_savedScope);
        action->setEnabled(scope != m_scope);
        // The scope is captured by value, since the item helper has long returned when the user
        // picks an entry.
        connect(action, &QAction::triggered, this, [this, scope] { SetYardScope(scope); });
    };
    item(popLocation, QStringLiteral("ALL"), 0);
    item(popLocation, QStringLiteral("ALL Non-Network"), -11);
    item(popLocation, QStringLiteral("ALL Network"), -22);
    TAstaClientDataSet yards;
    yards.SetConnection(DataModule()->DataConnection());
    // Sorting by the network flag first puts the network yards after the others; a null flag
    // counts as 0.
    yards.SetSQL(QStringLiteral("select short_name, id, nvl(network_pool,0) as network from pl_location where pool_id=:pool_id "
                                "order by network, short_name"));
    yards.ParamByName(QStringLiteral("pool_id"))->SetValue(Key.toLongLong());
    yards.Open();
    QMenu *network = nullptr;
    popLocation->addSeparator();
    for (yards.First(); !yards.Eof(); yards.Next()) {
        const bool isNetwork = number(&yards, "NETWORK") == 1;
        // The submenu is made when the first network yard turns up, so a pool without one shows no
        // empty "Network Yards" entry.
        if (isNetwork && !network) {
            popLocation->addSeparator();
            network = popLocation->addMenu(QStringLiteral("Network Yards"));
        }
        item(isNetwork ? network : popLocation, text(&yards, "SHORT_NAME"), int(number(&yards, "ID")));
    }
    popLocation->addSeparator();
    QAction *save = popLocation->addAction(QStringLiteral("Save Current View"));
    save->setToolTip(QStringLiteral("To save the Current Locations View on the Current Screen..."));
    connect(save, &QAction::triggered, this, &TfrmBuildSaleLines::SaveCurrentView);
}

// Adds one vehicle to the current line and returns true only when the database took it. It does
// not read the line again or set m_remembered: callers do both, so that several vehicles can be
// added with a single re-read. A seqOrder of -1 is passed when the caller has no certain place in
// mind.
bool TfrmBuildSaleLines::AddCarToSaleLine(qint64 inventoryId, int seqOrder, int renumbering)
{
    if (m_pastAuction) {
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("You cannot edit Sale \"%1\", as its date is in the past.").arg(auctionCode()));
        return false;
    }
    // The answer is empty unless the vehicle already has an entry in this auction that belongs to
    // a sale line. A ready sentence comes back otherwise, naming auction, line and run number, and
    // a "no" to it ends the call without a message.
    const QString already = DataModule()->GetSQLValue(
        QStringLiteral("select concat('Stock #',I.ctrl_num,' is in Auction: ',A.code,' (',to_char(A.the_date,'MM/DD/YYYY HH24:MI'),') - ',S.name,"
                       "', Run #',AI.run_number) as message from pl_auction_inventory AI,pl_auction A,pl_sale_line S,"
                       "pl_inventory I where A.id=AI.auction_id and I.id=AI.inventory_id and S.id=AI.sale_line_id and "
                       "AI.auction_id=:auction_id and AI.inventory_id=:inventory_id"),
        values({{"auction_id", CurrentAuctionId()}, {"inventory_id", inventoryId}}));
    if (!already.isEmpty()
        && !Interaction().AskYesNo(this, windowTitle(),
                                   QStringLiteral("%1\r\n\r\nDo You Wish To Insert It In This SALE Anyway?").arg(already)))
        return false;
    const ParamList params = values({{"AUCTIONID", CurrentAuctionId()},
                                     {"SALELINEID", CurrentSaleLineId()},
                                     {"INVENTORYID", inventoryId},
                                     {"SEQORDER", seqOrder},
                                     {"RENUMBERING", renumbering}});
    QString error;
    // The routine can refuse in two ways, by a text in ERROR_MESSAGE or by a ZException. Both end
    // up in one string, so the user gets the same kind of message either way. Other exceptions
    // pass through to the caller.
    try {
        error = DataModule()->DataConnection()->CallProc(QStringLiteral("QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE"), params)
                    .asString(QStringLiteral("ERROR_MESSAGE"))
                    .trimmed();
    } catch (const ZException &e) {
        error = e.message();
    }
    if (error.isEmpty())
        return true;
    QApplication::beep();
    Interaction().Error(
        this, windowTitle(),
        QStringLiteral("Cannot Add This Vehicle (Stock # %1) into This Sale!\r\n\r\nError: %2...").arg(currentStock(), error));
    return false;
}

// Like addCurrentVehicle, but for a vehicle and position given by the caller, and with the step
// that replaces a DPV-paid vehicle by its copy.
void TfrmBuildSaleLines::AddVehicleToSaleLine(qint64 inventoryId, int position)
{
    if (m_pastAuction) {
        Interaction().Error(this, windowTitle(), QStringLiteral("You Cannot Add This Vehicle into This Old Auction!"));
        return;
    }
    grdInventory->setFocus();
    // The list's current vehicle joins the selection.
    if (adsInventory->Active() && !adsInventory->IsEmpty() && adsInventory->RecNo() > 0)
        grdInventory->selectionModel()->select(grdInventory->Model()->index(adsInventory->RecNo() - 1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A vehicle whose DPV was paid is sold through its copy, stock number "100" and its own.
    if (!DataModule()->GetFieldsById(inventoryId, QStringLiteral("PL_INVENTORY"), QStringLiteral("DPV_PAID_DATE")).isEmpty()) {
        const QString stock = DataModule()->GetFieldsById(inventoryId, QStringLiteral("PL_INVENTORY"), QStringLiteral("CTRL_NUM"));
        if (!stock.isEmpty()) {
            // The prefix is joined as text and not added as a number: stock number 4521 is looked
            // up as 1004521 in the same pool.
            const qint64 copy = DataModule()
                                    ->GetSQLValue(QStringLiteral("select id from pl_inventory where pool_id=:pool_id and ctrl_num=:ctrl_num"),
                                                  values({{"pool_id", Key.toLongLong()}, {"ctrl_num", QString(QStringLiteral("100") + stock).toLongLong()}}))
                                    .toLongLong();
            // Without such a copy the vehicle itself goes into the line.
            if (copy != 0)
                inventoryId = copy;
        }
    }
    AddCarToSaleLine(inventoryId, position, 1);
    // Remembers the id that was really sent, which may be the copy's, so the cursor looks for the
    // vehicle that is in the line.
    m_remembered = inventoryId;
    reopenSaleLine();
}

// The common end of a double click, Enter in the list and Enter in the search box. It gives no
// position and asks for renumbering. A refused vehicle is not remembered, so the cursor goes back
// to the one before, but the line is read again in both cases.
void TfrmBuildSaleLines::addCurrentVehicle()
{
    if (!adsInventory->Active() || adsInventory->IsEmpty())
        return;
    const qint64 id = number(adsInventory, "INVENTORY_ID");
    if (AddCarToSaleLine(id, -1, 1))
        m_remembered = id;
    reopenSaleLine();
}

// Typing has already moved the list to the first stock number with that beginning, so the whole
// number is compared here before anything is added. With "12" typed and the list on 1200, the user
// hears a beep and is told why 12 is not offered. An empty box only beeps.
void TfrmBuildSaleLines::searchEntered()
{
    const QString typed = schCtrl_Num->text().trimmed();
    if (typed.isEmpty() || text(adsInventory, "CTRL_NUM") != typed) {
        QApplication::beep();
        if (!typed.isEmpty())
            Interaction().Inform(this, windowTitle(), whyNotOffered(typed));
        return;
    }
    addCurrentVehicle();
    // Selects the text so that the next stock number typed replaces it.
    schCtrl_Num->selectAll();
}

// Why a typed stock number is not in the vehicle list: no such vehicle, one that cannot be sold,
// or one the chosen list or yard leaves out.
QString TfrmBuildSaleLines::whyNotOffered(const QString &stock) const
{
    bool isNumber = false;
    // This local variable hides the number() helper of the same name for the rest of the method.
    const qint64 number = stock.toLongLong(&isNumber);
    // A text that is no number is not sent to the database; its empty state gives the same answer
    // as an unknown stock number. The sale date is tested first, so a vehicle that is both sold
    // and on hold is reported as sold. The state "open" leads to the last message, about the
    // filter and the yard.
    const QString state = isNumber ? DataModule()->GetSQLValue(
                                         QStringLiteral("select case when sale_date is not null then 'sold' when nvl(legal_hold,0)<>0 "
                                                        "then 'hold' else 'open' end as state from pl_inventory where pool_id=:pool_id "
                                                        "and ctrl_num=:ctrl_num"),
                                         values({{"pool_id", Key.toLongLong()}, {"ctrl_num", number}}))
                                   : QString();
    if (state.isEmpty())
        return QStringLiteral("There is no Stock #%1 in this pool.").arg(stock);
    if (state == QLatin1String("sold"))
        return QStringLiteral("Stock #%1 is sold: it is not offered for a sale line.").arg(stock);
    if (state == QLatin1String("hold"))
        return QStringLiteral("Stock #%1 is on legal hold: it is not offered for a sale line.").arg(stock);
    return QStringLiteral("Stock #%1 is not in the list \"%2\" (%3). Choose \"All Inventory\", or the yard \"ALL\", to see it.")
        .arg(stock, cmbInventoryStatus->currentText(), lblLocation->text());
}

// Only a drop on the Run # column of an existing row names a place; anywhere else the vehicles are
// added with position -1 and with renumbering. The question about renumbering is asked once and
// holds for the whole group.
void TfrmBuildSaleLines::DropVehicles(const QList<qint64> &inventoryIds, int row, bool onRunColumn)
{
    int renumbering = 1;
    int position = -1;
    if (onRunColumn && row >= 0 && row < adsSaleLineInventory->RecordCount()) {
        // Makes the row under the mouse current, because number() reads the current record.
        adsSaleLineInventory->SetRecNo(row + 1);
        position = int(number(adsSaleLineInventory, "SEQ_ORDER"));
        renumbering =
            Interaction().AskYesNo(this, windowTitle(),
                                   QStringLiteral("Do You Want to RENUMBER the End of Sale Line after the Vehicle inserting?"))
            ? 1
            : 0;
    }
    // Vehicles go in behind the row they were dropped on: with SEQ_ORDER 5 there, three of them
    // get 6, 7 and 8 in the order of the list. The count moves on before the call, so if the
    // second is refused, the third still gets 8.
    for (qint64 id : inventoryIds) {
        if (AddCarToSaleLine(id, position < 0 ? -1 : ++position, renumbering))
            m_remembered = id;
    }
    // One re-read after the whole group; the cursor goes to the last vehicle that was accepted.
    reopenSaleLine();
    setToolTip(QString());
}

// Although const, this moves the line's cursor to the row it reads, and MoveVehicle depends on
// that for the fields it reads next. A row outside the list gives 0 and leaves the cursor alone.
qint64 TfrmBuildSaleLines::saleLineVehicle(int row) const
{
    if (row < 0 || row >= adsSaleLineInventory->RecordCount())
        return 0;
    adsSaleLineInventory->SetRecNo(row + 1);
    return number(adsSaleLineInventory, "INVENTORY_ID");
}

// Calls a routine that changes the line and reads the line again, on success and on failure alike.
// Set m_remembered before calling, as the re-read uses it to place the cursor.
void TfrmBuildSaleLines::runRoutine(const char *routine, const ParamList &params)
{
    // A refusal of the database goes to the application's handler; the line is read again.
    try {
        DataModule()->DataConnection()->CallProc(QLatin1String(routine), params);
    } catch (...) {
        reopenSaleLine();
        throw;
    }
    reopenSaleLine();
}

// An empty or closed line answers false without asking, so the callers need no check of their own
// for a current vehicle.
bool TfrmBuildSaleLines::confirmOnLine(const QString &question)
{
    return adsSaleLineInventory->Active() && !adsSaleLineInventory->IsEmpty()
        && Interaction().AskYesNo(this, windowTitle(), question);
}

// Moves a vehicle to the place of the one in the given row. The routine gets two vehicle ids and
// no position, so the row is first turned into the vehicle that stands there. A row outside the
// list, or an id of 0 from a drag without a vehicle, ends the call quietly.
void TfrmBuildSaleLines::MoveVehicle(qint64 inventoryId, int row)
{
    const qint64 target = saleLineVehicle(row);
    if (target == 0 || inventoryId == 0)
        return;
    if (m_pastAuction) {
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("You cannot edit Sale \"%1\", which date is in the past.").arg(auctionCode()));
        return;
    }
    m_remembered = inventoryId;
    // Auction and line are read from the target's record, which saleLineVehicle has just made
    // current.
    runRoutine("QUENDRIX.USP_PL_MOVECAR_IN_SALE_LINE",
               values({{"AUCTIONID", number(adsSaleLineInventory, "AUCTION_ID")},
                       {"SALELINEID", number(adsSaleLineInventory, "SALE_LINE_ID")},
                       {"INVENTORYID1", inventoryId},
                       {"INVENTORYID2", target}}));
}

// A direction of -1 takes the vehicle above, 1 the one below. In the first row, -1 asks for row
// -1, which gives 0, so nothing is sent and the current vehicle stays selected.
void TfrmBuildSaleLines::SwapVehicle(int direction)
{
    if (!adsSaleLineInventory->Active() || adsSaleLineInventory->IsEmpty())
        return;
    const int row = adsSaleLineInventory->RecNo() - 1;
    const qint64 current = saleLineVehicle(row);
    const qint64 other = saleLineVehicle(row + direction);
    // Reading the neighbour moved the cursor onto it. Remembering the vehicle the user started
    // from brings the cursor back, so repeated clicks carry the same vehicle further along.
    m_remembered = current;
    if (other == 0) {
        selectRemembered();
        return;
    }
    runRoutine("QUENDRIX.USP_PL_SWAPCAR_IN_SALE_LINE",
               values({{"AUCTIONID", CurrentAuctionId()}, {"INVENTORYID1", current}, {"INVENTORYID2", other}}));
}

void TfrmBuildSaleLines::ChangeRunNumber()
{
    if (m_pastAuction || !adsSaleLineInventory->Active() || adsSaleLineInventory->IsEmpty())
        return;
    const std::optional<QString> typed =
        Interaction().PromptLine(this, QStringLiteral("Enter"), QStringLiteral("Run # (Only Digits):"));
    if (!typed)
        return;
    const QString value = *typed;
    bool ok = false;
    // Spaces around the number are allowed and 1 to 999 is the range: " 7 " is taken as 7, while
    // "0", "1000" and "12a" are refused before the database is asked.
    const int position = value.trimmed().toInt(&ok);
    if (!ok || position < 1 || position > 999) {
        Interaction().Error(this, windowTitle(), QStringLiteral("You Cannot Enter RUN # \"%1\"!!!").arg(value));
        return;
    }
    // Kept in a variable because it is needed again after the call, for the re-read to find the
    // vehicle in its new place.
    const qint64 vehicle = number(adsSaleLineInventory, "INVENTORY_ID");
    const ParamList params = values({{"AUCTIONID", number(adsSaleLineInventory, "AUCTION_ID")},
                                     {"SALELINEID", number(adsSaleLineInventory, "SALE_LINE_ID")},
                                     {"INVENTORYID", vehicle},
                                     {"SEQORDER", position}});
    // As in AddCarToSaleLine, a returned text and an exception are told in the same way. The line
    // is read again even after a refusal.
    QString error;
    try {
        error = DataModule()->DataConnection()->CallProc(QStringLiteral("QUENDRIX.USP_PL_SETCAR_SEQ_IN_SALE_LINE"), params)
                    .asString(QStringLiteral("ERROR_MESSAGE"));
    } catch (const ZException &e) {
        error = e.message();
    }
    if (!error.isEmpty())
        Interaction().Error(this, windowTitle(), error);
    m_remembered = vehicle;
    reopenSaleLine();
}

// Does the removal only. The question to the user and the check for a sold vehicle belong to the
// caller, as in RemoveVehicle, and a refusal by the database leaves through runRoutine as an
// exception.
void TfrmBuildSaleLines::DeleteCarFromSaleLine(qint64 inventoryId, int renumbering)
{
    m_remembered = inventoryId;
    runRoutine("QUENDRIX.USP_PL_DELCAR_FROM_SALE_LINE",
               values({{"AUCTIONID", CurrentAuctionId()},
                       {"INVENTORYID", inventoryId},
                       {"SALELINEID", CurrentSaleLineId()},
                       {"RENUMBERING", renumbering}}));
}

// Asks first and then tests the current record, so a sold vehicle is refused after the question.
// The 0 sent for renumbering differs from the 1 that addCurrentVehicle sends.
void TfrmBuildSaleLines::RemoveVehicle()
{
    if (!confirmOnLine(QStringLiteral("Are you sure you want to remove this Vehicle from the Sale Line?\r\nIt will delete all "
                                      "on-line biddings for the Vehicle in this Sale Line!!!")))
        return;
    if (number(adsSaleLineInventory, "IS_SOLD") == 1) {
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("You Cannot Delete This Vehicle From Sale Line as It has been Sold!!!"));
        return;
    }
    DeleteCarFromSaleLine(number(adsSaleLineInventory, "INVENTORY_ID"), 0);
}

// The line is emptied by one call with auction and line as its key, not vehicle by vehicle. The
// re-read that follows also updates the actions that need a vehicle.
void TfrmBuildSaleLines::RemoveAllVehicles()
{
    if (!confirmOnLine(QStringLiteral("Are you really sure you want to remove all vehicles from the Sale Line?\r\nIt will delete "
                                      "all on-line biddings for all Vehicles of this Sale Line!!!")))
        return;
    runRoutine("QUENDRIX.USP_PL_DELCARS_FROM_SALE_LINE", values({{"AUCTIONID", CurrentAuctionId()}, {"SALELINEID", CurrentSaleLineId()}}));
}

// Writes the switch to the auction at once and then takes the state of the box from the re-read
// record. After a refused update the box thus springs back to the stored value.
void TfrmBuildSaleLines::setOnlineBids(bool on)
{
    const qint64 auction = CurrentAuctionId();
    // A refused switch is told; the box then shows what the auction really holds.
    if (!DataModule()->ExecSQL(QStringLiteral("update pl_auction set auction_is_ready=:ready where id=:id"),
                               values({{"ready", on ? 1 : 0}, {"id", auction}})))
        Interaction().Error(this, windowTitle(), DataModule()->LastSQLError());
    // Noted before the refresh, so that the same auction can be made current again afterwards;
    // CurrentAuctionId and the past-auction rule depend on that record.
    const int index = cmbAuction->currentIndex();
    RefreshDataSet(adsMaster);
    adsMaster->SetRecNo(index + 1);
    txtAuction_Is_Ready->setChecked(number(adsMaster, "AUCTION_IS_READY") == 1);
}

// Gives -1 where no row lies under the point, such as below the last vehicle.
int TfrmBuildSaleLines::rowAt(const QPoint &viewportPos) const
{
    return grdSaleLine->rowAt(viewportPos.y());
}

// Runs a whole drag, from packing the ids to tidying up. The ids are packed before it starts,
// because moving over the line changes its current record, and a later read would name the wrong
// vehicle.
void TfrmBuildSaleLines::startDrag(TDBGrid *grid)
{
    auto *mime = new QMimeData;
    if (grid == grdInventory) {
        QList<qint64> ids;
        // Reading an id means making its record current, so the list's cursor ends on the last
        // selected row visited.
        for (int row : grdInventory->SelectedRows()) {
            adsInventory->SetRecNo(row + 1);
            ids << number(adsInventory, "INVENTORY_ID");
        }
        if (ids.isEmpty()) {
            // No QDrag owns the data yet, so it has to be freed here.
            delete mime;
            return;
        }
        mime->setData(QLatin1String(kVehiclesMime), encodeIds(ids));
        setToolTip(QStringLiteral("Moving Selected Vehicle/Vehicles in the Sale Line ..."));
    } else {
        // From the line a single vehicle is dragged, the current record, whatever else may be
        // selected.
        const qint64 id = number(adsSaleLineInventory, "INVENTORY_ID");
        mime->setData(QLatin1String(kSaleLineMime), encodeIds({id}));
        setToolTip(QStringLiteral("Moving Vehicle: %1 to a new position in the Sale Line ...").arg(text(adsSaleLineInventory, "CTRL_NUM")));
    }
    auto *drag = new QDrag(grid);
    drag->setMimeData(mime);
    // Returns only when the drag is over. The timer and the tooltip are reset after it, which also
    // covers a drag that ended outside the line or was cancelled.
    drag->exec(Qt::MoveAction);
    ScrollTimer->stop();
    setToolTip(QString());
}

// Handles drags, drops and Enter for several widgets in one place. Returning true keeps the event
// from the widget; whatever is not handled goes on to the base class.
bool TfrmBuildSaleLines::eventFilter(QObject *watched, QEvent *event)
{
    const bool fromInventory = watched == grdInventory->viewport();
    const bool fromSaleLine = watched == grdSaleLine->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == lblLocation) {
            BuildYardMenu();
            popLocation->popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        }
        // Only notes where the press happened. The event still reaches the grid, so a plain click
        // selects a row as usual.
        if ((fromInventory || fromSaleLine) && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_pressPos = static_cast<QMouseEvent *>(event)->position().toPoint();
            m_pressGrid = fromInventory ? grdInventory : grdSaleLine;
        }
        break;
    case QEvent::MouseMove:
        if (m_pressGrid && (fromInventory || fromSaleLine) && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)
            && (static_cast<QMouseEvent *>(event)->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag starts, so one press begins one drag at most, even though
            // events keep arriving while startDrag runs.
            TDBGrid *grid = std::exchange(m_pressGrid, nullptr);
            // A press in the right 20 or the bottom 5 pixels starts no drag: in a viewport 400
            // wide, x = 390 is outside the area. The line of a past auction cannot be dragged from
            // either. The move is consumed in these cases too.
            const QRect area = grid->viewport()->rect().adjusted(0, 0, -20, -5);
            if (area.contains(m_pressPos) && !(grid == grdSaleLine && m_pastAuction))
                startDrag(grid);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        m_pressGrid = nullptr;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (fromSaleLine) {
            // A drag-enter event is a kind of drag-move event in Qt, so this one cast fits both
            // cases.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            const QPoint pos = drag->position().toPoint();
            const int row = rowAt(pos);
            // Over a row, scrolling stops and that row becomes current, which shows where the
            // vehicle would land. Away from the rows, the half of the grid the mouse is in decides
            // the direction: upper half back, lower half forward.
            if (row >= 0) {
                ScrollTimer->stop();
                adsSaleLineInventory->SetRecNo(row + 1);
            } else if (adsSaleLineInventory->RecordCount() > 0) {
                m_scrollStep = pos.y() < grdSaleLine->viewport()->height() / 2 ? -1 : 1;
                // Starting a running timer begins its interval anew, so with steady mouse movement
                // it would never fire without this test.
                if (!ScrollTimer->isActive())
                    ScrollTimer->start();
            }
            // The split cursor tells the user that a drop on the Run # column inserts at this
            // place. DropVehicles gets the same column test.
            grdSaleLine->viewport()->setCursor(grdSaleLine->columnAt(pos.x()) == grdSaleLine->ColumnOfField(QStringLiteral("RUN_NUMBER"))
                                                   ? Qt::SplitVCursor
                                                   : Qt::DragMoveCursor);
            // Without acceptance here Qt would not deliver the drop.
            drag->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::DragLeave:
        if (fromSaleLine) {
            ScrollTimer->stop();
            grdSaleLine->viewport()->unsetCursor();
        }
        break;
    case QEvent::Drop:
        if (fromSaleLine) {
            auto *drop = static_cast<QDropEvent *>(event);
            ScrollTimer->stop();
            grdSaleLine->viewport()->unsetCursor();
            const QPoint pos = drop->position().toPoint();
            const int row = rowAt(pos);
            // The format tells what to do: vehicles from the list are added, a vehicle of this
            // line is moved.
            if (drop->mimeData()->hasFormat(QLatin1String(kVehiclesMime))) {
                DropVehicles(decodeIds(drop->mimeData()->data(QLatin1String(kVehiclesMime))), row,
                             grdSaleLine->columnAt(pos.x()) == grdSaleLine->ColumnOfField(QStringLiteral("RUN_NUMBER")));
            } else if (drop->mimeData()->hasFormat(QLatin1String(kSaleLineMime)) && adsSaleLineInventory->RecordCount() > 0) {
                const QList<qint64> dragged = decodeIds(drop->mimeData()->data(QLatin1String(kSaleLineMime)));
                // Below the last row the current record is the target, the one last passed over or
                // reached by scrolling. If the data held no valid id, value(0) gives 0 and
                // MoveVehicle does nothing.
                MoveVehicle(dragged.value(0), row >= 0 ? row : adsSaleLineInventory->RecNo() - 1);
            }
            drop->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter are two different keys in Qt, so both are tested.
        // Consuming them keeps the press from being handled a second time by the widget or the
        // window.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == schCtrl_Num) {
            searchEntered();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == grdInventory) {
            addCurrentVehicle();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return TfrmEditData::eventFilter(watched, event);
}
