// What the database roles of the server's connections may do: ordinary sessions never read
// password hashes nor write the security tables, administrators' sessions write those tables
// but not the hashes, and only the login role touches the hashes. Sessions execute the reviewed
// built-ins and the functions granted to them, nothing else: not what runs an SQL text, sleeps,
// changes a setting or fills the log, and not a function added later until it is granted.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace tst_server_dbroles {

// Each row of the privileges table names a role, a statement and whether it must succeed;
// privileges() hands the first two to runAs() and judges the error text that comes back.
// initTestCase() must come first, since it creates the shared test database and the objects the
// rows treat as added later. runAs() keeps one connection per role open across rows and rolls
// every statement back, so one row's writes are not there for the next. cleanupTestCase() closes
// those connections before it releases the database.
class TestDbRoles : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    // Runs the statement as the role inside a transaction that is rolled back; gives the
    // database's error text, empty when it was allowed.
    QString runAs(const QString &role, const QString &sql)
    {
        // The connection name carries the role, for example "roles_zelto_auth", so later rows of a
        // role reuse its open session, and the prefix lets cleanupTestCase() find these
        // connections.
        const QString name = QStringLiteral("roles_") + role;
        QString error;
        {
            // The block destroys the query and this database handle before the function returns;
            // Qt wants none of either alive when cleanupTestCase() removes the connection. Passing
            // false looks the connection up without opening it.
            QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                           : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(m_db->host());
            db.setPort(m_db->port());
            db.setDatabaseName(m_db->name());
            db.setUserName(role);
            // PostgreSQL searches pg_catalog first unless the path names it. Here it comes third,
            // so an unqualified name is looked up in quendrix and oracle before the system
            // catalogue; the two pg_stat_activity rows depend on this.
            db.setConnectOptions(QStringLiteral("options='-c search_path=quendrix,oracle,pg_catalog,public'"));
            // The text is never empty, so a row that expects permission cannot pass without a
            // connection.
            if (!db.isOpen() && !db.open())
                return QStringLiteral("cannot connect: ") + db.lastError().text();
            // After a failed statement PostgreSQL rejects everything else in the transaction until
            // it ends. The rollback below therefore also makes the connection usable for the next
            // row, besides undoing writes that were allowed.
            db.transaction();
            QSqlQuery query(db);
            if (!query.exec(sql))
                error = query.lastError().databaseText();
            db.rollback();
        }
        return error;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // A table of a later migration, and one of the later security tables.
        QVERIFY2(m_db->exec(QStringLiteral("CREATE TABLE quendrix.later_table (id integer)")), qPrintable(m_db->error()));
        // Unlike later_table, this one is passed to restrict_to_admins() below. The rows then
        // expect an ordinary session to insert into later_table but only to read later_security,
        // while an administrator may insert into it.
        QVERIFY2(m_db->exec(QStringLiteral("CREATE TABLE quendrix.later_security (id integer)")), qPrintable(m_db->error()));
        QVERIFY2(m_db->exec(QStringLiteral("SELECT public.restrict_to_admins('quendrix.later_security')")), qPrintable(m_db->error()));
        // PostgreSQL lets every role execute a new function by default. Nothing is granted or
        // revoked here, so the two later_function rows pass only if the database's own setup has
        // already turned that default off.
        QVERIFY2(m_db->exec(QStringLiteral("CREATE FUNCTION quendrix.later_function() RETURNS integer LANGUAGE sql AS 'SELECT 1'")),
                 qPrintable(m_db->error()));
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO pl_pool (code) VALUES ('DOM');"
                                           "INSERT INTO app_users (username, logindomain, password_hash) VALUES ('u', 'DOM', 'h')")),
                 qPrintable(m_db->error()));
    }

    void cleanupTestCase()
    {
        const QStringList names = QSqlDatabase::connectionNames();
        for (const QString &name : names) {
            // Only the connections made by runAs() are removed; others, such as any that TestDb
            // holds, keep their names.
            if (name.startsWith(QLatin1String("roles_")))
                QSqlDatabase::removeDatabase(name);
        }
        // Comes last, so that no role's session is still connected when the TestDb object is
        // destroyed.
        m_db.reset();
    }

    void privileges_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");

        const QString user = QStringLiteral("zelto_session_user");
        const QString admin = QStringLiteral("zelto_session_admin");
        const QString auth = QStringLiteral("zelto_auth");
        // Names its columns and leaves out password_hash, because the right to read is given by
        // column here: this list is allowed to the same role that is refused readHash and readAll.
        const QString readNames = QStringLiteral("SELECT id, username, logindomain, enabled, pool_id FROM app_users");
        const QString readHash = QStringLiteral("SELECT password_hash FROM app_users");
        // The star takes in password_hash, and PostgreSQL wants the read right on every column
        // selected, so one forbidden column refuses the whole statement.
        const QString readAll = QStringLiteral("SELECT * FROM app_users");
        // Together with writeHash this separates the column rights: administrators may run this
        // one and not the other, the login role the reverse. Neither has a WHERE clause, which
        // would also need the right to read the columns it names.
        const QString writeUser = QStringLiteral("UPDATE app_users SET fullname = 'x'");
        // Sets the user name alone; listing password_hash too would make the administrator's row
        // depend on the right to write hashes.
        const QString addUser = QStringLiteral("INSERT INTO app_users (username) VALUES ('new')");
        const QString writeHash = QStringLiteral("UPDATE app_users SET password_hash = 'x'");

        QTest::newRow("user reads user names") << user << readNames << true;
        QTest::newRow("user reads the users view") << user << QStringLiteral("SELECT * FROM vw_tn_application_users") << true;
        QTest::newRow("user reads no hash") << user << readHash << false;
        QTest::newRow("user reads no whole user row") << user << readAll << false;
        QTest::newRow("user writes no user") << user << writeUser << false;
        QTest::newRow("user adds no user") << user << addUser << false;
        QTest::newRow("user writes no role") << user << QStringLiteral("INSERT INTO app_roles (appid, role) VALUES (4, 'R')") << false;
        QTest::newRow("user writes no access") << user << QStringLiteral("DELETE FROM app_access") << false;
        QTest::newRow("user writes no application") << user << QStringLiteral("UPDATE apps SET description = 'x'") << false;
        QTest::newRow("user writes no later security table") << user << QStringLiteral("INSERT INTO later_security VALUES (1)") << false;
        QTest::newRow("user reads a later security table") << user << QStringLiteral("SELECT * FROM later_security") << true;
        QTest::newRow("user writes no pool setting") << user << QStringLiteral("UPDATE pl_pool SET name = 'x'") << false;
        QTest::newRow("user sets no running number directly") << user << QStringLiteral("UPDATE pl_pool SET ctrl_num = 0")
                                                               << false;
        // The rollback in runAs() would not undo this call, since sequence changes are not
        // transactional in PostgreSQL.
        QTest::newRow("user sets no sequence back") << user << QStringLiteral("SELECT setval('seq_app_users', 1)") << false;
        QTest::newRow("user notifies no one") << user << QStringLiteral("SELECT pg_notify('x', 'y')") << false;
        QTest::newRow("user makes no large object") << user << QStringLiteral("SELECT lo_create(0)") << false;
        // A lock taken this way belongs to the session and outlasts a rollback, so it would stay
        // held on the reused connection if the call were let through.
        QTest::newRow("user takes no advisory lock") << user << QStringLiteral("SELECT pg_advisory_lock(1)") << false;
        QTest::newRow("user runs no text through dbms_sql") << user << QStringLiteral("SELECT dbms_sql.open_cursor()") << false;
        // The schema is spelled out to reach the system view itself. The next row leaves it out,
        // so the search path decides what the name means, and that read must be allowed.
        QTest::newRow("user reads no other backend's statement")
            << user << QStringLiteral("SELECT query FROM pg_catalog.pg_stat_activity") << false;
        QTest::newRow("user reads its own backend") << user << QStringLiteral("SELECT query FROM pg_stat_activity") << true;
        // Table rights are checked before any row is looked for, so the result does not depend on
        // whether a row matches the condition; the same holds for the administrator's row further
        // down.
        QTest::newRow("user writes no report SQL")
            << user << QStringLiteral("UPDATE qx_string SET sdesc = 'x' WHERE stringtype = 18") << false;
        QTest::newRow("user writes no fee schedule") << user << QStringLiteral("DELETE FROM pl_buyer_fee_schedule_details")
                                                     << false;
        QTest::newRow("user reads no identity") << user << QStringLiteral("SELECT * FROM app_session_identity") << false;
        QTest::newRow("user writes no identity")
            << user << QStringLiteral("INSERT INTO app_session_identity (pid, backend_start, user_id, pool_id) "
                                      "VALUES (pg_backend_pid(), now(), 1, 1)")
            << false;
        QTest::newRow("user registers no identity")
            << user << QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', 1, 'DOM', 1, true)") << false;
        // The right to execute is checked before the function runs, so the process number given
        // here does not matter to a refusal.
        QTest::newRow("user ends no other backend") << user << QStringLiteral("SELECT pg_terminate_backend(1)") << false;
        QTest::newRow("user cancels no other backend") << user << QStringLiteral("SELECT pg_cancel_backend(1)") << false;
        QTest::newRow("user writes a later table") << user << QStringLiteral("INSERT INTO later_table VALUES (1)") << true;
        // Keys are drawn through draw_key, one at a time and remembered as the session's.
        QTest::newRow("user draws from no sequence directly") << user << QStringLiteral("SELECT nextval('seq_app_users')") << false;
        // Commit keys are reached only through the server's functions, each user's own.
        QTest::newRow("user records no request key")
            << user << QStringLiteral("INSERT INTO app_request_keys (user_id, request_key, rows_affected) VALUES (1, 'k', 1)") << false;
        QTest::newRow("user reads no request keys") << user << QStringLiteral("SELECT * FROM app_request_keys") << false;
        QTest::newRow("admin deletes no request keys") << admin << QStringLiteral("DELETE FROM app_request_keys") << false;
        QTest::newRow("user creates no table") << user << QStringLiteral("CREATE TABLE quendrix.mine (i integer)") << false;
        // nvl and dual carry no schema and must be found through the search path set in runAs().
        // The casts give the polymorphic nvl a definite type.
        QTest::newRow("user uses orafce") << user << QStringLiteral("SELECT nvl(NULL::text, 'E'::text) FROM dual") << true;
        // This form of ts_rewrite executes its second argument as a query, which makes it a way to
        // run arbitrary SQL text from inside a harmless looking SELECT.
        QTest::newRow("user runs no text through a full text rewrite")
            << user << QStringLiteral("SELECT ts_rewrite('a'::tsquery, 'SELECT ''a''::tsquery, ''b''::tsquery')") << false;
        // The last argument, false, asks for a change that lasts for the session and not just for
        // the current transaction.
        QTest::newRow("user lifts no limit of its session")
            << user << QStringLiteral("SELECT set_config('statement_timeout', '0', false)") << false;
        // PostgreSQL rewrites an UPDATE of pg_settings into a call of set_config, so this is a
        // second way to the effect the row above refuses.
        QTest::newRow("user lifts no limit through the settings view")
            << user << QStringLiteral("UPDATE pg_settings SET setting = '0' WHERE name = 'idle_in_transaction_session_timeout'") << false;
        // Zero seconds keeps the test quick even if the call should be let through.
        QTest::newRow("user sleeps not") << user << QStringLiteral("SELECT pg_sleep(0)") << false;
        QTest::newRow("user runs no text as xml") << user << QStringLiteral("SELECT query_to_xml('SELECT 1', true, true, '')") << false;
        // The log meant here is the write-ahead log, into which this function writes a message of
        // the caller's choosing.
        QTest::newRow("user fills no log") << user << QStringLiteral("SELECT pg_logical_emit_message(true, 'x', 'y')") << false;
        QTest::newRow("user calls no function added later") << user << QStringLiteral("SELECT quendrix.later_function()") << false;
        QTest::newRow("admin calls no function added later") << admin << QStringLiteral("SELECT quendrix.later_function()") << false;
        QTest::newRow("user calls a function granted to it") << user << QStringLiteral("SELECT quendrix.session_pool_id()") << true;
        // One statement calls several functions, so a missing grant on any of them fails the row.
        QTest::newRow("user calls listed built-ins")
            << user << QStringLiteral("SELECT upper('x'), to_char(now(), 'YYYY'), string_agg(code, ','), trunc(sysdate()) FROM pl_pool")
            << true;

        QTest::newRow("admin writes users") << admin << writeUser << true;
        QTest::newRow("admin adds users") << admin << addUser << true;
        QTest::newRow("admin writes roles") << admin << QStringLiteral("INSERT INTO app_roles (appid, role) VALUES (4, 'R')") << true;
        QTest::newRow("admin writes a later security table") << admin << QStringLiteral("INSERT INTO later_security VALUES (1)") << true;
        QTest::newRow("admin writes pool settings") << admin << QStringLiteral("UPDATE pl_pool SET name = 'x'") << true;
        QTest::newRow("admin writes report SQL")
            << admin << QStringLiteral("UPDATE qx_string SET sdesc = 'x' WHERE stringtype = 18") << true;
        QTest::newRow("admin writes no identity") << admin << QStringLiteral("DELETE FROM app_session_identity") << false;
        QTest::newRow("admin ends no other backend") << admin << QStringLiteral("SELECT pg_terminate_backend(1)") << false;
        QTest::newRow("admin reads no hash") << admin << readHash << false;
        QTest::newRow("admin writes no hash") << admin << writeHash << false;

        QTest::newRow("login role reads hashes") << auth << readHash << true;
        QTest::newRow("login role writes hashes") << auth << writeHash << true;
        QTest::newRow("login role writes nothing else") << auth << writeUser << false;
        QTest::newRow("login role writes no pool") << auth << QStringLiteral("UPDATE pl_pool SET name = 'x'") << false;
        QTest::newRow("login role clears ended identities") << auth << QStringLiteral("SELECT forget_ended_sessions()") << true;
        // The bid servers tell each other their bidder counts through a function that sends
        // nothing but such a count.
        const QString tellCount = QStringLiteral("SELECT pkg_pl_bidding.tell_bidders('0abc 961 *=3,951+952=1')");
        QTest::newRow("login role tells the other bid servers its bidders") << auth << tellCount << true;
        // Same role as the row above: it may send through tell_bidders() but may not call
        // pg_notify itself with a channel and text of its own.
        QTest::newRow("login role notifies nobody directly") << auth << QStringLiteral("SELECT pg_notify('zelto_vb_users', 'x')") << false;
        QTest::newRow("user tells no bidder count") << user << tellCount << false;
        // ... and the address they take clients at directly, which the others offer their clients.
        const QString tellDirect = QStringLiteral("SELECT pkg_pl_bidding.tell_bidders('0abc direct vb-2.example:9310')");
        QTest::newRow("login role tells the other bid servers its address") << auth << tellDirect << true;
        QTest::newRow("user tells no server's address") << user << tellDirect << false;
        // Being allowed means no error at all, so the function must also answer a made-up ticket
        // without raising one.
        QTest::newRow("login role checks a bidder's ticket")
            << auth << QStringLiteral("SELECT pkg_pl_bidding.bidder_ticket_login('x', 'y')") << true;
        QTest::newRow("user checks no bidder's ticket") << user << QStringLiteral("SELECT pkg_pl_bidding.bidder_ticket_login('x', 'y')")
                                                       << false;
        QTest::newRow("user issues no bidder ticket") << user << QStringLiteral("SELECT pkg_pl_bidding.issue_bidder_ticket(1)") << false;
        QTest::newRow("user reads no bidder ticket") << user << QStringLiteral("SELECT * FROM bc_bidder_ticket") << false;
        // The login role's row needs the call to succeed with '{}' for all four arguments, not
        // merely to be permitted.
        const QString noteLogins = QStringLiteral("SELECT pkg_pl_bidding.note_bidder_logins('{}', '{}', '{}', '{}')");
        QTest::newRow("login role notes bidders' logins") << auth << noteLogins << true;
        QTest::newRow("user notes no bidder's login") << user << noteLogins << false;
    }

    void privileges()
    {
        QFETCH(QString, role);
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        const QString error = runAs(role, sql);
        // An allowed statement must give no error of any kind. A refused one must fail for want of
        // rights: a misspelt table gives "does not exist", which would fail the row and not pass
        // as a refusal. The comparison relies on the server sending its messages in English.
        if (allowed)
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.contains(QLatin1String("permission denied")), qPrintable(QStringLiteral("got: \"%1\"").arg(error)));
    }
};

} // namespace tst_server_dbroles

QTEST_GUILESS_MAIN(tst_server_dbroles::TestDbRoles)
#include "tst_dbroles.moc"
