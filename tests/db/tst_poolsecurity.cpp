// Every table declares who owns its rows in its comment ("owner: pool", "owner: domain", "owner:
// server" or "owner: none"); a pool or domain table must have row-level security with a policy for
// both session roles, and a server table must give the session roles no right at all. Besides the
// declaration, a table with a pool or domain column (pool_id, domain_id, *_domain_id, a foreign key
// to pl_pool or pl_domain, or a column whose comment declares it with "pool:"), or whose rows hang on
// such a row through a required foreign key, must have its policies unless sessions hold no right
// on it. A table added later without them fails here.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace tst_poolsecurity {

namespace {

const QString kUnguardedPoolTables = QStringLiteral(R"sql(
WITH RECURSIVE owned AS (
    SELECT c.oid
    FROM pg_class c
    JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE n.nspname = 'quendrix' AND c.relkind IN ('r', 'p')
      AND (EXISTS (SELECT 1 FROM pg_attribute a
                   WHERE a.attrelid = c.oid AND NOT a.attisdropped AND a.attnum > 0
                     AND (a.attname IN ('pool_id', 'domain_id') OR a.attname LIKE '%\_domain\_id'
                          OR col_description(c.oid, a.attnum) LIKE 'pool:%'))
           OR EXISTS (SELECT 1 FROM pg_constraint f
                      WHERE f.conrelid = c.oid AND f.contype = 'f'
                        AND f.confrelid IN ('quendrix.pl_pool'::regclass, 'quendrix.pl_domain'::regclass)))
    UNION
    SELECT f.conrelid
    FROM pg_constraint f
    JOIN owned o ON o.oid = f.confrelid
    WHERE f.contype = 'f' AND f.conrelid <> f.confrelid
      AND NOT EXISTS (SELECT 1 FROM pg_attribute a
                      WHERE a.attrelid = f.conrelid AND a.attnum = ANY (f.conkey) AND NOT a.attnotnull)
)
SELECT string_agg(c.relname, ',' ORDER BY c.relname)
FROM owned o
JOIN pg_class c ON c.oid = o.oid
WHERE (has_any_column_privilege('zelto_user', c.oid, 'SELECT, INSERT, UPDATE')
       OR has_any_column_privilege('zelto_admin', c.oid, 'SELECT, INSERT, UPDATE')
       OR has_table_privilege('zelto_user', c.oid, 'DELETE') OR has_table_privilege('zelto_admin', c.oid, 'DELETE'))
  AND (NOT c.relrowsecurity
   OR NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid AND 'zelto_user'::regrole = ANY (p.polroles))
   OR NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid AND 'zelto_admin'::regrole = ANY (p.polroles)))
)sql");

// The declared owner of each table: pool, domain, server or none; empty when undeclared.
const QString kOwners = QStringLiteral(R"sql(
WITH tables AS (
    SELECT c.oid, c.relname, c.relrowsecurity,
           substring(obj_description(c.oid, 'pg_class') FROM '^owner: (pool|domain|server|none)(?:$|\s)') AS owner
    FROM pg_class c
    WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relkind IN ('r', 'p')
)
)sql");

// Tables without a declaration.
const QString kUndeclared = kOwners + QStringLiteral(
    "SELECT string_agg(relname, ',' ORDER BY relname) FROM tables WHERE owner IS NULL");

// Pool and domain tables without row-level security or without a policy for a session role.
const QString kDeclaredUnguarded = kOwners + QStringLiteral(R"sql(
SELECT string_agg(t.relname, ',' ORDER BY t.relname)
FROM tables t
WHERE t.owner IN ('pool', 'domain')
  AND (NOT t.relrowsecurity
   OR NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = t.oid AND 'zelto_user'::regrole = ANY (p.polroles))
   OR NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = t.oid AND 'zelto_admin'::regrole = ANY (p.polroles)))
)sql");

// Server tables that a session role holds any right on.
const QString kServerTablesReached = kOwners + QStringLiteral(R"sql(
SELECT string_agg(t.relname, ',' ORDER BY t.relname)
FROM tables t
WHERE t.owner = 'server'
  AND EXISTS (SELECT 1 FROM unnest(ARRAY['zelto_user', 'zelto_admin']) AS r(role)
              WHERE has_any_column_privilege(r.role, t.oid, 'SELECT, INSERT, UPDATE, REFERENCES')
                 OR has_table_privilege(r.role, t.oid, 'DELETE, TRUNCATE, TRIGGER'))
)sql");

// The application's routines that run with their owner's rights and whose search path does not
// end in the session's temporary schema (unnamed, PostgreSQL searches it first for tables).
const QString kOwnerRoutinesSearchingTemporaryFirst = QStringLiteral(R"sql(
SELECT string_agg(p.proname, ',' ORDER BY p.proname)
FROM pg_proc p
WHERE p.prosecdef AND public.is_own_function(p.oid)
  AND coalesce((SELECT replace(c.setting, ' ', '') FROM unnest(p.proconfig) AS c(setting)
                WHERE c.setting LIKE 'search_path=%') NOT LIKE '%,pg_temp', true)
)sql");

} // namespace

class TestPoolSecurity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPoolTableHasRowSecurity()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        QCOMPARE(db.value(kUnguardedPoolTables).toString(), QString());
        QCOMPARE(db.value(kUndeclared).toString(), QString());
        QCOMPARE(db.value(kDeclaredUnguarded).toString(), QString());
        QCOMPARE(db.value(kServerTablesReached).toString(), QString());
        // The check finds the core tables at all (it would pass on an empty list too).
        QVERIFY(db.value(QStringLiteral("SELECT count(*) FROM pg_policy WHERE polname = 'pool_rows'")).toInt() >= 10);
    }

    // The session's pool and its domains are looked up once per statement (an InitPlan), not
    // once per row.
    void identityIsReadOncePerStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("pool's vehicles") << QStringLiteral("EXPLAIN SELECT * FROM quendrix.pl_inventory WHERE make = 'FORD'");
        QTest::newRow("domain's companies") << QStringLiteral("EXPLAIN SELECT * FROM quendrix.pl_company WHERE name = 'A'");
    }

    void identityIsReadOncePerStatement()
    {
        QFETCH(QString, sql);
        TestDb db;
        REQUIRE_TESTDB(db);
        QSqlQuery q(db.connection());
        for (const QString &statement : {QStringLiteral("BEGIN"), QStringLiteral("SET LOCAL ROLE zelto_session_user"), sql})
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        QStringList plan;
        while (q.next())
            plan << q.value(0).toString();
        QVERIFY2(plan.join(QLatin1Char('\n')).contains(QLatin1String("InitPlan")), qPrintable(plan.join(QLatin1Char('\n'))));
        q.exec(QStringLiteral("ROLLBACK"));
    }

    // A view that runs with its owner's rights would read past the policies of its tables.
    void everyViewReadsAsTheSession()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        QCOMPARE(db.value(QStringLiteral("SELECT string_agg(c.relname, ',') FROM pg_class c "
                                         "WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relkind = 'v' "
                                         "AND NOT coalesce('security_invoker=true' = ANY (c.reloptions), false)"))
                     .toString(),
                 QString());
    }

    // A routine with its owner's rights must not read a table a session made in its temporary
    // schema in place of the application's: the search path names that schema, and last. A later
    // routine without it is caught.
    void ownerRoutinesSearchTemporaryTablesLast()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        QCOMPARE(db.value(kOwnerRoutinesSearchingTemporaryFirst).toString(), QString());
        QVERIFY(db.exec(QStringLiteral("CREATE FUNCTION quendrix.later_unpathed() RETURNS integer LANGUAGE sql SECURITY DEFINER "
                                       "AS 'SELECT 1'")));
        QVERIFY(db.exec(QStringLiteral("CREATE FUNCTION quendrix.later_temporary_first() RETURNS integer LANGUAGE sql "
                                       "SECURITY DEFINER SET search_path = pg_temp, quendrix, pg_catalog AS 'SELECT 1'")));
        QVERIFY(db.exec(QStringLiteral("CREATE FUNCTION quendrix.later_invoker() RETURNS integer LANGUAGE sql "
                                       "SET search_path = quendrix AS 'SELECT 1'")));
        QCOMPARE(db.value(kOwnerRoutinesSearchingTemporaryFirst).toString(),
                 QStringLiteral("later_temporary_first,later_unpathed"));
    }

    // A later table, directly and through its parent, is caught until restrict_to_pool guards it
    // and its owner is declared; a declared owner demands its guard of its own.
    void laterTablesAreCaught()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const auto run = [&](const QString &sql) { QVERIFY2(db.exec(sql), qPrintable(sql + u' ' + db.error())); };
        run(QStringLiteral("CREATE TABLE quendrix.later_lots (id integer PRIMARY KEY, pool_id integer)"));
        run(QStringLiteral("CREATE TABLE quendrix.later_lot_notes (id integer, lot_id integer NOT NULL REFERENCES quendrix.later_lots (id))"));
        run(QStringLiteral("CREATE TABLE quendrix.later_buyers (id integer PRIMARY KEY, buyer_domain_id integer)"));
        run(QStringLiteral("CREATE TABLE quendrix.later_plain (id integer PRIMARY KEY, name text)"));
        QCOMPARE(db.value(kUnguardedPoolTables).toString(), QStringLiteral("later_buyers,later_lot_notes,later_lots"));
        QCOMPARE(db.value(kUndeclared).toString(), QStringLiteral("later_buyers,later_lot_notes,later_lots,later_plain"));

        run(QStringLiteral("SELECT public.restrict_to_pool('quendrix.later_lots', 'pool_id = (SELECT quendrix.session_pool_id())')"));
        run(QStringLiteral("SELECT public.restrict_to_pool('quendrix.later_lot_notes', "
                           "'EXISTS (SELECT 1 FROM quendrix.later_lots p WHERE p.id = lot_id)')"));
        QCOMPARE(db.value(kUnguardedPoolTables).toString(), QStringLiteral("later_buyers"));
        // Declared as the domain's, or as the server's, but not guarded as such.
        run(QStringLiteral("COMMENT ON TABLE quendrix.later_lots IS 'owner: pool'"));
        run(QStringLiteral("SELECT public.declare_owner('quendrix.later_lot_notes', 'pool')"));
        run(QStringLiteral("COMMENT ON TABLE quendrix.later_buyers IS 'owner: domain\nbuyers of a buyer domain'"));
        run(QStringLiteral("COMMENT ON TABLE quendrix.later_plain IS 'owner: server'"));
        QCOMPARE(db.value(kUndeclared).toString(), QString());
        QCOMPARE(db.value(kDeclaredUnguarded).toString(), QStringLiteral("later_buyers"));
        QCOMPARE(db.value(kServerTablesReached).toString(), QStringLiteral("later_plain"));
        // A kind that is none of the four is no declaration.
        QVERIFY(!db.exec(QStringLiteral("SELECT public.declare_owner('quendrix.later_plain', 'everyone')")));
        run(QStringLiteral("COMMENT ON TABLE quendrix.later_plain IS 'owner: pools'"));
        QCOMPARE(db.value(kUndeclared).toString(), QStringLiteral("later_plain"));

        run(QStringLiteral("SELECT public.restrict_to_pool('quendrix.later_buyers', "
                           "'buyer_domain_id = ANY ((SELECT quendrix.session_domain_ids())::integer[])')"));
        run(QStringLiteral("REVOKE ALL ON quendrix.later_plain FROM zelto_user, zelto_admin"));
        run(QStringLiteral("COMMENT ON TABLE quendrix.later_plain IS 'owner: server'"));
        QCOMPARE(db.value(kUnguardedPoolTables).toString(), QString());
        QCOMPARE(db.value(kUndeclared).toString(), QString());
        QCOMPARE(db.value(kDeclaredUnguarded).toString(), QString());
        QCOMPARE(db.value(kServerTablesReached).toString(), QString());
    }
};

} // namespace tst_poolsecurity

QTEST_GUILESS_MAIN(tst_poolsecurity::TestPoolSecurity)
#include "tst_poolsecurity.moc"
