// Two zelto-appserver processes behind one HAProxy address and 200 client sessions spread over
// them. The server of one session dies while that session's statement runs, and later the other
// server while the session's transaction commits: the sessions of the dead server reconnect
// through the balancer to the other, the statement cut off is sent again and applied once, and
// the commit whose answer was lost is found committed (by its key) and not made again.
#include "appserverprocess.h"
#include "balancerprocess.h"
#include "clientsetup.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/dataconnection.h"
#include "testdatamodules.h"
#include "sleepingstatements.h"
#include "testdb.h"
#include "testwaits.h"
#include "common/zexception.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace tst_appservers_e2e {

namespace {

constexpr int kSessions = 200;

// A client session and what its connection went through.
struct Workstation
{
    std::unique_ptr<ConnectionDm> dm;
    bool loggedIn = false; // an accepted verdict since the connection was last lost
    bool moved = false;    // its connection was lost at least once
};

} // namespace

class TestAppServersE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::vector<std::unique_ptr<AppServerProcess>> m_servers;
    std::unique_ptr<BalancerProcess> m_balancer;
    std::vector<std::unique_ptr<Workstation>> m_sessions;
    QSqlDatabase m_watch;

    QString value(const QString &sql) { return m_db->value(sql).toString(); }
    Workstation &writer() { return *m_sessions.front(); }
    // The server (0 or 1) the writer's connection goes to.
    int writersServer() { return m_balancer->serverOf(writer().dm->AstaClient->LocalPort()) - 1; }
    bool allBackAndLoggedIn()
    {
        return std::all_of(m_sessions.cbegin(), m_sessions.cend(), [](const auto &w) {
            return w->loggedIn && w->dm->AstaClient->Active();
        });
    }
    // Which sessions the server holds now (by the balancer); their moved marks cleared.
    std::vector<bool> sessionsOn(int server)
    {
        const QHash<quint16, int> servers = m_balancer->servers();
        std::vector<bool> on;
        for (const std::unique_ptr<Workstation> &w : m_sessions) {
            on.push_back(servers.value(w->dm->AstaClient->LocalPort()) == server + 1);
            w->moved = false;
        }
        return on;
    }
    // Every session the dead server held came back (logged in again), and only those moved.
    void checkOnlyTheDeadServersSessionsMoved(const std::vector<bool> &onDead)
    {
        QVERIFY(QTest::qWaitFor([&] {
            for (size_t i = 0; i < m_sessions.size(); ++i) {
                if (onDead.at(i) && !m_sessions.at(i)->moved)
                    return false;
            }
            return allBackAndLoggedIn();
        }, kHangMs));
        for (size_t i = 0; i < m_sessions.size(); ++i)
            QCOMPARE(m_sessions.at(i)->moved, bool(onDead.at(i)));
    }
    void killWhenSleeping(int server)
    {
        WhenStatementSleeps(this, m_watch, QStringLiteral("t_two"), [this, server] { m_servers.at(size_t(server))->kill(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("TWO"), QStringLiteral("clerk"), kPassword, QStringLiteral("Clerk"),
                                              true, &error) > 0,
                 qPrintable(error));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.app_users SET password_hash = '%1' WHERE logindomain = 'TWO'")
                               .arg(AppServerProcess::hashPassword(kPassword))));
        // Statements on the counter sleep while t_two_slow has a row of kind 'statement'; the
        // log's commit while it has one of kind 'commit'.
        QStringList setup{
            "CREATE TABLE quendrix.t_two_counter (id integer PRIMARY KEY, n integer)",
            "CREATE TABLE quendrix.t_two_log (note varchar(40))",
            "INSERT INTO quendrix.t_two_counter VALUES (1, 0)",
        };
        setup += SleepingTriggersSql(QStringLiteral("t_two"), QStringLiteral("t_two_counter"), QStringLiteral("t_two_log"));
        for (const QString &sql : setup)
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        m_watch = QSqlDatabase::cloneDatabase(m_db->connection(), QStringLiteral("two_watch"));
        QVERIFY2(m_watch.open(), qPrintable(m_watch.lastError().text()));

        // Both servers with one certificate, taking the balancer's header; one user holds all
        // the sessions, which may all connect at once.
        QStringList sockets;
        for (int i = 0; i < 2; ++i) {
            m_servers.push_back(std::make_unique<AppServerProcess>(*m_db));
            AppServerProcess &server = *m_servers.back();
            server.listenForBalancer();
            server.setSetting(QStringLiteral("Limits/MaxSessionsPerUser"), QStringLiteral("0"));
            server.setSetting(QStringLiteral("Limits/MaxPendingPerAddress"), QStringLiteral("256"));
            if (i > 0) {
                server.setSetting(QStringLiteral("Server/Certificate"), m_servers.front()->certificatePath());
                server.setSetting(QStringLiteral("Server/Key"), m_servers.front()->varPath() + QStringLiteral("/tls/server.key"));
            }
            QVERIFY2(server.start(), qPrintable(server.error()));
            sockets.append(server.balancerSocket());
        }
        m_balancer = std::make_unique<BalancerProcess>();
        QVERIFY2(m_balancer->start(sockets), qPrintable(m_balancer->error()));
        TrustTestServer(*m_servers.front());
        SetServerHost(QStringLiteral("127.0.0.1"));
        SetServerPortText(QString::number(m_balancer->port()));
        SetLoginIdentity(QStringLiteral("TWO"), QStringLiteral("clerk"));
        SetLoginPassword(kPassword);
        for (int i = 0; i < kSessions; ++i) {
            auto workstation = std::make_unique<Workstation>();
            workstation->dm = std::make_unique<ConnectionDm>();
            workstation->dm->tmrReconnect->setInterval(100);
            workstation->dm->AstaClient->CommitResolveTimeout = 60'000;
            Workstation *w = workstation.get();
            connect(w->dm->AstaClient, &TAstaClientSocket::loginAttempt, this, [w](bool accepted) { w->loggedIn = accepted; });
            connect(w->dm->AstaClient, &TAstaClientSocket::disconnected, this, [w] {
                w->loggedIn = false;
                w->moved = true;
            });
            m_sessions.push_back(std::move(workstation));
        }
        QVERIFY(QTest::qWaitFor([this] { return allBackAndLoggedIn(); }, kHangMs));
        // Both servers hold sessions.
        QVERIFY(writersServer() >= 0);
    }

    void cleanupTestCase()
    {
        m_sessions.clear();
        ForgetTestServer();
        m_watch.close();
        m_balancer.reset();
        m_servers.clear();
    }

    // The writer's server dies while its statement sleeps: the statement was not committed there,
    // goes again through the other server once the session is back, and counts once. Every
    // session of the dead server comes back; those of the other never left.
    void statementCutOffIsAppliedOnce()
    {
        const int dying = writersServer();
        QVERIFY(dying >= 0);
        const std::vector<bool> onDying = sessionsOn(dying);
        const auto held = std::count(onDying.cbegin(), onDying.cend(), true);
        QVERIFY2(held > 0 && held < kSessions, qPrintable(QString::number(held)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.t_two_slow VALUES ('statement')")));
        killWhenSleeping(dying);
        TDataConnection *connection = writer().dm->DataConnection();
        bool cutOff = false;
        try {
            connection->ExecSQL(QStringLiteral("update t_two_counter set n = n + 1 where id = 1"), {});
        } catch (const ZException &) {
            cutOff = true;
        }
        QVERIFY(cutOff);
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.t_two_slow")));
        checkOnlyTheDeadServersSessionsMoved(onDying);
        QVERIFY(QTest::qWaitFor([this] { return !writer().dm->PendingSql && value(QStringLiteral("SELECT n FROM quendrix.t_two_counter")) == QLatin1String("1"); },
                                kHangMs));
        // Nothing more of it is on its way: a statement after it sees the count of one.
        QCOMPARE(connection->ExecSQL(QStringLiteral("update t_two_counter set n = n where id = 1"), {}), 1);
        QCOMPARE(value(QStringLiteral("SELECT n FROM quendrix.t_two_counter")), QStringLiteral("1"));
        QCOMPARE(writersServer(), 1 - dying);
        QVERIFY(m_servers.at(size_t(dying))->restart());
    }

    // The writer's server (now the other) dies while the database commits the transaction: the
    // commit goes through, its answer does not; the client asks the server it reconnects to
    // whether the transaction's key committed, and writes nothing again.
    void lostCommitIsResolvedByTheOtherServer()
    {
        const int dying = writersServer();
        QVERIFY(dying >= 0);
        const std::vector<bool> onDying = sessionsOn(dying);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.t_two_slow VALUES ('commit')")));
        TDataConnection *connection = writer().dm->DataConnection();
        {
            TScopedTransaction transaction(*connection);
            ParamList note;
            note.add(QStringLiteral("note"), QStringLiteral("once"));
            connection->ExecSQL(QStringLiteral("insert into t_two_log (note) values (:note)"), note);
            killWhenSleeping(dying);
            transaction.commit();
        }
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.t_two_slow")));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.t_two_log WHERE note = 'once'")), QStringLiteral("1"));
        checkOnlyTheDeadServersSessionsMoved(onDying);
        QCOMPARE(writersServer(), 1 - dying);
    }
};

} // namespace tst_appservers_e2e

QTEST_MAIN(tst_appservers_e2e::TestAppServersE2e)
#include "tst_appservers_e2e.moc"
