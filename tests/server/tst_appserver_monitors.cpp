// The administrators' monitors against running servers: every server keeps its row in the
// servers table with its users, the sessions view counts the database sessions, and the session
// burner holds real sessions for administrators only, as a hostile clerk's session finds.
#include "app/sessionburner.h"
#include "appserverprocess.h"
#include "common/messages.h"
#include "frame/monitors/monitorsql.h"
#include "testclient.h"
#include "testdb.h"
#include "testwaits.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_appserver_monitors {

namespace {

// The monitor's own query with its parameter.
TestClient::Query monitorQuery(TestClient &client, const QString &sql)
{
    ParamList params;
    params.add(QStringLiteral("id"), 0);
    return client.query(sql, params);
}

} // namespace

class TestAppServerMonitors : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_first;
    std::unique_ptr<AppServerProcess> m_second;

    // users per port as the servers table holds them, waiting until it shows want.
    bool waitForUsers(const QMap<int, int> &want)
    {
        QMap<int, int> seen;
        const bool reached = QTest::qWaitFor(
            [&] {
                seen.clear();
                QSqlQuery rows = QSqlQuery(m_db->connection());
                rows.exec(QStringLiteral("SELECT port, users FROM orvik_servers WHERE status = 'Running'"));
                while (rows.next())
                    seen.insert(rows.value(0).toInt(), rows.value(1).toInt());
                return seen == want;
            },
            kHangMs);
        if (!reached)
            qWarning() << "servers table:" << seen << "wanted:" << want;
        return reached;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        for (const auto &[user, role] : {std::pair{"alice", "Clerk"}, std::pair{"root", "Pool Administrator"}}) {
            QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DOM"), QLatin1String(user), kPassword,
                                                  QLatin1String(role), true, &error) > 0,
                     qPrintable(error));
        }
        m_first = std::make_unique<AppServerProcess>(*m_db);
        m_second = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_first->start(), qPrintable(m_first->error()));
        QVERIFY2(m_second->start(), qPrintable(m_second->error()));
    }

    void cleanupTestCase()
    {
        m_first.reset();
        m_second.reset();
        m_db.reset();
    }

    void twoServersShowTheirUsers()
    {
        auto admin = loggedInClient(*m_first, QStringLiteral("DOM\\root"), kPassword);
        auto clerk = loggedInClient(*m_first, QStringLiteral("DOM\\alice"), kPassword);
        auto other = loggedInClient(*m_second, QStringLiteral("DOM\\alice"), kPassword);
        QVERIFY(admin->isConnected() && clerk->isConnected() && other->isConnected());
        QVERIFY(waitForUsers({{m_first->port(), 2}, {m_second->port(), 1}}));

        const TestClient::Query servers = monitorQuery(*admin, MonitorSql::Servers);
        QCOMPARE(servers.error, QString());
        QCOMPARE(servers.rows.size(), 2);
        int usersColumn = -1, totalColumn = -1, portColumn = -1, maxColumn = -1;
        for (int c = 0; c < servers.columns.size(); ++c) {
            const QString name = servers.columns.at(c).name.toLower();
            usersColumn = name == QLatin1String("users") ? c : usersColumn;
            totalColumn = name == QLatin1String("total") ? c : totalColumn;
            portColumn = name == QLatin1String("port") ? c : portColumn;
            maxColumn = name == QLatin1String("max_users") ? c : maxColumn;
        }
        QVERIFY(usersColumn >= 0 && totalColumn >= 0 && portColumn >= 0 && maxColumn >= 0);
        for (const QVariantList &row : servers.rows) {
            QCOMPARE(row.at(usersColumn).toInt(), row.at(portColumn).toInt() == m_first->port() ? 2 : 1);
            QCOMPARE(row.at(totalColumn).toInt(), 3);
            QCOMPARE(row.at(maxColumn).toInt(), 500);
        }

        // One user goes: the server's row follows.
        other.reset();
        QVERIFY(waitForUsers({{m_first->port(), 2}, {m_second->port(), 0}}));
    }

    void sessionsAreCountedByProgramAndComputer()
    {
        auto admin = loggedInClient(*m_first, QStringLiteral("DOM\\root"), kPassword);
        // A database-internal session is left out of every count.
        QSqlDatabase internal = QSqlDatabase::cloneDatabase(m_db->connection(), QStringLiteral("internal"));
        internal.setConnectOptions(QStringLiteral("application_name=ORACLE_internal"));
        QVERIFY(internal.open());
        const TestClient::Query programs = monitorQuery(*admin, MonitorSql::Programs);
        QCOMPARE(programs.error, QString());
        qint64 counted = 0;
        for (const QVariantList &row : programs.rows) {
            QVERIFY(!row.at(0).toString().startsWith(QLatin1String("ORACLE")));
            counted += row.at(1).toLongLong();
            QCOMPARE(row.at(2).toLongLong(), programs.rows.constFirst().at(2).toLongLong());
        }
        QVERIFY(counted >= 1);
        QCOMPARE(programs.rows.constFirst().at(2).toLongLong(), counted);
        const TestClient::Query computers = monitorQuery(*admin, MonitorSql::Computers);
        QCOMPARE(computers.error, QString());
        QVERIFY(!computers.rows.isEmpty());
        internal.close();
        QSqlDatabase::removeDatabase(QStringLiteral("internal"));
        for (const QString &sql : {MonitorSql::Jobs, MonitorSql::TodaysAuctions})
            QCOMPARE(monitorQuery(*admin, sql).error, QString());
    }

    void sessionBurnerIsForAdministratorsOnly_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("9999") << int(Msg::SessionBurner);
        QTest::newRow("9998") << int(Msg::SessionBurner2);
    }

    void sessionBurnerIsForAdministratorsOnly()
    {
        QFETCH(int, number);
        auto clerk = loggedInClient(*m_first, QStringLiteral("DOM\\alice"), kPassword);
        ParamList params;
        params.fastAdd(3);
        params.fastAdd(1);
        QCOMPARE(clerk->request(number, params).error, QStringLiteral("The session burner is for administrators only"));
        QCOMPARE(clerk->exec(QStringLiteral("SELECT 1")).error, QString());
    }

    void sessionBurnerHoldsSessionsForItsDelay()
    {
        auto admin = loggedInClient(*m_first, QStringLiteral("DOM\\root"), kPassword);
        const auto sessions = [&] {
            QSet<qint64> pids;
            for (const QVariantList &row : admin->query(QStringLiteral("SELECT pid FROM v_db_sessions")).rows)
                pids.insert(row.value(0).toLongLong());
            return pids;
        };
        const QSet<qint64> beforePids = sessions();
        const qint64 before = beforePids.size();
        // The burner holds its sessions long enough that the second request below is judged
        // while it runs however slowly a loaded machine serves the looks in between.
        constexpr int holdSeconds = 8;
        ParamList params;
        params.fastAdd(3);
        params.fastAdd(holdSeconds);
        QElapsedTimer timer;
        timer.start();
        const quint32 burner = admin->send(FrameKind::Request, CodedParams{Msg::SessionBurner, params}.encode());
        // While it holds them the session goes on, sees three more sessions (the servers' own
        // connections may come and go meanwhile), and may not start another.
        const QSet<qint64> duringPids = sessions();
        const qint64 during = duringPids.size();
        QVERIFY2(during >= before + 3, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(during)));
        const QSet<qint64> added = duringPids - beforePids;
        QCOMPARE(admin->request(Msg::SessionBurner2, params).error, QStringLiteral("The session burner is already running"));
        const std::optional<Frame> answer = admin->waitFor(burner);
        QVERIFY(answer);
        QCOMPARE(answer->kind, FrameKind::Answer);
        QVERIFY(timer.elapsed() >= holdSeconds * 1000 - 10);
        QCOMPARE(CodedParams::decode(answer->body).params.asInteger("Sessions"), 3);
        // Backends end a moment after their connections close. The burner's are three of those
        // that came since the first look: the servers' own pools may have grown meanwhile and keep
        // what they opened, so the total need not fall back.
        QTRY_VERIFY_WITH_TIMEOUT((added - sessions()).size() >= 3, kHangMs);

        // Asking for more than the limit holds only the limit.
        params = ParamList();
        params.fastAdd(100000);
        params.fastAdd(0);
        const TestClient::Outcome capped = admin->request(Msg::SessionBurner, params);
        QCOMPARE(capped.error, QString());
        QCOMPARE(capped.values.asInteger("Sessions"), qint64(kMaxBurnerSessions));
    }
};

} // namespace tst_appserver_monitors

QTEST_GUILESS_MAIN(tst_appserver_monitors::TestAppServerMonitors)
#include "tst_appserver_monitors.moc"
