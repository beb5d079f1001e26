// The system as scripts/run leaves it, with its database cluster on a small file system of its own
// (a tmpfs mounted for the test; skipped where the machine does not allow a mount): servers killed
// outright come back by themselves; a full disk that takes the database down is named to users
// and in the application server's log; once the space is back the database and the sessions come
// back by themselves, and every write that was acknowledged is there.

#include "appserverprocess.h"
#include "runstate.h"
#include "testclient.h"
#include "testdb.h"
#include "testprocesses.h"
#include "testwaits.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

namespace tst_fulldisk_e2e {

namespace {

// Runs a program to its end; its exit code (-1 when it did not end) and what it wrote.
int RunProgram(const QString &program, const QStringList &arguments, QString *output = nullptr,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(kHangMs) || !process.waitForFinished(20 * 60 * 1000)) {
        process.kill();
        process.waitForFinished();
        if (output)
            *output = QString::fromLocal8Bit(process.readAll());
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

    QTemporaryDir m_state;
    std::unique_ptr<ReservedPorts> m_reserved;
    QString m_var, m_mount;
    QString m_password;
    int m_appPort = 0, m_bidPort = 0, m_standinPort = 0, m_parserPort = 0, m_pgPort = 0;
    bool m_mounted = false;
    std::unique_ptr<AfterTestProgram> m_cleanUp;

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELTO_VAR"), m_var);
        env.insert(QStringLiteral("ZELTO_PG_DIR"), m_mount + QStringLiteral("/cluster"));
        env.insert(QStringLiteral("ZELTO_BUILD"), qEnvironmentVariable("ZELTO_BUILD_DIR"));
        // The servers the test needs are its build dependencies; the rest of the build is not.
        env.insert(QStringLiteral("ZELTO_NO_BUILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("ZELTO_APP_PORT"), QString::number(m_appPort));
        env.insert(QStringLiteral("ZELTO_BID_PORT"), QString::number(m_bidPort));
        env.insert(QStringLiteral("ZELTO_STANDIN_PORT"), QString::number(m_standinPort));
        env.insert(QStringLiteral("ZELTO_PARSER_PORT"), QString::number(m_parserPort));
        env.insert(QStringLiteral("ZELTO_PG_PORT"), QString::number(m_pgPort));
        env.insert(QStringLiteral("ZELTO_DEMO_PASSWORD"), m_password);
        env.insert(QStringLiteral("ZELTO_MAX_SESSIONS"), QStringLiteral("20"));
        // The supervisors' longest pause between two starts: short, so that the waits below for
        // the database's return are short too (each wait is for the event, not for a time).
        env.insert(QStringLiteral("ZELTO_SUPERVISE_MAX_DELAY"), QStringLiteral("4"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

    bool Run(const QString &argument, QString *output)
    {
        return RunProgram(QStringLiteral("bash"), {qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/scripts/run"), argument},
                          output, Environment())
               == 0;
    }

    // psql as the cluster's superuser; the exit code, and the output in *output.
    int Psql(const QStringList &arguments, QString *output)
    {
        QStringList all = {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-tA"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                           QStringLiteral("-h"), ReadText(m_var + QStringLiteral("/pg-dir")), QStringLiteral("-p"), QString::number(m_pgPort),
                           QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"), QStringLiteral("zelto")};
        all += arguments;
        return RunProgram(QStringLiteral("psql"), all, output);
    }

    QString Sql(const QString &sql)
    {
        QString output;
        Psql({QStringLiteral("-c"), sql}, &output);
        return output.trimmed();
    }

    TestEndpoint Endpoint() const { return TestEndpoint{m_appPort, true, m_var + QStringLiteral("/tls/server.crt")}; }

    // A login of the demo clerk: the verdict (not accepted, with the reason, when the server
    // cannot be reached).
    LoginVerdict TryLogin(std::unique_ptr<TestClient> *client = nullptr)
    {
        auto session = std::make_unique<TestClient>(Endpoint());
        if (!session->connectToServer())
            return LoginVerdict{false, QStringLiteral("no connection: ") + session->error(), {}};
        const LoginVerdict verdict = session->login(QStringLiteral("DEMO\\clerk"), m_password);
        if (client && verdict.accepted)
            *client = std::move(session);
        return verdict;
    }

    // What the servers said, for a failure's message: the database's turns (its panics, its
    // recovery, its supervisor) first, then the end of the application server's log.
    QString Logs() const
    {
        static const QRegularExpression turns(QStringLiteral("PANIC|startup process|ready to accept|terminated|could not write|"
                                                             "aborting|supervisor|shutting down"));
        QStringList database = ReadText(ReadText(m_var + QStringLiteral("/pg-dir")) + QStringLiteral("/server.log"))
                                   .split(QLatin1Char('\n'))
                                   .filter(turns);
        return QStringLiteral("--- database:\n") + database.mid(qMax(0, database.size() - 12)).join(QLatin1Char('\n'))
               + QStringLiteral("\n--- ended: ") + ReadText(m_var + QStringLiteral("/supervise/postgres.ended"))
               + QStringLiteral("\n--- application server:\n") + ReadText(m_var + QStringLiteral("/log/appserver.log")).right(600);
    }

    // Waits until the pid file names a running process other than before; that process's id.
    qint64 WaitForNewProcess(const QString &name, qint64 before)
    {
        const QDeadlineTimer deadline(kHangMs);
        while (!deadline.hasExpired()) {
            const qint64 pid = ReadText(m_var + QStringLiteral("/pids/") + name).toLongLong();
            if (pid > 0 && pid != before && Alive(pid))
                return pid;
            QThread::msleep(100);
        }
        return 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_state.isValid());
        // The cluster's owner must pass through to the mount.
        QVERIFY(::chmod(QFile::encodeName(m_state.path()).constData(), 0711) == 0);
        m_var = m_state.filePath(QStringLiteral("var"));
        m_mount = m_state.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(m_mount));
        QString output;
        // Room for the migrated schema, the demo and the WAL they make; the test shrinks it later.
        if (RunProgram(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                 QStringLiteral("size=3g,mode=0711"), QStringLiteral("zelto-fulldisk"), m_mount},
                       &output)
            != 0)
            QSKIP(qPrintable(QStringLiteral("a small file system cannot be mounted here (%1)").arg(output.trimmed())));
        m_mounted = true;
        m_password = QStringLiteral("Disk-%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
        m_reserved = std::make_unique<ReservedPorts>(5);
        const QList<int> ports = m_reserved->ports();
        QCOMPARE(ports.size(), 5);
        m_appPort = ports[0];
        m_bidPort = ports[1];
        m_standinPort = ports[2];
        m_parserPort = ports[3];
        m_pgPort = ports[4];
        // Whatever way the program ends: the run stopped, the mount gone, the state removed.
        m_cleanUp = std::make_unique<AfterTestProgram>(
            QStringLiteral("bash"),
            QStringList{QStringLiteral("-c"), QStringLiteral("bash \"$0\" stop; umount -l \"$1\"; rm -rf \"$2\""),
                        qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/scripts/run"), m_mount, m_state.path()},
            Environment());
        QVERIFY(m_cleanUp->isArmed());
        // The cluster on the small file system is a copy of the test cluster, migrated and with
        // the demo once for the whole run: what is tested here is the system running, not a new
        // cluster's migrations and demo load (tst_runcommand_e2e's first run is). Without a test
        // cluster to copy, scripts/run makes the cluster itself.
        if (TestDb::fixtureRunning()) {
            QVERIFY2(RunProgram(QStringLiteral("bash"),
                                {qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/scripts/pgtest"), QStringLiteral("run-copy"),
                                 m_mount + QStringLiteral("/cluster"), qEnvironmentVariable("ZELTO_PGTEST_DIR"),
                                 AppServerProcess::hashPassword(m_password)},
                                &output)
                         == 0,
                     qPrintable(output.right(1500)));
        }
        QVERIFY2(Run(QStringLiteral("servers"), &output), qPrintable(output.right(1500)));
        QVERIFY2(TryLogin().accepted, qPrintable(Logs()));
    }

    // kill -9 of the database and of each server: its supervisor starts it again and it takes
    // clients again.
    void killedServersComeBack()
    {
        for (const QString &name : {QStringLiteral("postgres"), QStringLiteral("zelto-appserver"), QStringLiteral("zelto-bidserver")}) {
            const qint64 pid = ReadText(m_var + QStringLiteral("/pids/") + name).toLongLong();
            QVERIFY2(Alive(pid), qPrintable(name));
            QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
            QVERIFY2(WaitForNewProcess(name, pid) > 0, qPrintable(name + QStringLiteral(" did not come back")));
        }
        QTRY_VERIFY_WITH_TIMEOUT(Listening(m_bidPort), kHangMs);
        QTRY_VERIFY2_WITH_TIMEOUT(TryLogin().accepted, qPrintable(Logs()), kHangMs);
        QVERIFY(ReadText(m_var + QStringLiteral("/log/zelto-appserver.out")).contains(QStringLiteral("killed by signal 9: starting again")));
        QVERIFY(ReadText(m_var + QStringLiteral("/supervise/postgres.ended")).contains(QStringLiteral("killed by signal 9")));
    }

    void fullDiskIsSurvivedAndNamed()
    {
        // A table the sessions write, as the yard's postings would.
        QString output;
        QCOMPARE(Psql({QStringLiteral("-c"), QStringLiteral("CREATE TABLE quendrix.t_fulldisk (id integer PRIMARY KEY, body text NOT NULL)"),
                       QStringLiteral("-c"), QStringLiteral("GRANT SELECT, INSERT ON quendrix.t_fulldisk TO zelto_user, zelto_admin")},
                      &output),
                 0);
        std::unique_ptr<TestClient> clerk;
        QVERIFY2(TryLogin(&clerk).accepted, qPrintable(Logs()));

        // The file system shrunk to what it holds and a little more, and the rest filled.
        QStorageInfo disk(m_mount);
        const qint64 used = disk.bytesTotal() - disk.bytesFree();
        QVERIFY2(RunProgram(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,size=%1k").arg(used / 1024 + 48 * 1024),
                                                      m_mount},
                            &output)
                     == 0,
                 qPrintable(output));
        QFile ballast(m_mount + QStringLiteral("/ballast"));
        QVERIFY(ballast.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        for (const qint64 chunk : {qint64(1) << 20, qint64(4096)}) {
            const QByteArray bytes(chunk, 'b');
            while (ballast.write(bytes) == chunk) {
            }
        }
        ballast.close();

        const qsizetype logBefore = ReadText(m_var + QStringLiteral("/log/appserver.log")).size();
        // The clerk's postings until the database refuses one; each acknowledged one must last.
        int acknowledged = 0;
        QString refusal;
        const QString body = QString(1500, QLatin1Char('p'));
        for (int id = 1; id <= 200000 && refusal.isEmpty(); ++id) {
            const TestClient::Outcome posted =
                clerk->exec(QStringLiteral("INSERT INTO t_fulldisk (id, body) VALUES (%1, '%2')").arg(id).arg(body));
            if (posted.error.isEmpty() && posted.rows == 1)
                acknowledged = id;
            else
                refusal = posted.error.isEmpty() ? QStringLiteral("no answer") : posted.error;
        }
        QVERIFY2(refusal.contains(QStringLiteral("No space left on device")), qPrintable(refusal + Logs()));

        // The log of the write-ahead log needs a new segment: with no room the database panics,
        // and its recovery cannot write its checkpoint either, so it stays down.
        QString script;
        for (int i = 0; i < 400; ++i)
            script += QStringLiteral("SELECT txid_current();\nSELECT pg_switch_wal();\n");
        QFile scriptFile(m_state.filePath(QStringLiteral("switch.sql")));
        QVERIFY(scriptFile.open(QIODevice::WriteOnly));
        scriptFile.write(script.toUtf8());
        scriptFile.close();
        QVERIFY2(Psql({QStringLiteral("-f"), scriptFile.fileName()}, &output) != 0, "the database kept writing its log on a full disk");

        // Users are told why the system is away, and the log says the database's own words.
        const QString expected = QStringLiteral("The system is unavailable because its database is out of disk space");
        QString seen;
        QTRY_VERIFY2_WITH_TIMEOUT((seen = TryLogin().message) == expected, qPrintable(seen + QLatin1Char('\n') + Logs()), kHangMs);
        const QString appLog = ReadText(m_var + QStringLiteral("/log/appserver.log"));
        QVERIFY2(appLog.contains(QStringLiteral("the database is out of disk space (SQLSTATE 53100: ")), qPrintable(Logs()));
        QVERIFY(appLog.contains(QStringLiteral("No space left on device")));

        // The space comes back: the supervisor's next start of the database recovers, and
        // sessions come back without anyone restarting anything.
        QVERIFY(QFile::remove(m_mount + QStringLiteral("/ballast")));
        QVERIFY2(RunProgram(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,size=3g"), m_mount}, &output) == 0,
                 qPrintable(output));
        std::unique_ptr<TestClient> back;
        QTRY_VERIFY2_WITH_TIMEOUT(TryLogin(&back).accepted, qPrintable(Logs()), 5 * kHangMs);
        const TestClient::Query kept = back->query(QStringLiteral("SELECT count(*), coalesce(max(id), 0) FROM t_fulldisk"));
        QVERIFY2(kept.error.isEmpty(), qPrintable(kept.error));
        // Every acknowledged posting is there; the refused one is not (ids are given in order).
        QCOMPARE(kept.rows.at(0).at(0).toLongLong(), qint64(acknowledged));
        QCOMPARE(kept.rows.at(0).at(1).toLongLong(), qint64(acknowledged));
        // Whether the database came back through its own crash recovery or, its recovery having
        // failed on the full disk, through its supervisor's next start is PostgreSQL's choice;
        // the supervisor's record of its ends is outside the full file system.
        qInfo("the database ended %lld time(s) while the disk was full",
              qlonglong(ReadText(m_var + QStringLiteral("/supervise/postgres.ended")).count(QStringLiteral("ended with status"))));
        const QString outageLog = ReadText(m_var + QStringLiteral("/log/appserver.log")).mid(logBefore);
        QVERIFY(outageLog.contains(QStringLiteral("the database answers again")));
        // The outage is a line when it starts (and one more should a root cause show later),
        // not one per change of the database's words through its crash and restarts.
        const qsizetype outageLines = outageLog.count(QStringLiteral("logins are refused as unavailable until it answers again"));
        qInfo("the outage wrote %lld line(s) of the database's condition", qlonglong(outageLines));
        QVERIFY2(outageLines >= 1 && outageLines <= 3, qPrintable(outageLog.right(3000)));
    }

    void cleanupTestCase()
    {
        if (!m_mounted)
            return;
        QString output;
        QVERIFY2(Run(QStringLiteral("stop"), &output), qPrintable(output));
        QVERIFY2(!Listening(m_appPort) && !Listening(m_pgPort), qPrintable(output));
        RunProgram(QStringLiteral("umount"), {m_mount}, &output);
        m_cleanUp.reset();
    }
};

} // namespace tst_fulldisk_e2e

QTEST_GUILESS_MAIN(tst_fulldisk_e2e::TestFullDisk)
#include "tst_fulldisk_e2e.moc"
