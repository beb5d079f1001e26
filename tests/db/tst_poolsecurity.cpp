// Every table whose rows belong to a pool keeps sessions to their own pool: a table with a pool
// column (pool_id, a foreign key to pl_pool, or a column whose comment declares it with "pool:"),
// or whose rows hang on such a row through a required foreign key, must have row-level security
// with a policy for the session roles, unless sessions hold no right on it at all. A table added
// later without it fails here.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kUnguardedPoolTables = QStringLiteral(R"sql(
WITH RECURSIVE owned AS (
    SELECT c.oid
    FROM pg_class c
    JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE n.nspname = 'quendrix' AND c.relkind IN ('r', 'p')
      AND (EXISTS (SELECT 1 FROM pg_attribute a
                   WHERE a.attrelid = c.oid AND NOT a.attisdropped AND a.attnum > 0
                     AND (a.attname = 'pool_id' OR col_description(c.oid, a.attnum) LIKE 'pool:%'))
           OR EXISTS (SELECT 1 FROM pg_constraint f
                      WHERE f.conrelid = c.oid AND f.contype = 'f' AND f.confrelid = 'quendrix.pl_pool'::regclass))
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
        // The check finds the core tables at all (it would pass on an empty list too).
        QVERIFY(db.value(QStringLiteral("SELECT count(*) FROM pg_policy WHERE polname = 'pool_rows'")).toInt() >= 10);
    }

    // The session's pool is looked up once per statement (an InitPlan), not once per row.
    void identityIsReadOncePerStatement()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        QSqlQuery q(db.connection());
        for (const char *sql : {"BEGIN", "SET LOCAL ROLE zelto_session_user",
                                "EXPLAIN SELECT * FROM quendrix.pl_inventory WHERE make = 'FORD'"})
            QVERIFY2(q.exec(QLatin1String(sql)), qPrintable(q.lastError().text()));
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

    // A later table, directly and through its parent, is caught until restrict_to_pool guards it.
    void laterTablesAreCaught()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        QVERIFY2(db.exec(QStringLiteral("CREATE TABLE quendrix.later_lots (id integer PRIMARY KEY, pool_id integer)")),
                 qPrintable(db.error()));
        QVERIFY2(db.exec(QStringLiteral("CREATE TABLE quendrix.later_lot_notes "
                                        "(id integer, lot_id integer NOT NULL REFERENCES quendrix.later_lots (id))")),
                 qPrintable(db.error()));
        QCOMPARE(db.value(kUnguardedPoolTables).toString(), QStringLiteral("later_lot_notes,later_lots"));
        QVERIFY2(db.exec(QStringLiteral("SELECT public.restrict_to_pool('quendrix.later_lots', "
                                        "'pool_id = (SELECT quendrix.session_pool_id())')")),
                 qPrintable(db.error()));
        QVERIFY2(db.exec(QStringLiteral("SELECT public.restrict_to_pool('quendrix.later_lot_notes', "
                                        "'EXISTS (SELECT 1 FROM quendrix.later_lots p WHERE p.id = lot_id)')")),
                 qPrintable(db.error()));
        QCOMPARE(db.value(kUnguardedPoolTables).toString(), QString());
    }
};

QTEST_GUILESS_MAIN(TestPoolSecurity)
#include "tst_poolsecurity.moc"
