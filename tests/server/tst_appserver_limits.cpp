// The server's limits through the real server and protocol: the login past the session limit
// hears "server full", connections that do not log in are capped (and a few addresses cannot
// fill the room for them; behind a balancer, by the client's address), a storm of wrong passwords does not keep a right one out, a stalled
// transaction lets its locks go in the configured time, and running short of descriptors does
// not stop the server accepting.
#include "testwaits.h"
#include "appserverprocess.h"
#include "testclient.h"
#include "testdb.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QLocalSocket>
#include <QTcpSocket>
#include <QThread>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <atomic>
#include <functional>
#include <memory>

namespace tst_appserver_limits {

namespace {

const QString kAlice = QStringLiteral("DOM\\alice");
const QString kBob = QStringLiteral("DOM\\bob");
// The lines a minute the servers' refusal logs write before they only count.
constexpr int kRefusalLinesPerMinute = 50;
// Connections that have not logged in stay until the test is done with them: what closes one is
// the rule a test looks at, not the time it has to log in.
const std::pair<QString, QString> kPatient{QStringLiteral("LoginFrameTimeout"), QStringLiteral("3600")};

// Tries again until an attempt that has effects of its own (a connection, a login) succeeds. Not
// QTRY_VERIFY: it evaluates its expression again after it held, an attempt more, made while the
// server may not yet have seen the connection of the one that succeeded go.
bool succeedsInTime(const std::function<bool()> &attempt)
{
    const QDeadlineTimer deadline(kHangMs);
    while (!attempt()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

// A figure of the process's /proc status ("VmRSS:", "VmHWM:" for the peak), in kB; 0 when unread.
qint64 processKb(qint64 pid, const char *figure)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(figure))
            return line.mid(qstrlen(figure)).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

class TestAppServerLimits : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    std::unique_ptr<AppServerProcess> startServer(const QMap<QString, QString> &limits)
    {
        return AppServerProcess::startedWithLimits(*m_db, limits);
    }

    static std::unique_ptr<TestClient> login(AppServerProcess &server, const QString &name)
    {
        return loggedInClient(server, name, kPassword);
    }

    // A bare TCP connection that never logs in (nor starts TLS), from a loopback address.
    static std::unique_ptr<QTcpSocket> idleConnection(const AppServerProcess &server,
                                                      const QString &from = QStringLiteral("127.0.0.1"))
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(from));
        socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(server.port()));
        socket->waitForConnected(5'000);
        return socket;
    }

    // Whether the server closed the connection within ms.
    static bool closedByServer(QTcpSocket &socket, int ms)
    {
        return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(ms);
    }

    // Whether the server left every one of the connections open for ms, watched at once rather
    // than ms each in turn.
    static bool allLeftOpen(const std::vector<std::unique_ptr<QTcpSocket>> &sockets, int ms)
    {
        QTest::qWait(ms);
        return std::none_of(sockets.cbegin(), sockets.cend(), [](const auto &socket) { return closedByServer(*socket, 0); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        if (!m_db->isValid())
            QSKIP(qPrintable(m_db->error()));
        QString error;
        for (const char *user : {"alice", "bob", "carl"}) {
            QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DOM"), QLatin1String(user), kPassword,
                                                  QStringLiteral("Clerk"), true, &error) > 0,
                     qPrintable(error));
        }
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, make) "
                                           "SELECT 1, id, 'FORD' FROM pl_pool WHERE code = 'DOM'")),
                 qPrintable(m_db->error()));
    }

    void cleanupTestCase()
    {
        m_db.reset();
    }

    void loginPastTheLimitHearsServerFull()
    {
        // One pool's users: without a share of its own, the pool fills the server.
        const auto server = startServer({{QStringLiteral("MaxSessions"), QStringLiteral("2")},
                                         {QStringLiteral("MaxSessionsPerPool"), QStringLiteral("0")}});
        QVERIFY(server->isRunning());
        auto first = login(*server, kAlice);
        auto second = login(*server, kBob);
        QVERIFY(first->isConnected() && second->isConnected());

        TestClient third(*server);
        QVERIFY2(third.connectToServer(), qPrintable(third.error()));
        const LoginVerdict full = third.login(QStringLiteral("DOM\\carl"), kPassword);
        QVERIFY(!full.accepted);
        QCOMPARE(full.message, QStringLiteral("Server full: the limit is 2 sessions"));
        QCOMPARE(full.details.asString("Refusal"), QStringLiteral("ServerFull"));
        QCOMPARE(full.details.asInteger("MaxUsers"), 2);
        // A wrong password past the limit still reads as a wrong password.
        TestClient guesser(*server);
        QVERIFY(guesser.connectToServer());
        QCOMPARE(guesser.login(QStringLiteral("DOM\\carl"), QStringLiteral("wrong")).details.asString("Refusal"),
                 QStringLiteral("Password"));

        // A place that frees is taken by the next login.
        first.reset();
        QVERIFY(succeedsInTime([&] { return login(*server, QStringLiteral("DOM\\carl"))->isConnected(); }));
    }

    void connectionsThatDoNotLogInAreCapped()
    {
        const auto server = startServer({{QStringLiteral("MaxPendingPerAddress"), QStringLiteral("3")}, kPatient});
        QVERIFY(server->isRunning());
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 3; ++i)
            idle.push_back(idleConnection(*server));
        QVERIFY(allLeftOpen(idle, 200));
        const auto refused = idleConnection(*server);
        QVERIFY(closedByServer(*refused, 5'000));

        // Once one goes, a client logs in; a logged-in session no longer counts.
        idle.front()->abort();
        idle.erase(idle.begin());
        std::unique_ptr<TestClient> client;
        QVERIFY(succeedsInTime([&] { return (client = login(*server, kAlice))->isConnected(); }));
        const auto another = idleConnection(*server);
        QVERIFY(!closedByServer(*another, 500));
    }

    // Idle connections of two addresses fill the room for connections waiting to log in; a
    // workstation of a third address still logs in, and the oldest of a heaviest address gives
    // way. An address at its own cap does not push out another's.
    void fewAddressesCannotKeepOthersOut()
    {
        const auto server = startServer({{QStringLiteral("MaxPendingLogins"), QStringLiteral("4")},
                                         {QStringLiteral("MaxPendingPerAddress"), QStringLiteral("2")}, kPatient});
        QVERIFY(server->isRunning());
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (const char *from : {"127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3"})
            idle.push_back(idleConnection(*server, QLatin1String(from)));
        QVERIFY(allLeftOpen(idle, 200));
        const auto third = idleConnection(*server, QStringLiteral("127.0.0.2"));
        QVERIFY(closedByServer(*third, 5'000));

        auto client = login(*server, kAlice);
        QVERIFY2(client->isConnected(), qPrintable(client->error()));
        QTRY_COMPARE_WITH_TIMEOUT(std::count_if(idle.cbegin(), idle.cend(),
                                                [](const auto &socket) { return socket->state() == QAbstractSocket::UnconnectedState; }),
                                  1L, kHangMs);
        QVERIFY(idle.at(0)->state() == QAbstractSocket::UnconnectedState || idle.at(2)->state() == QAbstractSocket::UnconnectedState);
    }

    // Connections of the sessions' role kept ready for the next logins: a login's session runs
    // on one opened before it came, with its own identity; one the database ended meanwhile is
    // not handed out; with the sessions' own, the server keeps no more than MaxSessions.
    void loginsTakeConnectionsOpenedAheadOfThem()
    {
        const auto server = startServer({{QStringLiteral("MaxSessions"), QStringLiteral("3")},
                                         {QStringLiteral("MaxSessionsPerPool"), QStringLiteral("0")},
                                         {QStringLiteral("SpareConnections"), QStringLiteral("5")}});
        QVERIFY(server->isRunning());
        const auto roleBackends = [this](const QString &condition) {
            return m_db->value(QStringLiteral("SELECT string_agg(pid::text, ',' ORDER BY pid) FROM pg_catalog.pg_stat_activity "
                                              "WHERE datname = current_database() AND usename = 'zelto_session_user' AND ")
                               + condition)
                .toString()
                .split(QLatin1Char(','), Qt::SkipEmptyParts);
        };
        const QString all = QStringLiteral("true");
        const QString spare = QStringLiteral("pid NOT IN (SELECT pid FROM quendrix.app_session_identity)");
        // As many as the sessions may be, not the five asked for.
        QVERIFY2(WaitUntil([&] { return roleBackends(all).size() == 3; }, kHangMs),
                 qPrintable(m_db->value(QStringLiteral("SELECT string_agg(usename || ':' || coalesce(application_name, ''), ' ') "
                                                       "FROM pg_catalog.pg_stat_activity WHERE datname = current_database()"))
                                .toString()
                            + QLatin1Char('\n') + server->log()));
        const QStringList before = roleBackends(all);

        const auto alice = login(*server, kAlice);
        QVERIFY(alice->isConnected());
        const QString alicePid = m_db->value(QStringLiteral("SELECT pid::text FROM quendrix.app_session_identity WHERE user_name ILIKE '%alice'"))
                                     .toString();
        QVERIFY2(before.contains(alicePid), qPrintable(alicePid + QLatin1String(" not in ") + before.join(' ')));
        QVERIFY(alice->query(QStringLiteral("SELECT count(*) FROM pl_inventory")).error.isEmpty());
        // Two left ready beside her session: three in all.
        QVERIFY2(WaitUntil([&] { return roleBackends(all).size() == 3 && roleBackends(spare).size() == 2; }, kHangMs),
                 qPrintable(roleBackends(all).join(' ')));

        // The database ends the ready ones (as a restart would): bob's session is not given one.
        const QStringList ended = roleBackends(spare);
        QVERIFY2(m_db->exec(QStringLiteral("SELECT pg_terminate_backend(pid, 60000) FROM pg_catalog.pg_stat_activity WHERE pid IN (%1)")
                                .arg(ended.join(QLatin1Char(',')))),
                 qPrintable(m_db->error()));
        const auto bob = login(*server, kBob);
        QVERIFY(bob->isConnected());
        QVERIFY(bob->query(QStringLiteral("SELECT count(*) FROM pl_inventory")).error.isEmpty());
        const QString bobPid = m_db->value(QStringLiteral("SELECT pid::text FROM quendrix.app_session_identity WHERE user_name ILIKE '%bob'"))
                                   .toString();
        QVERIFY2(!ended.contains(bobPid), qPrintable(bobPid));
        QVERIFY(WaitUntil([&] { return roleBackends(all).size() == 3 && roleBackends(spare).size() == 1; }, kHangMs));
    }

    // A workstation that comes when the room for connections waiting to log in is full (a
    // morning's logins) waits for a place instead of being closed at once, and logs in once one
    // frees; the log says when such waits start and end.
    void aLoginBeyondTheWaitingRoomWaitsForAPlace()
    {
        const auto server = startServer({{QStringLiteral("MaxPendingLogins"), QStringLiteral("2")}, kPatient});
        QVERIFY(server->isRunning());
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (const char *from : {"127.0.0.2", "127.0.0.3"})
            idle.push_back(idleConnection(*server, QLatin1String(from)));
        QVERIFY(allLeftOpen(idle, 200));
        // The workstation's own blocking connect and login, on a thread of their own.
        std::atomic<int> loggedIn = -1;
        QString error;
        const std::unique_ptr<QThread> workstation(QThread::create([&] {
            TestClient client(*server);
            client.setSourceAddress(QStringLiteral("127.0.0.4"));
            const bool in = client.connectAndLogin(kAlice, kPassword);
            error = client.error();
            loggedIn = in ? 1 : 0;
        }));
        workstation->start();
        const auto joined = qScopeGuard([&] { workstation->wait(); });
        QVERIFY2(WaitUntil([&] { return server->log().contains(QLatin1String("the next ones wait for a place")); }, kHangMs),
                 qPrintable(server->log().right(600)));
        QCOMPARE(loggedIn.load(), -1);
        idle.front()->abort();
        QVERIFY(WaitUntil([&] { return loggedIn.load() != -1; }, kHangMs));
        QVERIFY2(loggedIn.load() == 1, qPrintable(error));
        QVERIFY(WaitUntil([&] { return server->log().contains(QLatin1String("no connection waits for a place to log in any more")); },
                          kHangMs));
    }

    // Behind a balancer the connections waiting to log in count under the client its header
    // names, not under the balancer: one client at its cap keeps no other out, and a connection
    // that goes gives its place back.
    void theBalancersClientsAreCappedApart()
    {
        auto server = std::make_unique<AppServerProcess>(*m_db);
        server->listenForBalancer();
        server->setSetting(QStringLiteral("Limits/MaxPendingPerAddress"), QStringLiteral("1"));
        server->setSetting(QStringLiteral("Limits/") + kPatient.first, kPatient.second);
        QVERIFY2(server->start(), qPrintable(server->error()));
        const auto from = [&](const char *client) {
            auto socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(server->balancerSocket());
            socket->waitForConnected(5'000);
            socket->write(QByteArray("PROXY TCP4 ") + client + " 127.0.0.1 5555 9202\r\n");
            socket->flush();
            return socket;
        };
        const auto closed = [](QLocalSocket &socket, int ms) {
            return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(ms);
        };
        // Which of two connections of one client the server reads first is the scheduler's
        // choice: one keeps the client's place, the other is refused.
        auto first = from("192.0.2.60");
        auto second = from("192.0.2.60");
        QTRY_VERIFY_WITH_TIMEOUT(first->state() == QLocalSocket::UnconnectedState || second->state() == QLocalSocket::UnconnectedState,
                                 5'000);
        auto &kept = first->state() == QLocalSocket::UnconnectedState ? second : first;
        QVERIFY(!closed(*kept, 200));
        // Each refusal is one line that names the client (a flood of them is rate-limited).
        QVERIFY(closed(*from("192.0.2.60"), 5'000));
        QTRY_COMPARE_WITH_TIMEOUT(server->log().count(QLatin1String("connection refused: too many connections that have not "
                                                                    "logged in (from 192.0.2.60:5555")),
                                  2, kHangMs);
        QVERIFY(!closed(*from("192.0.2.61"), 500));
        kept->abort();
        QVERIFY(succeedsInTime([&] { return !closed(*from("192.0.2.60"), 500); }));
    }

    void wrongPasswordStormDoesNotKeepARightOneOut()
    {
        // The storm is of checks as costly as a real account's (the tests' accounts have cheap
        // hashes); alice gets her cheap one back afterwards.
        const QString setHash = QStringLiteral("UPDATE app_users SET password_hash = '%1' WHERE username = 'alice'");
        QVERIFY2(m_db->exec(setHash.arg(AppServerProcess::serverHashPassword(kPassword))), qPrintable(m_db->error()));
        const auto cheapAgain = qScopeGuard([&] { m_db->exec(setHash.arg(AppServerProcess::hashPassword(kPassword))); });
        // The guesses do not lock alice here (the lock has tests of its own): what is looked at is
        // that their checks hold up neither another user nor her own right password for long.
        const auto server = startServer({{QStringLiteral("LockAfterFailures"), QStringLiteral("100")}});
        QVERIFY(server->isRunning());
        // Twelve guesses for alice at once from this address: one is checked at a time, those
        // that come meanwhile are sent away.
        std::vector<std::unique_ptr<TestClient>> guessers;
        std::vector<quint32> ids;
        for (int i = 0; i < 12; ++i) {
            guessers.push_back(std::make_unique<TestClient>(*server));
            QVERIFY2(guessers.back()->connectToServer(), qPrintable(guessers.back()->error()));
            ids.push_back(guessers.back()->send(
                FrameKind::Login,
                LoginRequest{kAlice, QStringLiteral("guess %1").arg(i), QStringLiteral("zelto"), QStringLiteral("5.93.0.1"), {}}
                    .encode()));
        }
        // Another user from the same address is not held up by alice's guesses...
        QElapsedTimer timer;
        timer.start();
        QVERIFY(login(*server, kBob)->isConnected());
        const qint64 bobMs = timer.elapsed();
        // ...and alice herself gets in with the right password, slowed at most by the cap: told
        // to come back while a guess of hers from this address is checked, as her program does.
        QVERIFY(succeedsInTime([&] { return login(*server, kAlice)->isConnected(); }));
        int checked = 0;
        for (size_t i = 0; i < guessers.size(); ++i) {
            const std::optional<Frame> answer = guessers[i]->waitFor(ids[i], kHangMs);
            QVERIFY(answer.has_value());
            const LoginVerdict verdict = LoginVerdict::decode(answer->body);
            QVERIFY(!verdict.accepted);
            const QString refusal = verdict.details.asString("Refusal");
            QVERIFY2(refusal == QLatin1String("Password") || refusal == QLatin1String("Busy"), qPrintable(refusal));
            checked += refusal == QLatin1String("Password");
        }
        QVERIFY(checked >= 1);
        qInfo("bob logged in after %lld ms during the storm", bobMs);
    }

    // Workstations retrying refused logins (wrong passwords, made-up names, every client at once
    // after an outage) cost the log a bounded number of lines: past its allowance each refusal
    // is only counted, not written (nor its connection's close), however many come.
    void refusedLoginStormWritesABoundedLog()
    {
        const auto server = startServer({});
        QVERIFY(server->isRunning());
        const auto lines = [&] { return server->log().split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
        const qsizetype before = lines().size();
        // From several addresses and under new names each, so the throttle does not slow them.
        constexpr int kAddresses = 6;
        constexpr int kPerAddress = 25;
        int refused = 0;
        // The allowance is per minute: a storm that a loaded machine stretches past a minute
        // earns the next minute's lines too.
        QElapsedTimer storm;
        storm.start();
        for (int a = 0; a < kAddresses; ++a) {
            std::vector<std::unique_ptr<TestClient>> clients;
            std::vector<quint32> ids;
            for (int i = 0; i < kPerAddress; ++i) {
                clients.push_back(std::make_unique<TestClient>(*server));
                clients.back()->setSourceAddress(QStringLiteral("127.0.1.%1").arg(a + 1));
                QVERIFY2(clients.back()->connectToServer(), qPrintable(clients.back()->error()));
                ids.push_back(clients.back()->send(
                    FrameKind::Login, LoginRequest{QStringLiteral("DOM\\storm%1x%2").arg(a).arg(i), QStringLiteral("wrong"),
                                                   QStringLiteral("zelto"), QStringLiteral("5.93.0.1"), {}}
                                          .encode()));
            }
            for (size_t i = 0; i < clients.size(); ++i) {
                const std::optional<Frame> answer = clients[i]->waitFor(ids[i], kHangMs);
                QVERIFY(answer.has_value());
                refused += !LoginVerdict::decode(answer->body).accepted;
            }
            // The server closes each refused connection after its line (or its count).
            QVERIFY(WaitUntil(
                [&] {
                    return std::all_of(clients.cbegin(), clients.cend(), [](const std::unique_ptr<TestClient> &client) {
                        return client->socket().state() == QAbstractSocket::UnconnectedState;
                    });
                },
                kHangMs));
        }
        QCOMPARE(refused, kAddresses * kPerAddress);
        const int allowance = kRefusalLinesPerMinute * int(1 + storm.elapsed() / 60000);
        const QStringList added = lines().mid(before);
        const qsizetype refusalLines = std::count_if(added.cbegin(), added.cend(), [](const QString &line) {
            return line.contains(QLatin1String("login refused"));
        });
        QVERIFY2(refusalLines >= 1 && refusalLines <= allowance,
                 qPrintable(QStringLiteral("%1 refusal lines of %2").arg(refusalLines).arg(refused)));
        qInfo("%d refused logins wrote %lld lines (%lld of them refusals)", refused, qint64(added.size()), qint64(refusalLines));
        QVERIFY2(added.size() <= allowance + 10,
                 qPrintable(QStringLiteral("%1 lines for %2 refused logins").arg(added.size()).arg(refused)));
    }

    void stalledTransactionLetsItsLocksGo()
    {
        const auto server = startServer({{QStringLiteral("IdleInTransactionTimeout"), QStringLiteral("2")}});
        QVERIFY(server->isRunning());
        auto client = login(*server, kAlice);
        QVERIFY(client->transaction(FrameKind::TxBegin).error.isEmpty());
        QCOMPARE(client->exec(QStringLiteral("UPDATE pl_inventory SET make = 'HELD' WHERE id = 1")).rows, qint64(1));
        // The client now stays silent, holding the row. Another writer gets it once the
        // transaction has been idle for the configured time, and the held change is gone.
        QVERIFY2(m_db->exec(QStringLiteral("SET lock_timeout = '20s'; UPDATE quendrix.pl_inventory SET make = 'NEXT' WHERE id = 1")),
                 qPrintable(m_db->error()));
        QCOMPARE(m_db->value(QStringLiteral("SELECT make FROM quendrix.pl_inventory WHERE id = 1")).toString(),
                 QStringLiteral("NEXT"));
        // The stalled session learns that its transaction is gone.
        QVERIFY(!client->transaction(FrameKind::TxCommit).error.isEmpty() || !client->isConnected());
        QVERIFY(login(*server, kBob)->isConnected());
    }

    // Without its privileged connection the server cannot check a login: the client hears
    // that it may try again (or elsewhere), not that its password is wrong.
    void loginThatCannotBeCheckedIsUnavailable()
    {
        auto server = std::make_unique<AppServerProcess>(*m_db);
        server->setSetting(QStringLiteral("Database/AuthUser"), QStringLiteral("zelto_no_such_role"));
        QVERIFY2(server->start(), qPrintable(server->error()));
        TestClient client(*server);
        QVERIFY2(client.connectToServer(), qPrintable(client.error()));
        const LoginVerdict verdict = client.login(kAlice, kPassword);
        QVERIFY(!verdict.accepted);
        QCOMPARE(verdict.details.asString("Refusal"), QStringLiteral("Unavailable"));
    }

    // The client's reader refuses frames past its limit and would drop the connection: an
    // answer that large is an error instead, and the session goes on.
    void answerLargerThanAFrameIsAnError()
    {
        auto server = std::make_unique<AppServerProcess>(*m_db);
        server->setSetting(QStringLiteral("Server/Compression"), QStringLiteral("false"));
        server->setSetting(QStringLiteral("Server/Encryption"), QStringLiteral("0"));
        QVERIFY2(server->start(), qPrintable(server->error()));
        auto client = login(*server, kAlice);
        const TestClient::Query huge =
            client->query(QStringLiteral("SELECT repeat('x', %1) AS big").arg(kDefaultMaxFrameSize + 1024));
        QVERIFY2(huge.error.contains(QLatin1String("larger than the client accepts")), qPrintable(huge.error));
        QVERIFY(client->isConnected());
        QVERIFY(client->query(QStringLiteral("SELECT 1")).error.isEmpty());
    }

    // A client asks for 1.5 GB and reads none of it. Its answers wait in the server only up to
    // a bound (TLS records included), the rows wait in the database meanwhile (its backend
    // waits to write to the server), the server's size stays within a few tens of megabytes of
    // where it was, and the session is dropped once it has taken nothing for WriteStallTimeout.
    void clientThatReadsNothingKeepsTheServerSmall()
    {
        // Neither compressed nor wrapped: every byte of the answer crosses as a TLS record.
        auto server = std::make_unique<AppServerProcess>(*m_db);
        server->setSetting(QStringLiteral("Server/Compression"), QStringLiteral("false"));
        server->setSetting(QStringLiteral("Server/Encryption"), QStringLiteral("0"));
        server->setSetting(QStringLiteral("Limits/WriteStallTimeout"), QStringLiteral("12"));
        QVERIFY2(server->start(), qPrintable(server->error()));
        auto client = login(*server, kAlice);
        QVERIFY(client->isConnected());
        const qint64 before = processKb(server->processId(), "VmRSS:");
        QVERIFY(before > 0);
        // The test's own socket takes no more than this from the system either.
        client->socket().setReadBufferSize(64 * 1024);
        const QString marker = QStringLiteral("reads_nothing");
        client->send(FrameKind::SqlQuery,
                     SqlStatement{QStringLiteral("SELECT repeat(md5(g::text), 31250) AS %1 FROM generate_series(1, 1500) g").arg(marker), {}}
                         .encode());
        // The backend's wait: writing to the server (ClientWrite) while the server holds its
        // rows back; "done" once it has sent them all (the server read everything), "absent"
        // before the query came.
        const QString waitSql = QStringLiteral("SELECT coalesce(max(CASE WHEN state = 'active' THEN coalesce(wait_event, 'running') "
                                               "ELSE 'done' END), 'absent') "
                                               "FROM pg_catalog.pg_stat_activity WHERE query LIKE '%%1%' AND pid <> pg_backend_pid()")
                                    .arg(marker);
        const QDeadlineTimer deadline(kHangMs);
        int heldSamples = 0;
        QString wait;
        while (heldSamples < 10 && !deadline.hasExpired()) {
            wait = m_db->value(waitSql).toString();
            if (wait == QLatin1String("done"))
                break;
            heldSamples = wait == QLatin1String("ClientWrite") ? heldSamples + 1 : 0;
            QTest::qWait(200);
        }
        const qint64 peak = processKb(server->processId(), "VmHWM:");
        qInfo("server: %lld kB before, peak %lld kB; the backend: %s", before, peak, qPrintable(wait));
        QVERIFY2(peak - before < 96 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(peak - before)));
        QCOMPARE(heldSamples, 10);
        // Taking nothing, it is dropped; the others are served.
        QVERIFY(WaitUntil([&] { return server->log().contains(QLatin1String("the client stopped reading")); }, kHangMs));
        client->socket().setReadBufferSize(0);
        QVERIFY(client->waitForDisconnected());
        QVERIFY(WaitUntil([&] { return m_db->value(waitSql).toString() != QLatin1String("ClientWrite"); }, kHangMs));
        auto other = login(*server, kBob);
        QVERIFY(other->isConnected());
        QVERIFY(other->query(QStringLiteral("SELECT 1")).error.isEmpty());
    }

    // Ten clients ask for 1.5 GB each and read none of it: together their answers wait in the
    // server only up to its bound for all sessions (MaxUnreadMB, here 16) and about a frame
    // (a megabyte of rows) each, not up to 8 MB each; each says what it held as it is dropped.
    // A client that reads gets a long answer meanwhile.
    void clientsThatReadNothingKeepTheServerWithinItsBound()
    {
        constexpr int kStalled = 10;
        auto server = std::make_unique<AppServerProcess>(*m_db);
        server->setSetting(QStringLiteral("Server/Compression"), QStringLiteral("false"));
        server->setSetting(QStringLiteral("Server/Encryption"), QStringLiteral("0"));
        server->setSetting(QStringLiteral("Limits/MaxUnreadMB"), QStringLiteral("16"));
        server->setSetting(QStringLiteral("Limits/WriteStallTimeout"), QStringLiteral("10"));
        QVERIFY2(server->start(), qPrintable(server->error()));
        const QString marker = QStringLiteral("reads_nothing_too");
        std::vector<std::unique_ptr<TestClient>> stalled;
        for (int i = 0; i < kStalled; ++i) {
            stalled.push_back(login(*server, i % 2 == 0 ? kAlice : kBob));
            QVERIFY(stalled.back()->isConnected());
        }
        const auto reader = login(*server, QStringLiteral("DOM\\carl"));
        QVERIFY(reader->isConnected());
        const qint64 before = processKb(server->processId(), "VmRSS:");
        for (const auto &client : stalled) {
            client->socket().setReadBufferSize(64 * 1024);
            client->send(FrameKind::SqlQuery,
                         SqlStatement{QStringLiteral("SELECT repeat(md5(g::text), 31250) AS %1 FROM generate_series(1, 1500) g").arg(marker),
                                      {}}
                             .encode());
        }
        const QString waiting = QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE wait_event = 'ClientWrite' "
                                               "AND query LIKE '%%1%' AND pid <> pg_backend_pid()")
                                    .arg(marker);
        QVERIFY(WaitUntil([&] { return m_db->value(waiting).toInt() == kStalled; }, kHangMs));
        const TestClient::Query read = reader->query(QStringLiteral("SELECT repeat(md5(g::text), 31250) FROM generate_series(1, 40) g"));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), 40);

        static const QRegularExpression dropped(QStringLiteral("the client stopped reading \\((\\d+) bytes of answers waiting for it\\)"));
        const auto held = [&] {
            QList<qint64> bytes;
            for (QRegularExpressionMatchIterator it = dropped.globalMatch(server->log()); it.hasNext();)
                bytes.append(it.next().captured(1).toLongLong());
            return bytes;
        };
        QVERIFY(WaitUntil([&] { return held().size() == kStalled; }, kHangMs));
        const QList<qint64> bytes = held();
        const qint64 total = std::accumulate(bytes.cbegin(), bytes.cend(), qint64(0));
        const qint64 peak = processKb(server->processId(), "VmHWM:");
        qInfo("waiting for the ten when they were dropped: %lld bytes in all; server %lld kB before, peak %lld kB", total, before, peak);
        // The bound and a frame of a megabyte each, with room for the frames' heads and records.
        QVERIFY2(total <= (16 + kStalled * 2) * 1024 * 1024, qPrintable(QString::number(total)));
    }

    void runningShortOfDescriptorsDoesNotStopAccepting()
    {
        const auto server = startServer({{QStringLiteral("MaxOpenFiles"), QStringLiteral("96")},
                                         {QStringLiteral("MaxPendingPerAddress"), QStringLiteral("500")},
                                         {QStringLiteral("MaxPendingLogins"), QStringLiteral("500")}, kPatient});
        QVERIFY(server->isRunning());
        auto early = login(*server, kAlice);
        QVERIFY(early->isConnected());
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        for (int i = 0; i < 120; ++i)
            flood.push_back(idleConnection(*server));
        // Some were turned away; the server is alive and its sessions work.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(flood.begin(), flood.end(), [](const auto &s) { return closedByServer(*s, 0); }),
                                 kHangMs);
        QVERIFY(server->isRunning());
        const TestClient::Query stillServed = early->query(QStringLiteral("SELECT 1"));
        QVERIFY2(stillServed.error.isEmpty(), qPrintable(stillServed.error));
        flood.clear();
        std::unique_ptr<TestClient> late;
        QVERIFY(succeedsInTime([&] { return (late = login(*server, kBob))->isConnected(); }));
        QVERIFY(late->query(QStringLiteral("SELECT 1")).error.isEmpty());
    }
};

} // namespace tst_appserver_limits

QTEST_GUILESS_MAIN(tst_appserver_limits::TestAppServerLimits)
#include "tst_appserver_limits.moc"
