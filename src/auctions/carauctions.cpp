/*
 * Shows the auctions one vehicle has been in and, in a second grid, the bids made on it in the
 * selected auction. The vehicle's Id drives both queries: opening the master list or moving to
 * another row closes the bid list and opens it again for that row's auction, and closing the
 * master closes the bids too. Two bid columns can be corrected in the grid. Removing the vehicle
 * from an auction goes through a database routine, after which the list is read again.
 */
#include "auctions/carauctions.h"

#include "frame/dialogs/smalldialogs.h"
#include "frame/bases/mdichilddata.h"
#include "contracts/printing.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/slidepanel.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QBoxLayout>
#include <QToolBar>

namespace {

// Bidder 1 is the floor: it has no company of its own.
const QString kCarAuctionsSql = QStringLiteral(
    "select * from (select AI.id, AI.auction_id, A.the_date, A.code as auction_code, A.type as auction_type, AI.sale_amount, "
    "AI.inventory_id, AI.sale_line_id, SL.name as sale_line_name, SL.sale_line_prefix, AI.seq_order, AI.run_number, "
    "AI.willcall, AI.willcall_choice, AI.willcall_talked_to, AI.counter_offer_amount, AI.bid_amount, AI.buyer_id, "
    "BC.name as buyer_name, BC.code as buyer_code, AI.is_sold, AI.is_paid, AI.biduserid as high_bidder_id, "
    "decode(AI.biduserid, 1, 'Floor Bidder', VBC.name) as high_bidder_name, "
    "decode(AI.biduserid, 1, 'Local', VBC.code) as high_bidder_code, AI.bidcurbid, AI.bidmaxbid "
    "from pl_auction_inventory AI left join pl_auction A on A.id = AI.auction_id "
    "left join pl_sale_line SL on SL.id = AI.sale_line_id left join pl_orgbox B on B.id = AI.buyer_id "
    "left join pl_company BC on BC.id = B.company_id left join pl_orgbox VB on VB.id = AI.biduserid "
    "left join pl_company VBC on VBC.id = VB.company_id where AI.inventory_id = :id) Q "
    "where :filter order by the_date, auction_id");

// Bidder 1 is tested before the joined names are used, so its rows read "Local" and "Floor Bidder"
// whatever the joins find. The left joins keep a bid whose bidder has no matching record; its
// names are then null. The highest id comes first.
const QString kBidHistorySql = QStringLiteral(
    "select BH.id, BH.bid_datetime, BH.bid_amt, BH.bid_max, BH.bidder_id, BH.bidder_alias_id, "
    "decode(BH.bidder_id, 1::bigint, 'Local', BC.code) as buyer_code, decode(BH.bidder_id, 1::bigint, 'Floor Bidder', B.name) as bidder_name, "
    "decode(BH.bidder_id, 1::bigint, 'Floor Bidder', BC.name) as buyer_name, BH.log_msg from pl_bid_history BH "
    "left join pl_orgbox B on B.id = BH.bidder_id left join pl_company BC on BC.id = B.company_id "
    "where BH.auction_id = :auction_id and BH.inventory_id = :inventory_id order by BH.id desc");

// The columns a user may correct; every other one only shows.
const QStringList kEditableFields = {QStringLiteral("BID_AMOUNT"), QStringLiteral("BIDCURBID")};

} // namespace

// The base constructor runs before the members are initialised, so pnlCenter exists when grdBids
// is made on it. Without a data module adsBids starts with no connection; openBids gives it the
// master's before each opening.
TfrmCarAuctions::TfrmCarAuctions(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
    , adsBids(Named("adsBids", new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr)))
    , grdBids(Named("grdBids", new TDBGrid(pnlCenter)))
    , actRerunReport(new QAction(QStringLiteral("Rerun Report..."), this))
    , actBiddingHistory(new QAction(QStringLiteral("Bidding History..."), this))
    , actDeleteFromAuction(new QAction(QStringLiteral("Delete From Auction..."), this))
{
    setObjectName(QStringLiteral("frmCarAuctions"));
    setWindowTitle(QStringLiteral("Vehicle Auctions"));
    resize(1000, 560);
    LocalFilters = false;
    adsMaster->SetSQL(kCarAuctionsSql);
    // Only the id is given a type here: the query's other placeholder, :filter, stands where a
    // whole condition belongs, not a value.
    adsMaster->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    // The list joins several tables, but a correction is written to this one alone. The key is the
    // query's id column, which is AI.id, so AI.id must stay in the select.
    adsMaster->UpdateTableName = QStringLiteral("PL_AUCTION_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    SetColumns({{QStringLiteral("auction_id"), QStringLiteral("Auction ID")},
                {QStringLiteral("the_date"), QStringLiteral("Auction Date")},
                {QStringLiteral("auction_code"), QStringLiteral("Auction Code")},
                {QStringLiteral("auction_type"), QStringLiteral("Auction Type")},
                {QStringLiteral("run_number"), QStringLiteral("Run #")},
                {QStringLiteral("bid_amount"), QStringLiteral("Bid Amt")},
                {QStringLiteral("sale_amount"), QStringLiteral("Sale Amt")},
                {QStringLiteral("is_sold"), QStringLiteral("Sold")},
                {QStringLiteral("willcall"), QStringLiteral("WillCall")},
                {QStringLiteral("willcall_choice"), QStringLiteral("Willcall Choice")},
                {QStringLiteral("buyer_code"), QStringLiteral("Buyer #")},
                {QStringLiteral("buyer_name"), QStringLiteral("Buyer Name")},
                {QStringLiteral("high_bidder_code"), QStringLiteral("High Bidder")},
                {QStringLiteral("high_bidder_name"), QStringLiteral("High Bidder Name")},
                {QStringLiteral("bidcurbid"), QStringLiteral("High Bid")},
                {QStringLiteral("bidmaxbid"), QStringLiteral("BidWatch")}});
    Grid->Model()->SetCheckBoxFields({QStringLiteral("IS_SOLD")});
    // Bid Amt and High Bid are corrected in the grid; the read-only fields keep the rest shut.
    Grid->SetEditable(true);
    // The standard record buttons are hidden below, and actDeleteFromAuction asks its own question
    // before it removes anything.
    ConfirmDelete = false;
    for (QAction *action : {nbInsert, nbDelete, nbPost, nbCancel})
        action->setVisible(false);
    pnlEdit->hide();

    adsBids->SetSQL(kBidHistorySql);
    for (TParam *param : adsBids->Params())
        param->SetDataType(ParamType::Integer);
    grdBids->SetDataSet(adsBids);
    grdBids->SetEditable(false);
    // The layout is cast first because addWidget needs a box layout here; with another kind the
    // bid grid would stay a child of the panel but get no place in its layout.
    if (auto *center = qobject_cast<QBoxLayout *>(pnlCenter->layout()))
        center->addWidget(grdBids);
    // The columns are set at each opening because openBids closes and reopens this dataset
    // whenever the master row changes.
    connect(adsBids, &TAstaClientDataSet::afterOpen, this, [this] {
        ApplyListColumns(adsBids, grdBids,
                         {{QStringLiteral("bid_datetime"), QStringLiteral("Bid Date")},
                          {QStringLiteral("bid_amt"), QStringLiteral("Bid Amount")},
                          {QStringLiteral("bid_max"), QStringLiteral("Bid Watch")},
                          {QStringLiteral("bidder_id"), QStringLiteral("Bidder ID")},
                          {QStringLiteral("bidder_alias_id"), QStringLiteral("Alias ID")},
                          {QStringLiteral("buyer_code"), QStringLiteral("Buyer #")},
                          {QStringLiteral("bidder_name"), QStringLiteral("Bidder Name")},
                          {QStringLiteral("buyer_name"), QStringLiteral("Buyer Name")},
                          {QStringLiteral("log_msg"), QStringLiteral("Bid Message")}});
    });

    auto *bar = Named("tbCarAuctions", new QToolBar(pnlTop));
    for (auto [action, name] : {std::pair{actRerunReport, "actRerunReport"}, std::pair{actBiddingHistory, "actBiddingHistory"},
                                std::pair{actDeleteFromAuction, "actDeleteFromAuction"}}) {
        action->setObjectName(QLatin1String(name));
        bar->addAction(action);
    }
    pnlTop->layout()->addWidget(bar);
    // Both reports are of the vehicle, whichever auction is chosen.
    connect(actRerunReport, &QAction::triggered, this,
            [this] { TSeam<TPrintingContract>::Get().CarRerunReport(Id, QStringLiteral("Rerun Report")); });
    connect(actBiddingHistory, &QAction::triggered, this,
            [this] { TSeam<TPrintingContract>::Get().BiddingHistory(Id, QStringLiteral("Bidding History Report")); });
    connect(actDeleteFromAuction, &QAction::triggered, this, &TfrmCarAuctions::actDeleteFromAuctionExecute);

    // Names are compared in upper case, so the case the server returns does not matter: bid_amount
    // becomes BID_AMOUNT, is in the list and stays editable, while buyer_name is not and becomes
    // read-only. A column added to the query is therefore read-only until it is listed.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        for (int c = 0; c < adsMaster->FieldCount(); ++c)
            adsMaster->Field(c)->ReadOnly = !kEditableFields.contains(adsMaster->Field(c)->FieldName().toUpper());
    });
    // Opening covers the first row and scrolling the later ones. openBids closes before it opens,
    // so running twice for the same row does no harm.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, &TfrmCarAuctions::openBids);
    // Without this the bids of a row no longer shown would stay on screen. UpdateActions then
    // finds no row and disables the delete action.
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, [this] {
        adsBids->Close();
        UpdateActions();
    });
    connect(adsMaster, &TAstaClientDataSet::afterPost, this, &TfrmCarAuctions::UpdateActions);

    // Done in this constructor because a virtual call made while the base is being constructed
    // would not reach this class's AddFilters.
    ReloadFilters();
    UpdateActions();
}

// The conditions apply to the outer select, so they use its output names, IS_SOLD and not
// AI.is_sold. A row whose is_sold is null matches neither of the two.
void TfrmCarAuctions::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("No sale Auction(s)"), QStringLiteral("(IS_SOLD =  0)"));
    AddFilter(QStringLiteral("Sold Auction"), QStringLiteral("(IS_SOLD <> 0)"));
}

// Closing first drops the rows of the vehicle shown before and, through afterClose, its bids,
// before the base takes the new id.
int TfrmCarAuctions::Execute(int inventoryId)
{
    adsMaster->Close();
    return TfrmEditGrid::Execute(inventoryId);
}

void TfrmCarAuctions::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    QString stock;
    // Without a data module or a positive Id the stock number stays empty, and the title is set
    // without it.
    if (TdmMain *dm = DataModule(); dm && Id > 0)
        stock = dm->GetFieldsById(Id, QStringLiteral("PL_INVENTORY"), QStringLiteral("CTRL_NUM"));
    setWindowTitle(QStringLiteral("Stock # ") + stock + QStringLiteral(" Auctions"));
    Grid->setFocus();
}

// Returns 0 for a closed or empty list and for an unknown field. As 0 is also a real value, such
// as is_sold of an unsold vehicle, a caller that must tell them apart checks for a row itself, as
// UpdateActions does.
qint64 TfrmCarAuctions::currentValue(const char *field) const
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return 0;
    const TField *f = adsMaster->FindField(QLatin1String(field));
    return f ? f->AsInteger() : 0;
}

void TfrmCarAuctions::openBids()
{
    adsBids->Close();
    if (adsMaster->Active() && !adsMaster->IsEmpty()) {
        adsBids->SetConnection(adsMaster->Connection());
        // The auction comes from the current row but the vehicle from the form's Id, which is the
        // same for the whole list.
        adsBids->ParamByName(QStringLiteral("auction_id"))->SetValue(currentValue("auction_id"));
        adsBids->ParamByName(QStringLiteral("inventory_id"))->SetValue(Id);
        // The result is not checked, because the action state set afterwards depends on the master
        // row and not on the bids.
        attempt([this] { adsBids->Open(); });
    }
    UpdateActions();
}

void TfrmCarAuctions::UpdateActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    const bool visible = actDeleteFromAuction->isVisible() || (DataModule() && DataModule()->IsPrivilegedUser());
    // Needs a row, the right to the action and an unsold vehicle: is_sold 0 enables it, 1 disables
    // it. The row test matters because currentValue also gives 0 when there is no row.
    actDeleteFromAuction->setEnabled(row && visible && currentValue("is_sold") == 0);
}

void TfrmCarAuctions::actDeleteFromAuctionExecute()
{
    // The state is worked out again at the moment of use, and a disabled action ends here before
    // any question is asked.
    UpdateActions();
    if (!actDeleteFromAuction->isEnabled() ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Are You Sure You Want To Remove/Delete This Car From This Auction?")))
        return;
    // The server decides: the user's right, and whether the vehicle sold there meanwhile.
    adsTemp->SetConnection(adsMaster->Connection());
    // The dataset is closed before its SQL is replaced, and the parameters are typed and filled
    // only after SetSQL, since they belong to the new text.
    adsTemp->Close();
    adsTemp->SetSQL(QStringLiteral("select pl_delete_car_from_auction(:auction_id, :inventory_id) as removed"));
    for (TParam *param : adsTemp->Params())
        param->SetDataType(ParamType::Integer);
    adsTemp->ParamByName(QStringLiteral("auction_id"))->SetValue(currentValue("auction_id"));
    adsTemp->ParamByName(QStringLiteral("inventory_id"))->SetValue(Id);
    // A vehicle that sold there meanwhile stays; the re-read list shows it sold.
    if (!attempt([&] {
            // The routine is called inside a select, so opening the dataset is what runs it. The
            // returned row is not read; a failed call leaves the method without a refresh.
            adsTemp->Open();
            adsTemp->Close();
        }))
        return;
    actRefreshGridExecute();
}
