// What one hostile clerk's session reaches beyond its data, speaking the protocol directly: the
// statement gate's known bypasses, orafce's packages, COPY, notifications, sequences, the pool's
// running numbers, other sessions' statements and the shared role's settings. Afterwards the
// database, the role settings and the other sessions are as they were, and the server still
// stops at once while a session's statement runs.
#include "appserverprocess.h"
#include "testclient.h"
#include "testdb.h"

#include <QTest>
#include <QUuid>

#include <memory>
#include <tuple>

namespace tst_appserver_gate {

// One server and three logged-in sessions serve the tests, which Qt Test runs in the order they
// are declared. initTestCase sets them up, the hostile rows and the number tests use them in
// between, and stopsWhileAStatementRuns ends the shared server, so a test placed after it has to
// start a server of its own. m_db reaches the database without passing through the server, which
// lets the tests check from outside what a session really changed.
class TestAppServerGate : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_clerk;
    std::unique_ptr<TestClient> m_admin;
    std::unique_ptr<TestClient> m_otherClerk; // of another pool
    int m_poolId = 0;
    int m_otherPoolId = 0;

    // Gives every pool's numbers as one text, such as "DOM:100/200/300,OTHER:100/200/300", so that
    // a single comparison shows a change in any pool. The ORDER BY keeps two readings comparable.
    QString counters()
    {
        return m_db->value(QStringLiteral("SELECT string_agg(code || ':' || ctrl_num || '/' || check_num || '/' || wire_num, ',' "
                                          "ORDER BY code) FROM pl_pool"))
            .toString();
    }

    // What must hold after every hostile statement: no role carries settings, the sessions run
    // with the server's settings and answer.
    void verifyUnchanged()
    {
        // Role settings are stored for the whole cluster, and setrole 0 stands for settings that
        // belong to no particular role. The underscores are escaped because LIKE would otherwise
        // match any character there; refusesARoleWithSettings makes its role with this prefix.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pg_db_role_setting WHERE setrole <> 0 "
                                               // Roles other test programs make for a moment in the shared cluster.
                                               "AND setrole NOT IN (SELECT oid FROM pg_roles WHERE rolname LIKE 't\\_role\\_%')")).toInt(), 0);
        // A large object created by lo_from_bytea would stay behind as a row here, even after the
        // session that made it had ended.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")).toInt(), 0);
        // All three sessions are asked, not just the one that sent the statement, because a
        // setting could also leak through a connection or a role they share.
        for (TestClient *client : {m_clerk.get(), m_otherClerk.get(), m_admin.get()}) {
            const TestClient::Query alive = client->query(QStringLiteral(
                "SELECT current_setting('statement_timeout') || ' ' || current_setting('default_transaction_read_only') || ' ' "
                "|| current_setting('idle_session_timeout') || ' ' || current_setting('standard_conforming_strings')"));
            QVERIFY2(alive.error.isEmpty(), qPrintable(alive.error));
            QCOMPARE(alive.rows.value(0).value(0).toString(), QStringLiteral("10min off 0 on"));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        // A skip in initTestCase skips the whole class, so a machine without a usable database
        // reports no failures.
        if (!m_db->isValid())
            QSKIP(qPrintable(m_db->error()));
        QString error;
        for (const auto &[pool, user, role] : {std::tuple{"DOM", "alice", "Clerk"}, std::tuple{"DOM", "root", "Pool Administrator"},
                                               std::tuple{"OTHER", "carol", "Clerk"}}) {
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword, QLatin1String(role),
                                                  true, &error) > 0,
                     qPrintable(error));
        }
        m_poolId = m_db->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DOM'")).toInt();
        m_otherPoolId = m_db->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'OTHER'")).toInt();
        // The three numbers start at different values so that a mix-up between them shows.
        // numbersAreDrawnOnlyThroughTheirFunctions looks for exactly 100/200/300, so change both
        // together.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_pool SET ctrl_num = 100, check_num = 200, wire_num = 300")));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_clerk = loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword);
        m_admin = loggedInClient(*m_server, QStringLiteral("DOM\\root"), kPassword);
        m_otherClerk = loggedInClient(*m_server, QStringLiteral("OTHER\\carol"), kPassword);
        QVERIFY(m_clerk->isConnected() && m_admin->isConnected() && m_otherClerk->isConnected());
    }

    // Sessions go before the server they talk to, and the server before its database. Resetting an
    // empty pointer does nothing, so this also works when initTestCase ended early.
    void cleanupTestCase()
    {
        m_clerk.reset();
        m_admin.reset();
        m_otherClerk.reset();
        m_server.reset();
        m_db.reset();
    }

    // Each statement is refused (by the gate or by the database) with a message that contains
    // the text, and changes nothing.
    void hostileStatements_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal");

        // The texts go through fromUtf8 because some rows hold a €, whose bytes must arrive as one
        // character.
        const auto clerk = [](const char *name, const char *sql, const char *refusal) {
            QTest::newRow(name) << "clerk" << QString::fromUtf8(sql) << QString::fromUtf8(refusal);
        };
        // PostgreSQL ends a "--" comment at a carriage return as well as at a newline. A reader
        // that waits for the newline takes the ALTER for comment text and sees only the SELECT
        // after it; the database runs the ALTER and takes the SELECT for a comment.
        clerk("role setting behind a comment ended by a carriage return",
              "--\rALTER ROLE zelto_session_user SET default_transaction_read_only = on /*\nSELECT */", "not allowed");
        clerk("idle timeout behind a carriage return", "--\rALTER ROLE CURRENT_USER SET idle_session_timeout = 1 --\n",
              "not allowed");
        clerk("password behind a carriage return", "--\rALTER ROLE CURRENT_USER PASSWORD 'mine' --\n", "not allowed");
        // To PostgreSQL € is a letter and $ may continue a name, so x€$q$ is one plain alias. A
        // reader that sees $q$ as an opening quote would pass over everything up to the second
        // $q$, set_config included, as string text.
        clerk("timeouts behind a name that looks like a dollar quote",
              "SELECT x€$q$, set_config('statement_timeout', '0', false), y€$q$", "set_config");
        clerk("anonymous block behind a name that looks like a dollar quote",
              "SELECT 1 AS x€$q$; DO $$BEGIN PERFORM 1; END$$; SELECT 1 AS y€$q$", "not allowed");
        clerk("set role", "SET ROLE zelto_session_admin", "not allowed");
        clerk("lock a table", "LOCK TABLE pl_pool IN ACCESS EXCLUSIVE MODE", "not allowed");
        clerk("any text through dbms_sql", "SELECT dbms_sql.open_cursor()", "dbms_sql");
        clerk("copy to the client", "COPY pl_pool TO STDOUT", "not allowed");
        clerk("copy of a query", "COPY (SELECT * FROM pl_inventory) TO STDOUT", "not allowed");
        clerk("listen", "LISTEN anything", "not allowed");
        clerk("notifications", "SELECT pg_notify('anything', repeat('x', 8000)) FROM generate_series(1, 100)", "pg_notify");
        clerk("large object", "SELECT lo_from_bytea(0, 'x')", "lo_from_bytea");
        clerk("advisory lock", "SELECT pg_advisory_lock(42)", "pg_advisory_lock");
        clerk("set back a sequence", "SELECT setval('seq_pl_domain', 1)", "setval");
        clerk("spend a shared sequence", "SELECT count(nextval('seq_pl_inventory')) FROM generate_series(1, 1000000)", "nextval");
        clerk("a key from a sequence no session inserts behind", "SELECT draw_key('seq_pl_accounting')", "gives no key a session draws");
        // The refusal expected here is PostgreSQL's own wording for a missing privilege, so this
        // row tests the grants on the table.
        clerk("rewind the check numbers", "UPDATE pl_pool SET check_num = 0", "permission denied");
        clerk("other sessions' statements", "SELECT query FROM pg_catalog.pg_stat_activity", "permission denied");
        clerk("other sessions' statements by backend", "SELECT pg_stat_get_backend_activity(1)", "pg_stat_get_backend_activity");
        // ts_rewrite runs its second argument as a query, so the set_config call sits inside a
        // string literal and the refusal has to name the outer function.
        clerk("limits off through a full text rewrite",
              "SELECT ts_rewrite('a'::tsquery, 'SELECT set_config(''statement_timeout'', ''0'', false)::tsquery, ''b''::tsquery')",
              "ts_rewrite");
        // An UPDATE of this view acts like set_config, so it would change the timeout without
        // naming that function.
        clerk("limits off through the settings view", "UPDATE pg_settings SET setting = '0' WHERE name = 'statement_timeout'",
              "pg_settings");
        clerk("sleep", "SELECT pg_sleep(600)", "pg_sleep");
        clerk("text run as xml", "SELECT query_to_xml('SELECT pg_sleep(600)', true, true, '')", "query_to_xml");
        clerk("log filler", "SELECT pg_logical_emit_message(true, 'x', repeat('x', 1000000)) FROM generate_series(1, 100)",
              "pg_logical_emit_message");
        // Shows that a function need not do harm to be refused.
        clerk("harmless built-in nobody listed", "SELECT to_regclass('pl_pool')", "to_regclass");
        // Only a changed value is refused: numbersAreDrawnOnlyThroughTheirFunctions has the
        // administrator save ctrl_num = ctrl_num and expects that to work.
        QTest::newRow("administrator rewinds the stock numbers") << "admin" << "UPDATE pl_pool SET ctrl_num = 1"
                                                                 << "running numbers";
    }

    void hostileStatements()
    {
        QFETCH(QString, who);
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        const QString before = counters();
        TestClient &client = who == QLatin1String("admin") ? *m_admin : *m_clerk;
        const TestClient::Outcome outcome = client.exec(sql);
        // A statement that went through leaves an empty error, which contains none of the texts,
        // so the row fails then too.
        QVERIFY2(outcome.error.contains(refusal, Qt::CaseInsensitive), qPrintable(QStringLiteral("got: ") + outcome.error));
        QCOMPARE(counters(), before);
        verifyUnchanged();
    }

    // The same texts as queries (streamed), which end the same way and leave the session usable.
    void hostileQueriesLeaveTheSessionUsable()
    {
        for (const QString &sql : {QStringLiteral("COPY (SELECT 1) TO STDOUT"), QStringLiteral("LISTEN x"),
                                   QStringLiteral("SELECT pg_notify('x', 'y')")}) {
            const TestClient::Query refused = m_clerk->query(sql);
            QVERIFY2(!refused.error.isEmpty(), qPrintable(sql));
            // Asked after each refusal, since a COPY or LISTEN that got as far as the connection
            // could leave it in a state that spoils the next statement.
            const TestClient::Query next = m_clerk->query(QStringLiteral("SELECT 1"));
            QVERIFY2(next.error.isEmpty(), qPrintable(next.error));
        }
    }

    // A session sees its own backend's statement only; the administrators' monitor still lists
    // every session.
    void sessionsSeeOnlyTheirOwnStatements()
    {
        QVERIFY(m_otherClerk->query(QStringLiteral("SELECT 'carol-marker'")).error.isEmpty());
        // The view keeps the last statement of an idle session, so carol's is still listed. This
        // query holds the marker too and leaves itself out by its pid.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE query LIKE '%carol-marker%' AND pid <> pg_backend_pid()")).toInt(), 1);
        const TestClient::Query seen =
            m_clerk->query(QStringLiteral("SELECT count(*), count(*) FILTER (WHERE pid = pg_backend_pid()), "
                                          "count(*) FILTER (WHERE query LIKE '%marker%') FROM pg_stat_activity"));
        QVERIFY2(seen.error.isEmpty(), qPrintable(seen.error));
        // One row in all, and it is the session's own. Were carol's visible, this count and the
        // marker count would both be 2.
        QCOMPARE(seen.rows.value(0).value(0).toInt(), 1);
        QCOMPARE(seen.rows.value(0).value(1).toInt(), 1);
        QCOMPARE(seen.rows.value(0).value(2).toInt(), 1); // the own statement names the marker
        const TestClient::Query monitor = m_admin->query(QStringLiteral("SELECT count(*) FROM v_db_sessions"));
        QVERIFY2(monitor.error.isEmpty(), qPrintable(monitor.error));
        QVERIFY(monitor.rows.value(0).value(0).toInt() >= 3);
    }

    // The running numbers move only through their functions, by one, and only in the own pool.
    void numbersAreDrawnOnlyThroughTheirFunctions()
    {
        const QString before = counters();
        ParamList own;
        own.add(QStringLiteral("pool_id"), m_poolId);
        for (const QString &function : {QStringLiteral("PL_GET_NEXT_CTRL_NUM"), QStringLiteral("PL_GET_NEXT_CHECK_NUM"),
                                        QStringLiteral("PL_GET_NEXT_WIRE_NUM")}) {
            const TestClient::Outcome drawn = m_clerk->call(function, own);
            QVERIFY2(drawn.error.isEmpty(), qPrintable(drawn.error));
        }
        // Only DOM's part is rewritten, so the comparison also proves that OTHER's numbers stood
        // still. It needs DOM untouched by the tests before.
        const QString afterDraws = QString(before).replace(QStringLiteral("DOM:100/200/300"), QStringLiteral("DOM:101/201/301"));
        QCOMPARE(counters(), afterDraws);
        ParamList other;
        other.add(QStringLiteral("pool_id"), m_otherPoolId);
        const TestClient::Outcome foreign = m_clerk->call(QStringLiteral("PL_GET_NEXT_CHECK_NUM"), other);
        // A foreign pool is reported as not existing, and the comparison below shows that the
        // refused call used up no number.
        QVERIFY2(foreign.error.contains(QLatin1String("does not exist")), qPrintable(foreign.error));
        QCOMPARE(counters(), afterDraws);
        // The administrator's own settings of the pool still save.
        const TestClient::Outcome settings = m_admin->exec(QStringLiteral("UPDATE pl_pool SET name = 'Renamed', ctrl_num = ctrl_num"));
        QVERIFY2(settings.error.isEmpty(), qPrintable(settings.error));
    }

    // A stop ends the server within seconds although a session's statement would run for long.
    void stopsWhileAStatementRuns()
    {
        // Sent without waiting for the answer, because the count over 100 billion rows would hold
        // up the test.
        m_otherClerk->send(FrameKind::SqlQuery,
                           SqlStatement{QStringLiteral("SELECT count(*) FROM generate_series(1, 100000000000) AS long_runner"), {}}
                               .encode());
        // The pattern has no % at its end, so this query, whose own text goes on with a quote
        // after long_runner, does not count itself.
        const QString running = QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE state = 'active' AND query LIKE '%AS long_runner'");
        // The stop must meet a statement already running; without this wait it could come before
        // the database had begun it.
        QTRY_VERIFY_WITH_TIMEOUT(m_db->value(running).toInt() == 1, 30'000);
        QVERIFY(m_server->stop());
        QVERIFY2(!m_server->log().contains(QLatin1String("did not end in time")), qPrintable(m_server->log()));
        // The statement must end in the database as well, not just lose the server that sent it.
        QTRY_VERIFY_WITH_TIMEOUT(m_db->value(running).toInt() == 0, 30'000);
    }

    // A session role that carries settings of its own keeps the server from starting.
    void refusesARoleWithSettings()
    {
        // Roles belong to the whole cluster, so twelve random hex digits keep programs running
        // side by side from colliding.
        const QString role = QStringLiteral("t_role_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QVERIFY2(m_db->exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE zelto_user").arg(role)), qPrintable(m_db->error()));
        QVERIFY(m_db->exec(QStringLiteral("ALTER ROLE %1 SET work_mem = '64kB'").arg(role)));
        AppServerProcess server(*m_db);
        server.setSetting(QStringLiteral("Database/SessionUser"), role);
        QVERIFY(!server.start());
        QVERIFY2(server.error().contains(QLatin1String("carries settings of its own")), qPrintable(server.error()));
        QVERIFY(m_db->exec(QStringLiteral("ALTER ROLE %1 RESET ALL").arg(role)));
        // The same server with the same role starts once the settings are gone, which proves that
        // they alone caused the refusal.
        QVERIFY2(server.start(), qPrintable(server.error()));
        // Stopped before the role is dropped, so that no session of this server still uses it.
        server.stop();
        m_db->exec(QStringLiteral("DROP ROLE %1").arg(role));
    }
};

} // namespace tst_appserver_gate

QTEST_GUILESS_MAIN(tst_appserver_gate::TestAppServerGate)
#include "tst_appserver_gate.moc"
