/*
 * Handles the answer to one conditional sale ("will call", or "IF" for whole-car sites): the form
 * loads a single auction vehicle, lets the clerk record the seller's choice and the buyer's
 * answer, and ends in a sale, a decline or a stored call. The two ids and the behalf have to be
 * set before the form is prepared and shown, because the query and the panel switching read them.
 * Edits gather in the one row of adsMaster; Save, Accept and Decline write it, and a sale also
 * runs the server's routine in the same transaction. The ConditionalSale functions at the top work
 * without the form, straight on the database.
 */
#include "auctions/editcall.h"
#include "auctions/auctionamounts.h"
#include "contracts/inventory.h"
#include "frame/tabs/seam.h"

#include "auctions/auctionservices.h"
#include "auctions/saleroutines.h"
#include "frame/dialogs/smalldialogs.h"
#include "contracts/printing.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "common/zexception.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/formatvalue.h"
#include "frame/interaction/interaction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These are the texts stored in WILLCALL_CHOICE, and their positions are the radio button
// positions: index 1 is "Counter". Reordering one list without the captions given to
// rgWillCallChoice would store the wrong choice.
const QStringList kCallChoices = {QStringLiteral("Confirm"), QStringLiteral("Counter"), QStringLiteral("Negotiate")};
// Stored WILLCALL values in the order of the status radio buttons; showRow turns the text into a
// position with indexOf, so an unlisted value gives -1.
const QStringList kCallStates = {QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Called")};
const QString kSellQuestion = QStringLiteral("Are You Sure You Want To Sell This Vehicle?");

// Ties one fee column to the object name and the caption of its edit. The constructor builds the
// buyer rows from these entries and showRow sets their money format, so a new entry needs no other
// form code, but its column must also be in the form's select.
struct CallFeeField
{
    const char *field;
    const char *name;
    const char *caption;
};

// The buyer box's amounts after the sale amount and buyer fee, in their order.
const QList<CallFeeField> &callFeeFields()
{
    // Built on the first call and kept, so the returned reference stays valid for the callers'
    // loops.
    static const QList<CallFeeField> fields = {
        {"DRAFT_FEE", "edtDraftFee", "Draft Fee:"},          {"MISC_FEE", "edtMiscFee", "Misc Fee:"},
        {"TAX_FEE", "edtTaxFee", "Sales Tax:"},              {"LATE_FEE", "edtLateFee", "Late Fee:"},
        {"INTERNET_FEE", "edtInternetFee", "Internet Fee:"}, {"GATE_FEE", "edtGateFee", "Gate Fee:"},
        {"LOAD_FEE", "edtLoadFee", "Loading Fee:"},          {"STORAGE_FEE", "edtStorageFee", "Storage Fee:"},
        {"RENEGE_FEE", "edtRenegeFee", "Renege Fee:"},       {"TITLE_FEE", "edtTitleFee", "Title Fee:"},
        {"DELIVERY_FEE", "edtDeliveryFee", "Delivery Fee:"},
    };
    return fields;
}

// Adds the labelled control to the panel's rows and to the list the panel switch enables.
template<class T>
T *panelRow(TFormRows *rows, QList<QWidget *> &controls, const QString &caption, T *control)
{
    // The label is created by Add, so it is looked up afterwards in column 0 of the last row. A
    // row may have no label there, in which case only the control joins the list. The label goes
    // in before its control, an order the constructor relies on when it picks out Label2.
    rows->Add(caption, control);
    if (auto *label = qobject_cast<QLabel *>(rows->itemAtPosition(rows->rowCount() - 1, 0) ? rows->itemAtPosition(rows->rowCount() - 1, 0)->widget() : nullptr))
        controls << label;
    controls << control;
    return control;
}

} // namespace

// ---- Shared by the desks ---------------------------------------------------------------------

QString ConditionalSale::SoldOn(TdmMain &dataModule, qint64 inventoryId, qint64 auctionId)
{
    // With auction id 0 the vehicle's sale date counts whatever auction it belongs to. With an id
    // it is looked up only if the vehicle's current auction in pl_inventory is that one, so a sale
    // under another auction is not reported.
    ParamList params;
    params.add(QStringLiteral("id"), inventoryId);
    if (auctionId == 0)
        return dataModule.GetSQLValue(QStringLiteral("select sale_date from pl_inventory where id=:id"), params).trimmed();
    params.add(QStringLiteral("auction_id"), auctionId);
    return dataModule
        .GetSQLValue(QStringLiteral("select sale_date from pl_inventory where id=:id and auction_id=:auction_id"), params)
        .trimmed();
}

// The date goes into the message as passed in, so its format is the caller's; the text that SoldOn
// returns fits here.
QString ConditionalSale::AlreadySoldText(const QString &saleDate)
{
    return QStringLiteral("This Vehicle Has Already Been SOLD On %1!!!\r\nIf It Was Sold On This Auction, You Can CLEAR The BID "
                          "And Change SALE Data.")
        .arg(saleDate);
}

// Records the decline with one direct update, without the form's row. The sold and paid marks are
// cleared along with it so the vehicle does not keep signs of a sale. Returns true only if a row
// was changed; each failure caught here is shown to the user before false is returned.
bool ConditionalSale::Decline(TdmMain &dataModule, QWidget *parent, qint64 auctionId, qint64 inventoryId, bool noSale)
{
    ParamList params;
    params.add(QStringLiteral("auction_id"), auctionId);
    params.add(QStringLiteral("inventory_id"), inventoryId);
    QString sql = QStringLiteral("update pl_auction_inventory set is_paid=null, is_sold=null, willcall='Called', "
                                 "willcall_choice='Declined'");
    // The no-sale date is taken from the auction's own date, not from today. The statement then
    // names :auction_id twice, while the parameter is added once.
    if (noSale)
        sql += QStringLiteral(", no_sale_date=(select the_date from pl_auction where id=:auction_id)");
    sql += QStringLiteral(" where inventory_id=:inventory_id and auction_id=:auction_id");
    // Gathers the three ways to fail (no connection, no matching row, a database error) into one
    // text, so there is a single place that reports them. An update that hits zero rows counts as
    // a failure, since the vehicle may have left the auction meanwhile.
    QString failure;
    try {
        if (!dataModule.DataConnection())
            failure = QStringLiteral("Not connected.");
        else if (dataModule.DataConnection()->ExecSQL(sql, params) == 0)
            failure = QStringLiteral("The vehicle is no longer in this auction.");
    } catch (const ZException &e) {
        failure = e.message();
    }
    if (failure.isEmpty())
        return true;
    Interaction().Error(parent, QStringLiteral("Error"), failure);
    return false;
}

// ---- The call editor -------------------------------------------------------------------------

TfrmEditCall::TfrmEditCall(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
    , tmrCloser(new QTimer(this))
{
    setObjectName(QStringLiteral("frmEditCall"));
    setWindowTitle(QStringLiteral("Will Call Handling"));
    resize(720, 520);
    // The row is picked by auction and vehicle id, and comes back only while :key is 0.
    // PREVIOUS_MAXBID is the best figure from the vehicle's other auctions: each gives the larger
    // of its bid (or its sale amount if the bid is null) and bidcurbid. With one auction at bid
    // 4000 and bidcurbid 4500, and another with no bid but a sale amount of 3000, the result is
    // 4500; with no other auction it is null.
    adsMaster->SetSQL(QStringLiteral(
        "select AI.auction_id, AI.sale_line_id, AI.bidder_id, AI.id inventory_id, AI.sale_date, AI.run_number, AI.minimum_bid, "
        "AI.acv, AI.ctrl_num, AI.claim_num, AI.year, AI.make, AI.model, AI.bid_amount, AI.buyer_name, AI.vendor_name, "
        "AI.willcall, AI.willcall_choice, AI.counter_offer_amount, AI.sale_amount, AI.buyer_fee, AI.draft_fee, AI.misc_fee, "
        "AI.is_sold, AI.is_paid, AI.receipt_id, AI.willcall_talked_to, AI.delivery_fee, AI.tax_fee, AI.internet_fee, "
        "AI.late_fee, AI.gate_fee, AI.load_fee, AI.storage_fee, AI.renege_fee, AI.title_fee, "
        "nvl(I.auction_id,0) as current_auction_id, AI.code, AI.the_date, "
        "(select max(greatest(nvl(bid_amount,nvl(sale_amount,0)),nvl(bidcurbid,0))) from pl_auction_inventory "
        "where inventory_id=AI.id and auction_id<>AI.auction_id) as previous_maxbid "
        "from vw_pl_auction_inventory AI, pl_inventory I where I.id = AI.id and AI.auction_id = :auction_id "
        "and AI.id = :inventory_id and :key = 0"));
    // The select reads a view joined to a table, so the table to write and its key have to be
    // named. INVENTORY_ID is the alias the select gives to AI.id; dropping the alias would leave
    // the key without its column.
    adsMaster->UpdateTableName = QStringLiteral("PL_AUCTION_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("AUCTION_ID"), QStringLiteral("INVENTORY_ID")};
    // Only the result columns of the auction vehicle are written; the rest is read for showing.
    adsMaster->AfterWrite = [this] {
        // A comment is added only for a talked-to text that is filled and differs from the one
        // last loaded or stored. If the row came with "Smith", saving "Smith" again adds nothing,
        // "Jones" adds one comment, and clearing the field adds none.
        const QString talkedTo = text("WILLCALL_TALKED_TO");
        if (talkedTo.isEmpty() || talkedTo == m_talkedToBefore || !DataModule())
            return;
        const QString comment = TalkComment(adsMaster->FieldByName(QStringLiteral("THE_DATE"))->AsDateTime().date(),
                                            text("CODE"), DataModule()->Session.WholeCarAuction, talkedTo,
                                            text("WILLCALL_CHOICE"), amount("BID_AMOUNT"), amount("SALE_AMOUNT"));
        // The failure is thrown rather than ignored, so that a call is not reported as stored
        // while its comment is lost.
        if (!DataModule()->AddInventoryComment(int(InventoryId), comment, 0))
            throw EDatabaseError(QStringLiteral("The call's comment could not be stored."));
    };
    // The base form's OK button has no part here: writing goes through Save, Accept and Decline,
    // which each apply their own rules.
    btnOk->hide();
    tmrCloser->setInterval(100);
    // Started by showEvent for a vehicle that cannot be handled. A tick that finds the form not
    // yet visible does nothing and waits for the next one. Closing with Cancel also drops a sale
    // amount that switching on the buyer panel may have filled in.
    connect(tmrCloser, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            tmrCloser->stop();
            finish(ModalResult::Cancel);
        }
    });

    // Vehicle info.
    boxVehicle = Named("boxVehicle", new QGroupBox(QStringLiteral("Vehicle Info"), pnlClient));
    auto *vehicleRows = new TFormRows(boxVehicle);
    // Rows marked as seller rows join m_sellerControls although they sit in the vehicle box, so
    // they are greyed out when only the buyer's side is worked on.
    auto readOnly = [this, vehicleRows](const QString &caption, const char *name, const char *field, bool seller) {
        auto *edit = Named(name, new TDBEdit(boxVehicle));
        edit->SetDataSource(adsMaster, QLatin1String(field));
        edit->setReadOnly(true);
        if (seller)
            panelRow(vehicleRows, m_sellerControls, caption, edit);
        else
            vehicleRows->Add(caption, edit);
        return edit;
    };
    readOnly(QStringLiteral("Stock #:"), "edtCtrlNum", "CTRL_NUM", false);
    readOnly(QStringLiteral("Run #:"), "edtRunNumber", "RUN_NUMBER", false);
    readOnly(QStringLiteral("Year:"), "edtYear", "YEAR", false);
    readOnly(QStringLiteral("Make:"), "edtMake", "MAKE", false);
    readOnly(QStringLiteral("Model:"), "edtModel", "MODEL", false);
    readOnly(QStringLiteral("Minimum Bid"), "edtMinimumBid", "MINIMUM_BID", true);
    // Minimum Bid has to stay the first seller row: panelRow put its label at position 0 of the
    // list, and applyWording later rewrites that label as "Floor" or "Minimum Bid". A seller row
    // added before it would get the wrong caption.
    Label2 = qobject_cast<QLabel *>(m_sellerControls.at(0));
    Label2->setObjectName(QStringLiteral("Label2"));
    readOnly(QStringLiteral("Bid Amount:"), "edtBidAmount", "BID_AMOUNT", true);
    readOnly(QStringLiteral("ACV:"), "edtACV", "ACV", true);
    readOnly(QStringLiteral("Prev.Max.Bid:"), "edtPrevMaxBid", "PREVIOUS_MAXBID", true);
    rgWillCall = Named("rgWillCall", new TRadioGroup(QStringLiteral("Will Call Status"), boxVehicle));
    rgWillCall->SetItems(kCallStates);
    // The status is shown only; the row's WILLCALL is set to "Called" by the outcome methods, not
    // by a click here.
    rgWillCall->setEnabled(false);
    vehicleRows->Add(QString(), rgWillCall);
    btnBiddingHistory = NamedButton(boxVehicle, "btnBiddingHistory", QStringLiteral("Bidding History"),
                                    QStringLiteral("To Build the Vehicle Bidding Report..."));
    btnEditCar = NamedButton(boxVehicle, "btnEditCar", QStringLiteral("Edit Car"), QStringLiteral("To Edit vehicle data"));
    auto *vehicleButtons = new QWidget(boxVehicle);
    vehicleButtons->setLayout(ButtonRow({btnBiddingHistory, btnEditCar}));
    vehicleRows->Add(QString(), vehicleButtons);
    boxVehicle->setLayout(vehicleRows);

    // Seller behalf.
    boxVendor = Named("boxVendor", new QGroupBox(QStringLiteral("Vendor Behalf"), pnlClient));
    auto *vendorRows = new TFormRows(boxVendor);
    rgWillCallChoice = Named("rgWillCallChoice", new TRadioGroup(QStringLiteral("Will Call Choice"), boxVendor));
    // The captions differ from the stored texts, so only the position links them to kCallChoices:
    // the third button stores "Negotiate".
    rgWillCallChoice->SetItems({QStringLiteral(" Confirm"), QStringLiteral(" Counter Offer"), QStringLiteral(" Negotiate (get close to)")});
    panelRow(vendorRows, m_sellerControls, QString(), rgWillCallChoice);
    edtCounterAmount = Named("edtCounterAmount", new TDBEdit(boxVendor));
    edtCounterAmount->SetDataSource(adsMaster, QStringLiteral("COUNTER_OFFER_AMOUNT"));
    panelRow(vendorRows, m_sellerControls, QStringLiteral("Counter/Negotiate Amount:"), edtCounterAmount);
    edtTalkedTo = Named("edtTalkedTo", new TDBEdit(boxVendor));
    edtTalkedTo->SetDataSource(adsMaster, QStringLiteral("WILLCALL_TALKED_TO"));
    panelRow(vendorRows, m_sellerControls, QStringLiteral("Talked To:"), edtTalkedTo);
    btnPost = NamedButton(boxVendor, "btnPost", QStringLiteral("Save"), QStringLiteral("To Save the Current Will Call / IF Status..."));
    panelRow(vendorRows, m_sellerControls, QString(), btnPost);
    boxVendor->setLayout(vendorRows);

    // Buyer behalf.
    boxBuyer = Named("boxBuyer", new QGroupBox(QStringLiteral("Buyer Behalf"), pnlClient));
    auto *buyerRows = new TFormRows(boxBuyer);
    edtSaleAmount = Named("edtSaleAmount", new TDBEdit(boxBuyer));
    edtSaleAmount->SetDataSource(adsMaster, QStringLiteral("SALE_AMOUNT"));
    panelRow(buyerRows, m_buyerControls, QStringLiteral("Sale Amount:"), edtSaleAmount);
    edtBuyerFee = Named("edtBuyerFee", new TDBEdit(boxBuyer));
    edtBuyerFee->SetDataSource(adsMaster, QStringLiteral("BUYER_FEE"));
    btnCalcFee = NamedButton(boxBuyer, "btnCalcFee", QStringLiteral("..."), QStringLiteral("To calculate Buyer Fee for the Sale Amount..."));
    m_buyerControls << btnCalcFee;
    auto *feeBox = new QWidget(boxBuyer);
    feeBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *feeLayout = new QHBoxLayout(feeBox);
    feeLayout->setContentsMargins(0, 0, 0, 0);
    feeLayout->addWidget(edtBuyerFee, 1);
    feeLayout->addWidget(btnCalcFee);
    buyerRows->Add(QStringLiteral("Buyer Fee:"), feeBox);
    // This row is entered in the list by hand because its cell holds a box with two controls, the
    // edit and the calculation button; panelRow would register only the box.
    m_buyerControls << buyerRows->itemAtPosition(buyerRows->rowCount() - 1, 0)->widget() << edtBuyerFee;
    for (const CallFeeField &fee : callFeeFields()) {
        auto *edit = Named(fee.name, new TDBEdit(boxBuyer));
        edit->SetDataSource(adsMaster, QLatin1String(fee.field));
        panelRow(buyerRows, m_buyerControls, QLatin1String(fee.caption), edit);
    }
    btnAccept = NamedButton(boxBuyer, "btnAccept", QStringLiteral("Accept"), QStringLiteral("Buyer is accepting the Current Will Call / IF..."));
    btnDecline = NamedButton(boxBuyer, "btnDecline", QStringLiteral("Decline"), QStringLiteral("Buyer is declining the Current Will Call / IF..."));
    m_buyerControls << btnAccept << btnDecline;
    auto *buyerButtons = new QWidget(boxBuyer);
    buyerButtons->setLayout(ButtonRow({btnAccept, btnDecline}));
    buyerRows->Add(QString(), buyerButtons);
    // The rows keep their height; the room left goes under them.
    buyerRows->setRowStretch(buyerRows->rowCount(), 1);
    boxBuyer->setLayout(buyerRows);

    auto *left = new QVBoxLayout;
    left->addWidget(boxVehicle);
    left->addWidget(boxVendor);
    auto *client = new QHBoxLayout(pnlClient);
    client->addLayout(left, 1);
    client->addWidget(boxBuyer, 1);

    // Reacts to the clerk's clicks only. While m_showing is set the position is being changed by
    // code, and an index of -1 means no button is chosen.
    connect(rgWillCallChoice, &TRadioGroup::itemIndexChanged, this, [this](int index) {
        if (!m_showing && index >= 0)
            ChooseChoice(kCallChoices.value(index));
    });
    connect(btnPost, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnAccept, &QPushButton::clicked, this, [this] { Accept(); });
    connect(btnDecline, &QPushButton::clicked, this, [this] { Decline(); });
    connect(btnCalcFee, &QPushButton::clicked, this, &TfrmEditCall::CalcFee);
    connect(btnBiddingHistory, &QPushButton::clicked, this, [this] {
        TSeam<TPrintingContract>::Get().BiddingHistory(
            int(InventoryId), QStringLiteral("Bidding History For Stock #%1").arg(text("CTRL_NUM")));
    });
    connect(btnEditCar, &QPushButton::clicked, this, [this] {
        if (DataModule() && TSeam<TInventoryContract>::Get().EditCar({*DataModule(), this}, InventoryId, 0))
            LoadData();
    });
    // Hooked to the opening of the dataset, so the first load and each later LoadData refresh the
    // radio buttons and the remembered talked-to text the same way.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditCall::showRow);
}

void TfrmEditCall::SetAuctionID(qint64 auctionId)
{
    AuctionId = auctionId;
}

void TfrmEditCall::SetInventoryID(qint64 inventoryId)
{
    InventoryId = inventoryId;
}

// Compared exactly, in capitals: "BUYER", "VENDOR" or "BOTH". It takes effect when the form is
// shown, so a change made while it is open does not switch the panels by itself.
void TfrmEditCall::SetBehalf(const QString &behalf)
{
    Behalf = behalf;
}

// The ids are copied into the query here, after the base class has done its own preparation.
// Setting them later changes nothing in the query until this runs again.
void TfrmEditCall::PrepareData()
{
    TfrmEditData::PrepareData();
    adsMaster->ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
    adsMaster->ParamByName(QStringLiteral("inventory_id"))->SetValue(InventoryId);
}

void TfrmEditCall::LoadData()
{
    // Closing first makes the query run again with the current parameters; the reopening then
    // triggers showRow.
    adsMaster->Close();
    adsMaster->Open();
}

void TfrmEditCall::showRow()
{
    // The flag keeps these two position changes from being taken for a clerk's choice, which would
    // put the row into edit mode merely by loading it. A text not in the lists, such as
    // "Declined", gives -1.
    m_showing = true;
    rgWillCall->SetItemIndex(int(kCallStates.indexOf(text("WILLCALL"))));
    rgWillCallChoice->SetItemIndex(int(kCallChoices.indexOf(text("WILLCALL_CHOICE"))));
    m_showing = false;
    // The starting point for the comparison made after a write: only a name that differs from this
    // one leads to a new inventory comment.
    m_talkedToBefore = text("WILLCALL_TALKED_TO");
    for (const char *field : {"MINIMUM_BID", "BID_AMOUNT", "ACV", "PREVIOUS_MAXBID", "COUNTER_OFFER_AMOUNT", "SALE_AMOUNT", "BUYER_FEE"})
        if (TField *money = adsMaster->FindField(QLatin1String(field)))
            money->DisplayFormat = MoneyDisplayFormat();
    for (const CallFeeField &fee : callFeeFields())
        if (TField *money = adsMaster->FindField(QLatin1String(fee.field)))
            money->DisplayFormat = MoneyDisplayFormat();
}

// Sets the panels and wording anew on each showing, since the same form may be shown again for
// another vehicle or behalf. The timer is stopped first so that a refusal from an earlier showing
// cannot close this one.
void TfrmEditCall::showEvent(QShowEvent *event)
{
    TfrmEditData::showEvent(event);
    tmrCloser->stop();
    ApplyBehalf(Behalf);
    applyWording();
    const QString refusal = Refusal();
    if (refusal.isEmpty())
        return;
    // The message waits for the event loop, so it appears after the show event has finished rather
    // than in the middle of it. The closing timer starts only once the user has dismissed the
    // message.
    QTimer::singleShot(0, this, [this, refusal] {
        Interaction().Inform(this, windowTitle(), refusal);
        tmrCloser->start();
    });
}

void TfrmEditCall::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken here and goes no further, so the base form does not act on it and a stray
    // key press does not throw away what was typed.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TfrmEditData::keyPressEvent(event);
}

// Gives the reason why the vehicle cannot be handled, or an empty string if it can. A missing row
// is tested first, then an existing sale, then the status, so a sold vehicle gets the message with
// its sale date whatever its status says.
QString TfrmEditCall::Refusal() const
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return QStringLiteral("It is NOT a WillCall / IF Vehicle. There is nothing to process!");
    if (!text("SALE_DATE").isEmpty())
        return QStringLiteral("It is too late to handle this WillCall / IF. The Vehicle is already SOLD on %1!")
            .arg(adsMaster->FieldByName(QStringLiteral("SALE_DATE"))->DisplayText());
    const QString willCall = text("WILLCALL");
    // "Called" is let through as well as "Yes", so a call that was already answered can be opened
    // again as long as the vehicle is unsold.
    if (willCall != QLatin1String("Yes") && willCall != QLatin1String("Called"))
        return QStringLiteral("It is NOT a WillCall / IF Vehicle. There is nothing to process!");
    return QString();
}

void TfrmEditCall::applyWording()
{
    // Without a data module the "Will Call" wording is used.
    const bool wholeCar = DataModule() && DataModule()->Session.WholeCarAuction;
    setWindowTitle(wholeCar ? QStringLiteral("IF Handling") : QStringLiteral("Will Call Handling"));
    rgWillCall->setTitle(wholeCar ? QStringLiteral("IF Status") : QStringLiteral("Will Call Status"));
    boxVendor->setTitle(wholeCar ? QStringLiteral("Seller Behalf") : QStringLiteral("Vendor Behalf"));
    rgWillCallChoice->setTitle(wholeCar ? QStringLiteral("IF Choice") : QStringLiteral("Will Call Choice"));
    Label2->setText(wholeCar ? QStringLiteral("Floor") : QStringLiteral("Minimum Bid"));
}

// Tests whether the text occurs in the joined names, ignoring case and outer blanks. "counter"
// counts as set, while "Accepted" and "Declined", which are outcomes and not seller choices, do
// not. The empty test is needed because an empty string is contained in every string.
bool TfrmEditCall::ChoiceSet(const QString &choice)
{
    return !choice.trimmed().isEmpty() && QStringLiteral("ConfirmCounterNegotiate").contains(choice.trimmed(), Qt::CaseInsensitive);
}

void TfrmEditCall::EnableSellerPanel(bool enable)
{
    // The list is walked as well as the box because some seller controls lie in the vehicle box,
    // which has to stay enabled for its buttons.
    for (QWidget *control : std::as_const(m_sellerControls))
        control->setEnabled(enable);
    boxVendor->setEnabled(enable);
}

void TfrmEditCall::EnableBuyerPanel(bool enable)
{
    for (QWidget *control : std::as_const(m_buyerControls))
        control->setEnabled(enable);
    boxBuyer->setEnabled(enable);
    // A sale amount that is still null starts as the bid amount: with a bid of 5000 the clerk sees
    // 5000 and may change it. An amount already there, even 0, is left alone. This puts the row
    // into edit mode, so enabling the panel can leave a pending change.
    if (enable && adsMaster->Active() && !adsMaster->IsEmpty() && adsMaster->FieldByName(QStringLiteral("SALE_AMOUNT"))->IsNull()) {
        editRow();
        adsMaster->FieldByName(QStringLiteral("SALE_AMOUNT"))->SetValue(adsMaster->FieldByName(QStringLiteral("BID_AMOUNT"))->Value());
    }
}

// Switches the panels for the side being served. The panels go first and the buttons after them,
// because enabling a panel turns on all its buttons and would undo the finer setting.
void TfrmEditCall::ApplyBehalf(const QString &behalf)
{
    const QString choice = text("WILLCALL_CHOICE");
    const bool set = ChoiceSet(choice);
    if (behalf == QLatin1String("BUYER")) {
        EnableSellerPanel(false);
        EnableBuyerPanel(true);
        return;
    }
    EnableSellerPanel(true);
    if (behalf == QLatin1String("BOTH")) {
        EnableBuyerPanel(true);
        // With both sides present, a confirmed choice is finished with Save, while a counter offer
        // or negotiation needs the buyer's Accept or Decline. Without a seller choice, all three
        // are off.
        const bool confirm = choice.compare(QLatin1String("Confirm"), Qt::CaseInsensitive) == 0;
        btnPost->setEnabled(set && confirm);
        btnAccept->setEnabled(set && !confirm);
        btnDecline->setEnabled(set && !confirm);
        return;
    }
    EnableBuyerPanel(false);
    btnPost->setEnabled(set);
}

// Writes the seller's choice into the row, unposted, and adjusts the buttons to it. For "BOTH",
// "Confirm" opens Save and shuts the buyer panel, and another choice does the reverse. The radio
// button is set again, under the flag, so that it also follows when the choice comes from
// elsewhere than a click.
void TfrmEditCall::ChooseChoice(const QString &choice)
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    editRow();
    adsMaster->FieldByName(QStringLiteral("WILLCALL_CHOICE"))->SetValue(choice);
    m_showing = true;
    rgWillCallChoice->SetItemIndex(int(kCallChoices.indexOf(choice)));
    m_showing = false;
    if (Behalf == QLatin1String("VENDOR")) {
        btnPost->setEnabled(ChoiceSet(choice));
    } else if (Behalf == QLatin1String("BOTH")) {
        const bool confirm = choice == QLatin1String("Confirm");
        btnPost->setEnabled(confirm);
        EnableBuyerPanel(!confirm);
    }
}

QString TfrmEditCall::TalkComment(const QDate &auctionDate, const QString &auctionCode, bool wholeCar, const QString &talkedTo,
                                  const QString &choice, Money bidAmount, Money saleAmount)
{
    // Puts the larger of the two amounts in the text: a bid of 5000 with a sale amount of 5200 is
    // reported as 5200. The C locale keeps the month name English on every workstation, as in
    // "2024-Mar-05". All values go into one arg call, so a percent sign typed in the talked-to
    // name is not taken for a placeholder.
    const QString word = wholeCar ? QStringLiteral("IF") : QStringLiteral("WillCall");
    return QStringLiteral("Auction: %1-%2, %3 Talked To: %4, %3 Choice: %5, Bid Amount: %6")
        .arg(QLocale::c().toString(auctionDate, QStringLiteral("yyyy-MMM-dd")), auctionCode, word, talkedTo, choice,
             ShortAmountText(std::max(bidAmount, saleAmount)));
}

void TfrmEditCall::editRow()
{
    // Does nothing if the row is already being edited, so callers can use it before each change
    // without losing earlier ones.
    if (adsMaster->state() == TDataSet::dsBrowse)
        adsMaster->Edit();
}

bool TfrmEditCall::postRow()
{
    // A field still being typed in is written first.
    if (auto *edit = qobject_cast<TDBEdit *>(focusWidget()))
        Q_EMIT edit->editingFinished();
    try {
        adsMaster->Post();
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return false;
    }
    // Moved on only after a successful post; after a failed one the name still counts as new, and
    // the next try adds its comment.
    m_talkedToBefore = text("WILLCALL_TALKED_TO");
    return true;
}

// Stores an answer that is not a sale, clearing the sold and paid marks. An empty choice leaves
// the row's WILLCALL_CHOICE as it is, which Save uses to keep "Counter" or "Negotiate".
bool TfrmEditCall::postOutcome(const QString &choice)
{
    editRow();
    adsMaster->FieldByName(QStringLiteral("WILLCALL"))->SetValue(QStringLiteral("Called"));
    if (!choice.isEmpty())
        adsMaster->FieldByName(QStringLiteral("WILLCALL_CHOICE"))->SetValue(choice);
    adsMaster->FieldByName(QStringLiteral("IS_SOLD"))->Clear();
    adsMaster->FieldByName(QStringLiteral("IS_PAID"))->Clear();
    return postRow();
}

Money TfrmEditCall::SaleAmount() const
{
    // Only a blank amount falls back to the bid; a typed 0 stays 0.
    return text("SALE_AMOUNT").isEmpty() ? amount("BID_AMOUNT") : amount("SALE_AMOUNT");
}

bool TfrmEditCall::sell(const QString &choice)
{
    // The field still being typed in must reach the row before SaleAmount reads it, or the sale
    // would go through at the previous amount.
    if (auto *edit = qobject_cast<TDBEdit *>(focusWidget()))
        Q_EMIT edit->editingFinished();
    const Money saleAmount = SaleAmount();
    // The old values are what the server is asked to compare with, because the current ones may
    // already be changed. If the row was read as "Counter" and the clerk then picked "Confirm",
    // the field holds "Confirm" but the old value is still "Counter".
    editRow();
    // The will call as this desk read it: the server refuses the sale when another clerk answered
    // it meanwhile (a decline is not overturned by an older screen).
    const SaleRoutines::TReadCall read{adsMaster->FieldByName(QStringLiteral("WILLCALL"))->OldValue().toString().trimmed(),
                                       adsMaster->FieldByName(QStringLiteral("WILLCALL_CHOICE"))->OldValue().toString().trimmed()};
    adsMaster->FieldByName(QStringLiteral("WILLCALL"))->SetValue(QStringLiteral("Called"));
    adsMaster->FieldByName(QStringLiteral("WILLCALL_CHOICE"))->SetValue(choice);
    adsMaster->FieldByName(QStringLiteral("SALE_AMOUNT"))->SetAsMoney(saleAmount);
    // The fee is passed as it stands in the row, including one typed or calculated but not yet
    // posted; an absent column is passed as an empty value.
    const TField *fee = adsMaster->FindField(QStringLiteral("BUYER_FEE"));
    TDataConnection *connection = adsMaster->Connection();
    try {
        // The sale first (judged against what was read), then the desk's other edits (the
        // talked-to, the counter offer), which leave the sale as the server wrote it.
        TScopedTransaction transaction(*connection);
        SaleRoutines::ConfirmConditionalSale(*connection, int(AuctionId), int(InventoryId), choice, QVariant::fromValue(saleAmount),
                                              fee ? fee->Value() : QVariant(), read);
        adsMaster->Post();
        transaction.commit();
    } catch (const ZException &e) {
        // The row is reloaded only if the post had gone through before the failure. If the routine
        // itself refused, the row is still in edit mode and the clerk's entries stay on the
        // screen.
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        // A refused sale undid the desk's post with it: the row shows what the server holds.
        if (adsMaster->state() == TDataSet::dsBrowse)
            LoadData();
        return false;
    }
    m_talkedToBefore = text("WILLCALL_TALKED_TO");
    return true;
}

// Acts on the seller's choice: "Confirm" sells the vehicle, any other choice just stores the call.
// Returns true only when the form is closing.
bool TfrmEditCall::Save()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return false;
    if (auto *edit = qobject_cast<TDBEdit *>(focusWidget()))
        Q_EMIT edit->editingFinished();
    if (text("WILLCALL_CHOICE") != QLatin1String("Confirm")) {
        // The call is written as it stands; without an amount the clerk stays to give one.
        if (!postOutcome(QString()))
            return false;
        // Tested after the post, so a counter offer with an amount of 0 is already stored as
        // "Called" when the message appears; the clerk can then fill in the amount and save again.
        if (amount("COUNTER_OFFER_AMOUNT") <= Money()) {
            Interaction().Error(this, QStringLiteral("Error"),
                                QStringLiteral("The Amount Cannot Be 0, If You Select Counter Offer or Negotiate Option!"));
            edtCounterAmount->setFocus();
            return false;
        }
        // The call is stored by now, so cancelling the dataset loses nothing. The dialog result is
        // Cancel because no sale was made.
        finish(ModalResult::Cancel);
        return true;
    }
    editRow();
    // Answering No, or a refused sale, leaves the form open and prints nothing.
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"), kSellQuestion) || !sell(QStringLiteral("Confirm")))
        return false;
    printSaleDocuments();
    finish(ModalResult::Ok);
    return true;
}

bool TfrmEditCall::Accept()
{
    // The order of the tests matters: the question comes only for a loaded row, and the sale only
    // after Yes. The choice stored is "Accepted", which sets a buyer's acceptance apart from the
    // seller's "Confirm".
    if (!adsMaster->Active() || adsMaster->IsEmpty() || !Interaction().AskYesNo(this, QStringLiteral("Confirm"), kSellQuestion) ||
        !sell(QStringLiteral("Accepted")))
        return false;
    printSaleDocuments();
    finish(ModalResult::Ok);
    return true;
}

// Unlike ConditionalSale::Decline, this posts the form's row, so a talked-to name or other amounts
// typed before are stored with the decline, and no no-sale date is set.
bool TfrmEditCall::Decline()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty() ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Are You Sure You Want To Decline This Vehicle?")) ||
        !postOutcome(QStringLiteral("Declined")))
        return false;
    LoadData();
    finish(ModalResult::Ok);
    return true;
}

void TfrmEditCall::CalcFee()
{
    if (!DataModule() || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // The fee depends on the sale amount, so an amount still being typed is put into the row
    // first. The result is only entered in the row and reaches the database with the next post.
    if (auto *edit = qobject_cast<TDBEdit *>(focusWidget()))
        Q_EMIT edit->editingFinished();
    editRow();
    try {
        const Money fee = DataModule()->CalculateBuyerFee(AuctionId, integer("SALE_LINE_ID"), InventoryId,
                                                          integer("BIDDER_ID"), amount("SALE_AMOUNT"));
        adsMaster->FieldByName(QStringLiteral("BUYER_FEE"))->SetAsMoney(fee);
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
    }
}

void TfrmEditCall::printSaleDocuments()
{
    PrintSaleDayDocuments(DataModule(), int(AuctionId), int(InventoryId), true, false, false);
}

void TfrmEditCall::finish(int result)
{
    // Unposted edits are dropped only on Cancel; the Ok paths come here after their row has been
    // written.
    if (result == ModalResult::Cancel)
        adsMaster->Cancel();
    done(result);
}

// Reads a column as trimmed text and gives an empty string if the dataset is closed or empty or
// lacks the column, so the checks on the row can run before it is loaded. The two readers below do
// likewise with a zero value.
QString TfrmEditCall::text(const char *field) const
{
    const TField *column = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return column ? column->AsString().trimmed() : QString();
}

qint64 TfrmEditCall::integer(const char *field) const
{
    const TField *column = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return column ? column->AsInteger() : 0;
}

Money TfrmEditCall::amount(const char *field) const
{
    const TField *column = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return column ? column->AsMoney() : Money();
}
