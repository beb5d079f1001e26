// The README's run command as a newcomer runs it: `scripts/run servers` on a state folder of the
// test's own (its own ports and cluster, so it never meets a developer's running servers), a demo
// user's login and a row read through the application server, the bid server and the licence
// parser answering, and `scripts/run stop` leaving nothing running. Two runs on the one state
// folder: the first loads the demo (dated on the day it is loaded, so its sale day stays where it
// is) and then moves the demo's dates back a week, as on a machine whose clock is days past the
// load; the second re-uses the database and re-dates the sale day to today, and waits for
// servers that are slow to start, as on a busy machine. A third runs two servers of each kind
// behind HAProxy, and the servers take the client's address from HAProxy alone.

#include "bidsim/bidclient.h"
#include "runstate.h"
#include "testclient.h"
#include "testprocesses.h"
#include "testwaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace tst_runcommand_e2e {


class TestRunCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_state;
    std::unique_ptr<ReservedPorts> m_reserved;
    QString m_var;
    QString m_password;
    int m_appPort = 0, m_bidPort = 0, m_standinPort = 0, m_parserPort = 0, m_pgPort = 0;
    QString m_lastOutput;
    // A folder put first on the run's PATH (its programs stand in for the system's), or empty.
    QString m_pathFirst;
    // Two servers of each kind behind HAProxy.
    bool m_balanced = false;
    // The supervisors' pauses between starts at most 2 s (the waits for a server to come back).
    bool m_shortPauses = false;
    // The README's command builds before it starts anything: the first run does, as a newcomer's
    // would; the later ones start the build as it is (what each proves is of the start, and the
    // build's check of every target cost each of them the same CPU again).
    bool m_built = false;
    // The run's servers and cluster live on outside this program: stopped, and their files
    // removed, when it ends without its own clean-up (aborted, or killed at its time limit).
    std::unique_ptr<AfterTestProgram> m_stopRun;

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELTO_VAR"), m_var);
        env.insert(QStringLiteral("ZELTO_BUILD"), qEnvironmentVariable("ZELTO_BUILD_DIR"));
        env.insert(QStringLiteral("ZELTO_APP_PORT"), QString::number(m_appPort));
        env.insert(QStringLiteral("ZELTO_BID_PORT"), QString::number(m_bidPort));
        env.insert(QStringLiteral("ZELTO_STANDIN_PORT"), QString::number(m_standinPort));
        env.insert(QStringLiteral("ZELTO_PARSER_PORT"), QString::number(m_parserPort));
        env.insert(QStringLiteral("ZELTO_PG_PORT"), QString::number(m_pgPort));
        env.insert(QStringLiteral("ZELTO_DEMO_PASSWORD"), m_password);
        // A small cluster: this test holds a handful of sessions, not a yard's five hundred.
        env.insert(QStringLiteral("ZELTO_MAX_SESSIONS"), QStringLiteral("20"));
        env.insert(QStringLiteral("ZELTO_JOBS"), QStringLiteral("1"));
        if (m_built)
            env.insert(QStringLiteral("ZELTO_NO_BUILD"), QStringLiteral("1"));
        if (!m_pathFirst.isEmpty())
            env.insert(QStringLiteral("PATH"), m_pathFirst + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        if (m_shortPauses)
            env.insert(QStringLiteral("ZELTO_SUPERVISE_MAX_DELAY"), QStringLiteral("2"));
        if (m_balanced) {
            env.insert(QStringLiteral("ZELTO_APP_SERVERS"), QStringLiteral("2"));
            env.insert(QStringLiteral("ZELTO_BID_SERVERS"), QStringLiteral("2"));
        }
        // The tests' own settings must not leak into the system under test.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

    // Runs scripts/run with the argument (and those after it); its output (both channels) is kept
    // for the messages.
    bool Run(const QString &argument, const QStringList &more = {})
    {
        QProcess run;
        // An aborted test's run does not go on starting servers beside the watch's clean-up.
        EndWithTestProgram(run);
        run.setProcessEnvironment(Environment());
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("bash"), QStringList{qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/scripts/run"), argument} + more);
        if (!run.waitForStarted(kHangMs) || !run.waitForFinished(20 * 60 * 1000)) {
            run.kill();
            run.waitForFinished();
            m_lastOutput = QStringLiteral("scripts/run %1 did not finish\n").arg(argument) + QString::fromLocal8Bit(run.readAll());
            return false;
        }
        m_lastOutput = QString::fromLocal8Bit(run.readAll());
        if (argument == QLatin1String("servers"))
            m_built = true;
        return run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    }

    // The end of the last run's output: a failure message is cut after about a thousand
    // characters, and why a run stopped is at its end, after the migrations' notices.
    QString OutputTail() const { return m_lastOutput.right(900); }

    QString Psql(const QString &sql)
    {
        QProcess psql;
        psql.setProcessChannelMode(QProcess::MergedChannels);
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-tA"), QStringLiteral("-v"),
                                            QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), ReadText(m_var + QStringLiteral("/pg-dir")),
                                            QStringLiteral("-p"), QString::number(m_pgPort), QStringLiteral("-U"), QStringLiteral("postgres"),
                                            QStringLiteral("-d"), QStringLiteral("zelto"), QStringLiteral("-c"), sql});
        psql.waitForFinished(kHangMs);
        return QString::fromLocal8Bit(psql.readAll()).trimmed();
    }

    // The processes the run started: the servers' pid files and the cluster's postmaster.
    QList<qint64> Started() const
    {
        QList<qint64> pids;
        const QDir folder(m_var + QStringLiteral("/pids"));
        const QStringList files = folder.entryList(QDir::Files);
        for (const QString &name : files)
            pids.append(ReadText(folder.filePath(name)).toLongLong());
        const QString postmaster = ReadText(ReadText(m_var + QStringLiteral("/pg-dir")) + QStringLiteral("/data/postmaster.pid"));
        pids.append(postmaster.section(QLatin1Char('\n'), 0, 0).toLongLong());
        return pids;
    }

    // What the run's servers say: whether each still runs, and the end of each one's output (where
    // a server that ended tells why), for the message of a check of them that failed.
    QString ServerState() const
    {
        QString text;
        const QDir pids(m_var + QStringLiteral("/pids"));
        const QStringList names = pids.entryList(QDir::Files);
        for (const QString &name : names) {
            const qint64 pid = ReadText(pids.filePath(name)).toLongLong();
            text += QStringLiteral("\n%1 (pid %2): %3").arg(name).arg(pid).arg(Alive(pid) ? QStringLiteral("runs") : QStringLiteral("ended"));
            text += QStringLiteral("\n") + ReadText(m_var + QStringLiteral("/log/%1.out").arg(name)).right(400);
        }
        return text;
    }

    // The demo's sale day as the demo user sees it through the application server, with the
    // database's own verdict on whether it is today.
    void CheckServers(QString *saleDay, bool *saleDayIsToday)
    {
        TestClient client(TestEndpoint{m_appPort, true, m_var + QStringLiteral("/tls/server.crt")});
        QVERIFY2(client.connectAndLogin(QStringLiteral("DEMO\\clerk"), m_password), qPrintable(client.error() + ServerState()));
        const TestClient::Query sale = client.query(QStringLiteral(
            "SELECT to_char(the_date, 'YYYY-MM-DD'), (the_date::pg_catalog.date = current_date)::int "
            "FROM pl_auction WHERE calendar_text = 'Demo sale day'"));
        QVERIFY2(sale.error.isEmpty(), qPrintable(sale.error));
        QCOMPARE(sale.rows.size(), 1);
        *saleDay = sale.rows.at(0).at(0).toString();
        *saleDayIsToday = sale.rows.at(0).at(1).toInt() == 1;

        // The bid server answers a login (a made-up bidder is refused, which takes the server).
        BidClient bidder;
        bidder.setServerCertificate(QSslCertificate::fromPath(m_var + QStringLiteral("/tls/server.crt")));
        QSignalSpy verdicts(&bidder, &BidClient::loggedIn);
        QSignalSpy connected(&bidder, &BidClient::connected);
        bidder.connectToServer(QStringLiteral("127.0.0.1"), quint16(m_bidPort));
        QTRY_VERIFY2_WITH_TIMEOUT(!connected.isEmpty(), qPrintable(ServerState()), kHangMs);
        bidder.login(QStringLiteral("nobody-%1").arg(QRandomGenerator::global()->generate()), QStringLiteral("wrong"));
        QTRY_VERIFY2_WITH_TIMEOUT(!verdicts.isEmpty(), qPrintable(ServerState()), kHangMs);
        QCOMPARE(verdicts.at(0).at(0).toBool(), false);
        bidder.close();

        // The licence parser answers over TLS with the application server's certificate.
        QSslSocket parser;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(QSslCertificate::fromPath(m_var + QStringLiteral("/tls/server.crt")));
        parser.setSslConfiguration(configuration);
        parser.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(m_parserPort));
        QVERIFY2(parser.waitForEncrypted(kHangMs), qPrintable(parser.errorString() + ServerState()));
        parser.write("POST /parse HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(parser.canReadLine() || parser.state() != QAbstractSocket::ConnectedState, kHangMs);
        QVERIFY(parser.readLine().startsWith("HTTP/1.1 "));
    }

    void Stop()
    {
        const QList<qint64> pids = Started();
        QVERIFY2(Run(QStringLiteral("stop")), qPrintable(OutputTail()));
        for (qint64 pid : pids)
            QVERIFY2(!Alive(pid), qPrintable(QStringLiteral("process %1 still runs after stop").arg(pid)));
        for (int port : {m_appPort, m_bidPort, m_standinPort, m_parserPort, m_pgPort})
            QVERIFY2(!Listening(port), qPrintable(QStringLiteral("port %1 still listens after stop").arg(port)));
    }

    // The supervisors' short pauses until the guard ends; whatever fails meanwhile, the next test
    // starts from nothing running.
    [[nodiscard]] auto ShortPausesForThisTest()
    {
        m_shortPauses = true;
        return qScopeGuard([this] {
            m_shortPauses = false;
            if (QTest::currentTestFailed())
                Run(QStringLiteral("stop"));
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_state.isValid());
        m_var = m_state.filePath(QStringLiteral("var"));
        m_password = QStringLiteral("Demo-%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
        m_reserved = std::make_unique<ReservedPorts>(5);
        const QList<int> ports = m_reserved->ports();
        QCOMPARE(ports.size(), 5);
        m_appPort = ports[0];
        m_bidPort = ports[1];
        m_standinPort = ports[2];
        m_parserPort = ports[3];
        m_pgPort = ports[4];
        m_stopRun = std::make_unique<AfterTestProgram>(
            QStringLiteral("bash"),
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("bash \"$0\" stop; cluster=$(cat \"$ZELTO_VAR/pg-dir\" 2>/dev/null); "
                                       "case $cluster in /var/tmp/zelto-pg-*) rm -rf \"$cluster\" ;; esac; rm -rf \"$1\""),
                        qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/scripts/run"), m_state.path()},
            Environment());
        QVERIFY(m_stopRun->isArmed());
    }

    void firstRunLoadsTheDemo()
    {
        QVERIFY2(Run(QStringLiteral("servers")), qPrintable(OutputTail()));
        QVERIFY2(m_lastOutput.contains(QStringLiteral("application server port: %1").arg(m_appPort)), qPrintable(OutputTail()));
        QString saleDay;
        bool today = false;
        CheckServers(&saleDay, &today);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(today, qPrintable(saleDay));
        // Each line of a server is written once: in its own log, not again in the output its
        // supervisor keeps.
        for (const auto &[log, output, line] : {std::tuple{QStringLiteral("appserver.log"), QStringLiteral("zelto-appserver.out"),
                                                            QStringLiteral("session start")},
                                                 std::tuple{QStringLiteral("bidserver.log"), QStringLiteral("zelto-bidserver.out"),
                                                            QStringLiteral("bid server listening on")}}) {
            QVERIFY2(ReadText(m_var + QStringLiteral("/log/") + log).contains(line), qPrintable(log));
            QVERIFY2(!ReadText(m_var + QStringLiteral("/log/") + output).contains(line), qPrintable(output));
        }
        // The client's program folder is the state's own, not the build's.
        QVERIFY(QFileInfo(m_var + QStringLiteral("/client/zelto")).isExecutable());
        QVERIFY(QFile::exists(m_var + QStringLiteral("/client/zelto.INI")));
        // As if the demo had been loaded a week ago.
        const QString moved = Psql(QStringLiteral(
            "BEGIN; SET LOCAL session_replication_role = replica; "
            "UPDATE quendrix.pl_auction a SET the_date = a.the_date - interval '7 days' FROM quendrix.pl_pool p "
            "WHERE p.id = a.pool_id AND p.code IN ('DEMO', 'DEMOW'); COMMIT;"));
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        Stop();
    }

    // The second run re-uses the database and re-dates the demo's sale day. Its servers are slow
    // to start, as on a busy machine, where a server started in the background takes a while to
    // become the program (the shell that starts it, then nohup, then the server): the run waits
    // for it instead of taking it for a server that ended at start. A nohup that takes a second to
    // hand over stands in for such a machine. (One start serves both: neither needs a start of
    // its own, and each start and stop costs the cluster's and the servers' start-up again.)
    void secondRunReusesTheDemoAndWaitsForSlowStarts()
    {
        const QString nohup = QStandardPaths::findExecutable(QStringLiteral("nohup"));
        QVERIFY(!nohup.isEmpty());
        QTemporaryDir slow;
        QFile script(slow.filePath(QStringLiteral("nohup")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nsleep 1\nexec '%1' \"$@\"\n").arg(nohup).toLocal8Bit());
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_pathFirst = slow.path();
        const bool started = Run(QStringLiteral("servers"));
        m_pathFirst.clear();
        QVERIFY2(started, qPrintable(OutputTail()));
        for (qint64 pid : Started())
            QVERIFY2(Alive(pid), qPrintable(QStringLiteral("process %1 does not run").arg(pid) + ServerState()));
        QVERIFY2(m_lastOutput.contains(QStringLiteral("migrations: 0 new file(s) applied")), qPrintable(OutputTail()));
        QVERIFY2(m_lastOutput.contains(QStringLiteral("demo: 0 new file(s) applied")), qPrintable(OutputTail()));
        QString saleDay;
        bool today = false;
        CheckServers(&saleDay, &today);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(today, qPrintable(QStringLiteral("the demo's sale day is %1 after the re-dating").arg(saleDay)));
        Stop();
    }

    // Whatever the operator does, every part stays supervised, and a run that cannot start one
    // says why: a port another program holds fails the run with that program named (its server
    // takes the port once it is free); a server whose settings are broken fails the run and
    // comes back by itself once they are mended; a program whose supervisor was killed, and a
    // database running without one, are taken back.
    void supervisionWhateverTheOperatorDoes()
    {
        const auto stopped = ShortPausesForThisTest();
        QVERIFY2(Run(QStringLiteral("servers")), qPrintable(OutputTail()));
        const QString pids = m_var + QStringLiteral("/pids/");
        const auto pidOf = [&](const QString &file) { return ReadText(pids + file).toLongLong(); };

        // The stand-in dies while its supervisor is held, and another program takes its port.
        const qint64 standinSupervisor = pidOf(QStringLiteral("zelto-standin.supervisor"));
        QVERIFY(Alive(standinSupervisor));
        QCOMPARE(::kill(pid_t(standinSupervisor), SIGSTOP), 0);
        auto resume = qScopeGuard([&] { ::kill(pid_t(standinSupervisor), SIGCONT); });
        QCOMPARE(::kill(pid_t(pidOf(QStringLiteral("zelto-standin"))), SIGKILL), 0);
        QVERIFY(WaitUntil([&] { return !Listening(m_standinPort); }, kHangMs));
        QTcpServer squatter;
        QVERIFY2(squatter.listen(QHostAddress::Any, quint16(m_standinPort)), qPrintable(squatter.errorString()));
        resume.dismiss();
        QCOMPARE(::kill(pid_t(standinSupervisor), SIGCONT), 0);
        QVERIFY2(!Run(QStringLiteral("servers")), qPrintable(OutputTail()));
        QVERIFY2(m_lastOutput.contains(QStringLiteral("port %1, for zelto-standin, is held by another program (pid %2")
                                           .arg(m_standinPort)
                                           .arg(QCoreApplication::applicationPid())),
                 qPrintable(OutputTail()));
        squatter.close();
        QVERIFY2(WaitUntil([&] { return Alive(pidOf(QStringLiteral("zelto-standin"))) && Listening(m_standinPort); }, kHangMs),
                 qPrintable(ServerState()));
        QCOMPARE(pidOf(QStringLiteral("zelto-standin.supervisor")), standinSupervisor);

        // Broken settings: the bid server, restarted, cannot start; mended, it comes back alone.
        const QString ini = m_var + QStringLiteral("/appserver.ini");
        const QString settings = ReadText(ini);
        QVERIFY(settings.contains(QStringLiteral("Key=tls/server.key")));
        const auto writeSettings = [&](const QString &text) {
            QFile file(ini);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8() + '\n') > 0;
        };
        QVERIFY(writeSettings(QString(settings).replace(QStringLiteral("Key=tls/server.key"), QStringLiteral("Key=tls/missing.key"))));
        auto mend = qScopeGuard([&] { writeSettings(settings); });
        QVERIFY2(!Run(QStringLiteral("restart"), {QStringLiteral("zelto-bidserver")}), qPrintable(OutputTail()));
        QVERIFY2(m_lastOutput.contains(QStringLiteral("zelto-bidserver stays supervised")), qPrintable(OutputTail()));
        const qint64 bidSupervisor = pidOf(QStringLiteral("zelto-bidserver.supervisor"));
        QVERIFY2(Alive(bidSupervisor), qPrintable(ServerState()));
        mend.dismiss();
        QVERIFY(writeSettings(settings));
        QVERIFY2(WaitUntil([&] { return Alive(pidOf(QStringLiteral("zelto-bidserver"))) && Listening(m_bidPort); }, kHangMs),
                 qPrintable(ServerState()));

        // A killed supervisor, and a database whose supervisor went: the next run takes both back.
        const qint64 parser = pidOf(QStringLiteral("zelto-licenseparser"));
        QCOMPARE(::kill(pid_t(pidOf(QStringLiteral("zelto-licenseparser.supervisor"))), SIGKILL), 0);
        QCOMPARE(::kill(pid_t(pidOf(QStringLiteral("postgres.supervisor"))), SIGKILL), 0);
        QVERIFY2(Run(QStringLiteral("servers")), qPrintable(OutputTail()));
        QVERIFY2(m_lastOutput.contains(QStringLiteral("zelto-licenseparser (pid %1) runs without a supervisor").arg(parser)),
                 qPrintable(OutputTail()));
        QVERIFY2(m_lastOutput.contains(QStringLiteral("the database runs without a supervisor")), qPrintable(OutputTail()));
        for (const QString &part : {QStringLiteral("zelto-licenseparser"), QStringLiteral("postgres")}) {
            QVERIFY2(Alive(pidOf(part + QStringLiteral(".supervisor"))), qPrintable(part + ServerState()));
            QVERIFY2(Alive(pidOf(part)), qPrintable(part + ServerState()));
        }
        QVERIFY(!Alive(parser));
        // The database's fast restart ended the server's connections to it: the first login
        // after it may find one of them gone, and the client logs in again, as here.
        QVERIFY2(WaitUntil(
                     [&] {
                         TestClient client(TestEndpoint{m_appPort, true, m_var + QStringLiteral("/tls/server.crt")});
                         return client.connectAndLogin(QStringLiteral("DEMO\\clerk"), m_password);
                     },
                     kHangMs),
                 qPrintable(ServerState()));
        QString saleDay;
        bool today = false;
        CheckServers(&saleDay, &today);
        if (QTest::currentTestFailed())
            return;
        Stop();
    }

    // The database restarted by hand (pg_ctl restart, as the operator should not, but may): its
    // supervisor takes it back by itself, restarting it under it once it takes connections, so
    // that its next crash comes back too, without anyone running the script again.
    void theDatabaseRestartedByHandIsTakenBack()
    {
        const auto stopped = ShortPausesForThisTest();
        QVERIFY2(Run(QStringLiteral("servers")), qPrintable(OutputTail()));
        const QString pids = m_var + QStringLiteral("/pids/");
        const auto pidOf = [&](const QString &file) { return ReadText(pids + file).toLongLong(); };
        const QString cluster = ReadText(m_var + QStringLiteral("/pg-dir"));
        const auto postmaster = [&] { return ReadText(cluster + QStringLiteral("/data/postmaster.pid")).section(QLatin1Char('\n'), 0, 0).toLongLong(); };
        const qint64 supervisor = pidOf(QStringLiteral("postgres.supervisor"));
        const qint64 supervised = pidOf(QStringLiteral("postgres"));
        QVERIFY(Alive(supervisor));
        QCOMPARE(postmaster(), supervised);

        QProcess byHand;
        byHand.setProcessChannelMode(QProcess::MergedChannels);
        const QString pgCtl = qEnvironmentVariable("PG_BIN", QStringLiteral("/usr/lib/postgresql/15/bin")) + QStringLiteral("/pg_ctl");
        const QStringList restart = {pgCtl, QStringLiteral("-D"), cluster + QStringLiteral("/data"), QStringLiteral("-l"),
                                     cluster + QStringLiteral("/by-hand.log"), QStringLiteral("-m"), QStringLiteral("fast"),
                                     QStringLiteral("-w"), QStringLiteral("restart")};
        if (::geteuid() == 0)
            byHand.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + restart);
        else
            byHand.start(restart.first(), restart.mid(1));
        QVERIFY(byHand.waitForFinished(kHangMs));
        QVERIFY2(byHand.exitCode() == 0, byHand.readAll().constData());

        // Taken back: a postmaster of the same supervisor, not the one started by hand.
        qint64 taken = 0;
        QVERIFY2(WaitUntil(
                     [&] {
                         taken = pidOf(QStringLiteral("postgres"));
                         return taken != supervised && Alive(taken) && postmaster() == taken && Listening(m_pgPort);
                     },
                     kHangMs),
                 qPrintable(ReadText(cluster + QStringLiteral("/server.log")).right(1500)));
        QCOMPARE(pidOf(QStringLiteral("postgres.supervisor")), supervisor);
        QVERIFY(ReadText(cluster + QStringLiteral("/server.log")).contains(QStringLiteral("runs without its supervisor (started by hand)")));

        // Its next crash comes back by itself.
        QCOMPARE(::kill(pid_t(taken), SIGKILL), 0);
        QVERIFY2(WaitUntil(
                     [&] {
                         const qint64 pid = pidOf(QStringLiteral("postgres"));
                         return pid != taken && Alive(pid) && postmaster() == pid && Listening(m_pgPort);
                     },
                     kHangMs),
                 qPrintable(ReadText(cluster + QStringLiteral("/server.log")).right(1500)));
        QVERIFY2(WaitUntil(
                     [&] {
                         TestClient client(TestEndpoint{m_appPort, true, m_var + QStringLiteral("/tls/server.crt")});
                         return client.connectAndLogin(QStringLiteral("DEMO\\clerk"), m_password);
                     },
                     kHangMs),
                 qPrintable(ServerState()));
        Stop();
    }

    // Two servers of each kind behind HAProxy. A header sent straight to a server (to its own
    // port, and to a bid server's direct port) is refused, and logged with what it claimed;
    // through HAProxy each server logs the client's real address (a loopback address of its own
    // here) beside HAProxy's process, and a login filter by address holds both ways.
    void balancedServersTakeTheClientFromTheBalancerAlone()
    {
        m_balanced = true;
        const bool started = Run(QStringLiteral("servers"));
        QVERIFY2(started, qPrintable(OutputTail()));
        const QString balanced = m_var + QStringLiteral("/balanced/");
        const qint64 haproxy = ReadText(m_var + QStringLiteral("/pids/haproxy")).toLongLong();
        QVERIFY2(Alive(haproxy), qPrintable(ServerState()));
        const auto logOf = [&](const QString &server) {
            return ReadText(balanced + server + (server.contains(QLatin1String("bid")) ? QStringLiteral("/log/bidserver.log")
                                                                                       : QStringLiteral("/log/appserver.log")));
        };
        const QStringList servers{QStringLiteral("zelto-appserver-1"), QStringLiteral("zelto-appserver-2"), QStringLiteral("zelto-bidserver-1"),
                                  QStringLiteral("zelto-bidserver-2")};
        const QByteArray forged = "PROXY TCP4 127.0.0.66 127.0.0.1 40000 " + QByteArray::number(m_appPort) + "\r\n";
        const QString claim = QStringLiteral("sent a balancer's header claiming 127.0.0.66:40000");
        for (const QString &server : servers) {
            QList<int> ports{ReadText(balanced + server + (server.contains(QLatin1String("bid")) ? QStringLiteral("/bidserver.port")
                                                                                                  : QStringLiteral("/appserver.port")))
                                 .toInt()};
            const QRegularExpressionMatch direct = QRegularExpression(QStringLiteral("offered to come back to 127\\.0\\.0\\.1:(\\d+)"))
                                                       .match(logOf(server));
            if (direct.hasMatch())
                ports.append(direct.captured(1).toInt());
            QCOMPARE(ports.size(), server.contains(QLatin1String("bid")) ? 2 : 1);
            for (const int port : ports) {
                QTcpSocket socket;
                socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
                QVERIFY2(socket.waitForConnected(kHangMs), qPrintable(server));
                const QString peer = QStringLiteral("127.0.0.1:%1").arg(socket.localPort());
                socket.write(forged);
                QVERIFY2(socket.waitForDisconnected(kHangMs), qPrintable(server));
                // One line names both: the peer and what it claimed.
                const QRegularExpression line(QRegularExpression::escape(peer) + QStringLiteral("[: ].*") + QRegularExpression::escape(claim));
                QTRY_VERIFY2_WITH_TIMEOUT(logOf(server).contains(line), qPrintable(logOf(server).right(600)), kHangMs);
            }
        }
        // Each server's log, all of them at once.
        const auto logs = [&] {
            QString text;
            for (const QString &server : servers)
                text += logOf(server);
            return text;
        };

        // The demo clerk may log in from 127.0.0.66 alone.
        const QString filter = Psql(QStringLiteral("INSERT INTO quendrix.app_filters (appname, domainname, username) "
                                                   "VALUES ('*', 'DEMO', 'clerk') RETURNING id"));
        QVERIFY2(filter.toInt() > 0, qPrintable(filter));
        QVERIFY(Psql(QStringLiteral("INSERT INTO quendrix.app_filters_ip (app_filters_id, type, value) VALUES (%1, 'IP', '127.0.0.66')")
                         .arg(filter))
                    .isEmpty());
        const TestEndpoint balancer{m_appPort, true, m_var + QStringLiteral("/tls/server.crt")};
        TestClient allowed(balancer);
        allowed.setSourceAddress(QStringLiteral("127.0.0.66"));
        QVERIFY2(allowed.connectAndLogin(QStringLiteral("DEMO\\clerk"), m_password), qPrintable(allowed.error()));
        const QString start = QStringLiteral("session start 127.0.0.66:%1 (balancer pid %2) DEMO\\clerk").arg(allowed.socket().localPort()).arg(haproxy);
        QTRY_VERIFY2_WITH_TIMEOUT(logs().contains(start), qPrintable(start), kHangMs);
        TestClient other(balancer);
        other.setSourceAddress(QStringLiteral("127.0.0.77"));
        QVERIFY2(other.connectToServer(), qPrintable(other.error()));
        QVERIFY(!other.login(QStringLiteral("DEMO\\clerk"), m_password).accepted);
        QTRY_VERIFY2_WITH_TIMEOUT(logs().contains(QStringLiteral("(balancer pid %1) DEMO\\clerk: login refused (denied by a login filter "
                                                                 "from 127.0.0.77)").arg(haproxy)),
                                  qPrintable(logs().right(600)), kHangMs);
        // Straight to a server: by its own address it is refused, and claiming the filter's in a
        // header it is not heard at all.
        const TestEndpoint straight{ReadText(balanced + servers.at(0) + QStringLiteral("/appserver.port")).toInt(), true,
                                    m_var + QStringLiteral("/tls/server.crt")};
        TestClient own(straight);
        own.setSourceAddress(QStringLiteral("127.0.0.77"));
        QVERIFY2(own.connectToServer(), qPrintable(own.error()));
        QVERIFY(!own.login(QStringLiteral("DEMO\\clerk"), m_password).accepted);
        TestClient claiming(straight);
        claiming.setSourceAddress(QStringLiteral("127.0.0.77"));
        claiming.setSentFirst(forged);
        QVERIFY(!claiming.connectToServer());
        QVERIFY(Psql(QStringLiteral("DELETE FROM quendrix.app_filters_ip WHERE app_filters_id = %1; DELETE FROM quendrix.app_filters WHERE id = %1")
                         .arg(filter))
                    .isEmpty());

        // A bid server logs the client HAProxy passed on the same way (a made-up bidder's refusal).
        BidClient bidder;
        bidder.setServerCertificate(QSslCertificate::fromPath(m_var + QStringLiteral("/tls/server.crt")));
        QSignalSpy verdicts(&bidder, &BidClient::loggedIn);
        QSignalSpy connected(&bidder, &BidClient::connected);
        bidder.connectToServer(QStringLiteral("127.0.0.1"), quint16(m_bidPort));
        QTRY_VERIFY2_WITH_TIMEOUT(!connected.isEmpty(), qPrintable(ServerState()), kHangMs);
        // Read while connected: the refusal closes the connection.
        const quint16 bidderPort = bidder.localPort();
        const QString name = QStringLiteral("nobody-%1").arg(QRandomGenerator::global()->generate());
        bidder.login(name, QStringLiteral("wrong"));
        QTRY_VERIFY_WITH_TIMEOUT(!verdicts.isEmpty(), kHangMs);
        QTRY_VERIFY2_WITH_TIMEOUT(logs().contains(QStringLiteral("127.0.0.1:%1 (balancer pid %2) %3: login refused")
                                                      .arg(bidderPort)
                                                      .arg(haproxy)
                                                      .arg(name)),
                                  qPrintable(logs().right(600)), kHangMs);
        bidder.close();
        Stop();
        m_balanced = false;
    }

    void cleanupTestCase()
    {
        if (m_var.isEmpty() || !QFile::exists(m_var + QStringLiteral("/pg-dir")))
            return;
        Run(QStringLiteral("stop"));
        const QString cluster = ReadText(m_var + QStringLiteral("/pg-dir"));
        if (cluster.startsWith(QStringLiteral("/var/tmp/zelto-pg-")))
            QDir(cluster).removeRecursively();
        m_stopRun.reset();
    }
};

} // namespace tst_runcommand_e2e

QTEST_GUILESS_MAIN(tst_runcommand_e2e::TestRunCommand)
#include "tst_runcommand_e2e.moc"
