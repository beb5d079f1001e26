// The user's guide tried against the program: each of its steps, logged in as the guide says
// (the clerk for the yard, the administrator for the money side), chooses the tab, the menu
// entries and the buttons the step names and opens the windows they lead to, on the demo pool.
// A caption the guide names that the program does not have, a tab the login does not hold or
// an entry that opens nothing fails here, with the step it belongs to.
#include "testwaits.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/bases/mdichildbase.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/connection/qxapplication.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "modalwatcher.h"
#include "programmenus.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace tst_userguide_e2e {

namespace {

// One thing a step of the guide has the reader do: on a tab (empty: wherever the program is),
// choose an entry by its path of captions ("Sale Day > Bid Enter..."; a first part that is no
// menu of the menu bar is the tab's own button, menu or entry of that caption; "*" is the first
// entry of a menu the program fills, such as the sale lines of today's auction), which opens a
// window of the class (empty: nothing is opened) holding the captions the step names in it
// (buttons, check boxes, page tabs); kFillsTheList: the entry fills the list in front with rows.
const QString kFillsTheList = QStringLiteral("(rows in the list)");

struct GuideAction
{
    QString step; // the guide's heading
    QString login;
    QString tab;
    QString path;
    QString window;
    QStringList captions;
};

QList<GuideAction> guideActions()
{
    const QString clerk = QStringLiteral("clerk");
    const QString admin = QStringLiteral("admin");
    return {
        {"The main window", clerk, "Locate", "Find...", "", {}},
        {"The main window", clerk, "Inventory", "All", "", {}},
        {"1. Take in a vehicle", clerk, "Assignments", "Do... > New Assignment Wizard...", "TfrmNewCarWizard", {"Next >>", "OK"}},
        {"1. Take in a vehicle", clerk, "Assignments", "Find... > Stock #...", "", {}},
        {"2. Dispatch and pick it up", clerk, "Assignments", "Do... > Car Dispatch...", "", {}},
        {"2. Dispatch and pick it up", clerk, "Assignments", "Action > Mark Car Picked Up...", "", {}},
        {"3. Check it in", clerk, "Inventory", "Do... > Check In > Read Check-In VIN Barcode...", "", {}},
        {"3. Check it in", clerk, "Inventory", "Move Car To Lot...", "", {}},
        {"4. Find and edit it", clerk, "Locate", "Find...", "", {}},
        {"5. Make the auction", clerk, "Auctions", "Action > Auctions...", "TfrmEditAuctions",
         {"Add", "Edit", "Delete", "---->", "<----", "Change Sale Lane Name...", "Set As Next Auction", "Bid Enter Screen"}},
        {"6. Put vehicles on a sale line", clerk, "Auctions", "Action > Build Sale Lines...", "TfrmBuildSaleLines",
         {"Up", "Down", "Remove", "Renumber All", "Close"}},
        {"7. Open the sale day", clerk, "", "Sale Day > Select Today's Active Auction", "", {}},
        {"7. Open the sale day", clerk, "", "Sale Day > Select Active Auction...", "", {}},
        {"7. Open the sale day", clerk, "", "Sale Day > Print Clerk's List With Online Bids", "", {}},
        {"8. Sign buyers in", clerk, "", "Sale Day > Buyer Sign In/Out...", "TfrmBuyerSignIn",
         {"Find By #", "Find By Bidder", "Find By Company", "Search...", "Add New Bidder", "Print Buyer Label", "Print Guest Label",
          "Sign In Mode", "Buyers"}},
        {"9. Sell at Bid Enter", clerk, "", "Sale Day > Bid Enter...", "TfrmBidEnter",
         {"Save", "No Sale...", "Clear Bid...", "Buyer Fee...", "Print", "Exit"}},
        {"10. Sell on the virtual-bidding console", clerk, "", "Sale Day > Virtual Bidding > *", "TfrmVirtualBidding",
         {"Set As Current Car", "Start Bidding", "Gone...", "No Sale", "Exit"}},
        {"10. Sell on the virtual-bidding console", clerk, "", "Sale Day > Virtual Bidding > VB Bidders", "TfrmVBBidders", {}},
        {"11. The auto-auctioneer", clerk, "", "Sale Day > Virtual Bidding > Auto-Auctioneer", "", {}},
        {"11. The auto-auctioneer", clerk, "", "Sale Day > Virtual Bidding > *", "TfrmVirtualBidding", {"Auto-Auctioneer"}},
        {"12. IF and No Sale", clerk, "", "Sale Day > If Handling...", "TfrmIFScreen",
         {"IF Handling (Seller Behalf)...", "IF Handling (Both Behalfs)...", "Decline IF and No Sale..."}},
        {"12. IF and No Sale", clerk, "", "Sale Day > Will Call Handling...", "TfrmWillCall", {"Decline Will Call and No Sale..."}},
        {"13. Close the sale lines", clerk, "Auctions", "Action > Auctions...", "TfrmEditAuctions",
         {"Close Sale Line...", "Close Sale Line and Sale Line A/R...", "Close All Sale Lines...", "Open Sale Line...",
          "Auction Utilities"}},
        {"12. IF and No Sale", clerk, "Auctions", "Action > Auctions...", "TfrmEditAuctions", {"Auction Utilities", "Close Auction..."}},
        {"14. Printing", clerk, "", "File > Printer Setup...", "TfrmPrintSetup", {"Set", "Test it!"}},
        // The Sale Day money entries are the clerk's too: the demo's clerk role hides none of them.
        {"19. The till", clerk, "", "Sale Day > Todays Tills...", "TfrmOpenTills", {"Close Till...", "Accept Till...", "Print Till"}},
        {"15. Take the buyer's payment", admin, "Buyers", "Sub Filter... > Active Buyers", kFillsTheList, {}},
        {"15. Take the buyer's payment", admin, "Buyers", "Find... > Buyer Company Name...", "", {}},
        {"15. Take the buyer's payment", admin, "Buyers", "Find... > Bidder Name...", "", {}},
        {"15. Take the buyer's payment", admin, "Buyers", "Buyer Payment...", "TfrmBuyerPayments",
         {"Unpaid Vehicles", "Cash...", "Check...", "Cash + Check..."}},
        {"16. Receipts and gate passes", admin, "Buyers", "Buyer Payment...", "TfrmBuyerPayments",
         {"Print Buyer Documents", "Buyer Receipts", "Print Current Receipt", "Print Gate Passes"}},
        {"17. The vendor side", admin, "Vendors", "", "", {}},
        {"17. The vendor side", admin, "", "Sale Day > Advanced Vendor Checks > Advanced Vendor Company Payment...", "", {}},
        {"17. The vendor side", admin, "", "Sale Day > Advanced Vendor Checks > Vendor Check Printing...", "", {}},
        {"17. The vendor side", admin, "", "Sale Day > Advanced Vendor Checks > Undo Advanced Vendor Company Payment...", "", {}},
        {"18. The registers and clearing", admin, "", "Sale Day > Incoming Payments > All Incoming Payments...", "TfrmCheckRegister", {}},
        {"18. The registers and clearing", admin, "", "Sale Day > Incoming Payments > Incoming Checks > Floating Buyer Checks...", "TfrmCheckRegister", {}},
        {"18. The registers and clearing", admin, "", "Sale Day > Incoming Payments > Incoming Checks > Depositing Checks...", "TfrmCheckRegister", {}},
        {"18. The registers and clearing", admin, "", "Sale Day > Incoming Payments > Incoming Checks > Checks Deposited...", "TfrmCheckRegister", {}},
        {"18. The registers and clearing", admin, "", "Sale Day > Outgoing Payments > Outgoing Checks > Clearing Checks...",
         "TfrmCheckRegister", {}},
        {"18. The registers and clearing", admin, "", "Sale Day > Outgoing Payments > Outgoing Checks > Checks Cleared...",
         "TfrmCheckRegister", {}},
        {"18. The registers and clearing", admin, "", "Sale Day > Outgoing Payments > Outgoing Checks > Check Voiding...",
         "TfrmCheckRegister", {}},
        {"19. The till", admin, "", "Sale Day > Todays Tills...", "TfrmOpenTills", {"Close Till...", "Accept Till...", "Print Till"}},
        {"20. Accounting, deficits and reports", admin, "Deficits", "", "", {}},
        {"20. Accounting, deficits and reports", admin, "Accounting", "Current Month Data", "", {}},
        {"20. Accounting, deficits and reports", admin, "Accounting", "Action > ALL Accounting Data > Create ALL Data...", "", {}},
        {"20. Accounting, deficits and reports", admin, "Reports", "Reports", "", {}},
        {"20. Accounting, deficits and reports", admin, "Reports", "", "", {"Print", "Export", "E-mail", "PDF...", "CSV...", "XLS..."}},
        {"Appendix: setting up", admin, "", "Admin > Users", "", {}},
        {"Appendix: setting up", admin, "", "Tools > Configuration Options > Configuration Options...", "", {}},
        {"Appendix: setting up", admin, "", "File > Printer Setup...", "TfrmPrintSetup", {}},
    };
}

// The steps of the guide (its second-level headings) with their text as a reader reads it: the
// emphasis marks gone, the lines run together.
QList<QPair<QString, QString>> guideSteps()
{
    QFile file(QStringLiteral(ZELTO_USER_GUIDE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QPair<QString, QString>> steps;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("## ")))
            steps.append({line.mid(3).trimmed(), QString()});
        else if (!steps.isEmpty())
            steps.last().second += line + u' ';
    }
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (auto &step : steps)
        step.second = step.second.remove(QStringLiteral("**")).replace(space, QStringLiteral(" "));
    return steps;
}

QString plain(QString caption)
{
    caption.remove(u'&');
    return caption.trimmed();
}

// The entry of that caption in a menu, its opening step run first (entries fill and enable
// themselves when their menu opens).
QAction *entryOf(QMenu *menu, const QString &caption)
{
    if (!menu)
        return nullptr;
    Q_EMIT menu->aboutToShow();
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isVisible() && !action->isSeparator() && (caption == u'*' || plain(action->text()) == caption))
            return action;
    }
    return nullptr;
}

// Whatever a reader can press with that caption inside the widget: a button, an action of its
// bars and menus, a page tab.
QObject *pressable(QWidget *widget, const QString &caption)
{
    const QList<QAbstractButton *> buttons = widget->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->isVisibleTo(widget) && plain(button->text()) == caption)
            return button;
    }
    const QList<QAction *> actions = widget->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->isVisible() && plain(action->text()) == caption)
            return action;
    }
    const QList<QTabBar *> bars = widget->findChildren<QTabBar *>();
    for (QTabBar *bar : bars) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->isTabVisible(i) && plain(bar->tabText(i)) == caption)
                return bar;
        }
    }
    return nullptr;
}

struct Client
{
    QString login;
    TFrameRegistry registry;
    std::unique_ptr<SessionDm> dm;
    std::unique_ptr<TfrmMain> window;

    Client(const AppServerProcess &server, const QString &user) : login(user)
    {
        qxApplication().AppId = 0;
        LoginTo(server, QStringLiteral("DEMO"), user, kPassword);
        RegisterSubsystems(registry);
        dm = std::make_unique<SessionDm>();
        window = std::make_unique<TfrmMain>();
        BindProgramMenus(*window, registry, dm.get());
        for (const auto &[className, make] : registry.TabWindows())
            window->AddMDIChild(make());
        window->resize(1280, 800);
        window->show();
    }
    bool loggedIn() { return QTest::qWaitFor([this] { return dm->DataAccessEnabled || dm->terminations > 0; }, kHangMs); }
};

} // namespace

} // namespace tst_userguide_e2e

Q_DECLARE_METATYPE(tst_userguide_e2e::GuideAction)

namespace tst_userguide_e2e {

class TestUserGuideE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<Client> m_client;

    // The client of that login, logged in once and kept for the rows that follow.
    Client *clientOf(const QString &login)
    {
        if (!m_client || m_client->login != login) {
            m_client.reset();
            m_client = std::make_unique<Client>(*m_server, login);
            if (!m_client->loggedIn() || m_client->dm->terminations > 0)
                m_client.reset();
        }
        return m_client.get();
    }

    // The entry the path names, looked up as the reader would: the menu bar's menus, else the
    // tab's own button or entry of the first caption.
    QObject *find(TfrmMain &window, const QStringList &path, QString &missing)
    {
        window.UpdateActions();
        QMenu *menu = nullptr;
        const QList<QAction *> menus = window.mnuMain->actions();
        for (QAction *item : menus) {
            if (item->menu() && item->isVisible() && plain(item->text()) == path.first())
                menu = item->menu();
        }
        TfrmMDIChildBase *tab = window.ActiveMDIChild();
        if (!menu && tab) {
            // The sub filter button names the sub filter in use; the guide calls it by its role.
            QObject *first = path.first() == QLatin1String("Sub Filter...") ? tab->findChild<QToolButton *>(QStringLiteral("btnSubFilter"))
                                                                            : pressable(tab, path.first());
            if (path.size() == 1 || !first) {
                if (!first)
                    missing = path.first();
                return first;
            }
            if (auto *button = qobject_cast<QToolButton *>(first))
                menu = button->menu();
            else if (auto *action = qobject_cast<QAction *>(first))
                menu = action->menu();
        }
        if (!menu) {
            missing = path.first();
            return nullptr;
        }
        QAction *entry = menu->menuAction();
        for (qsizetype i = 1; i < path.size(); ++i) {
            entry = entryOf(menu, path.at(i));
            if (!entry) {
                missing = path.mid(0, i + 1).join(QStringLiteral(" > "));
                return nullptr;
            }
            if (i + 1 < path.size())
                menu = entry->menu();
        }
        return entry;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        const QString hash = AppServerProcess::hashPassword(kPassword);
        QVERIFY(!hash.isEmpty());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.app_users SET password_hash = '%1' "
                                          "WHERE logindomain = 'DEMO' AND username IN ('admin', 'clerk')")
                               .arg(hash)));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
    }

    void cleanupTestCase()
    {
        m_client.reset();
        ForgetTestServer();
    }

    // Every step of the guide is tried below, every row belongs to a step the guide has, and
    // the step's text names the tab, the entries and the captions the row tries: the table is
    // the guide's, not a second account of the program.
    void everyStepIsTriedAsWritten()
    {
        const QList<QPair<QString, QString>> steps = guideSteps();
        QVERIFY2(steps.size() >= 10, ZELTO_USER_GUIDE);
        QHash<QString, QString> textOf;
        for (const auto &[step, text] : steps)
            textOf.insert(step, text);
        QStringList tried;
        for (const GuideAction &action : guideActions()) {
            tried << action.step;
            QVERIFY2(textOf.contains(action.step), qPrintable(QStringLiteral("the guide has no step \"%1\"").arg(action.step)));
            QStringList named = action.path.split(QStringLiteral(" > "), Qt::SkipEmptyParts) + action.captions;
            named << action.tab;
            for (const QString &caption : std::as_const(named)) {
                if (!caption.isEmpty() && caption != u'*')
                    QVERIFY2(textOf.value(action.step).contains(caption),
                             qPrintable(QStringLiteral("step \"%1\" does not name \"%2\"").arg(action.step, caption)));
            }
        }
        for (const auto &step : steps)
            QVERIFY2(tried.contains(step.first), qPrintable(QStringLiteral("no row tries the guide's step \"%1\"").arg(step.first)));
    }

    void stepOpensWhatItNames_data()
    {
        QTest::addColumn<GuideAction>("action");
        int row = 0;
        for (const GuideAction &action : guideActions())
            QTest::newRow(qPrintable(QStringLiteral("%1 %2: %3")
                                         .arg(++row, 2)
                                         .arg(action.step, action.path.isEmpty() ? action.tab + u' ' + action.captions.join(u'/') : action.path)))
                << action;
    }

    void stepOpensWhatItNames()
    {
        QFETCH(GuideAction, action);
        // Message boxes get No and are kept: a question or a refusal is the entry's answer.
        ModalWatcher watcher(QMessageBox::No);
        Client *client = clientOf(action.login);
        QVERIFY2(client, qPrintable(QStringLiteral("DEMO\\%1 cannot log in").arg(action.login)));
        TfrmMain &window = *client->window;
        if (!action.tab.isEmpty()) {
            window.SelectTab(action.tab);
            QVERIFY2(window.GetCurrentTab().trimmed().compare(action.tab, Qt::CaseInsensitive) == 0,
                     qPrintable(QStringLiteral("DEMO\\%1 has no tab \"%2\" (in front: \"%3\")").arg(action.login, action.tab, window.GetCurrentTab())));
        }
        // A step that names no entry names what the tab in front holds.
        if (action.path.isEmpty()) {
            QStringList absent;
            for (const QString &caption : std::as_const(action.captions)) {
                if (!pressable(window.ActiveMDIChild(), caption))
                    absent << caption;
            }
            QVERIFY2(absent.isEmpty(), qPrintable(QStringLiteral("the %1 tab has no %2").arg(action.tab, absent.join(QStringLiteral(", ")))));
            return;
        }
        // "Select the vehicle" (the buyer): the list's first row.
        if (TfrmMDIChildBase *tab = window.ActiveMDIChild(); tab && !action.tab.isEmpty()) {
            if (auto *grid = tab->findChild<TDBGrid *>(); grid && grid->DataSet() && grid->DataSet()->Active())
                grid->DataSet()->First();
        }

        QString missing;
        QObject *entry = find(window, action.path.split(QStringLiteral(" > ")), missing);
        QVERIFY2(entry, qPrintable(QStringLiteral("no \"%1\"").arg(missing)));
        // An entry that leads to a window must open it here; the others depend on the row in front
        // (a vehicle in the drop zone) and only need to be there.
        if (action.window.isEmpty())
            return;
        if (action.window == kFillsTheList) {
            auto *a = qobject_cast<QAction *>(entry);
            QVERIFY2(a && a->isEnabled(), qPrintable(QStringLiteral("\"%1\" is disabled").arg(action.path)));
            a->trigger();
            auto *grid = window.ActiveMDIChild()->findChild<TDBGrid *>();
            QVERIFY(grid && grid->DataSet());
            QVERIFY2(QTest::qWaitFor([grid] { return grid->DataSet()->RecordCount() > 0; }, kHangMs),
                     qPrintable(QStringLiteral("\"%1\" left the list empty").arg(action.path)));
            grid->DataSet()->First();
            return;
        }
        if (auto *a = qobject_cast<QAction *>(entry))
            QVERIFY2(a->isEnabled(), qPrintable(QStringLiteral("\"%1\" is disabled").arg(action.path)));
        else if (auto *b = qobject_cast<QAbstractButton *>(entry))
            QVERIFY2(b->isEnabled(), qPrintable(QStringLiteral("\"%1\" is disabled").arg(action.path)));

        // The window it opens, modal (looked at while it waits, then cancelled) or not.
        QStringList opened;
        QStringList absent;
        bool reached = false;
        const auto look = [&](QWidget *shown) {
            opened << QString::fromLatin1(shown->metaObject()->className());
            if (!shown->inherits(qPrintable(action.window)))
                return;
            reached = true;
            for (const QString &caption : std::as_const(action.captions)) {
                if (!pressable(shown, caption))
                    absent << caption;
            }
        };
        watcher.onDialog = [&](QWidget *dialog) {
            look(dialog);
            QTimer::singleShot(0, dialog, [dialog] {
                if (auto *modal = qobject_cast<QDialog *>(dialog))
                    modal->reject();
                else
                    dialog->close();
            });
        };
        const QWidgetList before = QApplication::topLevelWidgets();
        if (auto *a = qobject_cast<QAction *>(entry))
            a->trigger();
        else if (auto *b = qobject_cast<QAbstractButton *>(entry))
            b->click();
        // A window may come up after the entry returned (a modal one has been looked at by now).
        const auto lookAtNew = [&] {
            const QWidgetList after = QApplication::topLevelWidgets();
            for (QWidget *shown : after) {
                if (shown->isVisible() && !before.contains(shown) && !qobject_cast<QMenu *>(shown)) {
                    look(shown);
                    shown->close();
                }
            }
            return reached;
        };
        // Whether it came is the check below, with what opened instead.
        static_cast<void>(QTest::qWaitFor(lookAtNew, 5000));
        QVERIFY2(reached,
                 qPrintable(QStringLiteral("\"%1\" opened %2, not %3 (messages: %4)")
                                .arg(action.path, opened.isEmpty() ? QStringLiteral("nothing") : opened.join(QStringLiteral(", ")),
                                     action.window, watcher.texts.join(QStringLiteral(" | ")))));
        QVERIFY2(absent.isEmpty(), qPrintable(QStringLiteral("%1 has no %2").arg(action.window, absent.join(QStringLiteral(", ")))));
    }
};

} // namespace tst_userguide_e2e

QTEST_MAIN(tst_userguide_e2e::TestUserGuideE2e)
#include "tst_userguide_e2e.moc"
