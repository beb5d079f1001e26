/*
 * Runs a modal console on which the vehicles of one sale line are put on the block, bid on and
 * settled, either as its auctioneer or as a viewer with the bidding controls hidden.
 * RunForSaleLine stores the role and hands over to Execute, which prepares everything in
 * OpenConsole, blocks in exec() and undoes it in CloseConsole. The vehicle list adsCars is the
 * centre of the screen: moving its cursor runs rowChanged, which loads the photo. UpdateActions
 * derives what the clerk may press from the row, the role and the flags BidsOpen, SaleInProgress
 * and GoingExpired, so it has to run after a change to one of them. Events of the bid server come
 * in through m_connection, while the console's own statements go through m_calls and the data
 * module.
 */
#include "auctions/virtualbidding.h"

#include "auctions/auctionamounts.h"
#include "auctions/auctionerscreen.h"
#include "auctions/auctionservices.h"
#include "auctions/biddingcalls.h"
#include "auctions/bidserverconnection.h"
#include "auctions/editvirtualbid.h"
#include "auctions/vbstartprice.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/windowplacement.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "contracts/auctions.h"
#include "contracts/printing.h"
#include "frame/startup/startupsettings.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// The sale line's vehicles in run order, with the bidding status of the one on the block.
const QString kVbCarsSelect = QStringLiteral(
    "select AI.auction_id,AI.sale_line_id,AI.id,AI.seq_order,AI.ctrl_num,AI.no_sale_date, AI.acv,AI.year,AI.make,AI.model,"
    "AI.color,AI.vin,AI.picture1,AI.run_number, AI.bidder_id,AI.minimum_bid,AI.vendor_name,AI.filing_entity_name, "
    "AI.mileage_current,AI.is_paid,AI.is_sold,AI.willcall,AI.sale_date,AI.the_date, (select X.willcall_choice from "
    "pl_auction_inventory X where X.auction_id=AI.auction_id and X.inventory_id=AI.id) as willcall_choice, (select NVL(virbid_status,0) from "
    "pl_auction_sale_line ASL where ASL.auction_id=AI.auction_id and ASL.sale_line_id=AI.sale_line_id and "
    "ASL.virbid_inventory_id=AI.id) as virbid_status, (select sum(IC.amount) as total_charges from pl_inventory_charges IC "
    "where IC.inventory_id=AI.id) as total_charges, I.vendor_billed_date,I.vendor_paid_date from v_pl_auction_inventory "
    "AI,pl_inventory I ");
// The select above names two tables and no condition, so the text appended to it must join them
// with I.id=AI.id; without the join each auction row would be paired with every inventory row.
// rereadRow appends a clause of its own for a single vehicle.
const QString kVbCarsWhere = QStringLiteral("where AI.auction_id=:auction_id and AI.sale_line_id=:sale_line_id and I.id=AI.id ");

// The tag and the caption travel with the button as dynamic properties, so one handler can serve
// all the bid buttons and the first caption can still be read if the text shown is changed.
QPushButton *vbBidButton(QWidget *parent, const char *name, const QString &caption, int tag)
{
    QPushButton *button = NamedButton(parent, name, caption);
    button->setProperty("bidTag", tag);
    button->setProperty("caption", caption);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Calls back when a greyed button is clicked: a disabled button swallows the click without a
// sign, and the clerk would take the bid as given.
class TGreyedClickWatch final : public QObject
{
public:
    // The parent owns the watch, and what the callback captures must live as long as the watch
    // does.
    TGreyedClickWatch(QObject *parent, std::function<void()> clicked)
        : QObject(parent)
        , m_clicked(std::move(clicked))
    {
    }

protected:
    // An event filter sees the mouse press before the widget itself does, which is why it still
    // gets the press on a disabled button.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::MouseButtonPress && widget && !widget->isEnabled())
            m_clicked();
        // False lets the event go on its usual way, so enabled buttons work as if nobody were
        // watching.
        return false;
    }

private:
    std::function<void()> m_clicked;
};

} // namespace

// A connection passed in is used as it stands and stays with its owner; only one made here is a
// child of the dialog and configured from the data module. Without a data module the data sets get
// no connection, and the methods that would query skip that work.
TfrmVirtualBidding::TfrmVirtualBidding(TdmMain *dataModule, QWidget *parent, TBidServerConnection *connection)
    : QDialog(parent)
    , m_dataModule(dataModule)
    , m_connection(connection ? connection : new TBidServerConnection(nullptr, nullptr, nullptr, this))
    , m_calls(new TBiddingCalls(dataModule ? dataModule->DataConnection() : nullptr, this))
{
    setObjectName(QStringLiteral("frmVirtualBidding"));
    setWindowTitle(QStringLiteral("Virtual Bidding Salvage Cars"));
    resize(1180, 780);
    if (!connection && dataModule)
        m_connection->ConfigureFor(dataModule);
    // The bid server sends the console its own lane's events.
    m_connection->FollowedSaleLine = [this] { return SaleLineId; };
    // Gives nothing when the clerk cancels, so a caller can tell a cancel from a start price of 0.
    // The dialog is made on the first call and used again afterwards, which is why both ids are
    // handed over on each call.
    AskStartPrice = [this](int inventoryId) -> std::optional<TStartPrice> {
        if (!m_startPrice)
            m_startPrice = new TfrmVBStartPrice(m_dataModule, this);
        m_startPrice->AuctionId = AuctionId;
        m_startPrice->SaleLineId = SaleLineId;
        if (m_startPrice->Execute(inventoryId, false) != ModalResult::Ok)
            return std::nullopt;
        // Both values are read after OK and before the next Execute, as the same dialog object
        // serves the next vehicle too.
        return TStartPrice{m_startPrice->GetStartPrice(), m_startPrice->UseOnlineBid};
    };
    // Returns whether the settlement ended with OK. continueBidding is filled in on both ways out,
    // so the caller can read it after a cancel as well.
    Settle = [this](int inventoryId, bool deferPrinting, bool &continueBidding) {
        if (!m_settlement)
            m_settlement = new TfrmEditVirtualBid(m_dataModule, this);
        m_settlement->Progress = &Progress;
        m_settlement->AuctionId = AuctionId;
        m_settlement->DeferPrinting = deferPrinting;
        const int result = m_settlement->Execute(inventoryId, false);
        continueBidding = m_settlement->ContinueBidding;
        return result == ModalResult::Ok;
    };

    adsCars = new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr);
    adsCars->setObjectName(QStringLiteral("adsCars"));
    adsCars->SetDisplayFormat({QStringLiteral("TOTAL_CHARGES"), QStringLiteral("ACV"), QStringLiteral("MINIMUM_BID")},
                              QStringLiteral("#,##0.00"));
    // Finds the sale lines that share the lane label of the given line. Labels are compared
    // trimmed and in upper case, so " a1" and "A1" are one lane. Lines without a label are given
    // the text '<null>', because in SQL a null never equals another null and such lines would not
    // even find themselves.
    adsSaleLine = new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr);
    adsSaleLine->setObjectName(QStringLiteral("adsSaleLine"));
    adsSaleLine->SetSQL(QStringLiteral(
        "select ASL.sale_line_id as id,SL.name,ASL.sale_line_label as label from pl_auction_sale_line ASL,pl_sale_line SL "
        "where ASL.auction_id=:auction_id and upper(trim(nvl(ASL.sale_line_label,'<null>')))= (select "
        "upper(trim(nvl(S.sale_line_label,'<null>'))) from pl_auction_sale_line S where S.auction_id=:auction_id and "
        "S.sale_line_id=:sale_line_id) and SL.id=ASL.sale_line_id order by ASL.sale_line_label,SL.order_pos,SL.name"));

    // The 3000 ms stand until OpenConsole puts the pool's own value in their place. It fires once
    // per start and then runs goingExpired, whereas tmrClock ticks every second until it is
    // stopped.
    tmrBidding = new QTimer(this);
    tmrBidding->setSingleShot(true);
    tmrBidding->setInterval(3000);
    tmrClock = new QTimer(this);
    tmrClock->setInterval(1000);
    // Has no interval of its own here, so whoever starts it must give the length of the hold. When
    // it ends, BidsOpen is set again and the bid buttons come back.
    tmrDelay = new QTimer(this);
    tmrDelay->setSingleShot(true);
    tmrRefreshSaleLine = new QTimer(this);
    tmrRefreshSaleLine->setInterval(5000);
    connect(tmrBidding, &QTimer::timeout, this, &TfrmVirtualBidding::goingExpired);
    connect(tmrClock, &QTimer::timeout, this, &TfrmVirtualBidding::goingTick);
    connect(tmrDelay, &QTimer::timeout, this, [this] {
        BidsOpen = true;
        UpdateActions();
    });
    // A requested refresh waits while the current car is being bid on, settled, not sold or
    // paused, because openCars would close the list in the middle of it. RefreshRequested stays
    // set meanwhile, and the tick five seconds later tries again.
    connect(tmrRefreshSaleLine, &QTimer::timeout, this, [this] {
        const int status = readVehicleStatus(CurrentCarId);
        if (!RefreshRequested || status == Bidding || status == Settling || status == NotSold || status == Paused)
            return;
        const auto progress = Progress.Scope(QStringLiteral("Refreshing the whole sale line, as we got Refresh Sale Line message..."));
        // Cleared before the reload, so that a request arriving during openCars would stay set for
        // a later tick.
        RefreshRequested = false;
        openCars();
    });

    // OpenConsole runs before exec() shows the dialog, so automatic mode cannot be switched on
    // there. This timer looks every 50 ms whether the console is on the screen, then stops itself
    // and ticks cbAuto if the run asked for it.
    formTimer = new QTimer(this);
    formTimer->setInterval(50);
    tmrAutoBidding = new QTimer(this);
    tmrAutoBidding->setSingleShot(true);
    tmrAutoBidding->setInterval(AutoFirstWait);
    AutoClock = new QTimer(this);
    AutoClock->setSingleShot(true);
    AutoClock->setInterval(1000);
    connect(formTimer, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return;
        formTimer->stop();
        if (AutoRequested)
            cbAuto->setChecked(true);
    });
    connect(tmrAutoBidding, &QTimer::timeout, this, &TfrmVirtualBidding::autoCountdownEnded);
    connect(AutoClock, &QTimer::timeout, this, &TfrmVirtualBidding::autoClockStep);

    // The order matters: buildActions connects to buttons that buildControls has made. The amount
    // box's textChanged handler calls UpdateActions, which needs the actions, so nothing may write
    // to that box before buildActions is done.
    buildControls();
    buildActions();
    buildCarsList();
    connect(cbAuto, &QCheckBox::toggled, this, &TfrmVirtualBidding::autoToggled);
    // Each move of the list's cursor ends in rowChanged, moves made by code included;
    // refreshVehicleRows sets SuppressRowWork to keep its own moves cheap.
    connect(adsCars, &TAstaClientDataSet::afterScroll, this, &TfrmVirtualBidding::rowChanged);
    connect(m_connection, &TBidServerConnection::bidEvent, this, &TfrmVirtualBidding::HandleVBMessage);
    // The role label doubles as the sign of the link: red while the bid server is connected, grey
    // while it is not.
    connect(m_connection, &TBidServerConnection::connectionChanged, this, [this](bool up) {
        QPalette palette = lblAuctioneer->palette();
        palette.setColor(QPalette::WindowText, up ? QColor(255, 0, 0) : QColor(128, 128, 128));
        lblAuctioneer->setPalette(palette);
        if (up)
            showBidServerState();
    });
    // Each failed attempt says so; the console goes on over the main connection meanwhile.
    connect(m_connection, &TBidServerConnection::connectError, this, [this](const QString &text) {
        // Once CloseConsole has cleared m_open, a failed attempt no longer brings up a message.
        if (m_open)
            Interaction().Error(this, QGuiApplication::applicationDisplayName(), text);
    });
    connect(m_connection, &TBidServerConnection::notConnected, this,
            [this](const QString &text) { Interaction().Inform(this, QStringLiteral("Information"), text); });
    connect(m_calls, &TBiddingCalls::historyLine, this, &TfrmVirtualBidding::addHistory);
    connect(m_calls, &TBiddingCalls::errorShown, this,
            [this](const QString &text) { Interaction().Error(this, QStringLiteral("Error"), text); });
    // No list is open yet, so this first pass greys the list and bidding buttons.
    UpdateActions();
}

TfrmVirtualBidding::~TfrmVirtualBidding()
{
    // For a console destroyed while still open, without Execute having closed it. Otherwise m_open
    // is already false and nothing is left to do.
    if (m_open)
        CloseConsole();
}

bool TfrmVirtualBidding::AutoAuctioneerRuns(const TSession &session)
{
    return session.VBScreenKind != 2;
}

// Shared by openCars and rereadRow, so a row read again has the same columns as the list it goes
// back into. The text ends before the where clause, which the caller must add.
QString TfrmVirtualBidding::CarsSelect() const
{
    return kVbCarsSelect;
}

// ---- Layout ------------------------------------------------------------------------------

void TfrmVirtualBidding::buildControls()
{
    // Bottom bar.
    chkDeferPrinting = Named("chkDeferPrinting", new QCheckBox(QStringLiteral("Defer Printing"), this));
    // Ticked before the toggled handler is connected further down, so the default itself sends
    // nothing to the server.
    chkDeferPrinting->setChecked(true);
    chkDeferPrinting->setToolTip(QStringLiteral("Set the check box to have buyers documents printed through another Zelto Client (VB Auction Monitor Mode)..."));
    cbAutoBidding = Named("cbAutoBidding", new QCheckBox(QStringLiteral("Auto Start Bidding"), this));
    cbAutoBidding->setToolTip(QStringLiteral("Auto Start Bidding Screen after selecting Current Car..."));
    btnAudio = NamedButton(this, "btnAudio", QStringLiteral("Audio"));
    btnAuctioneerScreen = NamedButton(this, "btnAuctioneerScreen", QStringLiteral("Auctioneer Screen"), QStringLiteral("To Open another Auctioneer Screen..."));
    lblAuctioneer = Named("lblAuctioneer", new QLabel(QStringLiteral("Auctioneer"), this));
    // The label names the role ("Auctioneer" or "Viewer"); the hint leads up to it.
    lblAuctioneer->setToolTip(QStringLiteral("This Zelto Client activated the current Auction/Sale Line for VIRTUAL BIDDING as ..."));
    QFont big = lblAuctioneer->font();
    big.setPointSize(18);
    big.setBold(true);
    lblAuctioneer->setFont(big);
    cbAuto = Named("cbAuto", new QCheckBox(QStringLiteral("Auto-Auctioneer"), this));
    cbAuto->setToolTip(QStringLiteral("Check it if you want to use automatic auctioneer mode..."));
    lblAutoTimer = Named("lblAutoTimer", new QLabel(this));
    lblAutoTimer->hide();
    btnExit = NamedButton(this, "btnExit", QStringLiteral("Exit"));

    // Auction group.
    auto *grpAuction = Named("grpAuction", new QGroupBox(QStringLiteral("Auction"), this));
    lblDate = Named("lblDate", new QLabel(grpAuction));
    lblCode = Named("lblCode", new QLabel(grpAuction));
    btnRegisterForAuction = NamedButton(grpAuction, "btnRegisterForAuction", QStringLiteral("Register For VB Auction"),
                                        QStringLiteral("To try to restore Virtual Bidding Messages receiving..."));
    cmbSaleLine = Named("cmbSaleLine", new QComboBox(grpAuction));
    cmbSaleLine->setMaxVisibleItems(20);
    btnBidders = NamedButton(grpAuction, "btnBidders", QStringLiteral("Bidders"),
                             QStringLiteral("To display on-line logged bidder history of the auction..."));
    connect(btnBidders, &QPushButton::clicked, this, [this] { TSeam<TAuctionsContract>::Get().ShowAuctionBidders(AuctionId); });
    auto *auctionRows = new TFormRows(grpAuction);
    auctionRows->Add(QStringLiteral("Date:"), lblDate);
    auctionRows->Add(QStringLiteral("Code:"), lblCode);
    auctionRows->Add(QStringLiteral("Sale Line:"), cmbSaleLine);
    auctionRows->Add(QString(), btnBidders);
    // Register stands beside the short date and code, a row less for the group on a low screen.
    auctionRows->addWidget(btnRegisterForAuction, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    // Add put the box into column 1 alone. It is taken out and placed again across columns 1 and
    // 2, so that it also uses the width under the Register button. The row numbers 2 and 3 depend
    // on the order of the Add calls above: a row added before them shifts both.
    auctionRows->removeWidget(cmbSaleLine);
    auctionRows->addWidget(cmbSaleLine, 2, 1, 1, 2);
    auctionRows->removeWidget(btnBidders);
    auctionRows->addWidget(btnBidders, 3, 1, 1, 2, Qt::AlignRight);
    auctionRows->setColumnStretch(1, 1);
    grpAuction->setLayout(auctionRows);

    // Sale-line inventory.
    grpSaleLineInventory = Named("grpSaleLineInventory", new QGroupBox(QStringLiteral("Sale Line Inventory"), this));
    btnNextCar = NamedButton(grpSaleLineInventory, "btnNextCar", QStringLiteral("&Next Car"));
    btnFindNextCar = NamedButton(grpSaleLineInventory, "btnFindNextCar", QStringLiteral("&Find Next Car"));
    btnSetAsCurrentCar = NamedButton(grpSaleLineInventory, "btnSetAsCurrentCar", QStringLiteral("Set As &Current Car"));
    btnClearBid = NamedButton(grpSaleLineInventory, "btnClearBid", QStringLiteral("Clear Bid..."));
    gridSaleLineCars = Named("gridSaleLineCars", new TDBGrid(grpSaleLineInventory));
    gridSaleLineCars->SetDataSet(adsCars);
    auto *inventoryLayout = new QVBoxLayout(grpSaleLineInventory);
    inventoryLayout->addLayout(ButtonRow({btnNextCar, btnFindNextCar, btnSetAsCurrentCar, btnClearBid}));
    inventoryLayout->addWidget(gridSaleLineCars, 1);
    // openCars closes and reopens the list, so the columns are applied after every open and not
    // just once.
    connect(adsCars, &TAstaClientDataSet::afterOpen, this, [this] { gridSaleLineCars->ShowColumns(CarsColumns); });
    // During a sale a double click puts the cursor back on the car being sold and selects nothing;
    // between sales it sets the clicked car as the current one, under the same condition as the
    // button.
    connect(gridSaleLineCars, &QAbstractItemView::doubleClicked, this, [this] {
        if (BidsOpen || SaleInProgress)
            locateCar(CurrentCarId);
        else if (actSetAsCurrentCar->isEnabled())
            SetAsCurrentCar();
    });

    // Current vehicle.
    auto *grpCurrentVehicle = Named("grpCurrentVehicle", new QGroupBox(QStringLiteral("Current Vehicle"), this));
    imgCar = Named("imgCar", new QLabel(grpCurrentVehicle));
    imgCar->setFixedSize(176, 132);
    imgCar->setFrameShape(QFrame::Box);
    imgCar->setAlignment(Qt::AlignCenter);
    // The picture's menu switches the loading of photos and saves that choice for the user.
    imgCar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgCar, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_dataModule)
            m_dataModule->popLoadPicture->popup(imgCar->mapToGlobal(at));
    });
    // These fields are bound to adsCars, so they show the row under the list's cursor, which need
    // not be the vehicle in CurrentCarId.
    auto *vehicleRows = new TFormRows(grpCurrentVehicle);
    vehicleRows->AddField<TDBText>(QStringLiteral("Year"), "dbtYear", adsCars, QStringLiteral("YEAR"));
    vehicleRows->AddField<TDBText>(QStringLiteral("Make"), "dbtMake", adsCars, QStringLiteral("MAKE"));
    vehicleRows->AddField<TDBText>(QStringLiteral("Model"), "dbtModel", adsCars, QStringLiteral("MODEL"));
    dbtStockNumber = vehicleRows->AddField<TDBText>(QStringLiteral("Stock #"), "dbtStockNumber", adsCars, QStringLiteral("CTRL_NUM"));
    vehicleRows->AddField<TDBText>(QStringLiteral("Run #"), "dbtRunNumber", adsCars, QStringLiteral("RUN_NUMBER"));
    vehicleRows->AddField<TDBText>(QStringLiteral("Color"), "dbtColor", adsCars, QStringLiteral("COLOR"));
    vehicleRows->AddField<TDBText>(QStringLiteral("VIN"), "dbtVin", adsCars, QStringLiteral("VIN"));
    // The amounts and rates stand in a second column: in one the group is taller than a
    // 1024 x 768 screen leaves beside the bidding.
    auto *amountRows = new TFormRows(grpCurrentVehicle);
    amountRows->AddField<TDBText>(QStringLiteral("All Charges"), "dbtCharges", adsCars, QStringLiteral("TOTAL_CHARGES"));
    amountRows->AddField<TDBText>(QStringLiteral("ACV"), "dbtAcv", adsCars, QStringLiteral("ACV"));
    amountRows->AddField<TDBText>(QStringLiteral("Min. Bid"), "dbtMinimumBid", adsCars, QStringLiteral("MINIMUM_BID"));
    amountRows->AddField<TDBText>(QStringLiteral("Mileage"), "dbtMileage", adsCars, QStringLiteral("MILEAGE_CURRENT"));
    amountRows->AddField<TDBText>(QString(), "dbtFilingEntity", adsCars, QStringLiteral("FILING_ENTITY_NAME"));
    txtRecovery = amountRows->Add(QStringLiteral("Recovery Rate:"), Named("txtRecovery", new QLabel(grpCurrentVehicle)));
    lblSaleLineRecovery = amountRows->Add(QStringLiteral("Sale Line:"), Named("lblSaleLineRecovery", new QLabel(grpCurrentVehicle)));
    lblLastPrice = amountRows->Add(QString(), Named("lblLastPrice", new QLabel(grpCurrentVehicle)));
    // A long VIN, vendor name or rate text is cut in its row; it never widens the console past
    // the screen (which would push the bid buttons out at the right).
    for (TFormRows *rows : {vehicleRows, amountRows}) {
        rows->setColumnStretch(1, 1);
        for (int row = 0; row < rows->rowCount(); ++row)
            if (QLayoutItem *item = rows->itemAtPosition(row, 1); item && item->widget())
                item->widget()->setSizePolicy(QSizePolicy::Ignored, item->widget()->sizePolicy().verticalPolicy());
    }
    lblLastPrice->setFont(big);
    btnStartBidding = NamedButton(grpCurrentVehicle, "btnStartBidding", QStringLiteral("&Start Bidding"));
    auto *vehicleLayout = new QHBoxLayout(grpCurrentVehicle);
    auto *pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(imgCar);
    pictureColumn->addWidget(btnStartBidding);
    pictureColumn->addStretch(1);
    vehicleLayout->addLayout(pictureColumn);
    vehicleLayout->addLayout(vehicleRows, 1);
    vehicleLayout->addLayout(amountRows, 1);

    // Bidding.
    grpBidding = Named("grpBidding", new QGroupBox(QStringLiteral("Bidding"), this));
    lblCurrentBid = Named("lblCurrentBid", new QLabel(grpBidding));
    QFont huge = big;
    huge.setPointSize(26);
    lblCurrentBid->setFont(huge);
    // With the width ignored, a long bid text is cut off and does not widen the console.
    lblCurrentBid->setSizePolicy(QSizePolicy::Ignored, lblCurrentBid->sizePolicy().verticalPolicy());
    txtBidValue = Named("txtBidValue", new QLineEdit(grpBidding));
    // The same tag as Place Bid: Enter in this box passes the box itself to PlaceBidFrom, which
    // then finds the same mark as on the button.
    txtBidValue->setProperty("bidTag", 0);
    // Place Bid follows the amount box as the clerk types.
    connect(txtBidValue, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    // PlaceBidFrom gets the button itself, so the tag is what tells one step from another. By the
    // captions, 1 to 3 go with multiples of the bid, 10, 25, 50, 250 and 1000 with dollar amounts,
    // 0 with the typed amount and 99 with Round. A new button needs a tag that is not taken.
    btnPlaceBid = vbBidButton(grpBidding, "btnPlaceBid", QStringLiteral("Place &Bid"), 0);
    btnBid1 = vbBidButton(grpBidding, "btnBid1", QStringLiteral("+1 x Bid"), 1);
    btnBid2 = vbBidButton(grpBidding, "btnBid2", QStringLiteral("+2 x Bid"), 2);
    btnBid3 = vbBidButton(grpBidding, "btnBid3", QStringLiteral("+3 x Bid"), 3);
    btnBid250 = vbBidButton(grpBidding, "btnBid250", QStringLiteral("+$250"), 250);
    btnBid1000 = vbBidButton(grpBidding, "btnBid1000", QStringLiteral("+$1000"), 1000);
    btnBidRound = vbBidButton(grpBidding, "btnBidRound", QStringLiteral("+$Round"), 99);
    btnBid10 = vbBidButton(grpBidding, "btnBid10", QStringLiteral("+$10 Bid"), 10);
    btnBid25 = vbBidButton(grpBidding, "btnBid25", QStringLiteral("+$25 Bid"), 25);
    btnBid50 = vbBidButton(grpBidding, "btnBid50", QStringLiteral("+$50 Bid"), 50);
    auto *grpSplit = Named("grpSplitBids", new QGroupBox(QStringLiteral("Allow Split Bids"), grpBidding));
    // Builds one toggle from its amount: tag 10 gives the text "$10 Increments: Off", which fits
    // the unchecked state a new button starts in.
    const auto splitToggle = [grpSplit](const char *name, int tag) {
        QToolButton *button = NamedToolButton(grpSplit, name, QStringLiteral("$%1 Increments: Off").arg(tag));
        button->setCheckable(true);
        button->setProperty("bidTag", tag);
        return button;
    };
    btnAllow10 = splitToggle("btnAllow10", 10);
    btnAllow25 = splitToggle("btnAllow25", 25);
    btnAllow50 = splitToggle("btnAllow50", 50);
    auto *splitLayout = new QHBoxLayout(grpSplit);
    for (QToolButton *toggle : {btnAllow10, btnAllow25, btnAllow50}) {
        splitLayout->addWidget(toggle);
        // Connected to clicked and not to toggled, because setChecked from code does not emit
        // clicked; only a press by the clerk runs toggleSplit.
        connect(toggle, &QToolButton::clicked, this, [this, toggle] { toggleSplit(toggle); });
    }
    btnUndo = NamedButton(grpBidding, "btnUndo", QStringLiteral("Undo"));
    btnFloor = NamedButton(grpBidding, "btnFloor", QStringLiteral("Floor..."),
                           QStringLiteral("Revert the current winning bid/entered value to the Floor Bidder..."));
    btnGone = NamedButton(grpBidding, "btnGone", QStringLiteral("&Gone..."));
    btnNoSale = NamedButton(grpBidding, "btnNoSale", QStringLiteral("&No Sale"));
    memoHistory = Named("memoHistory", new QPlainTextEdit(grpBidding));
    memoHistory->setReadOnly(true);
    // The bid buttons are held for a moment after each bid comes in (longer after an internet
    // bid); a floor bid clicked then is not taken, and the clerk is told so, to look at the new
    // current bid before bidding again.
    auto *greyedClicks = new TGreyedClickWatch(this, [this] {
        // A button is also grey when no sale is running or the console is a viewer. The message is
        // meant for the hold after a bid alone, so it is given only while tmrDelay runs.
        if (ViewerMode || !SaleInProgress || !tmrDelay->isActive())
            return;
        QApplication::beep();
        addHistory(QStringLiteral("Bid not taken: a new bid had just come in. Look at the current bid and bid again."));
    });
    // The buttons that give a bid, and Floor. Gone, No Sale and Undo are left out, as the message
    // speaks of a bid that was not taken.
    for (QWidget *button : {static_cast<QWidget *>(btnPlaceBid), static_cast<QWidget *>(btnBid1), static_cast<QWidget *>(btnBid2),
                            static_cast<QWidget *>(btnBid3), static_cast<QWidget *>(btnBid250), static_cast<QWidget *>(btnBid1000),
                            static_cast<QWidget *>(btnBidRound), static_cast<QWidget *>(btnBid10), static_cast<QWidget *>(btnBid25),
                            static_cast<QWidget *>(btnBid50), static_cast<QWidget *>(btnFloor)})
        button->installEventFilter(greyedClicks);
    // Three lines at the least, so that on a 1024 x 768 screen the history stays in the window;
    // a taller window gives it the rest.
    memoHistory->setMinimumHeight(3 * memoHistory->fontMetrics().lineSpacing() + 2 * memoHistory->frameWidth() + 8);
    auto *bidGrid = new QGridLayout(grpBidding);
    bidGrid->addWidget(lblCurrentBid, 0, 0, 1, 3);
    bidGrid->addWidget(txtBidValue, 1, 0);
    bidGrid->addWidget(btnPlaceBid, 1, 1);
    bidGrid->addWidget(btnFloor, 1, 2);
    bidGrid->addWidget(btnBid1, 2, 0);
    bidGrid->addWidget(btnBid2, 2, 1);
    bidGrid->addWidget(btnBid3, 2, 2);
    bidGrid->addWidget(btnBid250, 3, 0);
    bidGrid->addWidget(btnBid1000, 3, 1);
    bidGrid->addWidget(btnBidRound, 3, 2);
    bidGrid->addWidget(btnBid10, 4, 0);
    bidGrid->addWidget(btnBid25, 4, 1);
    bidGrid->addWidget(btnBid50, 4, 2);
    bidGrid->addWidget(grpSplit, 5, 0, 1, 3);
    bidGrid->addWidget(btnUndo, 6, 0);
    bidGrid->addWidget(btnGone, 6, 1);
    bidGrid->addWidget(btnNoSale, 6, 2);
    bidGrid->addWidget(memoHistory, 7, 0, 1, 3);
    bidGrid->setRowStretch(7, 1);
    // A click goes straight to PlaceBidFrom with its button. That is why actPlaceBid is built
    // without a button in buildActions.
    for (QPushButton *button : {btnPlaceBid, btnBid1, btnBid2, btnBid3, btnBid250, btnBid1000, btnBidRound, btnBid10, btnBid25, btnBid50})
        connect(button, &QPushButton::clicked, this, [this, button] { PlaceBidFrom(button); });

    // Send message.
    auto *grpSendMessage = Named("grpSendMessage", new QGroupBox(QStringLiteral("Send Message"), this));
    cboMessage = Named("cboMessage", new QComboBox(grpSendMessage));
    cboMessage->setEditable(true);
    // Without this, Enter would add each typed message to the drop-down list.
    cboMessage->setInsertPolicy(QComboBox::NoInsert);
    btnSendToAll = NamedButton(grpSendMessage, "btnSendToAll", QStringLiteral("Send To All"),
                               QStringLiteral("To send the Message to all Virtual Bidding Clients..."));
    auto *messageLayout = new QHBoxLayout(grpSendMessage);
    messageLayout->addWidget(cboMessage, 1);
    messageLayout->addWidget(btnSendToAll);
    connect(btnSendToAll, &QPushButton::clicked, this, &TfrmVirtualBidding::SendMessage);
    connect(cboMessage->lineEdit(), &QLineEdit::returnPressed, this, &TfrmVirtualBidding::SendMessage);

    stbVB = Named("stbVB", new QStatusBar(this));
    stbVB->setSizeGripEnabled(false);
    pnlUserCount = new QLabel(stbVB);
    pnlVBHost = new QLabel(stbVB);
    pnlHost = new QLabel(stbVB);
    pnlAudio = new QLabel(stbVB);
    for (QLabel *panel : {pnlUserCount, pnlVBHost, pnlHost, pnlAudio})
        stbVB->addWidget(panel, 1);
    pnlProgress = Named("pnlProgress", new QLabel(stbVB));
    stbVB->addWidget(pnlProgress, 2);
    // The status texts work as a stack: a text is pushed, and an empty text takes the last one off
    // and brings back the one before. Each text sent must therefore be followed by an empty one,
    // or it stays on the stack.
    connect(m_calls, &TBiddingCalls::statusText, this, [this](const QString &text) {
        if (text.isEmpty())
            Progress.Pop();
        else
            Progress.Push(text);
    });
    // The same text goes to the console's own panel and, by the data module's signal, to panel 0
    // of whoever listens there.
    Progress.Show = [this](const QString &text) {
        pnlProgress->setText(text);
        if (m_dataModule)
            Q_EMIT m_dataModule->statusPanelText(0, text);
    };

    auto *left = LeftColumn = new QVBoxLayout;
    left->addWidget(grpAuction);
    left->addWidget(grpSaleLineInventory, 1);
    auto *right = RightColumn = new QVBoxLayout;
    right->addWidget(grpCurrentVehicle);
    right->addWidget(grpBidding, 1);
    right->addWidget(grpSendMessage);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 2);
    columns->addLayout(right, 3);
    auto *bottom = new QHBoxLayout;
    for (QWidget *control : {static_cast<QWidget *>(chkDeferPrinting), static_cast<QWidget *>(cbAutoBidding),
                             static_cast<QWidget *>(btnAudio), static_cast<QWidget *>(btnAuctioneerScreen)})
        bottom->addWidget(control);
    bottom->addStretch(1);
    bottom->addWidget(lblAuctioneer);
    bottom->addStretch(1);
    bottom->addWidget(cbAuto);
    bottom->addWidget(lblAutoTimer);
    bottom->addWidget(btnExit);
    // The groups scroll where the screen is lower than they are; the bottom bar stays in view.
    auto *content = Named("pnlContent", new QWidget(this));
    content->setLayout(columns);
    columns->setContentsMargins(0, 0, 0, 0);
    auto *scroll = Named("sbxContent", new TFitScrollArea(this));
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(scroll, 1);
    outer->addLayout(bottom);
    outer->addWidget(stbVB);

    // Enter belongs to the amount box and the grid, never to a default button.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAuctioneerScreen, &QPushButton::clicked, this, &TfrmVirtualBidding::OpenAuctioneerScreen);
    connect(btnRegisterForAuction, &QPushButton::clicked, this, [this] { m_connection->RegisterButton(); });
    // Registering and unregistering by hand: the button's pop-up menu.
    actRegisterForAuction = new QAction(QStringLiteral("Register For VB Auction"), this);
    actRegisterForAuction->setObjectName(QStringLiteral("actRegisterForAuction"));
    actRegisterForAuction->setToolTip(btnRegisterForAuction->toolTip());
    connect(actRegisterForAuction, &QAction::triggered, this, [this] { m_connection->RegisterForAuction(); });
    actUnRegisterFromAuction = new QAction(QStringLiteral("Unregister From VB Auction"), this);
    actUnRegisterFromAuction->setObjectName(QStringLiteral("actUnRegisterFromAuction"));
    connect(actUnRegisterFromAuction, &QAction::triggered, this, [this] { m_connection->UnregisterFromAuction(); });
    btnRegisterForAuction->addAction(actRegisterForAuction);
    btnRegisterForAuction->addAction(actUnRegisterFromAuction);
    // Qt builds the right-click menu from the two actions added to the button, so there is no menu
    // object to keep.
    btnRegisterForAuction->setContextMenuPolicy(Qt::ActionsContextMenu);
    // activated comes only from a choice by the user. Filling the box in openSaleLines, or setting
    // its index back in saleLineChosen, therefore does not start a change of sale line.
    connect(cmbSaleLine, qOverload<int>(&QComboBox::activated), this, &TfrmVirtualBidding::saleLineChosen);
    // The status panel is where the address is kept: OpenConsole writes it with "Audio: " in
    // front, and the same prefix is cut off here by its length. A change to the prefix has to be
    // made in both places.
    connect(btnAudio, &QPushButton::clicked, this, [this] {
        // Only a web address of the pool's audio server is opened, nothing else the row may hold.
        const QUrl url(pnlAudio->text().mid(QStringLiteral("Audio: ").size()).trimmed());
        if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
            Interaction().OpenUrl(url);
    });
    // One tick box with two meanings. For an auctioneer with the console open, each change is sent
    // to the server with the current car. For a viewer nothing is sent; it is only remembered
    // whether the user unticked the box by hand, and a change marked with DeferSetByServer does
    // not count as that.
    connect(chkDeferPrinting, &QCheckBox::toggled, this, [this](bool on) {
        if (!ViewerMode && m_open)
            m_calls->SendDeferPrinting(CurrentCarId, on);
        else if (ViewerMode && !DeferSetByServer)
            ViewerUntickedDefer = !on;
        // The mark covers a single change, so the next toggle counts as the user's own again.
        DeferSetByServer = false;
    });
}

// Ties the shortcut, the button and the method of each command together through one QAction, so
// that enabling or disabling the action governs both ways of giving the command.
void TfrmVirtualBidding::buildActions()
{
    const auto action = [this](const char *name, const QString &caption, const QKeySequence &key, const QString &hint,
                               std::function<void()> run, QAbstractButton *button) {
        auto *act = new QAction(caption, this);
        act->setObjectName(QLatin1String(name));
        act->setShortcut(key);
        act->setStatusTip(hint);
        act->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only when its action belongs to a widget, and this call makes it belong
        // to the console.
        addAction(act);
        connect(act, &QAction::triggered, this, [run = std::move(run)] { run(); });
        if (button) {
            // The click goes through trigger, which does nothing on a disabled action; a button
            // left enabled by mistake still could not run the command.
            connect(button, &QAbstractButton::clicked, act, &QAction::trigger);
            // An action without a hint leaves the button's tooltip alone; Floor keeps the one
            // given in buildControls this way.
            if (!hint.isEmpty())
                button->setToolTip(hint);
        }
        return act;
    };
    actNextCar = action("actNextCar", QStringLiteral("&Next Car"), QKeySequence(Qt::CTRL | Qt::Key_N),
                        QStringLiteral("To Find Next Vehicle in the Auction List..."), [this] { NextCar(); }, btnNextCar);
    actFindNextCar = action("actFindNextCar", QStringLiteral("&Find Next Car"), QKeySequence(Qt::CTRL | Qt::Key_F),
                            QStringLiteral("To Find Next Vehicle in the Auction List Not Sold..."), [this] { FindNextCar(); }, btnFindNextCar);
    actSetAsCurrentCar = action("actSetAsCurrentCar", QStringLiteral("Set As &Current Car"), QKeySequence(Qt::CTRL | Qt::Key_C),
                                QStringLiteral("To Set the Vehicle as Current. Virtual Bidding is not active YET..."),
                                [this] { SetAsCurrentCar(); }, btnSetAsCurrentCar);
    actStartBidding = action("actStartBidding", QStringLiteral("&Start Bidding"), QKeySequence(Qt::CTRL | Qt::Key_S),
                             QStringLiteral("To start Virtual Bidding for the Vehicle..."), [this] { StartBidding(); }, btnStartBidding);
    actSold = action("actSold", QStringLiteral("&Gone..."), QKeySequence(Qt::CTRL | Qt::Key_G),
                     QStringLiteral("To stop Virtual Bidding for the Vehicle and Execute Sale Procedure..."), [this] { Gone(); }, btnGone);
    actNoSale = action("actNoSale", QStringLiteral("&No Sale"), QKeySequence(),
                       QStringLiteral("To stop Virtual Bidding for the Vehicle without SALE... "), [this] { NoSale(); }, btnNoSale);
    // No button is passed, because btnPlaceBid is already connected to PlaceBidFrom; a second
    // connection would place each bid twice. actSendMessage goes without one for the same reason.
    actPlaceBid = action("actPlaceBid", QStringLiteral("Place &Bid"), QKeySequence(Qt::CTRL | Qt::Key_B), QString(),
                         [this] { PlaceBidFrom(btnPlaceBid); }, nullptr);
    actFloor = action("actFloor", QStringLiteral("Floor..."), QKeySequence(), QString(), [this] { Floor(); }, btnFloor);
    actOops = action("actOops", QStringLiteral("Undo"), QKeySequence(), QString(), [this] { Undo(); }, btnUndo);
    actSendMessage = action("actSendMessage", QStringLiteral("Send &Message"), QKeySequence(Qt::CTRL | Qt::Key_M),
                            QStringLiteral("To Send a Generic Message to all Virtual Bidding Clients..."), [this] { SendMessage(); }, nullptr);
}

// ---- Enabling ----------------------------------------------------------------------------

bool TfrmVirtualBidding::RowPresent() const
{
    // A cursor past the last vehicle counts as no row, which is where FindNextCar leaves it when
    // it finds nothing.
    return adsCars->Active() && !adsCars->IsEmpty() && !adsCars->Eof();
}

// Gives 0 for no row and for an unknown field alike. Callers rely on this: an ID of 0 means that
// there is no vehicle to return to.
qint64 TfrmVirtualBidding::rowInteger(const char *field) const
{
    if (!RowPresent())
        return 0;
    const TField *f = adsCars->FindField(QLatin1String(field));
    return f ? f->AsInteger() : 0;
}

// An empty SALE_DATE also comes back when there is no row at all, so a test for "not sold yet"
// must check RowPresent as well, as UpdateActions does.
QString TfrmVirtualBidding::rowText(const char *field) const
{
    if (!RowPresent())
        return QString();
    const TField *f = adsCars->FindField(QLatin1String(field));
    return f ? f->AsString() : QString();
}

// The select fills this column only for the vehicle the sale line has on the block. It is the
// status at the time the row was last read, so after a change the row has to go through rereadRow
// before this value can follow.
int TfrmVirtualBidding::RowStatus() const
{
    return int(rowInteger("VIRBID_STATUS"));
}

// Decides everything anew from the present state and keeps nothing between calls, so an extra call
// does no harm while a missed one leaves old buttons behind. The actions are set first, because
// the buttons below copy their state from them.
void TfrmVirtualBidding::UpdateActions()
{
    const bool row = RowPresent();
    const bool listMoves = adsCars->Active() && !adsCars->IsEmpty() && !adsCars->Eof() && !SaleInProgress && !BidsOpen && !ViewerMode;
    actNextCar->setEnabled(listMoves);
    actFindNextCar->setEnabled(listMoves);
    // A vehicle can be put on the block while no sale is running and it is neither marked sold nor
    // given a sale date.
    const bool settable = row && !BidsOpen && !SaleInProgress && rowInteger("IS_SOLD") == 0 && rowText("SALE_DATE").isEmpty() && !ViewerMode;
    actSetAsCurrentCar->setEnabled(settable);
    // Starting takes one step more: the row must already have the status OnBlock, so the car is
    // set as current first.
    actStartBidding->setEnabled(settable && RowStatus() == OnBlock);
    // BidsOpen is part of the condition, so during the hold after a bid, all bid buttons go grey
    // together although the vehicle's status is still Bidding.
    const bool bidding = row && BidsOpen && RowStatus() == Bidding && !ViewerMode;
    // Ending the sale, either way, also has to wait until GoingExpired is set.
    actSold->setEnabled(bidding && GoingExpired);
    actNoSale->setEnabled(bidding && GoingExpired);
    // Checks only that something other than blanks was typed, not that it is a number.
    actPlaceBid->setEnabled(bidding && !txtBidValue->text().trimmed().isEmpty());
    for (QWidget *button : {static_cast<QWidget *>(btnBid1), static_cast<QWidget *>(btnBid2), static_cast<QWidget *>(btnBid3),
                            static_cast<QWidget *>(btnBid250), static_cast<QWidget *>(btnBid1000), static_cast<QWidget *>(btnBidRound),
                            static_cast<QWidget *>(btnBid10), static_cast<QWidget *>(btnBid25), static_cast<QWidget *>(btnBid50),
                            static_cast<QWidget *>(btnAllow10), static_cast<QWidget *>(btnAllow25), static_cast<QWidget *>(btnAllow50)})
        button->setEnabled(bidding);
    btnPlaceBid->setEnabled(actPlaceBid->isEnabled());
    actFloor->setEnabled(bidding);
    actSendMessage->setEnabled(BidsOpen);
    btnNextCar->setEnabled(actNextCar->isEnabled());
    btnFindNextCar->setEnabled(actFindNextCar->isEnabled());
    btnSetAsCurrentCar->setEnabled(actSetAsCurrentCar->isEnabled());
    btnStartBidding->setEnabled(actStartBidding->isEnabled());
    btnGone->setEnabled(actSold->isEnabled());
    btnNoSale->setEnabled(actNoSale->isEnabled());
    btnFloor->setEnabled(actFloor->isEnabled());
    btnUndo->setEnabled(actOops->isEnabled());
    updateCarsListActions();
}

// ---- Opening and closing -----------------------------------------------------------------

int TfrmVirtualBidding::RunForSaleLine(const TConsoleRun &run)
{
    // A console already on the screen cannot be run a second time. The 0 returned is the same
    // answer as for a run that ends without a change of sale line.
    if (!m_dataModule || isVisible())
        return 0;
    // These must be set before Execute, because OpenConsole reads them to choose the controls, to
    // claim the line and to start automatic mode.
    ViewerMode = run.Viewer;
    TakeOver = run.TakeOver;
    AutoRequested = run.Auto;
    // Taking a line over and automatic mode hold for this run alone, however it ends. ViewerMode
    // is left as it is, since the return below still reads it.
    const auto reset = qScopeGuard([this] {
        AutoRequested = false;
        TakeOver = false;
    });
    Execute(m_dataModule->Session.ActiveAuctionId, run.SaleLineId);
    return ViewerMode ? 0 : NextSaleLineId;
}

// CloseConsole runs after exec() for every way of leaving the dialog, so Exit, a new sale line and
// a refused line all end in the same clean-up.
int TfrmVirtualBidding::Execute(int auctionId, int saleLineId)
{
    OpenConsole(auctionId, saleLineId);
    const int result = exec();
    CloseConsole();
    return result;
}

// Prepares the console before it is shown. The ids come first, as the connection, the lists and
// m_calls depend on them; then the pool's settings, then the vehicle list, then the controls for
// the role, and last the claim on the sale line.
void TfrmVirtualBidding::OpenConsole(int auctionId, int saleLineId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto normal = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Automatic mode of an earlier run must not carry over; formTimer ticks the box again if this
    // run wants it.
    cbAuto->setChecked(false);
    m_open = true;
    LineRefused = false;
    NextSaleLineId = 0;
    WaitingForSaleLine = false;
    PoolId = m_dataModule ? m_dataModule->Session.PoolId : 0;
    AuctionId = auctionId;
    SaleLineId = saleLineId;
    m_calls->AuctionId = auctionId;
    m_calls->SaleLineId = saleLineId;
    m_openedSaleLineId = saleLineId;
    // Comes after SaleLineId is set, because FollowedSaleLine reads that field to tell the
    // connection which lane's events to follow.
    m_connection->Connect();

    openSaleLines();
    if (m_dataModule) {
        const QString auction = m_dataModule->GetSQLValue(
            QStringLiteral("select to_char(the_date,'MM/DD/YYYY'),code from pl_auction where id=%1").arg(auctionId));
        // The two columns arrive as one text parted by a comma. The date is the part before the
        // first comma and the code is all the rest, so "MM/DD/YYYY,A1,B" gives the code "A1,B" and
        // a code with a comma stays whole.
        lblDate->setText(auction.section(QLatin1Char(','), 0, 0));
        lblCode->setText(auction.section(QLatin1Char(','), 1));
        lblCode->setToolTip(QStringLiteral("Auction ID %1 ...").arg(auctionId));
        // The fallback stands in for an empty column or one that is no number: " 4500 " gives
        // 4500, while an empty VIRBID_SOLDTIMER gives 3000. A stored 0 is a number and is kept as
        // 0.
        const auto poolNumber = [this](const char *column, int fallback) {
            bool isNumber = false;
            const int value = m_dataModule->GetFieldsById(PoolId, QStringLiteral("PL_POOL"), QLatin1String(column)).trimmed().toInt(&isNumber);
            return isNumber ? value : fallback;
        };
        tmrBidding->setInterval(poolNumber("VIRBID_SOLDTIMER", 3000));
        // An empty wait of the pool reads as 0.
        AutoFirstWait = poolNumber("AUTO_VB_TIMER", 0);
        AutoNextWait = poolNumber("AUTO_VB_BID_TIMER", 0);
        // Replaces the interval set in the constructor, which was taken before the pool was known.
        tmrAutoBidding->setInterval(AutoFirstWait);
        FloorDelay = poolNumber("VIRBID_FLOORTIMER", 100);
        InternetDelay = poolNumber("VIRBID_APPLETTIMER", 1000);
        // The user's own choice whether the console fetches the vehicles' photos (slow lines at
        // the sale hall turn it off); without one it does.
        bool isNumber = false;
        const int loadPicture = m_dataModule->GetUserSetting(QStringLiteral("VBLoadPicture")).trimmed().toInt(&isNumber);
        // On without a stored number, off for 0 or less. It has to be set before openCars, since
        // rowChanged looks at this menu item to decide whether to load the first photo.
        m_dataModule->mniLoadPicture->setChecked(!isNumber || loadPicture > 0);
    }
    openCars();
    resetBidding();
    memoHistory->clear();

    // From here on each control is set for both roles and not only hidden for a viewer, because
    // the same console object may next be opened in the other role.
    lblAuctioneer->setText(ViewerMode ? QStringLiteral("Viewer") : QStringLiteral("Auctioneer"));
    cmbSaleLine->setEnabled(!ViewerMode);
    grpSaleLineInventory->setEnabled(!ViewerMode);
    btnStartBidding->setVisible(!ViewerMode);
    for (QPushButton *button : {btnNextCar, btnFindNextCar, btnSetAsCurrentCar, btnClearBid})
        button->setVisible(!ViewerMode);
    // The history stays readable for a viewer: only the bidding controls are hidden.
    for (QWidget *child : grpBidding->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(!ViewerMode || child == memoHistory);
    lblLastPrice->setVisible(ViewerMode);
    cbAutoBidding->setVisible(!ViewerMode);
    if (ViewerMode)
        cbAutoBidding->setChecked(false);
    else
        gridSaleLineCars->setFocus();
    // The list has just been read in full, so an older request is already met.
    RefreshRequested = false;
    if (!ViewerMode) {
        // A line another client holds is not taken without the clerk's word: the console says
        // who holds it and closes instead of acting as an auctioneer the server does not know.
        const QString refused = m_dataModule ? m_calls->OpenSaleLine(TakeOver) : QString();
        // An empty answer means the line is ours; any text is the reason for the refusal and is
        // shown both in the history and in a message.
        if (!refused.isEmpty()) {
            addHistory(refused);
            Interaction().Error(this, QStringLiteral("Error"), refused);
            // Tells CloseConsole not to reset the status of a line that another client is working
            // on.
            LineRefused = true;
            // Otherwise formTimer would still switch automatic mode on while the console is
            // closing.
            AutoRequested = false;
            // exec() has not started yet, so a direct reject would have no dialog to end and the
            // console would then open after all. The zero timer delays it until the event loop of
            // exec() is running.
            QTimer::singleShot(0, this, [this] { reject(); });
        }
    }
    tmrRefreshSaleLine->start();

    showBidServerState();
    QString audio;
    if (m_dataModule) {
        // The auction's code is joined to the pool's server with a dash: server "host" and code
        // "A7" show "Audio: host-A7", and without a code the server stands alone. The Audio button
        // reads the address back from this panel.
        audio = m_dataModule->GetFieldsById(PoolId, QStringLiteral("PL_POOL"), QStringLiteral("ICECASTSERVER")).trimmed();
        const QString code = m_dataModule->GetFieldsById(AuctionId, QStringLiteral("PL_AUCTION"), QStringLiteral("AUCTION_AUDIO_CODE")).trimmed();
        if (!code.isEmpty())
            audio += QStringLiteral("-") + code;
    }
    pnlAudio->setText(QStringLiteral("Audio: ") + audio);
    cbAuto->setEnabled(!ViewerMode);
    // Started while the dialog is still hidden; it waits for exec() to show it.
    formTimer->start();
    UpdateActions();
}

// The sale lines of the console's lane in the box, the one on the console chosen.
void TfrmVirtualBidding::openSaleLines(int auctionId, int saleLineId)
{
    // The data set is closed before it gets new parameters and opened again below. The box is
    // emptied even without a data module, so no lines of an earlier auction stay in it.
    adsSaleLine->Close();
    adsSaleLine->ParamByName(QStringLiteral("auction_id"))->SetValue(auctionId);
    adsSaleLine->ParamByName(QStringLiteral("sale_line_id"))->SetValue(saleLineId);
    cmbSaleLine->clear();
    if (!m_dataModule)
        return;
    adsSaleLine->Open();
    FillComboBox(cmbSaleLine, adsSaleLine, QStringLiteral("NAME"), QStringLiteral("ID"), {.Select = saleLineId});
    ShowComboColumns(cmbSaleLine, adsSaleLine, QStringLiteral("ID"),
                     {{QStringLiteral("NAME"), QStringLiteral("Sale Line")}, {QStringLiteral("LABEL"), QStringLiteral("Sale Lane")}});
}

// A second call does nothing, which lets both Execute and the destructor call it.
void TfrmVirtualBidding::CloseConsole()
{
    if (!m_open)
        return;
    // Cleared first, so that what happens during the closing, such as a late connection error or a
    // change of Defer Printing, is neither shown nor sent.
    m_open = false;
    for (QTimer *timer : {tmrClock, tmrBidding, tmrDelay, tmrRefreshSaleLine, formTimer})
        timer->stop();
    cbAuto->setChecked(false);
    // Deleted through the event loop and not at once, as a screen may still have events waiting.
    // Hiding makes it vanish right away, and the list is emptied so that nothing reaches the
    // screens meanwhile.
    for (TfrmAuctionerScreen *screen : std::as_const(AuctioneerScreens)) {
        screen->hide();
        screen->deleteLater();
    }
    AuctioneerScreens.clear();
    // Only a console that held the line may reset its status; a viewer or a refused console would
    // be changing another client's sale. It is done before the connection is dropped at the end.
    if (!ViewerMode && !LineRefused)
        setStatus(0, 0);
    // With ShownPhotoId at 0 the next opening loads the photo again, even if its first vehicle is
    // the one shown last.
    AnnouncedCarId = CurrentCarId = ShownPhotoId = 0;
    if (!ViewerMode)
        resetBidding();
    adsCars->Close();
    adsSaleLine->Close();
    m_connection->Disconnect();
}

void TfrmVirtualBidding::showBidServerState()
{
    // The address is read at the time of the call, so the panel is written again each time the
    // connection comes up.
    pnlVBHost->setText(QStringLiteral("VB Host: %1:%2").arg(m_connection->Address.Host).arg(m_connection->Address.Port));
    // The main server beside it: where this client's own statements go.
    pnlHost->setText(QStringLiteral("Host: %1:%2").arg(GetServerHost().trimmed()).arg(GetServerPort()));
}

// The base class turns a window close into reject, so exec() returns and Execute does the
// clean-up; nothing has to be undone here.
void TfrmVirtualBidding::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}

void TfrmVirtualBidding::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the console; Enter in the amount box bids, in the grid it sets the car.
    if (event->key() == Qt::Key_Escape)
        return;
    // Both Enter keys are handled here in full. In the amount box and the grid the key is used up
    // even when no bid or selection is allowed at the moment, so it cannot set off anything else.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (txtBidValue->hasFocus()) {
            if (!ViewerMode && BidsOpen)
                PlaceBidFrom(txtBidValue);
            return;
        }
        if (gridSaleLineCars->hasFocus()) {
            if (actSetAsCurrentCar->isEnabled())
                SetAsCurrentCar();
            return;
        }
        // Enter from any other control is dropped as well, since QDialog would otherwise look for
        // a default button to press.
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- The vehicle list --------------------------------------------------------------------

void TfrmVirtualBidding::openCars()
{
    // Read before Close, because afterwards there is no row to ask. The reload puts the cursor
    // back on this vehicle; if it has left the line, locateCar finds nothing and the cursor stays
    // where Open put it.
    const int keep = int(rowInteger("ID"));
    adsCars->Close();
    Progress.Clear();
    adsCars->SetSQL(CarsSelect() + kVbCarsWhere + QStringLiteral("order by AI.seq_order"));
    adsCars->ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
    adsCars->ParamByName(QStringLiteral("sale_line_id"))->SetValue(SaleLineId);
    if (m_dataModule)
        adsCars->Open();
    if (keep > 0)
        locateCar(keep);
    readRecoveryRate();
    UpdateActions();
}

// The sale line's recovery over what it sold so far; a sale changes it.
void TfrmVirtualBidding::readRecoveryRate()
{
    if (!m_dataModule)
        return;
    // The rate is the mean of the single vehicles' rates, not total sales over total ACV: 500 for
    // an ACV of 1000 and 300 for one of 400 give 50 and 75, so 62.5, while the totals would give
    // 57.14. Vehicles with an ACV missing or not above 1 are left out, which also keeps the
    // division away from zero.
    const QString rate = m_dataModule->GetSQLValue(QStringLiteral(
        "select round(avg(AI.sale_amount/I.acv*100),2) as recovery_rate from pl_auction_inventory AI, pl_inventory I "
        "where AI.auction_id=%1 and AI.sale_line_id=%2 and I.id=AI.inventory_id and nvl(AI.is_sold,0)>0 and nvl(I.acv,0)>1")
                                                        .arg(AuctionId)
                                                        .arg(SaleLineId));
    lblSaleLineRecovery->setText(PercentText(rate));
}

bool TfrmVirtualBidding::locateCar(int inventoryId)
{
    // Moves the cursor when it finds the vehicle, and so runs rowChanged as well. False for an id
    // of 0, a closed list or a vehicle not in it.
    return inventoryId > 0 && adsCars->Active() && adsCars->Locate(QStringLiteral("ID"), inventoryId);
}

// The vehicle's row read again, without moving the others.
void TfrmVirtualBidding::rereadRow(int inventoryId)
{
    // The cursor stays on this row afterwards, as ReplaceCurrentRow works on the current one; a
    // caller that cares where it stood must move it back.
    if (inventoryId <= 0 || !locateCar(inventoryId))
        return;
    Progress.Set(QStringLiteral("Refresh Grid: Stock # %1 in process...").arg(rowInteger("CTRL_NUM")));
    // A data set of its own on the same connection, gone at the end of the method, so the open
    // list is not closed for one vehicle.
    TAstaClientDataSet row(nullptr, adsCars->Connection());
    row.SetSQL(CarsSelect() + QStringLiteral("where I.id=AI.id and AI.auction_id=:auction_id and AI.sale_line_id=:sale_line_id and AI.id=:id"));
    row.ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
    row.ParamByName(QStringLiteral("sale_line_id"))->SetValue(SaleLineId);
    row.ParamByName(QStringLiteral("id"))->SetValue(inventoryId);
    row.Open();
    // The vehicle is no longer on this sale line; its old row stays in the grid until the whole
    // list is read again.
    if (row.IsEmpty())
        return;
    // The values are handed over by position, so they are collected in the order of the list's
    // fields and looked up by name. A field the single row does not have becomes an empty value,
    // which keeps the later ones in their places.
    QVariantList values;
    for (int i = 0; i < adsCars->FieldCount(); ++i) {
        const TField *field = row.FindField(adsCars->Field(i)->FieldName());
        values << (field ? field->Value() : QVariant());
    }
    adsCars->ReplaceCurrentRow(values);
}

// Reads again the previous vehicle, the current one if asked, and the one under the cursor, each
// of them once. With 7 as previous, 9 as current and the cursor on 9, a call with the current
// reads 7 and then 9, and the last test skips the second reading of 9. Called without the current,
// the same case still reads 9, because the cursor stands on it.
void TfrmVirtualBidding::refreshVehicleRows(bool withCurrent)
{
    const auto progress = Progress.Scope(QStringLiteral("Refresh Grid in process..."));
    // A pending reload of the whole line is done here first and does not wait for the timer,
    // whatever the status of the current car.
    if (RefreshRequested) {
        Progress.Set(QStringLiteral("Refreshing the whole sale line, as we got Refresh Sale Line message..."));
        RefreshRequested = false;
        openCars();
        Progress.Set(QStringLiteral("Refresh Grid in process..."));
    }
    if (!adsCars->Active())
        return;
    // rereadRow moves the cursor to each row, and each move would otherwise load that vehicle's
    // photo. The flag may go down only after the cursor is back on its own row.
    SuppressRowWork = true;
    const int keep = int(rowInteger("ID"));
    if (PreviousCarId > 0)
        rereadRow(PreviousCarId);
    if (withCurrent && CurrentCarId > 0 && CurrentCarId != PreviousCarId)
        rereadRow(CurrentCarId);
    if (keep > 0 && keep != PreviousCarId && (!withCurrent || keep != CurrentCarId))
        rereadRow(keep);
    if (keep > 0)
        locateCar(keep);
    Progress.Set(QStringLiteral("Refresh Grid: Recovery Rates in process..."));
    readRecoveryRate();
    SuppressRowWork = false;
    // The rows were replaced in place, so the grid is told to paint itself again.
    gridSaleLineCars->viewport()->update();
    UpdateActions();
}

void TfrmVirtualBidding::rowChanged()
{
    // Photo and ACV are skipped while rows are being read again, but the actions below are still
    // brought up to date.
    if (!SuppressRowWork) {
        const qint64 id = rowInteger("ID");
        // The cursor can settle on the same vehicle again, as after a reload, and the photo is
        // then not fetched a second time.
        if (id != ShownPhotoId) {
            const auto progress = Progress.Scope(QStringLiteral("Load Image Picture 1 in process..."));
            // Noted before the loading, so that another cursor event for the same vehicle during a
            // slow fetch would not begin a second one.
            ShownPhotoId = id;
            const QPixmap picture = m_dataModule && m_dataModule->mniLoadPicture->isChecked()
                                        ? LoadAuctionCarPicture(m_dataModule, id, rowText("PICTURE1"))
                                        : QPixmap();
            // An empty picture is set when loading is switched off or nothing was found, so the
            // photo of the vehicle before does not stay on.
            imgCar->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(imgCar->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            const QString pictureHint = id > 0 ? QStringLiteral("Picture #1 of Stock # %1 (Run # %2)... ").arg(rowInteger("CTRL_NUM")).arg(rowText("RUN_NUMBER")) : QString();
            const QString stockHint = id > 0 ? QStringLiteral("Inventory ID: %1... ").arg(id) : QString();
            imgCar->setToolTip(pictureHint);
            dbtStockNumber->setToolTip(stockHint);
            // The open auctioneer screens get the picture already scaled for this console, with
            // the same hints, and so need no fetch of their own.
            for (TfrmAuctionerScreen *screen : std::as_const(AuctioneerScreens))
                screen->ShowPicture(imgCar->pixmap(), pictureHint, stockHint);
        }
        // For a viewer the ACV follows the row under the cursor; without a row or the column it is
        // set to an empty amount and not left at the last vehicle's.
        if (ViewerMode)
            CurrentAcv = adsCars->FindField(QStringLiteral("ACV")) && RowPresent()
                             ? AmountOf(adsCars->FieldByName(QStringLiteral("ACV"))->Value())
                             : Money();
    }
    UpdateActions();
}

void TfrmVirtualBidding::NextCar()
{
    if (!adsCars->Active())
        return;
    const auto progress = Progress.Scope(QStringLiteral("Next Car in process..."));
    // After the last vehicle it goes round to the first one, whether or not the vehicles passed
    // are sold.
    adsCars->Next();
    if (adsCars->Eof())
        adsCars->First();
    UpdateActions();
}

void TfrmVirtualBidding::FindNextCar()
{
    if (!adsCars->Active())
        return;
    const auto progress = Progress.Scope(QStringLiteral("Find Next Car in process..."));
    // Starts behind the present row and does not go round, so unsold vehicles further up are not
    // found. The test for a vehicle still to be sold is the one UpdateActions uses for Set As
    // Current Car.
    for (adsCars->Next(); !adsCars->Eof(); adsCars->Next()) {
        if (rowInteger("IS_SOLD") == 0 && rowText("SALE_DATE").isEmpty())
            break;
    }
    UpdateActions();
}

void TfrmVirtualBidding::saleLineChosen(int index)
{
    // FillComboBox was given the ID column as the value, so the item's data is the sale line's id.
    // Choosing the line already on the console does nothing.
    const int chosen = cmbSaleLine->itemData(index).toInt();
    if (chosen == SaleLineId)
        return;
    if (BidsOpen || SaleInProgress) {
        // The box already shows the new choice, so it is put back to the line on the console
        // before the message comes up.
        cmbSaleLine->setCurrentIndex(cmbSaleLine->findData(SaleLineId));
        Interaction().Inform(this, QStringLiteral("Information"),
                             QStringLiteral("You are at the middle of the Vehicle Sale!!! You cannot change the Sale Line."));
        return;
    }
    // The console does not change lines while open: it notes the choice and closes, and
    // RunForSaleLine returns the number so that its caller can open that line afresh. OpenConsole
    // sets the field back to 0.
    NextSaleLineId = chosen;
    reject();
}
