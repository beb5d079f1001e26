// The sign-in desk's two pages: the sign-in page with the buyer's card and status, and the
// buyers page with the auction's register.
#include "parties/buyersignin.h"

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "parties/buyereditor.h"
#include "parties/buyers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds the page from left to right: card and status, photo, buttons. pgMain and the actions
// actTrySignAgain, actBuyerComments and actEditBuyerInfo must exist already, because their texts
// are read here.
void TfrmBuyerSignIn::buildSignInPage()
{
    tshSignIn = new QWidget(pgMain);
    tshSignIn->setObjectName(QStringLiteral("tshSignIn"));
    pgMain->addTab(tshSignIn, QStringLiteral("Sign In/Sign Out"));
    auto *layout = new QHBoxLayout(tshSignIn);

    auto *left = new QVBoxLayout;
    lblAuctionName = new QLabel(tshSignIn);
    lblAuctionName->setObjectName(QStringLiteral("lblAuctionName"));
    left->addWidget(lblAuctionName);
    shpActive1 = new QFrame(tshSignIn);
    shpActive1->setObjectName(QStringLiteral("shpActive1"));
    // A plain child frame does not paint its own palette background without this, so a background
    // colour set through the palette would not show.
    shpActive1->setAutoFillBackground(true);
    shpActive1->setMinimumHeight(60);
    auto *statusLayout = new QVBoxLayout(shpActive1);
    lblActive1 = new QLabel(QStringLiteral("Registration Status"), shpActive1);
    lblActive1->setObjectName(QStringLiteral("lblActive1"));
    lblActive1->setWordWrap(true);
    statusLayout->addWidget(lblActive1);
    left->addWidget(shpActive1);

    auto *form = new QFormLayout;
    // Adds one captioned row to the card and returns its empty value label for the member. The
    // rows appear in the order of the calls. The text can be selected with the mouse, so a clerk
    // can copy a phone number or an e-mail address.
    const auto field = [this, form](const char *name, const QString &caption) {
        auto *label = new QLabel(tshSignIn);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, label);
        return label;
    };
    lblNum = field("lblNum", QStringLiteral("Buyer Number"));
    lblName = field("lblName", QStringLiteral("Bidder Name"));
    lblCompanyName = field("lblCompanyName", QStringLiteral("Company Name"));
    lblPhone = field("lblPhone", QStringLiteral("Phone"));
    lblFax = field("lblFax", QStringLiteral("FAX"));
    lblEmail = field("lblEmail", QStringLiteral("E-Mail"));
    lblBalance = field("lblBalance", QStringLiteral("Account Balance"));
    lblCreditLimit = field("lblCreditLimit", QStringLiteral("Credit Limit"));
    left->addLayout(form);
    left->addStretch(1);
    // The card gets two parts of the spare width and the photo one; the button column, added
    // without a factor, keeps to its own width.
    layout->addLayout(left, 2);

    imgPhoto = new QLabel(tshSignIn);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setMinimumSize(200, 240);
    imgPhoto->setAlignment(Qt::AlignCenter);
    // The desk hands the focus to the photo after a licence scan (no box holds the next scan).
    imgPhoto->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(imgPhoto, 1);

    auto *buttons = new QVBoxLayout;
    // Each call appends to the column, so the order of the calls below is the order on screen. The
    // object name is what findChild and style sheets can address.
    const auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, tshSignIn);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    // The caption names the mode the desk starts in, matching SignOutMode, which is false at
    // first.
    btnToggleMode = button("btnToggleMode", QStringLiteral("Sign &In Mode"));
    connect(btnToggleMode, &QPushButton::clicked, this, &TfrmBuyerSignIn::btnToggleModeClick);
    btnFindByNumber = button("btnFindByNumber", QStringLiteral("Find By #"));
    // FindBuyer compares the field name exactly, case included, to choose its caption: "num" in
    // lower case would open the lookup under the company title.
    connect(btnFindByNumber, &QPushButton::clicked, this, [this] { FindBuyer(QStringLiteral("NUM")); });
    btnFindByBidder = button("btnFindByBidder", QStringLiteral("Find By Bidder"));
    connect(btnFindByBidder, &QPushButton::clicked, this, [this] { FindBuyer(QStringLiteral("NAME")); });
    btnFindByCompany = button("btnFindByCompany", QStringLiteral("Find By Company"));
    connect(btnFindByCompany, &QPushButton::clicked, this, [this] { FindBuyer(QStringLiteral("COMPANY_NAME")); });
    btnSearch = button("btnSearch", QStringLiteral("Search..."));
    popSearch = new QMenu(btnSearch);
    popSearch->setObjectName(QStringLiteral("popSearch"));
    // The three names passed by this menu must match the keys of the tables in SearchBuyer, which
    // returns without a prompt for a name it does not know.
    connect(popSearch->addAction(QStringLiteral("Search By Buyer Company Name")), &QAction::triggered, this,
            [this] { SearchBuyer(QStringLiteral("COMPANY_NAME")); });
    connect(popSearch->addAction(QStringLiteral("Search By Bidder Name")), &QAction::triggered, this,
            [this] { SearchBuyer(QStringLiteral("NAME")); });
    connect(popSearch->addAction(QStringLiteral("Search By Bidder Notes")), &QAction::triggered, this,
            [this] { SearchBuyer(QStringLiteral("BIDDER_NOTES")); });
    // With a menu set, a click opens the menu, so this button needs no clicked handler of its own.
    btnSearch->setMenu(popSearch);
    btnAddNewBuyer = button("btnAddNewBuyer", QStringLiteral("Add New Bidder"));
    connect(btnAddNewBuyer, &QPushButton::clicked, this, &TfrmBuyerSignIn::btnAddNewBuyerClick);
    actSignInPublicBidderByLicense = new QAction(QStringLiteral("Find Public Bidder By License..."), this);
    actSignInPublicBidderByLicense->setObjectName(QStringLiteral("actSignInPublicBidderByLicense"));
    connect(actSignInPublicBidderByLicense, &QAction::triggered, this, &TfrmBuyerSignIn::SignInPublicBidderByLicense);
    addAction(actSignInPublicBidderByLicense);
    btnFindPublicBidderByLicense = button("btnFindPublicBidderByLicense", actSignInPublicBidderByLicense->text());
    // The button goes through the action instead of calling the method, so a disabled action also
    // stops a click here: trigger does nothing while the action is disabled.
    connect(btnFindPublicBidderByLicense, &QPushButton::clicked, actSignInPublicBidderByLicense, &QAction::trigger);
    btnRefreshBuyerList = button("btnRefreshBuyerList", QStringLiteral("Refresh Buyer List"));
    connect(btnRefreshBuyerList, &QPushButton::clicked, this, [this] {
        // The list is closed first so that openAllBuyers starts from a closed dataset and not from
        // the rows already loaded.
        adsAllBuyers->Close();
        openAllBuyers();
    });
    // The caption is copied from the action once, so a later change of the action's text does not
    // reach the button. The same holds for the two buttons that follow.
    auto *tryAgain = button("btnTrySignAgain", actTrySignAgain->text());
    connect(tryAgain, &QPushButton::clicked, actTrySignAgain, &QAction::trigger);
    auto *comments = button("btnBuyerComments", actBuyerComments->text());
    comments->setToolTip(actBuyerComments->toolTip());
    connect(comments, &QPushButton::clicked, actBuyerComments, &QAction::trigger);
    // Copies the enabled state to the button whenever the action changes, since a QPushButton does
    // not follow a QAction by itself. Naming the button as context ends the connection when the
    // button is destroyed.
    connect(actBuyerComments, &QAction::changed, comments, [this, comments] { comments->setEnabled(actBuyerComments->isEnabled()); });
    // The shown bidder's company in its editor, the bidder chosen.
    auto *editInfo = button("btnEditBuyerInfo", actEditBuyerInfo->text());
    connect(editInfo, &QPushButton::clicked, actEditBuyerInfo, &QAction::trigger);
    connect(actEditBuyerInfo, &QAction::changed, editInfo, [this, editInfo] { editInfo->setEnabled(actEditBuyerInfo->isEnabled()); });
    cbxAutoPrint = new QCheckBox(QStringLiteral("Auto Print"), tshSignIn);
    cbxAutoPrint->setObjectName(QStringLiteral("cbxAutoPrint"));
    cbxAutoPrint->setChecked(true);
    buttons->addWidget(cbxAutoPrint);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

// Builds the register page: filter, action buttons, print menu and grid. It needs adsRegister and
// the actions, the report actions among them, to exist beforehand, because buttons and menus take
// them over directly.
void TfrmBuyerSignIn::buildBuyersPage()
{
    tshBuyers = new QWidget(pgMain);
    tshBuyers->setObjectName(QStringLiteral("tshBuyers"));
    pgMain->addTab(tshBuyers, QStringLiteral("Buyers"));
    auto *layout = new QVBoxLayout(tshBuyers);
    auto *top = new QHBoxLayout;
    cmbFilter = new QComboBox(tshBuyers);
    cmbFilter->setObjectName(QStringLiteral("cmbFilter"));
    // The positions are the filter numbers of passesFilter, so an entry added or moved here needs
    // the same change there.
    cmbFilter->addItems({QStringLiteral("All"), QStringLiteral("Purchased Cars"), QStringLiteral("Will Calls"),
                         QStringLiteral("Ready To Go")});
    // Connected after the entries are added: filling an empty box moves its index from -1 to 0 and
    // sends this signal, which would run the filter before gridRegister is created.
    connect(cmbFilter, &QComboBox::currentIndexChanged, this, [this] { ApplyRegisterFilter(); });
    top->addWidget(cmbFilter);
    // Makes a button for an action and returns it, so that a caller can still adjust it. The
    // button itself stays enabled; whether the action may run is decided at the click.
    const auto button = [this, top](const char *name, QAction *action) {
        auto *b = new QPushButton(action->text(), tshBuyers);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, action, [this, action] {
            // What is allowed depends on the current register row, so the action states are
            // brought up to date before the test. Without this a click could be judged by the row
            // that was current earlier.
            updateActions();
            if (action->isEnabled())
                action->trigger();
        });
        top->addWidget(b);
        return b;
    };
    button("btnCheckOut", actCheckOut);
    button("btnProcess", actProcessBuyer);
    button("btnRegisterEditBuyerInfo", actEditBuyerInfo);
    button("btnDelete", actRegisterDelete);
    button("btnRefresh", actRegisterRefresh);
    auto *print = new QPushButton(QStringLiteral("Print"), tshBuyers);
    print->setObjectName(QStringLiteral("btnPrint"));
    auto *popPrint = new QMenu(print);
    popPrint->setObjectName(QStringLiteral("popBuyerCarList"));
    QMenu *labels = popPrint->addMenu(QStringLiteral("Labels/Badges"));
    // The menus hold the same action objects as the buttons, so an entry is greyed with its action
    // and both ways run the same code.
    labels->addAction(actPrintBuyerLabel);
    labels->addAction(actPrintGuestLabel);
    // Finds a report action among this window's children by object name. A misspelt or renamed
    // action gives a null pointer, and the button helper reads the action's text at once, so the
    // names here must be kept in step with those set where the actions are made.
    const auto report = [this](const char *name) { return findChild<QAction *>(QLatin1String(name)); };
    QMenu *loading = popPrint->addMenu(QStringLiteral("Loading List"));
    loading->addAction(report("actBuyerCarList"));
    loading->addSeparator();
    loading->addAction(report("actBuyersBoughtCarsCarList"));
    QMenu *invoicing = popPrint->addMenu(QStringLiteral("Invoicing List"));
    invoicing->addActions({report("actBuyerAllCarList"), report("actBuyerUnpaidCarList")});
    invoicing->addSeparator();
    invoicing->addActions({report("actBuyersBoughtCarsAllCarList"), report("actBuyersBoughtCarsUnpaidCarList")});
    QMenu *bidding = popPrint->addMenu(QStringLiteral("Bidding List"));
    bidding->addAction(report("actBuyerReconciliation"));
    bidding->addSeparator();
    bidding->addAction(report("actAllBuyerReconciliation"));
    // addMenu returns the new submenu, which is filled in the same statement because nothing
    // refers to it later.
    popPrint->addMenu(QStringLiteral("Buyer Stats"))
        ->addActions({report("actDealerStats"), report("actCompanyStatement"), report("actCompanyStatementOld")});
    print->setMenu(popPrint);
    top->addWidget(print);
    button("btnDealerStats", report("actDealerStats"));
    // The button gets its own caption in place of the action's text; the menu entry of the same
    // action keeps its wording.
    button("btnBuyerStats", report("actBuyerReconciliation"))->setText(QStringLiteral("Buyer Statistics"));
    button("btnCompanyStatement", report("actCompanyStatement"));
    btnPrintGrid = new QPushButton(QStringLiteral("Print Grid"), tshBuyers);
    btnPrintGrid->setObjectName(QStringLiteral("btnPrintGrid"));
    connect(btnPrintGrid, &QPushButton::clicked, this, &TfrmBuyerSignIn::btnPrintGridClick);
    top->addWidget(btnPrintGrid);
    top->addStretch(1);
    layout->addLayout(top);

    gridRegister = new TDBGrid(tshBuyers);
    gridRegister->setObjectName(QStringLiteral("gridRegister"));
    gridRegister->SetDataSet(adsRegister);
    // Each pair is a register field and its title. car_num_bought and car_num_willcall are also
    // the fields ApplyRegisterFilter reads, so the filter can be checked against what the grid
    // shows.
    gridRegister->ShowColumns({{QStringLiteral("name"), QStringLiteral("Name")},
                               {QStringLiteral("paddle_num"), QStringLiteral("Bidder #")},
                               {QStringLiteral("num_number"), QStringLiteral("Bidders")},
                               {QStringLiteral("guests"), QStringLiteral("Guests")},
                               {QStringLiteral("num"), QStringLiteral("Code")},
                               {QStringLiteral("company_name"), QStringLiteral("Company Name")},
                               {QStringLiteral("checkin_date"), QStringLiteral("Check In")},
                               {QStringLiteral("checkout_date"), QStringLiteral("Check Out")},
                               {QStringLiteral("car_num_bought"), QStringLiteral("# Cars")},
                               {QStringLiteral("car_num_willcall"), QStringLiteral("# WillCalls")},
                               {QStringLiteral("car_amount"), QStringLiteral("$ Amount")},
                               {QStringLiteral("online_bidder"), QStringLiteral("Online")}});
    gridRegister->SetMultiSelect(true);
    // The buyer's amount in the money format of every other window (it showed the bare number).
    adsRegister->SetDisplayFormat({QStringLiteral("car_amount")}, QStringLiteral("#,##0.00"));
    gridRegister->SetCheckBoxFields({QStringLiteral("ONLINE_BIDDER")});
    // The rule is tied to the will-call count, the same field that decides between Will Calls and
    // Ready To Go in the filter.
    gridRegister->SetHighlightRules({TksGridHighLight(QStringLiteral("car_num_willcall"), 0, 3, QColor(Qt::yellow),
                                                      QColor(Qt::darkBlue), QColor(Qt::black), QColor(Qt::yellow))});
    // A double click does what the btnProcess button does, with the same check: the states are
    // refreshed, then the action runs only if the current row allows it. The clicked index is not
    // used.
    connect(gridRegister, &QAbstractItemView::doubleClicked, this, [this] {
        updateActions();
        if (actProcessBuyer->isEnabled())
            actProcessBuyer->trigger();
    });
    // Title sort in memory; the current bidder stays current.
    connect(gridRegister, &TDBGrid::TitleButtonClicked, this, [this] {
        // Taken first, so that the bidder, not the row number, is what gets found again after the
        // rows have moved.
        const qint64 current = currentRegisterBuyer();
        // Hidden flags belong to grid positions and not to bidders. If row 2 was hidden and
        // another bidder now stands there, that bidder would vanish, so the filter is worked out
        // anew for each row.
        ApplyRegisterFilter();
        if (current > 0)
            locateRegister(current);
    });
    layout->addWidget(gridRegister);
}
