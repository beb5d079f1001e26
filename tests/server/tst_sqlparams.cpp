// The parts of the server's SQL handling that need no database: named parameters, transaction
// statements and procedure names.
#include "app/positionalsql.h"
#include "app/procedures.h"
#include "common/sqlparams.h"
#include "common/zexception.h"

#include <QTest>

namespace tst_server_sqlparams {

// Checks how SQL text is read before it reaches the database: named placeholders become numbered
// ones, transaction statements are recognised, and procedure names are split into schema and
// function. The placeholder rows pair text to be replaced, usually :yes, with look-alikes, usually
// :no, that must survive inside literals, comments and quoted names. Each _data slot fills the
// table its partner then runs through row by row. Nothing is shared between the tests.
class TestSqlParams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namedToPositional_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("none") << "select 1 from dual" << "select 1 from dual" << QStringList();
        QTest::newRow("two names") << "select * from t where a = :a and b=:B2"
                                   << "select * from t where a = $1 and b=$2" << QStringList{"a", "B2"};
        // Names match without regard to case and share one number: three spellings of Id all
        // become $1, and :other becomes $2. The list keeps the spelling met first.
        QTest::newRow("repeated, any case") << "where x = :Id or y = :ID or z = :other or w = :id"
                                            << "where x = $1 or y = $1 or z = $2 or w = $1" << QStringList{"Id", "other"};
        QTest::newRow("at the very end") << "where a=:a" << "where a=$1" << QStringList{"a"};
        QTest::newRow("underscore and dollar") << "values (:_x, :a$b)" << "values ($1, $2)" << QStringList{"_x", "a$b"};
        QTest::newRow("in parentheses and lists") << "in (:a,:b)" << "in ($1,$2)" << QStringList{"a", "b"};
        // The first colon starts a name, the doubled one is a cast and is copied as it stands.
        QTest::newRow("cast stays") << "select :a::integer, x::text" << "select $1::integer, x::text" << QStringList{"a"};
        QTest::newRow("assignment stays") << "x := :v;" << "x := $1;" << QStringList{"v"};
        QTest::newRow("string literal") << "where a = ':no' and b = :yes" << "where a = ':no' and b = $1" << QStringList{"yes"};
        QTest::newRow("doubled quote in literal") << "where a = 'it''s :no' and b = :yes"
                                                  << "where a = 'it''s :no' and b = $1" << QStringList{"yes"};
        // After the C++ escapes this reads E'\' :no'. In an escape string the backslash protects
        // the quote, so the literal only ends after :no.
        QTest::newRow("escape string") << "select E'\\' :no', :yes" << "select E'\\' :no', $1" << QStringList{"yes"};
        // In a plain literal a backslash is an ordinary character, so the quote after it closes
        // the text and :yes lies outside.
        QTest::newRow("backslash in plain string ends it") << "select 'a\\', :yes" << "select 'a\\', $1" << QStringList{"yes"};
        QTest::newRow("word ending in e is no escape string") << "select type':no' , :yes"
                                                              << "select type':no' , $1" << QStringList{"yes"};
        QTest::newRow("quoted identifier") << "select \"a:no\" , \"b\"\":no\" from t where c = :yes"
                                           << "select \"a:no\" , \"b\"\":no\" from t where c = $1" << QStringList{"yes"};
        QTest::newRow("line comment") << "select 1 -- :no\n, :yes" << "select 1 -- :no\n, $1" << QStringList{"yes"};
        QTest::newRow("line comment at end") << "select :yes -- :no" << "select $1 -- :no" << QStringList{"yes"};
        QTest::newRow("nested block comment") << "select /* a /* :no */ :no */ :yes"
                                              << "select /* a /* :no */ :no */ $1" << QStringList{"yes"};
        QTest::newRow("dollar quoted") << "do $$ begin x := :no; end $$; select :yes"
                                       << "do $$ begin x := :no; end $$; select $1" << QStringList{"yes"};
        // Only the same tag closes a dollar quote, so the $$ within $f$ is plain content.
        QTest::newRow("tagged dollar quote") << "select $f$ :no $$ :no $f$, :yes"
                                             << "select $f$ :no $$ :no $f$, $1" << QStringList{"yes"};
        QTest::newRow("positional dollar is no quote") << "select $1, :yes" << "select $1, $1" << QStringList{"yes"};
        // The dollars belong to the identifier. Taken as a quote tagged b, they would swallow the
        // rest of the text, :yes included.
        QTest::newRow("identifier with dollar") << "select a$b$ , :yes" << "select a$b$ , $1" << QStringList{"yes"};
        // A name cannot start with a digit, which keeps array slices such as [1:2] intact.
        QTest::newRow("colon before digit") << "select a[1:2], :yes" << "select a[1:2], $1" << QStringList{"yes"};
        QTest::newRow("lone colon") << "select ':' || : || :yes" << "select ':' || : || $1" << QStringList{"yes"};
        // Read as the database reads it: a carriage return ends a line comment, and a letter
        // beyond ASCII before "$" makes it part of a name, not the start of a dollar quote.
        QTest::newRow("comment ended by a carriage return") << "select 1 --:no\r, :yes" << "select 1 --:no\r, $1"
                                                            << QStringList{"yes"};
        QTest::newRow("dollar that is part of a name") << "select x\u20ac$q$, :yes, y\u20ac$q$"
                                                       << "select x\u20ac$q$, $1, y\u20ac$q$" << QStringList{"yes"};
        QTest::newRow("quoted name after a colon is no placeholder") << "select :\"no\"" << "select :\"no\"" << QStringList();
        QTest::newRow("keyword as a name") << "select :date, :from" << "select $1, $2" << QStringList{"date", "from"};
        // A text the database cannot read stays as it is; the statement gate refuses it.
        QTest::newRow("unterminated literal") << "select :yes, 'open :no" << "select :yes, 'open :no" << QStringList();
        // It is all or nothing: even the :yes ahead of the open comment stays, and no names are
        // returned.
        QTest::newRow("unterminated comment") << "select :yes /* :no" << "select :yes /* :no" << QStringList();
        QTest::newRow("non-ASCII name") << "select :größe" << "select $1" << QStringList{"größe"};
    }

    void namedToPositional()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        const PositionalSql result = toPositionalParameters(sql);
        QCOMPARE(result.sql, expected);
        // Order matters: the name at index 0 supplies $1, the next one $2.
        QCOMPARE(result.names, names);
    }

    void transactionControl_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("control");
        QTest::newRow("begin transaction") << "BEGIN TRANSACTION" << true;
        QTest::newRow("lower case with blanks") << "  \n commit" << true;
        QTest::newRow("after comments") << "/* x */ -- y\nrollback" << true;
        QTest::newRow("savepoint") << "savepoint a" << true;
        QTest::newRow("release") << "RELEASE SAVEPOINT a" << true;
        QTest::newRow("start transaction") << "start transaction" << true;
        QTest::newRow("end") << "END" << true;
        QTest::newRow("prepare transaction") << "PREPARE TRANSACTION 'x'" << true;
        // PREPARE alone does not decide; only the word TRANSACTION after it makes it a transaction
        // statement.
        QTest::newRow("prepare statement") << "PREPARE q AS SELECT 1" << false;
        QTest::newRow("select") << "select 'commit'" << false;
        QTest::newRow("update") << "update t set begin_date = null" << false;
        // The first word must match as a whole, so a longer word that merely begins with "begin"
        // does not count.
        QTest::newRow("word starting alike") << "beginning" << false;
        // Only the start of the statement is looked at; a begin inside a quoted body opens a
        // block, not a transaction.
        QTest::newRow("do block") << "do $$ begin null; end $$" << false;
        QTest::newRow("empty") << "" << false;
    }

    void transactionControl()
    {
        QFETCH(QString, sql);
        QFETCH(bool, control);
        QCOMPARE(isTransactionControl(sql), control);
    }

    void procedureNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("function");
        // A name without a prefix goes to the default schema, and both parts come out in lower
        // case.
        QTest::newRow("plain procedure") << "PL_GET_CTRL_NUM" << "quendrix" << "pl_get_ctrl_num";
        QTest::newRow("owner prefix") << "QUENDRIX.USP_X" << "quendrix" << "usp_x";
        QTest::newRow("package") << "PKG_BILLING.ADD_CHARGE" << "pkg_billing" << "add_charge";
        // Three parts are accepted only when the first is the owner, which is then dropped;
        // "a.b.c" below is refused.
        QTest::newRow("package with owner") << "Quendrix.Pkg_Billing.Add_Charge" << "pkg_billing" << "add_charge";
        QTest::newRow("blanks around") << " ufn_y " << "quendrix" << "ufn_y";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("four parts") << "quendrix.a.b.c" << "" << "";
        QTest::newRow("three parts without owner") << "a.b.c" << "" << "";
        QTest::newRow("statement smuggled") << "x(); drop table t; --" << "" << "";
        QTest::newRow("quote") << "x\"y" << "" << "";
        QTest::newRow("empty part") << "pkg..proc" << "" << "";
        QTest::newRow("leading digit") << "1proc" << "" << "";
    }

    void procedureNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, schema);
        QFETCH(QString, function);
        // An empty schema marks a row that must be refused. The return is needed because the call
        // below would throw again.
        if (schema.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, procedureTarget(name));
            return;
        }
        // The extra parentheses keep the comma between the braces from splitting the macro's
        // arguments.
        QCOMPARE(procedureTarget(name), (ProcedureTarget{schema, function}));
    }
};

} // namespace tst_server_sqlparams

// No GUI is started; the class is named with its namespace because the macro stands outside it.
QTEST_GUILESS_MAIN(tst_server_sqlparams::TestSqlParams)
#include "tst_sqlparams.moc"
