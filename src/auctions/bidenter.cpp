/*
 * Runs the window where a clerk enters the sales of one auction: a read-only grid of vehicles, and
 * boxes for amount, buyer and will call, all bound to the current row of adsMaster. OpenAuction
 * loads the sale lines for the filters, showEvent goes to the starting vehicle, and rowChanged
 * then resets the per-row flags, the locks and the buyer panel. Tab and Enter in the boxes pass
 * through eventFilter to keyInEntryField, which checks and stores what was typed. CanLeaveRow
 * guards the ways off a row, so that a half-entered sale is not left behind.
 */
#include "auctions/bidenter.h"
#include "auctions/auctionamounts.h"
#include "auctions/auctionservices.h"

#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "contracts/printing.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/bases/gridpopup.h"
#include "frame/ucl/formatvalue.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Shared by the window's full list and by rereadRow, which each add their own where clause.
// rereadRow copies its result into the grid's row by position, so both must keep the same columns
// in the same order.
const QString kBidEnterSelect = QStringLiteral(
    "select AI.SEQ_ORDER,AI.SALE_LINE_ID,AI.SALE_LINE_NAME,AI.AUCTION_ID, AI.no_sale_date,AI.INVENTORY_ID,AI.SALE_ROW,"
    "AI.SALE_SLOT, AI.SALE_POS,AI.YEAR,AI.MAKE,AI.MODEL,AI.CLAIM_NUM, AI.BID_AMOUNT,AI.BUYER_FEE,AI.WILLCALL,AI.BUYER_ID, "
    "AI.BUYER_AUCTION_ID,AI.IS_SOLD,AI.IS_PAID,AI.RUN_NUMBER, AI.CTRL_NUM,AI.SALE_AMOUNT,AI.COUNTER_OFFER_AMOUNT, "
    "AI.DRAFT_FEE,AI.MISC_FEE,AI.tax_fee,AI.delivery_fee,AI.internet_fee, AI.late_fee,AI.gate_fee,I.sale_date,AI.load_fee,"
    "AI.storage_fee,AI.renege_fee, AI.title_fee,AI.WILLCALL_CHOICE,AI.BIDUSERID,AI.BIDCURBID, AI.BIDMAXBID,"
    "AI.WILLCALL_TALKED_TO,AI.IS_ONLINE,AI.bidaliasid, AI.quendrix_sale_event,I.ACV,I.minimum_bid,AI.is_online as online_sale, "
    "(select AB.paddle_num from pl_auction_buyers AB where AB.auction_id=AI.auction_id and AB.buyer_id=AI.biduserid)as "
    "online_bidder_paddle_num, I.vendor_billed_date,I.vendor_paid_date, (select C.name from pl_company C where C.id=(select "
    "O.company_id from pl_orgbox O where O.id=I.filing_id)) as vendor_name from VW_PL_SALE_LINE_INVENTORY AI, pl_sale_line "
    "SL, PL_INVENTORY I ");

const QString kAlreadySold = QStringLiteral(
    "This Vehicle Has Already Been SOLD On %1!!!\r\nIf It Was Sold On This Auction, You Can CLEAR The BID And Change SALE Data.");
const QString kNotCompleted =
    QStringLiteral("Sale is not completed. Complete the Sale or Clear the Bid (Clear or Cancel buttons)!!!");

// The columns a clerk never writes through the grid's row.
const QStringList kNeverWritten = {QStringLiteral("SALE_LINE_NAME"), QStringLiteral("CTRL_NUM"),    QStringLiteral("YEAR"),
                                   QStringLiteral("MAKE"),           QStringLiteral("MODEL"),       QStringLiteral("CLAIM_NUM"),
                                   QStringLiteral("ACV"),            QStringLiteral("MINIMUM_BID"), QStringLiteral("IS_ONLINE"),
                                   QStringLiteral("ONLINE_BIDDER_PADDLE_NUM"), QStringLiteral("SALE_DATE")};

} // namespace

// Null, invalid and whitespace-only values are blank, but a number is not: 0 turns into the text
// "0" and counts as entered.
bool TfrmBidEnter::IsBlank(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

QString TfrmBidEnter::TypeBuyerText()
{
    return QStringLiteral("You should type Buyer Number in order to sell this Vehicle.");
}

TfrmBidEnter::TfrmBidEnter(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
    , adsBuyerInfo(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmBidEnter"));
    setWindowTitle(QStringLiteral("Bid Enter"));
    resize(1000, 640);
    ShiftHeld = [] { return QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier); };
    adsMaster->SetSQL(kBidEnterSelect
                      + QStringLiteral("where AI.auction_id=:id and SL.id=AI.sale_line_id and I.id=AI.inventory_id "
                                       "order by SL.order_pos,SL.name,AI.seq_order"));
    adsMaster->UpdateTableName = QStringLiteral("PL_AUCTION_INVENTORY");
    // A vehicle can stand in several auctions, so its own id does not identify a row; the auction
    // id has to go with it.
    adsMaster->PrimeFields = {QStringLiteral("AUCTION_ID"), QStringLiteral("INVENTORY_ID")};
    adsBuyerInfo->setObjectName(QStringLiteral("adsBuyerInfo"));
    adsBuyerInfo->SetSQL(QStringLiteral("select * from vw_pl_buyer_orgbox where id = :orgbox_id"));
    if (dataModule)
        adsBuyerInfo->SetConnection(dataModule->DataConnection());
    Grid->SetEditable(false);
    for (QAction *button : {nbInsert, nbDelete, nbPost})
        button->setVisible(false);
    SetColumns({{QStringLiteral("RUN_NUMBER"), QStringLiteral("Run #"), 6},
                {QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #"), 10},
                {QStringLiteral("YEAR"), QStringLiteral("Year"), 4},
                {QStringLiteral("MAKE"), QStringLiteral("Make"), 10},
                {QStringLiteral("MODEL"), QStringLiteral("Model"), 10},
                {QStringLiteral("MINIMUM_BID"), QStringLiteral("Min.Bid"), 9},
                {QStringLiteral("SALE_ROW"), QStringLiteral("Row"), 4},
                {QStringLiteral("SALE_SLOT"), QStringLiteral("Slot"), 4},
                {QStringLiteral("SALE_POS"), QStringLiteral("Pos"), 4},
                {QStringLiteral("BUYER_AUCTION_ID"), QStringLiteral("Bidder"), 7},
                {QStringLiteral("BIDCURBID"), QStringLiteral("Online $"), 8},
                {QStringLiteral("BID_AMOUNT"), QStringLiteral("Bid $"), 8},
                {QStringLiteral("SALE_AMOUNT"), QStringLiteral("Sale $"), 8},
                {QStringLiteral("BUYER_FEE"), QStringLiteral("Buyer Fee"), 8},
                {QStringLiteral("INTERNET_FEE"), QStringLiteral("Internet Fee"), 10},
                {QStringLiteral("WILLCALL"), QStringLiteral("WillCall"), 6},
                {QStringLiteral("WILLCALL_CHOICE"), QStringLiteral("WillCall Choice"), 12},
                {QStringLiteral("IS_SOLD"), QStringLiteral("Sold"), 4},
                {QStringLiteral("IS_PAID"), QStringLiteral("Paid"), 4},
                {QStringLiteral("IS_ONLINE"), QStringLiteral("Internet"), 6},
                {QStringLiteral("VENDOR_NAME"), QStringLiteral("Vendor Name"), 14}});
    Grid->SetCheckBoxFields({QStringLiteral("IS_SOLD"), QStringLiteral("IS_PAID"), QStringLiteral("IS_ONLINE")});
    // The tests run from weakest to strongest and a later one overwrites the colour. A vehicle
    // with online bidder 57 and a no-sale date turns green and then red; if IS_SOLD is 1 as well,
    // the sold colour wins. A sale date without IS_SOLD gets the pale orange. Bidder 1 gets no
    // colour, as it is the id that PlaceBid sends for the console's own bids. Cells are read by
    // row number, since the painted row need not be the current one.
    Grid->Model()->SetRowColour([this](int row) {
        const auto cell = [this, row](const char *name) {
            const TField *field = adsMaster->FindField(QLatin1String(name));
            return field ? adsMaster->CellValue(row, field->Index()) : QVariant();
        };
        QColor colour;
        if (cell("BIDUSERID").toLongLong() > 1)
            colour = QColor(194, 235, 158);
        if (!IsBlank(cell("NO_SALE_DATE")))
            colour = QColor(255, 72, 72);
        if (cell("IS_SOLD").toLongLong() >= 1)
            colour = QColor(239, 174, 163);
        else if (!IsBlank(cell("SALE_DATE")))
            colour = QColor(255, 223, 191);
        return colour;
    });
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        for (const QString &name : kNeverWritten) {
            if (TField *field = adsMaster->FindField(name))
                field->ReadOnly = true;
        }
        for (const char *name : {"MINIMUM_BID", "ACV", "BIDCURBID", "BID_AMOUNT", "SALE_AMOUNT", "BUYER_FEE", "INTERNET_FEE"}) {
            if (TField *field = adsMaster->FindField(QLatin1String(name)))
                field->DisplayFormat = MoneyDisplayFormat();
        }
    });
    // Every way off a row passes the leave-row check first: clicks and keys in the grid here,
    // the navigator's moves and the window's own through CanLeaveRow.
    Grid->installEventFilter(this);
    // Qt delivers mouse presses to the grid's viewport and key presses to the grid itself, so both
    // need the filter.
    Grid->viewport()->installEventFilter(this);
    for (const auto &pair : {std::pair{nbFirst, &TAstaClientDataSet::First}, std::pair{nbPrior, &TAstaClientDataSet::Prior},
                             std::pair{nbNext, &TAstaClientDataSet::Next}, std::pair{nbLast, &TAstaClientDataSet::Last}}) {
        const auto move = pair.second;
        // Drops every earlier receiver of the signal first; otherwise a move already connected
        // would run next to the checked one and leave the row without asking.
        disconnect(pair.first, &QAction::triggered, nullptr, nullptr);
        connect(pair.first, &QAction::triggered, this, [this, move] {
            // What is being typed belongs to the row as the grid would take it.
            Grid->setFocus();
            if (CanLeaveRow())
                (adsMaster->*move)();
        });
    }

    buildPanels();
    buildActions();
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmBidEnter::rowChanged);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmBidEnter::rowChanged);
    connect(adsMaster, &TAstaClientDataSet::stateChanged, this, [this] {
        // A row taken into edit without a will-call answer is an outright sale until told otherwise.
        if (adsMaster->state() == TDataSet::dsEdit && IsBlank(value("WILLCALL")))
            adsMaster->FieldByName(QStringLiteral("WILLCALL"))->SetAsString(QStringLiteral("No"));
        UpdateActions();
    });
    // A cancelled edit puts the old BUYER_ID back, while the panel may still show the buyer looked
    // up for the dropped entry.
    connect(adsMaster, &TAstaClientDataSet::afterCancel, this, [this] { reloadBuyer(value("BUYER_ID")); });
    // "&Exit" only closes; the row is not posted on the way out.
    btnOk->disconnect(this);
    btnOk->setText(QStringLiteral("&Exit"));
    connect(btnOk, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
    ReloadFilters();
}

void TfrmBidEnter::buildPanels()
{
    pnlBidInfo = Named("pnlBidInfo", new QGroupBox(QStringLiteral("Bid Info"), pnlEdit));
    auto *bid = new TFormRows(pnlBidInfo);
    txtRunNumber = Named("txtRunNumber", new TDBEdit(pnlBidInfo));
    txtRunNumber->SetDataSource(adsMaster, QStringLiteral("RUN_NUMBER"));
    txtRunNumber->DataLink().SetReadOnly(true);
    txtRunNumber->setEnabled(false);
    lblSeqOrder = Named("lblSeqOrder", new TDBText(pnlBidInfo));
    lblSeqOrder->SetDataSource(adsMaster, QStringLiteral("SEQ_ORDER"));
    auto *run = new QWidget(pnlBidInfo);
    auto *runRow = new QHBoxLayout(run);
    runRow->setContentsMargins(0, 0, 0, 0);
    runRow->addWidget(txtRunNumber);
    runRow->addWidget(lblSeqOrder);
    bid->Add(QStringLiteral("Run #"), run);
    txtAmount = bid->AddField<TDBEdit>(QStringLiteral("Amount"), "txtAmount", adsMaster, QStringLiteral("BID_AMOUNT"));
    // What is typed stays as typed and is judged as a whole when the box is left: a check of
    // every key would silently drop the characters it does not like ("2,3x5" becoming 235).
    lblBadge = Named("lblBadge", new QLabel(QStringLiteral("Bidder #"), pnlBidInfo));
    txtBuyerID = Named("txtBuyerID", new TDBEdit(pnlBidInfo));
    txtBuyerID->SetDataSource(adsMaster, QStringLiteral("BUYER_AUCTION_ID"));
    // The buyer field holds a number only: it goes into the look-ups as a value, never as text.
    txtBuyerID->setValidator(new QIntValidator(0, 999999999, txtBuyerID));
    bid->Add(QString(), txtBuyerID);
    // The buyer's caption is a component of its own: it says "Buyer #" or "Bidder #" by the pool.
    int badgeRow = 0;
    int column = 0;
    int span = 0;
    // Add placed the box with an empty caption, so its grid row is looked up here and lblBadge
    // goes into column 0 of it. Both spans are written to the same variable because neither is
    // used.
    bid->getItemPosition(bid->indexOf(txtBuyerID), &badgeRow, &column, &span, &span);
    bid->addWidget(lblBadge, badgeRow, 0);
    lblBadge->setBuddy(txtBuyerID);
    cmbWillCall = Named("cmbWillCall", new TDBComboBox(pnlBidInfo));
    cmbWillCall->SetItems({QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Called")});
    cmbWillCall->SetDataSource(adsMaster, QStringLiteral("WILLCALL"));
    bid->Add(QStringLiteral("Will Call (Y/ N)"), cmbWillCall);
    btnSave = NamedButton(pnlBidInfo, "btnSave", QStringLiteral("&Save"));
    btnClear = NamedButton(pnlBidInfo, "btnClear", QStringLiteral("&Clear Bid..."));
    btnNoSale = NamedButton(pnlBidInfo, "btnNoSale", QStringLiteral("&No Sale..."));
    btnCancel = NamedButton(pnlBidInfo, "btnCancel", QStringLiteral("Cancel"));
    btnBuyerFee = NamedButton(pnlBidInfo, "btnBuyerFee", QStringLiteral("&Buyer Fee..."));
    btnWillCall = NamedButton(pnlBidInfo, "btnWillCall", QStringLiteral("&Will Call..."));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {btnSave, btnClear, btnNoSale, btnCancel, btnBuyerFee, btnWillCall})
        buttons->addWidget(button);
    // The buttons stand in column 2 across the rows added so far, so fields must be added before
    // this line. The stretch on the next, empty row keeps the others together at the top.
    bid->addLayout(buttons, 0, 2, bid->rowCount(), 1);
    bid->setRowStretch(bid->rowCount(), 1);
    pnlBidInfo->setLayout(bid);
    for (QWidget *field : {static_cast<QWidget *>(txtAmount), static_cast<QWidget *>(txtBuyerID),
                           static_cast<QWidget *>(cmbWillCall), static_cast<QWidget *>(txtRunNumber)})
        field->installEventFilter(this);

    pnlBuyerInfo = Named("pnlBuyerInfo", new QGroupBox(QStringLiteral("Buyer Info"), pnlEdit));
    auto *buyer = new TFormRows(pnlBuyerInfo);
    const QList<std::pair<const char *, const char *>> buyerFields = {
        {"Buyer #:", "NUM"}, {"Name:", "NAME"}, {"Company:", "COMPANY_NAME"}, {"Address:", "ADDRESS1"}, {"City:", "CITY"},
        {"State:", "STATE"}, {"ZIP:", "ZIP"},   {"Phone:", "PHONE"},          {"E-Mail:", "EMAIL"}};
    for (const auto &[caption, field] : buyerFields)
        buyer->AddField<TDBText>(QLatin1String(caption), field, adsBuyerInfo, QLatin1String(field))
            ->setObjectName(QStringLiteral("dbt") + QLatin1String(field));
    pnlBuyerInfo->setLayout(buyer);

    auto *panels = new QHBoxLayout(pnlEdit);
    panels->addWidget(pnlBidInfo, 1);
    panels->addWidget(pnlBuyerInfo, 1);
    pnlEdit->resize(pnlEdit->width(), 260);

    btnCloseOnlineBids = NamedButton(pnlTop, "btnCloseOnlineBids", QStringLiteral("Sale Cars with On-Line Bids..."));
    pnlTop->layout()->addWidget(btnCloseOnlineBids);
    lblProgress = Named("lblProgress", new QLabel(pnlBottom));
    static_cast<QHBoxLayout *>(pnlBottom->layout())->insertWidget(0, lblProgress);
}

void TfrmBidEnter::buildActions()
{
    const auto action = [this](const char *name, const QString &caption, const std::function<void()> &run) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, run);
        addAction(a);
        return a;
    };
    actSaveBid = action("actSaveBid", QStringLiteral("&Save"), [this] { SaveBid(); });
    actClearBid = action("actClearBid", QStringLiteral("&Clear Bid..."), [this] { ClearBid(); });
    actClearBidRestricted = action("actClearBidRestricted", QStringLiteral("&Clear Bid..."), [this] { ClearBid(); });
    actNoSale = action("actNoSale", QStringLiteral("&No Sale..."), [this] { NoSale(); });
    actBuyerFee = action("actBuyerFee", QStringLiteral("&Buyer Fee..."), [this] { EditBuyerFee(); });
    actWillCall = action("actWillCall", QStringLiteral("&Will Call..."), [this] { EditWillCall(); });
    actCloseOnlineBids = action("actCloseOnlineBids", QStringLiteral("Sale Cars with On-Line Bids..."), [this] { CloseOnlineBids(); });
    // Wraps a print call so that it does nothing without a current row, and takes INVENTORY_ID at
    // the moment of the click, not when the action was built.
    const auto preview = [this](const auto &print) {
        return [this, print] {
            if (rowPresent())
                print(int(integer("INVENTORY_ID")));
        };
    };
    // The printing contract is fetched at each use, so it does not have to be there while the
    // window is being built.
    const auto prints = []() -> TPrintingContract & { return TSeam<TPrintingContract>::Get(); };
    actPrintBuyerInvoice = action("actPrintBuyerInvoice", QStringLiteral("Print Buyer Invoice..."),
                                  preview([this, prints](int id) { prints().SaleReceipt(AuctionId, id, false); }));
    actPrintGatePass = action("actPrintGatePass", QStringLiteral("Print Gate Pass..."),
                              preview([prints](int id) { prints().GatePass(id, false); }));
    actCarView = action("actCarView", QStringLiteral("Print Car View Report"),
                        preview([this, prints](int id) { prints().CarViewPage(AuctionId, id, 0); }));
    actEditCar = action("actEditCar", QStringLiteral("Edit Car"), [this] { EditCar(); });
    actBidHistory =
        action("actBidHistory", QStringLiteral("Bidding History..."), preview([this, prints](int id) {
                   prints().BiddingHistory(id, QStringLiteral("Bidding History For Stock #%1").arg(integer("CTRL_NUM")));
               }));
    actCancel = action("actCancel", QStringLiteral("Cancel"), [this] { adsMaster->Cancel(); });

    const QList<std::pair<QPushButton *, QAction *>> bound = {{btnSave, actSaveBid},       {btnNoSale, actNoSale},
                                                              {btnCancel, actCancel},      {btnBuyerFee, actBuyerFee},
                                                              {btnWillCall, actWillCall},  {btnCloseOnlineBids, actCloseOnlineBids}};
    for (const auto &[button, act] : bound) {
        connect(button, &QPushButton::clicked, act, &QAction::trigger);
        button->setToolTip(act->toolTip());
    }
    // The Clear button runs whichever clearing action the row calls for (rowChanged).
    connect(btnClear, &QPushButton::clicked, this, [this] {
        // The property is empty until rowChanged has run once; actClearBid stands in until then.
        QAction *clear = btnClear->property("clearAction").value<QAction *>();
        (clear ? clear : actClearBid)->trigger();
    });

    popGrid = Named("popGrid", new QMenu(this));
    popGrid->addAction(actClearBid);
    popGrid->addAction(actBuyerFee);
    popGrid->addSeparator();
    popGrid->addAction(actCarView);
    popGrid->addAction(actPrintBuyerInvoice);
    popGrid->addSeparator();
    popGrid->addAction(actPrintGatePass);
    popGrid->addSeparator();
    popGrid->addAction(actEditCar);
    popGrid->addSeparator();
    popGrid->addAction(actBidHistory);
    AttachGridPopup(Grid, popGrid, [this] { UpdateActions(); });
    connect(adsMaster, &TAstaClientDataSet::rowChanged, this, &TfrmBidEnter::UpdateActions);
}

// ---- Values of the current row --------------------------------------------------------------

QVariant TfrmBidEnter::value(const char *field) const
{
    // A closed set, no current row and an unknown column all give an invalid value, so the helpers
    // built on this one, text and integer, need no checks of their own.
    const TField *f = adsMaster->Active() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f && rowPresent() ? f->Value() : QVariant();
}

QString TfrmBidEnter::text(const char *field) const
{
    return IsBlank(value(field)) ? QString() : value(field).toString().trimmed();
}

qint64 TfrmBidEnter::integer(const char *field) const
{
    // Null, missing or non-numeric values become 0. An IS_PAID that was never filled therefore
    // reads as unpaid and an IS_SOLD as not sold.
    return value(field).toLongLong();
}

bool TfrmBidEnter::rowPresent() const
{
    return adsMaster->Active() && !adsMaster->IsEmpty() && !adsMaster->Eof() && adsMaster->RecNo() > 0;
}

// A sold vehicle stays locked until AllowSoldEdit is set. rowChanged sets that flag anew for each
// row, so leave to change one sold vehicle does not carry over to the next.
bool TfrmBidEnter::rowLocked() const
{
    return !text("SALE_DATE").isEmpty() && !AllowSoldEdit;
}

// Returns -1 for text that is not a whole number, so a caller can tell it from a typed 0: " 42 "
// gives 42, "4x" and the empty text give -1.
qint64 TfrmBidEnter::TypedNumber(const QString &text)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    return ok ? number : -1;
}

QString TfrmBidEnter::already(const QString &saleDate) const
{
    return kAlreadySold.arg(saleDate);
}

// Enables each action from the current row and then copies the result to its button. Testing
// isVisible keeps a hidden action disabled whatever the row holds. With IS_PAID at 1, Save, both
// clearing actions, No Sale, Buyer Fee and Will Call are off, while Car View, Edit Car and the
// bidding history need no more than a row.
void TfrmBidEnter::UpdateActions()
{
    const bool row = rowPresent();
    const bool unpaid = row && integer("IS_PAID") == 0;
    actSaveBid->setEnabled(actSaveBid->isVisible() && unpaid && !text("BUYER_AUCTION_ID").isEmpty());
    // A full clear is allowed only while the vendor was neither billed nor paid; the restricted
    // action below needs no more than an unpaid row.
    actClearBid->setEnabled(actClearBid->isVisible() && unpaid && text("VENDOR_BILLED_DATE").isEmpty()
                            && text("VENDOR_PAID_DATE").isEmpty());
    actClearBidRestricted->setEnabled(actClearBidRestricted->isVisible() && unpaid);
    actNoSale->setEnabled(actNoSale->isVisible() && unpaid && text("NO_SALE_DATE").isEmpty() && integer("IS_SOLD") == 0);
    const QString willCall = text("WILLCALL");
    actBuyerFee->setEnabled(actBuyerFee->isVisible() && unpaid && !text("BID_AMOUNT").isEmpty());
    actWillCall->setEnabled(actWillCall->isVisible() && unpaid && !text("BID_AMOUNT").isEmpty() && !text("BUYER_AUCTION_ID").isEmpty()
                            && (willCall == QLatin1String("Yes") || willCall == QLatin1String("Called")));
    actPrintBuyerInvoice->setEnabled(row && integer("IS_SOLD") != 0);
    actPrintGatePass->setEnabled(actPrintBuyerInvoice->isEnabled());
    actCarView->setEnabled(row);
    actEditCar->setEnabled(row);
    actBidHistory->setEnabled(row);
    actCancel->setEnabled(adsMaster->state() == TDataSet::dsEdit);
    QAction *clear = btnClear->property("clearAction").value<QAction *>();
    const QList<std::pair<QPushButton *, QAction *>> bound = {{btnSave, actSaveBid},         {btnNoSale, actNoSale},
                                                              {btnCancel, actCancel},        {btnBuyerFee, actBuyerFee},
                                                              {btnWillCall, actWillCall},    {btnClear, clear ? clear : actClearBid}};
    for (const auto &[button, act] : bound)
        button->setEnabled(act->isEnabled());
}

// ---- Opening ---------------------------------------------------------------------------------

void TfrmBidEnter::OpenAuction(qint64 auctionId)
{
    AuctionId = int(auctionId);
    m_saleLines.clear();
    if (TdmMain *dm = DataModule()) {
        TAstaClientDataSet lines(nullptr, dm->DataConnection());
        lines.SetSQL(QStringLiteral("select * from vw_pl_auction_sale_line where auction_id = :auction_id"));
        lines.ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
        try {
            lines.Open();
            for (lines.First(); !lines.Eof(); lines.Next())
                m_saleLines.append({lines.FieldByName(QStringLiteral("sale_line_name"))->AsString(),
                                    lines.FieldByName(QStringLiteral("sale_line_id"))->AsInteger()});
        } catch (const ZException &e) {
            refuse(e.message());
        }
    }
    // Has to come after the loop, since AddFilters turns m_saleLines into choices; the first
    // choice is then selected if there is one.
    ReloadFilters();
    if (cmbFilter->count() > 0)
        cmbFilter->setCurrentIndex(0);
}

void TfrmBidEnter::AddFilters()
{
    TfrmEditGrid::AddFilters();
    // Each sale line becomes a condition on its id, such as sale_line_id=12 for the line with id
    // 12.
    for (const auto &[name, id] : std::as_const(m_saleLines))
        AddFilter(name, QStringLiteral("sale_line_id=%1").arg(id));
    // A null is_sold is tested as well, because in SQL null=0 is not true and such vehicles would
    // be missing from the list.
    AddFilter(QStringLiteral("Not Sold Vehicles"), QStringLiteral("((is_sold=0)or(is_sold is null))"));
    AddFilter(QStringLiteral("Sold Vehicles"), QStringLiteral("(is_sold=1)"));
    AddFilter(QStringLiteral("Paid Vehicles"), QStringLiteral("(is_paid=1)"));
}

void TfrmBidEnter::LocateVehicle(qint64 inventoryId)
{
    if (!adsMaster->Active())
        return;
    const TField *id = adsMaster->FindField(QStringLiteral("INVENTORY_ID"));
    if (!id)
        return;
    // Grid rows count from 0 and RecNo from 1: a match in row 4 is record 5. Rows hidden in the
    // grid are passed over, and the leave-row check runs only when the match is not already the
    // current record. If that check fails or nothing matches, the current row stays.
    for (int row = 0; row < adsMaster->RecordCount(); ++row) {
        if (adsMaster->CellValue(row, id->Index()).toLongLong() == inventoryId && !Grid->isRowHidden(row)) {
            if (row + 1 != adsMaster->RecNo() && CanLeaveRow())
                adsMaster->SetRecNo(row + 1);
            return;
        }
    }
}

void TfrmBidEnter::ExecuteAuction(qint64 auctionId, qint64 startInventoryId)
{
    // Set before Execute, because showEvent reads it while the window opens. An id of 0 means no
    // starting vehicle, and the current row is left as it is.
    PendingInventoryId = startInventoryId;
    Execute(int(auctionId));
}

void TfrmBidEnter::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not move the clerk off the row in hand.
    if (event->spontaneous())
        return;
    // The last scanned vehicle stays the starting row of every opening until the next scan.
    if (PendingInventoryId != 0)
        LocateVehicle(PendingInventoryId);
    // Called directly because LocateVehicle may have found the row already current, in which case
    // no scroll would set up the flags and locks.
    rowChanged();
    TdmMain *dm = DataModule();
    const bool byBuyerNumber =
        dm && dm->GetFieldsById(dm->Session.PoolId, QStringLiteral("PL_POOL"), QStringLiteral("use_buyer_num_at_checkout")).trimmed()
                  == QLatin1String("1");
    lblBadge->setText(byBuyerNumber ? QStringLiteral("Buyer #") : QStringLiteral("Bidder #"));
    setWindowTitle(QStringLiteral("Auction: %1 - Bid Enter").arg(dm ? dm->Session.ActiveAuctionCaption : QString()));
    Grid->setFocus();
}

// ---- Rows -------------------------------------------------------------------------------------

void TfrmBidEnter::rowChanged()
{
    // Sets up what depends on the current row, and runs after each scroll and opening and after
    // rereadRow. AllowSoldEdit is set before the locks, because rowLocked reads it: a row with a
    // sale date gets false here and the boxes become read-only, a row without one gets true. The
    // clearing action must be chosen before UpdateActions, which copies its state to the button.
    const bool paid = integer("IS_PAID") == 1;
    FeeConfirmed = false;
    SkipNextKey = false;
    AllowSoldEdit = text("SALE_DATE").isEmpty();
    // A paid row, and a vehicle sold before its bid is cleared, cannot be typed over.
    for (TDBEdit *field : {txtAmount, txtBuyerID})
        field->DataLink().SetReadOnly(paid || rowLocked());
    cmbWillCall->DataLink().SetReadOnly(paid || rowLocked());
    btnClear->setProperty("clearAction", QVariant::fromValue<QAction *>(
                                             text("VENDOR_BILLED_DATE").isEmpty() && text("VENDOR_PAID_DATE").isEmpty()
                                                 ? actClearBid
                                                 : actClearBidRestricted));
    reloadBuyer(value("BUYER_ID"));
    UpdateActions();
}

// Closing first empties the panel, so a row without a buyer, or a failed look-up, does not show
// the previous row's buyer.
void TfrmBidEnter::reloadBuyer(const QVariant &bidderId)
{
    adsBuyerInfo->Close();
    if (IsBlank(bidderId))
        return;
    adsBuyerInfo->ParamByName(QStringLiteral("orgbox_id"))->SetValue(bidderId.toLongLong());
    try {
        adsBuyerInfo->Open();
    } catch (const ZException &) {
        // The panel stays empty; the sale itself does not depend on it.
    }
}

void TfrmBidEnter::closeBuyer()
{
    adsBuyerInfo->Close();
}

// Fetches the current row from the database again and puts it over the one in the grid. Unsaved
// edits are dropped by Cancel, but only once the new row is in hand; if the vehicle is gone or the
// column counts differ, the row stays untouched. A database error in Open is not caught here and
// reaches the caller.
void TfrmBidEnter::rereadRow()
{
    TdmMain *dm = DataModule();
    if (!dm || !rowPresent())
        return;
    TAstaClientDataSet row(nullptr, dm->DataConnection());
    row.SetSQL(kBidEnterSelect
               + QStringLiteral("where AI.auction_id = :auction_id and AI.inventory_id = :inventory_id and SL.id = AI.sale_line_id "
                                "and I.id = AI.inventory_id"));
    row.ParamByName(QStringLiteral("auction_id"))->SetValue(integer("AUCTION_ID"));
    row.ParamByName(QStringLiteral("inventory_id"))->SetValue(integer("INVENTORY_ID"));
    row.Open();
    if (row.IsEmpty() || row.FieldCount() != adsMaster->FieldCount())
        return;
    adsMaster->Cancel();
    QVariantList values;
    for (int c = 0; c < row.FieldCount(); ++c)
        values << row.CurrentValue(c);
    adsMaster->ReplaceCurrentRow(values);
    // The cursor has not moved, so the locks, flags and buyer panel are refreshed by hand.
    rowChanged();
}

// Decides whether the current row may be left. It may when nothing was entered, when it is a
// will-call sale with a bidder number, or when the vehicle is marked sold. Otherwise the clerk
// gets a message, the pending edit is cancelled and the answer is false, so the caller must stay
// on the row. An amount of 500 with no bidder and a will call of "No" fails all three; with bidder
// 42 and "Yes" it passes the second.
bool TfrmBidEnter::CanLeaveRow()
{
    if (!rowPresent())
        return true;
    // A will call of "No" is what every placed vehicle starts with: nothing was entered yet.
    const QString willCall = text("WILLCALL");
    const bool nothing = text("BUYER_AUCTION_ID").isEmpty() && text("BID_AMOUNT").isEmpty() && text("BUYER_FEE").isEmpty()
        && text("INTERNET_FEE").isEmpty() && text("TAX_FEE").isEmpty()
        && (willCall.isEmpty() || willCall.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0);
    if (nothing)
        return true;
    if (!text("BUYER_AUCTION_ID").isEmpty() && (willCall == QLatin1String("Yes") || willCall == QLatin1String("Called")))
        return true;
    if (integer("IS_SOLD") > 0)
        return true;
    Interaction().Error(this, QStringLiteral("Error"), kNotCompleted);
    adsMaster->Cancel();
    return false;
}

void TfrmBidEnter::done(int result)
{
    if (isVisible() && !CanLeaveRow())
        return;
    TfrmEditGrid::done(result);
}

void TfrmBidEnter::nextRowFocusAmount()
{
    adsMaster->Next();
    txtAmount->setFocus();
    txtAmount->selectAll();
    FeeConfirmed = false;
}

void TfrmBidEnter::focusBuyer()
{
    txtBuyerID->setFocus();
    txtBuyerID->selectAll();
}

// ---- Buyers -----------------------------------------------------------------------------------

std::optional<qint64> TfrmBidEnter::ResolveBuyer(qint64 number)
{
    const std::optional<qint64> bidder = ResolveAuctionBuyer(this, DataModule(), AuctionId, integer("INVENTORY_ID"), number);
    // Without a match the buyer panel is emptied, so it does not show a buyer that the typed
    // number did not find.
    if (!bidder)
        closeBuyer();
    return bidder;
}

// Puts the paddle number of the vehicle's online bidder into the row as its bidder number. The two
// flags guard what the clerk has entered: from the amount box, onlyWhenBuyerEmpty keeps a number
// already on the row; from the buyer box, alsoIntoField fills the box too, but only if it is
// empty. Edit comes before these tests, so it is called even when nothing is filled in.
void TfrmBidEnter::fillOnlineBidder(bool onlyWhenBuyerEmpty, bool alsoIntoField)
{
    TdmMain *dm = DataModule();
    ParamList params;
    params.add(QStringLiteral("auction_id"), qint64(AuctionId));
    params.add(QStringLiteral("buyer_id"), integer("BIDUSERID"));
    const QString paddle = dm ? dm->GetSQLValue(QStringLiteral("select paddle_num from pl_auction_buyers where "
                                                               "auction_id=:auction_id and buyer_id=:buyer_id"),
                                                params)
                                    .trimmed()
                              : QString();
    adsMaster->Edit();
    if (onlyWhenBuyerEmpty && !text("BUYER_AUCTION_ID").isEmpty())
        return;
    if (alsoIntoField && !txtBuyerID->text().trimmed().isEmpty())
        return;
    if (alsoIntoField)
        txtBuyerID->setText(paddle);
    // A missing paddle number is stored as null, not as an empty text.
    adsMaster->FieldByName(QStringLiteral("BUYER_AUCTION_ID"))->SetValue(paddle.isEmpty() ? QVariant() : QVariant(paddle));
}

// ---- Keys -------------------------------------------------------------------------------------

bool TfrmBidEnter::gridMoveRefused(QObject *watched, QEvent *event)
{
    // target tells what the event would do: -1 is no move, -2 a move by key to a row not known
    // yet, anything else the clicked grid row. Clicking row 4 while RecNo is 5 stays on the same
    // record, since 4 + 1 = 5, and is let through. A click below the last row gives -1 from
    // indexAt and passes too.
    int target = -1;
    if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonPress)
        target = Grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).row();
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        static const QList<int> moves = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        if (moves.contains(static_cast<QKeyEvent *>(event)->key()))
            target = -2;
    }
    if (target == -1 || target + 1 == adsMaster->RecNo())
        return false;
    // What is still being typed belongs to the row being left.
    if (QWidget *typing = focusWidget(); typing && typing != Grid)
        Grid->setFocus();
    // True makes eventFilter swallow the click or key, so the grid never sees the refused move.
    return !CanLeaveRow();
}

bool TfrmBidEnter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid || watched == Grid->viewport())
        return gridMoveRefused(watched, event) || TfrmEditGrid::eventFilter(watched, event);
    if (event->type() != QEvent::KeyPress)
        return TfrmEditGrid::eventFilter(watched, event);
    auto *field = qobject_cast<QWidget *>(watched);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Shift+Tab arrives in Qt as Key_Backtab, so it is not taken as a confirmation.
    const bool tabOrEnter = key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (SkipNextKey) {
        // The key after a cleared bid is not taken as the confirmation of the next row.
        SkipNextKey = false;
        return TfrmEditGrid::eventFilter(watched, event);
    }
    // On a locked row a key meant as typing is answered with the sale date and swallowed. Tab and
    // Enter still go through, and so do keys in the run number box, which is read-only anyway.
    if (rowLocked() && field != txtRunNumber && !tabOrEnter) {
        Interaction().Error(this, QStringLiteral("Error"), already(TField::ValueText(value("SALE_DATE"))));
        return true;
    }
    if (!tabOrEnter || !rowPresent())
        return TfrmEditGrid::eventFilter(watched, event);
    return keyInEntryField(field, key);
}

// Handles Tab or Enter in one of the boxes; both keys act alike. It returns true on every path, so
// Qt's own focus move does not happen and each branch sets the focus itself or leaves it where it
// is.
bool TfrmBidEnter::keyInEntryField(QWidget *field, int key)
{
    Q_UNUSED(key)
    QString refusal;
    const std::optional<Money> typed = TypedAmount(txtAmount->text(), QStringLiteral("Amount"), &refusal);
    // A bad amount stops the clerk only when leaving the amount box. In the other boxes it counts
    // as zero, which also turns onlineCovers off.
    if (field == txtAmount && !refusal.isEmpty()) {
        RefuseTypedAmount(txtAmount, refusal);
        return true;
    }
    const Money amount = typed.value_or(Money());
    // True when the online bidder's maximum reaches the typed amount: with a maximum of 800, an
    // amount of 500 or 800 is covered and 900 is not. A zero or missing amount is never covered.
    const bool onlineCovers = amount > Money() && AmountOf(value("BIDMAXBID")) >= amount;
    if (field == txtBuyerID) {
        const qint64 typed = TypedNumber(txtBuyerID->text());
        if (!txtBuyerID->text().trimmed().isEmpty()) {
            const std::optional<qint64> bidder = ResolveBuyer(typed);
            if (!bidder) {
                focusBuyer();
                return true;
            }
            // Both the typed number and the id it resolves to are written, so that they name the
            // same buyer; outside the edit state the row is left alone and only the panel changes.
            if (adsMaster->state() == TDataSet::dsEdit) {
                adsMaster->FieldByName(QStringLiteral("BUYER_AUCTION_ID"))->SetValue(typed);
                adsMaster->FieldByName(QStringLiteral("BUYER_ID"))->SetValue(*bidder);
            }
            reloadBuyer(*bidder);
            focusNextChild();
            return true;
        }
        // The box is filled but the focus stays. With a paddle number found, the next Tab or Enter
        // sees a filled box and goes through ResolveBuyer like a typed number.
        if (onlineCovers) {
            fillOnlineBidder(false, true);
            return true;
        }
        Interaction().Error(this, QStringLiteral("Error"), TypeBuyerText());
        focusBuyer();
        closeBuyer();
        return true;
    }
    if (field == txtAmount) {
        if (typed)
            adsMaster->FieldByName(QStringLiteral("BID_AMOUNT"))->SetAsMoney(*typed);
        if (onlineCovers)
            fillOnlineBidder(true, false);
        focusBuyer();
        return true;
    }
    // Reached from the will-call box, which needs no check of its own.
    focusNextChild();
    return true;
}
