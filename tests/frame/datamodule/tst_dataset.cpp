// The client dataset over a scripted connection: parameters, streaming, navigation and the
// statements a post sends.
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/datasetmodel.h"
#include "common/daycount.h"
#include "common/decimal.h"
#include "common/money.h"
#include "common/sqlparams.h"
#include "common/wirebuffer.h"
#include "scriptedconnection.h"
#include "common/zexception.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QTest>

namespace tst_dataset {

namespace {


// Three cars served in chunks of two, so an open sees one chunk of two rows and one of a single
// row. The column order matters to the tests: a posted value's parameter is named after its
// column's index, which makes sale_amount :v2. The second row has NULL for both amount and date.
ScriptedConnection carsConnection()
{
    ScriptedConnection c;
    c.chunkSize = 2;
    c.columns = {{QStringLiteral("id"), ColumnType::Integer, 0},
                 {QStringLiteral("ctrl_num"), ColumnType::String, 10},
                 {QStringLiteral("sale_amount"), ColumnType::Float, 0},
                 {QStringLiteral("sale_date"), ColumnType::DateTime, 0}};
    c.rows = {{qint64(1), QStringLiteral("A100"), 1500.5, QDateTime(QDate(2026, 12, 1), QTime(10, 30))},
              {qint64(2), QStringLiteral("A101"), QVariant(), QVariant()},
              {qint64(3), QStringLiteral("A102"), 99.0, QDateTime(QDate(2026, 12, 2), QTime(0, 0))}};
    return c;
}

// Streams its rows in chunks of two, waiting between the second and third chunk as a slow
// network would, the event loop running meanwhile.
class PausingConnection : public ScriptedConnection
{
public:
    // Milliseconds to wait before the third chunk; 0 streams without a stop.
    int pauseMs = 0;

    // The statement and its parameters are ignored. The header goes out before the rows because
    // the columns must be known to read them, and the result is the total row count, not the
    // number of chunks.
    qint64 OpenQuery(const QString &, const ParamList &, const HeaderCallback &onHeader, const RowsCallback &onRows) override
    {
        onHeader(columns);
        for (int i = 0; i < rows.size(); i += 2) {
            // With steps of two, i == 4 is the chunk holding rows 5 and 6. qWait keeps the event
            // loop turning, so a timer that holds rows back can fire in the middle of the fetch.
            if (i == 4 && pauseMs > 0)
                QTest::qWait(pauseMs);
            // mid() gives what is left when fewer than two rows remain: nine rows go out as 2, 2,
            // 2, 2 and 1.
            QList<QVariantList> chunk = rows.mid(i, 2);
            onRows(chunk);
        }
        return rows.size();
    }
};

// Charges with a numeric(12,2) amount, as the server describes it, and a float column.
ScriptedConnection chargesConnection()
{
    ScriptedConnection c;
    // The amount's size packs the precision above the low 16 bits and the scale in them: 12 *
    // 65536 + 2 = 786434. The typed text tests depend on both parts, which leave room for ten
    // digits before the point and two after it.
    c.columns = {{QStringLiteral("id"), ColumnType::Integer, 0},
                 {QStringLiteral("amount"), ColumnType::Decimal, 12 * 65536 + 2},
                 {QStringLiteral("rate"), ColumnType::Float, 0}};
    // Amounts are made from text so that the scale survives: "1234.50" keeps its last zero, which
    // a double would lose. Dereferencing the result requires text that parses, so a changed
    // literal here must stay a valid number.
    c.rows = {{qint64(1), QVariant::fromValue(*Decimal::fromText("1234.50")), 0.5},
              {qint64(2), QVariant::fromValue(*Decimal::fromText("-0.10")), QVariant()}};
    return c;
}

// A column of every type the wire carries (more than eight, so the NULL marks take two bytes),
// with a NULL in each column somewhere.
ScriptedConnection everyTypeConnection()
{
    ScriptedConnection c;
    c.columns = {{QStringLiteral("id"), ColumnType::Integer, 0},
                 {QStringLiteral("name"), ColumnType::String, 20},
                 {QStringLiteral("amount"), ColumnType::Decimal, 12 * 65536 + 2},
                 {QStringLiteral("rate"), ColumnType::Float, 0},
                 {QStringLiteral("sold"), ColumnType::DateTime, 0},
                 {QStringLiteral("due"), ColumnType::Date, 0},
                 {QStringLiteral("paid"), ColumnType::Boolean, 0},
                 {QStringLiteral("photo"), ColumnType::Bytes, 0},
                 {QStringLiteral("note"), ColumnType::String, 0},
                 {QStringLiteral("lot"), ColumnType::Integer, 0},
                 {QStringLiteral("yard"), ColumnType::String, 10}};
    const auto amount = [](const char *text) { return QVariant::fromValue(*Decimal::fromText(QByteArrayView(text))); };
    // Some values are picked to expose a lossy path. The photo bytes start with a zero, hence the
    // explicit length of 3, and 9007199254740993 is 2^53 + 1, which a double cannot hold. The
    // fourth row has a NULL id, so even the key column is tested with one.
    c.rows = {{qint64(1), QStringLiteral("A100"), amount("1234.50"), 0.25, QDateTime(QDate(2026, 12, 1), QTime(10, 30, 15, 250)),
               QDate(2026, 12, 31), true, QByteArray("\x00\x01\xff", 3), QString(""), qint64(-7), QStringLiteral("NORTH")},
              {qint64(2), QVariant(), amount("-0.10"), QVariant(), QVariant(), QVariant(), false, QVariant(), QVariant(), QVariant(),
               QVariant()},
              {qint64(3), QStringLiteral("größe €"), QVariant(), -1e-5, QDateTime(QDate(1999, 1, 2), QTime(0, 0)), QDate(1900, 3, 1),
               QVariant(), QByteArray(""), QStringLiteral("a\nb"), qint64(9007199254740993), QVariant()},
              {QVariant(), QStringLiteral("last"), amount("0.00"), 3.0, QVariant(), QDate(2026, 1, 1), true, QByteArray("x"),
               QStringLiteral("note"), qint64(0), QStringLiteral("SOUTH")}};
    return c;
}

} // namespace

// Checks the client dataset, its grid model and scoped transactions without a server. The dataset
// tests build a scripted connection first and the dataset on it second, so the connection outlives
// the dataset that points to it. Edits go through fields, Post or Delete turns them into
// statements, and the tests compare the connection's log and the parameters it received. The log
// also holds the opening select, which is why many tests clear it just before the step they
// measure. Names ending in _data fill the table for the test of the same name.
class TestDataSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows pair a statement with the parameter names expected from it, in order of first
    // appearance and without repeats.
    void sqlParamNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "select * from pl_pool where code = upper( :logindomain)" << QStringList{"logindomain"};
        // Names are matched without regard to case and the first spelling is kept: :UserID
        // followed by :userid gives the one name UserID.
        QTest::newRow("repeated, case") << "where (:UserID = 0) or (UserID = :userid)" << QStringList{"UserID"};
        // Neither the double colon of a cast nor the colon of := starts a parameter, so :a is the
        // sole name found.
        QTest::newRow("cast and assignment") << "select x::text, :a from t where y := 1" << QStringList{"a"};
        // The line comment ends at the newline, so :yes on the next line counts, while the names
        // in the literal, the quoted identifier and both comments do not.
        QTest::newRow("literals and comments")
            << "select ':no', \":nor\" -- :comment\n, :yes /* :block */ from dual" << QStringList{"yes"};
        // A doubled quote stays inside the literal. Ending the literal at the first of the two
        // would turn :not into a parameter.
        QTest::newRow("doubled quotes") << "select 'it''s :not' , :p" << QStringList{"p"};
        // Text between the two $$ marks is skipped like a literal, and scanning resumes after the
        // closing one, where :out is found.
        QTest::newRow("dollar quoted") << "do $$ begin perform :inside; end $$; select :out" << QStringList{"out"};
        // A $ followed by a digit opens no dollar quoted text; otherwise the rest of the
        // statement, with :named, would be swallowed.
        QTest::newRow("positional dollar") << "select $1, :named" << QStringList{"named"};
        QTest::newRow("time literal text") << "select to_char(sysdate, 'HH24:MI:SS')" << QStringList{};
    }

    void sqlParamNames()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QCOMPARE(SqlParamNames(sql), names);
    }

    void opensStreamsAndNavigates()
    {
        ScriptedConnection c = carsConnection();
        TAstaClientDataSet ds(nullptr, &c);
        // The object name is set because the error text for an unknown field begins with it, as
        // checked further down.
        ds.setObjectName(QStringLiteral("adsCars"));
        ds.SetSQL(QStringLiteral("select * from pl_inventory where pool_id = :pool_id and id > :min_id"));
        // The parameter is found although its case differs from that in the SQL.
        ds.ParamByName(QStringLiteral("POOL_ID"))->SetValue(7);
        // A parameter set to an empty QVariant is still sent, as NULL, rather than left out; the
        // check on min_id after the open shows it.
        ds.ParamByName(QStringLiteral("min_id"))->SetValue(QVariant());
        int fetchedSignals = 0;
        connect(&ds, &TAstaClientDataSet::rowsFetched, this, [&] { ++fetchedSignals; });
        ds.Open();

        // Three rows in chunks of two make two signals, one per chunk and not one per row.
        QCOMPARE(fetchedSignals, 2);
        QCOMPARE(c.lastQueryParams.asInteger("pool_id"), 7);
        QVERIFY(c.lastQueryParams.find("min_id")->isNull());
        QCOMPARE(ds.RecordCount(), 3);
        // Record numbers start at 1, and a fresh open stands on the first row.
        QCOMPARE(ds.RecNo(), 1);
        QCOMPARE(ds.FieldByName(QStringLiteral("CTRL_NUM"))->AsString(), QStringLiteral("A100"));
        QCOMPARE(ds.FieldByName(QStringLiteral("sale_amount"))->AsFloat(), 1500.5);
        QCOMPARE(ds.FieldByName(QStringLiteral("sale_date"))->AsString(), QStringLiteral("12/01/2026 10:30:00"));

        QStringList seen;
        // The loop ends with the cursor past the last row. The Locate after it still finds row 2,
        // so a search covers the whole dataset and does not start at the cursor.
        for (ds.First(); !ds.Eof(); ds.Next())
            seen << ds.FieldByName(QStringLiteral("id"))->AsString();
        QCOMPARE(seen, (QStringList{"1", "2", "3"}));
        QVERIFY(ds.Locate(QStringLiteral("ctrl_num"), QStringLiteral("a101"), Qt::CaseInsensitive));
        QCOMPARE(ds.RecNo(), 2);
        QVERIFY(ds.FieldByName(QStringLiteral("sale_amount"))->IsNull());
        // A failed search leaves the cursor where it was, here on row 2, so callers need not save
        // and restore the position.
        QVERIFY(!ds.Locate(QStringLiteral("ctrl_num"), QStringLiteral("Z9")));
        QCOMPARE(ds.RecNo(), 2);

        // A try block is used instead of the throwing macro because the message itself is
        // compared, not just the exception's type.
        try {
            ds.FieldByName(QStringLiteral("nope"));
            QFAIL("no exception");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("adsCars: Field 'nope' not found"));
        }
        // Closing drops the fields along with the rows, so fields have to be looked up again after
        // the next open.
        ds.Close();
        QVERIFY(!ds.Active());
        QCOMPARE(ds.FieldCount(), 0);
    }

    void macrosAreReplacedAsText()
    {
        ScriptedConnection c = carsConnection();
        TAstaClientDataSet ds(nullptr, &c);
        // Once declared, :Security is treated as a macro and not as a parameter, which is why the
        // parameter count below is 1 although the SQL has two names with colons.
        ds.DeclareMacro(QStringLiteral("Security"));
        ds.SetSQL(QStringLiteral("select * from v_pl_cars where pool_id = :pool_id :Security"));
        QCOMPARE(ds.Params().size(), 1);
        // The macro is found whatever its case. Its text goes into the statement unquoted and as
        // it stands, while :pool_id next to it remains a bound parameter.
        ds.SetMacro(QStringLiteral("security"), QStringLiteral("and yard_id in (1,2)"));
        QCOMPARE(ds.ExpandedSQL(), QStringLiteral("select * from v_pl_cars where pool_id = :pool_id and yard_id in (1,2)"));
        ds.ParamByName(QStringLiteral("pool_id"))->SetValue(1);
        ds.Open();
        // The connection receives the expanded statement, not the text given to SetSQL.
        QCOMPARE(c.log.last(), ds.ExpandedSQL());
    }

    void editPostsChangedColumnsOnlyInOneTransaction()
    {
        ScriptedConnection c = carsConnection();
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from pl_inventory"));
        ds.UpdateTableName = QStringLiteral("PL_INVENTORY");
        // Key names match fields without regard to case: "ID" finds the column id, and the WHERE
        // clause below uses the column's own spelling.
        ds.PrimeFields = {QStringLiteral("ID")};
        ds.Open();
        // Writing to a field puts a browsing dataset into edit state by itself; no call of Edit()
        // is needed first.
        ds.FieldByName(QStringLiteral("sale_amount"))->SetAsFloat(1750);
        QCOMPARE(ds.state(), TDataSet::dsEdit);
        // This writes the value the field already has. A post compares values and not writes, so
        // ctrl_num is missing from the UPDATE below.
        ds.FieldByName(QStringLiteral("ctrl_num"))->SetAsString(QStringLiteral("A100"));
        c.log.clear();
        ds.Post();
        // Parameter numbers are positions: v2 is the value of column 2, sale_amount, and k0 is the
        // first key field. The single statement is wrapped in its own transaction.
        QCOMPARE(c.log, (QStringList{"BEGIN", "UPDATE PL_INVENTORY SET sale_amount = :v2 WHERE id = :k0", "COMMIT"}));
        QCOMPARE(c.execParams.last().asFloat("v2"), 1750.0);
        QCOMPARE(c.execParams.last().asInteger("k0"), 1);
        QCOMPARE(ds.state(), TDataSet::dsBrowse);
        QCOMPARE(ds.FieldByName(QStringLiteral("sale_amount"))->AsFloat(), 1750.0);

        // Nothing changed: nothing sent.
        c.log.clear();
        // An edit without a change does not even open a transaction, so the log stays empty.
        ds.Edit();
        ds.Post();
        QCOMPARE(c.log, QStringList());
    }

    // A decimal field keeps the database's text, reads exactly as Money, shows a figure to the
    // code that wants one, and posts back as an exact decimal parameter.
    void decimalFieldsAreExact()
    {
        ScriptedConnection c = chargesConnection();
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from pl_inventory_charges"));
        ds.UpdateTableName = QStringLiteral("pl_inventory_charges");
        ds.PrimeFields = {QStringLiteral("id")};
        ds.Open();
        // The field object follows the cursor. The same pointer is used below after Locate and
        // Next, and reads the row that is current then.
        TField *amount = ds.FieldByName(QStringLiteral("amount"));
        QCOMPARE(amount->AsDecimalText(), QStringLiteral("1234.50"));
        QCOMPARE(amount->AsString(), QStringLiteral("1234.5")); // plain number text, as a float showed
        QCOMPARE(amount->AsMoney(), Money::fromCents(123450));
        QCOMPARE(amount->AsFloat(), 1234.5);
        // Half rounds up here: 1234.5 gives 1235, where truncation or rounding half to even would
        // both give 1234.
        QCOMPARE(amount->AsInteger(), qint64(1235));
        // Found by a number of any kind.
        QVERIFY(ds.Locate(QStringLiteral("amount"), -0.1));
        QCOMPARE(ds.RecNo(), 2);
        // A Money value finds a decimal cell by its amount, so the search value and the column
        // need not be of one type.
        QVERIFY(ds.Locate(QStringLiteral("amount"), QVariant::fromValue(Money::fromCents(123450))));
        QCOMPARE(ds.RecNo(), 1);

        // Money counts in ten-thousandths: 12345678 units are 1234.5678. Set by the program, the
        // amount keeps all four decimals although the column has two; the limit tested for typed
        // text is not applied here.
        amount->SetAsMoney(Money::fromUnits(12345678));
        QCOMPARE(amount->AsDecimalText(), QStringLiteral("1234.5678"));
        // The typed thousands separator is dropped on the way in, and the parameter checked below
        // goes out as 1250.05.
        amount->SetAsString(QStringLiteral("1,250.05"));
        c.log.clear();
        ds.Post();
        // Two writes to the same field still give one assignment, with the last value. The
        // untouched rate column is not sent.
        QCOMPARE(c.log, (QStringList{"BEGIN", "UPDATE pl_inventory_charges SET amount = :v1 WHERE id = :k0", "COMMIT"}));
        const ParamItem *bound = c.execParams.last().find("v1");
        QCOMPARE(bound->type(), ParamType::Decimal);
        QCOMPARE(bound->toString(), QStringLiteral("1250.05"));

        // A null amount reads as 0; a value that is no amount is refused naming the field.
        ds.Next();
        // A cleared amount reads as zero through AsMoney but as empty text through AsDecimalText,
        // so code that must tell NULL from 0 cannot rely on AsMoney.
        amount->Clear();
        QCOMPARE(amount->AsMoney(), Money());
        QCOMPARE(amount->AsDecimalText(), QString());
        // Five decimals do not fit Money's four, so reading this as an amount throws instead of
        // rounding it to zero.
        amount->SetValue(QVariant::fromValue(*Decimal::fromText("0.00001")));
        amount->DisplayLabel = QStringLiteral("Amount");
        QVERIFY_THROWS_EXCEPTION(EConvertError, amount->AsMoney());
    }

    // Fields of other types read as amounts too: a float through the named conversion, blank
    // text as no amount (0), decimal text exactly; other text is refused.
    void amountsFromOtherColumns()
    {
        ScriptedConnection c = carsConnection();
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from pl_inventory"));
        ds.Open();
        // The float 1500.5 becomes 150050 cents.
        QCOMPARE(ds.FieldByName(QStringLiteral("sale_amount"))->AsMoney(), Money::fromCents(150050));
        TField *text = ds.FieldByName(QStringLiteral("ctrl_num"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, text->AsMoney());
        text->SetValue(QStringLiteral(" "));
        QCOMPARE(text->AsMoney(), Money());
        text->SetValue(QStringLiteral("12.50"));
        QCOMPARE(text->AsMoney(), Money::fromCents(1250));
        // Setting the values above began an edit; cancelling ends it without a post.
        ds.Cancel();
    }

    // Typed text is read in the workstation's notation, then as amounts are shown; what cannot
    // be read, or that the column would round, is refused naming the field, and the field and
    // the dataset's state stay as they were.
    void typedTextIntoNumberFields_data()
    {
        // A non-empty message marks a refusal. The stored text alone cannot, since it is also
        // empty for the input that makes the field null.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addColumn<QString>("message");
        QTest::newRow("grouped") << "en_US" << "amount" << "1,234.56" << "1234.56" << "";
        QTest::newRow("German") << "de_DE" << "amount" << "1.234,56" << "1234.56" << "";
        // Read as German the comma would be the decimal sign and the point after it would not fit,
        // so the text is read a second time in the notation amounts are shown in.
        QTest::newRow("German, as shown") << "de_DE" << "amount" << "1,234.56" << "1234.56" << "";
        // The third decimal is a zero, so dropping it loses nothing and 7.50 is stored. Compare
        // 0.125 below, which would have to be rounded and is refused.
        QTest::newRow("trailing zeros") << "en_US" << "amount" << "7.500" << "7.50" << "";
        // Blank text is accepted and clears the field; both the stored text and the message are
        // empty in this case.
        QTest::newRow("empty is null") << "en_US" << "amount" << "  " << "" << "";
        QTest::newRow("letters") << "en_US" << "amount" << "12a" << "" << "amount: \"12a\" is not an amount.";
        QTest::newRow("more decimals than the column") << "en_US" << "amount" << "0.125" << ""
                                                       << "amount: \"0.125\" has more than 2 decimals.";
        // The value has eleven digits before the point, and numeric(12,2) leaves room for 12 - 2 =
        // 10.
        QTest::newRow("larger than the column") << "en_US" << "amount" << "12345678901" << ""
                                                << "amount: \"12345678901\" is larger than the field takes.";
        QTest::newRow("float, German") << "de_DE" << "rate" << "0,75" << "0.75" << "";
        QTest::newRow("float, letters") << "en_US" << "rate" << "x" << "" << "rate: \"x\" is not a number.";
    }

    void typedTextIntoNumberFields()
    {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        // A default constructed QLocale is a copy of the current default, kept here so it can be
        // put back.
        const QLocale workstation;
        QLocale::setDefault(QLocale(locale));
        ScriptedConnection c = chargesConnection();
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from pl_inventory_charges"));
        ds.Open();
        TField *f = ds.FieldByName(field);
        // The cursor is on the first row, so this is the old value of that row, which a refused
        // input must leave in place.
        const QString before = f->AsString();
        QString refused;
        try {
            f->SetAsString(typed);
        } catch (const EConvertError &e) {
            refused = e.message();
        }
        // The locale is restored before the first comparison because a failing QCOMPARE returns
        // from the function at once. Restored any later, a failure would leave its locale to the
        // tests that follow.
        QLocale::setDefault(workstation);
        QCOMPARE(refused, message);
        // A refused text must not begin an edit either: the dataset is still browsing, as it was
        // before the write.
        if (!message.isEmpty()) {
            QCOMPARE(f->AsString(), before);
            QCOMPARE(ds.state(), TDataSet::dsBrowse);
        } else if (field == QLatin1String("amount")) {
            QCOMPARE(f->AsDecimalText(), stored);
        } else {
            QCOMPARE(f->AsFloat(), stored.toDouble());
        }
    }

    // A money parameter goes out as a decimal item, its text exact.
    void moneyParametersBindAsDecimalText()
    {
        ScriptedConnection c;
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("update t set amount = :amount"));
        // The parameter already exists because SetSQL took its name from the statement. Its
        // direction and type need no declaration before the amount is set.
        ds.ParamByName(QStringLiteral("amount"))->SetAsMoney(Money::fromCents(-123450));
        ds.ExecSQL();
        const ParamItem *item = c.execParams.last().find("amount");
        QCOMPARE(item->type(), ParamType::Decimal);
        QCOMPARE(item->toString(), QStringLiteral("-1234.50"));
        // A parameter's amount comes back as an optional, unlike a field's, where NULL reads as 0.
        QCOMPARE(ds.ParamByName(QStringLiteral("amount"))->AsMoney(), std::optional<Money>(Money::fromCents(-123450)));
    }

    void failedPostKeepsTheEdit()
    {
        ScriptedConnection c = carsConnection();
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from pl_inventory"));
        ds.UpdateTableName = QStringLiteral("pl_inventory");
        ds.PrimeFields = {QStringLiteral("id")};
        ds.Open();
        // The text has 13 characters and the column takes 10. The field accepts it unchanged, so
        // the refusal comes from the statement in this test and not from the write.
        ds.FieldByName(QStringLiteral("ctrl_num"))->SetAsString(QStringLiteral("A100-TOO-LONG"));
        // Makes the scripted connection fail the UPDATE, that is, after the transaction has begun.
        // The post therefore has to roll back before it passes the error on.
        c.failOn = QStringLiteral("UPDATE");
        c.log.clear();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Post());
        QCOMPARE(c.log.last(), QStringLiteral("ROLLBACK"));
        // The dataset stays in edit state with both the new text and the old value, so the user
        // can correct the entry and post again or cancel.
        QCOMPARE(ds.state(), TDataSet::dsEdit);
        QCOMPARE(ds.FieldByName(QStringLiteral("ctrl_num"))->AsString(), QStringLiteral("A100-TOO-LONG"));
        QCOMPARE(ds.FieldByName(QStringLiteral("ctrl_num"))->OldValue().toString(), QStringLiteral("A100"));

        // A row that is gone on the server is not silently "saved".
        c.failOn.clear();
        // The UPDATE now runs without an error but matches no row. The post counts that as a
        // failure too and keeps the edit open.
        c.rowsAffected = 0;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Post());
        QCOMPARE(ds.state(), TDataSet::dsEdit);
    }

    void insertCancelAndDelete()
    {
        ScriptedConnection c = carsConnection();
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from pl_inventory"));
        ds.UpdateTableName = QStringLiteral("pl_inventory");
        ds.PrimeFields = {QStringLiteral("id")};
        ds.Open();
        // The tester checks the model's signals and indexes during the changes below and reports a
        // breach as a test failure. The model belongs to the dataset, and the tester, declared
        // later, is destroyed before both.
        QAbstractItemModelTester tester(new TDataSetModel(&ds, &ds), QAbstractItemModelTester::FailureReportingMode::QtTest);

        ds.Append();
        QCOMPARE(ds.RecordCount(), 4);
        ds.Cancel();
        QCOMPARE(ds.RecordCount(), 3);
        // The one entry is the opening select: appending and cancelling sent nothing.
        QCOMPARE(c.log.size(), 1);

        ds.Append();
        // The id is given as text to an integer column, and the parameter checked below still
        // reads as the number 4.
        ds.FieldByName(QStringLiteral("id"))->SetValue(QStringLiteral("4"));
        ds.FieldByName(QStringLiteral("ctrl_num"))->SetAsString(QStringLiteral("A103"));
        // Day count zero stands for no date: sale_date is missing from the INSERT below just like
        // sale_amount, which was not set at all.
        ds.FieldByName(QStringLiteral("sale_date"))->SetAsDateTime(fromDayCount(0));
        c.log.clear();
        ds.Post();
        // Columns without a value are left out of the INSERT, so the database can apply its own
        // defaults to them.
        QCOMPARE(c.log, (QStringList{"BEGIN", "INSERT INTO pl_inventory (id, ctrl_num) VALUES (:v0, :v1)", "COMMIT"}));
        QCOMPARE(c.execParams.last().asInteger("v0"), 4);

        ds.First();
        c.log.clear();
        ds.Delete();
        QCOMPARE(c.log, (QStringList{"BEGIN", "DELETE FROM pl_inventory WHERE id = :k0", "COMMIT"}));
        QCOMPARE(ds.RecordCount(), 3);
        // After a delete the cursor stands on the row that moved up into the gap, here the one
        // with id 2.
        QCOMPARE(ds.FieldByName(QStringLiteral("id"))->AsInteger(), 2);

        c.failOn = QStringLiteral("DELETE");
        // The row leaves the dataset when the server has deleted it; a failed DELETE keeps it, so
        // the count is still 3.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Delete());
        QCOMPARE(ds.RecordCount(), 3);
    }

    void withoutUpdateTableEditsStayLocal()
    {
        ScriptedConnection c = carsConnection();
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from pl_inventory"));
        ds.Open();
        ds.FieldByName(QStringLiteral("ctrl_num"))->SetAsString(QStringLiteral("LOCAL"));
        ds.Post();
        // With no update table named, Post keeps the change in memory, and the log still holds
        // just the opening select.
        QCOMPARE(c.log.size(), 1);
        QCOMPARE(ds.FieldByName(QStringLiteral("ctrl_num"))->AsString(), QStringLiteral("LOCAL"));
    }

    void procedureOutputs()
    {
        ScriptedConnection c;
        // Scripts the value the procedure returns for its output parameter.
        c.procResult.add(QStringLiteral("SRESULT"), QStringLiteral("OK"));
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetStoredProcName(QStringLiteral("PL_AUCTION_REGISTER_BIDDER"));
        ds.AddParam(QStringLiteral("IAUCTIONID"))->SetValue(5);
        // Declared with direction and type because no value is set from which to tell them. The
        // direction must reach the connection, which is checked below.
        ds.AddParam(QStringLiteral("SRESULT"), ParamDirection::Output, ParamType::String);
        ds.ExecProc();
        QCOMPARE(c.log.last(), QStringLiteral("CALL PL_AUCTION_REGISTER_BIDDER"));
        QCOMPARE(c.lastQueryParams.find("SRESULT")->direction(), ParamDirection::Output);
        // The returned value is copied back into the dataset's own parameter, matched by name
        // without regard to case.
        QCOMPARE(ds.ParamByName(QStringLiteral("sresult"))->AsString(), QStringLiteral("OK"));
    }

    void readableTitles_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::newRow("words") << "company_name" << "Company Name";
        QTest::newRow("upper case") << "CHECKIN_DATE" << "Checkin Date";
        // The word num turns into a number sign wherever it stands in the name.
        QTest::newRow("number sign") << "car_num_bought" << "Car # Bought";
        QTest::newRow("abbreviations") << "auction_id" << "Auction ID";
        // The whole name has a title of its own; replacing word by word would give "Ctrl #".
        QTest::newRow("stock") << "ctrl_num" << "Stock #";
        QTest::newRow("one word") << "guests" << "Guests";
        // Underscores at the ends make no empty words, so no stray spaces appear in the title.
        QTest::newRow("stray underscores") << "_vin_" << "VIN";
        // With no word left, the name itself is returned, so a column heading is not blank.
        QTest::newRow("only underscores") << "__" << "__";
    }

    void readableTitles()
    {
        QFETCH(QString, field);
        QFETCH(QString, title);
        QCOMPARE(TDataSetModel::ReadableTitle(field), title);
    }

    void modelFollowsStreamingRows()
    {
        ScriptedConnection c = carsConnection();
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from pl_inventory"));
        // The model is attached before the open, so it has to follow the columns and both chunks
        // as they arrive instead of finding them ready.
        TDataSetModel model(&ds);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ds.Open();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 4);
        // A column nobody titled reads as words, never as the field's name.
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Stock #"));
        // A label given by the window replaces the derived title, and the model shows it without
        // being told of the change.
        ds.Field(1)->DisplayLabel = QStringLiteral("Lot");
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Lot"));
        // A float column shows two decimals but no thousands separators, unlike a decimal column,
        // where 1234.50 is shown as 1,234.50.
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("1500.50"));
        // The value is midnight of that day, and the cell shows the date without a time.
        QCOMPARE(model.data(model.index(2, 3)).toString(), QStringLiteral("12/02/2026"));
        ds.Close();
        QCOMPARE(model.rowCount(), 0);
    }

    // A decimal cell shows in the money display, right-aligned, and gives its exact value to the
    // code that asks for it.
    void modelShowsDecimals()
    {
        ScriptedConnection c = chargesConnection();
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from pl_inventory_charges"));
        TDataSetModel model(&ds);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ds.Open();
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("1,234.50"));
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("-0.10"));
        QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // ValueRole returns the Decimal itself with its scale. The display text, with its
        // separators, is not meant to be parsed back.
        QCOMPARE(model.data(model.index(0, 1), TDataSetModel::ValueRole).value<Decimal>().toString(), QStringLiteral("1234.50"));
    }

    // An amount whose window gives it no format of its own reads the same in a grid column and
    // in a read-only label beside it: thousands separators and two decimals, the cents rounded
    // half away from zero as every amount mask rounds them, never through a double. Whole
    // numbers (counts, ids) are no amounts and keep their own text.
    void unformattedAmountsShowOneWay_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        const auto decimal = [](const char *text) { return QVariant::fromValue(*Decimal::fromText(QByteArray(text))); };
        QTest::newRow("grouped") << decimal("1234.5") << "1,234.50";
        QTest::newRow("negative") << decimal("-1234.5") << "-1,234.50";
        QTest::newRow("zero") << decimal("0") << "0.00";
        // The value rounds to zero and the sign goes with it; "-0.00" would be wrong here.
        QTest::newRow("below half a cent, negative") << decimal("-0.004") << "0.00";
        QTest::newRow("largest amount a column holds") << decimal("9999999999.99") << "9,999,999,999.99";
        QTest::newRow("three decimals, half up") << decimal("12.345") << "12.35";
        QTest::newRow("three decimals, half down negative") << decimal("-12.345") << "-12.35";
        // Rounding happens once, from the full value. Going through three decimals first would
        // make 12.3449 into 12.345 and then 12.35.
        QTest::newRow("three decimals, below half") << decimal("12.3449") << "12.34";
        // Twenty digits are more than a double can hold, so this row fails if the formatting
        // passes through one.
        QTest::newRow("beyond the money range") << decimal("12345678901234567.891") << "12,345,678,901,234,567.89";
        QTest::newRow("an amount set by the program") << QVariant::fromValue(Money::fromCents(-125050)) << "-1,250.50";
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("whole number") << QVariant(qint64(1234)) << "1234";
    }
    void unformattedAmountsShowOneWay()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        ScriptedConnection c;
        // The value's own type decides the column's: a qint64 needs an Integer column, or it would
        // be shown as an amount.
        const bool whole = value.typeId() == QMetaType::LongLong;
        c.columns = {{QStringLiteral("id"), ColumnType::Integer, 0},
                     {QStringLiteral("amount"), whole ? ColumnType::Integer : ColumnType::Decimal, 0}};
        // A Money value does not come from the server, so its row starts with NULL and the value
        // is written through the field after the open. Decimals, NULL and whole numbers arrive as
        // row data.
        c.rows = {{qint64(1), Decimal::holds(value) || !value.isValid() || whole ? value : QVariant()}};
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select id, amount from pl_inventory_charges"));
        TDataSetModel model(&ds);
        ds.Open();
        TField *amount = ds.FieldByName(QStringLiteral("amount"));
        // No update table is set, so this post stays local and merely ends the edit.
        if (value.metaType() == QMetaType::fromType<Money>()) {
            amount->SetValue(value);
            ds.Post();
        }
        QCOMPARE(model.data(model.index(0, 1)).toString(), shown);
        QCOMPARE(amount->DisplayText(), shown);
        // A format the window gives still wins.
        if (!shown.isEmpty() && !whole) {
            amount->DisplayFormat = QStringLiteral("$#,##0.00");
            // The sign goes before the currency mark: "-1,250.50" becomes "-$1,250.50". Both
            // branches are made QString explicitly because, where string concatenation yields
            // builder types, the two would differ and the conditional would not compile.
            const QString total = shown.startsWith(u'-') ? QString(QStringLiteral("-$") + shown.mid(1)) : QString(u'$' + shown);
            QCOMPARE(model.data(model.index(0, 1)).toString(), total);
        }
    }

    // Chunks in quick succession reach the views together: the first at once, the rest when
    // the fetch ends or when they have waited long enough, never one announcement per chunk.
    void modelAnnouncesCloseChunksTogether()
    {
        PausingConnection c;
        c.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}};
        for (int i = 1; i <= 9; ++i)
            c.rows.append(QVariantList{qint64(i)});
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select id from pl_inventory"));
        TDataSetModel model(&ds);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<int> shownWhileFetching;
        int shownAtOpen = -1;
        int announcements = 0;
        // Records how many rows the model shows at each chunk, which tells rows already announced
        // from rows still held back.
        connect(&ds, &TAstaClientDataSet::rowsFetched, this, [&] { shownWhileFetching << model.rowCount(); });
        connect(&ds, &TAstaClientDataSet::afterOpen, this, [&] { shownAtOpen = model.rowCount(); });
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&] { ++announcements; });

        ds.Open();
        // Nine rows make five chunks. The first two rows are shown at once, and the model stays at
        // 2 while the other chunks follow closely.
        QCOMPARE(shownWhileFetching, (QList<int>{2, 2, 2, 2, 2}));
        // The rows held back are announced before afterOpen, so its handlers already find the
        // model complete.
        QCOMPARE(shownAtOpen, 9);
        // One announcement is for the first two rows and one for the remaining seven.
        QCOMPARE(announcements, 2);
        QCOMPARE(model.data(model.index(8, 0)).toLongLong(), 9);

        // A pause longer than the announcement interval shows the rows held back meanwhile,
        // before the fetch ends.
        ds.Close();
        shownWhileFetching.clear();
        // Three times the interval leaves a margin, so the model's timer has fired by the time the
        // wait ends, even on a slow machine.
        c.pauseMs = 3 * TDataSetModel::kAnnounceMs;
        ds.Open();
        QCOMPARE(shownWhileFetching.size(), 5);
        QCOMPARE(shownWhileFetching.first(), 2);
        // Index 2 is the signal for the third chunk, which comes after the pause. The two rows of
        // the second chunk must be visible by then, 2 + 2 = 4; the check allows more because the
        // third chunk may be announced right away as well.
        QVERIFY2(shownWhileFetching.at(2) >= 4, qPrintable(QString::number(shownWhileFetching.at(2))));
        QCOMPARE(model.rowCount(), 9);
    }

    // Rows kept as the bytes they came in read back cell for cell, and of the same types, as the
    // same rows handed over as values: every column type, NULLs in each, more than eight columns.
    void packedRowsReadAsTheValuesTheyCarry()
    {
        ScriptedConnection plain = everyTypeConnection();
        ScriptedConnection wire = everyTypeConnection();
        // The same rows are delivered as encoded bytes here, while the other connection hands them
        // over as values.
        wire.wireChunks = true;
        TAstaClientDataSet values(nullptr, &plain);
        TAstaClientDataSet packed(nullptr, &wire);
        for (TAstaClientDataSet *ds : {&values, &packed}) {
            ds->SetSQL(QStringLiteral("select * from t"));
            ds->Open();
        }
        QCOMPARE(packed.RecordCount(), values.RecordCount());
        QCOMPARE(packed.FieldCount(), values.FieldCount());
        for (int r = 0; r < values.RecordCount(); ++r) {
            for (int c = 0; c < values.FieldCount(); ++c) {
                const QVariant want = values.CellValue(r, c);
                const QVariant got = packed.CellValue(r, c);
                const QByteArray where = QStringLiteral("row %1, %2").arg(r).arg(values.Field(c)->FieldName()).toUtf8();
                // Type and validity are compared besides the text, because values of different
                // types can have the same text, and a NULL could pass for a blank value.
                QVERIFY2(got.metaType() == want.metaType(), where.constData());
                QVERIFY2(got.isValid() == want.isValid(), where.constData());
                QVERIFY2(TField::ValueText(got) == TField::ValueText(want), where.constData());
            }
        }
        // Fields, finds and the grid's model read them as any rows.
        QVERIFY(packed.Locate(QStringLiteral("name"), QStringLiteral("größe €")));
        QCOMPARE(packed.RecNo(), 3);
        // Had the number passed through a double, it would read 9007199254740992.
        QCOMPARE(packed.FieldByName(QStringLiteral("lot"))->AsInteger(), qint64(9007199254740993));
        packed.SetRecNo(2);
        QCOMPARE(packed.FieldByName(QStringLiteral("amount"))->AsMoney(), Money::fromCents(-10));
        QVERIFY(packed.Locate(QStringLiteral("amount"), QVariant::fromValue(Money::fromCents(123450))));
        QCOMPARE(packed.RecNo(), 1);
        QCOMPARE(packed.FieldByName(QStringLiteral("due"))->AsDateTime().date(), QDate(2026, 12, 31));
        TDataSetModel model(&packed);
        QCOMPARE(model.rowCount(), values.RecordCount());
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("A100"));
    }

    // A packed row written to keeps the written values and the rows around it stay as they came;
    // a cancelled edit, a new row, a removed one, a sort, a find and a copy each leave every
    // value in its place.
    void packedRowsTakeEdits()
    {
        ScriptedConnection wire = everyTypeConnection();
        wire.wireChunks = true;
        // Four rows in chunks of two put the edited third row at the start of the second chunk, so
        // the test also covers finding a row beyond the first block of bytes.
        wire.chunkSize = 2;
        TAstaClientDataSet ds(nullptr, &wire);
        ds.SetSQL(QStringLiteral("select * from t"));
        ds.Open();
        // A copy of the rows as they were sent, to compare with after the edits.
        const QList<QVariantList> came = wire.rows;
        // Takes a row index from 0, while SetRecNo counts from 1: the row edited after SetRecNo(3)
        // is nameAt(2).
        const auto nameAt = [&ds](int row) { return ds.CellValue(row, ds.FieldByName(QStringLiteral("name"))->Index()).toString(); };

        ds.SetRecNo(3);
        ds.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Edited"));
        ds.FieldByName(QStringLiteral("amount"))->SetAsString(QStringLiteral("12.34"));
        ds.Post();
        QCOMPARE(nameAt(2), QStringLiteral("Edited"));
        QCOMPARE(ds.FieldByName(QStringLiteral("amount"))->AsDecimalText(), QStringLiteral("12.34"));
        // Columns of the edited row that were not written must still read as they came, here the
        // date and the large number.
        QCOMPARE(ds.FieldByName(QStringLiteral("sold"))->AsDateTime(), QDateTime(QDate(1999, 1, 2), QTime(0, 0)));
        QCOMPARE(ds.FieldByName(QStringLiteral("lot"))->AsInteger(), qint64(9007199254740993));
        // The rows on both sides are untouched: the one before has a NULL name, which reads as
        // empty text, and the one after is still "last".
        QCOMPARE(nameAt(1), QString());
        QCOMPARE(nameAt(3), QStringLiteral("last"));

        ds.SetRecNo(1);
        ds.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Dropped"));
        // The old value is available during an edit for a column that was not written, too.
        QCOMPARE(ds.FieldByName(QStringLiteral("amount"))->OldValue().toString(), came.at(0).at(2).toString());
        ds.Cancel();
        QCOMPARE(nameAt(0), QStringLiteral("A100"));

        ds.Append();
        ds.FieldByName(QStringLiteral("id"))->SetAsInteger(99);
        ds.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("New"));
        ds.Post();
        QCOMPARE(ds.RecordCount(), came.size() + 1);
        QCOMPARE(nameAt(came.size()), QStringLiteral("New"));

        ds.First();
        ds.Delete();
        QCOMPARE(ds.RecordCount(), came.size());
        QCOMPARE(ds.FieldByName(QStringLiteral("id"))->AsInteger(), qint64(2));
        // The edited row moved from index 2 to 1 when the first row went, and its written values
        // must move with it.
        QCOMPARE(nameAt(1), QStringLiteral("Edited"));

        // The rows are now id 2, id 3 (edited), the one with a NULL id and id 99, so the order
        // passed is 3, 2, 1, 0.
        std::vector<int> reversed;
        for (int r = ds.RecordCount() - 1; r >= 0; --r)
            reversed.push_back(r);
        ds.ReorderRows(reversed);
        QCOMPARE(nameAt(0), QStringLiteral("New"));
        QCOMPARE(nameAt(1), QStringLiteral("last"));
        QVERIFY(ds.Locate(QStringLiteral("id"), 3));
        // After the reversal the edited row with id 3 is third, and a search must look at the rows
        // in their new order.
        QCOMPARE(ds.RecNo(), 3);
        QCOMPARE(ds.FieldByName(QStringLiteral("amount"))->AsDecimalText(), QStringLiteral("12.34"));

        // The copy has no connection, so its edits can go nowhere but its own rows.
        TAstaClientDataSet copy;
        copy.CloneFrom(ds);
        copy.SetRecNo(2);
        copy.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Copy only"));
        copy.Post();
        for (int r = 0; r < ds.RecordCount(); ++r) {
            for (int c = 0; c < ds.FieldCount(); ++c) {
                // Skips the one cell written in the copy: record 2 is row index 1, and name is
                // column 1.
                if (r == 1 && c == 1)
                    continue;
                QCOMPARE(TField::ValueText(copy.CellValue(r, c)), TField::ValueText(ds.CellValue(r, c)));
            }
        }
        QCOMPARE(copy.CellValue(1, 1).toString(), QStringLiteral("Copy only"));
        // The source keeps its value, so a write to the copy must not reach rows that the two may
        // share.
        QCOMPARE(ds.CellValue(1, 1).toString(), QStringLiteral("last"));
    }

    // A chunk that does not hold what it says is refused whole before a row of it is announced:
    // the dataset ends closed, as when a decoded chunk failed.
    void malformedChunksAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        // One row of a Boolean and a decimal: count, columns, bitmap, the flag, the amount's text.
        const auto chunk = [](quint32 rows, quint32 columns, quint8 flag, QByteArrayView amount) {
            QByteArray body;
            WireWriter writer(body);
            writer.u32(rows);
            writer.u32(columns);
            writer.u8(0);
            writer.u8(flag);
            writer.block(amount);
            return body;
        };
        // The well-formed chunk: one row, two columns, nothing NULL. The cases below differ from
        // it in one point each, so a refusal can be put down to that point.
        const QByteArray good = chunk(1, 2, 1, "12.50");
        QTest::newRow("cut short") << good.chopped(1);
        QTest::newRow("bytes left over") << good + QByteArray("x");
        // The count claims 1000 rows while the bytes hold one, so the count cannot be taken on its
        // word.
        QTest::newRow("more rows than bytes") << chunk(1000, 2, 1, "12.50");
        // Three columns are claimed against the two the header announced.
        QTest::newRow("other columns") << chunk(1, 3, 1, "12.50");
        // The structure is intact, but a flag must be 0 or 1. This case and the next show that the
        // values are checked too, not just the lengths.
        QTest::newRow("Boolean 2") << chunk(1, 2, 2, "12.50");
        QTest::newRow("no amount") << chunk(1, 2, 1, "12a");
    }

    void malformedChunksAreRefused()
    {
        QFETCH(QByteArray, body);
        // Hands the dataset one chunk of raw bytes exactly as given, after a header of two
        // columns. Overriding OpenQueryChunks bypasses the encoding the scripted connection would
        // do, which could not produce a malformed chunk.
        struct OneChunk : ScriptedConnection
        {
            QByteArray chunk;
            qint64 OpenQueryChunks(const QString &, const ParamList &, const HeaderCallback &onHeader, const RowsCallback &,
                                   const ChunkCallback &onChunk) override
            {
                onHeader({{QStringLiteral("flag"), ColumnType::Boolean, 0}, {QStringLiteral("amount"), ColumnType::Decimal, 0}});
                onChunk(chunk);
                return 1;
            }
        } c;
        c.chunk = body;
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from t"));
        int announced = 0;
        // Counts announcements from before the open, so that rows shown briefly and then withdrawn
        // would be noticed as well.
        connect(&ds, &TAstaClientDataSet::rowsInserted, this, [&announced] { ++announced; });
        QVERIFY_THROWS_EXCEPTION(ProtocolError, ds.Open());
        QVERIFY(!ds.Active());
        QCOMPARE(announced, 0);
        QCOMPARE(ds.RecordCount(), 0);
    }

    void nestedTransactionsJoinTheOuterOne()
    {
        ScriptedConnection c;
        {
            TScopedTransaction outer(c);
            {
                // An inner scope sends no BEGIN of its own, and its commit sends no COMMIT; the
                // outer scope alone decides what reaches the connection.
                TScopedTransaction inner(c);
                inner.commit();
            }
            outer.commit();
        }
        QCOMPARE(c.log, (QStringList{"BEGIN", "COMMIT"}));
        c.log.clear();
        // The inner scope ends without a commit, which marks the whole unit as failed. The outer
        // commit then throws, and the log shows a single ROLLBACK instead of a partial commit.
        try {
            TScopedTransaction outer(c);
            {
                TScopedTransaction inner(c); // leaves without commit: the whole unit fails
            }
            outer.commit();
            QFAIL("no exception");
        } catch (const EDatabaseError &) {
        }
        QCOMPARE(c.log, (QStringList{"BEGIN", "ROLLBACK"}));
    }
};

} // namespace tst_dataset

// No GUI application is needed, since the model is read through its own methods without a view.
// The core application still supplies the event loop that qWait and the model's timer use.
QTEST_GUILESS_MAIN(tst_dataset::TestDataSet)
#include "tst_dataset.moc"
