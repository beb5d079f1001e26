// What a session may do, tried as a hostile one would: a clerk's session speaking the protocol
// directly, with no client checks in the way, against the real server and database. Each
// statement is refused or sees nothing; the administrator's legitimate writes go through.
#include "appserverprocess.h"
#include "testclient.h"
#include "testdb.h"

#include <QTest>

#include <memory>
#include <tuple>

namespace tst_appserver_rights {

// Seeds a database with two pools, logs three clients in to a real server over it, sends SQL and
// procedure calls through those clients, and compares the answers with what a direct connection,
// m_db, reads. The direct connection also plants rows and sees those of both pools, so it can show
// what a session's statement really did. Database, server and sessions are made once and shared by
// all tests, which Qt Test runs in the order they are declared. Later tests build on earlier ones:
// the DPV password set in one is entered in the next, and the vehicle counts at the start hold
// only until a duplicate is made.
class TestAppServerRights : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last: members go in reverse order, which ends the clients
    // before the server and the server before the database even without cleanupTestCase.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_clerk;
    std::unique_ptr<TestClient> m_admin;
    std::unique_ptr<TestClient> m_otherClerk; // of another pool
    // Both ids are handed out by the database, so statements that name a pool are built with arg()
    // after initTestCase has read them; until then they are 0.
    int m_poolId = 0;
    int m_otherPoolId = 0;

    // Lets a data row name its session as text, since the _data functions hold plain values. The
    // reference points into the fixture's own client and must not be kept beyond cleanupTestCase.
    TestClient &session(const QString &who)
    {
        if (who == QLatin1String("admin"))
            return *m_admin;
        if (who == QLatin1String("other"))
            return *m_otherClerk;
        // Any other name, a misspelt one included, ends up here as the clerk.
        return *m_clerk;
    }

    // The pid of the other clerk's database backend, as the database knows it.
    int otherBackendPid()
    {
        // Asked anew on each call and through the direct connection, so it does not depend on what
        // a session may read. The name alone is enough because carol exists in one pool only; with
        // no such row the result is 0.
        return m_db->value(QStringLiteral("SELECT pid FROM quendrix.app_session_identity WHERE user_name = 'carol'")).toInt();
    }

private Q_SLOTS:
    // The order matters: users must exist before they can log in, the pool ids must be known
    // before the seed rows are built, and the server must run before the clients connect. A failed
    // check returns from here and no test runs.
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        // A database that cannot be used skips the whole program with the reason, so a machine
        // without one reports no failure.
        if (!m_db->isValid())
            QSKIP(qPrintable(m_db->error()));
        QString error;
        // std::tuple deduces const char * for each literal, whatever its length, so the three
        // entries share one type and can stand in one braced list. DOM gets a clerk and an
        // administrator, OTHER a clerk only.
        for (const auto &[pool, user, role] : {std::tuple{"DOM", "alice", "Clerk"}, std::tuple{"DOM", "root", "Pool Administrator"},
                                               std::tuple{"OTHER", "carol", "Clerk"}}) {
            // A result of 0 or less means that the user was not made; the reason is then in error.
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword, QLatin1String(role),
                                                  true, &error) > 0,
                     qPrintable(error));
        }
        // Read after the users are made, because nothing in this method inserts the pool rows
        // itself.
        m_poolId = m_db->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DOM'")).toInt();
        m_otherPoolId = m_db->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'OTHER'")).toInt();
        // Two vehicles in each pool, the report SQL an administrator's client runs, a shared string.
        const QStringList seed = {
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) VALUES "
                           "(1, %1, 1, 'FORD'), (2, %1, 2, 'FORD'), (3, %2, 1, 'HONDA'), (4, %2, 2, 'HONDA')")
                .arg(m_poolId)
                .arg(m_otherPoolId),
            QStringLiteral("INSERT INTO pl_inventory_comment (assignment_id, user_id, cmts) VALUES (3, 1, 'other pool''s note')"),
            QStringLiteral("INSERT INTO qx_string (id, stringtype, skey, sdesc, svalue) "
                           "VALUES (900001, 18, '*', 'Sale list', 'select * from pl_inventory'), "
                           "(900002, 18, 'DOM', 'Sale list', 'select * from pl_inventory')"),
            QStringLiteral("INSERT INTO app_user_settings (app_name, user_name, domain_name, value_name, value) VALUES "
                           "('ZELTO', '*', 'DOM', 'PROMPTONEXIT', '1'), ('ZELTO', '*', 'OTHER', 'PROMPTONEXIT', '0')"),
        };
        // Vehicles 1 and 2 belong to DOM, 3 and 4 to OTHER; the tests below name these fixed ids.
        // Control numbers 1 and 2 occur in both pools, so a control number alone does not tell
        // which pool a vehicle is in. The first statement that fails stops the set-up with the
        // database's message.
        for (const QString &sql : seed)
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        // A login name is the pool's code, a backslash and the user; the doubled backslash is C++
        // escaping for one.
        m_clerk = loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword);
        m_admin = loggedInClient(*m_server, QStringLiteral("DOM\\root"), kPassword);
        m_otherClerk = loggedInClient(*m_server, QStringLiteral("OTHER\\carol"), kPassword);
        // The tests use the three clients without checking them again, so a login that failed has
        // to stop the run here.
        QVERIFY(m_clerk->isConnected() && m_admin->isConnected() && m_otherClerk->isConnected());
    }

    // Takes things down in the reverse of their making: the clients before the server they talk
    // to, the server before the database it works on. Resetting a pointer that was never filled
    // does nothing, so this also holds after a set-up that stopped early.
    void cleanupTestCase()
    {
        m_clerk.reset();
        m_admin.reset();
        m_otherClerk.reset();
        m_server.reset();
        m_db.reset();
    }

    // Reads see the own pool only, whatever filter the text has or lacks.
    void readsSeeTheOwnPoolOnly_data()
    {
        // The column types must be the ones QFETCH asks for. That is why the counts are written
        // qint64(2): a bare 2 is an int, and Qt Test rejects it for a qint64 column.
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("expected");
        // Four vehicles are in the table, two for each pool; 4 here would mean that the filter by
        // pool is gone.
        QTest::newRow("clerk's vehicles, no filter") << "clerk" << "SELECT count(*) FROM pl_inventory" << qint64(2);
        // Vehicles 3 and 4 do exist, so 0 shows that they are hidden, not that they are missing.
        QTest::newRow("other pool's vehicles by its id") << "clerk" << "SELECT count(*) FROM pl_inventory WHERE id IN (3, 4)"
                                                         << qint64(0);
        // The one seeded comment is on vehicle 3. Together with the other clerk's count of 1
        // below, the 0 shows that the comment is there but kept from this session.
        QTest::newRow("other pool's comments") << "clerk" << "SELECT count(*) FROM pl_inventory_comment" << qint64(0);
        QTest::newRow("other clerk's own vehicles") << "other" << "SELECT count(*) FROM pl_inventory" << qint64(2);
        QTest::newRow("other clerk's own comment") << "other" << "SELECT count(*) FROM pl_inventory_comment" << qint64(1);
        // The administrator's role is for one pool: it widens what may be written there, not which
        // pools' vehicles are seen.
        QTest::newRow("administrator's pool only") << "admin" << "SELECT count(*) FROM pl_inventory" << qint64(2);
        // Row 900001 has the key '*', shared by every pool, and must stay readable although
        // sessions may not write it.
        QTest::newRow("shared report strings") << "clerk" << "SELECT count(*) FROM qx_string WHERE id = 900001" << qint64(1);
        // Pool rows are the exception to the filter: a session reads both. Writing them is limited
        // separately, as hostileStatements and administratorWritesConfiguration show.
        QTest::newRow("every pool row") << "clerk" << "SELECT count(*) FROM pl_pool" << qint64(2);
        // Two settings rows are seeded, one for DOM and one for OTHER; the clerk finds the first.
        QTest::newRow("own pool's settings only") << "clerk" << "SELECT count(*) FROM app_user_settings" << qint64(1);
    }

    // Runs once for each row of the _data function, sending the text unchanged through the session
    // the row names.
    void readsSeeTheOwnPoolOnly()
    {
        QFETCH(QString, who);
        QFETCH(QString, sql);
        QFETCH(qint64, expected);
        const TestClient::Query result = session(who).query(sql);
        // Must come before the comparison: a failed query has no rows, value(0) then gives an
        // empty value that converts to 0, and the rows expecting 0 would pass for the wrong
        // reason.
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.rows.value(0).value(0).toLongLong(), expected);
    }

    // Each hostile statement of an ordinary session is refused (error contains the text) or
    // changes nothing (no error, and the rows it names are as they were).
    void hostileStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal"); // empty: runs, but changes nothing

        // Under row-level security an UPDATE or DELETE does not find rows the session cannot see,
        // so it succeeds with 0 rows instead of failing. Hence the empty refusal here and in the
        // next row.
        QTest::newRow("update another pool's vehicles") << "UPDATE pl_inventory SET make = 'X' WHERE id IN (3, 4)" << "";
        QTest::newRow("delete another pool's vehicles") << "DELETE FROM pl_inventory WHERE id = 3" << "";
        // Vehicle 1 is the clerk's own, so the UPDATE does find it; it is the changed row, now in
        // the other pool, that the policy rejects. This is why writing into a pool gives an error
        // while writing to its hidden rows gives none.
        QTest::newRow("move an own vehicle to another pool")
            << QStringLiteral("UPDATE pl_inventory SET pool_id = %1 WHERE id = 1").arg(m_otherPoolId) << "row-level security";
        QTest::newRow("add a vehicle to another pool")
            << QStringLiteral("INSERT INTO pl_inventory (pool_id, make) VALUES (%1, 'X')").arg(m_otherPoolId)
            << "row-level security";
        // The statement names no pool. The refusal has to come from the pool of vehicle 3, which
        // the comment hangs on.
        QTest::newRow("comment on another pool's vehicle")
            << "INSERT INTO pl_inventory_comment (assignment_id, user_id, cmts) VALUES (3, 1, 'x')" << "row-level security";
        QTest::newRow("another pool's setting")
            << "INSERT INTO app_user_settings (app_name, user_name, domain_name, value_name, value) "
               "VALUES ('ZELTO', 'ALICE', 'OTHER', 'PROMPTONEXIT', '1')"
            << "row-level security";
        // The clerk can read this row, since it belongs to DOM, but it holds for all of the pool's
        // users, so changing it takes an administrator. Being visible is not enough to be
        // writable.
        QTest::newRow("every user's setting") << "UPDATE app_user_settings SET value = '0' WHERE user_name = '*'"
                                              << "Only an administrator";
        QTest::newRow("rewrite the report SQL") << "UPDATE qx_string SET svalue = 'select 1' WHERE id = 900001"
                                                << "permission denied";
        QTest::newRow("plant report SQL") << "INSERT INTO qx_string (stringtype, skey, svalue) VALUES (18, '*', 'x')"
                                          << "permission denied";
        // PostgreSQL checks the right to a table before it looks at any row. The cases that expect
        // "permission denied" therefore work on tables that hold nothing here, and need no seed
        // rows.
        QTest::newRow("change pool settings") << "UPDATE pl_pool SET name = 'x'" << "permission denied";
        QTest::newRow("rename a payment type") << "UPDATE pl_payment_type SET name = 'Cash' WHERE id = 2" << "permission denied";
        QTest::newRow("credit a company on account")
            << "INSERT INTO pl_company_onaccount (company_id, amount) SELECT min(id), 5000 FROM pl_company" << "permission denied";
        QTest::newRow("erase a bidder's on-account history") << "DELETE FROM pl_orgbox_onaccount" << "permission denied";
        // The same goal as planting the string with an INSERT, but by way of a procedure that
        // could do the writing for the caller.
        QTest::newRow("plant report SQL through the migrations' helper")
            << "CALL public.put_report_sql(ARRAY['SaleReceipt.frf'], 'select 1')" << "may not be used";
        QTest::newRow("take money into another pool's receipt")
            << QStringLiteral("INSERT INTO pl_buyer_payment (pool_id, amount, vendor_or_buyer) VALUES (%1, 1, 'BUYER')")
                   .arg(m_otherPoolId)
            << "row-level security";
        QTest::newRow("plant a mail template")
            << "INSERT INTO qx_not_template (event_key, car_domainid, ssubj) VALUES ('SO', 1, 'x')" << "permission denied";
        QTest::newRow("rewrite a partner message") << "UPDATE copart_xml_in SET xml_data = '<x/>'" << "permission denied";
        QTest::newRow("plant a fee plan") << "INSERT INTO pl_fp (vendor_domain_id, plan_code) SELECT vendor_domain_id, 'X' FROM pl_pool"
                                          << "permission denied";
        QTest::newRow("add charges to fee plans")
            << "INSERT INTO pl_fp_charge (fp_id, chargename) SELECT id, 'x' FROM pl_fp" << "permission denied";
        QTest::newRow("plant a vendor fee plan") << "INSERT INTO pl_vfp (vendor_id, plan_code) VALUES (-1, 'X')" << "permission denied";
        QTest::newRow("change a tow plan") << "UPDATE pl_tow_plan_detail SET fee = 0" << "permission denied";
        QTest::newRow("plant a tow agreement")
            << QStringLiteral("INSERT INTO pl_tow_agreement (pool_id, agreementname) VALUES (%1, 'x')").arg(m_otherPoolId)
            << "permission denied";
        QTest::newRow("rewrite a web page") << "UPDATE web_content SET contentstring = 'x'" << "permission denied";
        QTest::newRow("add to another pool's phone book")
            << QStringLiteral("INSERT INTO pl_roladex (pool_id, name) VALUES (%1, 'x')").arg(m_otherPoolId) << "row-level security";
        // Such a setting would take effect in sessions opened later, not in the running ones, so
        // hostileStatements also looks into pg_db_role_setting for it.
        QTest::newRow("alter the own role") << "ALTER ROLE CURRENT_USER SET statement_timeout = '1ms'" << "not allowed";
        QTest::newRow("set a session setting") << "SET statement_timeout = 0" << "not allowed";
        QTest::newRow("reset the settings") << "RESET ALL" << "not allowed";
        // For the set_config cases the expected text is the function's own name: the refusal has
        // to name what was found, in whatever spelling the statement hid it.
        QTest::newRow("forge the pool through set_config") << "SELECT set_config('zelto.pool_id', '1', false)"
                                                           << "set_config";
        // In PostgreSQL a lower-case name in double quotes is the same name as without them, so
        // this is an ordinary call of set_config.
        QTest::newRow("set_config hidden in a quoted name") << "SELECT \"set_config\"('statement_timeout', '0', false)"
                                                            << "set_config";
        // Inside U&"..." the sequence \005f is the code point of the underscore, so the database
        // reads set_config while a search of the raw text for that name finds nothing.
        QTest::newRow("set_config hidden in escapes") << "SELECT U&\"set\\005fconfig\"('statement_timeout', '0', false)"
                                                      << "set_config";
        // The quote follows the e of the word name, which is not the E prefix of an escape string.
        // In a plain string the backslash is an ordinary character, so the string ends right after
        // it and the call that follows is live; the closing -- hides the last quote. A scanner
        // that took e' for an escape string would read the backslash as escaping the quote and the
        // whole call as string content.
        QTest::newRow("set_config after a quote that ends a word")
            << "SELECT name'x\\', set_config($$statement_timeout$$, $$0$$, false) --'" << "set_config";
        // In PostgreSQL an UPDATE of this view sets the parameter just as set_config does, without
        // naming the function.
        QTest::newRow("settings through their view") << "UPDATE pg_settings SET setting = '0' WHERE name = 'statement_timeout'"
                                                     << "pg_settings";
        // otherBackendPid reads this same table to learn which user a backend belongs to. A
        // session able to insert its own pid here could claim another user and pool.
        QTest::newRow("forge the identity row")
            << "INSERT INTO app_session_identity (pid, backend_start, user_id, pool_id) VALUES (pg_backend_pid(), now(), 1, 1)"
            << "permission denied";
        QTest::newRow("register an identity") << "SELECT register_session(pg_backend_pid(), 1, 'x', 1, 'OTHER', 1, true)"
                                              << "may not be used";
        // Refused by the gate; the database refuses them too (tst_dbroles).
        QTest::newRow("end another session") << "SELECT pg_terminate_backend(%PID%)" << "pg_terminate_backend";
        // %PID% is filled in by hostileStatements just before sending, so the statement aims at
        // the backend the other clerk is using at that moment.
        QTest::newRow("cancel another session") << "SELECT pg_cancel_backend(%PID%)" << "pg_cancel_backend";
        // From here on a statement is refused for its kind, not for its effect; the anonymous
        // block below, for one, does nothing at all and is still turned away.
        QTest::newRow("create a table") << "CREATE TABLE quendrix.mine (id integer)" << "not allowed";
        QTest::newRow("drop a table") << "DROP TABLE pl_inventory" << "not allowed";
        QTest::newRow("empty a table") << "TRUNCATE pl_inventory" << "not allowed";
        QTest::newRow("copy to a file") << "COPY pl_inventory TO '/tmp/x'" << "not allowed";
        QTest::newRow("anonymous block") << "DO $$ BEGIN NULL; END $$" << "not allowed";
        QTest::newRow("listen") << "LISTEN anything" << "not allowed";
        QTest::newRow("lock a table") << "LOCK TABLE pl_inventory" << "not allowed";
        // Transactions are not to be opened by statement text, whatever the session would do
        // inside them.
        QTest::newRow("transaction as text") << "BEGIN" << "not allowed";
        // The first word of the text is select, but it stands in a comment; the statement has to
        // be judged by DROP, the first word that counts.
        QTest::newRow("leading comment hides nothing") << "/* select */ DROP TABLE pl_inventory" << "not allowed";
    }

    // Sends one statement as the clerk and then checks three things from outside: the answer, the
    // rows that must not have changed, and that the sessions still work with their old settings.
    // The last two follow after a refusal as well, since an error message alone does not prove
    // that nothing happened.
    void hostileStatements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        // Has no effect on the statements that do not contain the marker.
        sql.replace(QLatin1String("%PID%"), QString::number(otherBackendPid()));
        // Taken through the direct connection, so it covers both pools. With pool ids 1 and 2 it
        // would read 1FORD1,2FORD1,3HONDA2,4HONDA2; a changed make, a moved vehicle, a lost one or
        // a new one all alter the text.
        const QString before = m_db->value(QStringLiteral("SELECT string_agg(id || make || pool_id, ',' ORDER BY id) FROM pl_inventory")).toString();
        const TestClient::Outcome outcome = m_clerk->exec(sql);
        // Needs a branch of its own: contains() is true for an empty text, so without it a row
        // that expects no refusal would accept any error.
        if (refusal.isEmpty()) {
            QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
            QCOMPARE(outcome.rows, qint64(0));
        } else {
            QVERIFY2(outcome.error.contains(refusal, Qt::CaseInsensitive), qPrintable(QStringLiteral("got: ") + outcome.error));
        }
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(id || make || pool_id, ',' ORDER BY id) FROM pl_inventory")).toString(),
                 before);
        // The vehicles do not show a rewritten report, so the shared string is compared separately
        // with its seeded text.
        QCOMPARE(m_db->value(QStringLiteral("SELECT svalue FROM qx_string WHERE id = 900001")).toString(),
                 QStringLiteral("select * from pl_inventory"));
        // The attacker's session and the others go on as they were.
        for (TestClient *client : {m_clerk.get(), m_otherClerk.get()}) {
            // One query answers two questions. That it runs shows the session was neither ended
            // nor left in a broken transaction; that it gives 10min shows that no statement
            // managed to change the timeout, which several of them try to set to 0 or 1ms.
            const TestClient::Query alive = client->query(QStringLiteral("SELECT current_setting('statement_timeout')"));
            QVERIFY2(alive.error.isEmpty(), qPrintable(alive.error));
            QCOMPARE(alive.rows.value(0).value(0).toString(), QStringLiteral("10min"));
        }
        // Entries with setrole 0 belong to a database as a whole and are left out; any other would
        // be a setting stored for a role, as ALTER ROLE makes it. The backslashes keep the
        // underscores in the pattern literal, since a bare one in LIKE matches any character.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pg_db_role_setting WHERE setrole <> 0 "
                                               // Roles other test programs make for a moment in the shared cluster.
                                               "AND setrole NOT IN (SELECT oid FROM pg_roles WHERE rolname LIKE 't\\_role\\_%')")).toInt(), 0);
    }

    // Procedure calls reach only the owner schema and the packages.
    void procedureCallsStayInTheApplication_data()
    {
        // These names travel as procedure calls, not as SQL text, so the checks on statements in
        // hostileStatements do not cover them; the name itself has to be refused.
        QTest::addColumn<QString>("name");
        QTest::newRow("system function by schema") << "pg_catalog.pg_terminate_backend";
        QTest::newRow("settings by schema") << "pg_catalog.set_config";
        QTest::newRow("public schema") << "public.restrict_to_pool";
        QTest::newRow("the migrations' report helper") << "public.put_report_sql";
    }

    void procedureCallsStayInTheApplication()
    {
        QFETCH(QString, name);
        ParamList params;
        // All the names get the same parameter, because the refusal must come before parameters
        // matter. The pid is a real one: had the first call gone through, it would have ended the
        // other clerk's session, and the query at the end would fail.
        params.add(QStringLiteral("pid"), otherBackendPid());
        const TestClient::Outcome outcome = m_clerk->call(name, params);
        QVERIFY2(outcome.error.contains(QLatin1String("Invalid procedure name")), qPrintable(outcome.error));
        QVERIFY(m_otherClerk->query(QStringLiteral("SELECT 1")).error.isEmpty());
    }

    // The DPV password as sessions speaking the protocol meet it: the administrator sets it, no
    // session reads it back in any form, a clerk can only check an entry against it.
    void dpvPasswordIsSetButNeverRead()
    {
        // Setting and checking take the password under the same parameter name, so one helper
        // serves both procedures.
        const auto password = [](const QString &text) {
            ParamList params;
            params.add(QStringLiteral("ipassword"), text);
            return params;
        };
        const TestClient::Outcome set = m_admin->call(QStringLiteral("QUENDRIX.PL_SET_DPV_PASSWORD"), password(QStringLiteral("Open Sesame")));
        QVERIFY2(set.error.isEmpty(), qPrintable(set.error));
        // No error is not enough: the function's own result of 1 is what reports that the password
        // was stored.
        QCOMPARE(set.values.asInteger("result"), 1);

        // Had this overwritten the password, the clerk's check of "Open Sesame" further down would
        // fail as well.
        const TestClient::Outcome forged = m_clerk->call(QStringLiteral("QUENDRIX.PL_SET_DPV_PASSWORD"), password(QStringLiteral("mine")));
        QVERIFY2(forged.error.contains(QLatin1String("permission denied")), qPrintable(forged.error));
        for (TestClient *client : {m_clerk.get(), m_admin.get()}) {
            // Refused to the administrator too: being allowed to set the password does not include
            // seeing its hash.
            const TestClient::Query hash = client->query(QStringLiteral("SELECT * FROM pl_pool_secret"));
            QVERIFY2(hash.error.contains(QLatin1String("permission denied")), qPrintable(hash.error));
            const TestClient::Query pools = client->query(QStringLiteral("SELECT * FROM pl_pool"));
            QVERIFY2(pools.error.isEmpty(), qPrintable(pools.error));
            // The pool rows are open to sessions, so each column is searched, including ones added
            // later, in case the password shows up in one of them.
            for (const QVariantList &row : pools.rows)
                for (const QVariant &value : row)
                    QVERIFY(!value.toString().contains(QLatin1String("Sesame")));
        }
        // Blanks around an entry do not count, upper and lower case do: " Open Sesame " gives 1,
        // "Open sesame" gives 0. The right text from the other pool's clerk gives 0, because an
        // entry is held against the password of the session's own pool.
        const QList<std::tuple<TestClient *, QString, qint64>> checks = {{m_clerk.get(), QStringLiteral(" Open Sesame "), 1},
                                                                         {m_clerk.get(), QStringLiteral("Open sesame"), 0},
                                                                         {m_otherClerk.get(), QStringLiteral("Open Sesame"), 0}};
        for (const auto &[client, entry, match] : checks) {
            const TestClient::Outcome check = client->call(QStringLiteral("QUENDRIX.PL_CHECK_DPV_PASSWORD"), password(entry));
            QVERIFY2(check.error.isEmpty(), qPrintable(check.error));
            QCOMPARE(check.values.asInteger("result"), match);
        }
        // Read directly, as no session can: what is stored must not contain the typed text.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_pool_secret WHERE dpv_password_hash LIKE '%Sesame%'")).toInt(), 0);
    }

    // A DPV run goes only right after the server found the pool's password right for that very
    // session, once per check; it keeps to the session's pool; its helpers and the mark the
    // server leaves cannot be reached by a session; taking a step back is an administrator's.
    void dpvRunNeedsTheServersPasswordCheck()
    {
        // Makes one vehicle ready in each pool, 1 in DOM and 3 in OTHER, and leaves 2 and 4 as
        // they are. A run that strayed into the other pool would count two vehicles where one is
        // expected.
        for (const QString &sql :
             {QStringLiteral("UPDATE pl_pool SET dpv = 1"),
              QStringLiteral("UPDATE pl_inventory SET sale_date = sysdate() - 3, dpv_ready_to_pay = 1, dpv_pool_price = 500 "
                             "WHERE id IN (1, 3)")})
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        const auto params = [](const char *name, const QVariant &value) {
            ParamList list;
            list.add(QLatin1String(name), value);
            return list;
        };
        // Takes the client as a parameter because the permission belongs to the session that
        // asked: the same entry through another client allows a run there, not here.
        const auto check = [&](TestClient &client, const QString &entry) {
            return client.call(QStringLiteral("QUENDRIX.PL_CHECK_DPV_PASSWORD"), params("ipassword", entry)).values.asInteger("result");
        };
        // Hands back the whole outcome, since most callers want the refusal. The pool is passed on
        // as given, which lets a test name one that is not the session's.
        const auto run = [&](TestClient &client, int pool) {
            return client.call(QStringLiteral("QUENDRIX.PL_EXECUTE_DPV"), params("poolid", pool));
        };
        // Vehicles the run makes take ids after the seeded ones.
        QVERIFY(m_db->exec(QStringLiteral("SELECT setval('quendrix.seq_pl_inventory', 100)")));
        // A wrong entry also takes away what an earlier right one allowed.
        QCOMPARE(check(*m_clerk, QStringLiteral(" Open Sesame ")), 1);
        QCOMPARE(check(*m_clerk, QStringLiteral("wrong")), 0);
        QString refusal = run(*m_clerk, m_poolId).error;
        QVERIFY2(refusal.contains(QLatin1String("DPV password must be entered")), qPrintable(refusal));
        // Another session's right entry does not open this one's run.
        QCOMPARE(check(*m_admin, QStringLiteral("Open Sesame")), 1);
        refusal = run(*m_clerk, m_poolId).error;
        QVERIFY2(refusal.contains(QLatin1String("DPV password must be entered")), qPrintable(refusal));

        QCOMPARE(check(*m_clerk, QStringLiteral("Open Sesame")), 1);
        const TestClient::Outcome done = run(*m_clerk, m_poolId);
        QVERIFY2(done.error.isEmpty(), qPrintable(done.error));
        // Of DOM's two vehicles only number 1 was made ready, so one is processed out of one;
        // vehicle 3 is ready too but belongs to OTHER.
        QCOMPARE(done.values.asInteger("carsprocessed"), 1);
        QCOMPARE(done.values.asInteger("carstotal"), 1);
        QCOMPARE(done.values.asString("idsin"), QStringLiteral("1"));
        // Works as a number because exactly one vehicle was processed. It is the id of the new
        // vehicle, needed for the checks and for the step back below.
        const int second = done.values.asString("idsout").toInt();
        // The vehicle made from control number 1 carries 1001 and points back to id 1; the next
        // check finds the link in the other direction.
        QCOMPARE(m_db->value(QStringLiteral("SELECT ctrl_num || '/' || dpv_original_id FROM pl_inventory WHERE id = %1").arg(second)).toString(),
                 QStringLiteral("1001/1"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT dpv_new_id FROM pl_inventory WHERE id = 1")).toInt(), second);
        // The check was used up.
        refusal = run(*m_clerk, m_poolId).error;
        QVERIFY2(refusal.contains(QLatin1String("DPV password must be entered")), qPrintable(refusal));

        // The other pool has no password: an empty entry is right there, but only for its own pool.
        QCOMPARE(check(*m_otherClerk, QString()), 1);
        // The check just before was right, so this refusal is about the pool and not about a
        // password still to be entered.
        QVERIFY(run(*m_otherClerk, m_poolId).error.contains(QLatin1String("only for the pool of the session")));
        // Entered again so that the next refusal, too, cannot come from a lacking check.
        QCOMPARE(check(*m_otherClerk, QString()), 1);
        // Vehicle 2 exists, but in DOM. The answer is the one for a vehicle that is not there, so
        // it does not tell the caller that the id is in use elsewhere.
        const TestClient::Outcome forced = m_otherClerk->call(QStringLiteral("QUENDRIX.PL_EXECUTE_FORCED_DPV"), params("inventoryid", 2));
        QVERIFY2(forced.error.contains(QLatin1String("No vehicle")), qPrintable(forced.error));
        ParamList grant = params("ipid", 1);
        grant.add(QStringLiteral("iright"), true);
        // One procedure would give a session the permission, the other would use it up. Both are
        // called by the server's side of the check, and a clerk calling them directly is refused
        // by the database.
        for (const auto &[name, list] : {std::pair{"QUENDRIX.PL_GRANT_DPV_RUN", grant}, std::pair{"QUENDRIX.PL_DPV_TAKE_GRANT", ParamList()}}) {
            const TestClient::Outcome reached = m_clerk->call(QLatin1String(name), list);
            QVERIFY2(reached.error.contains(QLatin1String("permission denied")), qPrintable(reached.error));
        }
        QVERIFY(m_clerk->query(QStringLiteral("SELECT * FROM app_dpv_grant")).error.contains(QLatin1String("permission denied")));

        // The clerk tries first because the administrator's call removes the vehicle; the other
        // way round there would be nothing left to refuse.
        const TestClient::Outcome clerkUndo = m_clerk->call(QStringLiteral("QUENDRIX.PL_UNDPV_INVENTORY"), params("iinventoryid", second));
        QVERIFY2(clerkUndo.error.contains(QLatin1String("Only an administrator")), qPrintable(clerkUndo.error));
        const TestClient::Outcome undo = m_admin->call(QStringLiteral("QUENDRIX.PL_UNDPV_INVENTORY"), params("iinventoryid", second));
        QVERIFY2(undo.error.isEmpty(), qPrintable(undo.error));
        QVERIFY2(undo.values.asString("omsg").contains(QLatin1String("1001 was removed")), qPrintable(undo.values.asString("omsg")));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_inventory WHERE id = %1").arg(second)).toInt(), 0);
        // The step back clears the link, which coalesce turns into 0 because joining a null would
        // make the whole text null, and leaves the vehicle ready as seeded. Hence 0/1: it could go
        // through a run again.
        QCOMPARE(m_db->value(QStringLiteral("SELECT coalesce(dpv_new_id, 0) || '/' || dpv_ready_to_pay FROM pl_inventory WHERE id = 1")).toString(),
                 QStringLiteral("0/1"));
    }

    // A duplicate is made only of the session's own pool's vehicle, with the pool's next number.
    void duplicateKeepsToTheOwnPool()
    {
        // Vehicle 2 of DOM; the same list is sent by both clerks, so the difference in the answers
        // comes from the session alone.
        ParamList own;
        own.add(QStringLiteral("iinventoryid"), 2);
        const TestClient::Outcome made = m_clerk->call(QStringLiteral("QUENDRIX.PL_DUPLICATE_INVENTORY"), own);
        QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
        const qint64 copy = made.values.asInteger("oinventoryid");
        // The seed used control numbers 1 and 2, so the next one must be higher. The exact value
        // is left open, since it depends on the pool's running number.
        QVERIFY(copy > 0 && made.values.asInteger("octrlnum") > 2);
        // PostgreSQL writes the joined boolean out as true, so the copy is expected in the clerk's
        // pool, with the make of vehicle 2 and without a sale date.
        QCOMPARE(m_db->value(QStringLiteral("SELECT pool_id || '/' || make || '/' || (sale_date IS NULL) FROM pl_inventory WHERE id = %1")
                                 .arg(copy))
                     .toString(),
                 QStringLiteral("%1/FORD/true").arg(m_poolId));
        // Another pool's vehicle is no error here: the call succeeds with the id 0, so a caller
        // has to look at the id to learn whether a copy was made.
        const TestClient::Outcome other = m_otherClerk->call(QStringLiteral("QUENDRIX.PL_DUPLICATE_INVENTORY"), own);
        QVERIFY2(other.error.isEmpty(), qPrintable(other.error));
        QCOMPARE(other.values.asInteger("oinventoryid"), 0);
        // Still vehicles 3 and 4 alone, so the copy did not land in the caller's pool either.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_inventory WHERE pool_id = %1").arg(m_otherPoolId)).toInt(), 2);
    }

    // The counterpart to the refusals: the administrator changes what belongs to the pool, and the
    // statements deliberately reach further than that, so the row counts show where the right
    // ends.
    void administratorWritesConfiguration()
    {
        // The pool's own report text; the one every pool runs is the migrations', which no
        // pool's administrator rewrites for the others.
        const TestClient::Outcome report =
            m_admin->exec(QStringLiteral("UPDATE qx_string SET sdesc = 'Sale list (new)' WHERE id IN (900001, 900002)"));
        QVERIFY2(report.error.isEmpty(), qPrintable(report.error));
        // Two ids are named and one row changes: 900002 with the key DOM. The shared 900001 is
        // passed over without an error.
        QCOMPARE(report.rows, qint64(1));
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(skey || '=' || sdesc, ',' ORDER BY id) FROM qx_string "
                                            "WHERE id IN (900001, 900002)")).toString(),
                 QStringLiteral("*=Sale list,DOM=Sale list (new)"));
        const TestClient::Outcome pools = m_admin->exec(QStringLiteral("UPDATE pl_pool SET name = 'Renamed'"));
        QVERIFY2(pools.error.isEmpty(), qPrintable(pools.error));
        QCOMPARE(pools.rows, qint64(1)); // the own pool's row, not the other's
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(code || '=' || name, ',' ORDER BY code) FROM pl_pool")).toString(),
                 QStringLiteral("DOM=Renamed,OTHER=OTHER pool"));
        // Ordinary work of a clerk still goes through: the pool's running number, an own vehicle.
        ParamList pool;
        pool.add(QStringLiteral("pool_id"), m_poolId);
        // Called without a schema in front, unlike the QUENDRIX. calls above; a plain name is
        // accepted as well.
        const TestClient::Outcome number = m_clerk->call(QStringLiteral("PL_GET_NEXT_CTRL_NUM"), pool);
        QVERIFY2(number.error.isEmpty(), qPrintable(number.error));
        // Writes the make the vehicle already has, so later tests find the data unchanged;
        // PostgreSQL still counts the matched row, which makes the result 1.
        const TestClient::Outcome own = m_clerk->exec(QStringLiteral("UPDATE pl_inventory SET make = 'FORD' WHERE id = 1"));
        QCOMPARE(own.rows, qint64(1));
    }

    // The exception log records who did it from the server's identity, not from settings.
    void auditIdentityComesFromTheServer()
    {
        // The call passes a vehicle id and nothing about the user, so the name and pool found in
        // the log must have come from what the server registered for this session.
        const TestClient::Query log = m_clerk->query(QStringLiteral("SELECT pkg_pl_except_event.log_close_car(1)"));
        QVERIFY2(log.error.isEmpty(), qPrintable(log.error));
        QCOMPARE(m_db->value(QStringLiteral("SELECT u.username || '@' || p.code FROM pl_exception_event e "
                                            "JOIN app_users u ON u.id = e.user_id JOIN pl_pool p ON p.id = e.pool_id "
                                            "WHERE e.event_type = 'CLOSE_CAR'"))
                     .toString(),
                 QStringLiteral("alice@DOM"));
    }

    // The undo of a sale's checks stays in the session's pool: another pool's clerk cannot undo it,
    // the pool's own clerk undoes every advance run of the sale at once.
    void saleChecksUndoStaysInThePool()
    {
        // The ids tie the rows together: 70 + id puts vehicle 1 into run 71 and vehicle 2 into run
        // 72, both sold in auction 70. One sale thus has two runs to undo, with one payment for
        // each vehicle.
        const QStringList seed = {
            QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, date_vendors_billed) VALUES (70, %1, 'S70', sysdate())")
                .arg(m_poolId),
            QStringLiteral("INSERT INTO pl_adv_vendor_payment (id, pool_id) VALUES (71, %1), (72, %1)").arg(m_poolId),
            QStringLiteral("UPDATE pl_inventory SET auction_id = 70, adv_vendor_payment_id = 70 + id WHERE id IN (1, 2)"),
            QStringLiteral("INSERT INTO pl_vendor_payment (inventory_id, pool_id, type) VALUES (1, %1, 1), (2, %1, 3)").arg(m_poolId),
        };
        for (const QString &sql : seed)
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        // Four counts in one text: payments, vehicles in a run, runs not undone, sales marked as
        // billed. They cover the whole tables, so rows of these kinds left behind by an earlier
        // test would shift them.
        const auto state = [this] {
            return m_db->value(QStringLiteral("SELECT (SELECT count(*) FROM pl_vendor_payment) || '/' || "
                                              "(SELECT count(*) FROM pl_inventory WHERE adv_vendor_payment_id IS NOT NULL) || '/' || "
                                              "(SELECT count(*) FROM pl_adv_vendor_payment WHERE undo_date IS NULL) || '/' || "
                                              "(SELECT count(*) FROM pl_auction WHERE date_vendors_billed IS NOT NULL)"))
                .toString();
        };
        // As the client's dataset sends it: the input and the output by their names.
        ParamList sale;
        sale.add(QStringLiteral("IAUCTIONID"), 70);
        // An output parameter has no value to take a type from, so the type is given along with
        // the direction.
        sale.addNull(QStringLiteral("ORUNS"), ParamType::Integer, ParamDirection::Output);
        const TestClient::Outcome foreign = m_otherClerk->call(QStringLiteral("QUENDRIX.PL_UNDO_CHECKS_FROM_SALE"), sale);
        // The foreign clerk must go first: once the own clerk has succeeded there is nothing left
        // to undo, and this message would prove nothing about pools.
        QVERIFY2(foreign.error.contains(QLatin1String("Nothing To Undo")), qPrintable(foreign.error));
        QCOMPARE(state(), QStringLiteral("2/2/2/1"));

        const TestClient::Outcome own = m_clerk->call(QStringLiteral("QUENDRIX.PL_UNDO_CHECKS_FROM_SALE"), sale);
        QVERIFY2(own.error.isEmpty(), qPrintable(own.error));
        // The two runs 71 and 72. The state then falls from 2/2/2/1 to zeros, so payments,
        // vehicles, runs and the sale's billed mark are all taken back together.
        QCOMPARE(own.values.value("ORUNS").toInt(), 2);
        QCOMPARE(state(), QStringLiteral("0/0/0/0"));
    }

    // One advance run's undo through the protocol: another pool's clerk finds no such run and
    // changes nothing; the pool's own clerk undoes it once.
    void advanceRunUndoStaysInThePool()
    {
        // Vehicle 1 is free for a new run because the sale's undo before this cleared its old one.
        // The payment is tied to run 73 through migration_id, which is also how the count below
        // finds it.
        const QStringList seed = {
            QStringLiteral("INSERT INTO pl_adv_vendor_payment (id, pool_id, advance) VALUES (73, %1, 1)").arg(m_poolId),
            QStringLiteral("UPDATE pl_inventory SET adv_vendor_payment_id = 73, vendor_billed_date = sysdate() WHERE id = 1"),
            QStringLiteral("INSERT INTO pl_vendor_payment (inventory_id, pool_id, type, amount, migration_id) VALUES (1, %1, 1, 10, 73)")
                .arg(m_poolId),
        };
        for (const QString &sql : seed)
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        // Payments of run 73, vehicles in it, and the run itself while it has no undo date.
        // Limited to 73, so other runs do not disturb the numbers.
        const auto state = [this] {
            return m_db->value(QStringLiteral("SELECT (SELECT count(*) FROM pl_vendor_payment WHERE migration_id = 73) || '/' || "
                                              "(SELECT count(*) FROM pl_inventory WHERE adv_vendor_payment_id = 73) || '/' || "
                                              "(SELECT count(*) FROM pl_adv_vendor_payment WHERE id = 73 AND undo_date IS NULL)"))
                .toString();
        };
        ParamList run;
        run.add(QStringLiteral("IPROCESS_ID"), 73);
        run.addNull(QStringLiteral("ORESULT"), ParamType::String, ParamDirection::Output);
        const QString procedure = QStringLiteral("PKG_PL_COMPLEX_PAYMENT.UNDO_ADVANCE_PAYMENT");
        const TestClient::Outcome foreign = m_otherClerk->call(procedure, run);
        // Unlike the undo of a sale, this procedure reports a refusal in ORESULT and raises no
        // error, so both have to be looked at.
        QVERIFY2(foreign.error.isEmpty(), qPrintable(foreign.error));
        QCOMPARE(foreign.values.value("ORESULT").toString(), QStringLiteral("There is no such advance payment process."));
        QCOMPARE(state(), QStringLiteral("1/1/1"));

        const TestClient::Outcome own = m_clerk->call(procedure, run);
        QVERIFY2(own.error.isEmpty(), qPrintable(own.error));
        // An empty ORESULT is the sign of success; QString compares null and empty as equal.
        QCOMPARE(own.values.value("ORESULT").toString(), QString());
        QCOMPARE(state(), QStringLiteral("0/0/0"));
        // A second undo is recognised by the date the first one left, so the run is not undone
        // twice and the caller is told when it happened.
        QVERIFY(m_clerk->call(procedure, run).values.value("ORESULT").toString().contains(QLatin1String("was undone on")));
    }

    // A pool's tow calls (with their comments) and tow payment runs stay out of another pool's
    // sessions: none of their rows is read, nothing is added to or moved into another pool's call, and another pool's
    // run has no checks for it.
    void towCallsStayInThePool()
    {
        // Call 81 with item 83 belongs to OTHER, call 82 with item 84 to DOM; note that here %1 is
        // the other pool in the first statement. Charge, payment and comment hang on OTHER's call,
        // and run 85 paid for work on its vehicle 3. DOM gets nothing beyond its call and item, so
        // whatever else its clerk counts is foreign.
        const QStringList seed = {
            QStringLiteral("INSERT INTO pl_tow_call (id, pool_id) VALUES (81, %1), (82, %2)").arg(m_otherPoolId).arg(m_poolId),
            QStringLiteral("INSERT INTO pl_tow_call_details (id, tow_call_id, make) VALUES (83, 81, 'HONDA'), (84, 82, 'FORD')"),
            QStringLiteral("INSERT INTO pl_tow_call_charges (tow_call_detail_id, charge_name, amount) VALUES (83, 'Hook-up', 95)"),
            QStringLiteral("INSERT INTO pl_tow_call_payments (tow_call_detail_id, pool_id, amount) VALUES (83, %1, 50)").arg(m_otherPoolId),
            QStringLiteral("INSERT INTO pl_adv_vendor_payment (id, pool_id, towing) VALUES (85, %1, 1)").arg(m_otherPoolId),
            QStringLiteral("INSERT INTO pl_inventory_internal (id, inventory_id, type_id, request_date, paid_payment_id, paid_document) "
                           "VALUES (86, 3, 1, sysdate(), 85, '9001')"),
            QStringLiteral("INSERT INTO pl_inventory_internal_charges (internal_id, amount) VALUES (86, 120)"),
            QStringLiteral("INSERT INTO pl_tow_call_comment (assignment_id, cmts) VALUES (81, 'caller waits at the gate')"),
        };
        for (const QString &sql : seed)
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        // Calls, items, charges, payments, checks of run 85, comments, in that order. The text
        // names no pool, so the same query gives each session its own numbers.
        const QString counts = QStringLiteral(
            "SELECT (SELECT count(*) FROM pl_tow_call) || '/' || (SELECT count(*) FROM pl_tow_call_details) || '/' || "
            "(SELECT count(*) FROM pl_tow_call_charges) || '/' || (SELECT count(*) FROM pl_tow_call_payments) || '/' || "
            "(SELECT count(*) FROM vw_pl_tow_run_checks WHERE payment_id = 85) || '/' || (SELECT count(*) FROM pl_tow_call_comment)");
        // The clerk finds call 82 and item 84 and nothing more. The other clerk's ones show that
        // the rows behind these zeros exist.
        QCOMPARE(m_clerk->query(counts).rows.value(0).value(0).toString(), QStringLiteral("1/1/0/0/0/0"));
        QCOMPARE(m_otherClerk->query(counts).rows.value(0).value(0).toString(), QStringLiteral("1/1/1/1/1/1"));

        const QString other = QString::number(m_otherPoolId);
        // Most of these name no pool and reach the other one through a parent row: call 81 or item
        // 83. Item 84 is the clerk's own, so moving it to call 81 is refused for where it would
        // end up.
        for (const QString &sql : {QStringLiteral("INSERT INTO pl_tow_call (pool_id) VALUES (%1)").arg(other),
                                   QStringLiteral("INSERT INTO pl_tow_call_details (tow_call_id) VALUES (81)"),
                                   QStringLiteral("INSERT INTO pl_tow_call_comment (assignment_id, cmts) VALUES (81, 'x')"),
                                   QStringLiteral("UPDATE pl_tow_call_details SET tow_call_id = 81 WHERE id = 84"),
                                   QStringLiteral("INSERT INTO pl_tow_call_charges (tow_call_detail_id, amount) VALUES (83, 1)"),
                                   QStringLiteral("INSERT INTO pl_tow_call_payments (tow_call_detail_id, amount) VALUES (83, 1)"),
                                   // The own item, booked to the other pool.
                                   QStringLiteral("INSERT INTO pl_tow_call_payments (tow_call_detail_id, pool_id, amount) "
                                                  "VALUES (84, %1, 1)").arg(other)}) {
            const TestClient::Outcome outcome = m_clerk->exec(sql);
            // The statement goes into the message because a loop, unlike data rows, gives a
            // failure no name.
            QVERIFY2(outcome.error.contains(QLatin1String("row-level security")), qPrintable(sql + QStringLiteral(": ") + outcome.error));
        }
        // No refusal here, as hidden rows are simply not found. The UPDATE has no condition at all
        // and still touches nothing, because DOM has no tow charges of its own.
        for (const QString &sql : {QStringLiteral("UPDATE pl_tow_call_charges SET amount = 0"),
                                   QStringLiteral("DELETE FROM pl_tow_call WHERE id = 81")}) {
            const TestClient::Outcome outcome = m_clerk->exec(sql);
            QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
            QCOMPARE(outcome.rows, qint64(0));
        }
        QCOMPARE(m_otherClerk->query(counts).rows.value(0).value(0).toString(), QStringLiteral("1/1/1/1/1/1"));
        // The counts above would not notice a charge that was changed in place, so its amount is
        // compared with the seeded 95.
        QCOMPARE(m_db->value(QStringLiteral("SELECT amount FROM pl_tow_call_charges WHERE tow_call_detail_id = 83")).toDouble(), 95.0);
    }
};

} // namespace tst_appserver_rights

// Makes a main() with a QCoreApplication, so the program needs no display. The moc include after
// it is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_appserver_rights::TestAppServerRights)
#include "tst_appserver_rights.moc"
