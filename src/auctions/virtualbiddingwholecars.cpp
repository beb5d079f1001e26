/*
 * Runs the clerk's console for auctioning whole cars on top of the salvage console it derives
 * from, adding editable auction data, fixed bid steps, lights and a decision after the last bid.
 * Moving through adsCars runs visitRow, which fills and posts the row's auction data. A sale goes
 * from SetAsCurrentCar to StartBidding and InitBid, on to LastBid, and then to Settle, NoSale or
 * Continue; the first two end in afterDecision, which brings up the next car. CurrentCarId,
 * BidsOpen and LastBidPending carry the state between these steps, and UpdateActions turns it into
 * enabled buttons, so it has to run after a change of state.
 */
#include "auctions/virtualbiddingwholecars.h"

#include "auctions/auctionamounts.h"
#include "auctions/auctionerscreenwholecars.h"
#include "auctions/auctionservices.h"
#include "auctions/biddingcalls.h"
#include "auctions/bidserverconnection.h"
#include "common/money.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The sale line's cars with the whole-car columns: the auction data the console edits are the
// vehicle's own (pl_inventory), the best earlier bid comes from the car's other auctions.
const QString kWholeCarsSelect = QStringLiteral(
    "select AI.auction_id,AI.sale_line_id,AI.id,AI.seq_order,AI.ctrl_num,AI.no_sale_date, AI.acv,AI.year,AI.make,AI.model,"
    "AI.color,AI.vin,AI.picture1, upper(AI.run_number) as run_number,I.engine, I.body_type,I.trim_level,I.transmission,"
    "I.mileage_actual,I.title_num, I.title_state,concat_ws(' ',AI.year,AI.make,AI.model) as vehicle, get_vehicle_options(AI.id) as "
    "car_options, AI.bidder_id,AI.minimum_bid,AI.vendor_name,AI.filing_entity_name, AI.mileage_current,AI.is_paid,AI.is_sold,"
    "AI.willcall,AI.sale_date,AI.the_date, (select NVL(virbid_status,0) from pl_auction_sale_line ASL where "
    "ASL.auction_id=AI.auction_id and ASL.sale_line_id=AI.sale_line_id and ASL.virbid_inventory_id=AI.id) as virbid_status, "
    "I.vendor_billed_date,I.vendor_paid_date,I.auctioneer_name,I.block_clerk_name, I.representative_name,I.announcement,"
    "I.title_in_hands,I.title_state_received_date, I.filing_id,I.internal_status, (select "
    "max(greatest(nvl(bid_amount,nvl(sale_amount,0)),nvl(bidcurbid,0))) from pl_auction_inventory where inventory_id=AI.id "
    "and auction_id<>AI.auction_id) as previous_maxbid from v_pl_auction_inventory AI,pl_inventory I ");

// These three arrays run in step with btnLights, pnlLights and LightColors: index 0 is green in
// each and index 4 is white. A light added or moved has to change in every one of them, and
// kLights bounds the loops that read them.
const char *const kLightNames[] = {"btnGreen", "btnYellow", "btnRed", "btnBlue", "btnWhite"};
const char *const kLightCaptions[] = {"G/L", "Y/L", "R/L", "B/L", "W/L"};
const char *const kLightHints[] = {"Green Light (G/L)...", "Yellow Light (Y/L)...", "Red Light (R/L)...", "Blue Light (T/A)...",
                                   "White Light (W/L)..."};

// Recolours a panel through its palette. The fill has to be switched on as well, because a child
// widget does not paint its own Window colour by default.
void paintPanel(QWidget *panel, const QColor &color)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

} // namespace

// The base console is fully built before this body runs, so its widgets and adsCars can be changed
// here. Datasets come first, then the controls, then the layout, and the adsCars signals are
// connected last, when the slots they reach have their controls.
TfrmVirtualBiddingWholeCars::TfrmVirtualBiddingWholeCars(TdmMain *dataModule, QWidget *parent, TBidServerConnection *connection)
    : TfrmVirtualBidding(dataModule, parent, connection)
{
    setObjectName(QStringLiteral("frmVirtualBiddingWholeCars"));
    setWindowTitle(QStringLiteral("Virtual Bidding Whole Cars"));
    // A badge that is not a number is looked up as 0, while the refusal text still quotes what was
    // typed: "A12" gives number 0 and a message about Buyer #A12.
    ResolveBuyer = [this](const QString &badge) {
        bool isNumber = false;
        const qint64 number = badge.trimmed().toLongLong(&isNumber);
        return ResolveAuctionBuyer(this, m_dataModule, AuctionId, CurrentCarId, isNumber ? number : 0,
                                   QStringLiteral("Buyer #%1 is not registered for this auction!").arg(badge));
    };

    // The auction data typed on the console are the vehicle's own columns.
    adsCars->UpdateTableName = QStringLiteral("PL_INVENTORY");
    // Rows come from a view joined with pl_inventory, so the dataset is told which table a post
    // goes to and that ID picks out the vehicle there. ID must therefore stay in the select.
    adsCars->PrimeFields = {QStringLiteral("ID")};
    // The dealer screens show the car's best price elsewhere as they show its floor.
    adsCars->SetDisplayFormat({QStringLiteral("PREVIOUS_MAXBID")}, QStringLiteral("#,##0.00"));
    // Without a data module the lookup datasets are still created, on a null connection. They stay
    // closed, since openLookups and visitRow both test m_dataModule before opening one.
    TDataConnection *data = dataModule ? dataModule->DataConnection() : nullptr;
    // Prepares a dataset owned by the console without opening it. Its parameters are filled in
    // later, by openLookups for the domain lists and by visitRow for the representatives.
    const auto lookup = [this, data](const char *name, const QString &sql) {
        auto *list = new TAstaClientDataSet(this, data);
        list->setObjectName(QLatin1String(name));
        list->SetSQL(sql);
        return list;
    };
    // The list's type number is written into the text by arg(), while :domain_name stays a bound
    // parameter, so a list can be opened again for another domain without rebuilding its SQL.
    const QString byType = QStringLiteral("select sdesc from qx_string where stringtype=%1 and skey=:domain_name order by upper(sdesc)");
    adsAuctioneers = lookup("adsAuctioneers", byType.arg(39));
    adsBlockClerks = lookup("adsBlockClerks", byType.arg(40));
    adsInternalStatus = lookup("adsInternalStatus", byType.arg(20));
    // Goes from the filing id to its company and then to that company's entries of type 3, so
    // filing ids of one company give the same names.
    adsRepresentative = lookup("adsRepresentative", QStringLiteral(
        "select upper(name) as name from pl_orgbox where id in (select id from pl_orgbox where company_id=(select company_id from "
        "pl_orgbox where id=:filing_id) and type=3) order by upper(name)"));

    // Has to come before applyLayout, which uses the controls made here without testing them for
    // null.
    buildWholeCarControls();
    // The window shows as the dealer console from the start, the salvage bid buttons hidden.
    applyLayout();
    CarsColumns = {{QStringLiteral("RUN_NUMBER"), QStringLiteral("Run #")},
                   {QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #")},
                   {QStringLiteral("WILLCALL"), QStringLiteral("WillCall")}};
    // The remembered names last as long as one opening of the list.
    connect(adsCars, &TAstaClientDataSet::afterClose, this, [this] {
        RememberedAuctioneer.clear();
        RememberedBlockClerk.clear();
    });
    // ClearBid also emits this signal by hand after refreshing the row, so a cleared vehicle
    // passes through visitRow as if the list had just moved to it.
    connect(adsCars, &TAstaClientDataSet::afterScroll, this, &TfrmVirtualBiddingWholeCars::visitRow);
    // The first edit of a bound field puts the dataset into edit state, which is what enables
    // Save; without this connection the button would wait for some other refresh of the actions.
    connect(adsCars, &TAstaClientDataSet::fieldChanged, this, [this] { UpdateActions(); });
    connect(adsCars, &TAstaClientDataSet::afterPost, this, [this] { UpdateActions(); });
    UpdateActions();
}

// The text stops after its from list and ends in a space, so that conditions, among them the join
// of AI to I, can be appended directly.
QString TfrmVirtualBiddingWholeCars::CarsSelect() const
{
    return kWholeCarsSelect;
}

// Adds the step written in the hint to the last bid: 1500 with "25" gives 1525. There is no result
// for a hint that is not a positive whole number, nor while the last amount is 0, so a fixed step
// cannot serve as the opening bid.
std::optional<qint64> TfrmVirtualBiddingWholeCars::FixedIncrementBid(qint64 lastAmount, const QString &hint)
{
    bool isNumber = false;
    const qint64 step = hint.trimmed().toLongLong(&isNumber);
    if (!isNumber || step <= 0 || lastAmount <= 0)
        return std::nullopt;
    return lastAmount + step;
}

// ---- Layout ------------------------------------------------------------------------------

void TfrmVirtualBiddingWholeCars::buildWholeCarControls()
{
    // The salvage console's parts a dealer auction does not use, among them the salvage rows of
    // the current vehicle (its floor, miles, vehicle line, vendor and title show below).
    QWidget *grpCurrentVehicle = imgCar->parentWidget();
    // The names below must match object names inside the base's vehicle group, because the loop
    // uses every found widget directly, without a null test.
    QList<QWidget *> unused{cbAutoBidding, cbAuto, btnBidders, txtRecovery, lblSaleLineRecovery};
    for (const char *name : {"dbtYear", "dbtMake", "dbtModel", "dbtStockNumber", "dbtRunNumber", "dbtColor", "dbtCharges", "dbtAcv",
                             "dbtMinimumBid", "dbtMileage", "dbtFilingEntity"})
        unused << grpCurrentVehicle->findChild<QWidget *>(QLatin1String(name));
    for (QWidget *control : std::as_const(unused)) {
        control->hide();
        // A caption is a separate label tied to its control by the buddy link. Hiding just the
        // control would leave the caption standing alone, so the siblings are searched for the
        // label that points at it.
        for (QLabel *label : control->parentWidget()->findChildren<QLabel *>()) {
            if (label->buddy() == control)
                label->hide();
        }
    }
    // A button here keeps its own caption apart from the action it runs, so a new text is set on
    // both.
    actStartBidding->setText(QStringLiteral("Start Bidding"));
    btnStartBidding->setText(QStringLiteral("Start Bidding"));
    btnRegisterForAuction->setToolTip(QStringLiteral("To try to restore connction to Virtual Bidding Server..."));
    actRegisterForAuction->setToolTip(btnRegisterForAuction->toolTip());
    btnGone->setText(QStringLiteral("&Gone"));
    actSold->setText(QStringLiteral("&Gone"));
    btnUndo->setText(QStringLiteral("&Undo"));
    actOops->setText(QStringLiteral("&Undo"));
    // The dealer console has no bidding history in the list's menu.
    popSaleLineCars->removeAction(actBiddingHistory);
    actBiddingHistory->setVisible(false);
    // buildCarsList adds two refresh entries, a separator and the history entry. With the history
    // gone the separator is last and would close the menu with a bare line, so it goes too.
    if (!popSaleLineCars->actions().isEmpty() && popSaleLineCars->actions().constLast()->isSeparator())
        popSaleLineCars->removeAction(popSaleLineCars->actions().constLast());

    grpAuctionData = Named("grpAuctionData", new QGroupBox(QStringLiteral("Auction Data"), this));
    // Two fields to a row where they are short, so that the group leaves the car list room on a
    // 1024 x 768 screen; a long vehicle, vendor or option text is cut and never widens the console.
    auto *rows = new QGridLayout;
    // A field takes a pair of grid columns, the caption in the given one and the control in the
    // next, even when the caption is empty. Column 0 with span 3 thus fills columns 1 to 3, while
    // two short fields share a row from columns 0 and 2.
    const auto place = [&](const QString &caption, QWidget *control, int row, int column, int span = 1) {
        if (!caption.isEmpty()) {
            auto *label = new QLabel(caption, grpAuctionData);
            label->setBuddy(control);
            rows->addWidget(label, row, column);
        }
        rows->addWidget(control, row, column + 1, 1, span);
        return control;
    };
    const auto text = [&](const QString &caption, const char *name, const char *field, int row, int column, int span = 1) {
        auto *label = Named(name, new TDBText(grpAuctionData));
        label->SetDataSource(adsCars, QLatin1String(field));
        // Ignored takes the text's own width out of the layout's reckoning, which is how a long
        // value gets cut instead of stretching the group. The vertical policy is kept, so the line
        // retains its height.
        label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
        place(caption, label, row, column, span);
        return label;
    };
    text(QStringLiteral("Floor"), "dbtFloor", "MINIMUM_BID", 0, 0);
    text(QStringLiteral("Miles"), "dbtMiles", "MILEAGE_CURRENT", 0, 2);
    text(QString(), "dbtVehicle", "VEHICLE", 1, 0, 3);
    text(QString(), "dbtVendor", "VENDOR_NAME", 2, 0, 3);
    // Options take two lines at the most: room for them is kept, so a long list never squeezes
    // the lights below.
    QLabel *options = text(QString(), "dbtOptions", "CAR_OPTIONS", 3, 0, 3);
    options->setWordWrap(true);
    options->setFixedHeight(2 * options->fontMetrics().lineSpacing());
    text(QStringLiteral("Title"), "dbtTitle", "TITLE_STATE", 4, 0);
    const auto list = [&](const char *name, const QString &caption, const char *field, int row, int column) {
        auto *combo = Named(name, new TDBComboBox(grpAuctionData));
        combo->SetDataSource(adsCars, QLatin1String(field));
        place(caption, combo, row, column);
        combo->setAccessibleName(caption);
        combo->setMinimumContentsLength(12);
        // The width follows the twelve characters set above and not the longest item, so the group
        // keeps its shape when openLookups or visitRow loads other names.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return combo;
    };
    cmbTitleIN = list("cmbTitleIN", QStringLiteral("Title IN"), "TITLE_IN_HANDS", 4, 2);
    cmbAuctioneer = list("cmbAuctioneer", QStringLiteral("Auctioneer"), "AUCTIONEER_NAME", 5, 0);
    cmbBlockClerk = list("cmbBlockClerk", QStringLiteral("Block Clerk"), "BLOCK_CLERK_NAME", 5, 2);
    cmbRepresentative = list("cmbRepresentative", QStringLiteral("Dealer Rep."), "REPRESENTATIVE_NAME", 6, 0);
    cmbStatus = list("cmbStatus", QStringLiteral("Status"), "INTERNAL_STATUS", 6, 2);
    cmbTitleIN->SetItems({QStringLiteral("YES"), QStringLiteral("NO")});
    // The announcement stands under the picture.
    memoAnnouncement = Named("memoAnnouncement", new TDBMemo(imgCar->parentWidget()));
    memoAnnouncement->SetDataSource(adsCars, QStringLiteral("ANNOUNCEMENT"));
    // Expects the first item of the vehicle group's layout to be the box that starts with the
    // picture; index 1 is then the place right under it. If that item is another kind of layout
    // the cast gives null and the memo is put into no column.
    if (auto *pictureColumn = qobject_cast<QBoxLayout *>(imgCar->parentWidget()->layout()->itemAt(0)->layout()))
        pictureColumn->insertWidget(1, memoAnnouncement);
    memoAnnouncement->setMaximumHeight(44);
    memoAnnouncement->setMaximumWidth(imgCar->maximumWidth());
    memoAnnouncement->setAccessibleName(QStringLiteral("Announcement"));
    rows->setColumnStretch(1, 1);
    rows->setColumnStretch(3, 1);
    btnSaveAuctioneer = NamedButton(grpAuctionData, "btnSaveAuctioneer", QStringLiteral("Save Auction Data"));

    txtFindRun = Named("txtFindRun", new QLineEdit(grpAuctionData));
    txtFindStock = Named("txtFindStock", new QLineEdit(grpAuctionData));
    btnFindRun = NamedButton(grpAuctionData, "btnFindRun", QStringLiteral("Run #"), QStringLiteral("Find a Car by Run #..."));
    btnFindStock = NamedButton(grpAuctionData, "btnFindStock", QStringLiteral("Stock #"), QStringLiteral("Find a Car by Stock #..."));
    txtFindRun->setAccessibleName(QStringLiteral("Run #"));
    txtFindStock->setAccessibleName(QStringLiteral("Stock #"));
    for (QLineEdit *box : {txtFindRun, txtFindStock}) {
        box->setValidator(nullptr);
        // textEdited fires for typing and not for setText, so the upper-case text written back
        // here does not call this handler again, and neither does the text visitRow puts in. The
        // comparison avoids a needless setText, which would move the cursor to the end.
        connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
            if (text != text.toUpper())
                box->setText(text.toUpper());
        });
        connect(box, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
        box->installEventFilter(this);
    }
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(txtFindRun);
    findRow->addWidget(btnFindRun);
    findRow->addWidget(txtFindStock);
    findRow->addWidget(btnFindStock);
    rows->addLayout(findRow, 8, 0, 1, 4);

    auto *lightsBox = Named("grpLights", new QGroupBox(QStringLiteral("Lights"), grpAuctionData));
    auto *lightGrid = new QGridLayout(lightsBox);
    lightGrid->setContentsMargins(6, 2, 6, 6);
    lightGrid->setVerticalSpacing(2);
    for (int i = 0; i < TfrmAuctionerScreenWholeCars::kLights; ++i) {
        QPushButton *button = NamedButton(lightsBox, kLightNames[i], QLatin1String(kLightCaptions[i]), QLatin1String(kLightHints[i]));
        // Light numbers count from 1 while the arrays count from 0, so green at index 0 carries
        // tag 1 and white at index 4 carries tag 5. SetLightFrom sends this tag as it is.
        button->setProperty("lightTag", i + 1);
        // As wide as its caption: the five stand beside Save in the group's width.
        button->setMinimumSize(button->fontMetrics().horizontalAdvance(button->text()) + 20, button->sizeHint().height());
        button->setAccessibleName(QLatin1String(kLightHints[i]));
        QPalette palette = button->palette();
        // Captions take the colour of their light, except the white one: white letters would
        // hardly show on a light button, so it gets grey.
        palette.setColor(QPalette::ButtonText, i == 4 ? QColor(96, 96, 96) : TfrmAuctionerScreenWholeCars::LightColors[size_t(i)]);
        button->setPalette(palette);
        btnLights[size_t(i)] = button;
        auto *panel = Named(QByteArray("pnlLight").append(QByteArray::number(i + 1)).constData(), new QFrame(lightsBox));
        panel->setFrameShape(QFrame::Box);
        panel->setMinimumHeight(12);
        panel->setAccessibleName(QLatin1String(kLightHints[i]));
        pnlLights[size_t(i)] = panel;
        lightGrid->addWidget(button, 0, i);
        lightGrid->addWidget(panel, 1, i);
        // The five buttons share one action, and an action's triggered signal does not say which
        // button was behind it. The button is therefore noted first and read back when
        // actSetStatus runs; a disabled action ignores the trigger.
        connect(button, &QPushButton::clicked, this, [this, button] {
            m_lightButton = button;
            actSetStatus->trigger();
        });
    }
    // Save stands beside the lights.
    auto *lightsRow = new QHBoxLayout;
    lightsRow->addWidget(lightsBox, 1);
    lightsRow->addWidget(btnSaveAuctioneer, 0, Qt::AlignBottom);
    rows->addLayout(lightsRow, 9, 0, 1, 4);
    grpAuctionData->setLayout(rows);
    LeftColumn->addWidget(grpAuctionData);

    // The dealer bidding buttons join the bidding group; the salvage ones stay hidden there.
    auto *bidGrid = static_cast<QGridLayout *>(grpBidding->layout());
    // The tool tip is also the data: PlaceFixedIncrement reads it back as the number of dollars to
    // add. It must stay a plain whole number, since "25 dollars" or "$25" would no longer parse
    // and the bid would be refused.
    const auto bidButton = [this](const char *name, const QString &caption, const QString &hint) {
        QPushButton *button = NamedButton(grpBidding, name, caption, hint);
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QPushButton::clicked, this, [this, button] { PlaceFixedIncrement(button); });
        return button;
    };
    btn025Bid = bidButton("btn025Bid", QStringLiteral("+$25"), QStringLiteral("25"));
    btn050Bid = bidButton("btn050Bid", QStringLiteral("+$50"), QStringLiteral("50"));
    btn100Bid = bidButton("btn100Bid", QStringLiteral("+$100"), QStringLiteral("100"));
    btn250Bid = bidButton("btn250Bid", QStringLiteral("+$250"), QStringLiteral("250"));
    btn500Bid = bidButton("btn500Bid", QStringLiteral("+$500"), QStringLiteral("500"));
    btnLastBid = NamedButton(grpBidding, "btnLastBid", QStringLiteral("&Last Bid"));
    btnSale = NamedButton(grpBidding, "btnSale", QStringLiteral("Sold"));
    btnIF = NamedButton(grpBidding, "btnIF", QStringLiteral("IF"));
    btnContinue = NamedButton(grpBidding, "btnContinue", QStringLiteral("Continue"));
    pnlStart = Named("pnlStart", new QFrame(grpBidding));
    txtStart = Named("txtStart", new QLineEdit(pnlStart));
    txtStart->setAccessibleName(QStringLiteral("Initial Bid"));
    txtStart->installEventFilter(this);
    btnStart = NamedButton(pnlStart, "btnStart", QStringLiteral("Init. Bid"), QStringLiteral("To place an Initial Bid to start the auction..."));
    auto *startRow = new QHBoxLayout(pnlStart);
    startRow->setContentsMargins(0, 0, 0, 0);
    startRow->addWidget(txtStart, 1);
    startRow->addWidget(btnStart);
    pnlStart->hide();
    // Read once, before anything is added, because rowCount grows with the additions. The new rows
    // all count from it and so land below those the base placed.
    const int first = bidGrid->rowCount();
    bidGrid->addWidget(pnlStart, first, 0, 1, 3);
    bidGrid->addWidget(btn025Bid, first + 1, 0);
    bidGrid->addWidget(btn050Bid, first + 1, 1);
    bidGrid->addWidget(btn100Bid, first + 1, 2);
    bidGrid->addWidget(btn250Bid, first + 2, 0);
    bidGrid->addWidget(btn500Bid, first + 2, 1);
    bidGrid->addWidget(btnLastBid, first + 2, 2);
    bidGrid->addWidget(btnSale, first + 3, 0);
    bidGrid->addWidget(btnIF, first + 3, 1);
    bidGrid->addWidget(btnContinue, first + 3, 2);

    // Comes after the last button is made, as findChildren sees just those that exist by now. In a
    // dialog an auto-default button answers Enter typed in another control, and here Enter in the
    // find and opening bid boxes has its own meaning, handled in eventFilter.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    // Makes an action the one way to a command: a button click only triggers the action, and a
    // disabled action ignores the trigger, so button and shortcut obey the same test in
    // UpdateActions. addAction on the window is what makes the shortcut live. The button may be
    // null, as it is for actSetStatus, which the light buttons trigger themselves.
    const auto action = [this](const char *name, const QString &caption, const QKeySequence &key, std::function<void()> run,
                               QAbstractButton *button) {
        auto *act = new QAction(caption, this);
        act->setObjectName(QLatin1String(name));
        act->setShortcut(key);
        act->setShortcutContext(Qt::WindowShortcut);
        addAction(act);
        connect(act, &QAction::triggered, this, [run = std::move(run)] { run(); });
        if (button)
            connect(button, &QAbstractButton::clicked, act, &QAction::trigger);
        return act;
    };
    actStart = action("actStart", QStringLiteral("Init. Bid"), QKeySequence(), [this] { InitBid(); }, btnStart);
    actLastBid = action("actLastBid", QStringLiteral("&Last Bid"), QKeySequence(Qt::ALT | Qt::Key_L), [this] { LastBid(); }, btnLastBid);
    actSale = action("actSale", QStringLiteral("Sold"), QKeySequence(), [this] { Settle(false); }, btnSale);
    actIF = action("actIF", QStringLiteral("IF"), QKeySequence(), [this] { Settle(true); }, btnIF);
    actContinue = action("actContinue", QStringLiteral("Continue"), QKeySequence(), [this] { Continue(); }, btnContinue);
    actSaveAuctioneer = action("actSaveAuctioneer", QStringLiteral("Save Auction Data"), QKeySequence(), [this] { SaveAuctionData(); },
                               btnSaveAuctioneer);
    actFindRun = action("actFindRun", QStringLiteral("Run #"), QKeySequence(), [this] { FindByRun(); }, btnFindRun);
    actFindStock = action("actFindStock", QStringLiteral("Stock #"), QKeySequence(), [this] { FindByStock(); }, btnFindStock);
    actSetStatus = action("actSetStatus", QStringLiteral("Set Status"), QKeySequence(), [this] {
        if (m_lightButton)
            SetLightFrom(m_lightButton);
    }, nullptr);

    // Picking a name remembers it for the next cars the list passes.
    connect(cmbAuctioneer, &QComboBox::activated, this, [this] { RememberedAuctioneer = cmbAuctioneer->currentText(); });
    connect(cmbStatus, &QComboBox::activated, this, [this] { RememberedAuctioneer = cmbAuctioneer->currentText(); });
    connect(cmbBlockClerk, &QComboBox::activated, this, [this] { RememberedBlockClerk = cmbBlockClerk->currentText(); });
    // Set last, once every control and action exists. Until then UpdateActions, resetBidding and
    // visitRow return before touching the new members, which matters because signals connected
    // above can already call them.
    m_built = true;
}

// Can be run again without harm, and OpenConsole does so at each opening, because ViewerMode
// decides here which fields accept input and whether the find buttons show.
void TfrmVirtualBiddingWholeCars::applyLayout()
{
    // The salvage bid buttons sit hidden; only Gone keeps its shortcut.
    for (QWidget *control : {static_cast<QWidget *>(btnBid1), static_cast<QWidget *>(btnBid2), static_cast<QWidget *>(btnBid3),
                             static_cast<QWidget *>(btnBid250), static_cast<QWidget *>(btnBid1000), static_cast<QWidget *>(btnBidRound),
                             static_cast<QWidget *>(btnBid10), static_cast<QWidget *>(btnBid25), static_cast<QWidget *>(btnBid50),
                             static_cast<QWidget *>(btnFloor), static_cast<QWidget *>(btnGone)})
        control->hide();
    if (auto *split = grpBidding->findChild<QGroupBox *>(QStringLiteral("grpSplitBids")))
        split->hide();
    cbAutoBidding->hide();
    cbAuto->hide();
    pnlStart->hide();
    for (QWidget *control : {static_cast<QWidget *>(memoAnnouncement), static_cast<QWidget *>(cmbAuctioneer),
                             static_cast<QWidget *>(cmbBlockClerk), static_cast<QWidget *>(cmbRepresentative),
                             static_cast<QWidget *>(cmbStatus), static_cast<QWidget *>(cmbTitleIN), static_cast<QWidget *>(txtFindRun),
                             static_cast<QWidget *>(txtFindStock)})
        control->setEnabled(!ViewerMode);
    // A viewer still sees the lights lit (their large type) and Save, both disabled for it.
    btnFindRun->setVisible(!ViewerMode);
    btnFindStock->setVisible(!ViewerMode);
}

// Offers the first column of the lookup, in the order its query returned. A closed list, such as
// one whose query failed, leaves just the blank item. The walk moves the lookup's own cursor to
// its end.
void TfrmVirtualBiddingWholeCars::fillList(TDBComboBox *combo, TAstaClientDataSet *list)
{
    // The empty first item clears the column.
    QStringList items{QString()};
    if (list->Active()) {
        for (list->First(); !list->Eof(); list->Next())
            items << list->Field(0)->AsString();
    }
    combo->SetItems(items);
}

void TfrmVirtualBiddingWholeCars::openLookups()
{
    if (!m_dataModule)
        return;
    const QString domainShortName =
        m_dataModule->GetFieldsById(PoolId, QStringLiteral("PL_POOL"), QStringLiteral("DOMAIN_SHORTNAME")).trimmed().toUpper();
    // Auctioneers and block clerks are listed by the pool's short domain name, statuses by the
    // domain of the login. A login without a domain falls back to the session's pool code.
    const QString loginDomain = m_dataModule->Session.LoginDomain.trimmed().toUpper();
    const std::tuple<TAstaClientDataSet *, TDBComboBox *, QString> lists[] = {
        {adsAuctioneers, cmbAuctioneer, domainShortName},
        {adsBlockClerks, cmbBlockClerk, domainShortName},
        {adsInternalStatus, cmbStatus, loginDomain.isEmpty() ? m_dataModule->Session.PoolCode.toUpper() : loginDomain}};
    for (const auto &[list, combo, key] : lists) {
        // Closed first, so that Open runs the query with the new domain instead of keeping the
        // rows of the previous opening.
        list->Close();
        list->ParamByName(QStringLiteral("domain_name"))->SetValue(key);
        try {
            list->Open();
        } catch (const ZException &e) {
            // A list that cannot be read is noted in the history and the loop goes on, so one
            // failure does not cost the clerk the other two lists or the console itself.
            addHistory(e.message());
        }
        fillList(combo, list);
    }
}

// ---- Opening and closing -----------------------------------------------------------------

void TfrmVirtualBiddingWholeCars::OpenConsole(int auctionId, int saleLineId)
{
    // State of the previous opening goes before the base opens the list, since scrolling during
    // that opening can already reach visitRow. Names left over would be written into the new cars,
    // and the -1 makes the first row's filing id count as changed, which loads its
    // representatives.
    RememberedAuctioneer.clear();
    RememberedBlockClerk.clear();
    LastBidPending = AutoWasOn = false;
    m_representativeFor = -1;
    txtFindRun->clear();
    txtFindStock->clear();
    TfrmVirtualBidding::OpenConsole(auctionId, saleLineId);
    openLookups();
    applyLayout();
    // The buyer domain's placeholder bidders, which Sold and IF look buyers up among.
    OpenBuyerDomain(
        m_dataModule, [this](const QString &text) { Progress.Push(text); }, [this] { Progress.Pop(); });
    ApplyLights(QString());
    // Visited explicitly, so the row the list stands on is filled even if no scroll signal comes
    // once the console is open and its lookups are loaded.
    visitRow();
    UpdateActions();
}

// A second call does nothing, because a closed console returns at once. The sale state is cleared
// after the base has closed, and resetBidding comes last so that UpdateActions sees the final
// flags.
void TfrmVirtualBiddingWholeCars::CloseConsole()
{
    if (!IsOpen())
        return;
    // An edit still open is dropped here, not posted; auction data is kept by Save or by putting
    // the car on the block.
    if (adsCars->state() == TDataSet::dsEdit)
        adsCars->Cancel();
    // These are the same windows as in AuctioneerScreens. The list is emptied before the base
    // closes, so ApplyLights can no longer reach a screen, whatever becomes of it there.
    m_screens.clear();
    TfrmVirtualBidding::CloseConsole();
    LastBidPending = false;
    actOops->setEnabled(false);
    BidsOpen = SaleInProgress = false;
    // InitBid locks the sale line for as long as bidding runs, so closing in the middle of a sale
    // has to release it.
    cmbSaleLine->setEnabled(true);
    resetBidding();
}

// Adds hiding the opening bid panel to the base's reset. UpdateActions must follow the hiding,
// because the state of actStart depends on the panel.
void TfrmVirtualBiddingWholeCars::resetBidding()
{
    TfrmVirtualBidding::resetBidding();
    if (m_built) {
        pnlStart->hide();
        UpdateActions();
    }
}

// Opens one more screen for the room. The console is its parent and so owns it, while the Window
// flag makes it stand as a window of its own.
void TfrmVirtualBiddingWholeCars::OpenAuctioneerScreen()
{
    auto *screen = new TfrmAuctionerScreenWholeCars(this);
    screen->setWindowFlag(Qt::Window);
    screen->BindVehicles(adsCars);
    // The picture is fetched when the screen asks, so it shows what the console holds at that
    // moment and not what it held when the screen opened.
    screen->ConsolePicture = [this] { return imgCar->pixmap(); };
    // Kept in two lists: SetAsCurrentCar clears bid labels through the base's list, while lights
    // need the whole-car type held in m_screens.
    AuctioneerScreens << screen;
    m_screens << screen;
    // A screen opened in the middle of a sale has missed earlier light messages, so it starts from
    // the state the console last applied.
    screen->ApplyLights(m_lit);
    screen->show();
}

// ---- Enabling ----------------------------------------------------------------------------

void TfrmVirtualBiddingWholeCars::UpdateActions()
{
    // The base goes first, and what is set below overrides it for actions both of them handle,
    // such as actNoSale. Swapping the order would let the base's answer win.
    TfrmVirtualBidding::UpdateActions();
    if (!m_built)
        return;
    const bool row = RowPresent();
    const int status = RowStatus();
    // isHidden tells whether the panel itself was hidden, whereas isVisible would also be false
    // while the console window is not yet shown. Paused counts as well as OnBlock, so a failed
    // opening bid can be tried again.
    actStart->setEnabled(!pnlStart->isHidden() && (status == OnBlock || status == Paused) && !ViewerMode);
    // Last Bid waits until the going clock has run out while the bidding is still open.
    actLastBid->setEnabled(row && GoingExpired && BidsOpen && status == Bidding && !ViewerMode);
    // The four decisions are open just between a Last Bid the server accepted and the clerk's
    // choice, the span in which LastBidPending is set.
    for (QAction *decision : {actSale, actIF, actContinue, actNoSale})
        decision->setEnabled(LastBidPending && !ViewerMode);
    const bool bidding = row && BidsOpen && status == Bidding && !ViewerMode;
    for (QPushButton *button : {btn025Bid, btn050Bid, btn100Bid, btn250Bid, btn500Bid})
        button->setEnabled(bidding);
    actSetStatus->setEnabled(row && rowInteger("IS_SOLD") == 0 && rowText("SALE_DATE").isEmpty() && !ViewerMode);
    for (QPushButton *button : btnLights)
        button->setEnabled(actSetStatus->isEnabled());
    actSaveAuctioneer->setEnabled(adsCars->state() == TDataSet::dsEdit);
    actFindRun->setEnabled(!txtFindRun->text().trimmed().isEmpty());
    actFindStock->setEnabled(!txtFindStock->text().trimmed().isEmpty());
    const std::pair<QAction *, QPushButton *> pairs[] = {{actStart, btnStart},       {actLastBid, btnLastBid},
                                                         {actSale, btnSale},         {actIF, btnIF},
                                                         {actContinue, btnContinue}, {actNoSale, btnNoSale},
                                                         {actSaveAuctioneer, btnSaveAuctioneer}, {actFindRun, btnFindRun},
                                                         {actFindStock, btnFindStock}};
    // Buttons merely copy their actions. A button left enabled over a disabled action would take
    // clicks and do nothing.
    for (const auto &[act, button] : pairs)
        button->setEnabled(act->isEnabled());
}

// ---- The list row --------------------------------------------------------------------------

void TfrmVirtualBiddingWholeCars::showStatus(const QString &text)
{
    Progress.Set(text);
}

// Works in two parts. The first shows the row and also serves viewers and sold cars; the second
// writes missing auction data and is left out for them. Both run for each row the list stops on,
// so failures go to the history and raise no dialog.
void TfrmVirtualBiddingWholeCars::visitRow()
{
    if (!m_built)
        return;
    if (RowPresent()) {
        txtFindRun->setText(rowText("RUN_NUMBER"));
        txtFindStock->setText(rowText("CTRL_NUM"));
        txtFindStock->setToolTip(QStringLiteral("Inventory ID: %1... ").arg(rowInteger("ID")));
        const int filing = int(rowInteger("FILING_ID"));
        // The names depend on the filing id alone, so going through cars of the same filing id in
        // a row queries once, at the first of them.
        if (filing != m_representativeFor && m_dataModule) {
            m_representativeFor = filing;
            adsRepresentative->Close();
            adsRepresentative->ParamByName(QStringLiteral("filing_id"))->SetValue(filing);
            try {
                adsRepresentative->Open();
            } catch (const ZException &e) {
                addHistory(e.message());
            }
            fillList(cmbRepresentative, adsRepresentative);
        }
    }
    // Writing is limited to an unsold row in browse state. If the clerk is already editing, the
    // row is left alone, so half-typed values are neither overwritten nor posted from here.
    if (m_visiting || ViewerMode || !IsOpen() || !RowPresent() || !rowText("SALE_DATE").isEmpty() || adsCars->state() != TDataSet::dsBrowse)
        return;
    // Filling and posting below can raise signals of their own; a visit started by one of them
    // stops at the test above. The guard lifts the mark on every way out, including an exception.
    m_visiting = true;
    const auto done = qScopeGuard([this] { m_visiting = false; });
    const auto field = [this](const char *name) { return adsCars->FindField(QLatin1String(name)); };
    // Fills blanks only: a value already in the row stays, and an empty proposal does not touch
    // the field, which would otherwise open an edit for nothing.
    const auto fill = [&](const char *name, const QString &value) {
        TField *f = field(name);
        if (f && f->AsString().trimmed().isEmpty() && !value.isEmpty())
            f->SetAsString(value);
    };
    // The cars the list passes are run by the auctioneer and block clerk last picked: a name of
    // another run gives way, also to none when nobody was picked since the list opened.
    for (const auto &[name, remembered] : {std::pair{"AUCTIONEER_NAME", &RememberedAuctioneer}, std::pair{"BLOCK_CLERK_NAME", &RememberedBlockClerk}})
        if (TField *f = field(name); f && f->AsString().trimmed() != remembered->trimmed())
            f->SetAsString(*remembered);
    // Proposes YES when a date of receipt for the title is recorded and NO when it is not. An
    // answer the row already has is kept by fill.
    if (TField *received = field("TITLE_STATE_RECEIVED_DATE"))
        fill("TITLE_IN_HANDS", received->IsNull() ? QStringLiteral("NO") : QStringLiteral("YES"));
    // Asked of the server only when the name is blank. It borrows the name given to another car of
    // the same company in this auction, so a representative picked once carries over to that
    // vendor's later cars.
    if (field("REPRESENTATIVE_NAME") && field("REPRESENTATIVE_NAME")->AsString().trimmed().isEmpty() && m_dataModule) {
        const auto progress = Progress.Scope(QStringLiteral("Looking for Representative of this Vendor for this Auction..."));
        ParamList keys;
        keys.add(QStringLiteral("auction_id"), qint64(AuctionId));
        keys.add(QStringLiteral("filing_id"), rowInteger("FILING_ID"));
        fill("REPRESENTATIVE_NAME",
             m_dataModule->GetSQLValue(QStringLiteral("select representative_name from pl_inventory where auction_id=:auction_id and "
                                                      "filing_id in (select id from pl_orgbox where company_id=(select company_id from "
                                                      "pl_orgbox where id=:filing_id) and type=1) and representative_name is not null "
                                                      "limit 1"),
                                       keys)
                 .trimmed());
    }
    // Assigning a field opens the edit, so a row still in browse state had nothing to write.
    if (adsCars->state() != TDataSet::dsEdit)
        return;
    try {
        // An edit in which no value changed is cancelled, which brings the row back to browse
        // state without a write to the server.
        if (adsCars->Modified())
            adsCars->Post();
        else
            adsCars->Cancel();
    } catch (const ZException &e) {
        // Without this the row would stay in edit with values the server refused, and the state
        // test above would turn away later visits.
        adsCars->Cancel();
        addHistory(e.message());
    }
}

// True means the clerk has already been shown the message, so callers just return. Without a row
// it answers false, and they have to make that check themselves.
bool TfrmVirtualBiddingWholeCars::rowSold(const QString &message)
{
    if (!RowPresent() || rowText("SALE_DATE").isEmpty())
        return false;
    Interaction().Error(this, QStringLiteral("Error"), message);
    return true;
}

// The result says whether the caller may go on, not whether something was written: with no edit
// open it is true. After a failed post the edit is not cancelled here, unlike in visitRow, so what
// the clerk typed is not thrown away.
bool TfrmVirtualBiddingWholeCars::SaveAuctionData()
{
    if (rowSold(QStringLiteral("This Vehicle is sold! It is too late to change Auctioneer Data!")))
        return false;
    if (adsCars->state() != TDataSet::dsEdit)
        return true;
    const auto progress = Progress.Scope(QStringLiteral("Saving Auction Data for a car in process..."));
    try {
        adsCars->Post();
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return false;
    }
    UpdateActions();
    return true;
}

// Stops at the first gap, in the order below, and puts the focus there, so the clerk meets one
// message at a time. It reads the row's fields and not the boxes; spaces alone count as missing.
bool TfrmVirtualBiddingWholeCars::auctionDataComplete()
{
    const std::tuple<const char *, const char *, QWidget *> checks[] = {
        {"AUCTIONEER_NAME", "Auctioneer Name must be set!", cmbAuctioneer},
        {"BLOCK_CLERK_NAME", "Block Clerk Name must be set!", cmbBlockClerk},
        {"TITLE_IN_HANDS", "Title In must be set!", cmbTitleIN}};
    for (const auto &[name, message, control] : checks) {
        if (rowText(name).trimmed().isEmpty()) {
            Interaction().Error(this, QStringLiteral("Error"), QLatin1String(message));
            control->setFocus();
            return false;
        }
    }
    return true;
}

// Gives Enter a meaning in three text boxes. Returning true ends the key there, so it cannot go on
// to press some other button; in the opening bid box it is swallowed even while actStart is
// disabled.
bool TfrmVirtualBiddingWholeCars::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtStart) {
                if (actStart->isEnabled())
                    InitBid();
                return true;
            }
            if (watched == txtFindRun || watched == txtFindStock) {
                if (watched == txtFindRun)
                    FindByRun();
                else
                    FindByStock();
                gridSaleLineCars->setFocus();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn && (watched == txtFindRun || watched == txtFindStock)) {
        // Put off to the next turn of the event loop: when a click brings the focus, the mouse
        // press is handled after this event and would undo a selection made now.
        QTimer::singleShot(0, static_cast<QLineEdit *>(watched), &QLineEdit::selectAll);
    }
    return TfrmVirtualBidding::eventFilter(watched, event);
}

// ---- Putting a car on the block ------------------------------------------------------------

void TfrmVirtualBiddingWholeCars::SetAsCurrentCar()
{
    // Nothing has changed up to the end of these tests, so incomplete or unsaved auction data
    // leaves the car on the block as it was.
    if (!RowPresent() || !auctionDataComplete())
        return;
    if (adsCars->state() == TDataSet::dsEdit && !SaveAuctionData())
        return;
    const auto progress = Progress.Scope(QStringLiteral("Set As Current Car in process..."));
    addHistory(QString());
    AnnouncedCarId = 0;
    // Kept so that a refusal can put back both the car and its ACV, which are overwritten before
    // the server is asked.
    const int heldCarId = CurrentCarId;
    const Money heldAcv = CurrentAcv;
    PreviousCarId = CurrentCarId;
    CurrentCarId = int(rowInteger("ID"));
    CurrentAcv = AmountOf(adsCars->FieldByName(QStringLiteral("ACV"))->Value());
    for (TfrmAuctionerScreen *screen : std::as_const(AuctioneerScreens))
        screen->ClearBidLabels();
    if (m_dataModule) {
        const QString cleared = m_calls->ClearLights(CurrentCarId);
        if (!cleared.isEmpty())
            addHistory(cleared);
        // The bidders' screens take the cleared lights before the car is announced.
        QEventLoop pause;
        // A local event loop instead of a sleep keeps the console painting and taking messages for
        // the 500 ms. Handlers that run meanwhile already see the new CurrentCarId.
        QTimer::singleShot(500, &pause, &QEventLoop::quit);
        pause.exec();
    }
    const QString refused = setStatus(CurrentCarId, OnBlock);
    refreshVehicleRows(true);
    // PreviousCarId names the car leaving the block just for the status call and the refresh
    // above, and goes back to 0 whether or not the server agreed.
    PreviousCarId = 0;
    if (!refused.isEmpty()) {
        // The vehicle did not go on the block: the console keeps the one it had.
        CurrentCarId = heldCarId;
        CurrentAcv = heldAcv;
        addHistory(refused);
        Interaction().Error(this, QStringLiteral("Error"), refused);
        UpdateActions();
        return;
    }
    // When bidding may start, the opening bid panel comes up at once and saves the clerk a click.
    if (actStartBidding->isEnabled())
        StartBidding();
}

// Asks nothing of the server: it checks and saves the auction data, then shows the panel for the
// opening amount. The status changes in InitBid.
void TfrmVirtualBiddingWholeCars::StartBidding()
{
    if (!RowPresent() || !auctionDataComplete())
        return;
    if (adsCars->state() == TDataSet::dsEdit && !SaveAuctionData())
        return;
    pnlStart->show();
    txtStart->clear();
    txtStart->setFocus();
    // Must follow show(), because actStart is enabled only while the panel is not hidden.
    UpdateActions();
}

// The server is told that bidding is open before the bid goes out. The local flags, the lock on
// the sale line and the going clock follow only when the bid is accepted, so a refusal leaves no
// sale half started here.
void TfrmVirtualBiddingWholeCars::InitBid()
{
    const qint64 amount = TypedBidDollars(txtStart->text()).value_or(-1);
    const QString refused = setStatus(CurrentCarId, Bidding);
    refreshVehicleRows(false);
    if (!refused.isEmpty()) {
        // No opening bid on bidding the server did not open; the clerk is told why.
        addHistory(refused);
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Bidding was not opened: %1").arg(refused));
        UpdateActions();
        return;
    }
    if (m_calls->PlaceBid(CurrentCarId, amount, TBiddingCalls::Opening)) {
        BidsOpen = SaleInProgress = true;
        cmbSaleLine->setEnabled(false);
        startGoingClock();
        UndoTag = -1;
        txtStart->clear();
        pnlStart->hide();
    } else {
        // The car waits paused with the panel open for another try.
        txtStart->selectAll();
        txtStart->setFocus();
        // Paused is one of the two states in which UpdateActions enables actStart, so this step is
        // what makes the next try possible.
        const QString paused = setStatus(CurrentCarId, Paused);
        if (!paused.isEmpty())
            addHistory(paused);
        refreshVehicleRows(false);
    }
    UpdateActions();
}

// The new bid counts from LastAmount at the moment of the click: after 1500 the +$100 button bids
// 1600. If no bid can be formed, the history shows both parts of the sum and nothing is sent.
void TfrmVirtualBiddingWholeCars::PlaceFixedIncrement(QPushButton *button)
{
    const auto progress = Progress.Scope(QStringLiteral("Manual Place Bid in process..."));
    const QString hint = button->toolTip();
    if (const std::optional<qint64> bid = FixedIncrementBid(LastAmount, hint))
        m_calls->PlaceBid(CurrentCarId, *bid, TBiddingCalls::Opening);
    else
        addHistory(QStringLiteral("Error Bid Attempt: Cannot place the following bid: (%1 + %2)").arg(LastAmount).arg(hint));
    txtBidValue->clear();
    UpdateActions();
}

// ---- Lights ------------------------------------------------------------------------------

void TfrmVirtualBiddingWholeCars::SetLightFrom(QPushButton *button)
{
    // Sends the request and leaves the display alone. The console's lights change when a message
    // carrying "Lights" arrives and HandleVBMessage passes it to ApplyLights.
    if (rowSold(QStringLiteral("This Vehicle is sold! It is too late to change Vehicle Light(s)!")) || CurrentCarId <= 0)
        return;
    const auto progress = Progress.Scope(QStringLiteral("Setting Vehicle Light in process..."));
    const QString refused = m_calls->SetLight(CurrentCarId, button->property("lightTag").toInt());
    if (!refused.isEmpty())
        addHistory(refused);
}

// One place sets the lights for the console and its screens, and m_lit keeps the result for
// screens opened later. A lit button gets 18 point type against 10, which still tells a viewer the
// state when the buttons are disabled.
void TfrmVirtualBiddingWholeCars::ApplyLights(const QString &lights)
{
    m_lit = TfrmAuctionerScreenWholeCars::LitLights(lights);
    const QColor face = palette().color(QPalette::Button);
    for (int i = 0; i < TfrmAuctionerScreenWholeCars::kLights; ++i) {
        const bool on = m_lit[size_t(i)];
        QFont font = btnLights[size_t(i)]->font();
        font.setPointSize(on ? 18 : 10);
        btnLights[size_t(i)]->setFont(font);
        paintPanel(pnlLights[size_t(i)], on ? TfrmAuctionerScreenWholeCars::LightColors[size_t(i)] : face);
    }
    for (TfrmAuctionerScreenWholeCars *screen : std::as_const(m_screens))
        screen->ApplyLights(m_lit);
}

void TfrmVirtualBiddingWholeCars::HandleVBMessage(const ParamList &event)
{
    if (!IsOpen())
        return;
    // Lights of any sale line are shown.
    if (event.contains(u"Lights"))
        ApplyLights(event.asString("Lights"));
    // The event goes on to the base whether or not it carried lights, so whatever else it holds is
    // still handled.
    TfrmVirtualBidding::HandleVBMessage(event);
}

// ---- The clerk's decision after Last Bid -----------------------------------------------------

void TfrmVirtualBiddingWholeCars::LastBid()
{
    // Stops the bidding and hands the outcome to the clerk. Automatic mode is switched off first
    // and remembered in AutoWasOn, from which Continue and afterDecision switch it on again.
    const auto progress = Progress.Scope(QStringLiteral("Last Bid Procedure in process..."));
    AutoWasOn = false;
    if (cbAuto->isChecked()) {
        AutoWasOn = true;
        cbAuto->setChecked(false);
    }
    if (RowPresent()) {
        // Sold, IF and No Sale wait for a bidding the server has stopped.
        if (stopRefused(setStatus(CurrentCarId, Paused)))
            return;
        refreshVehicleRows(false);
        // Set only after the server has accepted the pause, since this flag enables Sold, IF, No
        // Sale and Continue. Undo is off while they are offered, and Continue gives it back.
        LastBidPending = true;
        actOops->setEnabled(false);
    }
    UpdateActions();
}

void TfrmVirtualBiddingWholeCars::Continue()
{
    // Takes back what LastBid did. The flag falls before bidding reopens, so the decisions are
    // withdrawn, and automatic mode returns last, when bidding has been reopened.
    LastBidPending = false;
    actOops->setEnabled(true);
    // The vehicle goes back to bidding with its going clock, as when bidding first opened.
    openBidding();
    if (AutoWasOn)
        cbAuto->setChecked(true);
    UpdateActions();
}

// Sold and IF share this path and differ in texts, the :if_sale value and the papers printed. A
// return before afterDecision leaves LastBidPending as it is, so after a cancelled prompt or a
// failed settlement the clerk can choose again.
void TfrmVirtualBiddingWholeCars::Settle(bool ifSale)
{
    if (!RowPresent() || !m_dataModule)
        return;
    const auto progress = Progress.Scope(ifSale ? QStringLiteral("IF Sale in process...") : QStringLiteral("Sale in process..."));
    // The sale the clerk is asked about is the one settled: bid events handled while the
    // lookups and the prompt wait must not change the vehicle or the amount under it.
    const int auctionId = AuctionId;
    const int saleLineId = SaleLineId;
    const int carId = CurrentCarId;
    const qint64 amount = LastAmount;
    ParamList keys;
    keys.add(QStringLiteral("auction_id"), qint64(auctionId));
    keys.add(QStringLiteral("inventory_id"), qint64(carId));
    // An internet winner is registered for the auction: its number is proposed.
    QString proposal;
    const qint64 winner =
        m_dataModule->GetSQLValue(QStringLiteral("select biduserid from pl_auction_inventory where auction_id=:auction_id and "
                                                 "inventory_id=:inventory_id"),
                                  keys)
            .trimmed()
            .toLongLong();
    // An empty answer converts to 0, so a car without an internet bidder gets no proposal, and
    // neither does id 1. The clerk can still type over a proposed badge.
    if (winner >= 2) {
        ParamList bidder;
        bidder.add(QStringLiteral("auction_id"), qint64(auctionId));
        bidder.add(QStringLiteral("bidder_id"), winner);
        proposal = m_dataModule->GetSQLValue(QStringLiteral("select sresult from pl_bc_register_bidder(:auction_id, :bidder_id)"), bidder).trimmed();
    }
    const std::optional<QString> badge = Interaction().PromptLine(
        this, (ifSale ? QStringLiteral("IF Sale For $") : QStringLiteral("Sale For $")) + QString::number(amount),
        QStringLiteral("Buyer Badge #"), proposal);
    // No value means the prompt was cancelled. An empty line that was confirmed is a value and
    // goes on, with 0 as its number.
    if (!badge)
        return;
    bool isNumber = false;
    // Only the number goes into the settlement; the buyer is looked up from the text as typed. A
    // badge such as "B7" is therefore passed as 0 beside the buyer id found for it.
    qint64 number = badge->trimmed().toLongLong(&isNumber);
    if (!isNumber)
        number = 0;
    showStatus(QStringLiteral("Looking for a buyer id by a buyer badge #..."));
    const std::optional<qint64> buyer = ResolveBuyer(*badge);
    if (!buyer)
        return;
    // Tested after the prompt and the lookups, because the car may have been sold while they
    // waited. It is the last check before the write.
    if (alreadySold(carId))
        return;
    // The auction row, the vehicle's sale and the fee land together before anyone hears of it.
    showStatus(QStringLiteral("Updating the car record and auction record..."));
    QString message;
    try {
        // Without a parent, the dataset closes with this block.
        TAstaClientDataSet settle(nullptr, m_dataModule->DataConnection());
        settle.SetSQL(QStringLiteral("select nfee, smessage from pl_vb_whole_car_settle(:auction_id, :sale_line_id, :inventory_id, "
                                     ":buyer_id, :badge, :amount, :if_sale)"));
        settle.ParamByName(QStringLiteral("auction_id"))->SetValue(auctionId);
        settle.ParamByName(QStringLiteral("sale_line_id"))->SetValue(saleLineId);
        settle.ParamByName(QStringLiteral("inventory_id"))->SetValue(carId);
        settle.ParamByName(QStringLiteral("buyer_id"))->SetValue(*buyer);
        settle.ParamByName(QStringLiteral("badge"))->SetValue(number);
        settle.ParamByName(QStringLiteral("amount"))->SetAsMoney(Money::fromWhole(amount));
        settle.ParamByName(QStringLiteral("if_sale"))->SetValue(ifSale ? 1 : 0);
        // Opening the select runs the server function that does the settling, so this is the write
        // itself and must happen once per decision.
        settle.Open();
        // The function returns the text for the audience. No row or an empty text is not taken as
        // a failure; there is just nothing to send.
        if (!settle.IsEmpty())
            message = settle.FieldByName(QStringLiteral("SMESSAGE"))->AsString();
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        // The row is read again after a failure too, so the clerk decides anew on what the server
        // now holds.
        refreshVehicleRows(false);
        return;
    }
    refreshVehicleRows(false);
    showStatus(ifSale ? QStringLiteral("Sending IF message...") : QStringLiteral("Sending Sold message..."));
    if (!message.isEmpty())
        m_calls->SendAudienceMessage(carId, message);
    // Printing comes after the settlement and uses the ids noted at the start, so the papers
    // belong to the car settled even if the console's own fields have moved on.
    if (!chkDeferPrinting->isChecked())
        PrintSaleDayDocuments(m_dataModule, auctionId, carId, !ifSale, ifSale, true, [this](const QString &text) { showStatus(text); });
    afterDecision();
}

// The counterpart of Settle for a car nobody bought, ending in the same afterDecision. A refusal
// returns before it, so the list does not move on to the next car.
void TfrmVirtualBiddingWholeCars::NoSale()
{
    if (alreadySold(CurrentCarId))
        return;
    const auto progress = Progress.Scope(QStringLiteral("No Sale in process..."));
    if (!RowPresent())
        return;
    showStatus(QStringLiteral("Updating the car record and auction record..."));
    // The block and the vehicle's no-sale mark change together, judged by the server (another
    // console's line, another vehicle on the block, a vehicle sold meanwhile: nothing written).
    const QString refused = m_dataModule ? m_calls->NoSale(CurrentCarId) : QString();
    if (stopRefused(refused))
        return;
    refreshVehicleRows(false);
    afterDecision();
}

// Closes the sale and moves on. The flags fall before resetBidding, which refreshes the actions
// from them, and FindNextCar must run before SetAsCurrentCar, which takes whatever row the list
// stands on. If automatic mode was on, it is switched back on and the next car is not put on the
// block from here.
void TfrmVirtualBiddingWholeCars::afterDecision()
{
    LastBidPending = false;
    BidsOpen = SaleInProgress = false;
    cmbSaleLine->setEnabled(true);
    resetBidding();
    FindNextCar();
    if (AutoWasOn)
        cbAuto->setChecked(true);
    else
        SetAsCurrentCar();
}

// ---- Finding a car -------------------------------------------------------------------------

void TfrmVirtualBiddingWholeCars::FindByRun()
{
    // Copied out of the box first, because moving to the row makes visitRow rewrite it. Upper case
    // matches the query, which returns run_number in upper case.
    const QString run = txtFindRun->text().trimmed().toUpper();
    if (run.isEmpty() || !adsCars->Active())
        return;
    // If cars may not be put on the block just now, the search still leaves the list on the car it
    // found.
    if (adsCars->Locate(QStringLiteral("RUN_NUMBER"), run) && actSetAsCurrentCar->isEnabled())
        SetAsCurrentCar();
}

void TfrmVirtualBiddingWholeCars::FindByStock()
{
    // Compares numbers and not text, so "00123" finds stock 123, and a text that is not a number
    // ends the search before the list moves. The number is read before the walk, since visitRow
    // rewrites the box as the rows go by.
    bool isNumber = false;
    const qint64 stock = txtFindStock->text().trimmed().toLongLong(&isNumber);
    if (!isNumber || !adsCars->Active())
        return;
    const int keep = int(rowInteger("ID"));
    for (adsCars->First(); !adsCars->Eof(); adsCars->Next()) {
        if (rowInteger("CTRL_NUM") == stock) {
            // Tested after the move, so the answer is for the row found and not for the one the
            // search started from.
            if (actSetAsCurrentCar->isEnabled())
                SetAsCurrentCar();
            return;
        }
    }
    // Not found: the list stays on its row.
    locateCar(keep);
}
