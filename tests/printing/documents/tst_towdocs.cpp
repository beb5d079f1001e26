// The tow-call and storage documents, the tow and reimbursement checks and the check reports over
// the report host, the preview and a scripted server: what each sends to its report, where it
// prints, its caption and the variables its layout gets; refused id lists; and the gate pass's
// vehicle note, which none of these documents ever writes.
#include "../reportconnection.h"
#include "documenthost.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/documents/documentflow.h"
#include "printing/documents/towcalls.h"
#include "printing/documents/towchecks.h"
#include "printing/host/frlist.h"
#include "modalwatcher.h"
#include "printing/preview/frpreview.h"
#include "testdatamodules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace tst_towdocs {

namespace {

// The pool row, and for every report one tow of a vehicle.
class TowConnection : public ReportConnection
{
public:
    // Counts the recorded statements whose SQL mentions pl_inventory_comment. The match is on the
    // text alone, so it finds an insert as well as a select. noVehicleNote expects it to stay at
    // zero.
    int comments() const
    {
        return int(std::count_if(executed.cbegin(), executed.cend(),
                                 [](const Call &call) { return call.sql.contains(u"pl_inventory_comment"); }));
    }

protected:
    // Picks the result by the SQL text and ignores the parameters, so a wrong parameter can't show
    // in the printed row. That is why documents compares the parameters separately, through
    // reportParams.
    void answer(const QString &sql, const ParamList &, QList<ColumnDesc> &columns, QList<QVariantList> &rows) override
    {
        // This row is the source of the "pool_id=3" and the "Sunrise Auto Pool" header that
        // documents_data expects.
        if (sql.contains(u"from pl_pool")) {
            columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 0}};
            rows.append({qint64(3), QStringLiteral("Sunrise Auto Pool")});
            return;
        }
        // CHECK_SEQ is 2 so that both parts of the layout's check number show: 2 - 1 + 0 prints
        // check 1 when no start check is given, and 2 - 1 + 10001 prints check 10002.
        columns = {{QStringLiteral("CTRL_NUM"), ColumnType::Integer, 0}, {QStringLiteral("CHECK_SEQ"), ColumnType::Integer, 0},
                   {QStringLiteral("AMOUNT"), ColumnType::Float, 0}};
        rows.append({qint64(1004), qint64(2), 143.0});
    }
};

using OfflineDm = OfflineDataModule<TowConnection>;
using F = std::function<void()>;

// Every layout prints its header, title, the rows and its variables; the check number the way
// the check reports number their checks.
const char *const kLayout = R"({
    "format": "zelto-layout", "version": 1, "title": "Document",
    "page": { "size": "Letter", "orientation": "portrait" },
    "variables": [ { "name": "USERNAME", "value": "''" }, { "name": "START_CHECK", "value": "0" } ],
    "bands": [
        { "type": "pageHeader", "name": "PageHeader1", "height": 20, "objects": [
            { "kind": "memo", "name": "Header_Center", "x": 0, "y": 0, "width": 150, "height": 8, "text": "" },
            { "kind": "memo", "name": "Report_title", "x": 0, "y": 10, "width": 150, "height": 8, "text": "" } ] },
        { "type": "masterData", "name": "MasterData1", "height": 8, "dataset": "Master", "objects": [
            { "kind": "memo", "name": "Line", "x": 0, "y": 0, "width": 180, "height": 6,
              "text": "Stock [Master.CTRL_NUM] [Master.AMOUNT|$#,##0.00] check [Master.CHECK_SEQ - 1 + START_CHECK]" } ] },
        { "type": "pageFooter", "name": "PageFooter1", "height": 8, "objects": [
            { "kind": "memo", "name": "Footer", "x": 0, "y": 0, "width": 180, "height": 6, "text": "user [USERNAME]" } ] }
    ]
})";

// The layout files written to the temporary directory. Their names must match the keys of the SQL
// table in init. The ".2" and ".3" keys there belong to detail queries and have no layout of their
// own.
const QStringList kLayouts = {"TowCallInvoice.frf", "AutoClubInvoice.frf", "TowCallDetails.frf", "StorageInvoice.frf",
                              "TowChecks.frf", "ReimburseChecks.frf", "TowingChecks.frf", "ReimbursmentChecks.frf",
                              "TowingChecksBreakdown.frf"};

} // namespace

// The data rows carry the document call itself as a function, and the test functions run it
// against the windows that init registers with SetDocumentWindows. Whatever the call selects,
// prints or reports ends up in the lists below, which init empties for every row.
class TestTowDocuments : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the layouts are written once and shared by all rows.
    // The directory is removed on destruction.
    QTemporaryDir m_dir;
    // Declared before host, which is built from a plain pointer to it, so member destruction would
    // also take the host down first.
    std::unique_ptr<OfflineDm> dm;
    std::unique_ptr<TfrmFRList> host;
    std::unique_ptr<TfrmFRPreview> preview;
    QStringList selected;
    // Filled from two places: the callback given to RecordHostOutside in init, and the
    // PrintToUsage handler that documents installs.
    QStringList printed;
    QStringList printedTexts;
    QStringList errors;
    // Keeps the scripted interaction alive during a test. It is made from the host, so cleanup
    // releases it before the host.
    std::unique_ptr<ScriptedInteraction> told;

    // The report queries with their parameters as "name=value" texts.
    QList<QStringList> reportParams() const { return ReportQueryParams(dm->connection); }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here or in the next check makes Qt Test skip the test functions, since no
        // report could find its layout.
        QVERIFY(m_dir.isValid());
        QVERIFY(WriteSharedLayouts(m_dir.path(), kLayouts, kLayout));
    }

    // Qt Test calls this before every test function and every data row, so no row sees the state
    // another one left behind.
    void init()
    {
        dm = std::make_unique<OfflineDm>();
        // Each report SQL names its document's parameters.
        const QString towCall = QStringLiteral("select * from vw_item where c = :call_id and d = :detail_id");
        // The check number is a text parameter, which lets the " NIL " row show that its blanks
        // survive.
        const QString checks = QStringLiteral("select * from vw_checks where p = :payment_id and n = :check_num");
        // %1 becomes company_ids or yard_ids, the one difference between the two check reports.
        // The expected parameter lists in documents_data follow the order of the names here.
        const QString run = QStringLiteral("select * from vw_run where i = :%1 and t = :item and l = :location and p = :pool_id "
                                           "and e = :end_date and r = :payment_id");
        // Keyed by layout file name. The storage invoice has two more entries, ".2" for its
        // charges and ".3" for its payments, which is why its row expects three parameter lists.
        const QHash<QString, QString> sql = {
            {"TowCallInvoice.frf", towCall}, {"AutoClubInvoice.frf", towCall}, {"TowCallDetails.frf", towCall},
            {"StorageInvoice.frf", "select * from vw_stored where id = :car_id"},
            {"StorageInvoice.frf.2", "select * from vw_stored_charges where id = :car_id"},
            {"StorageInvoice.frf.3", "select * from vw_stored_payments where id = :car_id"},
            {"TowChecks.frf", checks}, {"ReimburseChecks.frf", checks},
            {"TowingChecks.frf", run.arg(QStringLiteral("company_ids"))},
            {"ReimbursmentChecks.frf", run.arg(QStringLiteral("yard_ids"))},
            {"TowingChecksBreakdown.frf", "select * from vw_breakdown where p = :payment_id"}};
        for (auto it = sql.cbegin(); it != sql.cend(); ++it)
            dm->connection.setReportSql(it.key(), it.value());
        // Reaches the page through the USERNAME variable as "user John Smith" in the footer.
        dm->Session.FullName = QStringLiteral("John Smith");
        // Opened before a document runs, because the documents take the pool's id and name from
        // the current pool.
        dm->qryPool->Open();
        host = std::make_unique<TfrmFRList>(dm.get());
        // Points the host at the directory initTestCase filled, so it loads the shared test layout
        // under each report's name.
        host->ProgramDir = m_dir.path();
        told = RecordHostOutside(*host, errors, selected, [this](const QString &usage, int) { printed << usage; });
        preview = std::make_unique<TfrmFRPreview>();
        // Hands over plain pointers while this class keeps ownership, so cleanup has to withdraw
        // them before it destroys the windows.
        SetDocumentWindows(host.get(), preview.get());
        // Emptied last, so that anything recorded while the fixtures were being built doesn't
        // count against the document under test.
        selected.clear();
        printed.clear();
        printedTexts.clear();
        errors.clear();
    }

    void cleanup()
    {
        // Withdrawn first so the documents don't keep pointers to destroyed windows. The objects
        // then go in the reverse order of their creation: preview, interaction, host, data module.
        SetDocumentWindows(nullptr, nullptr);
        preview.reset();
        told.reset();
        host.reset();
        dm.reset();
    }

    // What each document sends, where it prints, the caption of its preview (empty: none) and
    // texts of its first page.
    void documents_data()
    {
        // The rows wrap their lambdas in F because operator<< stores a value under its own type. A
        // bare lambda would have a closure type that doesn't match this column.
        QTest::addColumn<std::function<void()>>("run");
        // One inner list per report query, in the order the queries were sent.
        QTest::addColumn<QList<QStringList>>("params");
        // Compared with the start of the recorded selections only, so a later selection doesn't
        // fail a row.
        QTest::addColumn<QStringList>("selections");
        // The usages that really got pages. It is empty for a preview and for a call that merely
        // selects a printer.
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QString>("caption");
        // The texts on the first page of a print, joined by "|" (an empty memo prints none); a
        // preview must show each of them.
        QTest::addColumn<QString>("texts");
        // A list of one, so that copy1 + copy1 joins into the two selections a print run makes.
        // The check list below is used the same way.
        const QStringList copy1{"BuyerInvoiceCopy1"};
        const QStringList check{"Check_Printer"};
        // An expected caption, which hides the preview member inside this function.
        const QString preview = QStringLiteral("Report Preview...");
        // The row as printed when START_CHECK keeps its layout default of 0: 2 - 1 + 0 gives check
        // 1, and 143.0 is formatted as $143.00.
        const QString row = QStringLiteral("Stock 1004 $143.00 check 1");
        // The last argument chooses between preview (false) and print (true). A preview selects
        // DefaultReport and leaves the list of print runs empty.
        QTest::newRow("tow invoice of every item: detail 0 passed as 0")
            << F([] { PrintTowCallInvoice(41, 0, false); }) << QList<QStringList>{{"call_id=41", "detail_id=0"}}
            << QStringList{"DefaultReport"} << QStringList{} << preview << "Sunrise Auto Pool|" + row + "|user John Smith";
        QTest::newRow("tow invoice printed")
            << F([] { PrintTowCallInvoice(41, 7, true); }) << QList<QStringList>{{"call_id=41", "detail_id=7"}}
            << QStringList{copy1 + copy1} << copy1 << QString() << "Sunrise Auto Pool|" + row + "|user John Smith";
        // The document's title serves twice, as the caption of the preview and as the title memo
        // on the page. The tow invoice above has no title on its page.
        QTest::newRow("auto club invoice")
            << F([] { PrintAutoClubInvoice(41, 7, false); }) << QList<QStringList>{{"call_id=41", "detail_id=7"}}
            << QStringList{"DefaultReport"} << QStringList{} << "Auto Club Invoice"
            << "Sunrise Auto Pool|Auto Club Invoice|" + row + "|user John Smith";
        QTest::newRow("tow call details printed")
            << F([] { PrintTowCallDetails(41, 0, true); }) << QList<QStringList>{{"call_id=41", "detail_id=0"}}
            << QStringList{copy1 + copy1} << copy1 << QString() << "Sunrise Auto Pool|Tow Call Details|" + row + "|user John Smith";
        // All three queries get the same car id. The pool name is absent from the page, so the
        // title is the first text.
        QTest::newRow("storage invoice: its charges and payments read too, no header")
            << F([] { PrintStorageInvoice(1004, true); })
            << QList<QStringList>{{"car_id=1004"}, {"car_id=1004"}, {"car_id=1004"}} << QStringList{copy1 + copy1} << copy1
            << QString() << "Storage Invoice|" + row + "|user John Smith";
        // Mode 1 prints to the check printer. Both header memos stay empty on a check, so the page
        // starts with the row itself.
        QTest::newRow("tow checks: NIL passed unchanged")
            << F([] { PrintTowChecks(71, QStringLiteral(" NIL "), 1); })
            << QList<QStringList>{{"payment_id=71", "check_num= NIL "}} << QStringList{check + check} << check << QString()
            << row + "|user John Smith";
        // Mode 0 previews. The caption "Check(s)" appears on the window but not on the page.
        QTest::newRow("reimbursement check previewed")
            << F([] { PrintReimburseChecks(72, QStringLiteral("5003"), 0); })
            << QList<QStringList>{{"payment_id=72", "check_num=5003"}} << QStringList{"DefaultReport"} << QStringList{}
            << "Check(s)" << row + "|user John Smith";
        // The query still runs, but the printer is selected just once, no page is sent and no
        // dialog opens, so caption and texts stay empty.
        QTest::newRow("tow checks, mode 2 only selects the check printer")
            << F([] { PrintTowChecks(71, QStringLiteral("5001"), 2); })
            << QList<QStringList>{{"payment_id=71", "check_num=5001"}} << check << QStringList{} << QString() << QString();
        // The blanks in " 6, 7" are dropped before the list is sent as "6,7". The start check
        // 10001 is not a query parameter; it goes to the layout, where 2 - 1 + 10001 prints check
        // 10002.
        QTest::newRow("towing check report numbered from the start check")
            << F([] { PrintTowingChecksReport(QStringLiteral(" 6, 7"), 1, -22, 10001, QStringLiteral("12-DEC-2026"), 0); })
            << QList<QStringList>{{"company_ids=6,7", "item=1", "location=-22", "pool_id=3", "end_date=12-DEC-2026", "payment_id=0"}}
            << QStringList{"DefaultReport"} << QStringList{} << "Towing Company Checks as of 12-DEC-2026"
            << "Sunrise Auto Pool|Towing Company Checks as of 12-DEC-2026|Stock 1004 $143.00 check 10002|user John Smith";
        // A list of just "0" is accepted, unlike the empty list in refusedIdLists_data. The start
        // check gives 2 - 1 + 5003, so check 5004.
        QTest::newRow("reimbursement check report of a run")
            << F([] { PrintReimbursmentChecksReport(QStringLiteral("0"), 0, 0, 5003, QStringLiteral("13-DEC-2026"), 72); })
            << QList<QStringList>{{"yard_ids=0", "item=0", "location=0", "pool_id=3", "end_date=13-DEC-2026", "payment_id=72"}}
            << QStringList{"DefaultReport"} << QStringList{} << "Auction Yard Reimbursment Checks as of 13-DEC-2026"
            << "Sunrise Auto Pool|Auction Yard Reimbursment Checks as of 13-DEC-2026|Stock 1004 $143.00 check 5004|user John Smith";
        // Takes no start check, so the number falls back to 1. The payment id shows up in the
        // title as well as in the query.
        QTest::newRow("breakdown")
            << F([] { PrintTowingChecksBreakdown(71); }) << QList<QStringList>{{"payment_id=71"}}
            << QStringList{"DefaultReport"} << QStringList{} << "Towing Company Checks Breakdown for Payment ID 71"
            << "Sunrise Auto Pool|Towing Company Checks Breakdown for Payment ID 71|Stock 1004 $143.00 check 1|user John Smith";
    }
    // A row ends in a preview, a print or neither. Both of the first two fill onPage, so a single
    // comparison with the expected texts covers them.
    void documents()
    {
        QFETCH(std::function<void()>, run);
        QFETCH(QList<QStringList>, params);
        QFETCH(QStringList, selections);
        QFETCH(QStringList, runs);
        QFETCH(QString, caption);
        QFETCH(QString, texts);
        ModalWatcher watcher;
        QString shown;
        QString onPage;
        // Runs while the preview is open, which is when its pages can be searched. The texts found
        // are joined again in their expected order, so a missing one shows as a gap: "A|C" against
        // "A|B|C". Extra text on the page goes unnoticed here, unlike in a print.
        watcher.onDialog = [&](QWidget *dialog) {
            shown = dialog->windowTitle();
            QStringList found;
            for (const QString &text : texts.split(u'|')) {
                if (preview->FindText(text))
                    found << text;
            }
            onPage = found.join(u'|');
            // Closes the modal preview so that the document call can return to the test.
            static_cast<QDialog *>(dialog)->reject();
        };
        // Set here and not in init because it captures this function's locals by reference. The
        // host is destroyed in cleanup, before another row could print through it. value(0) yields
        // an empty page instead of failing when no pages arrive.
        host->Routing.PrintToUsage = [&](const QString &usage, const QList<RenderedPage> &pages) {
            printed << usage;
            onPage = pages.value(0).texts().join(u'|');
            return true;
        };
        run();
        // Checked first, so a report that could not be built fails with its own message and not
        // with a puzzling difference further down.
        QCOMPARE(errors, QStringList());
        QCOMPARE(reportParams(), params);
        // A print run selects the first usage, then the runner selects it again for its run.
        QCOMPARE(selected.mid(0, selections.size()), selections);
        QCOMPARE(printed, runs);
        QCOMPARE(shown, caption);
        QCOMPARE(onPage, texts);
        // Whichever way the document went, it has to leave the host's master and both detail
        // datasets closed for the next report.
        QVERIFY(!host->adsMaster->Active() && !host->adsMaster1->Active() && !host->adsMaster2->Active());
    }

    // An id list that is not plain ids stops the report before anything is read, with the
    // reason shown.
    void refusedIdLists_data()
    {
        QTest::addColumn<std::function<void()>>("run");
        // The exact text, which quotes the list as the caller passed it.
        QTest::addColumn<QString>("message");
        QTest::newRow("companies with SQL after the ids")
            << F([] { PrintTowingChecksReport(QStringLiteral("6) or (1=1"), 0, 0, 1, QStringLiteral("12-DEC-2026"), 0); })
            << "The towing companies \"6) or (1=1\" are not ids joined by commas; nothing was printed.";
        QTest::newRow("companies as a sub-select")
            << F([] { PrintTowingChecksReport(QStringLiteral("select id from pl_company"), 0, 0, 1, QString(), 0); })
            << "The towing companies \"select id from pl_company\" are not ids joined by commas; nothing was printed.";
        // An empty list is refused instead of being read as all yards.
        QTest::newRow("no yards")
            << F([] { PrintReimbursmentChecksReport(QString(), 0, 4, 1, QStringLiteral("12-DEC-2026"), 0); })
            << "The yards \"\" are not ids joined by commas; nothing was printed.";
        // One empty item between the commas is enough to refuse the whole list, although 2 and 3
        // are plain ids.
        QTest::newRow("yards with an empty item")
            << F([] { PrintReimbursmentChecksReport(QStringLiteral("2,,3"), 0, 4, 1, QStringLiteral("12-DEC-2026"), 0); })
            << "The yards \"2,,3\" are not ids joined by commas; nothing was printed.";
    }
    void refusedIdLists()
    {
        QFETCH(std::function<void()>, run);
        QFETCH(QString, message);
        ModalWatcher watcher;
        int previews = 0;
        // Not expected to run. Should a preview open after all, closing it lets the test go on and
        // fail on the count instead of waiting for a user.
        watcher.onDialog = [&](QWidget *dialog) {
            ++previews;
            static_cast<QDialog *>(dialog)->reject();
        };
        run();
        QCOMPARE(errors, QStringList{message});
        // The refusal came before the server was asked: no report query was recorded at all.
        QVERIFY(reportParams().isEmpty());
        QCOMPARE(previews, 0);
    }

    // A gate pass whose run broke off leaves its vehicle note armed. A towing document clears it
    // once its report is built, so neither its own print nor a print from its preview notes
    // anything, and it leaves the note cleared.
    void noVehicleNote_data()
    {
        QTest::addColumn<std::function<void()>>("run");
        // Decides whether the print button is clicked and also which value armedDuringPreview must
        // have afterwards.
        QTest::addColumn<bool>("printFromPreview");
        QTest::newRow("tow invoice printed") << F([] { PrintTowCallInvoice(41, 0, true); }) << false;
        QTest::newRow("auto club invoice printed from its preview") << F([] { PrintAutoClubInvoice(41, 7, false); }) << true;
        QTest::newRow("tow call details printed") << F([] { PrintTowCallDetails(41, 7, true); }) << false;
        QTest::newRow("storage invoice printed from its preview") << F([] { PrintStorageInvoice(1004, false); }) << true;
    }
    void noVehicleNote()
    {
        QFETCH(std::function<void()>, run);
        QFETCH(bool, printFromPreview);
        // Accepts the print without asking, and SendPrint below reports success without a printer,
        // so the click on the print button runs through to its end.
        preview->ChoosePrint = [](PrintJob &) { return true; };
        preview->SendPrint = [](const QList<RenderedPage> &, const PrintJob &, QString *) { return true; };
        ModalWatcher watcher;
        // Stays -1 if no preview opens, which neither a cleared note (0) nor the armed one (1001)
        // can be mistaken for.
        int armedDuringPreview = -1;
        watcher.onDialog = [&](QWidget *dialog) {
            // Read before the click, to show that the note is already cleared by the time the user
            // could print.
            armedDuringPreview = host->PrintCommentCarId;
            if (printFromPreview)
                dialog->findChild<QToolButton *>(QStringLiteral("btnPrint"))->click();
            static_cast<QDialog *>(dialog)->reject();
        };
        // Arms the note by hand, as an unfinished gate pass would have left it. Car 1001 is not
        // the 1004 that the storage invoice is for.
        host->PrintCommentCarId = 1001;
        host->PrintCommentText = QStringLiteral("Gate Pass was printed by jsmith (John Smith)");
        run();
        QCOMPARE(errors, QStringList());
        QCOMPARE(dm->connection.comments(), 0);
        // The direct prints expect -1, which also proves that they opened no preview.
        QCOMPARE(armedDuringPreview, printFromPreview ? 0 : -1);
        QCOMPARE(host->PrintCommentCarId, 0);
        QCOMPARE(host->PrintCommentText, QString());
    }

    // A towing document whose report, or one of its detail reports, cannot be built touches
    // nothing: the note stays as the broken-off gate pass left it.
    void unbuiltReportLeavesTheNote()
    {
        // The registered names are stored in upper case. For the storage invoice only the third
        // query is removed, so its main query and charges can still be found and the payments
        // alone make it fail.
        dm->connection.strings.remove({QStringLiteral("*"), QStringLiteral("TOWCALLINVOICE.FRF")});
        dm->connection.strings.remove({QStringLiteral("*"), QStringLiteral("STORAGEINVOICE.FRF.3")});
        for (const auto &print : {F([] { PrintTowCallInvoice(41, 0, true); }), F([] { PrintStorageInvoice(1004, true); })}) {
            // Armed again for each document, so the second one doesn't depend on what the first
            // left.
            host->PrintCommentCarId = 1001;
            print();
            QCOMPARE(host->PrintCommentCarId, 1001);
        }
        // One message per document, in loop order. The storage message names the main layout, even
        // though a detail query was what failed.
        QCOMPARE(errors, (QStringList{"Cannot Create The Report Using FRF-File \"TowCallInvoice.frf\" !!!",
                                      "Cannot Create The Report Using FRF-File \"StorageInvoice.frf\" !!!"}));
    }
};

} // namespace tst_towdocs

// Supplies a main with the application object that the preview's widgets need. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_towdocs::TestTowDocuments)
#include "tst_towdocs.moc"
