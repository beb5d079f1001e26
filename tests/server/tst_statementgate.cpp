// The statement gate: which client texts run and which are refused, including texts that try
// to hide a refused statement or function from it (texts that another reading of comments and
// quotes would have let through).
#include "app/statementgate.h"

#include <QTest>

namespace tst_server_statementgate {

// Feeds SQL texts to the statement gate and checks the refusal it returns, where an empty refusal
// means the text is admitted. The list of allowed functions is state shared by the whole run:
// initTestCase fills it, and the rows of gate_data are judged against it in gate(). The later
// tests go through gateClientStatement, which first turns named placeholders into positional ones
// and must give a repeated text the same answer. Qt Test runs the slots in the order they are
// declared, and the last one leaves the list empty, so a test that needs the list has to stand
// before it or set its own.
class TestStatementGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Until the server has read the allowed functions, no text that names one passes.
    void initTestCase()
    {
        // These checks have to come before setSessionFunctions: "upper" is refused here only
        // because no list is set, and the same name passes once it is listed below.
        QVERIFY(!sessionFunctionsSet());
        QVERIFY(statementRefusal(u"select upper('a')").contains(QLatin1String("upper")));
        // A text that calls no function passes without a list, so a missing list stops calls and
        // not every statement.
        QVERIFY(statementRefusal(u"select 1 from dual").isEmpty());
        SessionFunctions functions;
        // Names added under "b" pass bare or behind pg_catalog, public or oracle, as the rows for
        // upper, lower and nvl show, but not behind the owner's schema: quendrix.upper is refused.
        for (const char *name : {"upper", "lower", "nvl", "decode", "nextval", "add_months", "sysdate", "count"})
            addSessionFunction(functions, u"b", QString::fromLatin1(name));
        // Names added under "o" carry their schema, and a schema written in the text has to match
        // it. quendrix.f passes as f(1) and as quendrix.F(2), while pkg_pl_notify.f is refused
        // although both halves occur in the list.
        for (const char *name : {"quendrix.f", "quendrix.pl_add_item", "pkg_pl_notify.send"})
            addSessionFunction(functions, u"o", QString::fromLatin1(name));
        setSessionFunctions(functions);
        QVERIFY(sessionFunctionsSet());
    }

    // Qt Test pairs this with gate() by the _data suffix and runs gate() once for each row. The
    // row name is what a failure prints, so keep the names distinct.
    void gate_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal"); // empty: admitted; else a text the refusal contains

        // The conversion has to be UTF-8 because some rows hold letters such as "ö" and "€"; read
        // as Latin-1, each would become several characters and the row would test another text.
        const auto row = [](const char *name, const char *sql, const char *refusal) {
            QTest::newRow(name) << QString::fromUtf8(sql) << QString::fromUtf8(refusal);
        };
        const char *ok = "";
        // For rows where it is enough that the statement is refused; the others spell out the name
        // the refusal has to show.
        const char *notAllowed = "is not allowed";

        // What clients send.
        row("query", "select * from pl_inventory where id = $1", ok);
        row("query in capitals after blanks", "\r\n\tSELECT 1", ok);
        row("query in parentheses", "(select 1) union (select 2)", ok);
        row("common table expression", "WITH x AS (SELECT 1) SELECT * FROM x", ok);
        row("data-changing common table expression", "WITH d AS (DELETE FROM t RETURNING id) SELECT count(*) FROM d", ok);
        row("insert with defaults", "insert into t (a, b) values (default, nextval('seq_t'))", ok);
        row("update", "update t set a = 'drop table t'", ok);
        // The semicolon and the "set role" are the content of a dollar-quoted string, so this
        // stays one DELETE.
        row("delete", "delete from t where a = $$;set role x$$", ok);
        row("merge", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DELETE", ok);
        row("values", "values (1), (2)", ok);
        row("table", "table pl_pool", ok);
        row("row locks", "select * from t where id = 1 for update nowait", ok);
        row("procedure call", "call pl_add_item(1, 'x')", ok);
        row("package call", "call pkg_pl_notify.send(1)", ok);
        row("owner and orafce functions", "select quendrix.f(1), oracle.add_months(sysdate(), 1), nvl(a, 0), "
                                          "pg_catalog.upper(b), decode(c, 1, 'a', 'b') from dual", ok);
        row("comment first", "-- the list\nselect 1", ok);
        row("nested block comment first", "/* a /* b */ c */ select 1", ok);
        row("refused word inside a string", "select 'set_config(1)' from dual", ok);
        // In an E string the backslash keeps the next quote inside, so the string ends after
        // set_config and not after "it".
        row("refused word in an escaped string", "select E'it\\'s set_config' from dual", ok);
        row("refused word in a dollar quote", "select $q$ pg_sleep(1) $q$", ok);
        row("unicode identifiers", "select größe, \"名前\" from fahrzeug", ok);
        row("empty text", "", ok);
        row("only a comment", "-- nothing", ok);

        // Statements other than data statements.
        row("set", "SET statement_timeout = 0", "\"SET\" is not allowed");
        row("set role", "set role zelto_admin", notAllowed);
        row("reset", "reset all", notAllowed);
        row("show", "show all", "\"SHOW\" is not allowed");
        row("alter role", "ALTER ROLE CURRENT_USER SET statement_timeout = '1ms'", "\"ALTER ROLE SET\" is not allowed");
        row("alter own password", "ALTER ROLE CURRENT_USER PASSWORD 'x'", "\"ALTER ROLE\" is not allowed");
        row("create", "create table t (a int)", "\"CREATE TABLE\" is not allowed");
        row("create temporary", "create temp table t (a int)", notAllowed);
        row("create as", "create table t as select 1", notAllowed);
        row("select into", "select 1 into t", "\"SELECT INTO\" is not allowed");
        // The outer SELECT has no INTO, so a look at the outermost statement alone would admit
        // this text.
        row("select into within a sub-query", "select * from (select 1 into x) y", notAllowed);
        row("drop", "drop table t", "\"DROP\" is not allowed");
        row("truncate", "truncate t", notAllowed);
        row("grant", "grant all on t to public", notAllowed);
        row("copy to a file", "copy t to '/tmp/t'", "\"COPY\" is not allowed");
        row("copy to the client", "COPY (SELECT 1) TO STDOUT", "\"COPY\" is not allowed");
        row("do", "do $$ begin null; end $$", "\"DO\" is not allowed");
        row("listen", "listen x", "\"LISTEN\" is not allowed");
        row("notify", "notify x", "\"NOTIFY\" is not allowed");
        row("lock", "lock table t in access exclusive mode", "\"LOCK\" is not allowed");
        row("vacuum", "vacuum t", notAllowed);
        row("begin", "begin", "transaction control");
        row("commit", "COMMIT", "transaction control");
        row("savepoint", "savepoint a", notAllowed);
        row("prepare", "prepare p as select 1", notAllowed);
        // EXPLAIN ANALYZE runs the statement it explains, so this would really delete the rows.
        row("explain analyze", "explain analyze delete from t", notAllowed);
        row("declare a cursor", "declare c cursor for select 1", notAllowed);
        row("comment hides the word", "/* select */ drop table t", notAllowed);
        row("line comment hides the word", "-- select\ndrop table t", notAllowed);
        row("stacked statements", "select 1; drop table t", notAllowed);
        // Either half would pass alone; the refusal is about there being two.
        row("stacked data statements", "select 1; select 2", "one statement");
        row("stacked after a string", "select ';'; delete from t", "one statement");

        // The texts that passed the old lexer: a line comment ends at a carriage return as well.
        row("comment ended by a carriage return", "--\rALTER ROLE zelto_session_user SET idle_session_timeout = 1 /*\nSELECT */",
            "\"ALTER ROLE SET\" is not allowed");
        // If only "\n" ended the comment, the whole text would be a comment and pass like the row
        // "only a comment". Ending it at "\r" leaves a live call of set_config.
        row("comment ended by a carriage return, call", "--\rSELECT set_config('statement_timeout', '0', false) --\n", "set_config");
        // A letter beyond ASCII before "$" makes the "$" part of a name: no dollar quote opens.
        row("dollar quote that is a name", "select x€$q$ , set_config('statement_timeout', '0', false) , y€$q$",
            "set_config");
        // Taken as a dollar quote, "$q$" would wrap everything from the first semicolon to "y€"
        // and leave a single SELECT. As part of the name, it leaves the semicolons live and SET
        // ROLE a statement of its own.
        row("dollar quote that is a name, statement", "select 1 as x€$q$; SET ROLE zelto_session_admin; select y€$q$",
            notAllowed);

        // Refused functions, wherever they stand and however they are spelled.
        row("set_config", "select set_config('statement_timeout', '0', false)", "set_config");
        // gate() compares without regard to case, so this row fixes that the schema is shown, not
        // how the name is capitalised.
        row("set_config by schema", "select pg_catalog.SET_CONFIG('a', 'b', false)", "pg_catalog.SET_CONFIG");
        row("set_config quoted", "select \"set_config\"('a', 'b', false)", "set_config");
        // In a U& identifier a backslash and four hex digits stand for one character; 005f is the
        // underscore, so the name to be checked is set_config.
        row("set_config in escapes", "select U&\"set\\005fconfig\"('a', 'b', false)", "set_config");
        row("set_config in a common table expression", "with x as (select set_config('a', 'b', false)) select * from x",
            "set_config");
        row("set_config in a sub-select", "select * from t where a in (select set_config('a', 'b', false))", "set_config");
        row("set_config in a function argument", "select upper(lower(set_config('a', 'b', false)))", "set_config");
        row("set_config in an inserted default", "insert into t values (default, set_config('a', 'b', false))",
            "set_config");
        row("set_config in a merge", "merge into t using s on true when matched then update set a = set_config('a','b',false)",
            "set_config");
        row("set_config in a from list", "select * from set_config('a', 'b', false)", "set_config");
        // The E string is a single quote character and ends before the comma. Read as a plain
        // string, the last two quotes would be a doubled quote and the string would run on over
        // "set_config(".
        row("set_config after E string", "select E'\\'', set_config('a', 'b', false)", "set_config");
        // The "e" before the quote belongs to the word "name", so 'x\' is a plain string that ends
        // after the backslash. Read as an E string, it would run to the last quote and swallow the
        // call.
        row("set_config after a quote that ends a word", "SELECT name'x\\', set_config($$statement_timeout$$, $$0$$, false) --'",
            "set_config");
        // No function is called here, but an update of this view changes settings just as SET
        // does, so the view itself is refused by name.
        row("settings view", "update pg_settings set setting = '0'", "pg_settings");
        row("settings view by schema", "select * from pg_catalog.pg_settings", "pg_settings");
        row("notification", "select pg_notify('x', 'y')", "pg_notify");
        row("large object", "select lo_import('/etc/passwd')", "lo_import");
        row("large object read", "select loread(lo_open(1, 262144), 10)", "lo");
        row("advisory lock", "select pg_advisory_lock(1)", "pg_advisory_lock");
        row("advisory lock tried", "select pg_try_advisory_xact_lock(1)", "pg_try_advisory_xact_lock");
        row("end a backend", "select pg_terminate_backend(1)", "pg_terminate_backend");
        row("cancel a backend", "select pg_cancel_backend(1)", "pg_cancel_backend");
        row("sleep", "select pg_sleep(10)", "pg_sleep");
        // The procedure is on the list; its arguments are checked all the same.
        row("sleep in a call argument", "call pl_add_item(pg_sleep_for('1 hour'))", "pg_sleep_for");
        row("server file", "select pg_read_file('/etc/passwd')", "pg_read_file");
        row("server folder", "select * from pg_ls_dir('.')", "pg_ls_dir");
        row("sequence set back", "select setval('seq_t', 1)", "setval");
        // The function runs the text it is given as a query, which the gate sees only as a string,
        // so the function has to be refused whatever the string holds.
        row("text run by xml", "select query_to_xml('select 1', true, true, '')", "query_to_xml");
        row("text run by ts_stat", "select * from ts_stat('select 1')", "ts_stat");
        row("dbms_sql", "select dbms_sql.open_cursor()", "dbms_sql.open_cursor");
        row("dbms_pipe", "select dbms_pipe.send_message('x')", "dbms_pipe");
        row("dbms_alert", "call dbms_alert.signal('x', 'y')", "dbms_alert");
        row("utl_file", "select utl_file.fopen('/tmp', 'x', 'w')", "utl_file");
        row("a schema outside the application", "select other.f(1)", "other.f");
        row("procedure outside the application", "call dbms_output.enable(1)", "dbms_output.enable");

        // Functions outside the allowed ones: whatever they do, and however they are named.
        row("unlisted built-in", "select md5('x')", "md5");
        row("text run by a full text rewrite", "SELECT ts_rewrite('a'::tsquery, 'select set_config(1)')", "ts_rewrite");
        row("wal filler", "select pg_logical_emit_message(true, 'x', repeat('x', 1000000))", "pg_logical_emit_message");
        row("unknown own function", "select pl_not_granted(1)", "pl_not_granted");
        row("own function by another schema", "select pkg_pl_notify.f(1)", "pkg_pl_notify.f");
        row("own function under a built-in schema", "select pg_catalog.pl_add_item(1)", "pg_catalog.pl_add_item");
        row("built-in under the owner schema", "select quendrix.upper('a')", "quendrix.upper");
        // quendrix.f is listed, but a database name in front of it makes a name that is not.
        row("three-part name", "select zelto.quendrix.f(1)", "zelto.quendrix.f");
        row("built-in by its schema", "select pg_catalog.upper('a'), public.lower('b'), oracle.nvl(a, 0) from t", ok);
        // Unquoted names are matched without regard to case, so the capitals here still find the
        // entries listed in lower case.
        row("own function unqualified and qualified", "select f(1), quendrix.F(2), PKG_PL_NOTIFY.SEND(3)", ok);
        row("aggregate", "select count(*) from t", ok);

        // Texts the database could not read either.
        row("unclosed string", "select 'abc", "unterminated");
        row("unclosed comment", "select 1 /* ", "unterminated");
        row("unclosed dollar quote", "select $x$ abc", "unterminated");
        row("syntax error", "selec 1", "syntax error");
        // statementRefusal expects positional parameters; a named one is only understood once
        // toPositionalParameters has replaced it, as gateClientStatement does first.
        row("named placeholder left", "select :a", "syntax error");
    }

    // An admitted text needs a refusal that is exactly empty, a refused one needs only to contain
    // the row's fragment, so the wording around it may change without touching the rows.
    void gate()
    {
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        const QString got = statementRefusal(sql);
        if (refusal.isEmpty())
            QVERIFY2(got.isEmpty(), qPrintable(QStringLiteral("refused: \"%1\"").arg(got)));
        else
            QVERIFY2(got.contains(refusal, Qt::CaseInsensitive), qPrintable(QStringLiteral("got: \"%1\"").arg(got)));
    }

    // A text seen before gets the same numbering and verdict as the first time.
    void verdictsKeptForRepeatedTexts()
    {
        // The texts cover a name used twice and one in capitals, a refused function beside a
        // placeholder, and a refused statement with no placeholder.
        for (const QString &sql : {QStringLiteral("select * from t where a = :a and b = :B and c = :a"),
                                   QStringLiteral("select set_config('a', :b, false)"), QStringLiteral("--\rSET ROLE x")}) {
            const GatedStatement first = gateClientStatement(sql);
            const GatedStatement again = gateClientStatement(sql);
            QCOMPARE(again.positional, first.positional);
            QCOMPARE(again.refusal, first.refusal);
            // Two equal answers could both be wrong, so the first is also held against the
            // numbering and the verdict worked out directly.
            QCOMPARE(first.positional, toPositionalParameters(sql));
            QCOMPARE(first.refusal, statementRefusal(first.positional.sql));
        }
        QCOMPARE(gateClientStatement(QStringLiteral("select :a, :b")).positional.names, QStringList({"a", "b"}));
        // The comparisons above would hold for two empty refusals as well; this one makes sure the
        // text is really refused.
        QVERIFY(!gateClientStatement(QStringLiteral("--\rSET ROLE x")).refusal.isEmpty());
    }

    // A verdict kept for a text holds only for the list it was reached with.
    void newListReplacesKeptVerdicts()
    {
        // md5 is not on the list set by initTestCase. Asking before the list changes matters:
        // without a verdict from the old list, the test could not tell whether such a verdict
        // outlives it.
        const QString sql = QStringLiteral("select md5(:a)");
        QVERIFY(!gateClientStatement(sql).refusal.isEmpty());
        SessionFunctions functions;
        // Added in capitals and called in lower case, so the case of a listed name must not matter
        // either.
        addSessionFunction(functions, u"b", QStringLiteral("MD5"));
        setSessionFunctions(functions);
        QCOMPARE(gateClientStatement(sql).refusal, QString());
        // An empty list withdraws md5 again, so a verdict that admits has to lapse just like one
        // that refuses.
        setSessionFunctions({});
        QVERIFY(!gateClientStatement(sql).refusal.isEmpty());
    }
};

} // namespace tst_server_statementgate

// The tests need no window, so a main without the GUI is enough. The moc file is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_server_statementgate::TestStatementGate)
#include "tst_statementgate.moc"
