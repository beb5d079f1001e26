/*
 * Runs the dialog that settles one vehicle after bidding on it has stopped. PrepareData binds the
 * auction and connection, and LoadData then reads the row, registers an internet winner and fills
 * in a proposed amount, buyer number and will call. The event filter walks the clerk from amount
 * to buyer number to the matching button, while UpdateActions keeps the buttons in step with what
 * is typed. Sale and Call preset the will-call fields and go through SaveBid, which hands the
 * entry to the server and reads the row back. The buttons that end the dialog finish in closeWith,
 * which clears the bid where needed before closing.
 */
#include "auctions/editvirtualbid.h"

#include "auctions/auctionamounts.h"
#include "auctions/auctionservices.h"
#include "auctions/bidentryeditors.h"
#include "auctions/biddingcalls.h"
#include "auctions/saleroutines.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/formatvalue.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shared by the Enter/Tab handling of the number box and by SaveBid, so both refuse an empty
// number in the same words.
const QString kTypeBuyerNumber = QStringLiteral("You should type Buyer Number in order to sell this Vehicle.");
} // namespace

TfrmEditVirtualBid::TfrmEditVirtualBid(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
    , adsBuyerInfo(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmEditVirtualBid"));
    setWindowTitle(QStringLiteral("Edit Virtual Winning Bid"));
    resize(760, 560);
    // The inner joins give no row when the vehicle, auction or sale line is missing, and LoadData
    // stops early on that. The buyer view is left-joined on BIDUSERID, so a vehicle without an
    // internet bidder still loads.
    adsMaster->SetSQL(QStringLiteral(
        "SELECT ai.auction_id,a.the_date as auction_date,a.code as auction_code,B.num as buyer_num, ai.sale_line_id,"
        "s.name as sale_line_name,ai.run_number,ai.seq_order,ai.inventory_id, i.ctrl_num,i.year,i.make,i.model,i.color,"
        "i.minimum_bid,i.sale_date,i.mileage_current, ai.buyer_id,ai.buyer_auction_id,ai.biduserid,ai.bidcurbid,ai.bidmaxbid,"
        "ai.bid_amount, ai.sale_amount,ai.buyer_fee,ai.draft_fee,i.picture1, ai.misc_fee,ai.delivery_fee, ai.tax_fee,"
        "ai.gate_fee,ai.load_fee,ai.title_fee,ai.renege_fee,ai.internet_fee, ai.storage_fee,ai.late_fee,ai.willcall_choice, "
        "ai.willcall,ai.willcall_talked_to, ai.counter_offer_amount,ai.is_sold,ai.is_paid,ai.bidaliasid,ai.quendrix_sale_event "
        "FROM pl_auction_inventory ai join pl_inventory i on i.id = ai.inventory_id join pl_auction a on a.id = ai.auction_id "
        "join pl_sale_line s on s.id = ai.sale_line_id left join vw_pl_buyer_orgbox b on b.id = ai.biduserid "
        "WHERE ai.auction_id = :auction_id AND ai.inventory_id = :key"));
    // The select spans several tables, so the one that posts go to is named here, and its row is
    // identified by auction and vehicle together.
    adsMaster->UpdateTableName = QStringLiteral("PL_AUCTION_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("AUCTION_ID"), QStringLiteral("INVENTORY_ID")};
    // Runs on every open, not once, because reopenMaster closes and opens the dataset again. The
    // read-only columns are shown for information; most come from the joined tables. Columns not
    // found are skipped.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        for (const char *name : {"AUCTION_DATE", "AUCTION_CODE", "BUYER_NUM", "SALE_LINE_NAME", "RUN_NUMBER", "SEQ_ORDER", "CTRL_NUM",
                                 "YEAR", "MAKE", "MODEL", "COLOR", "MINIMUM_BID", "SALE_DATE", "MILEAGE_CURRENT", "PICTURE1"})
            if (TField *field = adsMaster->FindField(QLatin1String(name)))
                field->ReadOnly = true;
        // This format is why the amount box can hold text with thousands separators, which
        // typedBid has to read back.
        for (const char *name : {"MINIMUM_BID", "BIDCURBID", "BIDMAXBID", "BID_AMOUNT", "SALE_AMOUNT", "BUYER_FEE"})
            if (TField *field = adsMaster->FindField(QLatin1String(name)))
                field->DisplayFormat = MoneyDisplayFormat();
    });
    adsBuyerInfo->setObjectName(QStringLiteral("adsBuyerInfo"));
    // The contact columns fall back from the office to its company and then to a fixed word: with
    // no phone at either level the panel reads "Phone". The same holds for CITY and STATE, which
    // SaveBid puts in its audience message. ADDRESS1 has no such fallback.
    adsBuyerInfo->SetSQL(QStringLiteral(
        "select O.id,C.code as num,O.name,C.name as company_name, O.address1,O.address2, nvl(O.city,nvl(C.city,'City')) as city, "
        "nvl(O.state,nvl(C.state,'State')) as state, nvl(O.zip,nvl(C.zip,'Zip')) as zip, nvl(O.phone,nvl(C.phone,'Phone')) as phone, "
        "nvl(O.fax,nvl(C.fax,'Fax')) as fax, nvl(O.email,nvl(C.email,'E-Mail')) as email from pl_orgbox O left join pl_company C "
        "on C.id = O.company_id where O.id = :orgbox_id"));

    // Makes a read-only label bound to a column, so it follows the dataset by itself when the row
    // is read again.
    const auto shown = [](QWidget *owner, TAstaClientDataSet *dataSet, const char *name, const char *field) {
        auto *label = Named(name, new TDBText(owner));
        label->SetDataSource(dataSet, QLatin1String(field));
        return label;
    };
    // Bid info: the vehicle, its picture, and the entry of the sale.
    auto *grpBidInfo = Named("grpBidInfo", new QGroupBox(QStringLiteral("Bid Info"), pnlClient));
    auto *info = new QGridLayout(grpBidInfo);
    int row = 0;
    // Captures row by reference and advances it, so the order of the calls below is the order on
    // screen.
    const auto addShown = [&](const char *caption, const char *name, const char *field) {
        info->addWidget(new QLabel(QLatin1String(caption), grpBidInfo), row, 0);
        info->addWidget(shown(grpBidInfo, adsMaster, name, field), row++, 1);
    };
    addShown("Auction", "dbtAuctionDate", "AUCTION_DATE");
    // The code gets no caption of its own; it sits directly under the auction date.
    info->addWidget(shown(grpBidInfo, adsMaster, "dbtAuctionCode", "AUCTION_CODE"), row++, 1);
    addShown("Sale Line Name", "dbtSaleLineName", "SALE_LINE_NAME");
    addShown("Run #", "dbtRunNumber", "RUN_NUMBER");
    addShown("Stock #", "dbtStockNumber", "CTRL_NUM");
    addShown("Year", "dbtYear", "YEAR");
    addShown("Make", "dbtMake", "MAKE");
    addShown("Model", "dbtModel", "MODEL");
    addShown("Color", "dbtColor", "COLOR");
    addShown("Mileage", "dbtMileage", "MILEAGE_CURRENT");
    addShown("Min.Bid", "dbtMinimumBid", "MINIMUM_BID");
    imgCar = Named("imgCar", new QLabel(grpBidInfo));
    imgCar->setFixedSize(200, 150);
    imgCar->setFrameShape(QFrame::Box);
    // Eleven rows are filled by now, so row is 11 and the picture spans rows 0 to 10 beside them.
    // It has to be added after those rows for the span to fit.
    info->addWidget(imgCar, 0, 2, row, 1);
    // The data module's picture menu: its "Load Picture" switch decides whether photos load.
    imgCar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgCar, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (TdmMain *dm = DataModule())
            dm->popLoadPicture->popup(imgCar->mapToGlobal(at));
    });
    auto *divider = new QFrame(grpBidInfo);
    divider->setFrameShape(QFrame::HLine);
    info->addWidget(divider, row++, 0, 1, 3);

    edtAmount = Named("edtAmount", new TDBEdit(grpBidInfo));
    edtAmount->SetDataSource(adsMaster, QStringLiteral("BID_AMOUNT"));
    edtBuyerNumber = Named("edtBuyerNumber", new TDBEdit(grpBidInfo));
    edtBuyerNumber->SetDataSource(adsMaster, QStringLiteral("BUYER_AUCTION_ID"));
    cmbWillCall = Named("cmbWillCall", new TDBComboBox(grpBidInfo));
    // These texts are compared literally in UpdateActions, the event filter, SaveBid and
    // EditWillCall, so changing one here means changing it there too.
    cmbWillCall->SetItems({QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Called")});
    cmbWillCall->SetDataSource(adsMaster, QStringLiteral("WILLCALL"));
    dbtBuyerFee = shown(grpBidInfo, adsMaster, "dbtBuyerFee", "BUYER_FEE");
    btnBuyerFee = Named("btnBuyerFee", new QToolButton(grpBidInfo));
    btnWillCall = Named("btnWillCall", new QToolButton(grpBidInfo));
    info->addWidget(new QLabel(QStringLiteral("Amount"), grpBidInfo), row, 0);
    info->addWidget(edtAmount, row++, 1);
    info->addWidget(new QLabel(QStringLiteral("Bidder #/Buyer #"), grpBidInfo), row, 0);
    info->addWidget(edtBuyerNumber, row++, 1);
    info->addWidget(new QLabel(QStringLiteral("Will Call (Y/ N)"), grpBidInfo), row, 0);
    info->addWidget(cmbWillCall, row, 1);
    info->addWidget(btnWillCall, row++, 2, Qt::AlignLeft);
    info->addWidget(new QLabel(QStringLiteral("Buyer Fee"), grpBidInfo), row, 0);
    info->addWidget(dbtBuyerFee, row, 1);
    info->addWidget(btnBuyerFee, row++, 2, Qt::AlignLeft);
    btnSave = NamedButton(grpBidInfo, "btnSave", QStringLiteral("Save"));
    btnSale = NamedButton(grpBidInfo, "btnSale", QStringLiteral("&Sale"));
    btnCall = NamedButton(grpBidInfo, "btnCall", QStringLiteral("&Call"));
    btnNoSale = NamedButton(grpBidInfo, "btnNoSale", QStringLiteral("&No Sale"));
    btnContinue = NamedButton(grpBidInfo, "btnContinue", QStringLiteral("Continue &Bidding"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnSave, btnSale, btnCall, btnNoSale, btnContinue})
        buttons->addWidget(button);
    info->addLayout(buttons, row++, 0, 1, 3);

    // Buyer info, in bold.
    auto *grpBuyerInfo = Named("grpBuyerInfo", new QGroupBox(QStringLiteral("Buyer Info"), pnlClient));
    auto *buyer = new QGridLayout(grpBuyerInfo);
    QFont bold = grpBuyerInfo->font();
    bold.setBold(true);
    row = 0;
    for (const auto &[caption, name, field] :
         {std::tuple{"Buyer #:", "dbtBuyerNum", "NUM"}, std::tuple{"Bidder:", "dbtBuyerName", "NAME"},
          std::tuple{"Company:", "dbtBuyerCompany", "COMPANY_NAME"}, std::tuple{"Address:", "dbtBuyerAddress", "ADDRESS1"},
          std::tuple{"City:", "dbtBuyerCity", "CITY"}, std::tuple{"State:", "dbtBuyerState", "STATE"},
          std::tuple{"ZIP:", "dbtBuyerZip", "ZIP"}, std::tuple{"Phone:", "dbtBuyerPhone", "PHONE"}}) {
        buyer->addWidget(new QLabel(QLatin1String(caption), grpBuyerInfo), row, 0);
        TDBText *label = shown(grpBuyerInfo, adsBuyerInfo, name, field);
        label->setFont(bold);
        buyer->addWidget(label, row++, 1);
    }
    buyer->setRowStretch(row, 1);

    auto *layout = new QHBoxLayout(pnlClient);
    layout->addWidget(grpBidInfo, 3);
    layout->addWidget(grpBuyerInfo, 2);
    // The bottom bar keeps only Cancel, which asks first.
    btnOk->hide();
    // Removes the connections from Cancel to this dialog before CancelSale is connected. In the
    // other order the new connection would be removed as well; without this line the earlier
    // handlers would still run beside the question.
    disconnect(btnCancel, &QPushButton::clicked, this, nullptr);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditVirtualBid::CancelSale);

    const auto action = [this](const char *name, const QString &caption, const QString &hint, const std::function<void()> &run) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, run);
        // Adding the action to the dialog is what makes its shortcut work, since it sits in no
        // menu or toolbar.
        addAction(a);
        return a;
    };
    actBuyerFee = action("actBuyerFee", QStringLiteral("Buyer &Fee"),
                         QStringLiteral("To calculate/change Buyer Fee of the vehicle. Hot key = Ctrl+F..."), [this] { EditBuyerFee(); });
    actBuyerFee->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    actWillCall = action("actWillCall", QStringLiteral("&Will Call"), QStringLiteral("To handle Will Call (Vendor behalf) for the vehicle..."),
                         [this] { EditWillCall(); });
    actSaveBid = action("actSaveBid", QStringLiteral("Save"),
                        QStringLiteral("To save the current bid (sale or will call) as-is for the vehicle..."), [this] { SaveBid(); });
    actSaleBid = action("actSaleBid", QStringLiteral("&Sale"),
                        QStringLiteral("To make SALE (regardless of current willcall value) of the vehicle to the current bidder for the "
                                       "current bid amount..."),
                        [this] { SaleBid(); });
    actCallBid = action("actCallBid", QStringLiteral("&Call"),
                        QStringLiteral("To make WILLCALL (regardless of current willcall value) of the vehicle to the current bidder for "
                                       "the current bid amount..."),
                        [this] { CallBid(); });
    actNoSale = action("actNoSale", QStringLiteral("&No Sale"), QStringLiteral("To make NO SALE (regardless of all current values) of the vehicle..."),
                       [this] { NoSale(); });
    actContinue = action("actContinue", QStringLiteral("Continue &Bidding"), QStringLiteral("To continue bidding for the vehicle..."),
                         [this] { ContinueBid(); });
    const QList<std::pair<QAbstractButton *, QAction *>> bound = {{btnBuyerFee, actBuyerFee}, {btnWillCall, actWillCall},
                                                                  {btnSave, actSaveBid},      {btnSale, actSaleBid},
                                                                  {btnCall, actCallBid},      {btnNoSale, actNoSale},
                                                                  {btnContinue, actContinue}};
    // The buttons trigger the actions and have no handlers of their own, so Ctrl+F and a click on
    // Buyer Fee take the same path. The second pass in UpdateActions copies the enabled state the
    // same way.
    for (const auto &[button, act] : bound) {
        connect(button, &QAbstractButton::clicked, act, &QAction::trigger);
        button->setToolTip(act->toolTip());
    }
    btnBuyerFee->setText(QStringLiteral("Buyer Fee"));
    btnWillCall->setText(QStringLiteral("Will Call"));
    // Enter and Tab in these three controls are handled by eventFilter, which stores the value and
    // picks the next control.
    for (QWidget *field : {static_cast<QWidget *>(edtAmount), static_cast<QWidget *>(edtBuyerNumber), static_cast<QWidget *>(cmbWillCall)})
        field->installEventFilter(this);
    // UpdateActions looks at the text in the boxes, not at the fields, so the buttons react while
    // the clerk is still typing.
    for (TDBEdit *field : {edtAmount, edtBuyerNumber})
        connect(field, &QLineEdit::textChanged, this, &TfrmEditVirtualBid::UpdateActions);
    connect(cmbWillCall, &QComboBox::currentTextChanged, this, &TfrmEditVirtualBid::UpdateActions);
    connect(adsMaster, &TAstaClientDataSet::rowChanged, this, &TfrmEditVirtualBid::UpdateActions);
    // A vehicle sold for good takes no change: an edit begun on it is refused once the control
    // that began it is done, and undone.
    connect(adsMaster, &TAstaClientDataSet::stateChanged, this, [this] {
        // The queued call runs after the current event, and refuseSoldEdit tests the state again
        // because the edit may have ended by then.
        if (adsMaster->state() == TDataSet::dsEdit && !text("SALE_DATE").isEmpty())
            QMetaObject::invokeMethod(this, &TfrmEditVirtualBid::refuseSoldEdit, Qt::QueuedConnection);
    });

    // Held as a function object, so it can be replaced. This default does nothing until
    // PrepareData has created m_calls, and it reads InventoryId at the time of the call.
    SendToAudience = [this](const QString &message) {
        if (m_calls)
            m_calls->SendAudienceMessage(InventoryId, message);
    };
}

// An empty number means no internet winner was registered. With number "57" the result is "57", or
// "Internet" when the pool hides buyer numbers; LoadData then sends "Winner: #57." or "Winner:
// #Internet."
QString TfrmEditVirtualBid::WinnerText(const QString &number, bool hideNumbers)
{
    if (number.isEmpty())
        return QStringLiteral("Local");
    return hideNumbers ? QStringLiteral("Internet") : number;
}

// Returns false once the refusal has been reported, so callers just stop. True can still come with
// an empty amount, and each caller has to decide what that means.
bool TfrmEditVirtualBid::typedBid(std::optional<Money> &amount)
{
    // The box may show the amount with its thousands separators; a text that is no amount is
    // refused, never taken as 0.
    QString refusal;
    amount = TypedAmount(edtAmount->text(), QStringLiteral("Amount"), &refusal);
    if (refusal.isEmpty())
        return true;
    RefuseTypedAmount(edtAmount, refusal);
    return false;
}

// A closed dataset or an unknown column gives an invalid variant, which converts to 0, so callers
// can write value("BIDUSERID").toLongLong() without checking first.
QVariant TfrmEditVirtualBid::value(const char *field) const
{
    const TField *f = adsMaster->Active() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? f->Value() : QVariant();
}

// Null and blank both come out as an empty string, so isEmpty() is enough to test whether a column
// is filled.
QString TfrmEditVirtualBid::text(const char *field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Leaves a running edit alone, so values already set in it are kept.
void TfrmEditVirtualBid::ensureEdit()
{
    if (adsMaster->state() != TDataSet::dsEdit)
        adsMaster->Edit();
}

// Starts an edit if none is open. On a vehicle with a sale date that start also queues
// refuseSoldEdit, which drops the value again.
void TfrmEditVirtualBid::setField(const char *field, const QVariant &value)
{
    ensureEdit();
    adsMaster->FieldByName(QLatin1String(field))->SetValue(value);
}

// Reads a setting of the session's pool. Without a data module the text is empty, and the callers'
// toInt() turns that into 0, the same as a setting that is off.
QString TfrmEditVirtualBid::poolValue(const char *column) const
{
    TdmMain *dm = DataModule();
    return dm ? dm->GetFieldsById(dm->Session.PoolId, QStringLiteral("PL_POOL"), QLatin1String(column)).trimmed() : QString();
}

// AuctionId must be set before this runs, because the query parameter is bound here and not again
// on later opens.
void TfrmEditVirtualBid::PrepareData()
{
    TfrmEditData::PrepareData();
    TdmMain *dm = DataModule();
    if (dm && dm->DataConnection()) {
        adsBuyerInfo->SetConnection(dm->DataConnection());
        // Created once and kept for later calls; LoadData points it at the auction and sale line
        // of the vehicle.
        if (!m_calls)
            m_calls = new TBiddingCalls(dm->DataConnection(), this);
    }
    adsMaster->ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
}

// Closes first, so the previous buyer's details never stay beside a new number. An id of 0 or less
// leaves the panel empty.
void TfrmEditVirtualBid::openBuyer(qint64 orgboxId)
{
    adsBuyerInfo->Close();
    if (orgboxId <= 0)
        return;
    const auto progress = ProgressScope(Progress, QStringLiteral("Getting Buyer Info in process..."));
    adsBuyerInfo->ParamByName(QStringLiteral("orgbox_id"))->SetValue(orgboxId);
    try {
        adsBuyerInfo->Open();
    } catch (const ZException &) {
        // The buyer panel stays empty; the sale does not depend on it.
    }
}

// The base class loads the row first, since everything below reads it. The order after that
// matters too: the winner's number is needed for the fields, and the fields for the audience
// message.
void TfrmEditVirtualBid::LoadData()
{
    TfrmEditData::LoadData();
    InventoryId = Key.toLongLong();
    BidUserId = int(value("BIDUSERID").toLongLong());
    showCarPicture();
    adsBuyerInfo->Close();
    // The flags belong to one vehicle. A fee edited for the previous one would otherwise stop
    // SaveBid from calculating this one's.
    FeeEdited = ContinueBidding = false;
    CloseIntent = TCloseIntent::None;
    if (adsMaster->IsEmpty())
        return;
    if (m_calls) {
        m_calls->AuctionId = AuctionId;
        m_calls->SaleLineId = value("SALE_LINE_ID").toLongLong();
    }
    QString winner;
    TdmMain *dm = DataModule();
    // Ids 0 and 1 are not treated as internet winners: no number is requested, winner stays empty
    // and the audience is told "Local".
    if (BidUserId > 1 && dm) {
        // An internet winner becomes a bidder of the auction; its number is the buyer number.
        const auto progress = ProgressScope(Progress, QStringLiteral("Register Bidder/Getting Buyer # in process..."));
        ParamList params;
        params.add(QStringLiteral("auction_id"), qint64(AuctionId));
        params.add(QStringLiteral("bidder_id"), qint64(BidUserId));
        winner = dm->GetSQLValue(QStringLiteral("select sresult from pl_bc_register_bidder(:auction_id, :bidder_id)"), params).trimmed();
        openBuyer(BidUserId);
    }
    // A sold or paid vehicle is shown as it is.
    if (text("SALE_DATE").isEmpty() && value("IS_PAID").toInt() != 1) {
        // Opens the edit that the proposed values below go into; they stay pending until something
        // posts them or SaveBid sends them to the server.
        ensureEdit();
        bool isNumber = false;
        const qint64 number = winner.toLongLong(&isNumber);
        // A reply that is no number, the empty one included, clears the column, so for a local
        // winner the clerk starts with an empty number box.
        adsMaster->FieldByName(QStringLiteral("BUYER_AUCTION_ID"))->SetValue(isNumber ? QVariant(number) : QVariant());
        // The bid reached in the bidding replaces whatever amount the row held before.
        adsMaster->FieldByName(QStringLiteral("BID_AMOUNT"))->SetValue(value("BIDCURBID"));
        // Strictly below: with a minimum of 5,000 a bid of 4,500 turns the box red and sets the
        // will call to Yes, while 5,000 itself leaves it normal and sets No.
        const bool below = AmountOf(value("MINIMUM_BID")) > AmountOf(value("BID_AMOUNT"));
        QPalette palette = edtAmount->palette();
        // The normal colour is set explicitly, because the box may still be red from the vehicle
        // loaded before.
        palette.setColor(QPalette::Base, below ? Qt::red : QApplication::palette().color(QPalette::Base));
        edtAmount->setPalette(palette);
        adsMaster->FieldByName(QStringLiteral("WILLCALL"))->SetAsString(below ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    {
        const auto progress = ProgressScope(Progress, QStringLiteral("Sending Winner VB message in progress..."));
        // Sent after the fields are set, because the message quotes the will call just decided.
        SendToAudience(QStringLiteral("Winner: #%1. WillCall: %2.")
                           .arg(WinnerText(winner, poolValue("bc_do_not_show_buyer_num").toInt() > 0), text("WILLCALL")));
    }
    // The buyer domain's placeholder bidders of the internet platforms, which Save checks.
    OpenBuyerDomain(
        dm, [this](const QString &text) { if (Progress) Progress->Push(text); }, [this] { if (Progress) Progress->Pop(); });
    // Sets the buttons for the loaded row; the focus then goes to the buyer number, the value
    // still to be confirmed.
    UpdateActions();
    focusBuyerNumber();
}

// Derives every button from the row and the three entry controls, so it can be called at any time
// and in any order. Without a row all of them except Continue Bidding are off.
void TfrmEditVirtualBid::UpdateActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    // A null IS_PAID converts to 0 and counts as unpaid.
    const bool unpaid = row && value("IS_PAID").toInt() == 0;
    const bool amount = !edtAmount->text().trimmed().isEmpty();
    const bool number = !edtBuyerNumber->text().trimmed().isEmpty();
    const QString willCall = cmbWillCall->currentText();
    actBuyerFee->setEnabled(unpaid && amount);
    // The will-call editor needs a complete entry and a will call of Yes or Called; with No there
    // is nothing to handle.
    actWillCall->setEnabled(unpaid && amount && number && (willCall == QLatin1String("Yes") || willCall == QLatin1String("Called")));
    actSaveBid->setEnabled(unpaid && amount && number);
    // Once the vendor has been called, or the choice is Confirm, Sale and Call are closed, since
    // both would wipe the recorded answer. Save keeps it and stays open.
    actSaleBid->setEnabled(unpaid && amount && number && willCall != QLatin1String("Called")
                           && text("WILLCALL_CHOICE") != QLatin1String("Confirm"));
    actCallBid->setEnabled(actSaleBid->isEnabled());
    // No Sale needs neither an amount nor a number, because it clears both.
    actNoSale->setEnabled(unpaid);
    actContinue->setEnabled(true);
    // Continue Bidding is left out of this list, as its action stays enabled and its button never
    // changes.
    const QList<std::pair<QAbstractButton *, QAction *>> bound = {{btnBuyerFee, actBuyerFee}, {btnWillCall, actWillCall},
                                                                  {btnSave, actSaveBid},      {btnSale, actSaleBid},
                                                                  {btnCall, actCallBid},      {btnNoSale, actNoSale}};
    for (const auto &[button, act] : bound)
        button->setEnabled(act->isEnabled());
}

// A disabled button cannot take the focus, so Save takes it and the keyboard path does not break
// off.
void TfrmEditVirtualBid::focusOrSave(QPushButton *button)
{
    (button->isEnabled() ? button : btnSave)->setFocus();
}

// Flips the order on each call instead of setting a fixed one, so a second call restores the
// first. When the flag becomes true, Tab runs Save, Call, Sale, No Sale. The pairs are set from
// front to back because each one builds on the one before.
void TfrmEditVirtualBid::swapCallAndSale()
{
    m_callBeforeSale = !m_callBeforeSale;
    QPushButton *first = m_callBeforeSale ? btnCall : btnSale;
    QPushButton *second = m_callBeforeSale ? btnSale : btnCall;
    QWidget::setTabOrder(btnSave, first);
    QWidget::setTabOrder(first, second);
    QWidget::setTabOrder(second, btnNoSale);
}

// Selects the text as well, so the next number typed replaces the old one.
void TfrmEditVirtualBid::focusBuyerNumber()
{
    edtBuyerNumber->setFocus();
    edtBuyerNumber->selectAll();
}

// Shows the message itself when it returns true; callers only have to stop. It goes by SALE_DATE,
// while SaveBid tests IS_SOLD separately for a vehicle marked sold without a date.
bool TfrmEditVirtualBid::alreadySold()
{
    if (text("SALE_DATE").isEmpty())
        return false;
    Interaction().Error(this, QStringLiteral("Error"),
                        QStringLiteral("This Vehicle Has Already Been SOLD On %1!!!").arg(TField::ValueText(value("SALE_DATE"))));
    return true;
}

// Reached both through the queued call and directly from PostAll. Whichever comes first cancels
// the edit, and the state test keeps the other from showing the message a second time.
void TfrmEditVirtualBid::refuseSoldEdit()
{
    if (adsMaster->state() != TDataSet::dsEdit || !alreadySold())
        return;
    adsMaster->Cancel();
}

void TfrmEditVirtualBid::PostAll()
{
    // Nothing typed into a sold vehicle's record is posted, however the dialog closes.
    if (adsMaster->state() == TDataSet::dsEdit && !text("SALE_DATE").isEmpty()) {
        // Refuses at once, because the queued refusal would come too late to stop this post.
        refuseSoldEdit();
        return;
    }
    TfrmEditData::PostAll();
}

// Returning true swallows the key, so Qt's own Tab step does not happen and the focus set here
// stands. Other events and keys go on to the base class.
bool TfrmEditVirtualBid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmEditData::eventFilter(watched, event);
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    const bool enterOrTab = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
    if (watched == cmbWillCall) {
        // The will call is chosen from its list; typed characters do not change it.
        if (!enterOrTab) {
            // Printable characters are swallowed; arrows and function keys carry no text and still
            // reach the base class.
            const QString typed = keyEvent->text();
            return (!typed.isEmpty() && typed.at(0).isPrint()) || TfrmEditData::eventFilter(watched, event);
        }
        // The buttons are brought up to date first, since focusOrSave chooses by their enabled
        // state.
        UpdateActions();
        const QString willCall = cmbWillCall->currentText();
        // Yes makes Call the likely next step, so it gets the focus and changes places with Sale
        // in the tab order.
        if (willCall == QLatin1String("Yes")) {
            focusOrSave(btnCall);
            swapCallAndSale();
        } else if (willCall == QLatin1String("Called") && text("WILLCALL_CHOICE") == QLatin1String("Confirm")) {
            btnSave->setFocus();
        } else {
            focusOrSave(btnSale);
        }
        return true;
    }
    if (!enterOrTab)
        return TfrmEditData::eventFilter(watched, event);
    if (watched == edtAmount) {
        // The internet high bidder keeps the vehicle while the amount stays within its maximum.
        std::optional<Money> typedAmount;
        // A refused text keeps the clerk in the box: the key is swallowed and the record is
        // untouched.
        if (!typedBid(typedAmount))
            return true;
        // An empty box counts as zero here, and the next step stores null for it, not an amount of
        // 0.
        const Money typed = typedAmount.value_or(Money());
        const Money maxBid = AmountOf(value("BIDMAXBID"));
        setField("BID_AMOUNT", typed > Money() ? QVariant::fromValue(typed) : QVariant());
        // With a maximum of 6,000, typing 5,500 keeps the internet bidder, whose number is looked
        // up if the field is empty. Typing 6,500 goes past the maximum, so the number is cleared
        // and the clerk must name the buyer. Without an internet bidder a number already there is
        // left alone.
        if (maxBid >= typed && typed > Money() && maxBid > Money()) {
            TdmMain *dm = DataModule();
            ParamList params;
            params.add(QStringLiteral("auction_id"), qint64(AuctionId));
            params.add(QStringLiteral("buyer_id"), value("BIDUSERID").toLongLong());
            const QString paddle = dm ? dm->GetSQLValue(QStringLiteral("select paddle_num from pl_auction_buyers where auction_id=:auction_id "
                                                                       "and buyer_id=:buyer_id"),
                                                        params)
                                            .trimmed()
                                      : QString();
            // An empty result means the bidder has no number in this auction; the field then stays
            // empty for the clerk to fill.
            if (!paddle.isEmpty() && text("BUYER_AUCTION_ID").isEmpty())
                setField("BUYER_AUCTION_ID", paddle.toLongLong());
        } else if (!text("BIDUSERID").isEmpty()) {
            setField("BUYER_AUCTION_ID", QVariant());
        }
        focusBuyerNumber();
        return true;
    }
    if (watched == edtBuyerNumber) {
        const QString typed = edtBuyerNumber->text().trimmed();
        if (typed.isEmpty()) {
            Interaction().Error(this, QStringLiteral("Error"), kTypeBuyerNumber);
            adsBuyerInfo->Close();
            focusBuyerNumber();
            return true;
        }
        std::optional<qint64> bidder;
        {
            const auto progress = ProgressScope(Progress, QStringLiteral("Checking Buyer # in process..."));
            // Text that is no number converts to 0, so the lookup is made with 0. The number
            // reaches the record only after a buyer has been found for it.
            bidder = ResolveAuctionBuyer(this, DataModule(), AuctionId, InventoryId, typed.toLongLong(nullptr));
        }
        if (!bidder) {
            adsBuyerInfo->Close();
            focusBuyerNumber();
            return true;
        }
        setField("BUYER_AUCTION_ID", typed.toLongLong());
        setField("BUYER_ID", *bidder);
        openBuyer(*bidder);
        // Setting the fields can change which buttons are allowed, so this has to come before
        // focusOrSave.
        UpdateActions();
        // With a minimum of 5,000 and a bid of 4,800 the focus goes to Call, or to Save if the
        // vendor has confirmed; at 5,000 or more it goes to Sale.
        if (AmountOf(value("MINIMUM_BID")) > AmountOf(value("BID_AMOUNT"))) {
            // Below the minimum the bid waits for the vendor: Call comes first, unless the vendor
            // already confirmed it.
            if (text("WILLCALL") == QLatin1String("Called") && text("WILLCALL_CHOICE") == QLatin1String("Confirm")) {
                btnSave->setFocus();
            } else {
                focusOrSave(btnCall);
                swapCallAndSale();
            }
        } else {
            focusOrSave(btnSale);
        }
        return true;
    }
    return TfrmEditData::eventFilter(watched, event);
}

// Checks everything before the server is asked to write, and each failed step returns false with
// the dialog still open. A vehicle already marked sold skips the recording part and only closes.
// SaleBid and CallBid end here as well.
bool TfrmEditVirtualBid::SaveBid()
{
    CloseIntent = TCloseIntent::None;
    if (alreadySold())
        return false;
    // What is typed counts even before its field was left; a text that is no amount stops here,
    // before anything is registered or written.
    std::optional<Money> typedAmount;
    // The amount is read only when it will be recorded; on a vehicle marked sold the box is
    // ignored.
    if (value("IS_SOLD").toInt() != 1 && !typedBid(typedAmount))
        return false;
    const QString typed = edtBuyerNumber->text().trimmed();
    if (typed.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"), kTypeBuyerNumber);
        adsBuyerInfo->Close();
        focusBuyerNumber();
        return false;
    }
    bool isNumber = false;
    const qint64 number = typed.toLongLong(&isNumber);
    std::optional<qint64> bidder;
    {
        const auto progress = ProgressScope(Progress, QStringLiteral("Checking Buyer # in process..."));
        // Resolved again even if the number box already did so, because Save can be reached by
        // mouse with a number that was never confirmed by Enter or Tab.
        bidder = ResolveAuctionBuyer(this, DataModule(), AuctionId, InventoryId, isNumber ? number : 0);
    }
    if (!bidder) {
        adsBuyerInfo->Close();
        focusBuyerNumber();
        return false;
    }
    // Queries the buyer again only when the panel is closed or shows someone else.
    if (!adsBuyerInfo->Active() || adsBuyerInfo->ParamByName(QStringLiteral("orgbox_id"))->AsInteger() != *bidder)
        openBuyer(*bidder);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every path out, including the early returns below.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TdmMain *dm = DataModule();
    if (value("IS_SOLD").toInt() != 1) {
        // The box wins over the field: if it reads 5,200 while the field still holds 5,000, then
        // 5,200 is recorded. An empty or zero box keeps the field's amount.
        setField("BID_AMOUNT", typedAmount && *typedAmount > Money() ? QVariant::fromValue(*typedAmount) : value("BID_AMOUNT"));
        setField("BUYER_AUCTION_ID", number);
        // The check is handed the dataset, so the amount and number go in first. The buyer id
        // follows only after the bidder is accepted.
        if (!PlatformBidderAccepted(this, dm, *adsMaster, *bidder, QStringLiteral("Corvane/RUVO"))) {
            focusBuyerNumber();
            return false;
        }
        setField("BUYER_ID", *bidder);
        const Money bid = AmountOf(value("BID_AMOUNT"));
        const Money maxBid = AmountOf(value("BIDMAXBID"));
        const qint64 onlineBidder = value("BIDUSERID").toLongLong();
        // Asks when a higher online bid is being passed over: maximum 6,000, bid 5,500 and a
        // different buyer. The null test is needed because a missing BIDUSERID converts to 0 and
        // would look like a different buyer.
        if (maxBid > Money() && maxBid > bid && *bidder != onlineBidder && !value("BIDUSERID").isNull() && !ProceedDespiteOnlineBid(this)) {
            focusBuyerNumber();
            return false;
        }
        // A fee confirmed in the fee editor stands; otherwise it is worked out anew for this buyer
        // and bid, even if the row already holds one.
        if (!FeeEdited) {
            const auto progress = ProgressScope(Progress, QStringLiteral("Calculating Buyer Fee in process..."));
            try {
                setField("BUYER_FEE", QVariant::fromValue(dm->CalculateBuyerFee(AuctionId, value("SALE_LINE_ID").toLongLong(), InventoryId,
                                                                                *bidder, bid)));
            } catch (const ZException &e) {
                Interaction().Error(this, QStringLiteral("Error"), e.message());
                return false;
            }
        }
        // The server sells the vehicle this console stopped, at the high bid it took.
        SaleRoutines::TSaleEntry entry;
        // The entry is filled from the pending edit, so the fields have to be complete by now; the
        // edit itself is not posted.
        entry.AuctionId = AuctionId;
        entry.InventoryId = InventoryId;
        entry.BuyerId = *bidder;
        entry.Badge = number;
        entry.Amount = value("BID_AMOUNT");
        entry.Fee = value("BUYER_FEE");
        entry.WillCall = text("WILLCALL");
        entry.Choice = text("WILLCALL_CHOICE");
        // True while SaleBid or CallBid is running, which have just emptied the will-call answer.
        entry.ClearCall = m_clearCall;
        SaleRoutines::TSaleOutcome recorded;
        try {
            const auto progress = ProgressScope(Progress, QStringLiteral("Saving Sale in process..."));
            recorded = SaleRoutines::SettleAtConsole(*dm->DataConnection(), value("SALE_LINE_ID").toLongLong(), entry);
        } catch (const ZException &e) {
            Interaction().Error(this, QStringLiteral("Error"), e.message());
            return false;
        }
        // Taken from the server's outcome, not from the row's IS_SOLD, and decides below which
        // documents are printed.
        const bool sold = recorded.Sold;
        // What the dialog held is what the server wrote: the row is read again, not posted.
        reopenMaster();
        // The message below reads city and state from this panel, so it is opened for the buyer
        // just resolved, whatever the reread row led to.
        openBuyer(*bidder);
        // Gives an empty text when the panel could not be opened, so the message still goes out.
        const auto buyerText = [this](const char *field) {
            const TField *f = adsBuyerInfo->Active() ? adsBuyerInfo->FindField(QLatin1String(field)) : nullptr;
            return f ? f->AsString() : QString();
        };
        {
            const auto progress = ProgressScope(Progress, QStringLiteral("Sending Buyer VB message in progress..."));
            // With the setting off the audience sees "Buyer: OH. WillCall: No."; with it on, the
            // city comes first.
            SendToAudience(poolValue("bc_show_city").toInt() < 1
                               ? QStringLiteral("Buyer: %1. WillCall: %2.").arg(buyerText("STATE"), text("WILLCALL"))
                               : QStringLiteral("Buyer: %1, %2. WillCall: %3.").arg(buyerText("CITY"), buyerText("STATE"), text("WILLCALL")));
        }
        if (!DeferPrinting) {
            const auto progress = ProgressScope(Progress, QStringLiteral("Printing Buyer documents in progress..."));
            PrintSaleDayDocuments(dm, AuctionId, InventoryId, sold, text("WILLCALL") == QLatin1String("Yes"));
        }
    }
    FeeEdited = false;
    // Saved writes nothing more to the row; it only closes the dialog with Ok.
    closeWith(TCloseIntent::Saved, ModalResult::Ok);
    return true;
}

// Empties the will-call answer before saving, because SaveBid builds its entry from these fields
// and would otherwise pass on an earlier choice.
void TfrmEditVirtualBid::SaleBid()
{
    setField("WILLCALL", QStringLiteral("No"));
    setField("WILLCALL_CHOICE", QVariant());
    setField("COUNTER_OFFER_AMOUNT", QVariant());
    setField("WILLCALL_TALKED_TO", QVariant());
    // The rollback resets the flag however SaveBid ends, so a later plain Save does not clear the
    // call.
    const QScopedValueRollback<bool> clearing(m_clearCall, true);
    SaveBid();
}

// The counterpart of SaleBid with the will call set to Yes; it ends in the same SaveBid.
void TfrmEditVirtualBid::CallBid()
{
    setField("WILLCALL", QStringLiteral("Yes"));
    setField("WILLCALL_CHOICE", QVariant());
    setField("COUNTER_OFFER_AMOUNT", QVariant());
    setField("WILLCALL_TALKED_TO", QVariant());
    // SaveBid skips the recording when IS_SOLD is 1, so the mark is removed to have the call
    // written.
    setField("IS_SOLD", QVariant());
    const QScopedValueRollback<bool> clearing(m_clearCall, true);
    SaveBid();
}

// Empties the whole sale entry and posts it as one change. BIDUSERID, BIDCURBID and BIDMAXBID are
// not in the list, so the row keeps the internet bid. Errors from the post are left to closeWith.
void TfrmEditVirtualBid::clearBidFields()
{
    for (const char *field : {"BUYER_ID", "BUYER_AUCTION_ID", "COUNTER_OFFER_AMOUNT", "BID_AMOUNT", "SALE_AMOUNT", "IS_SOLD", "BUYER_FEE",
                              "DRAFT_FEE", "MISC_FEE", "TAX_FEE", "DELIVERY_FEE", "INTERNET_FEE", "LATE_FEE", "GATE_FEE", "LOAD_FEE",
                              "STORAGE_FEE", "RENEGE_FEE", "TITLE_FEE", "WILLCALL_CHOICE", "WILLCALL_TALKED_TO", "WILLCALL"})
        setField(field, QVariant());
    adsMaster->Post();
}

// The intent decides what happens to the record, the result is what the caller of the dialog gets.
// A vehicle with a sale date keeps its values but the dialog still closes.
void TfrmEditVirtualBid::closeWith(TCloseIntent intent, int result)
{
    CloseIntent = intent;
    try {
        switch (intent) {
        case TCloseIntent::Continue:
        case TCloseIntent::Cancel:
            if (text("SALE_DATE").isEmpty())
                clearBidFields();
            break;
        case TCloseIntent::NoSale:
            if (text("SALE_DATE").isEmpty()) {
                // The bid is cleared and posted first. NO_SALE_DATE is not among the selected
                // columns, so it is written by a statement of its own, with the auction's date.
                clearBidFields();
                ParamList keys;
                keys.add(QStringLiteral("auction_id"), qint64(AuctionId));
                keys.add(QStringLiteral("inventory_id"), qint64(InventoryId));
                // A failure here is reported, but the bid is already cleared and the dialog goes
                // on to close.
                if (DataModule()
                    && !DataModule()->ExecSQL(QStringLiteral("update pl_auction_inventory set no_sale_date=(select the_date from pl_auction "
                                                             "where id=:auction_id) where inventory_id=:inventory_id and auction_id=:auction_id"),
                                              keys))
                    Interaction().Error(this, QStringLiteral("Error"), DataModule()->LastSQLError());
            }
            break;
        default:
            break;
        }
    } catch (const ZException &e) {
        // The vehicle keeps what it held; the clerk sees why and the dialog stays open.
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        CloseIntent = TCloseIntent::None;
        return;
    }
    adsBuyerInfo->Close();
    CloseIntent = TCloseIntent::None;
    // Closes through done(), because reject() is overridden to refuse.
    done(result);
}

// The caller gets Cancel as the result, although the cleared bid and the no-sale date have been
// written.
void TfrmEditVirtualBid::NoSale()
{
    closeWith(TCloseIntent::NoSale, ModalResult::Cancel);
}

void TfrmEditVirtualBid::ContinueBid()
{
    // Saving also returns Ok, so this flag is what lets a caller tell the two apart; CloseIntent
    // is back to None by then.
    ContinueBidding = true;
    closeWith(TCloseIntent::Continue, ModalResult::Ok);
}

// After a Yes the bid is cleared from the record, not just the pending edit dropped; any other
// answer changes nothing.
void TfrmEditVirtualBid::CancelSale()
{
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Do You Really Want To Cancel This Sale With Losing All Bidding Information?")))
        return;
    closeWith(TCloseIntent::Cancel, ModalResult::Cancel);
}

// Qt sends both Escape and the window's close button here. The base version is not called, so the
// dialog stays open.
void TfrmEditVirtualBid::reject()
{
    Interaction().Error(
        this, QStringLiteral("Error"),
        QStringLiteral("You Cannot Close The Form By Pressing window \"X\" Button.\r\n\r\nYou have to use \"Save\",\"Sale\","
                       "\"Call\",\"No Sale\",\"Continue Bidding\" or \"Cancel\" Buttons!"));
}

// Drops whatever is pending, so anything worth keeping must be saved before the call. The fresh
// row brings its own BUYER_ID, and the panel follows it.
void TfrmEditVirtualBid::reopenMaster()
{
    adsMaster->Cancel();
    adsMaster->Close();
    adsMaster->Open();
    openBuyer(value("BUYER_ID").toLongLong());
    UpdateActions();
}

void TfrmEditVirtualBid::EditBuyerFee()
{
    if (alreadySold())
        return;
    const bool wasEditing = adsMaster->state() == TDataSet::dsEdit;
    try {
        // The fee editor is given only the auction and vehicle ids, so pending values are posted
        // first for it to find them.
        adsMaster->Post();
        // A fee is calculated only when there is none above zero; an existing one is offered for
        // editing as it is.
        if (AmountOf(value("BUYER_FEE")) <= Money()) {
            setField("BUYER_FEE", QVariant::fromValue(DataModule()->CalculateBuyerFee(AuctionId, value("SALE_LINE_ID").toLongLong(),
                                                                                      InventoryId, value("BUYER_ID").toLongLong(),
                                                                                      AmountOf(value("BID_AMOUNT")))));
            adsMaster->Post();
        }
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return;
    }
    if (!m_feeEditor)
        m_feeEditor = new TfrmEditBidEntryBuyerFee(this, DataModule());
    bool changed = false;
    // The first function gives fee and tax as one text, such as "150|12", which lets the two be
    // compared before and after a reread. The answer goes into FeeEdited and keeps SaveBid from
    // calculating over the fee.
    FeeEdited = m_feeEditor->Confirm(AuctionId, InventoryId, [this]() -> QString { return text("BUYER_FEE") + u'|' + text("TAX_FEE"); },
                                     [this] { reopenMaster(); }, changed);
    // The post and the reread ended the edit, so it is opened again for the clerk to go on where
    // they were.
    if (wasEditing || changed)
        ensureEdit();
}

void TfrmEditVirtualBid::EditWillCall()
{
    if (alreadySold())
        return;
    try {
        if (adsMaster->state() == TDataSet::dsEdit) {
            // Yes means a call still to be made, so an old choice and counter offer are removed
            // before the editor opens. With Called they are the answer and stay.
            if (text("WILLCALL") == QLatin1String("Yes")) {
                setField("WILLCALL_CHOICE", QVariant());
                setField("COUNTER_OFFER_AMOUNT", 0);
            }
            adsMaster->Post();
        }
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return;
    }
    // Asked after the post, so it judges the same values that are now saved.
    if (TfrmEditBidEntryWillCall::CallRefused(this, *adsMaster))
        return;
    if (!m_willCallEditor)
        m_willCallEditor = new TfrmEditBidEntryWillCall(this, DataModule());
    // Only Ok reads the row again; otherwise the dialog goes on with the row it has.
    if (m_willCallEditor->Run(AuctionId, InventoryId) == ModalResult::Ok)
        reopenMaster();
}

void TfrmEditVirtualBid::showCarPicture()
{
    // The data module's "Load Picture" switch decides whether photos are fetched at all.
    const auto progress = ProgressScope(Progress, QStringLiteral("Loading Car Picture 1 in progress..."));
    TdmMain *dm = DataModule();
    const TField *file = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("PICTURE1")) : nullptr;
    const qint64 carId = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger() : 0;
    // Any missing condition gives an empty picture, which also clears the photo of the vehicle
    // shown before.
    const QPixmap picture = dm && dm->mniLoadPicture->isChecked() && file ? LoadAuctionCarPicture(dm, carId, file->AsString()) : QPixmap();
    // An empty picture is not scaled, as Qt warns about that. A photo of 800 by 400 fits the 200
    // by 150 frame as 200 by 100.
    imgCar->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(imgCar->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
