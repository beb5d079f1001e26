// The report host over a scripted server: the report SQL into its datasets with the caller's
// parameters that the SQL names, refused parameter forms, Execute's outputs (PDF read back,
// printing to usages through the routing hook) and the print comment.
#include "scriptedinteraction.h"
#include "../pdftext.h"
#include "../reportconnection.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "testdatamodules.h"
#include "frame/datamodule/session.h"
#include "printing/host/frlist.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tst_reporthost {

namespace {

// The pool row, the photo rows and every other query with the vehicle rows.
class ScriptedReportConnection : public ReportConnection
{
public:
    // These end up as the picture1 and front values of the photo row. The row is built when the
    // query opens, so a test sets them before it calls LoadReportQuery.
    QString photo1;
    QString photo2;

    // Non-empty: the database refuses a vehicle comment with this text.
    QString commentRefusal;

    // Leaves the pool lookup out, so that tests can count and index report queries.
    // loadsQueriesWithTheParametersTheyName opens qryPool itself and still expects exactly two
    // entries here.
    QList<Call> reportQueries() const { return queriesExcept({QStringLiteral("pl_pool")}); }

    // Passes the statement to the base class first and throws afterwards, so a refusal comes after
    // the base has handled the statement. With commentRefusal empty the base result is returned
    // unchanged.
    qint64 ExecSQL(const QString &sql, const ParamList &params) override
    {
        const qint64 done = ReportConnection::ExecSQL(sql, params);
        // The match is on the table name in the SQL text, so statements that do not touch vehicle
        // comments still succeed while a refusal is set.
        if (!commentRefusal.isEmpty() && sql.contains(u"pl_inventory_comment"))
            throw EDatabaseError(commentRefusal);
        return done;
    }

protected:
    // Picks the result by a case-sensitive search in the SQL text and ignores the parameters. The
    // order counts: the pool test comes before the photo test, and a query that matches neither
    // gets the vehicle rows. A new report query whose SQL contains "photo" would therefore get the
    // photo row.
    void answer(const QString &sql, const ParamList &, QList<ColumnDesc> &columns, QList<QVariantList> &rows) override
    {
        if (sql.contains(u"pl_pool")) {
            columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("domain_shortname"), ColumnType::String, 0}};
            // The short name is lower case on purpose of the lookup check: the row says "dem",
            // while the strings are stored and asked for under "DEM", so the host has to convert
            // it.
            rows.append({qint64(3), QStringLiteral("dem")});
        } else if (sql.contains(u"photo")) {
            // The column names matter: the layout in picturesFromTheFileStore refers to picture1
            // and front by its tags. The id 501 becomes the folder name photos/501/ there.
            columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("picture1"), ColumnType::String, 0},
                       {QStringLiteral("front"), ColumnType::String, 0}};
            rows.append({qint64(501), photo1, photo2});
        } else {
            columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("ctrl_num"), ColumnType::String, 0}};
            // Two rows, so adsMaster has a RecordCount of 2 and the list PDF shows both "Control
            // A100" and "Control A101".
            rows.append({qint64(501), QStringLiteral("A100")});
            rows.append({qint64(502), QStringLiteral("A101")});
        }
    }
};

using OfflineDm = OfflineDataModule<ScriptedReportConnection>;

// Several tests depend on details of this layout. Header_Center is empty, so text in it must come
// from Execute's arguments. USERNAME starts as the empty literal ''. The barcode is 40 wide, the
// base value for pickupOrderBarcodesWiden. The title "Vehicle List" appears in the error text of
// failedRenderOutputsNothing, and the words "Control [Master.CTRL_NUM]" are what that test
// replaces.
const char *const smallLayout = R"({
    "format": "zelto-layout", "version": 1, "title": "Vehicle List",
    "page": { "size": "Letter", "orientation": "portrait" },
    "variables": [ { "name": "USERNAME", "value": "''" } ],
    "bands": [
        { "type": "pageHeader", "name": "PageHeader1", "height": 15, "objects": [
            { "kind": "memo", "name": "Header_Center", "x": 0, "y": 0, "width": 150, "height": 8, "text": "" } ] },
        { "type": "masterData", "name": "MasterData1", "height": 8, "dataset": "Master", "objects": [
            { "kind": "memo", "name": "Ctrl", "x": 0, "y": 0, "width": 100, "height": 6, "text": "Control [Master.CTRL_NUM]" },
            { "kind": "barcode", "name": "barcodeCtrlNum", "x": 110, "y": 0, "width": 40, "height": 6, "value": "[Master.CTRL_NUM]" } ] },
        { "type": "pageFooter", "name": "PageFooter1", "height": 8, "objects": [
            { "kind": "memo", "name": "Footer", "x": 0, "y": 0, "width": 150, "height": 6, "text": "printed by [USERNAME]" } ] }
    ]
})";

// Returns an empty string when the file cannot be opened. The QFile goes out of scope on return,
// which flushes and closes it, so the layout is complete on disk before Execute reads it. The path
// is valid for as long as the caller's QTemporaryDir exists.
QString writeLayout(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(smallLayout);
    return path;
}


} // namespace

// Qt Test runs init and cleanup around every test function and every data row, so each row starts
// with a new data module, host and scripted user. Tests may therefore change hooks, strings and
// comment fields without restoring them.
class TestReportHost : public QObject
{
    Q_OBJECT

private:
    // Declared before host because the host is built on a raw pointer to it. Members are destroyed
    // in reverse order, so the data module outlives the host even when cleanup has not run.
    std::unique_ptr<OfflineDm> dm;
    std::unique_ptr<TfrmFRList> host;
    // Collects the texts shown to the user, in order. Tests mostly compare the whole list, so an
    // unexpected extra message fails them too.
    QStringList messages;
    std::unique_ptr<ScriptedInteraction> user;

    // The gate pass's report query and layout, armed to add its note to vehicle 501 when it
    // prints; the layout's path (empty when the query was not loaded).
    QString armedGatePass(QTemporaryDir &dir)
    {
        // The string is stored under the domain '*', which the host tries last, so no pool has to
        // be opened first. The key is in upper case although the report is requested as
        // "GatePass.frf".
        dm->connection.strings.insert({QStringLiteral("*"), QStringLiteral("GATEPASS.FRF")},
                                      QStringLiteral("select id, ctrl_num from pl_inventory"));
        // QVERIFY returns without a value when it fails, so it does not fit a function that
        // returns a QString. The empty path carries the failure, and the callers check it with
        // QVERIFY.
        if (!host->LoadReportQuery(QStringLiteral("GatePass.frf"), ParamList()))
            return QString();
        // Both fields have to be set before Execute, because the note is written while it prints.
        host->PrintCommentCarId = 501;
        host->PrintCommentText = QStringLiteral("Gate pass printed");
        return writeLayout(dir, QStringLiteral("GatePass.frf"));
    }

private Q_SLOTS:
    // Builds the data module first, since the host needs its pointer. The message list has to be
    // emptied by hand because one test object serves all the tests, while the other members are
    // simply replaced.
    void init()
    {
        dm = std::make_unique<OfflineDm>();
        host = std::make_unique<TfrmFRList>(dm.get());
        messages.clear();
        user = std::make_unique<ScriptedInteraction>();
        user->tellInto(messages);
    }

    // Tears down in the reverse order of init, so that the host is gone before the data module it
    // points to.
    void cleanup()
    {
        user.reset();
        host.reset();
        dm.reset();
    }

    // Covers the main path of LoadReportQuery: finding the SQL by domain and name, choosing the
    // parameters for each query, filling the datasets, reporting status, and reusing SQL already
    // read.
    void loadsQueriesWithTheParametersTheyName()
    {
        ScriptedReportConnection &c = dm->connection;
        // The main query is stored under the pool's short name and the second one under '*', so
        // the two lookups stop at different points in the domain order.
        c.strings.insert({QStringLiteral("DEM"), QStringLiteral("SALERECEIPT.FRF")},
                         QStringLiteral("select * from vw_sale where pool_id = :pool_id and id in (:ids)"));
        c.strings.insert({QStringLiteral("*"), QStringLiteral("SALERECEIPT.FRF.2")},
                         QStringLiteral("select * from vw_charges where inventory_id = :id"));
        // The pool must be open before the report loads, because its row supplies the short name
        // for the second lookup. "Demo" is set in mixed case and shows up as "DEMO" in the lookups
        // below.
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("Demo"));
        dm->qryPool->Open();
        QStringList status;
        host->ShowStatus = [&](const QString &text) { status << text; };

        ParamList params;
        params.add(QStringLiteral("pool_id"), 3);
        params.add(QStringLiteral("id"), 501);
        params.add(QStringLiteral("start_date"), QStringLiteral("01-DEC-2026"));
        // The two flags ask for the second and the third query. With true and false, adsMaster1
        // opens beside adsMaster, while adsMaster2 stays closed and its absence is no failure.
        QVERIFY(host->LoadReportQuery(QStringLiteral("SaleReceipt.frf"), params, true, false));

        QVERIFY(host->adsMaster->Active());
        QVERIFY(host->adsMaster1->Active());
        QVERIFY(!host->adsMaster2->Active());
        QCOMPARE(host->adsMaster->RecordCount(), 2);
        const QList<ScriptedReportConnection::Call> reports = c.reportQueries();
        QCOMPARE(reports.size(), 2);
        // ":ids" names "id" too by the plain text search; start_date is named by neither.
        QCOMPARE(reports.at(0).params.asInteger("pool_id"), 3);
        QCOMPARE(reports.at(0).params.asInteger("id"), 501);
        QVERIFY(!reports.at(0).params.contains("start_date"));
        QCOMPARE(reports.at(1).params.asInteger("id"), 501);
        QVERIFY(!reports.at(1).params.contains("pool_id"));
        // The status is set once before the queries and then cleared with an empty text, so no
        // stale message stays on the screen.
        QCOMPARE(status, (QStringList{"Executing Oracle SQL Query to build the Report...", ""}));

        // The domains are bound, never pasted: login domain, the pool's short name, then '*'.
        QStringList domains;
        // Picks the reads of the string table out of everything opened. Each entry becomes
        // domain/name, for example "DEM/SALERECEIPT.FRF".
        for (const auto &call : std::as_const(c.opened)) {
            if (call.sql.startsWith(u"Select svalue from"))
                domains << call.params.asString("skey") + u'/' + call.params.asString("sdesc");
        }
        // The main query is found at the second domain, so '*' is not tried: two reads. The second
        // query exists only under '*' and takes all three reads, five in total.
        QCOMPARE(domains, (QStringList{"DEMO/SALERECEIPT.FRF", "DEM/SALERECEIPT.FRF", "DEMO/SALERECEIPT.FRF.2",
                                       "DEM/SALERECEIPT.FRF.2", "*/SALERECEIPT.FRF.2"}));

        // The same key again reads the string table no more.
        const qsizetype reads = c.opened.size();
        // Closes the datasets and clears their SQL, so the load that follows has to fill them
        // again and cannot pass on leftovers.
        host->ResetReportDataSets();
        QVERIFY(!host->adsMaster->Active());
        QCOMPARE(host->adsMaster->SQL(), QString());
        QVERIFY(host->LoadReportQuery(QStringLiteral("SALERECEIPT.FRF"), params, true, false));
        // The two extra opens are the two report queries themselves. Had the strings been read
        // again, the five lookups would have come on top. The name is given in capitals this time,
        // so the reuse does not depend on case.
        QCOMPARE(c.opened.size(), reads + 2);
    }

    void missingQueriesGiveFalse()
    {
        ScriptedReportConnection &c = dm->connection;
        c.strings.insert({QStringLiteral("*"), QStringLiteral("R.FRF")}, QStringLiteral("select * from t"));
        QVERIFY(!host->LoadReportQuery(QStringLiteral("Nothing.frf"), ParamList()));
        QVERIFY(!host->adsMaster->Active());
        // The third query is missing: False, although the main query is open.
        QVERIFY(!host->LoadReportQuery(QStringLiteral("R.frf"), ParamList(), false, true));
        QVERIFY(host->adsMaster->Active());
        // LoadReportQuery only returns false; telling the user is a separate step for the caller.
        // The single message in the list shows that the two failed loads above said nothing
        // themselves.
        host->ShowReportError(QStringLiteral("R.frf"));
        QCOMPARE(messages, (QStringList{"Cannot Create The Report Using FRF-File \"R.frf\" !!!"}));
    }

    void refusesParametersOutsideTheirForms_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        // The first value is a plain list of numbers. The second would close the parenthesis after
        // 501 and add its own condition to the where clause.
        QTest::newRow("id list") << "501,502" << true;
        QTest::newRow("id list with SQL") << "501) or 1=1 --" << false;
    }

    // A refused value must stop the load before the database is reached: no report query is
    // recorded, the dataset stays closed, and one message names the parameter. An accepted value
    // gives one query and no message.
    void refusesParametersOutsideTheirForms()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        dm->connection.strings.insert({QStringLiteral("*"), QStringLiteral("BUYERCARSPURCHASED.FRF")},
                                      QStringLiteral("select * from vw_sold where buyer_id in (:buyer_ids)"));
        ParamList params;
        params.add(QStringLiteral("buyer_ids"), value);
        QCOMPARE(host->LoadReportQuery(QStringLiteral("BuyerCarsPurchased.frf"), params), accepted);
        QCOMPARE(host->adsMaster->Active(), accepted);
        QCOMPARE(dm->connection.reportQueries().size(), accepted ? 1 : 0);
        QCOMPARE(messages.size(), accepted ? 0 : 1);
        if (!accepted) {
            QVERIFY(messages.first().contains(u"buyer_ids"));
            // The same check guards the parameters Execute gives to adsMaster.
            QCOMPARE(host->Execute(QStringLiteral("\"x.frf\""), true, QString(), QString(),
                                   QStringLiteral("\"buyer_ids=") + value + u'"', {}, QString(), false, QString(), 0),
                     2);
        }
    }

    void executeWritesPdf()
    {
        dm->connection.strings.insert({QStringLiteral("*"), QStringLiteral("VEHICLELIST.FRF")},
                                      QStringLiteral("select id, ctrl_num from pl_inventory"));
        QVERIFY(host->LoadReportQuery(QStringLiteral("VehicleList.frf"), ParamList()));
        QTemporaryDir dir;
        const QString layout = writeLayout(dir, QStringLiteral("VehicleList.frf"));
        // The folders out and deeper do not exist yet, so Execute has to create them before it
        // writes the PDF.
        const QString pdf = dir.filePath(QStringLiteral("out/deeper/list.pdf"));
        // Counts calls of the preview hook. The count must stay 0, since writing a PDF takes the
        // place of the preview.
        int previews = 0;
        host->DefaultPreview = [&](const QList<RenderedPage> &, const QString &) { ++previews; };

        // The arguments are comma-separated lists of quoted items. The second layout, Other.frf,
        // is not on disk, and the memo NoSuchMemo is not in the layout; neither may cause a
        // message or change the result. The argument true skips the dialog that
        // dialogProducesOutputOnOk works with.
        const int result = host->Execute(u'"' + layout + QStringLiteral("\",\"") + dir.filePath(QStringLiteral("Other.frf")) + u'"',
                                         true, QStringLiteral("\"USERNAME=jsmith\""),
                                         QStringLiteral("\"Header_Center=Vehicles of Demo\",\"NoSuchMemo=x\""), QString(), {},
                                         pdf, false, QStringLiteral("DefaultReport"), 0);
        // A result of 1 means that the run was carried out, not that output was made:
        // failedRenderOutputsNothing gets 1 as well. The empty message list and the existing file
        // are what show success here.
        QCOMPARE(result, 1);
        QCOMPARE(messages, QStringList{});
        QCOMPARE(previews, 0);
        QVERIFY(QFile::exists(pdf));
        // The checks on result, messages and file have already run at this point. Without the tool
        // only the reading of the text is skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(u"Vehicles of Demo"), qPrintable(text));
        QVERIFY2(text.contains(u"Control A100"), qPrintable(text));
        QVERIFY2(text.contains(u"Control A101"), qPrintable(text));
        QVERIFY2(text.contains(u"printed by jsmith"), qPrintable(text));
    }

    // The first three columns are the input: the print flag, whether a PDF path is given, and
    // whether the first usage has a printer. The last three are the expected usages printed, PDF
    // and number of previews.
    void outputsByFlags_data()
    {
        QTest::addColumn<bool>("printToUsages");
        QTest::addColumn<bool>("withPdf");
        QTest::addColumn<bool>("firstUsagePrinter");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<bool>("pdfWritten");
        QTest::addColumn<int>("previews");
        const QStringList both{"BuyerInvoiceCopy1", "BuyerInvoiceCopy2"};
        QTest::newRow("print only") << true << false << true << both << false << 0;
        QTest::newRow("print and pdf") << true << true << true << both << true << 0;
        QTest::newRow("pdf only") << false << true << true << QStringList{} << true << 0;
        // The preview opens when neither printing nor a PDF is asked for; it is the fallback
        // output.
        QTest::newRow("preview") << false << false << true << QStringList{} << false << 1;
        // When the first usage in the list has no printer, the second is not printed either,
        // although it would have one. The PDF is still written, and no preview replaces the
        // missing print.
        QTest::newRow("first usage without printer") << true << true << false << QStringList{} << true << 0;
    }

    void outputsByFlags()
    {
        QFETCH(bool, printToUsages);
        QFETCH(bool, withPdf);
        QFETCH(bool, firstUsagePrinter);
        QFETCH(QStringList, printed);
        QFETCH(bool, pdfWritten);
        QFETCH(int, previews);
        dm->connection.strings.insert({QStringLiteral("*"), QStringLiteral("GATEPASS.FRF")},
                                      QStringLiteral("select id, ctrl_num from pl_inventory"));
        QVERIFY(host->LoadReportQuery(QStringLiteral("GatePass.frf"), ParamList()));
        QTemporaryDir dir;
        const QString layout = writeLayout(dir, QStringLiteral("GatePass.frf"));
        const QString pdf = withPdf ? dir.filePath(QStringLiteral("gate.pdf")) : QString();

        QStringList sent;
        int shown = 0;
        // Refuses a printer for the first usage alone, and only in the row that asks for it. This
        // hook and those below capture locals by reference, so nothing may call them after the
        // test function returns.
        host->Routing.SelectPrinterForUsage = [&](const QString &usage) {
            return firstUsagePrinter || usage != u"BuyerInvoiceCopy1";
        };
        // Records the usage and reports failure for an empty page list, so a print without pages
        // would not pass as a success.
        host->Routing.PrintToUsage = [&](const QString &usage, const QList<RenderedPage> &pages) {
            sent << usage;
            return !pages.isEmpty();
        };
        int shownPages = 0;
        host->DefaultPreview = [&](const QList<RenderedPage> &pages, const QString &) {
            ++shown;
            shownPages = int(pages.size());
        };
        host->PrintCommentCarId = 501;
        host->PrintCommentText = QStringLiteral("Gate pass printed");

        QCOMPARE(host->Execute(u'"' + layout + u'"', true, QString(), QString(), QString(), {}, pdf, printToUsages,
                               QStringLiteral("BuyerInvoiceCopy1,BuyerInvoiceCopy2"), 0),
                 1);
        QCOMPARE(sent, printed);
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("gate.pdf"))), pdfWritten);
        QCOMPARE(shown, previews);
        // Checked only when a preview ran, since shownPages stays 0 otherwise. Both vehicle rows
        // fit on one Letter page.
        if (previews)
            QCOMPARE(shownPages, 1);

        // Every print adds the private comment under "system"; a preview or PDF adds none.
        QStringList comments;
        for (const auto &call : std::as_const(dm->connection.executed)) {
            if (!call.sql.contains(u"pl_inventory_comment"))
                continue;
            QCOMPARE(call.params.asInteger("assignment_id"), 501);
            QCOMPARE(call.params.asString("username"), QStringLiteral("system"));
            QCOMPARE(call.params.asInteger("private"), 1);
            comments << call.params.asString("cmts");
        }
        // There is one comment for each usage printed, not one for each Execute: two copies give
        // two comments.
        QCOMPARE(comments.size(), printed.size());
        if (!comments.isEmpty())
            QCOMPARE(comments.first(), QStringLiteral("Gate pass printed"));
    }

    // The first copy fails and the second succeeds. Execute still goes through the whole list and
    // returns 1, and the failure reaches the user as a message only.
    void printFailureWarnsAndGoesOn()
    {
        QTemporaryDir dir;
        const QString layout = armedGatePass(dir);
        QVERIFY(!layout.isEmpty());
        QStringList sent;
        host->Routing.SelectPrinterForUsage = [](const QString &) { return true; };
        host->Routing.PrintToUsage = [&](const QString &usage, const QList<RenderedPage> &) {
            sent << usage;
            return usage != u"Copy1";
        };
        host->Routing.CurrentPrinterName = [] { return QStringLiteral("Office Laser"); };
        QCOMPARE(host->Execute(u'"' + layout + u'"', true, QString(), QString(), QString(), {}, QString(), true,
                               QStringLiteral("Copy1,Copy2"), 0),
                 1);
        QCOMPARE(sent, (QStringList{"Copy1", "Copy2"}));
        QString expected = QStringLiteral("Error printing to Office Laser");
        // The reason line depends on the machine the test runs on, so the expected text is built
        // from the same function and the line is left out when that gives nothing.
        if (!GetServicePackText().isEmpty())
            expected += QStringLiteral("\nReason: ") + GetServicePackText() + QStringLiteral(" bug");
        QCOMPARE(messages, QStringList{expected});
        // A warning box.
        QVERIFY2(user->asked.last().startsWith(QLatin1String("warn")), qPrintable(user->asked.last()));
        // Only the print that went out adds the vehicle's comment.
        int comments = 0;
        for (const auto &call : std::as_const(dm->connection.executed))
            comments += call.sql.contains(u"pl_inventory_comment") ? 1 : 0;
        // Two usages were sent and Copy1 failed, so the count is 1.
        QCOMPARE(comments, 1);
    }

    // A print goes out though the database refuses its note on the vehicle; the user is told that
    // the note is missing.
    void refusedPrintCommentIsTold()
    {
        QTemporaryDir dir;
        const QString layout = armedGatePass(dir);
        QVERIFY(!layout.isEmpty());
        QStringList sent;
        host->Routing.SelectPrinterForUsage = [](const QString &) { return true; };
        host->Routing.PrintToUsage = [&](const QString &usage, const QList<RenderedPage> &) {
            sent << usage;
            return true;
        };
        // Makes ExecSQL throw on the comment insert, which happens after the page has gone out.
        // Execute has to catch it, because the result must still be 1 and the print must stand.
        dm->connection.commentRefusal = QStringLiteral("This record belongs to another pool: this pool cannot add or change it.");
        QCOMPARE(host->Execute(u'"' + layout + u'"', true, QString(), QString(), QString(), {}, QString(), true,
                               QStringLiteral("BuyerInvoiceCopy1"), 0),
                 1);
        QCOMPARE(sent, QStringList{QStringLiteral("BuyerInvoiceCopy1")});
        QCOMPARE(messages, QStringList{QStringLiteral("The vehicle's comment that notes this print was not saved: This record "
                                                      "belongs to another pool: this pool cannot add or change it.")});
        QVERIFY2(user->asked.last().startsWith(QLatin1String("warn")), qPrintable(user->asked.last()));
    }

    // A report that cannot be made is shown with its reason; nothing goes to a printer, no PDF
    // is written, no preview opens and no print comment is added.
    void failedRenderOutputsNothing()
    {
        // The setup is written out here because armedGatePass would write the layout unchanged,
        // and this test needs a broken one.
        dm->connection.strings.insert({QStringLiteral("*"), QStringLiteral("GATEPASS.FRF")},
                                      QStringLiteral("select id, ctrl_num from pl_inventory"));
        QVERIFY(host->LoadReportQuery(QStringLiteral("GatePass.frf"), ParamList()));
        QTemporaryDir dir;
        const QString layout = dir.filePath(QStringLiteral("GatePass.frf"));
        QFile file(layout);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Renames the field in the memo to one the dataset does not have. The barcode's value
        // lacks the word "Control", so it keeps the valid field, and the error names a single
        // object, Ctrl.
        file.write(QByteArray(smallLayout).replace("Control [Master.CTRL_NUM]", "Control [Master.CTRL_NO]"));
        // The QFile is still in scope when Execute reads the layout, so it is closed explicitly;
        // otherwise buffered text might not be on disk yet.
        file.close();
        int sent = 0;
        int shown = 0;
        host->Routing.SelectPrinterForUsage = [](const QString &) { return true; };
        // Counts the call and returns true in every case, so a stray print would show in sent and
        // not as a printing error.
        host->Routing.PrintToUsage = [&](const QString &, const QList<RenderedPage> &) { return ++sent > 0; };
        host->DefaultPreview = [&](const QList<RenderedPage> &, const QString &) { ++shown; };
        host->PrintCommentCarId = 501;
        host->PrintCommentText = QStringLiteral("Gate pass printed");
        const QString pdf = dir.filePath(QStringLiteral("gate.pdf"));
        // Printing and a PDF are both requested here, so each output has the chance to go wrong.
        // The result is still 1; a caller learns of the failure from LastError.
        QCOMPARE(host->Execute(u'"' + layout + u'"', true, QString(), QString(), QString(), {}, pdf, true,
                               QStringLiteral("Copy1,Copy2"), 0),
                 1);
        const QString reason = QStringLiteral("The report Vehicle List cannot be made:\n"
                                              "Ctrl (band MasterData1): field \"Master.CTRL_NO\" does not exist");
        QCOMPARE(messages, QStringList{reason});
        QCOMPARE(host->LastError(), reason);
        QCOMPARE(sent, 0);
        QCOMPARE(shown, 0);
        QVERIFY(!QFile::exists(pdf));
        for (const auto &call : std::as_const(dm->connection.executed))
            QVERIFY(!call.sql.contains(u"pl_inventory_comment"));
    }

    // Texts and variables from callers print as typed: brackets and apostrophes included.
    void callerTextsPrintAsTyped()
    {
        dm->connection.strings.insert({QStringLiteral("*"), QStringLiteral("VEHICLELIST.FRF")},
                                      QStringLiteral("select id, ctrl_num from pl_inventory"));
        QVERIFY(host->LoadReportQuery(QStringLiteral("VehicleList.frf"), ParamList()));
        QTemporaryDir dir;
        const QString layout = writeLayout(dir, QStringLiteral("VehicleList.frf"));
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        // Both values contain characters with a meaning in layouts. Square brackets mark
        // expressions, as in [USERNAME], and apostrophes enclose string literals, as in the
        // variable's default ''. The text "[[2]" adds a bracket without a partner.
        QCOMPARE(host->Execute(u'"' + layout + u'"', true, QStringLiteral("\"USERNAME=Dan O'Brien\""),
                               QStringLiteral("\"Header_Center=Pool [North] [[2]\""), QString(), {}, pdf, false,
                               QStringLiteral("DefaultReport"), 0),
                 1);
        QCOMPARE(messages, QStringList{});
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(u"Pool [North] [[2]"), qPrintable(text));
        QVERIFY2(text.contains(u"printed by Dan O'Brien"), qPrintable(text));
    }

    void missingLayout()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("Missing.frf"));
        QCOMPARE(host->Execute(u'"' + missing + u'"', true, QString(), QString(), QString(), {}, QString(), false,
                               QStringLiteral("DefaultReport"), 0),
                 2);
        // The first message concerns the file and the second the empty list that remains. Execute
        // then returns 2, as nothing could be run.
        QCOMPARE(messages, (QStringList{QStringLiteral(" Report(frf)-file %1 does not exist! ").arg(missing),
                                        " No frf-file was loaded. There is nothing to execute! "}));
    }

    void picturesFromTheFileStore_data()
    {
        QTest::addColumn<QString>("photo1");
        QTest::addColumn<QString>("photo2");
        QTest::addColumn<QStringList>("fetched");
        QTest::addColumn<bool>("pic1Filled");
        QTest::addColumn<bool>("pic2Filled");
        QTest::newRow("both stored") << "car1.png" << "front.png" << QStringList{"car1.png", "front.png"} << true << true;
        // A column holding only a blank counts as empty: no file is requested and pic2 stays
        // without an image.
        QTest::newRow("empty column") << "car1.png" << " " << QStringList{"car1.png"} << true << false;
        // Relative to photos/501/, the name ../../car1.png would resolve to car1.png directly in
        // the temporary folder. It must not be requested at all, while the valid second name is
        // still fetched.
        QTest::newRow("name leaving the folder") << "../../car1.png" << "front.png" << QStringList{"front.png"} << false << true;
    }

    void picturesFromTheFileStore()
    {
        QFETCH(QString, photo1);
        QFETCH(QString, photo2);
        QFETCH(QStringList, fetched);
        QFETCH(bool, pic1Filled);
        QFETCH(bool, pic2Filled);
        dm->connection.photo1 = photo1;
        dm->connection.photo2 = photo2;
        dm->connection.strings.insert({QStringLiteral("*"), QStringLiteral("PHOTOS.FRF")},
                                      QStringLiteral("select * from vw_photo"));
        QVERIFY(host->LoadReportQuery(QStringLiteral("Photos.frf"), ParamList()));
        QTemporaryDir dir;
        const QString layoutPath = dir.filePath(QStringLiteral("Photos.frf"));
        {
            // pic1 reads the column its tag names, pic2 (on a second band) the column "front" by
            // its tag as well; a second object called pic1 further down stays as it was.
            QFile file(layoutPath);
            // The enclosing block ends the life of this QFile, which flushes and closes the layout
            // before Execute opens it.
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The tag " picture1 " has blanks around the name and still has to find its column.
            // The row picture writes the field as PICTURE1 although the column is in lower case.
            file.write(R"({ "format": "zelto-layout", "version": 1, "title": "Photos",
                "page": { "size": "Letter", "orientation": "portrait" },
                "bands": [
                  { "type": "reportTitle", "name": "Title1", "height": 30, "objects": [
                    { "kind": "picture", "name": "pic1", "tag": " picture1 ", "x": 0, "y": 0, "width": 20, "height": 20 },
                    { "kind": "picture", "name": "pic2", "tag": "front", "x": 30, "y": 0, "width": 20, "height": 20 } ] },
                  { "type": "masterData", "name": "Rows", "height": 30, "dataset": "Master", "objects": [
                    { "kind": "picture", "name": "rowPhoto", "x": 0, "y": 0, "width": 20, "height": 20,
                      "file": "[Master.PICTURE1]" } ] } ] })");
        }
        host->PhotoRoot = dir.filePath(QStringLiteral("photos"));
        QStringList asked;
        // Stands in for the file store by saving a small image under the requested name. It
        // succeeds only for the expected type, vehicle id and folder. The folder ends in a slash
        // because the name is appended directly, and it must exist beforehand, since QImage::save
        // creates no directories.
        host->FetchStoredFile = [&](const QString &type, const QString &id, const QString &name, const QString &folder) {
            asked << name;
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            return type == u"Zelto.CarPhotos" && id == u"501" && folder == dir.filePath(QStringLiteral("photos/501/"))
                   && image.save(folder + name);
        };
        host->DefaultPreview = [](const QList<RenderedPage> &, const QString &) {};
        QCOMPARE(host->Execute(u'"' + layoutPath + u'"', true, QString(), QString(), QString(), {}, QString(), false,
                               QStringLiteral("DefaultReport"), 2),
                 1);
        // pic1 and the row picture both use car1.png, yet it is listed once: the file fetched for
        // one use serves the other.
        QCOMPARE(asked, fetched);
        QCOMPARE(!host->frMain()->findObject(QStringLiteral("pic1"))->image.isNull(), pic1Filled);
        QCOMPARE(!host->frMain()->findObject(QStringLiteral("pic2"))->image.isNull(), pic2Filled);
        // Looks at the exact place where the name with ../../ would have put the file.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("car1.png"))));
        // A picture named by its row's data is the row vehicle's photo from the same folder.
        int rowPhotos = 0;
        for (const RenderedPage &page : host->PreparedPages()) {
            for (const PagePrimitive &item : page.items) {
                // get_if gives null for primitives that are not images, so the test on the pointer
                // has to come before the object name is read.
                const auto *image = std::get_if<ImagePrimitive>(&item);
                rowPhotos += image && image->object == u"rowPhoto" ? 1 : 0;
            }
        }
        // The photo query returns one row, so the band prints its picture once. When the name
        // leaves the folder, the row shows no picture.
        QCOMPARE(rowPhotos, pic1Filled ? 1 : 0);

        // A file already in the folder is not fetched again.
        asked.clear();
        QCOMPARE(host->Execute(u'"' + layoutPath + u'"', true, QString(), QString(), QString(), {}, QString(), false,
                               QStringLiteral("DefaultReport"), 2),
                 1);
        QCOMPARE(asked, QStringList{});
    }

    void dialogProducesOutputOnOk_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void dialogProducesOutputOnOk()
    {
        QFETCH(bool, ok);
        dm->connection.strings.insert({QStringLiteral("*"), QStringLiteral("GATEPASS.FRF")},
                                      QStringLiteral("select id, ctrl_num from pl_inventory"));
        QVERIFY(host->LoadReportQuery(QStringLiteral("GatePass.frf"), ParamList()));
        QTemporaryDir dir;
        const QString layout = writeLayout(dir, QStringLiteral("GatePass.frf"));
        int shown = 0;
        host->DefaultPreview = [&](const QList<RenderedPage> &, const QString &) { ++shown; };
        // Execute blocks while its dialog is open, so the click has to be queued first. The zero
        // timer fires once the dialog's event loop runs. With the host as context object, the
        // click is dropped if the host is destroyed before that.
        QTimer::singleShot(0, host.get(), [&] { (ok ? host->btnOk : host->btnCancel)->click(); });
        // The argument false brings up the dialog. Cancel returns 2, the same value as a missing
        // layout, and produces no output.
        QCOMPARE(host->Execute(u'"' + layout + u'"', false, QString(), QString(), QString(), {}, QString(), false,
                               QStringLiteral("DefaultReport"), 0),
                 ok ? 1 : 2);
        QCOMPARE(shown, ok ? 1 : 0);
    }

    void pickupOrderBarcodesWiden_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<double>("width");
        QTest::newRow("pickup order") << "PickupOrder.frf" << 80.0;
        // The layout is recognised by its file name, and the comparison must ignore case.
        QTest::newRow("pickup order, other case") << "PICKUPORDER.FRF" << 80.0;
        QTest::newRow("other layout") << "GatePass.frf" << 40.0;
    }

    // No query is loaded here, because the check reads the width from the layout object the host
    // holds and not from the prepared pages.
    void pickupOrderBarcodesWiden()
    {
        QFETCH(QString, fileName);
        QFETCH(double, width);
        QTemporaryDir dir;
        const QString layout = writeLayout(dir, fileName);
        host->DefaultPreview = [](const QList<RenderedPage> &, const QString &) {};
        QCOMPARE(host->Execute(u'"' + layout + u'"', true, QString(), QString(), QString(), {}, QString(), false,
                               QStringLiteral("DefaultReport"), 0),
                 1);
        QVERIFY(host->frMain());
        // The layout sets the barcode to 40. For the pickup order the host doubles it to 80; for
        // another file name it stays at 40.
        QCOMPARE(host->frMain()->findObject(QStringLiteral("barcodeCtrlNum"))->width, width);
    }
};

} // namespace tst_reporthost

// The test needs a main that creates the application object, because the host has real buttons.
// The moc include after it is required since the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(tst_reporthost::TestReportHost)
#include "tst_reporthost.moc"
