// The statement gate: which client texts run and which are refused, including texts that try
// to hide a refused word from it.
#include "statementgate.h"

#include <QTest>

class TestStatementGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gate_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");

        const auto row = [](const char *name, const char *sql, bool allowed) {
            QTest::newRow(name) << QString::fromUtf8(sql) << allowed;
        };
        row("query", "select * from pl_inventory where id = :id", true);
        row("query in capitals after blanks", "\r\n\tSELECT 1", true);
        row("query in parentheses", "(select 1) union (select 2)", true);
        row("common table expression", "WITH x AS (SELECT 1) SELECT * FROM x", true);
        row("insert", "insert into t (a) values (1)", true);
        row("update", "update t set a = 'drop table t'", true);
        row("delete", "delete from t where a = $$;set role x$$", true);
        row("merge", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DELETE", true);
        row("values", "values (1), (2)", true);
        row("procedure call", "call pl_add_item(1, 'x')", true);
        row("comment first", "-- the list\nselect 1", true);
        row("nested block comment first", "/* a /* b */ c */ select 1", true);
        row("setting word inside a string", "select 'set_config' from dual", true);
        row("refused word in an escaped string", "select E'it\\'s set_config' from dual", true);
        row("empty text", "", true);

        row("set", "SET statement_timeout = 0", false);
        row("set role", "set role zelto_admin", false);
        row("reset", "reset all", false);
        row("show", "show all", false);
        row("alter role", "ALTER ROLE CURRENT_USER SET statement_timeout = '1ms'", false);
        row("create", "create table t (a int)", false);
        row("create temporary", "create temp table t (a int)", false);
        row("drop", "drop table t", false);
        row("truncate", "truncate t", false);
        row("grant", "grant all on t to public", false);
        row("copy", "copy t to '/tmp/t'", false);
        row("do", "do $$ begin null; end $$", false);
        row("listen", "listen x", false);
        row("notify", "notify x", false);
        row("lock", "lock table t", false);
        row("vacuum", "vacuum t", false);
        row("begin", "begin", false);
        row("commit", "COMMIT", false);
        row("savepoint", "savepoint a", false);
        row("prepare", "prepare p as select 1", false);
        row("explain analyze", "explain analyze delete from t", false);
        row("comment hides the word", "/* select */ drop table t", false);
        row("line comment hides the word", "-- select\ndrop table t", false);
        row("set_config", "select set_config('statement_timeout', '0', false)", false);
        row("set_config by schema", "select pg_catalog.SET_CONFIG('a', 'b', false)", false);
        row("set_config quoted", "select \"set_config\"('a', 'b', false)", false);
        row("set_config in escapes", "select U&\"set\\005fconfig\"('a', 'b', false)", false);
        row("settings view", "update pg_settings set setting = '0'", false);
        row("unclosed string", "select 'abc", false);
        row("unclosed comment", "select 1 /* ", false);
        row("unclosed dollar quote", "select $x$ abc", false);
    }

    void gate()
    {
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        const QString refusal = statementRefusal(sql);
        QVERIFY2(refusal.isEmpty() == allowed, qPrintable(QStringLiteral("refusal: \"%1\"").arg(refusal)));
    }
};

QTEST_GUILESS_MAIN(TestStatementGate)
#include "tst_statementgate.moc"
