// The session an accepted login loads, against the real application server: the user and pool
// records, the active auction rule, the role's tabs and fail-closed security.
#include "testwaits.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/connection/qxapplication.h"
#include "frame/datamodule/dmmain.h"
#include "modalwatcher.h"
#include "frame/startup/startupsettings.h"
#include "printingrecorder.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "frame/ucl/commatext.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace tst_session_e2e {

// Each test that logs in first has makeUser write a user, role tabs and auctions to the test
// database, then has login() build a SessionDm and wait until its session is enabled or the
// program is ended. Small callbacks take the place of the main window, so a test can see the tabs
// handed over or make a step of the load fail. The database, the server process and the printing
// recorder are shared by all tests, while each makeUser call gets a fresh pool.
class TestSessionE2e : public QObject
{
    Q_OBJECT

private:
    // Declared before the server, which is built on it, so that the server is destroyed first.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    PrintingRecorder m_printers;
    // Numbers the pools (SES1, SES2 and so on) and goes into the auction codes, so tests do not
    // meet each other's rows.
    int m_domains = 0;

    // Filled in by reference because the window callbacks keep its address; it must stay in place
    // while dm is in use.
    struct Login
    {
        std::unique_ptr<SessionDm> dm;
        QString tabsSet;
        QStringList messages;
    };

    // A user of a pool of its own, with the role's tabs and today's auctions of the given types.
    QString makeUser(const QString &role, const QString &tabs, const QStringList &todaysAuctions)
    {
        const QString domain = QStringLiteral("SES%1").arg(++m_domains);
        QString error;
        if (AppServerProcess::createUser(*m_db, domain, QStringLiteral("pat"), kPassword, role, true, &error) < 0)
            qFatal("%s", qPrintable(error));
        // The update goes by role alone, so it also changes the tabs of users made earlier with
        // that role. Log in before calling makeUser again for the same role. A null string is
        // stored as NULL, while an empty one would be stored as empty text.
        m_db->exec(QStringLiteral("UPDATE quendrix.app_roles SET tabs = %1 WHERE role = '%2'")
                       .arg(tabs.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + tabs + QLatin1Char('\''), role));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        for (int i = 0; i < todaysAuctions.size(); ++i) {
            // The code ends in the auction's index in the list: for pool SES2 the second auction
            // is A2-1. The activeAuction rows look for that "-1" at the end of the caption.
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date, type) SELECT id, 'A%1-%2', "
                                      "timestamp '%3 10:00:00', '%4' FROM quendrix.pl_pool WHERE code = '%5'")
                           .arg(m_domains)
                           .arg(i)
                           .arg(today, todaysAuctions.at(i), domain));
        }
        return domain;
    }

    // Logs in and waits until the session is loaded or the program was ended.
    void login(Login &result, const QString &domain, bool securityLoads = true,
               const std::function<void()> &yardMenu = {})
    {
        // Reset so that a value seen after the login was set by this login and not by an earlier
        // test.
        qxApplication().AppId = 0;
        LoginTo(*m_server, domain, QStringLiteral("pat"), kPassword);
        // Watching starts before the data module exists, so that messages shown during the login
        // and the load are caught.
        ModalWatcher watcher;
        m_printers.routings.clear();
        result.dm = std::make_unique<SessionDm>();
        result.dm->SessionWindow.SetTabs = [&result](const QString &text) {
            result.tabsSet = text;
            return true;
        };
        // Counts the tabs last handed to SetTabs. Quotes keep a name with a blank together, so
        // Locate,"User Items" counts as 2.
        result.dm->SessionWindow.TabCount = [&result] { return int(ParseCommaText(result.tabsSet).size()); };
        result.dm->SessionWindow.ApplyUserSecurity = [securityLoads](int, int) { return securityLoads; };
        result.dm->SessionWindow.BuildYardMenu = yardMenu;
        // Two waits, since being logged in comes before the session is loaded and enabled. A
        // message ends the first wait but not the second, which needs data access or a
        // termination.
        QTRY_VERIFY_WITH_TIMEOUT(result.dm->Session.LoggedIn || result.dm->terminations > 0 || !watcher.texts.isEmpty(), kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(result.dm->DataAccessEnabled || result.dm->terminations > 0, kHangMs);
        result.messages = watcher.texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first, so that the standard paths already point to the test locations when the
        // server and the logins start.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
    }

    void cleanupTestCase()
    {
        ForgetTestServer();
    }

    void activeAuction_data()
    {
        QTest::addColumn<QStringList>("auctions");
        QTest::addColumn<QString>("active");
        QTest::newRow("none today") << QStringList{} << QString();
        QTest::newRow("one") << QStringList{"Regular"} << "-0";
        QTest::newRow("two") << QStringList{"Regular", "Regular"} << QString();
        // The expected text is the index of the auction that becomes active: the direct sale is
        // number 0 and is passed over, so number 1 is the only candidate. Two regular auctions
        // leave none active.
        QTest::newRow("one and a direct sale") << QStringList{"DIRECT SALE", "Regular"} << "-1";
        QTest::newRow("network sale aside") << QStringList{"Network Sale", "Regular"} << "-1";
    }

    void activeAuction()
    {
        QFETCH(QStringList, auctions);
        QFETCH(QString, active);
        const QString domain = makeUser(QStringLiteral("Clerk"), QStringLiteral("Locate,Inventory"), auctions);
        Login l;
        login(l, domain);
        QCOMPARE(l.dm->terminations, 0);
        QCOMPARE(l.dm->Session.ActiveAuctionId != 0, !active.isEmpty());
        // Every string ends with an empty one, so the caption is compared only where an active
        // auction is expected.
        if (!active.isEmpty())
            QVERIFY2(l.dm->Session.ActiveAuctionCaption.endsWith(active), qPrintable(l.dm->Session.ActiveAuctionCaption));
    }

    void userAndPoolAreLoaded()
    {
        const QString domain = makeUser(QStringLiteral("Sub Administrator"), QStringLiteral("Locate,\"User Items\""), {});
        Login l;
        login(l, domain);
        QCOMPARE(l.dm->terminations, 0);
        const TSession &u = l.dm->Session;
        QVERIFY(u.Loaded);
        QVERIFY(u.LoggedIn);
        QVERIFY(u.IsAdmin);
        QVERIFY(u.UserId > 0);
        QCOMPARE(u.LoginName, QStringLiteral("pat"));
        QCOMPARE(u.LoginDomain, domain);
        QCOMPARE(u.PoolCode, domain);
        QVERIFY(u.PoolId > 0);
        // The list keeps its quotes, both in the session and as handed to the window.
        QCOMPARE(u.Tabs, QStringLiteral("Locate,\"User Items\""));
        QCOMPARE(l.tabsSet, QStringLiteral("Locate,\"User Items\""));
        QCOMPARE(qxApplication().AppId, 4);
        // The workstation's printers are loaded once per login, for the session it loaded.
        QCOMPARE(m_printers.routings, QList<const TdmMain *>{l.dm.get()});
    }

    // The pool's code is matched without regard to case at the login; the session holds it
    // upper-cased, as string-table keys, settings and the file log compare it.
    void loginDomainTypedInLowerCase()
    {
        const QString domain = makeUser(QStringLiteral("Clerk"), QStringLiteral("Locate"), {});
        Login l;
        login(l, domain.toLower());
        QCOMPARE(l.dm->terminations, 0);
        QCOMPARE(l.dm->Session.LoginDomain, domain);
        QCOMPARE(l.dm->LoginDomain(), domain);
        QCOMPARE(l.dm->Session.PoolCode, domain);
    }

    void roleWithoutTabsEndsTheProgram()
    {
        // The null string becomes NULL in the role's record, which is the case of a role with no
        // tabs at all.
        const QString domain = makeUser(QStringLiteral("No Tabs"), QString(), {});
        Login l;
        login(l, domain);
        QCOMPARE(l.messages, QStringList{QStringLiteral("User was not properly configured: No Main TABs allowed at all!")});
        QVERIFY(l.dm->terminations > 0);
    }

    void securityThatCannotLoadEndsTheProgram()
    {
        const QString domain = makeUser(QStringLiteral("Clerk"), QStringLiteral("Locate"), {});
        Login l;
        login(l, domain, false);
        QVERIFY(l.dm->terminations > 0);
        QVERIFY(!l.dm->DataAccessEnabled);
        // A session without its rules ends before anything of it, its printers included, loads.
        QVERIFY(m_printers.routings.isEmpty());
    }

    // A step of the first load that fails ends the program after its message, and no later
    // verdict (a reconnect) enables the half-loaded session.
    void failedFirstLoadIsNeverEnabled()
    {
        const QString domain = makeUser(QStringLiteral("Clerk"), QStringLiteral("Locate"), {});
        Login l;
        // The yard menu is built during the first load, so throwing from its callback makes that
        // load fail after the login itself was accepted.
        login(l, domain, true, [] { throw ZException(QStringLiteral("yards unreadable")); });
        QVERIFY(l.dm->terminations > 0);
        QCOMPARE(l.messages.size(), 1);
        QVERIFY2(l.messages.first().contains(QStringLiteral("yards unreadable")), qPrintable(l.messages.first()));
        QVERIFY(!l.dm->Session.Loaded);
        QVERIFY(!l.dm->DataAccessEnabled);

        // The spy is made after the failed load, so it records only what the second verdict
        // causes. No signal at all is accepted, as are signals that disable the window; one that
        // enables it fails the test.
        QSignalSpy enabled(l.dm.get(), &TdmMainBASE::mainWindowEnabled);
        l.dm->AstaClientLoginAttempt(true);
        for (const QList<QVariant> &call : std::as_const(enabled))
            QVERIFY(!call.at(0).toBool());
        QVERIFY(!l.dm->DataAccessEnabled);
    }

    void endAuctionCaption()
    {
        // Blanks around the code are trimmed, and the dots follow even when nothing was cut.
        QCOMPARE(TdmMain::EndAuctionCaption(QStringLiteral(" SALE "), QDateTime(QDate(2026, 12, 12), QTime())),
                 QStringLiteral("Deselect Active Auction: SALE-12-Dec-2026..."));
        const QString code = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"); // 25 characters
        // Code and date together are cut to 30 characters: the 25 of the code leave room for
        // "-02-J", then the dots follow.
        QCOMPARE(TdmMain::EndAuctionCaption(code, QDateTime(QDate(2026, 1, 2), QTime())),
                 QStringLiteral("Deselect Active Auction: ABCDEFGHIJKLMNOPQRSTUVWXY-02-J..."));
    }
};

} // namespace tst_session_e2e

// Supplies main() with a widget application, which the message boxes need. The moc include below
// has to stay, as the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_session_e2e::TestSessionE2e)
#include "tst_session_e2e.moc"
