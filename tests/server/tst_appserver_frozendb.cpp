// The application server against a database that stops answering without going away (its
// processes frozen, as a machine that hangs or a network that drops every packet would leave
// it), on a cluster of this test's own: a login is told within the client's own wait that the
// database does not answer, and once it answers again logins work as before.
#include "appserverprocess.h"
#include "testclient.h"
#include "testdb.h"
#include "testprocesses.h"
#include "testwaits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

#include <csignal>

namespace tst_appserver_frozendb {

namespace {

// The client gives a connection and its login this long.
constexpr int kClientConnectMs = 15'000;

// The postmaster of the cluster whose sockets are in hostDir, and every process it started.
QList<qint64> clusterProcesses(const QString &hostDir)
{
    QFile pidFile(hostDir + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return {};
    const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
    if (postmaster <= 0)
        return {};
    QList<qint64> processes{postmaster};
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, the parent follows its ')'.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == postmaster)
            processes.append(entry.toLongLong());
    }
    return processes;
}

void signalAll(const QList<qint64> &processes, int signal)
{
    for (const qint64 pid : processes)
        ::kill(pid_t(pid), signal);
}

} // namespace

class TestAppServerFrozenDb : public QObject
{
    Q_OBJECT

private:
    OwnTestCluster m_cluster;
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;

private Q_SLOTS:
    void initTestCase()
    {
        START_OWN_TEST_CLUSTER(m_cluster, m_db);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DOM"), QStringLiteral("alice"), kPassword,
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        m_server->setSetting(QStringLiteral("Limits/OwnStatementTimeout"), QStringLiteral("3"));
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    }

    void cleanupTestCase()
    {
        m_server.reset();
        m_db.reset();
    }

    // The server's own connections are open and idle when the database freezes: the next
    // login's look-up gets no answer, nor does a new connection. The user hears so in time.
    void loginIsToldTheDatabaseDoesNotAnswer()
    {
        QVERIFY(m_server);
        QVERIFY(loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword)->isConnected());
        const QList<qint64> cluster = clusterProcesses(m_db->host());
        QVERIFY(cluster.size() > 1);
        signalAll(cluster, SIGSTOP);
        const auto thaw = qScopeGuard([&] { signalAll(cluster, SIGCONT); });
        for (int attempt = 0; attempt < 2; ++attempt) {
            TestClient client(*m_server);
            client.setLoginTimeout(kClientConnectMs);
            QElapsedTimer clock;
            clock.start();
            QVERIFY2(client.connectToServer(), qPrintable(client.error()));
            const LoginVerdict verdict = client.login(QStringLiteral("DOM\\alice"), kPassword);
            const qint64 tookMs = clock.elapsed();
            qInfo("login %d refused after %lld ms: %s", attempt + 1, tookMs, qPrintable(verdict.message));
            QVERIFY(!verdict.accepted);
            QCOMPARE(verdict.details.asString("Refusal"), QStringLiteral("Unavailable"));
            QVERIFY2(verdict.message.contains(QLatin1String("not answering")), qPrintable(verdict.message));
            QVERIFY(tookMs < kClientConnectMs);
        }
        signalAll(cluster, SIGCONT);
        std::unique_ptr<TestClient> again;
        QVERIFY(WaitUntil([&] { return (again = loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword))->isConnected(); },
                          kHangMs));
        QVERIFY(again->query(QStringLiteral("SELECT 1")).error.isEmpty());
    }

    // Several workstations log in while the whole database is frozen, more than the server has
    // connections for logins: those that wait for one of its connections (all stuck on the
    // database) are told that the database is not answering too, not that the server cannot
    // check logins, and none waits past the client's own time.
    void everyLoginOfABurstIsToldTheDatabaseDoesNotAnswer()
    {
        QVERIFY(m_server);
        AppServerProcess server(*m_db);
        server.setSetting(QStringLiteral("Limits/OwnStatementTimeout"), QStringLiteral("3"));
        server.setSetting(QStringLiteral("Limits/AuthConnections"), QStringLiteral("1"));
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(loggedInClient(server, QStringLiteral("DOM\\alice"), kPassword)->isConnected());
        const QList<qint64> cluster = clusterProcesses(m_db->host());
        QVERIFY(cluster.size() > 1);
        signalAll(cluster, SIGSTOP);
        auto thaw = qScopeGuard([&] { signalAll(cluster, SIGCONT); });
        constexpr int kWorkstations = 6;
        struct Outcome
        {
            bool connected = false;
            LoginVerdict verdict;
            qint64 tookMs = -1;
        };
        std::vector<Outcome> outcomes(kWorkstations);
        std::vector<std::unique_ptr<QThread>> workstations;
        for (int i = 0; i < kWorkstations; ++i) {
            workstations.emplace_back(QThread::create([&server, &outcome = outcomes[size_t(i)], i] {
                TestClient client(server);
                // Each from a workstation of its own: one user's logins from one are taken in turn.
                client.setSourceAddress(QStringLiteral("127.0.3.%1").arg(i + 1));
                client.setLoginTimeout(kClientConnectMs);
                QElapsedTimer clock;
                clock.start();
                outcome.connected = client.connectToServer();
                if (outcome.connected)
                    outcome.verdict = client.login(QStringLiteral("DOM\\alice"), kPassword);
                outcome.tookMs = clock.elapsed();
            }));
            workstations.back()->start();
        }
        for (const auto &workstation : workstations)
            QVERIFY(workstation->wait(kHangMs));
        thaw.dismiss();
        signalAll(cluster, SIGCONT);
        for (const Outcome &outcome : outcomes) {
            qInfo("login refused after %lld ms: %s", outcome.tookMs, qPrintable(outcome.verdict.message));
            QVERIFY(outcome.connected);
            QVERIFY(!outcome.verdict.accepted);
            QCOMPARE(outcome.verdict.details.asString("Refusal"), QStringLiteral("Unavailable"));
            QCOMPARE(outcome.verdict.message, QStringLiteral("The system is unavailable because its database is not answering"));
            QVERIFY(outcome.tookMs < kClientConnectMs);
        }
        QVERIFY(WaitUntil([&] { return loggedInClient(server, QStringLiteral("DOM\\alice"), kPassword)->isConnected(); }, kHangMs));
    }

    // Only the postmaster frozen: the connections open answer, a new one cannot be made, so a
    // login (its session needs a connection of its own) is told the database does not answer.
    // The log says so once, and not that it answers again while new connections still fail;
    // once they can be made, that it answers again, once.
    void newConnectionsFailingIsAnOutageUntilOneIsMade()
    {
        QVERIFY(m_server);
        QVERIFY(loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword)->isConnected());
        const QList<qint64> cluster = clusterProcesses(m_db->host());
        QVERIFY(!cluster.isEmpty());
        const qsizetype logBefore = m_server->log().size();
        const QList<qint64> postmaster{cluster.constFirst()};
        signalAll(postmaster, SIGSTOP);
        auto thaw = qScopeGuard([&] { signalAll(postmaster, SIGCONT); });
        for (int attempt = 0; attempt < 2; ++attempt) {
            TestClient client(*m_server);
            client.setLoginTimeout(kClientConnectMs);
            QVERIFY2(client.connectToServer(), qPrintable(client.error()));
            const LoginVerdict verdict = client.login(QStringLiteral("DOM\\alice"), kPassword);
            QVERIFY(!verdict.accepted);
            QVERIFY2(verdict.message.contains(QLatin1String("not answering")), qPrintable(verdict.message));
        }
        const QString frozenLog = m_server->log().mid(logBefore);
        QCOMPARE(frozenLog.count(QStringLiteral("the database is not answering")), 1);
        QVERIFY2(!frozenLog.contains(QStringLiteral("the database answers again")), qPrintable(frozenLog));
        thaw.dismiss();
        signalAll(postmaster, SIGCONT);
        std::unique_ptr<TestClient> again = loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword);
        QVERIFY(again->isConnected());
        const QString log = m_server->log().mid(logBefore);
        QCOMPARE(log.count(QStringLiteral("until it answers again")), 1);
        QCOMPARE(log.count(QStringLiteral("the database answers again")), 1);
    }
};

} // namespace tst_appserver_frozendb

QTEST_GUILESS_MAIN(tst_appserver_frozendb::TestAppServerFrozenDb)
#include "tst_appserver_frozendb.moc"
