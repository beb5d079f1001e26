// Layout files found for the pool in their order, comma texts, variable quoting, the checks of
// parameters pasted into report SQL, and the report SQL lookup with its cache.
#include "printing/host/reportfiles.h"
#include "printing/host/reportsql.h"
#include "printing/host/reporttext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tst_reportfiles {

namespace {

// Makes an empty file together with its folders. QVERIFY leaves only this helper when it fails;
// the test is marked as failed, but the caller runs on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The string table as the four pieces of each (domain, key) row.
struct StringTable
{
    // The key is (domain, report key), and the list holds svalue, svalue1, svalue2 and svalue3 in
    // that order.
    QMap<QPair<QString, QString>, QStringList> rows;
    // One "domain/key" entry per piece asked for, so the tests can see both how often and in which
    // order the table was read.
    QStringList reads;

    // Stands in for the database: one call answers one statement, which asks for a single piece.
    // The domain comes in skey and the report key in sdesc.
    QString value(const QString &sql, const ParamList &params)
    {
        reads << params.asString("skey") + u'/' + params.asString("sdesc");
        const QStringList pieces = rows.value({params.asString("skey"), params.asString("sdesc")});
        static const QStringList columns{"svalue1", "svalue2", "svalue3"};
        int index = 0;
        // The piece is recognised by the start of the statement, so that wording, case included,
        // must match. "Select svalue2 " gives index 2; a statement that names none of the three
        // leaves 0, the plain svalue.
        for (int i = 0; i < columns.size(); ++i) {
            if (sql.startsWith(QStringLiteral("Select ") + columns.at(i) + u' '))
                index = i + 1;
        }
        // An unknown row or a short list gives an empty text, just like a piece that is stored
        // empty.
        return pieces.value(index);
    }
};

} // namespace

class TestReportFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findReportFile_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");

        // The files are listed in the order of the search. Each following row cuts one more from
        // the front with mid(), so the next candidate has to win.
        const QStringList all{"Custom/DEMO/Reports/SaleReceipt.frf", "Custom/DEMO/Reports/3_SaleReceipt.frf",
                              "Shared/Reports/3_SaleReceipt.frf", "Shared/Reports/SaleReceipt.frf"};
        QTest::newRow("custom by domain") << all << "SaleReceipt.frf" << "Custom/DEMO/Reports/SaleReceipt.frf";
        QTest::newRow("custom by pool id") << all.mid(1) << "SaleReceipt.frf" << "Custom/DEMO/Reports/3_SaleReceipt.frf";
        QTest::newRow("shared by pool id") << all.mid(2) << "SaleReceipt.frf" << "Shared/Reports/3_SaleReceipt.frf";
        QTest::newRow("shared") << all.mid(3) << "SaleReceipt.frf" << "Shared/Reports/SaleReceipt.frf";
        // The copy in another pool's folder and the one with prefix 7_ must not be taken for pool
        // 3. The plain shared file isn't there either, yet its path is the answer.
        QTest::newRow("other pool's copy ignored")
            << QStringList{"Custom/OTHER/Reports/SaleReceipt.frf", "Shared/Reports/7_SaleReceipt.frf"} << "SaleReceipt.frf"
            << "Shared/Reports/SaleReceipt.frf";
        // With no file at all the shared path is still returned, so a caller can't take a
        // non-empty result as proof that the file exists.
        QTest::newRow("none: shared path unchecked") << QStringList{} << "Missing.frf" << "Shared/Reports/Missing.frf";
        // The path comes back as it is spelled on disk, not as it was asked for.
        QTest::newRow("name without case") << QStringList{"Custom/DEMO/Reports/salereceipt.FRF"} << "SaleReceipt.frf"
                                           << "Custom/DEMO/Reports/salereceipt.FRF";
        QTest::newRow("pool copy without case") << QStringList{"Shared/Reports/3_SALERECEIPT.frf"} << "SaleReceipt.frf"
                                                << "Shared/Reports/3_SALERECEIPT.frf";
        QTest::newRow("empty name") << all << "" << "";
        // Only a bare file name is accepted. This one would lead to an existing file and gives an
        // empty path all the same.
        QTest::newRow("parent folder refused") << all << "../Shared/Reports/SaleReceipt.frf" << "";
        QTest::newRow("separator refused") << all << "Reports/SaleReceipt.frf" << "";
        QTest::newRow("backslash refused") << all << "..\\secret.frf" << "";
        QTest::newRow("dot dot alone refused") << all << ".." << "";
    }

    void findReportFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString &file : std::as_const(files))
            touch(dir.filePath(file));
        // The domain is in lower case while the folder on disk is DEMO; 3 is the pool id that
        // forms the 3_ prefix.
        const ReportFolders folders{dir.path(), QStringLiteral("demo"), 3};
        QStringList status;
        const QString found = FindReportFile(folders, name, [&](const QString &text) { status << text; });
        QCOMPARE(found, expected.isEmpty() ? QString() : dir.filePath(expected));
        // The message comes first and an empty text follows to clear it, also when no file was
        // found. The texts are compared letter by letter, so the spelling here must match the one
        // in the code.
        if (!expected.isEmpty())
            QCOMPARE(status, (QStringList{"Seaching for FRF-file to build the Report...", ""}));
    }

    void folders()
    {
        // Blanks around the domain are dropped and it is put in capitals, so " demo " leads to
        // Custom/DEMO/. Each folder ends with a slash, ready for a file name.
        const ReportFolders folders{QStringLiteral("/opt/zelto"), QStringLiteral(" demo "), 3};
        QCOMPARE(folders.GetSharedDir(), QStringLiteral("/opt/zelto/Shared/"));
        QCOMPARE(folders.GetSharedReportsDir(), QStringLiteral("/opt/zelto/Shared/Reports/"));
        QCOMPARE(folders.GetCustomDir(), QStringLiteral("/opt/zelto/Custom/"));
        QCOMPARE(folders.GetPoolCustomDir(), QStringLiteral("/opt/zelto/Custom/DEMO/"));
        // A domain that would step out of the Custom folder gives no path at all.
        QCOMPARE((ReportFolders{QStringLiteral("/opt/zelto"), QStringLiteral("../x"), 3}).GetPoolCustomDir(), QString());
    }

    void splitCommaText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("quoted paths keep blanks") << R"("/r/My Reports/A.frf","/r/B.frf")"
                                                  << QStringList{"/r/My Reports/A.frf", "/r/B.frf"};
        QTest::newRow("variables") << R"("USERNAME=jsmith","TOTALS_ONLY=1")" << QStringList{"USERNAME=jsmith", "TOTALS_ONLY=1"};
        QTest::newRow("bare items") << "BuyerInvoiceCopy1,BuyerInvoiceCopy2"
                                    << QStringList{"BuyerInvoiceCopy1", "BuyerInvoiceCopy2"};
        // Outside quotes a blank separates items just as a comma does, so a value with blanks has
        // to be quoted to stay whole.
        QTest::newRow("blank separates bare items") << "a b,c" << QStringList{"a", "b", "c"};
        // Inside quotes a doubled quote stands for one, and the item reads Title=say "hi".
        QTest::newRow("doubled quote") << R"("Title=say ""hi""")" << QStringList{R"(Title=say "hi")"};
        QTest::newRow("quoted comma") << R"("ids=1,2,3",x)" << QStringList{"ids=1,2,3", "x"};
        // An empty text means no items, not one empty item.
        QTest::newRow("empty") << "" << QStringList{};
    }

    void splitCommaText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(SplitCommaText(text), items);
    }

    void quoteVariableValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "jsmith" << "'jsmith'";
        QTest::newRow("already quoted") << "'jsmith'" << "'jsmith'";
        // A quote at one end only is taken as half of the pair, and the other half is added.
        QTest::newRow("front quote only") << "'abc" << "'abc'";
        QTest::newRow("end quote only") << "abc'" << "'abc'";
        // An empty value stays empty and doesn't become a pair of quotes.
        QTest::newRow("empty") << "" << "";
        // A lone quote counts as the opening one and is closed, which gives the quoted empty text.
        QTest::newRow("one quote") << "'" << "''";
        QTest::newRow("apostrophe inside") << "O'Brien" << "'O''Brien'";
        // The outer pair is recognised and kept, and only the apostrophe between is doubled. The
        // result equals that of the unquoted O'Brien above.
        QTest::newRow("apostrophe inside quotes") << "'O'Brien'" << "'O''Brien'";
        QTest::newRow("brackets") << "[Pool] North" << "'[Pool] North'";
    }

    void quoteVariableValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, quoted);
        QCOMPARE(QuoteVariableValue(value), quoted);
    }

    void wideParams_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        // Unlike letters or brackets, blanks between the numbers are allowed.
        QTest::newRow("id list") << "buyer_ids" << "12, 13,14" << true;
        QTest::newRow("one id") << "assignment_id" << "7" << true;
        QTest::newRow("empty id list") << "buyer_ids" << "" << true;
        QTest::newRow("id list with SQL") << "buyer_ids" << "1) or 1=1 --" << false;
        QTest::newRow("id list with statement") << "assignment_id" << "1; drop table pl_inventory" << false;
        QTest::newRow("id list with text") << "buyer_ids" << "1,abc" << false;
        QTest::newRow("items") << "items" << "0,1" << true;
        QTest::newRow("items with SQL") << "items" << "0,1) union select password_hash from qx_user --" << false;
        // The predicate is a piece of SQL, so it is accepted only in a few fixed forms in which
        // the ids alone may vary. The texts here end in a blank, which belongs to the form.
        QTest::newRow("predicate all vendors")
            << "predicate"
            << "select id from pl_orgbox where type=1 and company_id in (select id from pl_company where domain_id=4 and is_vendor=1) "
            << true;
        QTest::newRow("predicate one vendor") << "predicate" << "select id from pl_orgbox where type=1 and company_id=17 " << true;
        QTest::newRow("predicate one region")
            << "predicate"
            << "select id from pl_orgbox where type=1 and id in (select child_orgbox_id from pl_orgbox_relationship where parent_orgbox_id=9) "
            << true;
        // A plain id is accepted in place of a statement.
        QTest::newRow("predicate one office") << "predicate" << "231" << true;
        QTest::newRow("predicate empty") << "predicate" << "" << true;
        // The beginning matches a known form but the rest doesn't, so the check must cover the
        // whole text. The next row shows the same for words added at the end.
        QTest::newRow("predicate changed") << "predicate" << "select id from pl_orgbox where type=1 or 1=1" << false;
        QTest::newRow("predicate with suffix")
            << "predicate" << "select id from pl_orgbox where type=1 and company_id=17 union select id from qx_user" << false;
        // This parameter is bound and not pasted into the statement, so the check lets its text
        // through whatever it holds.
        QTest::newRow("bound text unchecked") << "start_date" << "01-DEC-2026'; --" << true;
    }

    void wideParams()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        // The answer is a description of the problem, and an empty one means accepted. On refusal
        // it has to name the parameter.
        const QString problem = CheckReportParam(name, value);
        QCOMPARE(problem.isEmpty(), accepted);
        if (!accepted)
            QVERIFY(problem.contains(name));
    }

    void keepNamedParams_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("kept");
        // Names are compared without case, so :ID keeps "id". start_date isn't in the statement
        // and is left out.
        QTest::newRow("named ones stay") << "select * from t where pool_id = :pool_id and x = :ID"
                                         << QStringList{"pool_id", "id"};
        // A parameter is kept when its name begins what follows a colon, so "id" stays because of
        // :ids. pool_id has no such place and goes.
        QTest::newRow("prefix counts") << "select * from t where id in (:ids)" << QStringList{"id"};
        QTest::newRow("none named") << "select 1 from dual" << QStringList{};
        // The column START_DATE has no colon and doesn't count; :Start_Date is what keeps the
        // parameter.
        QTest::newRow("case ignored") << "where START_DATE <= :Start_Date" << QStringList{"start_date"};
    }

    void keepNamedParams()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, kept);
        ParamList params;
        params.add(QStringLiteral("pool_id"), 3);
        params.add(QStringLiteral("id"), 5);
        params.add(QStringLiteral("start_date"), QStringLiteral("01-DEC-2026"));
        const ParamList result = KeepNamedParams(params, sql);
        QStringList names;
        for (const ParamItem &item : result)
            names << item.name();
        QCOMPARE(names, kept);
        // Beside the name, the value must come through the filter as a number.
        if (result.contains("pool_id"))
            QCOMPARE(result.asInteger("pool_id"), 3);
    }

    void reportSql_data()
    {
        QTest::addColumn<QStringList>("rows"); // domain|key|svalue|svalue1|svalue2|svalue3
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sql");
        QTest::newRow("login domain first")
            << QStringList{"DEMO|SALERECEIPT.FRF|select 1|||", "*|SALERECEIPT.FRF|select 3|||"} << "SaleReceipt.frf" << "select 1";
        QTest::newRow("pool short name next")
            << QStringList{"DEM|SALERECEIPT.FRF|select 2|||", "*|SALERECEIPT.FRF|select 3|||"} << "SaleReceipt.frf" << "select 2";
        QTest::newRow("star for all pools") << QStringList{"*|SALERECEIPT.FRF|select 3|||"} << "salereceipt.frf" << "select 3";
        // Pieces of nothing but blanks count as not stored, so the search goes on to the next
        // domain instead of returning an empty statement.
        QTest::newRow("blank row falls through")
            << QStringList{"DEMO|SALERECEIPT.FRF|  | | |", "*|SALERECEIPT.FRF|select 3|||"} << "SaleReceipt.frf" << "select 3";
        // Each piece is trimmed and one blank is put between them: "select a,", "from t" and
        // "where x=1". The empty fourth piece leaves no blank at the end.
        QTest::newRow("pieces joined by one blank")
            << QStringList{"*|R.FRF|select a,| from t |where x=1|"} << "R.frf" << "select a, from t where x=1";
        // The blank is added around the empty piece too, hence two in a row. It makes no
        // difference to SQL, but the test compares the exact text.
        QTest::newRow("empty middle piece leaves two blanks")
            << QStringList{"*|R.FRF|select a||from t|"} << "R.frf" << "select a  from t";
        // The number after the file name is part of the key, so the detail statement is found
        // apart from the main one.
        QTest::newRow("detail key") << QStringList{"*|R.FRF|select a|||", "*|R.FRF.2|select b|||"} << "R.frf.2" << "select b";
        QTest::newRow("not stored") << QStringList{"*|OTHER.FRF|select a|||"} << "R.frf" << "";
    }

    void reportSql()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, key);
        QFETCH(QString, sql);
        StringTable table;
        for (const QString &row : std::as_const(rows)) {
            const QStringList parts = row.split(u'|');
            // After domain and key exactly four pieces remain, since the bars at the end of a row
            // yield empty ones. A bar can't be part of the SQL in this notation.
            table.rows.insert({parts.at(0), parts.at(1)}, parts.mid(2));
        }
        // The function holds the table by reference, so the table must be declared before the
        // cache and outlive it.
        ReportSqlCache cache([&](const QString &text, const ParamList &params) { return table.value(text, params); });
        // Blanks and lower case are deliberate: the rows are stored under DEMO and DEM, so the
        // lookup has to trim the domains and put them in capitals.
        const QStringList domains{QStringLiteral(" demo"), QStringLiteral("dem "), QStringLiteral("*")};
        QCOMPARE(cache.Find(key, domains), sql);
        // The cache knows a key only after a statement was found for it.
        QCOMPARE(cache.Contains(key), !sql.isEmpty());
    }

    void reportSqlReadOncePerKey()
    {
        StringTable table;
        table.rows.insert({QStringLiteral("*"), QStringLiteral("SALERECEIPT.FRF")}, {"select 1", "", "", ""});
        ReportSqlCache cache([&](const QString &text, const ParamList &params) { return table.value(text, params); });
        const QStringList domains{QStringLiteral("DEMO"), QStringLiteral("DEM"), QStringLiteral("*")};
        QCOMPARE(cache.Find(QStringLiteral("SaleReceipt.frf"), domains), QStringLiteral("select 1"));
        QCOMPARE(table.reads.size(), 12); // four pieces for each of three domains
        QCOMPARE(table.reads.first(), QStringLiteral("DEMO/SALERECEIPT.FRF"));
        QCOMPARE(table.reads.last(), QStringLiteral("*/SALERECEIPT.FRF"));
        // The other spelling is the same key, so the answer comes from the cache and the count of
        // reads stays at 12.
        QCOMPARE(cache.Find(QStringLiteral("SALERECEIPT.FRF"), domains), QStringLiteral("select 1"));
        QCOMPARE(table.reads.size(), 12);
        // Nothing stored is not cached: a later row is found on the next ask.
        QCOMPARE(cache.Find(QStringLiteral("New.frf"), domains), QString());
        // The row is added between two asks for the same name. Had the first miss been remembered,
        // the second ask would still give an empty text.
        table.rows.insert({QStringLiteral("*"), QStringLiteral("NEW.FRF")}, {"select 2", "", "", ""});
        QCOMPARE(cache.Find(QStringLiteral("New.frf"), domains), QStringLiteral("select 2"));
    }
};

} // namespace tst_reportfiles

// Nothing here draws, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(tst_reportfiles::TestReportFiles)
#include "tst_reportfiles.moc"
