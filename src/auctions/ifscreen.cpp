#include "auctions/ifscreen.h"

#include "auctions/conditionalsaledesk.h"
#include "auctions/editcall.h"
#include "contracts/inventory.h"
#include "contracts/parties.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What makes a vehicle an IF vehicle of the desk: not sold, on call, not declined.
const QString kIfVehicle = QStringLiteral("nvl(is_sold,0) = 0 and willcall in ('Yes','Called') and nvl(willcall_choice,' null ') <> 'Declined'");

const QString kIfBuyers = QStringLiteral(
    "select * from (select AUCTION_ID,BUYER_ID,PADDLE_NUM,NAME,PHONE, COMPANY_NAME,CHECKIN_DATE,CHECKOUT_DATE from vw_pl_auction_buyers "
    "where auction_id = :id and buyer_id in (select buyer_id from pl_auction_inventory where auction_id = :id and %1) "
    "union (select auction_id, 0 as buyer_id, 0 as paddle_num, '@All' as name, null as phone, null as compnay_name, "
    "null::timestamp as checkin_date, null::timestamp as checkout_date from vw_pl_auction_buyers where auction_id = :id limit 1) ) X "
    "order by paddle_num");

const QString kIfSellerOffices = QStringLiteral(
    "select A.*,B.total_cars,B.total_sold,B.total_calls,B.total_declines,B.total_not_sold from ( select distinct AI.auction_id, "
    "AI.vendor_code, AI.vendor_id, AI.vendor_name, AI.filing_id, AI.filing_entity_name from vw_pl_auction_inventory AI "
    "where AI.auction_id=:auction_id and ((AI.bidder_id=:bidder_id) or (0=:bidder_id)) and nvl(AI.is_sold,0) = 0 and "
    "AI.willcall in ('Yes','Called') and nvl(AI.willcall_choice,' null ')<>'Declined' ) A, ( select T.auction_id,T.filing_id, %1"
    "group by T.auction_id,T.filing_id ) B where A.auction_id=B.auction_id and A.filing_id=B.filing_id "
    "order by A.vendor_code, A.vendor_name, A.filing_entity_name");

const QString kIfAllOffices = QStringLiteral(
    "select A.*,B.total_cars,B.total_sold,B.total_calls,B.total_declines,B.total_not_sold from ( select distinct AI.auction_id, "
    "AI.vendor_id, AI.vendor_code, AI.vendor_name, AI.filing_id, AI.filing_entity_name from vw_pl_auction_inventory AI "
    "where AI.auction_id=:auction_id and nvl(AI.is_sold,0) = 0 and AI.willcall in ('Yes','Called') and "
    "nvl(AI.willcall_choice,' null ')<>'Declined' union select cast(:auction_id as integer) as auction_id, 0 as vendor_id, "
    "'0' as vendor_code, '@All' as vendor_name, 0 as filing_id, 'All' as filing_entity_name from dual ) A, ( select "
    "T.auction_id,T.filing_id, %1group by T.auction_id,T.filing_id union select T.auction_id,0 as filing_id, %1"
    "group by T.auction_id ) B where A.auction_id=B.auction_id and A.filing_id=B.filing_id "
    "order by A.vendor_code, A.vendor_name, A.filing_entity_name");

const QString kIfOfficeBuyers = QStringLiteral(
    "select * from (select AUCTION_ID,BUYER_ID,PADDLE_NUM,NAME,PHONE, COMPANY_NAME,CHECKIN_DATE,CHECKOUT_DATE from vw_pl_auction_buyers "
    "where auction_id = :auction_id and buyer_id in (select bidder_id from vw_pl_auction_inventory where auction_id = :auction_id "
    "and ((filing_id = :filing_id) or (0=:filing_id)) and %1) ) X order by paddle_num");

// The vehicles of one office (S) or one buyer (B); all_cars 1 shows every vehicle of it.
const QString kIfCars = QStringLiteral(
    "select I.auction_id, I.id as inventory_id, I.claim_num, I.ctrl_num, I.vin, I.year, I.run_number, I.make, I.model, I.bid_amount, "
    "I.willcall_choice, I.minimum_bid, I.counter_offer_amount, I.vendor_id, I.vendor_code, I.vendor_name, I.filing_id, "
    "I.filing_entity_name, I.filing_entity_phone, I.adjuster_name, I.adjuster_phone, I.adjuster_email, I.bidder_id, I.willcall, "
    "I.is_sold, C.name as buyer_company, O.name as buyer_bidder, C.address as buyer_address, C.city as buyer_city, "
    "C.state as buyer_state, C.zip as buyer_zip, O.email as bidder_email, O.phone as bidder_phone, C.phone as buyer_phone, "
    "C.fax as buyer_fax, C.code as buyer_num, I.adjuster_id, C.id as buyer_id, (select max(greatest(nvl(bid_amount,"
    "nvl(sale_amount,0)),nvl(bidcurbid,0))) from pl_auction_inventory where inventory_id=I.id and auction_id<>I.auction_id) "
    "as previous_maxbid from vw_pl_auction_inventory I left join pl_orgbox O on O.id=I.bidder_id left join pl_company C "
    "on C.id=O.company_id where I.auction_id = :auction_id and %1 and ( ((0=:all_cars) and ((nvl(I.is_sold,0)=0) and "
    "(I.willcall in ('Yes','Called')) and (nvl(I.willcall_choice,' null ')<>'Declined'))) or ((1=:all_cars)) ) "
    "order by I.bidder_id,I.run_number");

const QString kIfResults = QStringLiteral(
    "select AI.auction_id, AI.filing_id, AI.filing_entity_name, AI.filing_entity_phone, AI.adjuster_name, AI.adjuster_phone, "
    "AI.adjuster_email, AI.vendor_code, AI.vendor_name, AI.no_sale_date, O.id buyer_id, C.code as buyer_num, O.name as bidder_name, "
    "C.name as buyer_company, C.address as buyer_Address,C.city as buyer_city,C.state as buyer_state,C.zip as buyer_zip, "
    "C.phone as buyer_phone,C.fax as buyer_fax, AI.sale_line_name, AI.seq_order, concat(substr(AI.sale_line_name,1,3),' ',AI.seq_order) "
    "as seq_num, AI.run_number, AI.bid_amount, AI.sale_amount, AI.bid_paid, AI.willcall, AI.willcall_choice, "
    "AI.counter_offer_amount, O.phone as bidder_phone, AI.id as inventory_id, claim_num, AI.ctrl_num, AI.vin, AI.year, AI.make, "
    "AI.model, AI.is_sold, AI.is_paid from vw_pl_auction_inventory AI left join pl_orgbox O on O.id = AI.bidder_id "
    "left join pl_company C on C.id = O.company_id where AI.auction_id = :auction_id order by AI.run_number");

// The "Buyer" page's grids are a character wider here and there than the "Seller" page's.
QList<TListColumn> ifBuyerColumns(bool buyerPage)
{
    return {{QStringLiteral("PADDLE_NUM"), QStringLiteral("Bidder #"), 10},
            {QStringLiteral("NAME"), QStringLiteral("Bidder Name"), buyerPage ? 35 : 34},
            {QStringLiteral("PHONE"), QStringLiteral("Bidder Phone #"), 22},
            {QStringLiteral("COMPANY_NAME"), QStringLiteral("Buyer Comapny"), 40},
            {QStringLiteral("CHECKIN_DATE"), QStringLiteral("Check In"), buyerPage ? 25 : 24},
            {QStringLiteral("CHECKOUT_DATE"), QStringLiteral("Check Out"), 25}};
}

QList<TListColumn> ifSellerColumns(bool buyerPage)
{
    return {{QStringLiteral("VENDOR_CODE"), QStringLiteral("Seller #"), 7},
            {QStringLiteral("VENDOR_NAME"), QStringLiteral("Seller Company Name"), buyerPage ? 54 : 53},
            {QStringLiteral("FILING_ENTITY_NAME"), QStringLiteral("Seller Office Name"), 49},
            {QStringLiteral("TOTAL_NOT_SOLD"), QStringLiteral("Remaining"), 9},
            {QStringLiteral("TOTAL_CARS"), QStringLiteral("Total"), 9},
            {QStringLiteral("TOTAL_SOLD"), QStringLiteral("Sold"), 9},
            {QStringLiteral("TOTAL_CALLS"), QStringLiteral("On Call"), 9},
            {QStringLiteral("TOTAL_DECLINES"), QStringLiteral("Declined"), 9}};
}

QList<TListColumn> ifCarColumns(bool buyerPage)
{
    return {{QStringLiteral("RUN_NUMBER"), QStringLiteral("Run#"), 8},
            {QStringLiteral("VENDOR_CODE"), QStringLiteral("Seller #"), 8},
            {QStringLiteral("BUYER_NUM"), QStringLiteral("Buyer #"), 8},
            {QStringLiteral("CTRL_NUM"), QStringLiteral("Stock#"), 12},
            {QStringLiteral("VIN"), QStringLiteral("VIN"), buyerPage ? 22 : 21},
            {QStringLiteral("YEAR"), QStringLiteral("Year"), 5},
            {QStringLiteral("MAKE"), QStringLiteral("Make"), 16},
            {QStringLiteral("MODEL"), QStringLiteral("Model"), 20},
            {QStringLiteral("BID_AMOUNT"), QStringLiteral("Bid Amt."), 10},
            {QStringLiteral("COUNTER_OFFER_AMOUNT"), QStringLiteral("Counter Amt."), 10},
            {QStringLiteral("MINIMUM_BID"), QStringLiteral("Floor Amt."), 10},
            {QStringLiteral("PREVIOUS_MAXBID"), QStringLiteral("Prev.Max."), buyerPage ? 9 : 10},
            {QStringLiteral("IS_SOLD"), QStringLiteral("Sold"), 4},
            {QStringLiteral("WILLCALL"), QStringLiteral("IF Status"), buyerPage ? 8 : 7}};
}

QList<std::pair<QString, QStringList>> ifBuyerInfoRows(const QString &bidderField)
{
    return {{QStringLiteral("Company"), {QStringLiteral("BUYER_COMPANY")}},
            {QStringLiteral("Bidder"), {bidderField}},
            {QStringLiteral("Address"), {QStringLiteral("BUYER_ADDRESS")}},
            {QStringLiteral("City, State, ZIP"), {QStringLiteral("BUYER_CITY"), QStringLiteral("BUYER_STATE"), QStringLiteral("BUYER_ZIP")}},
            {QStringLiteral("Office Phone"), {QStringLiteral("BUYER_PHONE")}},
            {QStringLiteral("Bidder Phone"), {QStringLiteral("BIDDER_PHONE")}}};
}

} // namespace

TfrmIFScreen::TfrmIFScreen(TdmMain *dataModule, TfrmEditCall *callEditor, QWidget *parent)
    : TfrmEditData(parent, dataModule)
    , pcPages(Named("pcPages", new QTabWidget(pnlClient)))
    , CallEditor(callEditor ? callEditor : new TfrmEditCall(dataModule, this))
{
    setObjectName(QStringLiteral("frmIFScreen"));
    setWindowTitle(QStringLiteral("IF Handling"));
    resize(1100, 760);
    adsMaster->SetSQL(QStringLiteral("select id,code from pl_auction where id=:key"));

    auto *sellerSheet = Named("tshSeller", new QWidget(pcPages));
    auto *buyerSheet = Named("tshBuyer", new QWidget(pcPages));
    auto *resultsSheet = Named("tshResults", new QWidget(pcPages));
    pcPages->addTab(sellerSheet, QStringLiteral("Seller"));
    pcPages->addTab(buyerSheet, QStringLiteral("Buyer"));
    pcPages->addTab(resultsSheet, QStringLiteral("Results"));

    S.Parties = new TDeskGrid(sellerSheet, dataModule, "adsS_Buyers", "gridS_Buyers", kIfBuyers.arg(kIfVehicle), ifBuyerColumns(false));
    S.Parties->Follow(adsMaster, {{QStringLiteral("ID"), QStringLiteral("id")}});
    S.Middle = new TDeskGrid(sellerSheet, dataModule, "adsS_Vendors", "gridS_Sellers", kIfSellerOffices.arg(ConditionalSale::OfficeCounts), ifSellerColumns(false));
    S.Middle->Follow(S.Parties->DataSet, {{QStringLiteral("AUCTION_ID"), QStringLiteral("auction_id")},
                                          {QStringLiteral("BUYER_ID"), QStringLiteral("bidder_id")}});
    S.Cars = new TDeskGrid(sellerSheet, dataModule, "adsS_Cars", "gridS_Cars", kIfCars.arg(QStringLiteral("I.filing_id = :filing_id")),
                           ifCarColumns(false));
    S.Cars->Follow(S.Middle->DataSet, {{QStringLiteral("AUCTION_ID"), QStringLiteral("auction_id")},
                                       {QStringLiteral("FILING_ID"), QStringLiteral("filing_id")}});
    S.ChosenFrom = S.Parties;
    S.ChosenField = QStringLiteral("BUYER_ID");
    S.CarField = QStringLiteral("BIDDER_ID");

    B.Parties = new TDeskGrid(buyerSheet, dataModule, "adsB_Vendors", "gridB_Sellers", kIfAllOffices.arg(ConditionalSale::OfficeCounts), ifSellerColumns(true));
    B.Parties->Follow(adsMaster, {{QStringLiteral("ID"), QStringLiteral("auction_id")}});
    B.Middle = new TDeskGrid(buyerSheet, dataModule, "adsB_Buyers", "gridB_Buyers", kIfOfficeBuyers.arg(kIfVehicle), ifBuyerColumns(true));
    B.Middle->Follow(B.Parties->DataSet, {{QStringLiteral("AUCTION_ID"), QStringLiteral("auction_id")},
                                          {QStringLiteral("FILING_ID"), QStringLiteral("filing_id")}});
    B.Cars = new TDeskGrid(buyerSheet, dataModule, "adsB_Cars", "gridB_Cars", kIfCars.arg(QStringLiteral("I.bidder_id = :buyer_id")),
                           ifCarColumns(true));
    B.Cars->Follow(B.Middle->DataSet, {{QStringLiteral("AUCTION_ID"), QStringLiteral("auction_id")},
                                       {QStringLiteral("BUYER_ID"), QStringLiteral("buyer_id")}});
    B.ChosenFrom = B.Parties;
    B.ChosenField = QStringLiteral("FILING_ID");
    B.CarField = QStringLiteral("FILING_ID");

    Results = new TDeskGrid(resultsSheet, dataModule, "adsResults", "gridResults", kIfResults,
                            {{QStringLiteral("RUN_NUMBER"), QStringLiteral("Run #"), 7},
                             {QStringLiteral("IS_SOLD"), QStringLiteral("Sold"), 4},
                             {QStringLiteral("WILLCALL"), QStringLiteral("IF Status"), 8},
                             {QStringLiteral("WILLCALL_CHOICE"), QStringLiteral("IF Chioce"), 12},
                             {QStringLiteral("VENDOR_CODE"), QStringLiteral("Seller #"), 7},
                             {QStringLiteral("BUYER_NUM"), QStringLiteral("Buyer #"), 7},
                             {QStringLiteral("BID_PAID"), QStringLiteral("Sale Amount"), 12},
                             {QStringLiteral("BID_AMOUNT"), QStringLiteral("Bid Amount"), 12},
                             {QStringLiteral("COUNTER_OFFER_AMOUNT"), QStringLiteral("Counter Offer"), 12},
                             {QStringLiteral("CTRL_NUM"), QStringLiteral("Ctrl #"), 11},
                             {QStringLiteral("VIN"), QStringLiteral("VIN"), 22},
                             {QStringLiteral("YEAR"), QStringLiteral("Year"), 5},
                             {QStringLiteral("MAKE"), QStringLiteral("Make"), 15},
                             {QStringLiteral("MODEL"), QStringLiteral("Model"), 16}});
    Results->Grid->SetCheckBoxFields({QStringLiteral("IS_SOLD")});
    TAstaClientDataSet *results = Results->DataSet;
    Results->Grid->Model()->SetRowColour([results](int row) {
        const TField *noSale = results->FindField(QStringLiteral("NO_SALE_DATE"));
        const TField *sold = results->FindField(QStringLiteral("IS_SOLD"));
        if (noSale && !TField::ValueText(results->CellValue(row, noSale->Index())).isEmpty())
            return QColor(255, 72, 72);
        if (sold && results->CellValue(row, sold->Index()).toDouble() > 0)
            return QColor(239, 174, 163);
        return QColor();
    });
    auto *resultsLayout = new QVBoxLayout(resultsSheet);
    resultsLayout->addWidget(Results->Grid, 1);
    auto *resultsInfo = new QHBoxLayout;
    resultsInfo->addWidget(ConditionalSale::VehicleInfoBox(resultsSheet, "boxResultsSeller", QStringLiteral("Seller Information"),
                                                           results, ConditionalSale::SellerInfoRows()));
    resultsInfo->addWidget(ConditionalSale::VehicleInfoBox(resultsSheet, "boxResultsBuyer", QStringLiteral("Buyer Information"),
                                                           results, ifBuyerInfoRows(QStringLiteral("BIDDER_NAME"))));
    resultsLayout->addLayout(resultsInfo);

    Tracking = new TDeskGrid(pnlClient, dataModule, "adsTracking", "gridComments",
                             QStringLiteral("select id,assignment_id,user_id,added_date,username,cmts,private, "
                                            "decode(instr(cmts,chr(13)),0,0,1) as multi from pl_inventory_comment "
                                            "where assignment_id=:id order by added_date desc"),
                             {{QStringLiteral("ADDED_DATE"), QStringLiteral("Date"), 19},
                              {QStringLiteral("USERNAME"), QStringLiteral("Username"), 20},
                              {QStringLiteral("CMTS"), QStringLiteral("Comments"), 106},
                              {QStringLiteral("PRIVATE"), QStringLiteral("Private"), 6},
                              {QStringLiteral("MULTI"), QStringLiteral("Multi"), 6}});
    Tracking->Grid->SetCheckBoxFields({QStringLiteral("PRIVATE"), QStringLiteral("MULTI")});
    // A title click sorts its grid by that one column; a column sorted before in this showing
    // comes back the other way.
    for (TDeskGrid *grid : {S.Parties, S.Middle, S.Cars, B.Parties, B.Middle, B.Cars, Results, Tracking}) {
        grid->Grid->SetTitleSortRemembersDirections(true);
        grid->Grid->SetTitleSortOneColumn(true);
    }

    const auto action = [this](const char *name, const QString &caption, const QString &hint, const std::function<void()> &run) {
        return ConditionalSale::DeskAction(this, name, caption, hint, run);
    };
    actS_WillCall_Seller = action("actS_WillCall_Seller", QStringLiteral("IF Handling (Seller Behalf)..."),
                                  QStringLiteral("To process the IF On Seller Behalf..."), [this] { EditCall(S, QStringLiteral("VENDOR")); });
    actS_WillCall_Both = action("actS_WillCall_Both", QStringLiteral("IF Handling (Both Behalfs)..."),
                                QStringLiteral("To process the IF On Both Behalfs: Seller and Buyer..."),
                                [this] { EditCall(S, QStringLiteral("BOTH")); });
    actS_NoSale = action("actS_NoSale", QStringLiteral("Decline IF and No Sale..."), QString(),
                         [this] { DeclineAndNoSale(S, QStringLiteral("Do you really want to Decline and No Sale this Vehile?")); });
    actB_WillCall_Buyer = action("actB_WillCall_Buyer", QStringLiteral("IF Handling (Buyer Behalf)..."),
                                 QStringLiteral("To process the IF On Buyer Behalf..."), [this] { EditCall(B, QStringLiteral("BUYER")); });
    actB_WillCall_Both = action("actB_WillCall_Both", QStringLiteral("IF Handling (Both Behalfs)..."), QString(),
                                [this] { EditCall(B, QStringLiteral("BOTH")); });
    actB_NoSale = action("actB_NoSale", QStringLiteral("Decline IF and No Sale..."), QString(),
                         [this] { DeclineAndNoSale(B, QStringLiteral("Do you really want to Decline this Vehile?")); });

    buildPage(S, sellerSheet, true);
    buildPage(B, buyerSheet, false);
    connect(Tracking->Grid, &QAbstractItemView::doubleClicked, this, [this] {
        TAstaClientDataSet *cars = pcPages->currentIndex() == 0 ? S.Cars->DataSet
                                 : pcPages->currentIndex() == 1 ? B.Cars->DataSet
                                                                : Results->DataSet;
        const TField *id = cars->Active() && !cars->IsEmpty() ? cars->FindField(QStringLiteral("INVENTORY_ID")) : nullptr;
        if (!id || !DataModule())
            return;
        TSeam<TInventoryContract>::Get().Comments({*DataModule(), this}, id->AsInteger());
        Tracking->Reload();
    });

    auto *splitter = new QSplitter(Qt::Vertical, pnlClient);
    splitter->addWidget(pcPages);
    splitter->addWidget(Tracking->Grid);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    auto *client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(splitter);

    connect(pcPages, &QTabWidget::currentChanged, this, &TfrmIFScreen::ShowPage);
    updateActions();
}

void TfrmIFScreen::buildPage(Page &page, QWidget *sheet, bool sellerPage)
{
    const char *prefix = sellerPage ? "S" : "B";
    page.rgCars = Named(sellerPage ? "rgS_Cars" : "rgB_Cars", new TRadioGroup(QString(), sheet));
    page.rgCars->SetItems({QStringLiteral("IF Cars"), QStringLiteral("ALL Cars")});
    page.rgCars->SetItemIndex(0);
    TRadioGroup *choice = page.rgCars;
    page.Cars->BeforeLoad = [cars = page.Cars, choice] {
        cars->DataSet->ParamByName(QStringLiteral("all_cars"))->SetValue(std::max(0, choice->ItemIndex()));
    };
    page.Cars->Grid->SetCheckBoxFields({QStringLiteral("IS_SOLD")});
    Page *self = &page;
    page.Parties->AfterLoad = [self] { self->Middle->Reload(); };
    page.Middle->AfterLoad = [self] { self->Cars->Reload(); };
    page.Cars->AfterLoad = [this, self] {
        sortCars(*self);
        updateActions();
    };
    connect(page.Parties->DataSet, &TAstaClientDataSet::afterScroll, page.Middle, &TDeskGrid::Reload);
    connect(page.Middle->DataSet, &TAstaClientDataSet::afterScroll, page.Cars, &TDeskGrid::Reload);
    connect(page.Cars->DataSet, &TAstaClientDataSet::afterScroll, this, &TfrmIFScreen::updateActions);
    connect(choice, &TRadioGroup::itemIndexChanged, page.Cars, &TDeskGrid::Reload);
    ConditionalSale::MarkChosen(page.Cars->Grid, page.CarField, [this, self] { return Chosen(*self); }, ConditionalSale::ChosenColour);

    const auto refresh = [this, prefix](const char *what, const QString &caption, TDeskGrid *from) {
        const QByteArray name = QStringLiteral("act%1_Refresh%2").arg(QLatin1String(prefix), QLatin1String(what)).toLatin1();
        return ConditionalSale::DeskAction(this, name.constData(), caption, QString(), [from] { from->Reload(); });
    };
    QAction *refreshParties = refresh(sellerPage ? "Buyers" : "Vendor", sellerPage ? QStringLiteral("Refresh Buyer Grid") : QStringLiteral("Refresh Seller Grid"), page.Parties);
    QAction *refreshMiddle = refresh(sellerPage ? "Vendor" : "Buyers", sellerPage ? QStringLiteral("Refresh Seller Grid") : QStringLiteral("Refresh Buyer Grid"), page.Middle);
    QAction *refreshCars = refresh("Car", QStringLiteral("Refresh Vehicle Grid"), page.Cars);
    for (auto [grid, act] : {std::pair{page.Parties->Grid, refreshParties}, std::pair{page.Middle->Grid, refreshMiddle},
                             std::pair{page.Cars->Grid, refreshCars}}) {
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->addAction(act);
    }

    const char *const names[] = {"EditSellerCompany", "EditSellerOffice", "EditSellerRep", "EditBuyerCompany", "EditBuyerBidder"};
    const QString captions[] = {QStringLiteral("Edit Seller Company..."), QStringLiteral("Edit Seller Office..."),
                                QStringLiteral("Edit Seller Representative..."), QStringLiteral("Edit Buyer Company..."),
                                QStringLiteral("Edit Buyer Bidder...")};
    QAction *edits[5] = {};
    for (int kind = 0; kind < 5; ++kind) {
        const QByteArray name = QStringLiteral("act%1_%2").arg(QLatin1String(prefix), QLatin1String(names[kind])).toLatin1();
        edits[kind] = ConditionalSale::DeskAction(this, name.constData(), captions[kind], QString(), [this, self, kind] {
            EditParty(*self, Party(kind));
        });
        page.Cars->Grid->addAction(edits[kind]);
    }
    // The captions under the vehicles open the seller's and the buyer's editors.
    const QHash<QString, QAction *> sellerLinks = {{QStringLiteral("Company"), edits[int(Party::SellerCompany)]},
                                                   {QStringLiteral("Office"), edits[int(Party::SellerOffice)]},
                                                   {QStringLiteral("Office Phone"), edits[int(Party::SellerOffice)]},
                                                   {QStringLiteral("Representative"), edits[int(Party::SellerRepresentative)]},
                                                   {QStringLiteral("Repres. Phone"), edits[int(Party::SellerRepresentative)]}};
    const QHash<QString, QAction *> buyerLinks = {{QStringLiteral("Company"), edits[int(Party::BuyerCompany)]},
                                                  {QStringLiteral("Office Phone"), edits[int(Party::BuyerCompany)]},
                                                  {QStringLiteral("Bidder"), edits[int(Party::BuyerBidder)]}};

    const QList<QAction *> actions = sellerPage ? QList<QAction *>{actS_WillCall_Seller, actS_WillCall_Both, actS_NoSale}
                                                : QList<QAction *>{actB_WillCall_Buyer, actB_WillCall_Both, actB_NoSale};
    QVBoxLayout *buttons = ConditionalSale::DeskButtons(sheet, actions);
    buttons->insertWidget(0, page.rgCars);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(page.Parties->Grid, 1);
    layout->addWidget(page.Middle->Grid, 1);
    layout->addWidget(page.Cars->Grid, 2);
    auto *info = new QHBoxLayout;
    info->addWidget(ConditionalSale::VehicleInfoBox(sheet, sellerPage ? "boxS_Seller" : "boxB_Seller", QStringLiteral("Seller Information"),
                                                    page.Cars->DataSet, ConditionalSale::SellerInfoRows(), sellerLinks),
                    1);
    info->addWidget(ConditionalSale::VehicleInfoBox(sheet, sellerPage ? "boxS_Buyer" : "boxB_Buyer", QStringLiteral("Buyer Information"),
                                                    page.Cars->DataSet, ifBuyerInfoRows(QStringLiteral("BUYER_BIDDER")), buyerLinks),
                    1);
    info->addLayout(buttons);
    layout->addLayout(info);
}

qint64 TfrmIFScreen::Chosen(const Page &page) const
{
    return page.ChosenFrom->Integer(page.ChosenField);
}

void TfrmIFScreen::sortCars(Page &page)
{
    ConditionalSale::SortByDistance(page.Cars->DataSet, page.CarField, Chosen(page), true);
    page.Cars->DataSet->First();
}

void TfrmIFScreen::LoadData()
{
    adsMaster->Close();
    adsMaster->Open();
}

void TfrmIFScreen::showEvent(QShowEvent *event)
{
    TfrmEditData::showEvent(event);
    if (event->spontaneous())
        return;
    if (DataModule())
        setWindowTitle(QStringLiteral("Auction: %1 - IF Handlings").arg(DataModule()->Session.ActiveAuctionCaption));
    S.rgCars->SetItemIndex(0);
    B.rgCars->SetItemIndex(0);
    for (TDeskGrid *grid : {S.Parties, S.Middle, S.Cars, B.Parties, B.Middle, B.Cars, Results, Tracking})
        grid->Grid->ClearSort();
    if (pcPages->currentIndex() != 0)
        pcPages->setCurrentIndex(0); // runs the page change
    else
        ShowPage(0);
}

void TfrmIFScreen::followComments(TDeskGrid *cars)
{
    disconnect(S.Cars->DataSet, &TAstaClientDataSet::afterScroll, Tracking, nullptr);
    disconnect(B.Cars->DataSet, &TAstaClientDataSet::afterScroll, Tracking, nullptr);
    disconnect(Results->DataSet, &TAstaClientDataSet::afterScroll, Tracking, nullptr);
    Tracking->Follow(cars->DataSet, {{QStringLiteral("INVENTORY_ID"), QStringLiteral("id")}});
    connect(cars->DataSet, &TAstaClientDataSet::afterScroll, Tracking, &TDeskGrid::Reload);
    Tracking->Reload();
}

void TfrmIFScreen::ShowPage(int index)
{
    Tracking->Grid->setVisible(true);
    if (index == 0) {
        S.Parties->Reload();
        followComments(S.Cars);
    } else if (index == 1) {
        B.Parties->Reload();
        followComments(B.Cars);
    } else {
        Results->DataSet->ParamByName(QStringLiteral("auction_id"))->SetValue(Key);
        Results->Reload();
        followComments(Results);
    }
}

void TfrmIFScreen::updateActions()
{
    actS_WillCall_Seller->setEnabled(S.Cars->HasRow());
    actS_WillCall_Both->setEnabled(S.Cars->HasRow());
    actS_NoSale->setEnabled(S.Cars->HasRow() && actS_NoSale->isVisible());
    actB_WillCall_Buyer->setEnabled(B.Cars->HasRow());
    actB_WillCall_Both->setEnabled(B.Cars->HasRow());
    actB_NoSale->setEnabled(B.Cars->HasRow() && actB_NoSale->isVisible());
}

void TfrmIFScreen::EditCall(Page &page, const QString &behalf)
{
    if (!page.Cars->HasRow())
        return;
    CallEditor->SetAuctionID(page.Cars->Integer(QStringLiteral("AUCTION_ID")));
    CallEditor->SetInventoryID(page.Cars->Integer(QStringLiteral("INVENTORY_ID")));
    CallEditor->SetBehalf(behalf);
    if (CallEditor->Execute(0, false) == ModalResult::Ok) {
        page.Cars->DataSet->ForgetCurrentRow();
        updateActions();
    }
}

void TfrmIFScreen::EditParty(Page &page, Party party)
{
    if (!page.Cars->HasRow() || !DataModule())
        return;
    const auto value = [&page](const char *field) { return page.Cars->Integer(QLatin1String(field)); };
    // An office is of type 1, a representative of type 3.
    TPartiesContract &parties = TSeam<TPartiesContract>::Get();
    const TWindowPlace place{*DataModule(), this};
    switch (party) {
    case Party::SellerCompany:
        parties.EditVendor(place, value("VENDOR_ID"));
        break;
    case Party::SellerOffice:
        parties.EditVendorEntity(place, 1, value("VENDOR_ID"), value("FILING_ID"), true);
        break;
    case Party::SellerRepresentative:
        parties.EditVendorEntity(place, 3, value("VENDOR_ID"), value("ADJUSTER_ID"), true);
        break;
    case Party::BuyerCompany:
        parties.EditBuyer(place, value("BUYER_ID"), value("BIDDER_ID"));
        break;
    case Party::BuyerBidder:
        parties.EditBidder(place, value("BUYER_ID"), value("BIDDER_ID"));
        break;
    }
}

bool TfrmIFScreen::DeclineAndNoSale(Page &page, const QString &question)
{
    if (!page.Cars->HasRow() || !DataModule())
        return false;
    const qint64 auctionId = page.Cars->Integer(QStringLiteral("AUCTION_ID"));
    const qint64 inventoryId = page.Cars->Integer(QStringLiteral("INVENTORY_ID"));
    const QString soldOn = ConditionalSale::SoldOn(*DataModule(), inventoryId, auctionId);
    if (!soldOn.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"), ConditionalSale::AlreadySoldText(soldOn));
        return false;
    }
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"), question) ||
        !ConditionalSale::Decline(*DataModule(), this, auctionId, inventoryId, true))
        return false;
    page.Cars->DataSet->ForgetCurrentRow();
    updateActions();
    return true;
}
