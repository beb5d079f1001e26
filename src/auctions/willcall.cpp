/*
 * Shows an auction's pending will calls as three linked grids and runs the actions on the vehicle
 * picked last. A move in adsMaster reloads Vendors, and loading or scrolling Vendors reloads Cars.
 * Loading Cars sorts it around the chosen buyer, and loading or scrolling it sets which actions
 * are enabled. The actions read their ids from the current row of Cars. When one succeeds, that
 * row leaves the grid without a fresh query.
 */
#include "auctions/willcall.h"

#include "auctions/conditionalsaledesk.h"
#include "auctions/editcall.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both decline paths ask this first; DeclineAndNoSale follows it with a second question of its
// own.
const QString kWillCallDeclineQuestion = QStringLiteral("Do you really want to Decline this Vehile?");

} // namespace

// The order of construction matters. Cars follows the dataset of Vendors, so Vendors comes first.
// Both grids must exist before they are connected, and updateActions() dereferences all four call
// actions, so it runs last. An editor passed in is used as it is; without one the form makes its
// own.
TfrmWillCall::TfrmWillCall(TdmMain *dataModule, TfrmEditCall *callEditor, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
    , CallEditor(callEditor ? callEditor : new TfrmEditCall(dataModule, this))
{
    setObjectName(QStringLiteral("frmWillCall"));
    setWindowTitle(QStringLiteral("Will Call"));
    resize(980, 720);
    // The union adds an "All" row with buyer_id 0, and its paddle_num of 0 sorts it ahead of the
    // positive paddle numbers. The nvl matters: a plain null <> 'Declined' is null in SQL, which
    // would drop the calls that have no choice yet. The limit applies to the "All" half alone.
    adsMaster->SetSQL(QStringLiteral(
        "select * from (select AUCTION_ID,BUYER_ID,PADDLE_NUM,NAME,PHONE, COMPANY_NAME,CHECKIN_DATE,CHECKOUT_DATE "
        "from vw_pl_auction_buyers where auction_id = :id and buyer_id in (select buyer_id from pl_auction_inventory "
        "where auction_id = :id and willcall = 'Yes' and nvl(willcall_choice,' null  ') <> 'Declined') "
        "union (select auction_id, 0 as buyer_id, 0 as paddle_num, 'All' as name, null as phone, null as compnay_name, "
        "null::timestamp as checkin_date, null::timestamp as checkout_date from vw_pl_auction_buyers where auction_id = :id "
        "limit 1) ) X order by paddle_num"));
    SetColumns({{QStringLiteral("PADDLE_NUM"), QStringLiteral("Bidder #"), 9},
                {QStringLiteral("NAME"), QStringLiteral("Bidder Name"), 19},
                {QStringLiteral("COMPANY_NAME"), QStringLiteral("Buyer Company Name"), 28},
                {QStringLiteral("PHONE"), QStringLiteral("Phone"), 20},
                {QStringLiteral("CHECKIN_DATE"), QStringLiteral("CheckIn Time"), 21},
                {QStringLiteral("CHECKOUT_DATE"), QStringLiteral("CheckOut Time"), 23}});
    btnPrintGrid->hide();
    // Rows are not edited in the master grid, so the navigator keeps its refresh but loses its
    // insert, delete, post and cancel.
    for (QAction *button : {nbInsert, nbDelete, nbPost, nbCancel})
        button->setVisible(false);
    btnOk->setText(QStringLiteral("Close"));
    btnOk->setToolTip(QStringLiteral("To Close Will Call Screen..."));

    // Part A lists the offices with waiting calls, and 0=:bidder_id switches the buyer filter off
    // for "All". Part B counts by auction and office, not by buyer. OfficeCounts is spliced in
    // directly before "group by", so it has to bring the remaining columns, the source aliased T
    // and a trailing space. The two parts are inner joined, so an office without a row in B is not
    // listed.
    Vendors = new TDeskGrid(
        pnlCenter, dataModule, "adsVendors", "gridVendors",
        QStringLiteral(
            "select A.*,B.total_cars,B.total_sold,B.total_calls,B.total_declines,B.total_not_sold from ( select distinct "
            "AI.auction_id, AI.vendor_id, AI.vendor_name, AI.filing_id, AI.filing_entity_name from vw_pl_auction_inventory AI "
            "where AI.auction_id=:auction_id and ((AI.bidder_id=:bidder_id) or (0=:bidder_id)) and AI.willcall='Yes' and "
            "nvl(AI.willcall_choice,' null  ')<>'Declined' ) A, ( select T.auction_id,T.filing_id, %1"
            "group by T.auction_id,T.filing_id ) B where A.auction_id=B.auction_id "
            "and A.filing_id=B.filing_id order by A.vendor_name, A.filing_entity_name")
            .arg(ConditionalSale::OfficeCounts),
        {{QStringLiteral("VENDOR_NAME"), QStringLiteral("Seller Company Name"), 43},
         {QStringLiteral("FILING_ENTITY_NAME"), QStringLiteral("Seller Office Name"), 43},
         {QStringLiteral("TOTAL_NOT_SOLD"), QStringLiteral("Remaining"), 9},
         {QStringLiteral("TOTAL_CARS"), QStringLiteral("Total"), 6},
         {QStringLiteral("TOTAL_SOLD"), QStringLiteral("Sold"), 5},
         {QStringLiteral("TOTAL_CALLS"), QStringLiteral("On Call"), 6},
         {QStringLiteral("TOTAL_DECLINES"), QStringLiteral("Declined"), 8}});
    // Fills the query's parameters from the current master row. BUYER_ID goes in as bidder_id, so
    // the "All" row sends 0 and matches the 0=:bidder_id test, while buyer 57 limits the offices
    // to those with a waiting call of bidder 57.
    Vendors->Follow(adsMaster, {{QStringLiteral("AUCTION_ID"), QStringLiteral("auction_id")},
                                {QStringLiteral("BUYER_ID"), QStringLiteral("bidder_id")}});
    // There is no buyer condition here: the office's waiting vehicles are listed for all its
    // buyers, and the chosen one's are brought forward by sortCars(). The left joins keep a
    // vehicle whose bidder has no pl_orgbox or pl_company row; its buyer fields are then null.
    Cars = new TDeskGrid(
        pnlCenter, dataModule, "adsCars", "gridCars",
        QStringLiteral(
            "select I.auction_id, I.id as inventory_id, I.claim_num, I.ctrl_num, I.vin, I.year, I.run_number, I.make, I.model, "
            "I.bid_amount, I.willcall_choice, I.minimum_bid, I.counter_offer_amount, I.vendor_name, I.filing_entity_name, "
            "I.filing_entity_phone, I.adjuster_name, I.adjuster_phone, I.adjuster_email, I.bidder_id, I.willcall, I.is_sold, "
            "I.willcall_talked_to, C.name as buyer_company, O.name as buyer_bidder, C.address as buyer_address, "
            "C.city as buyer_city, C.state as buyer_state, C.zip as buyer_zip, O.email as bidder_email, "
            "C.phone as buyer_phone, C.fax as buyer_fax from vw_pl_auction_inventory I left join pl_orgbox O on O.id=I.bidder_id "
            "left join pl_company C on C.id=O.company_id where I.auction_id = :auction_id and I.filing_id = :filing_id "
            "and I.willcall = 'Yes' and nvl(I.willcall_choice,' null  ') <> 'Declined' order by I.bidder_id"),
        {{QStringLiteral("CLAIM_NUM"), QStringLiteral("Claim#"), 15},
         {QStringLiteral("CTRL_NUM"), QStringLiteral("Stock#"), 10},
         {QStringLiteral("RUN_NUMBER"), QStringLiteral("Run#"), 5},
         {QStringLiteral("VIN"), QStringLiteral("VIN"), 21},
         {QStringLiteral("YEAR"), QStringLiteral("Year"), 5},
         {QStringLiteral("MAKE"), QStringLiteral("Make"), 12},
         {QStringLiteral("MODEL"), QStringLiteral("Model"), 15},
         {QStringLiteral("BID_AMOUNT"), QStringLiteral("Bid Amount"), 12},
         {QStringLiteral("COUNTER_OFFER_AMOUNT"), QStringLiteral("Counter Amt"), 10},
         {QStringLiteral("MINIMUM_BID"), QStringLiteral("Min.Bid"), 12}});
    // FILING_ID picks the office, so Vendors must have a current row before Cars can show that
    // office's vehicles.
    Cars->Follow(Vendors->DataSet, {{QStringLiteral("AUCTION_ID"), QStringLiteral("auction_id")},
                                    {QStringLiteral("FILING_ID"), QStringLiteral("filing_id")}});
    // Chains the reloads, so one Vendors->Reload() also brings Cars up to date. showEvent() and
    // the refresh actions rely on this.
    Vendors->AfterLoad = [this] { Cars->Reload(); };
    // Sorting comes first because it moves the current row to the top; the actions are then judged
    // on the row that stays current.
    Cars->AfterLoad = [this] {
        sortCars();
        updateActions();
    };
    // The buyer is passed as a function, not a value, so the marking can follow the master row as
    // it changes.
    ConditionalSale::MarkChosen(Cars->Grid, QStringLiteral("BIDDER_ID"), [this] { return ChosenBuyer(); }, ConditionalSale::ChosenColour);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, Vendors, &TDeskGrid::Reload);
    connect(Vendors->DataSet, &TAstaClientDataSet::afterScroll, Cars, &TDeskGrid::Reload);
    // Moving within Cars needs no query, just a fresh look at whether there is a row to act on.
    connect(Cars->DataSet, &TAstaClientDataSet::afterScroll, this, &TfrmWillCall::updateActions);

    // Wraps DeskAction so that the actions below share this form as their first argument.
    const auto action = [this](const char *name, const QString &caption, const QString &hint, const std::function<void()> &run) {
        return ConditionalSale::DeskAction(this, name, caption, hint, run);
    };
    actVendorWillCall = action("actVendorWillCall", QStringLiteral("Will Call (Seller Behalf)..."),
                               QStringLiteral("To process the Will Call On Seller Behalf..."), [this] { EditCall(QStringLiteral("VENDOR")); });
    actBothWillCall = action("actBothWillCall", QStringLiteral("Will Call (Both Behalfs)..."),
                             QStringLiteral("To process the Will Call On Both Behalfs: Seller and Buyer..."),
                             [this] { EditCall(QStringLiteral("BOTH")); });
    actDeclineWillCall = action("actDeclineWillCall", QStringLiteral("Decline Will Call (Buyer Behalf)..."), QString(),
                                [this] { DeclineWillCall(); });
    actNoSale = action("actNoSale", QStringLiteral("Decline Will Call and No Sale..."), QString(), [this] { DeclineAndNoSale(); });
    actRefreshVendor = action("actRefreshVendor", QStringLiteral("Refresh Seller Grid"), QString(), [this] { Vendors->Reload(); });
    actRefreshCar = action("actRefreshCar", QStringLiteral("Refresh Vehicle Grid"), QString(), [this] { Cars->Reload(); });
    // Goes through the action instead of calling EditCall() directly, so a double click obeys the
    // same enabled state as the button.
    connect(Cars->Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (actBothWillCall->isEnabled())
            actBothWillCall->trigger();
    });
    // With this policy Qt builds the context menu from the actions added to the grid, so no menu
    // code is needed.
    Vendors->Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    Vendors->Grid->addAction(actRefreshVendor);
    Cars->Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    Cars->Grid->addAction(actRefreshCar);
    // The navigator's refresh reloads all three grids.
    connect(nbRefresh, &QAction::triggered, this, [this] { Vendors->Reload(); });

    QVBoxLayout *buttons = ConditionalSale::DeskButtons(pnlCenter, {actVendorWillCall, actBothWillCall, actDeclineWillCall, actNoSale});
    TAstaClientDataSet *cars = Cars->DataSet;
    auto *info = new QHBoxLayout;
    // Both boxes read the Cars dataset, which is why its query also selects seller and buyer
    // columns that the grid itself does not show.
    info->addWidget(ConditionalSale::VehicleInfoBox(pnlCenter, "boxSeller", QStringLiteral("Seller Information"), cars,
                                   ConditionalSale::SellerInfoRows()),
                    1);
    info->addWidget(ConditionalSale::VehicleInfoBox(pnlCenter, "boxBuyer", QStringLiteral("Buyer Information"), cars,
                                   {{QStringLiteral("Company"), {QStringLiteral("BUYER_COMPANY")}},
                                    {QStringLiteral("Bidder"), {QStringLiteral("BUYER_BIDDER")}},
                                    {QStringLiteral("Address"), {QStringLiteral("BUYER_ADDRESS")}},
                                    {QStringLiteral("City, State, ZIP"),
                                     {QStringLiteral("BUYER_CITY"), QStringLiteral("BUYER_STATE"), QStringLiteral("BUYER_ZIP")}},
                                    {QStringLiteral("Phone/FAX"), {QStringLiteral("BUYER_PHONE"), QStringLiteral("BUYER_FAX")}}}),
                    1);
    info->addLayout(buttons);
    // The cast is unchecked and rests on the base form giving pnlCenter a QVBoxLayout. Indices 1
    // to 3 leave the base form's first item on top, with the two grids below it sharing the
    // stretch equally and the information row last.
    auto *center = static_cast<QVBoxLayout *>(pnlCenter->layout());
    center->insertWidget(1, Vendors->Grid, 1);
    center->insertWidget(2, Cars->Grid, 1);
    center->insertLayout(3, info);
    pnlEdit->hide();
    // Sets the starting state, since no load has run yet to do it.
    updateActions();
}

// Returns 0 both for the "All" row and when no master row exists, so callers cannot tell the two
// apart. Sorting and marking in Cars both take the buyer from here.
qint64 TfrmWillCall::ChosenBuyer() const
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return 0;
    return adsMaster->FieldByName(QStringLiteral("BUYER_ID"))->AsInteger();
}

void TfrmWillCall::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the user's place in the grids, which a reload could lose.
    if (event->spontaneous())
        return;
    // Reloading Vendors is enough for both lower grids, because its AfterLoad reloads Cars.
    Vendors->Reload();
    if (DataModule())
        setWindowTitle(QStringLiteral("Auction: %1 - Will Calls").arg(DataModule()->Session.ActiveAuctionCaption));
}

// Runs after each load of Cars, since a reload brings the rows back in the query's bidder_id
// order.
void TfrmWillCall::sortCars()
{
    ConditionalSale::SortByDistance(Cars->DataSet, QStringLiteral("BIDDER_ID"), ChosenBuyer(), false);
    // Starts at the top of the new order, so the information boxes and the actions refer to the
    // first vehicle listed.
    Cars->DataSet->First();
}

void TfrmWillCall::updateActions()
{
    const bool row = Cars->HasRow();
    actVendorWillCall->setEnabled(row);
    actBothWillCall->setEnabled(row);
    // Also tests visibility, so that a hidden No Sale action stays disabled even when there is a
    // vehicle.
    actNoSale->setEnabled(row && actNoSale->isVisible());
    actDeclineWillCall->setEnabled(row);
}

// The behalf is "VENDOR" or "BOTH", as passed by the two call actions. The editor is shared
// between calls, so auction, vehicle and behalf are all set again before Execute(); leaving one
// out would carry over the previous call's value.
void TfrmWillCall::EditCall(const QString &behalf)
{
    if (!Cars->HasRow())
        return;
    CallEditor->SetAuctionID(Cars->Integer(QStringLiteral("AUCTION_ID")));
    CallEditor->SetInventoryID(Cars->Integer(QStringLiteral("INVENTORY_ID")));
    CallEditor->SetBehalf(behalf);
    // An Ok takes the vehicle out of the list directly. After any other result the office's
    // vehicles are read again, which also sorts them anew and returns to the first row.
    if (CallEditor->Execute(0, false) == ModalResult::Ok)
        Cars->DataSet->ForgetCurrentRow();
    else
        Cars->Reload();
    // The row that left may have been the last one, and then the actions must go off.
    updateActions();
}

// The conditions are tested from left to right, so the question appears just when there is a
// vehicle and a data module. A refusal or a failed decline returns false and leaves the row in
// place.
bool TfrmWillCall::DeclineWillCall()
{
    if (!Cars->HasRow() || !DataModule() || !Interaction().AskYesNo(this, QStringLiteral("Decline"), kWillCallDeclineQuestion))
        return false;
    // The last argument says whether to record a no sale as well; here it is a plain decline.
    if (!ConditionalSale::Decline(*DataModule(), this, Cars->Integer(QStringLiteral("AUCTION_ID")),
                                  Cars->Integer(QStringLiteral("INVENTORY_ID")), false))
        return false;
    Cars->DataSet->ForgetCurrentRow();
    updateActions();
    return true;
}

// Declining is settled by the first question. Answering No to the second still declines the
// vehicle, but without the no sale.
bool TfrmWillCall::DeclineAndNoSale()
{
    if (!Cars->HasRow() || !DataModule() || !Interaction().AskYesNo(this, QStringLiteral("Decline"), kWillCallDeclineQuestion))
        return false;
    // The ids are taken before the second dialog, so the later steps stay with the vehicle the
    // user was first asked about.
    const qint64 auctionId = Cars->Integer(QStringLiteral("AUCTION_ID"));
    const qint64 inventoryId = Cars->Integer(QStringLiteral("INVENTORY_ID"));
    // Both answers are in before anything is written, so the decline and the no sale land together.
    bool noSale = Interaction().AskYesNo(this, QStringLiteral("Decline"),
                                         QStringLiteral("Do you really want to mark this Vehicle as NO SALE?"));
    if (noSale) {
        const QString soldOn = ConditionalSale::SoldOn(*DataModule(), inventoryId);
        // A sale already on record rules out the no sale but not the decline. If SoldOn returns a
        // text, the user sees the error, noSale becomes false and Decline() below still runs.
        if (!soldOn.isEmpty()) {
            Interaction().Error(this, QStringLiteral("Error"), ConditionalSale::AlreadySoldText(soldOn));
            noSale = false;
        }
    }
    if (!ConditionalSale::Decline(*DataModule(), this, auctionId, inventoryId, noSale))
        return false;
    Cars->DataSet->ForgetCurrentRow();
    updateActions();
    return true;
}
