// Program start-up: switch handling, the branches of the start-up sequence and the fixed
// creation order of the session's windows.
#include "testwaits.h"
#include "frame/connection/qxapplication.h"
#include "modalwatcher.h"
#include "frame/startup/splash.h"
#include "frame/startup/startup.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "scriptedinteraction.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

namespace tst_startup {

// Runs RunStartup with made-up command lines and with hooks in place of the dialogs, then checks
// the outcome, the stored server settings and the windows made. hooks() ties the hooks to a
// Recorder, whose counts show how far the sequence got. The rows of branches cover the early ends,
// and createsKnownFormsInTheFixedOrder follows a successful login until the splash closes. The
// server settings, the start log and the splash are shared by the whole program, so each test
// makes its own RunStartup call before it reads them.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    struct Recorder
    {
        int shortcutSetups = 0;
        int fileChecks = 0;
        int logins = 0;
        // Stays false when the login hook is not called or gets no splash.
        bool splashVisibleAtLogin = false;
        // The start-up's error boxes, told while the recorder lives.
        ScriptedInteraction user;
    };

    // The lambdas keep a reference to r, so the recorder must outlive the returned hooks; the two
    // answers are copied.
    static StartupHooks hooks(Recorder &r, bool loginAnswer, bool restart = false)
    {
        StartupHooks h;
        // A fixed answer keeps a key held down during the test run from changing the path.
        h.shiftDown = [] { return false; };
        h.runShortcutSetup = [&r] { ++r.shortcutSetups; };
        h.checkFileOnServer = [&r, restart] {
            ++r.fileChecks;
            return restart;
        };
        h.login = [&r, loginAnswer](TfrmSplash *splash) {
            ++r.logins;
            r.splashVisibleAtLogin = splash && splash->isVisible();
            return loginAnswer;
        };
        return h;
    }

    // The first element takes the place of the program name, so a call without switches still
    // passes a list of one.
    static QStringList args(const QStringList &switches)
    {
        return QStringList{QStringLiteral("zelto")} + switches;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void serverSwitches_data()
    {
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<int>("port");
        // A full numeric address fills both the host and the IP; a name, or a number with only
        // three parts as below, leaves the IP empty.
        QTest::newRow("ip and port") << QStringList{"/HOST:10.1.2.3", "/PORT:9300"} << "10.1.2.3" << "10.1.2.3" << 9300;
        QTest::newRow("name, dash and equals") << QStringList{"-host=yard.example", "-port=9201"} << "yard.example" << "" << 9201;
        QTest::newRow("three numbers are a name") << QStringList{"/HOST:10.1.2", "/PORT:9201"} << "10.1.2" << "" << 9201;
        // The second switch is needed: a lone /HOST leads to the shortcut set-up, as the rows of
        // branches show.
        QTest::newRow("default port") << QStringList{"/HOST:srv", "/X"} << "srv" << "" << 9201;
        QTest::newRow("non-numeric port") << QStringList{"/HOST:srv", "/PORT:abc"} << "srv" << "" << 0;
    }

    void serverSwitches()
    {
        QFETCH(QStringList, switches);
        QFETCH(QString, host);
        QFETCH(QString, ip);
        QFETCH(int, port);
        Recorder r;
        TCreatedForms forms;
        // The refused login ends the run before windows are made, which is enough here, since the
        // server values can still be read afterwards.
        RunStartup(args(switches), {}, hooks(r, false), forms);
        QCOMPARE(GetServerHost(), host);
        QCOMPARE(GetServerIP(), ip);
        QCOMPARE(GetServerPort(), port);
    }

    void branches_data()
    {
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<bool>("loginAnswer");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("shortcutSetups");
        QTest::addColumn<int>("logins");
        const int shortcut = int(StartupOutcome::ShortcutSetup);
        QTest::newRow("no switches") << QStringList{} << true << false << shortcut << 1 << 0;
        QTest::newRow("only the host switch") << QStringList{"/HOST:srv"} << true << false << shortcut << 1 << 0;
        QTest::newRow("cancelled login") << QStringList{"/HOST:srv", "/PORT:9201"} << false << false
                                         << int(StartupOutcome::LoginCancelled) << 0 << 1;
        // The login would succeed, yet the count stays 0, because the check for a newer copy comes
        // first and ends the start.
        QTest::newRow("newer copy installed") << QStringList{"/HOST:srv", "/PORT:9201"} << true << true
                                              << int(StartupOutcome::Restarted) << 0 << 0;
        // Leading digits do not make a port: "12ab" is refused as a whole and not read as 12.
        QTest::newRow("bad port") << QStringList{"/HOST:srv", "/PORT:12ab"} << true << false
                                  << int(StartupOutcome::BadSettings) << 0 << 0;
        // 70000 is a number but lies above 65535, the highest TCP port.
        QTest::newRow("port out of range") << QStringList{"/HOST:srv", "/PORT:70000"} << true << false
                                           << int(StartupOutcome::BadSettings) << 0 << 0;
        QTest::newRow("empty host") << QStringList{"/HOST:", "/PORT:9201"} << true << false
                                    << int(StartupOutcome::BadSettings) << 0 << 0;
        QTest::newRow("login") << QStringList{"/HOST:srv", "/PORT:9201"} << true << false
                               << int(StartupOutcome::FormsCreated) << 0 << 1;
    }

    // Every early end leaves before any window of the session exists.
    void branches()
    {
        QFETCH(QStringList, switches);
        QFETCH(bool, loginAnswer);
        QFETCH(bool, restart);
        QFETCH(int, outcome);
        QFETCH(int, shortcutSetups);
        QFETCH(int, logins);

        Recorder r;
        int created = 0;
        // One factory is enough: windows of the start-up's table that have no factory are passed
        // over.
        FormFactories factories{{QStringLiteral("TdmMain"), [&created] {
                                     ++created;
                                     return new QObject;
                                 }}};
        TCreatedForms forms;
        const StartupOutcome result = RunStartup(args(switches), factories, hooks(r, loginAnswer, restart), forms);
        QCOMPARE(int(result), outcome);
        QCOMPARE(r.shortcutSetups, shortcutSetups);
        QCOMPARE(r.logins, logins);
        QCOMPARE(created, result == StartupOutcome::FormsCreated ? 1 : 0);
        // Only bad settings are told to the user; the other early ends are silent.
        QCOMPARE(r.user.told().isEmpty(), result != StartupOutcome::BadSettings);
        // Holds for the cancelled login too, as the splash is up before the login is asked for.
        if (logins)
            QVERIFY(r.splashVisibleAtLogin);
        if (result != StartupOutcome::FormsCreated)
            QVERIFY(!frmSplash());
    }

    void createsKnownFormsInTheFixedOrder()
    {
        Recorder r;
        QStringList made;
        // The inner lambda copies name, because the parameter is gone by the time the start-up
        // calls it; made is shared by reference to collect the order.
        const auto factory = [&made](const QString &name) {
            return [&made, name] {
                made << name;
                auto *o = new QObject;
                o->setObjectName(name);
                return o;
            };
        };
        // Registered out of order on purpose: creation follows the table, not the registration.
        FormFactories factories{{QStringLiteral("TfrmParseDMVLinkFeed"), factory(QStringLiteral("TfrmParseDMVLinkFeed"))},
                                {QStringLiteral("TfrmMain"), factory(QStringLiteral("TfrmMain"))},
                                {QStringLiteral("TdmMain"), factory(QStringLiteral("TdmMain"))}};
        TCreatedForms forms;
        // Other runs in this process write to the same log, so it is emptied to hold the lines of
        // this run alone.
        qxApplication().StartLog.clear();
        QCOMPARE(RunStartup(args({"/HOST:srv", "/PORT:9201"}), factories, hooks(r, true), forms),
                 StartupOutcome::FormsCreated);
        QCOMPARE(made, (QStringList{"TdmMain", "TfrmMain", "TfrmParseDMVLinkFeed"}));
        QCOMPARE(forms.find(QStringLiteral("TfrmMain"))->objectName(), QStringLiteral("TfrmMain"));

        QStringList log;
        // Drops what stands before the first " - " of each line and keeps the rest, even if that
        // contains the separator again.
        for (const QString &line : std::as_const(qxApplication().StartLog))
            log << line.section(QStringLiteral(" - "), 1);
        QCOMPARE(log, (QStringList{"Logon Ok Clicked...", "Creating Forms...", "dmMain Form Created...",
                                   "frmMain Form Created...", "TfrmParseDMVLinkFeed Form Created...",
                                   "All Forms Created!"}));
        QCOMPARE(qxApplication().ProductName, QStringLiteral("Zelto"));
        QCOMPARE(GetAppVersion(), QStringLiteral("5.93.00"));
        // The splash waits for the first verified login to close it.
        QVERIFY(frmSplash());
        QVERIFY(frmSplash()->isVisible());
        // Starts the close timer by hand in place of a verified login. The wait below runs the
        // event loop, and frmSplash() gives null once the splash is gone.
        frmSplash()->tmrClose->setInterval(1);
        frmSplash()->tmrClose->start();
        QTRY_VERIFY_WITH_TIMEOUT(!frmSplash(), kHangMs);
    }

    void connectionCaption()
    {
        Recorder r;
        TCreatedForms forms;
        RunStartup(args({"/HOST:yard-server", "/PORT:9201"}), {}, hooks(r, false), forms);
        SetLoginIdentity(QStringLiteral("DEMO"), QStringLiteral("admin"));
        // The host is shown in capitals, so "yard-server" becomes "YARD-SERVER"; of the identity
        // only DEMO appears, not the user name.
        QCOMPARE(GetConnectionCaption(), QStringLiteral("Zelto@DEMO (Ver:5.93.00) YARD-SERVER: 9201"));
    }
};

} // namespace tst_startup

QTEST_MAIN(tst_startup::TestStartup)
#include "tst_startup.moc"
