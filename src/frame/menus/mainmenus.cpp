// The main window's own menus as one table: Admin, Tools and Sale Day with every entry, its
// caption, hint and enabling rule. Entries whose windows this version does not have yet are
// placeholders: shown with their caption, disabled, until a registration binds them.
#include "frame/mainwindow/mainwindow.h"

#include "frame/bases/mdichildbase.h"
#include "frame/datamodule/dmmain.h"
#include "frame/startup/startupsettings.h"
#include "frame/update/clocksync.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"
#include "frame/services/executefile.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// Builds the main window's menu bar from a table and holds the handlers of a few of its entries.
// buildMainMenus creates the three top menus, hands the rows of mainMenuEntries to AddMenuEntries,
// then looks up finished menus and actions by object name and keeps pointers for the Sale Day
// code. That order is needed: the lookups find nothing until the entries exist, and the rows refer
// to the top menus by the names given to AddMenu. The rules in the table are closures over the
// window, so their answers follow the session as an auction is chosen or dropped.
void TfrmMain::buildMainMenus()
{
    mnuAdmin = AddMenu(QStringLiteral("mnuAdmin"), QStringLiteral("A&dmin"));
    mnuAdmin->menuAction()->setStatusTip(QStringLiteral("Admin Menu"));
    // Shown for privileged users only, once the login has said who that is.
    mnuAdmin->menuAction()->setVisible(false);
    mnuTools = AddMenu(QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
    mnuSaleDay = AddMenu(QStringLiteral("Auctions1"), QStringLiteral("&Sale Day"));
    // Today's auctions are read again whenever the menu is about to open, so the list follows the
    // server without a timer.
    connect(mnuSaleDay, &QMenu::aboutToShow, this, &TfrmMain::Auctions1Click);

    AddMenuEntries(mainMenuEntries());

    const auto action = [this](const char *name) {
        // Looks among the window's direct children only, so an action of the same name deeper
        // down, in a child window for example, is not picked up by mistake. A name changed in the
        // table has to be changed in these lookups too; the assertion catches a mismatch.
        auto *found = findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        Q_ASSERT(found);
        return found;
    };
    // Menus are searched at every depth, unlike the actions, because a submenu may be owned by the
    // menu that holds it and not by the window.
    const auto menu = [this](const char *name) { return findChild<QMenu *>(QString::fromLatin1(name)); };
    itmTodaysAuctions = menu("itmTodaysAuctions");
    VirtualBiddingItem = menu("VirtualBiddingItem");
    itmMapDrawingTool = menu("itmMapDrawingTool");
    actStartAuction = action("actStartAuction");
    actEndAuction = action("actEndAuction");
    actVBMenuCreate = action("actVBMenuCreate");
    actCreateMapMenu = action("actCreateMapMenu");
    actCheckFromSale = action("actCheckFromSale");
    actUndoCheckFromSale = action("actUndoCheckFromSale");
    actBroadcastMessage = action("actBroadcastMessage");
    TestActions1 = action("TestActions1");
    // The entry keeps its row and its handler but is not shown. Hiding it has to wait until
    // AddMenuEntries has created the action.
    action("Vendors1")->setVisible(false);
    // Both submenus start without entries. Auctions1Click enables the first when today has
    // auctions to offer and none is active; vbMenuCreateExecute enables the second once the active
    // auction turns out to have sale lines.
    itmTodaysAuctions->setEnabled(false);
    VirtualBiddingItem->setEnabled(false);
    // The yards arrive with the login.
    itmMapDrawingTool->setEnabled(false);
}

// Returns the whole table by value; nothing is created here. A row gives the parent menu's name,
// its own name, caption, hint, a field left empty throughout this table, the enabling rule and the
// handler. For example, actStartAuction hangs under Auctions1, has no hint, is ruled by noAuction
// and runs startAuctionExecute. The closures capture the window, so they must not be called after
// it is gone.
QList<TMenuEntry> TfrmMain::mainMenuEntries()
{
    // These strings are object names used as keys: a submenu row carries one as its own name, and
    // the rows below it carry the same one as their parent. A typing error in one place would
    // separate the two, so each key is written once here.
    const QString admin = QStringLiteral("mnuAdmin");
    const QString test = QStringLiteral("mnuTest");
    const QString tools = QStringLiteral("mnuTools");
    const QString config = QStringLiteral("mnuConfigurationOptions");
    const QString sale = QStringLiteral("Auctions1");
    const QString vendorChecks = QStringLiteral("mnuAdvancedVendorChecks");
    const QString towChecks = QStringLiteral("mnuAdvancedTowCompanyChecks");
    const QString towPayment = QStringLiteral("mnuTowCompanyPayment");
    const QString reimbursement = QStringLiteral("mnuAuctionYardReimbursment");
    const QString dealerChecks = QStringLiteral("mnuAdvancedDealerChecks");
    const QString incoming = QStringLiteral("mnuIncomingPayments");
    const QString incomingChecks = QStringLiteral("mnuIncomingChecks");
    const QString outgoing = QStringLiteral("mnuOutgoingPayments");
    const QString outgoingChecks = QStringLiteral("mnuOutgoingChecks");

    // The enabling rules; "visible" needs nothing more, since no ruled action is enabled while
    // hidden (TfrmMainBase::UpdateActions).
    const auto visible = [] { return true; };
    // The rules call the window's methods each time they are evaluated and keep no result. A login
    // or a newly chosen auction therefore changes the answer without the table being built again.
    const auto isPrivileged = [this] { return privileged(); };
    const auto auction = [this] { return auctionActive(); };
    const auto noAuction = [this] { return !auctionActive(); };
    // More than a flag test: while an auction is active and its online bidders are not yet known
    // to be added, evaluating this rule reads the auction row from the server again, and it can
    // rebuild the virtual-bidding menu through refreshAuctionRow.
    const auto bidders = [this] { return biddersAdded(); };

    // An entry whose window is not part of this version: caption only, disabled.
    const auto later = [](const QString &menu, const char *name, const char *caption,
                          std::function<bool()> rule = {}, const QString &hint = {}) {
        // The handler, the last field, stays empty because there is no window to open. The rule is
        // stored all the same, so the row already says when the entry may be enabled once
        // something is bound to it.
        TMenuEntry entry{menu, QString::fromLatin1(name), QString::fromLatin1(caption), hint, {}, std::move(rule), {}};
        entry.placeholder = true;
        return entry;
    };
    // A submenu row has neither rule nor handler. Its name is a QString where later takes a plain
    // literal, because the key constants above are passed here as names and again as parents of
    // the rows below.
    const auto sub = [](const QString &menu, const QString &name, const char *caption, const QString &hint = {}) {
        TMenuEntry entry{menu, name, QString::fromLatin1(caption), hint, {}, {}, {}};
        entry.subMenu = true;
        return entry;
    };

    // Each submenu row stands before the rows that name it as parent, nested ones included:
    // mnuAdvancedTowCompanyChecks comes first, then mnuTowCompanyPayment inside it, then the
    // entries of that one. Keep this order when adding rows. The rows at the end have an empty
    // parent; they exist to be found by name or executed from code, as refreshAuctionRow does with
    // actVBMenuCreate.
    return {
        // ---- Admin ----
        {admin, QStringLiteral("itmUsers"), QStringLiteral("Users"), {}, {}, {}, {}},
        later(admin, "itmSecureTabs", "Secure Tabs..."),
        later(admin, "itmSecureActions", "Secure Actions..."),
        later(admin, "itmSecureUI", "Secure UI Mode"),
        later(admin, "itmSaveSecurityChanges", "Save Security Changes"),
        later(admin, "itmCancelSecurityChanges", "Cancel Security Changes"),
        later(admin, "ApplicationUsers1", "Application Users"),
        {admin, QStringLiteral("actBroadcastMessage"), QStringLiteral("Broadcast Message"), {}, {}, {},
         [this] { Interaction().Inform(this, QStringLiteral("Information"), QStringLiteral("This is temporarily Disabled")); }},
        later(admin, "OracleConnections1", "Oracle Status..."),
        later(admin, "actXML_Interface", "AIMS XML Interface...", isPrivileged),
        later(admin, "actIAAData", "IAA Data..."),
        sub(admin, test, "Test"),
        {test, QStringLiteral("TestActions1"), QStringLiteral("Test Actions"), {}, {}, {}, [this] { testActionsExecute(); }},
        later(test, "TestOrvikServer1", "Test OrvikServer"),

        // ---- Tools ----
        later(tools, "itmRolodex", "Phone Book..."),
        {tools, QStringLiteral("Vendors1"), QStringLiteral("Vendors..."), {}, {}, {},
         [this] { Interaction().Inform(this, QStringLiteral("Information"), QStringLiteral("This feature is disabled!")); }},
        later(tools, "itmAddressBook", "Address Book..."),
        later(tools, "actAppUsers", "Application Users...", visible),
        later(tools, "actVFP", "Vendor Fee Plans (VFP)...", visible),
        later(tools, "actBFP", "Buyer Fee Plans (BFP)...", visible),
        later(tools, "actRBA", "Rule Based Assignments (RBA)...", visible),
        later(tools, "actAssignGlobalFP", "Assign Global FPs...", visible),
        later(tools, "actDomainDocs", "Domain Documents...", visible),
        later(tools, "actPoolDocs", "Auction Documents...", visible),
        later(tools, "actEmailTemplates", "E-Mail Templates...", isPrivileged),
        later(tools, "Labels1", "Labels Options..."),
        sub(tools, config, "Configuration Options"),
        later(config, "itmOptions", "Configuration Options..."),
        later(config, "actConfigTowAgreement", "Tow Agreements...", visible),
        later(config, "actConfigTowPlan", "Tow Plans...", visible),
        later(config, "actConfigWebContent", "Web Content...", visible),
        sub(tools, QStringLiteral("itmMapDrawingTool"), "Map Drawing Tool"),
        later(tools, "itmCarPhotosDaemon", "Car Photos Daemon", {}, QStringLiteral("Automated Photo Uploader...")),
        {tools, QStringLiteral("mniRemoteAstaMonitor"), QStringLiteral("Run/Update Remote Asta Monitor"), {}, {}, {},
         [this] { runRemoteMonitor(); }},
        {tools, QStringLiteral("itmSynchronizeTime"), QStringLiteral("Synchronize Time"),
         QStringLiteral("It is necessary to synchronize time to have FTP file transfers working..."), {}, {},
         [] { TdlgTimeSynchronize::ShowTimeSyncDialog(); }},

        // ---- Sale Day ----
        sub(sale, QStringLiteral("itmTodaysAuctions"), "Select Today's Active Auction"),
        {sale, QStringLiteral("actStartAuction"), QStringLiteral("Select Active Auction..."), {}, {}, noAuction,
         [this] { startAuctionExecute(); }},
        {sale, QStringLiteral("actEndAuction"), QStringLiteral("Deselect Active Auction..."), {}, {}, auction,
         [this] { endAuctionExecute(); }},
        {sale, QStringLiteral("actPrintCarListWithOnlineBids"), QStringLiteral("Print Clerk's List With Online Bids"),
         QStringLiteral("To Add All Online Bidders who are the winners of this auction vehicles into the Auction Buyer List, "
                        "Print Clerk's List with Online biddings..."),
         {}, auction, [this] { printCarListWithOnlineBidsExecute(); }},
        later(sale, "actBuyerSignInOut", "Buyer Sign In/Out...", auction),
        later(sale, "actBidEnter", "Bid Enter...", bidders),
        later(sale, "actWillCall", "Will Call Handling...", bidders),
        later(sale, "actWillCallAdvanced", "If Handling...", bidders),
        sub(sale, QStringLiteral("VirtualBiddingItem"), "Virtual Bidding"),
        sub(sale, vendorChecks, "Advanced Vendor Checks"),
        later(vendorChecks, "actAdvancePaymentNew", "Advanced Vendor Company Payment..."),
        later(vendorChecks, "actUndoAdvancePaymentRestricted", "Undo Advanced Vendor Company Payment...", visible),
        later(vendorChecks, "actChecksPrinting", "Vendor Check Printing..."),
        sub(sale, towChecks, "Advanced Tow Company Checks"),
        sub(towChecks, towPayment, "Tow Company Payment"),
        later(towPayment, "actAdvanceTowerPayment", "Advanced Tow Company Payment..."),
        later(towPayment, "actUndoAdvanceTowerPayment", "Undo Advanced Tow Company Payment..."),
        later(towPayment, "actTowCheckPrinting", "Tow Company Check Printing..."),
        sub(towChecks, reimbursement, "Auction Yard Reimbursmet"),
        later(reimbursement, "actAdvanceReimbursment", "Advanced Auction Yard Reimbursment..."),
        later(reimbursement, "actUndoAdvanceReimbursment", "Undo Advanced Auction Yard Reimbursment..."),
        later(reimbursement, "actReimbursmentCheckPrinting", "Reimbursment Check Printing..."),
        sub(sale, dealerChecks, "Advanced Dealer Checks"),
        later(dealerChecks, "actAdvDealerPayment", "Advanced Dealer Company Payment...", visible),
        later(dealerChecks, "actDealerCheckPrinting", "Dealer Check Printing...", visible),
        later(sale, "actCloseTills", "Todays Tills..."),
        sub(sale, incoming, "Incoming Payments"),
        later(incoming, "actIncomingPayments", "All Incoming Payments...", visible),
        sub(incoming, incomingChecks, "Incoming Checks"),
        later(incomingChecks, "actCheckFloating", "Floating Buyer Checks...", visible),
        later(incomingChecks, "actCheckDeposit", "Depositing Checks...", visible),
        later(incomingChecks, "actCheckDeposited", "Checks Deposited...", visible),
        sub(sale, outgoing, "Outgoing Payments"),
        later(outgoing, "actOutgoingPayments", "All Outgoing Payments...", visible),
        sub(outgoing, outgoingChecks, "Outgoing Checks"),
        later(outgoingChecks, "actCheckClearing", "Clearing Checks...", visible),
        later(outgoingChecks, "actCheckCleared", "Checks Cleared...", visible),
        later(outgoingChecks, "actCheckVoiding", "Check Voiding... ", visible),
        later(outgoingChecks, "actCheckVoided", "Checks Voided...", visible),

        // ---- Actions without a menu item (the security editor and code reach them) ----
        {QString(), QStringLiteral("actVBMenuCreate"), QStringLiteral("actVBMenuCreate"), {}, {},
         [this] { return vbAllowed(); }, [this] { vbMenuCreateExecute(); }},
        {QString(), QStringLiteral("actCreateMapMenu"), QStringLiteral("actCreateMapMenu"), {}, {}, {},
         [this] { createMapMenuExecute(); }},
        {QString(), QStringLiteral("actCheckFromSale"), QStringLiteral("Checks From Sale..."), {}, {}, bidders,
         [this] { checkFromSaleExecute(); }},
        {QString(), QStringLiteral("actUndoCheckFromSale"), QStringLiteral("Undo Checks From Sale..."), {}, {}, bidders,
         [this] { undoCheckFromSaleExecute(); }},
        later(QString(), "actUndoAdvancePayment", "Undo Advance Vendor Payment Old...", isPrivileged),
    };
}

// The hook is tested before it is called, so a window whose service has not been set counts as not
// privileged.
bool TfrmMain::privileged() const
{
    return Services.IsPrivilegedUser && Services.IsPrivilegedUser();
}

// A testing aid for the active child window. It hides the buttons and menu items that are tied to
// actions and writes object names on the others, so what stays visible is what no action controls.
// It changes the live widgets and nothing here restores them. Without an active child, or without
// a Yes to the question, nothing is touched.
void TfrmMain::testActionsExecute()
{
    TfrmMDIChildBase *child = ActiveMDIChild();
    if (!child)
        return;
    if (!Interaction().AskYesNo(this, QString(),
                                QStringLiteral("This will hide all Toolbar buttons and Action menu items that have assotiated action. "
                                               "Are you sure?")))
        return;
    // Speed buttons are tool buttons; one bound to an action shows that action.
    const QList<QToolButton *> buttons = child->findChildren<QToolButton *>();
    // A button with a default action disappears; the others stay and show their object name as the
    // tooltip, which tells the tester which widget it is.
    for (QToolButton *button : buttons) {
        if (button->defaultAction())
            button->setVisible(false);
        else
            button->setToolTip(button->objectName());
    }
    const QList<QMenu *> menus = child->findChildren<QMenu *>();
    for (QMenu *menu : menus) {
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items) {
            // An item that opens a submenu is passed over because hiding it would take the whole
            // submenu with it. Submenus owned within the child window are in the list from
            // findChildren themselves, so their items get their own turn.
            if (item->isSeparator() || item->menu())
                continue;
            // The windows' declared actions carry their "act" names; other items are plain.
            if (item->objectName().startsWith(QLatin1String("act")))
                item->setVisible(false);
            else
                item->setText(item->text() + QStringLiteral(" (") + item->objectName() + u')');
        }
    }
}

// The remote monitor is a tool from the server's release: a running copy is asked to end, then
// the tool is checked, fetched when it changed and started with the server's host and port.
void TfrmMain::runRemoteMonitor()
{
    // The host, port and tool all come by way of the data module, so without one there is nothing
    // to start.
    if (!m_dataModule)
        return;
    // The running copy is asked to end before RunTool is called, since RunTool may have to replace
    // the program that copy was started from.
    QuitRunningProgram(QStringLiteral("RemoteAstaMonitor"));
    // RunTool receives this as a callback for its installation step. The folder is passed by
    // reference and works both ways: it goes into the prompt and comes back as the clerk's choice.
    // Cancel in either dialog returns false and leaves the folder as it was.
    const auto confirm = [this](QString &folder) {
        if (Interaction().Box(this, QMessageBox::Question, QStringLiteral("Install Tool"),
                                  QStringLiteral("Do you really want to install Remote Asta Monitor?"),
                                  QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
            return false;
        const std::optional<QString> chosen = Interaction().PromptLine(
            this, QStringLiteral("Select Directory"), QStringLiteral("Directory to put Remote Asta Monitor to:"), folder);
        if (chosen)
            folder = *chosen;
        return chosen.has_value();
    };
    // A ZException from the tool run ends here as a warning, so a monitor that cannot be fetched
    // or started does not disturb the rest of the window.
    try {
        m_dataModule->RunTool(QStringLiteral("RemoteAstaMonitor"), GetServerHost(), QString::number(GetServerPort()),
                              false, false, false, confirm);
    } catch (const ZException &e) {
        Interaction().Warn(this, QStringLiteral("Warning"), e.message());
    }
}
