// The main window after a real login: the role's tabs in the role's order and the role's
// restrictions, with a user's exemption, applied to the window.
#include "testwaits.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/connection/qxapplication.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/controls/tabset.h"
#include "modalwatcher.h"
#include "frame/startup/startupsettings.h"
#include "subsystemwindows.h"
#include "printingrecorder.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "frame/bases/editdata.h"
#include "frame/bases/mdichilddata.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/commatext.h"
#include "frame/ucl/ucl.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace tst_mainwindow_e2e {

namespace {

// A list window of the test's own, so the first tab has rows to read.
class TfrmNotes : public TfrmMDIChildData
{
public:
    // The object name identifies this window in firstTabOpensWithItsList, and the caption is the
    // word that stands first in the reader role's tab list, "Notes,Locate".
    TfrmNotes()
    {
        setObjectName(QStringLiteral("frmNotes"));
        SetCaption(QStringLiteral("Notes"));
        // initTestCase creates this table with two rows, so the opened list must report a
        // RecordCount of 2.
        adsMaster->SetSQL(QStringLiteral("select id, note from t_win_notes order by id"));
    }
};

// An editor made after the login, with a button its form's rule hides.
class TfrmRuledEditor : public TfrmEditData
{
public:
    TfrmRuledEditor()
    {
        // The names set here are the form and control values of the rule that initTestCase stores
        // for the Reader role. Rename one side and the rule no longer names this button.
        setObjectName(QStringLiteral("frmRuledEditor"));
        btnSpecial = new QPushButton(QStringLiteral("Special"), pnlClient);
        btnSpecial->setObjectName(QStringLiteral("btnSpecial"));
    }
    // The panel given as parent owns the button, so it goes with the editor and is not deleted
    // here.
    QPushButton *btnSpecial;
};

// The client as the start-up builds it, logged in as the user; the main window is shown.
struct Client
{
    // Members are destroyed in reverse order: the window goes before the data module it is bound
    // to, and the watcher lives longest, so it covers messages from the first step of the login to
    // the last step of the teardown.
    ModalWatcher watcher;
    std::unique_ptr<SessionDm> dm;
    std::unique_ptr<TfrmMain> window;

    // Construction only sets the login going; a test must call loggedIn() before it looks at tabs,
    // rules or data. The tab windows are added before that wait.
    Client(const AppServerProcess &server, const QString &user)
    {
        // The application object is shared by all logins of this process, so the id goes back to 0
        // before each of them.
        qxApplication().AppId = 0;
        LoginTo(server, QStringLiteral("WIN"), user, kPassword);
        dm = std::make_unique<SessionDm>();
        window = std::make_unique<TfrmMain>();
        window->BindDataModule(dm.get());
        AddSubsystemTabWindows(*window);
        window->AddMDIChild(new TfrmNotes);
        window->show();
    }
    // True means only that the login came to an end, with data access or with a termination; false
    // means neither happened within kHangMs. A test that needs a running session must also check
    // terminations, while roleWithoutTabsGetsNoTab counts on true for a refused one.
    bool loggedIn() { return QTest::qWaitFor([this] { return dm->DataAccessEnabled || dm->terminations > 0; }, kHangMs); }
};

} // namespace

// One database and one server process serve every test here, and each test logs in anew. Users,
// roles and rules therefore stay from one test to the next, and a change to a role reaches all its
// users.
class TestMainWindowE2e : public QObject
{
    Q_OBJECT

private:
    // Declared before the server, which is built from this database, so that the server is
    // destroyed first.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    // The windows are under test, not the workstation's printers a login loads.
    PrintingRecorder m_printers;

    int roleId(const QString &role)
    {
        return m_db->value(QStringLiteral("SELECT id FROM quendrix.app_roles WHERE role = '%1'").arg(role)).toInt();
    }

    // The id is returned as text because the yard popup check compares it with an action's status
    // tip.
    QString yardId(const QString &shortName)
    {
        return m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_location WHERE short_name = '%1'").arg(shortName)).toString();
    }

    // The tab list belongs to the role, not to the user: a second call for the same role
    // overwrites the list for its earlier users too. That is why each Yard Clerk user is added
    // with the same "Inventory,Locate".
    void addUser(const QString &user, const QString &role, const QString &tabs)
    {
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("WIN"), user, kPassword, role, true, &error) > 0,
                 qPrintable(error));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.app_roles SET tabs = '%1' WHERE role = '%2'").arg(tabs, role)));
    }

    // Stores a rule for a whole role by writing the role's id into the userid column. The
    // exemption for "lead" in initTestCase uses the same column for a user's own id.
    void setRule(const QString &role, const QString &form, const QString &control, int value)
    {
        // Each arg() call fills the lowest placeholders still open: the role's id goes to %1, form
        // and control together to %2 and %3, and the value to %4.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_security (appid, userid, form, control, value, formmode) "
                                          "VALUES (4, %1, '%2', '%3', %4, 0)")
                               .arg(roleId(role))
                               .arg(form, control)
                               .arg(value)));
    }

private Q_SLOTS:
    // Users, tabs and rules are all stored before the server starts, so each login finds them
    // complete.
    void initTestCase()
    {
        // Test mode has to come first, so that locations asked of QStandardPaths afterwards are
        // test folders and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // The two roles name Locate and Inventory in opposite order, so a window that showed tabs
        // in an order of its own would fail for one of them. The user is listed below as "BOSS"
        // under PrivilegedUsers, yet the Admin menu is expected for "boss": case must not matter.
        addUser(QStringLiteral("boss"), QStringLiteral("Administrator"), QStringLiteral("Summary,Locate,Inventory"));
        addUser(QStringLiteral("clerk"), QStringLiteral("Yard Clerk"), QStringLiteral("Inventory,Locate"));
        addUser(QStringLiteral("lead"), QStringLiteral("Yard Clerk"), QStringLiteral("Inventory,Locate"));
        // The clerk role may not see "What is New..."; the lead clerk is exempt.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_security (appid, userid, form, control, value, formmode) "
                                          "VALUES (4, %1, 'frmMain', 'actWhatsNew', 2, 0)")
                               .arg(roleId(QStringLiteral("Yard Clerk")))));
        // This row equals the role's row except for userid, which is the user's own id. Together
        // the two rows must leave the action visible for "lead", while "clerk", with the role's
        // row alone, must not see it.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_security (appid, userid, form, control, value, formmode) "
                                          "SELECT 4, id, 'frmMain', 'actWhatsNew', 2, 0 FROM quendrix.app_users "
                                          "WHERE username = 'lead'")));
        // The two yards differ in network_pool: the popup check expects NORTH (0) as an entry with
        // its own id, and PARTNER (1) not among the top entries, which have "Network Yards"
        // instead.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name, network_pool) "
                                          "SELECT id, 'North Yard', 'NORTH', 0 FROM quendrix.pl_pool WHERE code = 'WIN' "
                                          "UNION ALL SELECT id, 'Partner Yard', 'PARTNER', 1 FROM quendrix.pl_pool "
                                          "WHERE code = 'WIN'")));
        addUser(QStringLiteral("notabs"), QStringLiteral("Tabless"), QString());
        // addUser with an empty QString stored an empty text; this turns it into NULL, the case
        // roleWithoutTabsGetsNoTab logs in with.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.app_roles SET tabs = NULL WHERE role = 'Tabless'")));
        addUser(QStringLiteral("reader"), QStringLiteral("Reader"), QStringLiteral("Notes,Locate"));
        QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE quendrix.t_win_notes (id integer, note varchar(20))")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.t_win_notes VALUES (1, 'first'), (2, 'second')")));
        // The reader may not search the help (a disabled menu entry) and does not see the editor's
        // special button; a rule that disables an action leaves its enabling to the action.
        setRule(QStringLiteral("Reader"), QStringLiteral("frmMain"), QStringLiteral("itmHelpSearch"), 1);
        setRule(QStringLiteral("Reader"), QStringLiteral("frmMain"), QStringLiteral("actChangePassword"), 1);
        setRule(QStringLiteral("Reader"), QStringLiteral("frmRuledEditor"), QStringLiteral("btnSpecial"), 3);
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
        // The administrator's menus go to the privileged logins.
        QSettings(AppIniFileName(), QSettings::IniFormat).setValue(QStringLiteral("PrivilegedUsers"), QStringLiteral("BOSS"));
    }

    void cleanupTestCase()
    {
        ForgetTestServer();
    }

    void roleTabsAndRestrictions_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<bool>("whatsNewVisible");
        QTest::newRow("administrator") << "boss" << QStringList{"Summary", "Locate", "Inventory"} << true;
        QTest::newRow("clerk") << "clerk" << QStringList{"Inventory", "Locate"} << false;
        QTest::newRow("exempt clerk") << "lead" << QStringList{"Inventory", "Locate"} << true;
    }

    // The window is never shown here. That is enough, because the checks read the visibility of
    // actions, which does not depend on the window being on the screen.
    void roleTabsAndRestrictions()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, tabs);
        QFETCH(bool, whatsNewVisible);
        qxApplication().AppId = 0;
        LoginTo(*m_server, QStringLiteral("WIN"), user, kPassword);

        ModalWatcher watcher;
        auto dm = std::make_unique<SessionDm>();
        TfrmMain window;
        window.BindDataModule(dm.get());
        AddSubsystemTabWindows(window);
        // The wait also ends on a termination, so a refused login fails at once on the two checks
        // below, with its message text, instead of running into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(dm->DataAccessEnabled || dm->terminations > 0, kHangMs);
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(dm->terminations, 0);

        // Captions may carry blanks around them, so " Locate " counts as "Locate"; the order is
        // compared as well as the names.
        QStringList shown;
        for (int i = 0; i < window.tabMain->Tabs().Count(); ++i)
            shown << window.tabMain->Tabs()[i].trimmed();
        QCOMPARE(shown, tabs);
        QCOMPARE(window.GetCurrentTab().trimmed(), tabs.first());
        QVERIFY(window.actWhatsNew);
        QCOMPARE(window.actWhatsNew->isVisible(), whatsNewVisible);
        // Only the privileged login sees the Admin menu.
        QCOMPARE(window.mnuAdmin->menuAction()->isVisible(), user == QLatin1String("boss"));

        // The yard popup of the vehicle lists: all yards, the pool's own, its network yards.
        QStringList yards;
        const auto actions = window.popLocation->actions();
        for (const QAction *action : actions) {
            if (!action->isSeparator())
                yards << action->text() + QLatin1Char('=') + action->statusTip();
        }
        // Each entry reads as text=status tip, in menu order and without separators. Yards and
        // groups carry a number there, such as -11 for the non-network group, while the last entry
        // carries a help sentence.
        QCOMPARE(yards, (QStringList{"ALL=0", "ALL Non-Network=-11", "ALL Network=-22", "NORTH=" + yardId("NORTH"),
                                     "Network Yards=-2",
                                     "Save Current View=To save the Current Locations View on the Current TAB..."}));
    }

    // A one-time password logs in to the password change first; the session goes on once the
    // server took the new password, and giving up ends the program.
    void oneTimePasswordMustBeChanged_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("change");
        QTest::newRow("changed") << "fresh" << true;
        QTest::newRow("given up") << "quitter" << false;
    }

    // Each data row has a user of its own, since the "changed" row leaves its user with a new
    // password and the flag cleared.
    void oneTimePasswordMustBeChanged()
    {
        QFETCH(QString, user);
        QFETCH(bool, change);
        const QString oneTime = QStringLiteral("One-time-pass-9");
        addUser(user, QStringLiteral("Yard Clerk"), QStringLiteral("Inventory,Locate"));
        // addUser created the account with kPassword; this replaces it by the hash of the one-time
        // password, which is the one the login then uses.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.app_users SET password_hash = '%1', must_change_password = 1 "
                                          "WHERE username = '%2'")
                               .arg(AppServerProcess::hashPassword(oneTime), user)));
        qxApplication().AppId = 0;
        LoginTo(*m_server, QStringLiteral("WIN"), user, oneTime);

        ModalWatcher watcher;
        int asked = 0;
        // Set before the data module exists, so that the dialog cannot open unanswered. The
        // handler runs while the wait below processes events.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *ask = qobject_cast<TfrmChangePassword *>(dialog);
            QVERIFY(ask);
            ++asked;
            if (!change) {
                ask->btnCancel->click();
                return;
            }
            ask->txtPassword0->setText(oneTime);
            ask->txtPassword1->setText(QStringLiteral("My-own-pass-22"));
            ask->txtPassword2->setText(QStringLiteral("My-own-pass-22"));
            ask->btnOk->click();
        };
        auto dm = std::make_unique<SessionDm>();
        TfrmMain window;
        window.BindDataModule(dm.get());
        AddSubsystemTabWindows(window);
        QTRY_VERIFY_WITH_TIMEOUT(dm->DataAccessEnabled || dm->terminations > 0, kHangMs);
        // Exactly one dialog: neither a successful change nor a cancel may bring up a second one.
        QCOMPARE(asked, 1);
        // value(0) gives an empty text when no message came, so the check fails cleanly instead of
        // reading past the end of the list.
        QVERIFY(watcher.texts.value(0).contains(QLatin1String("one-time password")));
        QCOMPARE(dm->DataAccessEnabled, change);
        QCOMPARE(dm->terminations > 0, !change);
        // The flag is read from the database, not from the client: 0 proves that the server stored
        // the change, and 1 that giving up left the account as it was.
        QCOMPARE(m_db->value(QStringLiteral("SELECT must_change_password FROM quendrix.app_users WHERE username = '%1'").arg(user)).toInt(),
                 change ? 0 : 1);
    }

    void roleWithoutTabsGetsNoTab()
    {
        Client client(*m_server, QStringLiteral("notabs"));
        QVERIFY(client.loggedIn());
        QCOMPARE(client.watcher.texts, QStringList{QStringLiteral("User was not properly configured: No Main TABs allowed at all!")});
        QVERIFY(client.dm->terminations > 0);
        QCOMPARE(client.window->tabMain->Tabs().Count(), 0);
        QCOMPARE(client.window->GetCurrentTab(), QString());
    }

    void firstTabOpensWithItsList()
    {
        Client client(*m_server, QStringLiteral("reader"));
        QVERIFY(client.loggedIn());
        QCOMPARE(client.dm->terminations, 0);
        QCOMPARE(client.window->GetCurrentTab().trimmed(), QStringLiteral("Notes"));
        auto *notes = qobject_cast<TfrmMDIChildData *>(client.window->ActiveMDIChild());
        QVERIFY(notes);
        QCOMPARE(notes->objectName(), QStringLiteral("frmNotes"));
        // Nothing in this test opens the dataset; it must have become active because its tab came
        // up first.
        QVERIFY(notes->adsMaster->Active());
        QCOMPARE(notes->adsMaster->RecordCount(), 2);
    }

    void rulesReachMenusAndLaterEditors()
    {
        {
            // The inner block ends the reader's session, and destroys its editor, before the
            // administrator logs in.
            Client client(*m_server, QStringLiteral("reader"));
            QVERIFY(client.loggedIn());
            auto *search = client.window->findChild<QAction *>(QStringLiteral("itmHelpSearch"));
            QVERIFY(search);
            QVERIFY(!search->isEnabled());
            // Opening the menu runs the entries' own enabling rules: the security rule stays.
            client.window->UpdateActions();
            QVERIFY(!search->isEnabled());
            QVERIFY(search->isVisible());
            // An action's rule hides it at most.
            QVERIFY(client.window->actChangePassword->isEnabled());
            QVERIFY(client.window->actChangePassword->isVisible());

            TfrmRuledEditor editor;
            // The rule takes effect when the editor is shown, not when it is built: the button is
            // still enabled here, then hidden and disabled after show().
            QVERIFY(editor.btnSpecial->isEnabled());
            editor.show();
            QVERIFY(!editor.btnSpecial->isVisible());
            QVERIFY(!editor.btnSpecial->isEnabled());
            editor.hide();
        }
        // A user of another role is not touched by the rules.
        Client boss(*m_server, QStringLiteral("boss"));
        QVERIFY(boss.loggedIn());
        QVERIFY(boss.window->findChild<QAction *>(QStringLiteral("itmHelpSearch"))->isEnabled());
        TfrmRuledEditor editor;
        editor.show();
        QVERIFY(editor.btnSpecial->isVisible());
        editor.hide();
    }

    void forcedEndAsksNothing()
    {
        Client client(*m_server, QStringLiteral("reader"));
        QVERIFY(client.loggedIn());
        // With the exit question switched on, its absence at the end of the test means something.
        // The next line reads the setting back through the window, to be sure it holds before the
        // broadcast goes out.
        QCOMPARE(client.dm->SetUserSetting(QStringLiteral("PromptOnExit"), QStringLiteral("1")), 1);
        QCOMPARE(client.window->Services.GetUserSetting(QStringLiteral("PromptOnExit")), QStringLiteral("1"));
        const auto result = m_server->command(
            {QStringLiteral("broadcast"), MakeCommaText({QStringLiteral("Closing now"), QStringLiteral("1"), QStringLiteral("2")})});
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        // The broadcast reaches the client through the event loop, which this wait keeps running;
        // the command's exit code alone says nothing about the client.
        QTRY_VERIFY_WITH_TIMEOUT(client.dm->terminations > 0, kHangMs);
        QVERIFY(!client.window->isVisible());
        QVERIFY(!client.watcher.texts.contains(QStringLiteral("Are you sure you want to exit Zelto?")));
    }
};

} // namespace tst_mainwindow_e2e

// QTEST_MAIN creates the application object the widgets need and runs the test slots in the order
// they are declared. The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(tst_mainwindow_e2e::TestMainWindowE2e)
#include "tst_mainwindow_e2e.moc"
