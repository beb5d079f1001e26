// Receipts, on-account histories, till deposits, the mailed PDFs and the vehicle and auction
// reports over the report host, the preview and a scripted server: what each sends, where it
// prints, its caption, its run log, and the texts that reach the PDF.
#include "../pdftext.h"
#include "../reportconnection.h"
#include "documenthost.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/documents/checks.h"
#include "printing/documents/documentflow.h"
#include "printing/documents/mailpdfs.h"
#include "printing/documents/receipts.h"
#include "printing/documents/vehiclereports.h"
#include "printing/host/frlist.h"
#include "modalwatcher.h"
#include "printing/preview/frpreview.h"
#include "testdatamodules.h"
#include "scopedrestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace tst_moneydocs {

namespace {

// The pool row with its next auction, the bidder's states and, for every report, enough rows of
// one receipt to fill several pages.
class MoneyConnection : public ReportConnection
{
public:
    // Number of rows in the answer to a report query. One is enough for the parameter tests;
    // statementPdf raises it to 120 to get several pages.
    int reportRows = 1;

    // Passes the call to the base class for its effect and drops that result. The bidder's states
    // are the one answer scripted here; for other procedures the caller gets an empty list.
    ParamList CallProc(const QString &name, const ParamList &params) override
    {
        ReportConnection::CallProc(name, params);
        ParamList result;
        // Matching a part of the name lets the procedure be called with a prefix or suffix around
        // it.
        if (name.contains(u"PL_GET_BIDDER_STATES"))
            result.add(QStringLiteral("SSTATES"), QStringLiteral("FL, GA"));
        return result;
    }

protected:
    // Picks the answer from the SQL text alone. The parameters are ignored, so a test that cares
    // about them reads them back through reportParams().
    void answer(const QString &sql, const ParamList &, QList<ColumnDesc> &columns, QList<QVariantList> &rows) override
    {
        if (sql.contains(u"from pl_pool")) {
            columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 0},
                       {QStringLiteral("next_auction_date"), ColumnType::DateTime, 0}};
            // This row is the source of "pool_id=3" in the expected parameters, and its date
            // becomes "07-FEB-2024" in the sales flyer.
            rows.append({qint64(3), QStringLiteral("Sunrise Auto Pool"), QDateTime(QDate(2024, 2, 7), QTime())});
            return;
        }
        // Any query other than the pool's gets these three columns, the ones the Line memo of
        // kLayout refers to.
        columns = {{QStringLiteral("CTRL_NUM"), ColumnType::Integer, 0}, {QStringLiteral("RECEIPT_NUM"), ColumnType::String, 0},
                   {QStringLiteral("AMOUNT"), ColumnType::Float, 0}};
        // Row i counts up from fixed starts: i = 0 gives stock 123456, receipt R-880 and 4250.00;
        // with 120 rows the last one, i = 119, gives 123575, R-999 and 4369.00.
        for (int i = 0; i < reportRows; ++i)
            rows.append({qint64(123456 + i), QStringLiteral("R-%1").arg(880 + i), 4250.0 + i});
    }
};

using OfflineDm = OfflineDataModule<MoneyConnection>;

// Every layout prints its header, title, variables and the rows.
const char *const kLayout = R"({
    "format": "zelto-layout", "version": 1, "title": "Document",
    "page": { "size": "Letter", "orientation": "portrait" },
    "variables": [ { "name": "USERNAME", "value": "''" }, { "name": "BUYERSTATES", "value": "''" } ],
    "bands": [
        { "type": "pageHeader", "name": "PageHeader1", "height": 20, "objects": [
            { "kind": "memo", "name": "Header_Center", "x": 0, "y": 0, "width": 150, "height": 8, "text": "" },
            { "kind": "memo", "name": "Report_title", "x": 0, "y": 10, "width": 150, "height": 8, "text": "" } ] },
        { "type": "masterData", "name": "MasterData1", "height": 8, "dataset": "Master", "objects": [
            { "kind": "memo", "name": "Line", "x": 0, "y": 0, "width": 180, "height": 6,
              "text": "Stock [Master.CTRL_NUM] receipt [Master.RECEIPT_NUM] paid [Master.AMOUNT|$#,##0.00]" } ] },
        { "type": "pageFooter", "name": "PageFooter1", "height": 8, "objects": [
            { "kind": "memo", "name": "Footer", "x": 0, "y": 0, "width": 180, "height": 6,
              "text": "user [USERNAME][BUYERSTATES]" } ] }
    ]
})";

// The list is used twice: initTestCase writes kLayout under each of these names, and init
// registers SQL for them. A document that loads another layout needs its name added here.
const QStringList kLayouts = {
    "BuyerCarsForReceipt.frf", "SellerComplexReceipt.frf", "BuyerComplexReceipt.frf", "AllOnAccountTrans.frf",
    "AllBidderOnAccountTrans.frf", "VendorDepositForBankWithTills.frf", "BuyerDepositForBankWithTills.frf",
    "FloorPlanDepositForBankWithTills.frf", "BuyerCompanyStatement.frf", "BuyerCompanyComplexStatement.frf",
    "CarsForAuctions.frf", "SalesFlyer.frf", "FileLabelReport.frf", "CR_Main.frf", "CR_Seller.frf", "CR_Buyer.frf",
    "CR_Internal.frf", "CarView1Page.frf", "CarsForAuctionWithOnLineBids.frf", "BiddingHistory.frf", "CarRerunReport.frf",
    "VendorComplexChecks.frf", "BuyerComplexChecks.frf"};

} // namespace

// Calls the document functions as the program would, with the outside world replaced:
// MoneyConnection answers the queries, the host's printing and errors go into lists, and dialogs
// are closed by a watcher. init builds the data module, host and preview anew for each test
// function and data row, and cleanup takes them down, so tests share nothing but the layouts on
// disk.
class TestMoneyDocuments : public QObject
{
    Q_OBJECT

private:
    // Holds the layouts for the whole run and the PDF cache of the current test function.
    QTemporaryDir m_dir;
    // Declared before the host, which is built on a plain pointer to it, so that the data module
    // also outlives the host when members are destroyed in reverse order.
    std::unique_ptr<OfflineDm> dm;
    std::unique_ptr<TfrmFRList> host;
    std::unique_ptr<TfrmFRPreview> preview;
    // The document steps each function replaces, put back after it.
    std::optional<ScopedRestore<TDocumentHooks>> keepHooks;
    // These three lists are handed to the recording hooks in init by reference, and they outlive a
    // test function, which is why init empties them.
    QStringList selected;
    QStringList printed;
    QStringList errors;
    std::unique_ptr<ScriptedInteraction> told;

    QString cacheFolder() const { return m_dir.filePath(QStringLiteral("Cache")); }

    // The report queries with their parameters as "name=value" texts.
    QList<QStringList> reportParams() const { return ReportQueryParams(dm->connection); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(WriteSharedLayouts(m_dir.path(), kLayouts, kLayout));
    }

    // Runs before each test function and each row of documents_data. The order matters: the pool
    // is opened before the host is built on the data module, and the document hooks are saved
    // before one is replaced.
    void init()
    {
        dm = std::make_unique<OfflineDm>();
        // Each report SQL names its document's parameters.
        const QHash<QString, QString> keys = {
            {"AllOnAccountTrans.frf", ":company_id"}, {"AllBidderOnAccountTrans.frf", ":bidder_id"},
            {"BuyerCompanyStatement.frf", ":pool_id, :bidder_id"}, {"BuyerCompanyComplexStatement.frf", ":pool_id, :bidder_id"},
            {"CarsForAuctions.frf", ":pool_id, :start_date, :saleline_id, :auction_id, :items"},
            {"SalesFlyer.frf", ":pool_id, :saleline_id, :start_date, :items"}, {"CarView1Page.frf", ":auction_id, :inventory_id"},
            {"CarsForAuctionWithOnLineBids.frf", ":auction_id"}, {"CarRerunReport.frf", ":pool_id, :inventory_id"},
            {"VendorComplexChecks.frf", ":pool_id, :buyer_payment_id, :the_date"},
            {"BuyerComplexChecks.frf", ":pool_id, :buyer_payment_id, :the_date"}};
        for (const QString &name : kLayouts) {
            // A layout missing from the table falls back on its name: BuyerCarsForReceipt.frf
            // contains "Receipt" and gets :receipt_id, while CR_Main.frf gets :inventory_id.
            QString params = keys.value(name, name.contains(u"Receipt") ? QStringLiteral(":receipt_id") : QStringLiteral(":inventory_id"));
            // The three till deposits share one parameter list, which replaces the fallback chosen
            // above.
            if (name.contains(u"Deposit"))
                params = QStringLiteral(":pool_id, :start_date, :till");
            // The expected lists in documents_data name the parameters in the order they have in
            // this text, so reordering them here means changing the rows there.
            dm->connection.setReportSql(name, QStringLiteral("select * from vw_document(%1)").arg(params));
            // The second and third queries take no parameters. When a document runs them they show
            // up as the empty lists in documents_data, as in the CR main row with its
            // {"inventory_id=1001"}, {}, {}.
            dm->connection.setReportSql(name + QStringLiteral(".2"), QStringLiteral("select * from vw_document_2"));
            dm->connection.setReportSql(name + QStringLiteral(".3"), QStringLiteral("select * from vw_document_3"));
        }
        dm->Session.FullName = QStringLiteral("John Smith");
        // The documents take the pool id and the next auction date from this query's row, so it
        // has to be open before one of them runs.
        dm->qryPool->Open();
        host = std::make_unique<TfrmFRList>(dm.get());
        // The folder initTestCase wrote the layouts into.
        host->ProgramDir = m_dir.path();
        // A usage is appended for each print run, so a document printed twice on one printer gives
        // the same name twice. The number that comes with the usage is not recorded.
        told = RecordHostOutside(*host, errors, selected, [this](const QString &usage, int) { printed << usage; });
        preview = std::make_unique<TfrmFRPreview>();
        SetDocumentWindows(host.get(), preview.get());
        // Has to come before the next line: it keeps the hooks as they are now, and cleanup puts
        // them back by destroying this object.
        keepHooks.emplace(DocumentHooks());
        DocumentHooks().CacheFolder = [this] { return cacheFolder(); };
        // A fixed clock makes names and titles predictable: this moment gives "20240131-142501" in
        // file names and "31-JAN-2024" in the statement's title.
        told->now = QDateTime(QDate(2024, 1, 31), QTime(14, 25, 1));
        // Emptied at the end of the setup, so that anything recorded while the objects were being
        // built does not count against the test.
        selected.clear();
        printed.clear();
        errors.clear();
    }

    // Takes things down from the outside in: first the hooks, whose lambda refers to this object,
    // then the global window pointers, then the windows, and last the data module the host was
    // built on. Qt Test also runs it after a failed test, so nothing is left for the next one.
    void cleanup()
    {
        keepHooks.reset();
        SetDocumentWindows(nullptr, nullptr);
        preview.reset();
        told.reset();
        host.reset();
        dm.reset();
        // With the fixed clock, a second run of the same document would get the same file name, so
        // files from one test must not survive into the next.
        QDir(cacheFolder()).removeRecursively();
    }

    // What each document sends, where it prints and the caption of its preview (empty: none).
    void documents_data()
    {
        // The values of a row are streamed in the order of these columns: what to run, the
        // parameters of each report query, the usages printed on, the preview's caption, and the
        // number of procedure calls.
        QTest::addColumn<std::function<void()>>("run");
        QTest::addColumn<QList<QStringList>>("params");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("logged");
        using F = std::function<void()>;
        const QStringList receipt{"receipt_id=880"};
        // The second, empty list is the document's ".2" query, which has no parameters. The two
        // copies go to two different usages.
        QTest::newRow("cars for receipt printed") << F([] { PrintBuyerCarsForReceipt(880, true); })
                                                  << QList<QStringList>{receipt, {}}
                                                  << QStringList{"BuyerInvoiceCopy1", "BuyerInvoiceCopy2"} << "" << 0;
        QTest::newRow("seller complex receipt twice on one printer")
            << F([] { PrintSellerComplexReceipt(880, true); }) << QList<QStringList>{receipt}
            << QStringList{"InvoiceCopy1", "InvoiceCopy1"} << "" << 0;
        QTest::newRow("buyer complex receipt previewed") << F([] { PrintBuyerComplexReceipt(880, false); })
                                                         << QList<QStringList>{receipt} << QStringList{}
                                                         << "Report Preview..." << 0;
        // An empty title leaves the preview with its own caption instead of a blank one.
        QTest::newRow("on account, empty title") << F([] { PrintAllOnAccountTrans(77, QString()); })
                                                 << QList<QStringList>{{"company_id=77"}} << QStringList{}
                                                 << "Report Preview..." << 0;
        QTest::newRow("bidder on account") << F([] { PrintAllBidderOnAccountTrans(5120, QStringLiteral("Bidder 5120")); })
                                           << QList<QStringList>{{"bidder_id=5120"}} << QStringList{} << "Bidder 5120" << 0;
        QTest::newRow("floor plan deposit") << F([] { PrintFloorPlanDepositWithTills(QStringLiteral("05-JAN-2024"), 2); })
                                            << QList<QStringList>{{"pool_id=3", "start_date=05-JAN-2024", "till=2"}}
                                            << QStringList{}
                                            << "Simplified Bank Deposit With Till #s from Floor Plans on 05-JAN-2024" << 0;
        // Shared by the check rows. The last argument of the check functions is the mode: 0
        // previews, 1 prints, and 2 runs the query without showing or printing anything.
        const QStringList check{"pool_id=3", "buyer_payment_id=7002", "the_date=05-JAN-2024"};
        QTest::newRow("vendor complex check printed once")
            << F([] { PrintVendorComplexChecks(7002, QStringLiteral("05-JAN-2024"), 1); }) << QList<QStringList>{check}
            << QStringList{"Check_Printer"} << "" << 0;
        QTest::newRow("buyer complex check previewed") << F([] { PrintBuyerComplexChecks(7002, QStringLiteral("05-JAN-2024"), 0); })
                                                       << QList<QStringList>{check} << QStringList{} << "Check(s)" << 0;
        QTest::newRow("buyer complex check, mode 2 selects only")
            << F([] { PrintBuyerComplexChecks(7002, QStringLiteral("05-JAN-2024"), 2); }) << QList<QStringList>{check}
            << QStringList{} << "" << 0;
        QTest::newRow("CR internal, mode 2 selects only") << F([] { PrintCRInternalReport(1001, 2); })
                                                          << QList<QStringList>{{"inventory_id=1001"}} << QStringList{}
                                                          << "" << 0;
        QTest::newRow("CR main printed") << F([] { PrintCRMainReport(1001, 1); })
                                         << QList<QStringList>{{"inventory_id=1001"}, {}, {}}
                                         << QStringList{"DefaultReport"} << "" << 0;
        // The caption's 123456 is the CTRL_NUM of the scripted row; neither argument, auction 12
        // or vehicle 1001, appears in it.
        QTest::newRow("car view captioned by stock") << F([] { PrintCarViewPage(12, 1001, 0); })
                                                     << QList<QStringList>{{"auction_id=12", "inventory_id=1001"}}
                                                     << QStringList{} << "Car #123456 View" << 0;
        // The session has no active auction here, so the number falls back to 0 and the auction's
        // caption is empty, which leaves the caption ending in "- ".
        QTest::newRow("clerks list without auction") << F([] { PrintClerksListWithOnlineBids(); })
                                                     << QList<QStringList>{{"auction_id=0"}} << QStringList{}
                                                     << "Clerks List for Auction #0 - " << 1;
        QTest::newRow("rerun report") << F([] { PrintCarRerunReport(1001, QStringLiteral("Reruns of 123456")); })
                                      << QList<QStringList>{{"pool_id=3", "inventory_id=1001"}} << QStringList{}
                                      << "Reruns of 123456" << 1;
    }
    void documents()
    {
        QFETCH(std::function<void()>, run);
        QFETCH(QList<QStringList>, params);
        QFETCH(QStringList, runs);
        QFETCH(QString, caption);
        QFETCH(int, logged);
        // The watcher must exist before run(), because a preview is modal and holds run() until
        // its dialog is closed.
        ModalWatcher watcher;
        QString shown;
        // Notes the caption and closes the dialog at once. If no dialog opens, shown stays empty,
        // which is what the rows with an empty caption expect.
        watcher.onDialog = [&](QWidget *dialog) {
            shown = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        };
        run();
        // Checked first, since an error message says more about a failed run than the mismatches
        // that would follow from it.
        QCOMPARE(errors, QStringList());
        QCOMPARE(reportParams(), params);
        QCOMPARE(printed, runs);
        QCOMPARE(shown, caption);
        // Logging a report is a procedure call, so the count is 1 for the two logged reports, the
        // clerks list and the rerun report, and 0 for the other rows.
        QCOMPARE(int(dm->connection.procs.size()), logged);
    }

    void clerksListIsLoggedUnderItsLayout()
    {
        ModalWatcher watcher;
        watcher.onDialog = [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); };
        // Set before the call, because the document has no arguments and takes the auction from
        // the session.
        dm->Session.ActiveAuctionId = 12;
        dm->Session.ActiveAuctionCaption = QStringLiteral("Tuesday Sale");
        PrintClerksListWithOnlineBids();
        const auto &procs = dm->connection.procs;
        QCOMPARE(procs.size(), 1);
        // The code is the layout's file name without ".frf", while the name below it is the
        // preview's full caption.
        QCOMPARE(procs.at(0).params.asString("IREPORT_CODE"), QStringLiteral("CarsForAuctionWithOnLineBids"));
        QCOMPARE(procs.at(0).params.asString("IREPORT_NAME"), QStringLiteral("Clerks List for Auction #12 - Tuesday Sale"));
        // Each parameter is written as name='value' followed by "; ", the last one included.
        QCOMPARE(procs.at(0).params.asString("IREPORT_PARAMS"), QStringLiteral("auction_id='12'; "));
    }

    // A report that cannot be built is neither shown nor logged.
    void failedHistoryIsNotLogged()
    {
        // Takes away the SQL that init registered. The key is in capitals, unlike the name given
        // to setReportSql.
        dm->connection.strings.remove({QStringLiteral("*"), QStringLiteral("BIDDINGHISTORY.FRF")});
        PrintBiddingHistory(1001, QStringLiteral("History"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(dm->connection.procs.isEmpty());
    }

    // The statement PDF: its cache name, the receipt's facts, the bidder's states and the
    // date-stamped title on every page.
    void statementPdf()
    {
        // Reading the PDF back needs an outside tool, so the test is skipped, not failed, on a
        // machine without it.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        dm->connection.reportRows = 120;
        const QString path = MakeBuyerCompanyStatementPdf(5120);
        QCOMPARE(path, cacheFolder() + QStringLiteral("/CompanyStatement_5120_20240131-142501.pdf"));
        QCOMPARE(errors, QStringList());
        // pdftotext ends each page with a form feed, so splitting on it gives one text for a page.
        const QStringList pages = PdfText(path).split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        for (const QString &page : pages) {
            // A part with nothing but white space has no title to look for.
            if (page.trimmed().isEmpty())
                continue;
            QVERIFY2(page.contains(QStringLiteral("Buyer Company Statement on 31-JAN-2024")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("Sunrise Auto Pool")));
            // The footer memo is "user [USERNAME][BUYERSTATES]" with nothing between the two, so
            // the comma and "States:" must arrive in the variables' values.
            QVERIFY(page.contains(QStringLiteral("user John Smith, States: (FL, GA)")));
        }
        QVERIFY(pages.first().contains(QStringLiteral("Stock 123456 receipt R-880 paid $4,250.00")));
        // value(0) gives an empty list when no query ran, so the comparison fails cleanly instead
        // of reading past the end.
        QCOMPARE(reportParams().value(0), (QStringList{"pool_id=3", "bidder_id=5120"}));
    }

    // A sales list whose report cannot be built still hands back the path, of no file.
    void failedSalesListStillNamesItsPath()
    {
        dm->connection.strings.remove({QStringLiteral("*"), QStringLiteral("CARSFORAUCTIONS.FRF")});
        const QString path = MakeSalesListPdf();
        QCOMPARE(path, cacheFolder() + QStringLiteral("/SalesList_20240131-142501.pdf"));
        // The path alone does not tell a caller that the PDF was made; the file's existence does.
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(errors.size(), 1);
    }

    // The flyer takes no arguments: the date 07-FEB-2024 comes from next_auction_date of the pool
    // row, and saleline_id=0 and items=0,1 are what the function sends by itself.
    void salesFlyerOfTheNextAuction()
    {
        const QString path = MakeSalesFlyerPdf();
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(reportParams().value(0),
                 (QStringList{"pool_id=3", "saleline_id=0", "start_date=07-FEB-2024", "items=0,1"}));
        // Without pdftotext only the text check is left out; the file and the parameters have been
        // checked by then.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QVERIFY(PdfText(path).contains(QStringLiteral("Sales Flyer for Auctions on 07-FEB-2024")));
    }
};

} // namespace tst_moneydocs

QTEST_MAIN(tst_moneydocs::TestMoneyDocuments)
#include "tst_moneydocs.moc"
