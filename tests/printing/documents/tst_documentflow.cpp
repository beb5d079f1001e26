// The document procedures over the report host, the preview window and a scripted server: what
// each mode argument produces, the PDF names of mailed documents, refused names and addresses,
// a missing report SQL, the run log, and the sale-day documents' parameters, usages, texts and
// the gate pass's comment; the vehicle invoices, the checks, the buyer and vendor lists, the
// documents that print a copy of a window's dataset, and the refused id lists.
#include "../pdftext.h"
#include "../reportdata.h"
#include "../reportconnection.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/documents/documentflow.h"
#include "printing/documents/buyerlists.h"
#include "printing/documents/checks.h"
#include "printing/documents/feeplans.h"
#include "printing/documents/invoices.h"
#include "printing/documents/saleday.h"
#include "printing/documents/statements.h"
#include "printing/host/frlist.h"
#include "documenthost.h"
#include "modalwatcher.h"
#include "printing/preview/frpreview.h"
#include "printing/engine/textmeasure.h"
#include "testdatamodules.h"
#include "frame/ucl/ucl.h"
#include "common/reportforms.h"
#include "common/zexception.h"
#include "scopedrestore.h"
#include "windowshot.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QStackedWidget>
#include <QFileInfo>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace tst_documentflow {

namespace {

// Answers the pool row, the vehicle's auction and every other query with one sold vehicle.
class DocumentConnection : public ReportConnection
{
public:
    // An empty value still gives a result row, whose single column is blank. auctionText uses that
    // for a vehicle without an auction, and saleDayDocuments sets 44 so that a block ticket asked
    // for with auction 0 shows where its number came from.
    QString vehicleAuction; // what pl_inventory.auction_id holds
    // What the bidder's states procedure answers, or fails with.
    QString bidderStates;
    // Any text here makes CallProc throw it as an EDatabaseError. While it is empty, the procedure
    // answers normally with bidderStates.
    QString statesError;

    // Answers every procedure alike, whatever its name, since the name is not looked at: one
    // output parameter SSTATES holding bidderStates. The run-log procedure gets the same answer. A
    // test that needs another output parameter must extend this method.
    ParamList CallProc(const QString &name, const ParamList &params) override
    {
        // The base class sees the call before the failure below can be thrown, so a failing
        // procedure still passes through the common handling first. The base's own result is
        // dropped in favour of the one built here.
        ReportConnection::CallProc(name, params);
        if (!statesError.isEmpty())
            throw EDatabaseError(statesError);
        ParamList result;
        result.add(QStringLiteral("SSTATES"), bidderStates, ParamDirection::Output);
        return result;
    }

    // The key is the pair of "*" and the layout name in upper case. Without toUpper() a name such
    // as "SaleReceipt.frf" would match no entry, nothing would be removed, and missingReportSql
    // would print its receipt normally.
    void removeReportSql(const QString &layout) { strings.remove({QStringLiteral("*"), layout.toUpper()}); }

    // The report queries, without the pool and vehicle look-ups.
    QList<Call> reportQueries() const { return queriesExcept({QStringLiteral("from pl_pool"), QStringLiteral("from PL_INVENTORY")}); }

    // Counts executed statements that name the comment table. The match is case-sensitive and
    // reads the whole statement text, so SQL that spelled the table in capitals would not be
    // counted.
    int comments() const
    {
        return int(std::count_if(executed.cbegin(), executed.cend(),
                                 [](const Call &call) { return call.sql.contains(u"pl_inventory_comment"); }));
    }

protected:
    // Chooses the result set from the SQL text alone; the parameters are ignored. The two look-ups
    // are recognised by the same case-sensitive fragments that reportQueries() leaves out, so a
    // fragment changed in one place must be changed in the other, or a look-up would be counted as
    // a report query.
    void answer(const QString &sql, const ParamList &, QList<ColumnDesc> &columns, QList<QVariantList> &rows) override
    {
        if (sql.contains(u"from pl_pool")) {
            columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 0},
                       {QStringLiteral("carfax_file_prefix"), ColumnType::String, 0}};
            // The id 3 is what the later rows expect as pool_id=3, and the pool name is what the
            // header memos print. The file prefix holds a folder step on purpose:
            // cacheFolderAndPartnerFile expects its slash to be gone, leaving "..SUN_".
            rows.append({qint64(3), QStringLiteral("Sunrise Auto Pool"), QStringLiteral("../SUN_")});
        } else if (sql.contains(u"from PL_INVENTORY")) {
            columns = {{QStringLiteral("AUCTION_ID"), ColumnType::String, 0}};
            // There is one row even when vehicleAuction is empty, so this stands for a vehicle
            // that exists but has no auction, not for a vehicle that was not found.
            rows.append({vehicleAuction});
        } else {
            columns = {{QStringLiteral("CTRL_NUM"), ColumnType::Integer, 0}, {QStringLiteral("BUYER_NAME"), ColumnType::String, 0},
                       {QStringLiteral("SALE_AMOUNT"), ColumnType::Float, 0}};
            // Every report query gets this same row whatever its SQL, so the printed line is known
            // in advance: 4250.0 goes through the layout's $#,##0.00 format and comes out as
            // "$4,250.00". One row also keeps each document on one page.
            rows.append({qint64(1001), QStringLiteral("Bayside Auto Sales"), 4250.0});
        }
    }
};

using OfflineDm = OfflineDataModule<DocumentConnection>;

// Every sale-day layout prints the same few fields, the texts it is given and its variables.
const char *const kLayout = R"({
    "format": "zelto-layout", "version": 1, "title": "Document",
    "page": { "size": "Letter", "orientation": "portrait" },
    "variables": [ { "name": "USERNAME", "value": "''" }, { "name": "CODE", "value": "''" } ],
    "bands": [
        { "type": "pageHeader", "name": "PageHeader1", "height": 20, "objects": [
            { "kind": "memo", "name": "Header_Center", "x": 0, "y": 0, "width": 150, "height": 8, "text": "" },
            { "kind": "memo", "name": "Report_title", "x": 0, "y": 10, "width": 150, "height": 8, "text": "" } ] },
        { "type": "masterData", "name": "MasterData1", "height": 8, "dataset": "Master", "objects": [
            { "kind": "memo", "name": "Line", "x": 0, "y": 0, "width": 180, "height": 6,
              "text": "Stock [Master.CTRL_NUM] sold to [Master.BUYER_NAME] for [Master.SALE_AMOUNT|$#,##0.00]" } ] },
        { "type": "pageFooter", "name": "PageFooter1", "height": 8, "objects": [
            { "kind": "memo", "name": "Footer", "x": 0, "y": 0, "width": 180, "height": 6,
              "text": "user [USERNAME] code [CODE]" } ] }
    ]
})";

// Each name here gets a layout file in initTestCase and a report SQL in init. A new document that
// reads its own report SQL must be added, or its run ends in the missing-SQL message. The check
// list and label layouts are absent because they print a copied dataset and read no report SQL.
const QStringList kLayouts = {QStringLiteral("SaleReceipt.frf"),  QStringLiteral("BlockTicket.frf"),
                              QStringLiteral("BillOfSale.frf"),   QStringLiteral("GatePass.frf"),
                              QStringLiteral("MiscDoc.frf"),      QStringLiteral("DeliveryTicket.frf"),
                              QStringLiteral("RelocationTicket.frf"), QStringLiteral("Letter.frf"),
                              QStringLiteral("ChargesInvoice.frf"), QStringLiteral("CoverPage.frf"),
                              QStringLiteral("FinalInvoice.frf"), QStringLiteral("RemittanceInvoice.frf"),
                              QStringLiteral("NetworkInvoice.frf"), QStringLiteral("ConfirmationLetter.frf"),
                              QStringLiteral("SingleCheck.frf"), QStringLiteral("BuyerSoldCars.frf"),
                              QStringLiteral("BuyerCarList.frf"), QStringLiteral("BuyerCarsPurchased.frf"),
                              QStringLiteral("BuyerCompanyStatement.frf"), QStringLiteral("VendorCompanyStatement.frf"),
                              QStringLiteral("BuyerBidList.frf"), QStringLiteral("Checks.frf"),
                              QStringLiteral("VendorItemsToPay.frf"), QStringLiteral("BuyerCalls.frf"),
                              QStringLiteral("StatisticalSalesResults.frf"),
                              QStringLiteral("VFPReport.frf")};


// One entry for each call of the host's PrintToUsage, in call order. The defaulted comparison lets
// missingReportSql compare a whole list of runs at once.
struct PrintRun
{
    QString usage;
    int pages = 0;
    bool operator==(const PrintRun &) const = default;
};

} // namespace

// Runs each document procedure against objects that init() builds anew for each test function and
// data row. The procedures reach the host and preview through SetDocumentWindows, and what they do
// to the outside lands in errors, selected, printed and mails, while what they ask of the server
// lands in the connection's lists. A test calls one procedure and then compares those records;
// cleanup() undoes the wiring.
class TestDocumentFlow : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so files written by one row are still there for the next.
    // cleanup() empties only the cache folder; tests that write elsewhere remove their own files.
    // The host uses it as its program folder and finds the layouts below it in Shared/Reports.
    QTemporaryDir m_dir;
    // Must outlive the host, which is built on its raw pointer.
    std::unique_ptr<OfflineDm> dm;
    // The documents and several tests use this one object: its datasets, its Routing and its
    // PrintCommentCarId are read directly to see what a run left behind.
    std::unique_ptr<TfrmFRList> host;
    std::unique_ptr<TfrmFRPreview> preview;
    // The document steps each function replaces, put back after it.
    std::optional<ScopedRestore<TDocumentHooks>> keepHooks;
    // The printer usages selected, in order. A preview adds "DefaultReport", and a print adds the
    // same usage more than once, so tests compare either the whole sequence or just its first
    // entry.
    QStringList selected;
    QList<PrintRun> printed;
    // The messages the host would have shown to the user. Most tests compare the complete list
    // with an empty one, so an unexpected box fails them even when the document came out right.
    QStringList errors;
    // What RecordHostOutside returns. It is kept for the whole row because its now is the clock
    // behind the file names and the dated titles.
    std::unique_ptr<ScriptedInteraction> told;
    // One "address|subject|file" text for each mail handed to the replaced SendMail hook. An
    // address left blank shows as a text that begins with the bar.
    QStringList mails;

    // Gives the path without creating the folder. A row that writes no PDF may therefore end with
    // no folder there at all, which refusedMail counts as empty.
    QString cacheFolder() const { return m_dir.filePath(QStringLiteral("Cache")); }

    // A complete document that the RunDocument tests start from and then change in one respect,
    // such as its title, layout or LogRun. Its two usages are what make printing the first copy
    // differ from printing all copies.
    TDocument letter() const
    {
        TDocument document;
        document.Layout = QStringLiteral("Letter.frf");
        document.Params.add(QStringLiteral("inventory_id"), 1001);
        document.Title = QStringLiteral("Confirmation Letter");
        // The memos are built from Title as it stands here. A test that changes Title afterwards
        // changes the caption and file name but leaves the old title in the header memo.
        document.Memos = DocumentMemos(QStringLiteral("Sunrise Auto Pool"), document.Title);
        document.Variables = DocumentPair(QStringLiteral("USERNAME"), QStringLiteral("John Smith"));
        document.Usages = {QStringLiteral("InvoiceCopy1"), QStringLiteral("InvoiceCopy2")};
        return document;
    }

    // The parameters of the one report query a document read, as name=value joined by blanks.
    QString sentParams() const
    {
        // The look-ups are already filtered out here, so a procedure may read the pool or the
        // vehicle without upsetting the count of report queries.
        const auto queries = dm->connection.reportQueries();
        // Returned as text, not raised as a failure, so that the caller's QCOMPARE shows the
        // number found, for example "<0 report queries>", next to the parameters it expected. A
        // test that runs two documents must clear the opened queries in between.
        if (queries.size() != 1)
            return QStringLiteral("<%1 report queries>").arg(queries.size());
        QStringList sent;
        // The stored text's name travels with the query so that the server runs it read-only;
        // it is no parameter of the report.
        for (const ParamItem &item : queries.at(0).params)
            if (item.name() != kStoredQueryItem)
                sent << item.name() + u'=' + item.toString();
        // The order is that of the query's own parameter list, so the expected texts are sensitive
        // to it: "auction_id=12 inventory_id=1001" is not the same as the reverse.
        return sent.join(u' ');
    }

    // Drops the page counts, for tests that care only about which printers were used and in which
    // order.
    QStringList printedUsages() const
    {
        QStringList usages;
        for (const PrintRun &run : printed)
            usages << run.usage;
        return usages;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Writes the same layout text under every listed name, so a difference between two printed
        // documents comes from the procedure and not from its layout. MiscDoc.frf is then written
        // again below with texts of its own.
        QVERIFY(WriteSharedLayouts(m_dir.path(), kLayouts, kLayout));
        // The miscellaneous document passes no texts at all: its layout's own header and user
        // show through where a document that passes them empty would blank them.
        const QByteArray ownTexts = QByteArray(kLayout)
                                        .replace(R"("name": "USERNAME", "value": "''")", R"("name": "USERNAME", "value": "'layout user'")")
                                        .replace(R"("name": "Header_Center", "x": 0, "y": 0, "width": 150, "height": 8, "text": "")",
                                                 R"("name": "Header_Center", "x": 0, "y": 0, "width": 150, "height": 8, "text": "layout header")");
        // QByteArray::replace() leaves the text alone when it finds no match. After a change in
        // the spacing of kLayout both replacements could quietly do nothing, and this check stops
        // the run before the miscellaneous document is tested against the wrong layout.
        QVERIFY(ownTexts.contains("'layout user'") && ownTexts.contains("layout header"));
        QVERIFY(WriteSharedLayouts(m_dir.path(), {QStringLiteral("MiscDoc.frf")}, ownTexts.constData()));
        // The layouts that print a copy of a window's dataset are the program's own.
        const QDir shared(QStringLiteral(ZELTO_SHARED_LAYOUTS));
        // QFile::copy needs the target folder to exist and refuses to overwrite a file, so this
        // comes after the layouts have been written and these names must stay out of kLayouts.
        for (const char *name : {"ChecksOutgoing.frf", "buyeraddresslabel2x10.frf", "buyeraddresslabel3x10.frf"})
            QVERIFY(QFile::copy(shared.filePath(QLatin1String(name)), m_dir.filePath(QStringLiteral("Shared/Reports/")
                                                                                      + QLatin1String(name))));
    }

    void init()
    {
        // Qt Test calls init() before each data row as well as each plain function, so recorded
        // queries, procedure calls and changed report SQL never carry over from one row to the
        // next.
        dm = std::make_unique<OfflineDm>();
        // Each report SQL names the parameters of its document.
        for (const QString &name : kLayouts)
            dm->connection.setReportSql(name, QStringLiteral("select * from vw_document where id = :inventory_id"));
        // These narrower texts replace the general one set by the loop above, so they have to come
        // after it. The names behind the colons are what sentParams() later reports, which means a
        // renamed or added parameter here changes the expected texts of the data rows.
        for (const char *name : {"SaleReceipt.frf", "BlockTicket.frf", "BillOfSale.frf"})
            dm->connection.setReportSql(QLatin1String(name),
                                        QStringLiteral("select * from vw_sale where a = :auction_id and i = :inventory_id"));
        // The charge types arrive as one parameter holding the whole list, for example
        // charges=5,50, and not as one parameter for each id.
        dm->connection.setReportSql(QStringLiteral("ChargesInvoice.frf"),
                                    QStringLiteral("select * from vw_charges where id = :inventory_id and t = :charges"));
        dm->connection.setReportSql(QStringLiteral("SingleCheck.frf"),
                                    QStringLiteral("select * from vw_check where id = :inventory_id and n = :check_num"));
        // Both buyer lists share this text, and so the same three parameters. The car list takes a
        // single auction number where the sold-cars list takes a list, yet both end up in
        // auction_id.
        for (const char *name : {"BuyerSoldCars.frf", "BuyerCarList.frf"})
            dm->connection.setReportSql(QLatin1String(name),
                                        QStringLiteral("select * from vw_sold where a = :auction_id and b = :buyer_id and p = :paid"));
        dm->connection.setReportSql(QStringLiteral("BuyerCarsPurchased.frf"),
                                    QStringLiteral("select * from vw_bought where p = :pool_id and s = :start_date and "
                                                   "e = :end_date and c = :ispaid and b = :buyer_ids"));
        dm->connection.setReportSql(QStringLiteral("BuyerBidList.frf"),
                                    QStringLiteral("select * from vw_bids where a = :auction_id and b = :buyer_id"));
        dm->connection.setReportSql(QStringLiteral("VFPReport.frf"), QStringLiteral("select * from vw_vfp where v = :vfp_ids"));
        dm->connection.setReportSql(QStringLiteral("BuyerCompanyStatement.frf"),
                                    QStringLiteral("select * from vw_owed where p = :pool_id and b = :bidder_id"));
        dm->connection.setReportSql(QStringLiteral("VendorCompanyStatement.frf"),
                                    QStringLiteral("select * from vw_net where p = :pool_id and v = :vendor_id"));
        dm->connection.setReportSql(QStringLiteral("Checks.frf"),
                                    QStringLiteral("select * from vw_checks where r = :adv_vendor_payment_id and n = :check_num"));
        // The order of the parameters here is not that of the procedure's arguments:
        // PrintVendorItemsToPay(2, 1, -11, ...) is expected as item=1 dpv=2 location=-11.
        dm->connection.setReportSql(QStringLiteral("VendorItemsToPay.frf"),
                                    QStringLiteral("select * from vw_due where p = :pool_id and i = :item and d = :dpv and "
                                                   "l = :location and v = :vendor_ids"));
        dm->connection.setReportSql(QStringLiteral("BuyerCalls.frf"),
                                    QStringLiteral("select * from vw_calls where b = :buyer_id and p = :pool_id"));
        // Seven parameters for a call that passes three arguments. The dealer's results fill in
        // the rest, among them the same date for both start_date and end_date.
        dm->connection.setReportSql(QStringLiteral("StatisticalSalesResults.frf"),
                                    QStringLiteral("select * from vw_results where p = :pool_id and y = :yard_id and "
                                                   "o = :predicate and t = :vendor_type and i = :items and s = :saleline_id "
                                                   "and d1 = :start_date and d2 = :end_date"));
        // The relocation ticket is the sale-day document that is found by relocation_id and not by
        // the vehicle, so the general text from the loop would not fit it.
        dm->connection.setReportSql(QStringLiteral("RelocationTicket.frf"),
                                    QStringLiteral("select * from vw_relocation where id = :relocation_id"));
        // Opens the pool look-up before any document runs, which gives them pool_id 3 and the name
        // in the header. The connection's scripted answer stands in for the server.
        dm->qryPool->Open();
        host = std::make_unique<TfrmFRList>(dm.get());
        // Points the host at the temporary folder, so that the layouts written by initTestCase are
        // the ones it loads.
        host->ProgramDir = m_dir.path();
        // From here on the host's messages, printer selections and print runs go into the three
        // lists. Tests that need the pages themselves put their own PrintToUsage over this one and
        // have to append to printed themselves.
        told = RecordHostOutside(*host, errors, selected, [this](const QString &usage, int pages) { printed.append({usage, pages}); });
        preview = std::make_unique<TfrmFRPreview>();
        // The document procedures take no window argument, so without this call they would have
        // neither the host nor the preview of this row.
        SetDocumentWindows(host.get(), preview.get());
        // Takes the hooks as they stand before the two assignments below. Done later, it would
        // save the test's replacements and hand them on to the next row.
        keepHooks.emplace(DocumentHooks());
        DocumentHooks().CacheFolder = [this] { return cacheFolder(); };
        // Fixes the time that goes into file names and dated titles. With 31 January 2024,
        // 14:25:01, a mailed letter is stored as "Confirmation Letter_20240131-142501.pdf".
        told->now = QDateTime(QDate(2024, 1, 31), QTime(14, 25, 1));
        // Records the mail and reports success without sending anything. The last argument, the
        // place for an error text, stays untouched.
        DocumentHooks().SendMail = [this](const QString &to, const QString &subject, const QString &file, QString *) {
            mails << to + u'|' + subject + u'|' + file;
            return true;
        };
        // The lists are members and would otherwise still hold the previous row's entries.
        // Clearing them at the end also drops anything recorded while the objects above were being
        // set up.
        selected.clear();
        printed.clear();
        errors.clear();
        mails.clear();
    }

    void cleanup()
    {
        // The order matters. The hooks hold lambdas that use this object and go first, then the
        // document procedures lose their pointers to the windows, then the windows are destroyed,
        // and the data module goes last because the host was built on it.
        keepHooks.reset();
        SetDocumentWindows(nullptr, nullptr);
        preview.reset();
        told.reset();
        host.reset();
        dm.reset();
        // The temporary directory is shared by all rows, so a PDF left in the cache would make a
        // later check for an empty folder fail.
        QDir(cacheFolder()).removeRecursively();
    }

    // The functions under test are called while the table is being built, and their results travel
    // as plain numbers. The test body therefore has nothing to do but compare.
    void modeArguments_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("expected");
        using O = DocumentOutput;
        QTest::newRow("flag false") << int(OutputForPrintFlag(false)) << int(O::Preview);
        QTest::newRow("flag true") << int(OutputForPrintFlag(true)) << int(O::PrintAll);
        // Kinds 0 and below mean the preview whether or not a mail is possible, which is why the
        // second argument differs between these two rows.
        QTest::newRow("kind 0") << int(OutputForPrintKind(0, true)) << int(O::Preview);
        QTest::newRow("kind -1") << int(OutputForPrintKind(-1, false)) << int(O::Preview);
        QTest::newRow("kind 1") << int(OutputForPrintKind(1, true)) << int(O::PrintFirst);
        QTest::newRow("kind 2") << int(OutputForPrintKind(2, true)) << int(O::PrintAll);
        // Kind 3 is the one whose result depends on the second argument: with mail possible it
        // selects the printer and mails, without it just selects the printer. Kind 4 selects even
        // when a mail would be possible.
        QTest::newRow("kind 3 mail") << int(OutputForPrintKind(3, true)) << int(O::SelectMail);
        QTest::newRow("kind 3 no mail") << int(OutputForPrintKind(3, false)) << int(O::SelectOnly);
        QTest::newRow("kind 4") << int(OutputForPrintKind(4, true)) << int(O::SelectOnly);
        QTest::newRow("check 0") << int(OutputForCheckMode(0)) << int(O::Preview);
        QTest::newRow("check 1") << int(OutputForCheckMode(1)) << int(O::PrintFirst);
        QTest::newRow("check 2") << int(OutputForCheckMode(2)) << int(O::SelectOnly);
        // The three rows fix the precedence: a true print flag wins over a path, a path wins over
        // the preview, and with neither the document is previewed.
        QTest::newRow("pdf path") << int(OutputForPdfPath(false, QStringLiteral("/tmp/a.pdf"))) << int(O::Pdf);
        QTest::newRow("pdf no path") << int(OutputForPdfPath(false, QString())) << int(O::Preview);
        QTest::newRow("pdf printed") << int(OutputForPdfPath(true, QStringLiteral("/tmp/a.pdf"))) << int(O::PrintAll);
    }
    void modeArguments()
    {
        QFETCH(int, output);
        QFETCH(int, expected);
        QCOMPARE(output, expected);
    }

    // What each output produces: the printers selected, the print runs, the preview and the mail.
    void outputs_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<QStringList>("selections");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<bool>("previewed");
        QTest::addColumn<bool>("mailed");
        using O = DocumentOutput;
        const QString first = QStringLiteral("InvoiceCopy1");
        const QString second = QStringLiteral("InvoiceCopy2");
        // A print run selects the first usage, then the runner selects each usage it prints to.
        QTest::newRow("preview") << int(O::Preview) << QStringList{QStringLiteral("DefaultReport")} << QStringList{}
                                 << true << false;
        // Compare with the select-only row, which has a single entry: printing one copy adds two
        // more selections and printing both copies adds three, one for each usage printed and one
        // for the print run itself.
        QTest::newRow("first usage") << int(O::PrintFirst) << QStringList{first, first, first} << QStringList{first}
                                     << false << false;
        QTest::newRow("both usages") << int(O::PrintAll) << QStringList{first, first, first, second}
                                     << QStringList{first, second} << false << false;
        QTest::newRow("select only") << int(O::SelectOnly) << QStringList{first} << QStringList{} << false << false;
        // Mailing touches no printer at all, not even to select one. Selecting first is what the
        // separate SelectMail output is for.
        QTest::newRow("mail") << int(O::Mail) << QStringList{} << QStringList{} << false << true;
    }
    void outputs()
    {
        QFETCH(int, output);
        QFETCH(QStringList, selections);
        QFETCH(QStringList, runs);
        QFETCH(bool, previewed);
        QFETCH(bool, mailed);

        ModalWatcher watcher;
        // Stays -1 if no dialog opens, so that one comparison further down covers both cases: 1
        // page means previewed and -1 means not previewed.
        int previewPages = -1;
        QString caption;
        // Page count and caption are read while the dialog is open, because RunDocument returns
        // after it has closed. The reject() ends the modal loop; without it the run would not come
        // back to the checks.
        watcher.onDialog = [&](QWidget *dialog) {
            previewPages = preview->PageCount();
            caption = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        };
        // The address is passed for every output, which also shows that the outputs other than the
        // mail leave it unused. The empty third argument is the PDF path.
        RunDocument(letter(), DocumentOutput(output), QString(), QStringLiteral("carl@bayside.example.com"));

        QCOMPARE(errors, QStringList());
        QCOMPARE(selected, selections);
        QStringList usages;
        // Each run must hold exactly one page, since the connection answers the report query with
        // one row.
        for (const PrintRun &run : std::as_const(printed)) {
            usages << run.usage;
            QCOMPARE(run.pages, 1);
        }
        QCOMPARE(usages, runs);
        QCOMPARE(previewPages == 1, previewed);
        if (previewed)
            QCOMPARE(caption, QStringLiteral("Confirmation Letter"));
        // The name is worked out from the title and the fixed clock, and it has to match the
        // attachment path in the recorded mail exactly.
        const QString pdf = cacheFolder() + QStringLiteral("/Confirmation Letter_20240131-142501.pdf");
        QCOMPARE(mails, mailed ? QStringList{QStringLiteral("carl@bayside.example.com|Confirmation Letter|") + pdf}
                               : QStringList());
        // The hook received only the path, so the PDF is opened here to show that it was really
        // written with the data row and the header memo in it.
        if (mailed) {
            const QString text = PdfText(pdf);
            QVERIFY2(text.contains(QStringLiteral("Stock 1001 sold to Bayside Auto Sales for $4,250.00")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Sunrise Auto Pool")));
        }
        // Every outcome leaves the report datasets closed.
        QVERIFY(!host->adsMaster->Active());
    }

    // Writes to a path chosen by the caller instead of the cache folder. The folder "out" is not
    // created here, so the run has to provide it. With the print flag false and a path given,
    // OutputForPdfPath yields the PDF output and nothing is printed.
    void pdfOutput()
    {
        const QString path = m_dir.filePath(QStringLiteral("out/letter.pdf"));
        RunDocument(letter(), OutputForPdfPath(false, path), path);
        QVERIFY(PdfText(path).contains(QStringLiteral("Stock 1001")));
        QCOMPARE(printed.size(), 0);
    }

    void cacheFileName_data()
    {
        // An empty expected value means the title is refused. A title is either used exactly as
        // given or not at all: blanks at its end stay, while a slash, a backslash or a line break
        // is not replaced by something else.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Confirmation Letter")
                               << QStringLiteral("/c/Confirmation Letter_20240131-142501.pdf");
        QTest::newRow("blanks kept") << QStringLiteral("Invoice ") << QStringLiteral("/c/Invoice _20240131-142501.pdf");
        // An empty title is accepted and leaves a name that begins with the underscore before the
        // time stamp.
        QTest::newRow("empty title") << QString() << QStringLiteral("/c/_20240131-142501.pdf");
        QTest::newRow("slash") << QStringLiteral("Invoice 1/2") << QString();
        QTest::newRow("backslash") << QStringLiteral("..\\x") << QString();
        QTest::newRow("line break") << QStringLiteral("a\nb") << QString();
    }
    void cacheFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        // The function is called directly, and "/c" need not exist because only the text of the
        // path is compared.
        QCOMPARE(DocumentCacheFileName(QStringLiteral("/c"), title, QDateTime(QDate(2024, 1, 31), QTime(14, 25, 1))),
                 expected);
    }

    // A title that cannot be a file name and an address that is not plain stop the mail with
    // their boxes; nothing is written or sent.
    void refusedMail_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("error");
        // The title is refused before the address matters, so the box speaks of the PDF file. The
        // address in this row is a good one, to keep the two causes apart.
        QTest::newRow("slash in title") << QStringLiteral("Invoice 1/2") << QStringLiteral("carl@bayside.example.com")
                                        << QStringLiteral("Cannot Create PDF File For Invoice 1/2.");
        // The text has the shape of an address but begins like a command-line option, and it is
        // refused. The title is valid here, so the box is the one about the e-mail.
        QTest::newRow("option as address") << QStringLiteral("Invoice") << QStringLiteral("--utf8@x.com")
                                           << QStringLiteral("Cannot Create E-Mail For Invoice.");
        QTest::newRow("two addresses") << QStringLiteral("Invoice") << QStringLiteral("a@b.com,c@d.com")
                                       << QStringLiteral("Cannot Create E-Mail For Invoice.");
    }
    void refusedMail()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, error);
        TDocument document = letter();
        document.Title = title;
        RunDocument(document, DocumentOutput::Mail, QString(), address);
        // Exactly one box is expected, which shows that the run stops at the first problem and
        // does not go on to report a second one.
        QCOMPARE(errors, QStringList{error});
        QCOMPARE(mails, QStringList());
        // In the address rows the title would have made a good file name, so an empty folder shows
        // that the address is checked before a PDF is left behind.
        QVERIFY(QDir(cacheFolder()).entryList(QDir::Files).isEmpty());
    }

    // The program's own mail for a vendor or representative without an address on file is a
    // draft for the user to address, with the document's PDF attached.
    void mailWithoutAddressIsADraft()
    {
        // Puts the program's own hooks back and then saves them again, because this test needs the
        // real SendMail and not the recording one from init(). Only the cache folder is replaced
        // afterwards, and cleanup() restores that.
        keepHooks.reset();
        keepHooks.emplace(DocumentHooks());
        DocumentHooks().CacheFolder = [this] { return cacheFolder(); };
        const QString outbox = m_dir.filePath(QStringLiteral("outbox"));
        {
            // The inner block ends the life of the QSettings object, which writes the file when it
            // is destroyed. Without it the outbox setting might not be on disk when the invoice is
            // mailed.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Mail/Outbox"), outbox);
        }
        // Kind 3 is the mailing kind, and the address is two blanks, which must count as no
        // address and not as a wrong one.
        PrintFinalInvoice(1001, QStringLiteral("Final Invoice 1234"), 3, QStringLiteral("  "));
        // Removed straight after the run and before the first comparison, because a failing
        // QCOMPARE leaves the function and the outbox setting would then reach the tests that
        // follow.
        QFile::remove(AppIniFileName());
        QCOMPARE(errors, QStringList());
        const QStringList drafts = QDir(outbox).entryList({QStringLiteral("*.eml")}, QDir::Files);
        // Also protects the next line, since first() must not be called on an empty list.
        QCOMPARE(drafts.size(), 1);
        QFile draft(QDir(outbox).filePath(drafts.first()));
        QVERIFY(draft.open(QIODevice::ReadOnly));
        const QByteArray mail = draft.readAll();
        // Looks for a To line with nothing after it, between the CRLF line ends of a mail header.
        // If it is missing, the first 400 bytes are shown.
        QVERIFY2(mail.contains("\r\nTo:\r\n"), mail.left(400).constData());
        // Mail programs that know this header open the file as an unsent message that can still be
        // edited, which is what makes it a draft and not a received mail.
        QVERIFY(mail.contains("X-Unsent: 1"));
        QVERIFY(mail.contains("Final Invoice 1234_20240131-142501.pdf"));
        // The outbox lies outside the cache folder, so cleanup() would not remove it.
        QDir(outbox).removeRecursively();
    }

    // The cache folder is the INI's when it names one, and only its user's; a partner file is
    // named by the pool's prefix, which cannot lead out of it, and the minute, and a second file
    // of the same minute gets its own name.
    void cacheFolderAndPartnerFile()
    {
        // The name contains a blank, so the path must pass through the INI and back unchanged.
        const QString folder = m_dir.filePath(QStringLiteral("partner cache"));
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/CacheFolder"), folder);
        }
        // The setting has no slash at its end and the result has one, which the callers can rely
        // on when they append a file name. The call also creates the folder, as the next check
        // shows.
        QCOMPARE(GetCacheFolder(), folder + u'/');
        QVERIFY(QFileInfo(folder).isDir());
        const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
        const QString first = host->MakeCarfaxFileName(now);
        // The pool's prefix "../SUN_" has lost its slash, so the two dots are just part of the
        // file name and the file stays in the folder. The seconds of 14:07:09 are dropped, leaving
        // 1407.
        QCOMPARE(first, folder + QStringLiteral("/..SUN_20240305-1407.txt"));
        // In Qt's permission bits the mask 0x0077 covers reading, writing and executing for the
        // group and for others. The result must be empty, so the folder is open to its owner
        // alone.
        QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
        QFile taken(first);
        // Creates the first file so that its name is taken. Asking for a name does not create the
        // file, so without this step the second request would get the same name again.
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        // The second file of the same minute gets "-2" before the extension, while a minute later
        // the plain form with 1408 is free again.
        QCOMPARE(host->MakeCarfaxFileName(now), folder + QStringLiteral("/..SUN_20240305-1407-2.txt"));
        QCOMPARE(host->MakeCarfaxFileName(now.addSecs(60)), folder + QStringLiteral("/..SUN_20240305-1408.txt"));
        QFile::remove(first);
        QFile::remove(AppIniFileName());
        // With the INI gone the folder falls back to Cache beside the program. The setting is read
        // anew on each call, or the earlier folder would still be returned here.
        QCOMPARE(GetCacheFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/Cache/"));
    }

    void missingReportSql()
    {
        // Only the SQL on the server side is taken away; the layout file is still in place. The
        // message names the layout file all the same.
        dm->connection.removeReportSql(QStringLiteral("SaleReceipt.frf"));
        PrintSaleReceipt(12, 1001, true);
        QCOMPARE(errors, QStringList{QStringLiteral("Cannot Create The Report Using FRF-File \"SaleReceipt.frf\" !!!")});
        QCOMPARE(printed.size(), 0);
        // The next document is not disturbed.
        errors.clear();
        // Runs on the same host without rebuilding it, to show that the failed receipt left
        // nothing behind that blocks or changes the next document.
        PrintGatePass(1001, true);
        QCOMPARE(errors, QStringList());
        // The extra parentheses are needed because the macro would otherwise take the commas
        // inside the braces as separators between its arguments.
        QCOMPARE(printed, (QList<PrintRun>{{QStringLiteral("BuyerInvoiceCopy1"), 1}}));
    }

    void runLog()
    {
        ModalWatcher watcher;
        TDocument document = letter();
        document.LogRun = true;
        document.Layout = QStringLiteral("Letter.frf");
        // An empty parameter is added on purpose. The logged text further down holds only
        // inventory_id='1001', so empty parameters are left out of the log.
        document.Params.add(QStringLiteral("vendor_id"), QString());
        RunDocument(document, DocumentOutput::Preview);
        const auto &procs = dm->connection.procs;
        // Exactly one procedure call is expected for one run, and the logged code is the layout's
        // file name without its extension: "Letter.frf" becomes "Letter".
        QCOMPARE(procs.size(), 1);
        QCOMPARE(procs.at(0).sql, QStringLiteral("QUENDRIX.PKG_PL_EXCEPT_EVENT.LOG_REPORT_RUN"));
        QCOMPARE(procs.at(0).params.asString("IREPORT_CODE"), QStringLiteral("Letter"));
        QCOMPARE(procs.at(0).params.asString("IREPORT_NAME"), QStringLiteral("Confirmation Letter"));
        QCOMPARE(procs.at(0).params.asString("IREPORT_PARAMS"), QStringLiteral("inventory_id='1001'; "));
    }

    // A layout that is missing or cannot be read is shown with its reason; the run is logged all
    // the same and the preview opens, empty, under the document's title.
    void layoutThatFailsStillPreviews_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QByteArray>("content"); // empty: no file
        // The missing file gives two messages, one about the file and one about having nothing to
        // run, while the unreadable one gives a single message that names the full path.
        QTest::addColumn<QStringList>("messages"); // how each message starts; {} the layout's path
        QTest::newRow("missing") << QStringLiteral("Gone.frf") << QByteArray()
                                 << QStringList{QStringLiteral(" Report(frf)-file "),
                                                QStringLiteral(" No frf-file was loaded. There is nothing to execute! ")};
        QTest::newRow("unreadable") << QStringLiteral("Broken.frf")
                                    << QByteArray("{\"format\": \"zelto-layout\", \"version\": 1, \"bands\": [")
                                    << QStringList{QStringLiteral("The report layout {} cannot be read:")};
    }
    void layoutThatFailsStillPreviews()
    {
        QFETCH(QString, layout);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, messages);
        const QString path = m_dir.filePath(QStringLiteral("Shared/Reports/") + layout);
        // The row without content leaves the file out, which is the missing case. Otherwise the
        // broken text is written, and the file closes at the end of this block so that the host
        // can read all of it.
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The layout's SQL has to exist here. Without it the run would end at the missing-SQL
        // message, as in missingReportSql, before the layout came into play.
        dm->connection.setReportSql(layout, QStringLiteral("select * from vw_document where id = :inventory_id"));
        ModalWatcher watcher;
        QStringList previews;
        watcher.onDialog = [&](QWidget *dialog) {
            // Only the preview itself is noted, but any dialog that comes up is rejected so that
            // the run cannot hang. The name of the page on show in the stack tells whether the
            // preview is the empty one.
            if (dialog == preview.get())
                previews << preview->windowTitle() + u'|'
                                + preview->findChild<QStackedWidget *>(QStringLiteral("frPreview1"))->currentWidget()->objectName();
            static_cast<QDialog *>(dialog)->reject();
        };
        TDocument document = letter();
        document.LogRun = true;
        document.Layout = layout;
        RunDocument(document, DocumentOutput::Preview);
        // The number of messages is compared first, so that the loop below cannot read past the
        // end of errors.
        QCOMPARE(errors.size(), messages.size());
        // Only the beginning is compared, because the rest of a message may hold details that are
        // not fixed here. The template is copied before "{}" is replaced, since replace() changes
        // the string it is called on.
        for (qsizetype i = 0; i < messages.size(); ++i)
            QVERIFY2(errors.at(i).startsWith(QString(messages.at(i)).replace(QStringLiteral("{}"), path)), qPrintable(errors.at(i)));
        QCOMPARE(dm->connection.procs.size(), 1);
        QCOMPARE(dm->connection.procs.at(0).params.asString("IREPORT_CODE"), QFileInfo(layout).completeBaseName());
        QCOMPARE(previews, QStringList{QStringLiteral("Confirmation Letter|lblEmpty")});
        QVERIFY(printed.isEmpty());
        // The broken file lies in the shared layout folder, which lasts for the whole run, so it
        // is removed here.
        QFile::remove(path);
    }

    // The report parameters, usages and texts of each sale-day document.
    void saleDayDocuments_data()
    {
        // An index into the runs table of the test body. The order of that table and these numbers
        // have to change together.
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QStringList>("usages");
        QTest::addColumn<QString>("printedText");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("footer"); // the USERNAME and CODE variables as printed
        const QStringList buyerCopies{QStringLiteral("BuyerInvoiceCopy1"), QStringLiteral("BuyerInvoiceCopy2")};
        // There are two blanks in a row because the empty USERNAME prints as nothing between "user
        // " and " code ". The footer is compared as a whole text, so the blank at the end counts
        // too.
        const QString noUser = QStringLiteral("user  code ");
        QTest::newRow("sale receipt") << 0 << QStringLiteral("auction_id=12 inventory_id=1001") << buyerCopies
                                      << QStringLiteral("Stock 1001 sold to Bayside Auto Sales for $4,250.00") << QString()
                                      << noUser;
        // The call passes auction 0 and the connection holds 44 for the vehicle, so auction_id=44
        // shows that the vehicle's own auction was read. The bill of sale below is given 7, and
        // that wins over the 44.
        QTest::newRow("block ticket, own auction")
            << 1 << QStringLiteral("auction_id=44 inventory_id=1001") << buyerCopies << QString() << QString() << noUser;
        QTest::newRow("bill of sale, given auction")
            << 2 << QStringLiteral("auction_id=7 inventory_id=1001")
            << QStringList{QStringLiteral("InvoiceCopy1"), QStringLiteral("InvoiceCopy2")} << QString() << QString() << noUser;
        // The long vehicle id makes the CODE variable easy to check: the printed number ends in
        // the full id 9876543.
        QTest::newRow("gate pass") << 3 << QStringLiteral("inventory_id=9876543")
                                   << QStringList{QStringLiteral("BuyerInvoiceCopy1")} << QString() << QString()
                                   << QStringLiteral("user  code 450009876543");
        // The layout file for this document carries its own header and user name. Both must come
        // through, which they would not if the procedure passed empty memos or an empty USERNAME.
        QTest::newRow("misc doc, the layout's own texts")
            << 4 << QStringLiteral("inventory_id=1001") << QStringList{QStringLiteral("MiscDocPrinter")} << QString()
            << QStringLiteral("layout header") << QStringLiteral("user layout user code ");
        QTest::newRow("delivery ticket") << 5 << QStringLiteral("inventory_id=1001")
                                         << QStringList{QStringLiteral("BuyerInvoiceCopy1")} << QString()
                                         << QStringLiteral("Sunrise Auto Pool|Delivery Ticket")
                                         << QStringLiteral("user John Smith code ");
        QTest::newRow("relocation ticket") << 6 << QStringLiteral("relocation_id=31")
                                           << QStringList{QStringLiteral("BuyerInvoiceCopy1")} << QString() << QString()
                                           << noUser;
    }
    void saleDayDocuments()
    {
        QFETCH(int, document);
        QFETCH(QString, params);
        QFETCH(QStringList, usages);
        QFETCH(QString, printedText);
        QFETCH(QString, header);
        QFETCH(QString, footer);
        dm->connection.vehicleAuction = QStringLiteral("44");
        // The position in this table is the document number of the data rows. All calls pass true
        // as the print flag, so each run goes to PrintToUsage and no preview opens.
        const std::function<void()> runs[] = {
            [] { PrintSaleReceipt(12, 1001, true); },     [] { PrintBlockTicket(0, 1001, true); },
            [] { PrintBillOfSale(7, 1001, true); },       [] { PrintGatePass(9876543, true); },
            [] { PrintMiscDoc(1001, true); },             [] { PrintDeliveryTicket(1001, true); },
            [] { PrintRelocationTicket(31, true); },
        };
        // The texts the layout got are read back from the pages sent to the printer.
        QStringList texts;
        // Takes the place of the recorder from init(), so it has to append to printed itself.
        // Returning true reports the print as done.
        host->Routing.PrintToUsage = [&](const QString &usage, const QList<RenderedPage> &pages) {
            printed.append({usage, int(pages.size())});
            // value(0) gives an empty page when there is none, so a run without pages ends in a
            // failed comparison and not in an access out of range.
            for (const PagePrimitive &item : pages.value(0).items) {
                if (const auto *text = std::get_if<TextPrimitive>(&item))
                    texts << text->text;
            }
            return true;
        };
        runs[document]();

        QCOMPARE(errors, QStringList());
        // Relies on the procedure having read exactly one report query; the vehicle look-up made
        // for the block ticket is not counted.
        QCOMPARE(sentParams(), params);
        QCOMPARE(printedUsages(), usages);
        const QString all = texts.join(u'|');
        if (!printedText.isEmpty())
            QVERIFY2(all.contains(printedText), qPrintable(all));
        // Only the delivery ticket names the user; the others pass the name empty.
        QVERIFY2(texts.contains(footer), qPrintable(all));
        // The header and title memos: the pool and the title where the document sets them.
        if (header.isEmpty())
            QVERIFY2(!all.contains(QStringLiteral("Sunrise Auto Pool")), qPrintable(all));
        else
            QVERIFY2(all.startsWith(header), qPrintable(all));
        // Document 3 is the gate pass. It alone among these leaves a comment on the vehicle, and
        // for its single usage exactly one.
        QCOMPARE(dm->connection.comments(), document == 3 ? 1 : 0);
    }

    // The vehicle invoices and the single check: what each mode argument sends to the report,
    // which printers it selects and prints to, what it mails or writes.
    void vehicleDocuments_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("params");
        // Holds at most one usage, the first one selected. A print adds further selections after
        // it, and the test body looks at those only where nothing is printed.
        QTest::addColumn<QStringList>("selectedUsages"); // before the runs (each print selects again)
        QTest::addColumn<QStringList>("usages");
        QTest::addColumn<QString>("texts"); // the texts on the printed first page, joined by "|"
        QTest::addColumn<QString>("mail");
        const QStringList invoices{QStringLiteral("InvoiceCopy1"), QStringLiteral("InvoiceCopy2")};
        const QStringList copy1{QStringLiteral("InvoiceCopy1")};
        const QStringList check{QStringLiteral("Check_Printer")};
        const QString plain = QStringLiteral("Stock 1001 sold to Bayside Auto Sales for $4,250.00|user  code ");
        const QString signedBy = QStringLiteral("Sunrise Auto Pool|Stock 1001 sold to Bayside Auto Sales for $4,250.00|user John Smith code ");
        // The print flag is true and a path is given as well; the flag wins, so both copies are
        // printed and the file must not appear.
        QTest::newRow("charges invoice printed, the PDF path unused")
            << 0 << QStringLiteral("inventory_id=1001 charges=5,50") << copy1 << invoices << plain << QString();
        // The call passes " 5, 6 ,50" and the report gets 5,6,50. This is also the row that writes
        // the PDF, so no printer is selected and nothing is printed.
        QTest::newRow("charges invoice, blanks in the list dropped")
            << 1 << QStringLiteral("inventory_id=1001 charges=5,6,50") << QStringList{} << QStringList{} << QString() << QString();
        // The %1 stands for the cache folder, which is filled in by the test body when it compares
        // the mail.
        QTest::newRow("charges invoice mailed")
            << 2 << QStringLiteral("inventory_id=1001 charges=6") << QStringList{} << QStringList{} << QString()
            << QStringLiteral("carl@bayside.example.com|Auction Charges Invoice|%1/Auction Charges Invoice_20240131-142501.pdf");
        QTest::newRow("fax cover page printed") << 3 << QStringLiteral("inventory_id=1001") << copy1 << invoices << signedBy
                                                << QString();
        QTest::newRow("final invoice, kind 1") << 4 << QStringLiteral("inventory_id=1001") << copy1 << copy1 << plain
                                               << QString();
        // The same procedure as in the row above it in the table of kinds, but with kind 3: one
        // selection, no print run and one mail with the PDF.
        QTest::newRow("final invoice, kind 3 mailed after selecting the first copy's printer")
            << 5 << QStringLiteral("inventory_id=1001") << copy1 << QStringList{} << QString()
            << QStringLiteral("carl@bayside.example.com|Final Invoice 1234|%1/Final Invoice 1234_20240131-142501.pdf");
        QTest::newRow("remittance invoice, kind 2") << 6 << QStringLiteral("inventory_id=1001") << copy1 << invoices << plain
                                                    << QString();
        // This procedure takes no address, so kind 3 has no mail to fall to and ends after
        // selecting the printer. Neither a print nor a mail may be recorded.
        QTest::newRow("network invoice, kind 3 only selects")
            << 7 << QStringLiteral("inventory_id=1001") << copy1 << QStringList{} << QString() << QString();
        QTest::newRow("confirmation letter, kind 2") << 8 << QStringLiteral("inventory_id=1001") << copy1 << invoices
                                                     << signedBy << QString();
        // The text " NIL " keeps its blanks on the way to the report. This differs from the charge
        // types, whose blanks are dropped, so the two kinds of argument must not be cleaned in the
        // same way.
        QTest::newRow("single check printed, NIL unchanged")
            << 9 << QStringLiteral("inventory_id=1001 check_num= NIL ") << check << check
            << QStringLiteral("Stock 1001 sold to Bayside Auto Sales for $4,250.00|user John Smith code ") << QString();
        QTest::newRow("single check, mode 2 only selects")
            << 10 << QStringLiteral("inventory_id=1001 check_num=10452") << check << QStringList{} << QString() << QString();
        QTest::newRow("advance run checks printed, NIL unchanged")
            << 11 << QStringLiteral("adv_vendor_payment_id=88 check_num= NIL ") << check << check
            << QStringLiteral("Stock 1001 sold to Bayside Auto Sales for $4,250.00|user John Smith code ") << QString();
        QTest::newRow("advance run check, mode 2 only selects")
            << 12 << QStringLiteral("adv_vendor_payment_id=88 check_num=10501") << check << QStringList{} << QString()
            << QString();
        // No address on file: the mail opens for the user to address.
        QTest::newRow("final invoice, kind 3 mailed without an address")
            << 13 << QStringLiteral("inventory_id=1001") << copy1 << QStringList{} << QString()
            << QStringLiteral("|Final Invoice 1234|%1/Final Invoice 1234_20240131-142501.pdf");
    }
    void vehicleDocuments()
    {
        QFETCH(int, document);
        QFETCH(QString, params);
        QFETCH(QStringList, selectedUsages);
        QFETCH(QStringList, usages);
        QFETCH(QString, texts);
        QFETCH(QString, mail);
        const QString pdf = m_dir.filePath(QStringLiteral("out/charges.pdf"));
        // An earlier row may have written this file, and the last check of the test asks whether
        // it exists. Without removing it first, the rows after that one would fail.
        QFile::remove(pdf);
        const QString to = QStringLiteral("carl@bayside.example.com");
        // The index must match the document number of the data rows. The address is handed over
        // even where the kind does not mail, so a mail sent by mistake would show up in mails.
        const std::function<void()> runs[] = {
            [&] { PrintChargesInvoice(1001, QStringLiteral("5,50"), true, pdf); },
            [&] { PrintChargesInvoice(1001, QStringLiteral(" 5, 6 ,50"), false, pdf); },
            [&] { EmailChargesInvoice(1001, QStringLiteral("Auction Charges Invoice"), QStringLiteral("6"), to); },
            [&] { PrintFaxCoverPage(1001, QStringLiteral("(813) 555-0142"), true, pdf); },
            [&] { PrintFinalInvoice(1001, QStringLiteral("Final Invoice 1234"), 1, to); },
            [&] { PrintFinalInvoice(1001, QStringLiteral("Final Invoice 1234"), 3, to); },
            [&] { PrintRemittanceInvoice(1001, QStringLiteral("Remittance"), 2, to); },
            [&] { PrintNetworkInvoice(1001, QStringLiteral("Network Invoice"), 3); },
            [&] { PrintConfirmationLetter(1001, QStringLiteral("Confirmation Letter"), 2, to); },
            [&] { PrintSingleCheck(1001, QStringLiteral(" NIL "), 1); },
            [&] { PrintSingleCheck(1001, QStringLiteral("10452"), 2); },
            [&] { PrintAdvanceVendorChecks(88, QStringLiteral(" NIL "), 1); },
            [&] { PrintAdvanceVendorChecks(88, QStringLiteral("10501"), 2); },
            [&] { PrintFinalInvoice(1001, QStringLiteral("Final Invoice 1234"), 3, QString()); },
        };
        QStringList onPage;
        // Keeps the texts of the first print only. The second copy would repeat the same page and
        // double the expected text.
        host->Routing.PrintToUsage = [&](const QString &usage, const QList<RenderedPage> &pages) {
            printed.append({usage, int(pages.size())});
            if (onPage.isEmpty())
                onPage = pages.value(0).texts();
            return true;
        };
        runs[document]();

        QCOMPARE(errors, QStringList());
        QCOMPARE(sentParams(), params);
        // Only the first selection is compared, because a print selects again for its own
        // purposes. mid(0, 1) of an empty list is an empty list, which suits the rows that select
        // nothing.
        QCOMPARE(selected.mid(0, 1), selectedUsages);
        // Where nothing is printed there is no reason for further selections, so here the full
        // count must match as well.
        if (usages.isEmpty())
            QCOMPARE(selected.size(), selectedUsages.size());
        QCOMPARE(printedUsages(), usages);
        if (!texts.isEmpty())
            QCOMPARE(onPage.join(u'|'), texts);
        // An empty expected mail means that no mail at all may have been recorded, not a mail with
        // empty parts.
        QCOMPARE(mails, mail.isEmpty() ? QStringList{} : QStringList{mail.arg(cacheFolder())});
        // Only the charges invoice with the flag false writes the PDF path.
        QCOMPARE(QFile::exists(pdf), document == 1);
    }

    // The buyer lists: their parameters, and the preview's caption (the window's own for an
    // empty title).
    void buyerLists_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("caption");
        // The code "ALL" is turned into paid=1 and decides the title too, and the blank in "12,
        // 14" is dropped. The next row does the same with "UNPAID", which gives paid=0.
        QTest::newRow("sold cars, all") << 0 << QStringLiteral("auction_id=12,14 buyer_id=301,302 paid=1")
                                        << QStringLiteral("Buyer All Purchased Vehicles List");
        QTest::newRow("sold cars, unpaid") << 1 << QStringLiteral("auction_id=12 buyer_id=301 paid=0")
                                           << QStringLiteral("Buyer Unpaid Purchased Vehicles List");
        // The code is compared with its exact case, so "all" matches neither of the two. The
        // report then gets an empty paid value, and the preview keeps its own caption.
        QTest::newRow("sold cars, lower case: no filter, no title")
            << 2 << QStringLiteral("auction_id=12 buyer_id=301 paid=") << QString();
        QTest::newRow("car list") << 3 << QStringLiteral("auction_id=12 buyer_id=301 paid=1")
                                  << QStringLiteral("Buyer All Purchased Vehicles List");
        // The paid condition is SQL text and travels to the report unchanged. That is possible
        // because it is compared with a fixed set first; refusedBuyerLists shows what happens to
        // other texts.
        QTest::newRow("cars purchased")
            << 4 << QStringLiteral("pool_id=3 start_date=01-DEC-2026 end_date=12-DEC-2026 ispaid=nvl(I.is_paid,0)=0 buyer_ids=0")
            << QStringLiteral("Vehicles Sold to Buyer from 01-DEC-2026 to 12-DEC-2026");
        QTest::newRow("reconciliation") << 5 << QStringLiteral("auction_id=12 buyer_id=301,302")
                                        << QStringLiteral("Buyer Reconciliation Report");
        // The call passes 2, 1 and -11 in that order: the 2 arrives as dpv and the 1 as item. The
        // date in the title is the fixed clock's, written in the short format of the machine's own
        // locale, so the expected text is built the same way.
        QTest::newRow("vendor items to pay")
            << 6 << QStringLiteral("pool_id=3 item=1 dpv=2 location=-11 vendor_ids=55,56")
            << QStringLiteral("Vendor Items Ready To be Paid On ")
                   + QLocale::system().toString(QDate(2024, 1, 31), QLocale::ShortFormat);
        QTest::newRow("buyer open calls") << 7 << QStringLiteral("buyer_id=301,302 pool_id=3")
                                          << QStringLiteral("List of All Buyer Open Calls");
        // The 410 of the call arrives as a number in the predicate parameter. The single date
        // fills both start_date and end_date, and the dealer's name goes on the second line of the
        // title, not into the query.
        QTest::newRow("dealer sales results: the orgbox id, not SQL")
            << 8
            << QStringLiteral("pool_id=3 yard_id=0 predicate=410 vendor_type=0 items=0,1 saleline_id=0 "
                              "start_date=05-DEC-2026 end_date=05-DEC-2026")
            << QStringLiteral("Auction Sales Results For Vehicles Sold On 05-DEC-2026\r\nBayside Auto Sales");
        QTest::newRow("vendor fee plans") << 9 << QStringLiteral("vfp_ids=5,7")
                                          << QStringLiteral("Vendor Fee Plans On %1")
                                                 .arg(QLocale::system().toString(QDate(2024, 1, 31), QLocale::ShortFormat));
    }
    void buyerLists()
    {
        QFETCH(int, document);
        QFETCH(QString, params);
        QFETCH(QString, caption);
        const std::function<void()> runs[] = {
            [] { PrintBuyerSoldCars(QStringLiteral("12, 14"), QStringLiteral("301,302"), QStringLiteral("ALL")); },
            [] { PrintBuyerSoldCars(QStringLiteral("12"), QStringLiteral("301"), QStringLiteral("UNPAID")); },
            [] { PrintBuyerSoldCars(QStringLiteral("12"), QStringLiteral("301"), QStringLiteral("all")); },
            [] { PrintBuyerCarList(12, QStringLiteral("301"), QStringLiteral("ALL")); },
            [] { PrintBuyerCarsPurchased(QStringLiteral("01-DEC-2026"), QStringLiteral("12-DEC-2026"),
                                         QStringLiteral("nvl(I.is_paid,0)=0"), QStringLiteral("0")); },
            [] { PrintBuyerBidList(12, QStringLiteral("301, 302")); },
            [] { PrintVendorItemsToPay(2, 1, -11, QStringLiteral("55, 56")); },
            [] { PrintBuyerCalls(QStringLiteral("301,302")); },
            [] { PrintDealerSalesResults(410, QStringLiteral("Bayside Auto Sales"), QStringLiteral("05-DEC-2026")); },
            [] { PrintVFPReport(QStringLiteral("5, 7")); },
        };
        // An empty title makes the window show its own caption, which is read here so that the
        // expected value for a document without a title does not have to be written out.
        preview->SetReportTitle(QString());
        const QString defaultCaption = preview->windowTitle();
        ModalWatcher watcher;
        QString shown;
        watcher.onDialog = [&](QWidget *dialog) {
            shown = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        };
        runs[document]();
        QCOMPARE(errors, QStringList());
        QCOMPARE(sentParams(), params);
        // An empty caption in the row stands for the window's own one. If no dialog opened, shown
        // would stay empty and this would fail.
        QCOMPARE(shown, caption.isEmpty() ? defaultCaption : caption);
        // These calls have no print flag and go to the preview, so closing it must leave no print
        // run behind.
        QVERIFY(printed.isEmpty());
    }

    // The company statements: their parameters, and the buyer's states read for the bidder
    // (the seller's statement reads none).
    void statements()
    {
        ModalWatcher watcher;
        QStringList captions;
        watcher.onDialog = [&](QWidget *dialog) {
            captions << dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        };
        PrintBuyerCompanyStatement(77);
        QCOMPARE(sentParams(), QStringLiteral("pool_id=3 bidder_id=77"));
        QCOMPARE(dm->connection.procs.size(), 1);
        QCOMPARE(dm->connection.procs.at(0).sql, QStringLiteral("PL_GET_BIDDER_STATES"));
        QCOMPARE(dm->connection.procs.at(0).params.find(QStringLiteral("IBIDDERID"))->toString(), QStringLiteral("77"));
        // The opened queries and procedure calls are cleared between the two statements. Otherwise
        // sentParams() would find two report queries, and the check that the vendor's statement
        // calls no procedure would see the buyer's call.
        dm->connection.opened.clear();
        dm->connection.procs.clear();
        PrintVendorCompanyStatement(55);
        QCOMPARE(sentParams(), QStringLiteral("pool_id=3 vendor_id=55"));
        QVERIFY(dm->connection.procs.isEmpty());
        // Two dialogs are expected, one for each statement, both under the same title.
        QCOMPARE(captions, QStringList(2, QStringLiteral("Company Statement")));
        QCOMPARE(errors, QStringList());
    }

    void buyerStates_data()
    {
        QTest::addColumn<QString>("states");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("text");
        QTest::newRow("two states") << QStringLiteral("FL, GA") << false << QStringLiteral(", States: (FL, GA)");
        QTest::newRow("none: no prefix, no parentheses") << QString() << false << QString();
        // The states are filled in although the call fails, to show that the text stays empty
        // because of the failure and not for lack of an answer. The error is swallowed: the caller
        // gets an empty text, not an exception.
        QTest::newRow("the procedure fails: left out") << QStringLiteral("FL") << true << QString();
    }
    void buyerStates()
    {
        QFETCH(QString, states);
        QFETCH(bool, fails);
        QFETCH(QString, text);
        dm->connection.bidderStates = states;
        if (fails)
            dm->connection.statesError = QStringLiteral("no such bidder");
        QCOMPARE(BuyerStatesText(77), text);
    }

    // The buyer lists refuse a buyer or auction list that is not ids (a sub-select among them) and
    // a paid condition that is not one of the four fixed ones.
    void refusedBuyerLists_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("message");
        // The sub-select is part of the expected message, and the test body repeats it word for
        // word as the argument. The two copies have to stay the same.
        const QString subSelect = QStringLiteral("select AI.buyer_id from pl_auction_inventory AI where AI.auction_id=12");
        QTest::newRow("buyers as a sub-select")
            << 0 << QStringLiteral("The buyers \"%1\" are not ids joined by commas; nothing was printed.").arg(subSelect);
        QTest::newRow("auctions as a sub-select")
            << 1 << QStringLiteral("The auctions \"select id from pl_auction\" are not ids joined by commas; nothing was printed.");
        // The condition goes into the report as SQL text, so it is compared with fixed texts and
        // not inspected for harmful parts. One that would let every vehicle through is refused
        // like any other unknown text.
        QTest::newRow("paid condition widened")
            << 2 << QStringLiteral("The paid condition \"1=1 or 1=1\" is not one of the fixed ones; nothing was printed.");
        // This text differs in the case of one letter and in a blank, and it is refused although
        // SQL would read it the same way. The comparison is on the exact text, so a caller must
        // pass the fixed spelling.
        QTest::newRow("paid condition in another spelling")
            << 3 << QStringLiteral("The paid condition \"nvl(i.is_paid, 0)=1\" is not one of the fixed ones; nothing was printed.");
        // The text begins with a proper id and then closes a bracket, so looking at the start of
        // the list alone would let it pass.
        QTest::newRow("vendors with SQL after the ids")
            << 4 << QStringLiteral("The vendors \"55) or (1=1\" are not ids joined by commas; nothing was printed.");
        QTest::newRow("open calls of buyers as a sub-select")
            << 5 << QStringLiteral("The buyers \"%1\" are not ids joined by commas; nothing was printed.").arg(subSelect);
        QTest::newRow("vendor fee plans as a sub-select")
            << 6 << QStringLiteral("The vendor fee plans \"select id from pl_vfp where vendor_id=12\" are not ids joined by commas; "
                                   "nothing was printed.");
    }
    void refusedBuyerLists()
    {
        QFETCH(int, document);
        QFETCH(QString, message);
        const QString subSelect = QStringLiteral("select AI.buyer_id from pl_auction_inventory AI where AI.auction_id=12");
        const std::function<void()> runs[] = {
            [&] { PrintBuyerCarList(12, subSelect, QStringLiteral("ALL")); },
            [] { PrintBuyerSoldCars(QStringLiteral("select id from pl_auction"), QStringLiteral("301"), QStringLiteral("ALL")); },
            [] { PrintBuyerCarsPurchased(QStringLiteral("01-DEC-2026"), QStringLiteral("12-DEC-2026"), QStringLiteral("1=1 or 1=1"),
                                         QStringLiteral("0")); },
            [] { PrintBuyerCarsPurchased(QStringLiteral("01-DEC-2026"), QStringLiteral("12-DEC-2026"),
                                         QStringLiteral("nvl(i.is_paid, 0)=1"), QStringLiteral("0")); },
            [] { PrintVendorItemsToPay(0, 0, 0, QStringLiteral("55) or (1=1")); },
            [&] { PrintBuyerCalls(subSelect); },
            [] { PrintVFPReport(QStringLiteral("select id from pl_vfp where vendor_id=12")); },
        };
        runs[document]();
        // A single message is expected, and the refusal comes before any report query is opened,
        // as the next line shows.
        QCOMPARE(errors, QStringList{message});
        QVERIFY(dm->connection.reportQueries().isEmpty());
    }

    // The id lists that go into the report as one text are plain ids joined by commas; anything
    // else stops the document before its report is read, with the reason shown.
    void refusedIdLists_data()
    {
        // Each row breaks a different part of the rule: at least one id, no empty item at the
        // start, middle or end, digits only with no sign or point, a limit on the length, and the
        // comma as the one separator.
        QTest::addColumn<QString>("charges");
        QTest::newRow("empty") << QString();
        QTest::newRow("SQL after the ids") << QStringLiteral("5,50) or (1=1");
        QTest::newRow("empty item") << QStringLiteral("5,,6");
        QTest::newRow("trailing comma") << QStringLiteral("5,6,");
        QTest::newRow("negative") << QStringLiteral("-5");
        QTest::newRow("decimal") << QStringLiteral("5.0");
        // This is the full-width digit five, which Unicode counts as a decimal digit. A check
        // based on QChar::isDigit() would accept it, so the rule has to be limited to 0 to 9.
        QTest::newRow("other digits") << QString::fromUtf8("\uFF15");
        // Eleven digits are refused by their length, although each of them is a valid digit.
        QTest::newRow("too long for an id") << QStringLiteral("12345678901");
        QTest::newRow("semicolon") << QStringLiteral("5;6");
    }
    void refusedIdLists()
    {
        QFETCH(QString, charges);
        QVERIFY(!IsIdListText(charges));
        // Both ways to the charges invoice are called, one printing and one mailing, which is why
        // the same message is expected twice. The print flag and the address are good, so the list
        // is the one reason to stop.
        PrintChargesInvoice(1001, charges, true, QString());
        EmailChargesInvoice(1001, QStringLiteral("All Charges Invoice"), charges, QStringLiteral("carl@bayside.example.com"));
        const QString message = QStringLiteral("The charge types \"%1\" are not ids joined by commas; nothing was printed.").arg(charges);
        QCOMPARE(errors, (QStringList{message, message}));
        QVERIFY(dm->connection.reportQueries().isEmpty());
        // No printer may even be selected, so the list is checked before the run does anything to
        // the outside.
        QVERIFY(selected.isEmpty());
        QVERIFY(printed.isEmpty());
        QVERIFY(mails.isEmpty());
    }

    // The outgoing checks of a run print a copy of the run's own dataset under the title: no
    // report SQL is read, the run's dataset is left on its first row, and the copy is emptied and
    // closed once the preview is closed. The page is headed by the report's name with the run's
    // three lines (file, check and invoice order) under it, and a long payee prints whole, on
    // as many lines as it needs, as do the three header lines.
    void outgoingChecks()
    {
        // Used for the_date of both rows and independent of the fixed clock of init().
        const QDateTime today(QDate(2026, 12, 13), QTime(1, 30));
        const QString longPayee = QStringLiteral("Gulf Coast Auto Insurance Company - Miami Regional Total Loss Recovery Office");
        // Stands for the dataset of the window that opens the preview. The amounts 2900.00 and
        // -50.00 give the total of $2,850.00 that is looked for later, so a negative amount is
        // subtracted and both rows count as checks.
        MemoryDataSet checks({{QStringLiteral("check_num"), ColumnType::String, 10}, {QStringLiteral("the_date"), ColumnType::DateTime, 0},
                              {QStringLiteral("payee"), ColumnType::String, 255}, {QStringLiteral("amount"), ColumnType::Float, 0},
                              {QStringLiteral("vendor"), ColumnType::String, 255}, {QStringLiteral("ctrl_num"), ColumnType::String, 255},
                              {QStringLiteral("Claim_num"), ColumnType::String, 50}, {QStringLiteral("Vehicle"), ColumnType::String, 255}},
                             {{QStringLiteral("     10501"), today, longPayee, 2900.0,
                               QStringLiteral("Gulf Coast Auto Insurance"), QStringLiteral("      1007"), QStringLiteral("GC-87412"),
                               QStringLiteral("2015 TOYOTA COROLLA")},
                              {QStringLiteral("LOS"), today, QStringLiteral("Sunshine Mutual - Tampa"), -50.0,
                               QStringLiteral("Sunshine Mutual Insurance"), QStringLiteral("      1003"), QStringLiteral("GC-88213"),
                               QStringLiteral("2016 TOYOTA CAMRY")}});
        // Leaves the cursor on the last row before the call. The check for record 1 at the end
        // then proves that the preview moved it, and two copied rows show that copying did not
        // start from where the cursor stood.
        checks.get()->Last();
        const QString title = QStringLiteral("Check Import File: /home/cashier/zelto/QIF/20261213-0130-4711.qif\r\n"
                                             "Check Sorting: Auction - Sale Line - Run #\r\nInvoice Sorting: Stock #");
        ModalWatcher watcher;
        QString shown;
        QStringList found;
        QList<RenderedPage> pages;
        int copied = -1;
        // Everything about the copy has to be read in here, since it is emptied and closed once
        // the preview is closed and could not be counted afterwards.
        watcher.onDialog = [&](QWidget *dialog) {
            shown = dialog->windowTitle();
            copied = host->adsClone->RecordCount();
            for (const QString &text : {QStringLiteral("Outgoing Checks"), QStringLiteral("10501"), QStringLiteral("2,900.00"),
                                        QStringLiteral("LOS"), QStringLiteral("-50.00"), QStringLiteral("Total 2 check(s), $2,850.00")}) {
                if (preview->FindText(text))
                    found << text;
            }
            // Accepts the print without asking, and the next hook keeps the pages instead of
            // sending them. PrintPages() then hands over the very pages that a printer would get,
            // for the measuring below.
            preview->ChoosePrint = [](PrintJob &) { return true; };
            preview->SendPrint = [&pages](const QList<RenderedPage> &printed, const PrintJob &, QString *) {
                pages = printed;
                return true;
            };
            preview->PrintPages();
            // A fixed size and zoom keep the saved picture the same from run to run. It comes
            // after the text searches and the print and has no effect on the checks.
            dialog->resize(1280, 800);
            preview->SetZoomPercent(100);
            SaveWindowShot(*dialog, "outgoingchecks");
            static_cast<QDialog *>(dialog)->reject();
        };
        PreviewOutgoingChecks(checks.get(), title);
        QCOMPARE(errors, QStringList());
        QCOMPARE(shown, title);
        QCOMPARE(found.size(), 6);
        QCOMPARE(copied, 2);
        // The window's own dataset must still hold both rows: emptying the copy may not touch the
        // source.
        QCOMPARE(checks.get()->RecNo(), 1);
        QCOMPARE(checks.get()->RecordCount(), 2);
        QVERIFY(!host->adsClone->Active());
        QCOMPARE(host->adsClone->RecordCount(), 0);
        QVERIFY(dm->connection.reportQueries().isEmpty());

        // The payee and the header print whole: their lines together are the text, each line
        // fits the box the page gives it, and what follows the payee starts below its last line.
        QCOMPARE(pages.size(), 1);
        // Uses the program's own text measuring, so the line breaks counted here follow the same
        // rules as those of the print engine.
        TextMeasure measure;
        QHash<QString, QStringList> printed;
        double payeeBottom = 0;
        // Zero means not found yet, so that only the first GroupTotal on the page counts. That is
        // the one directly under the long payee.
        double totalTop = 0;
        for (const PagePrimitive &item : pages.first().items) {
            const auto *text = std::get_if<TextPrimitive>(&item);
            if (!text)
                continue;
            if (text->object == u"GroupTotal" && totalTop == 0)
                totalTop = text->rect.top();
            // Keeps the header lines and the long payee's cell and passes over the second payee,
            // whose name begins with "Sunshine". Without that the joined payee text below would
            // contain both names.
            if ((text->object != u"Val3" || text->text.startsWith(u"Sunshine")) && text->object != u"HeaderCenter")
                continue;
            double lineHeight = 0;
            // The text is broken again at the width of its box less 1.0, and the lines must then
            // fit its height. The 0.6 allows for small differences in rounding; a line cut off at
            // the bottom would exceed it.
            const QStringList lines = measure.lines(text->text, text->font, text->rect.width() - 1.0, &lineHeight);
            QVERIFY2(lines.size() * lineHeight <= text->rect.height() + 0.6,
                     qPrintable(QStringLiteral("%1 \"%2\": %3 lines in %4 mm").arg(text->object, text->text).arg(lines.size()).arg(text->rect.height())));
            // A text that runs over several lines may arrive as several items of the same object,
            // so the parts are collected by object name in drawing order.
            printed[text->object] << text->text;
            if (text->object == u"Val3")
                payeeBottom = std::max(payeeBottom, text->rect.bottom());
        }
        // Joining with blanks and simplifying makes the comparison independent of where the lines
        // were broken, while a lost or repeated word would still show.
        QCOMPARE(printed.value(QStringLiteral("Val3")).join(u' ').simplified(), longPayee);
        QCOMPARE(printed.value(QStringLiteral("HeaderCenter")).join(u' ').simplified(), QString(title).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        QVERIFY2(totalTop >= payeeBottom, qPrintable(QStringLiteral("%1 above %2").arg(totalTop).arg(payeeBottom)));
    }

    // Address labels of the Buyers list's buyers, in its order, across the sheet: two labels a
    // row for code 210, three for 310; another code loads no layout, which the host reports
    // before the preview opens, empty.
    void addressLabels_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("perRow");
        QTest::newRow("2 x 10") << 210 << 2;
        QTest::newRow("3 x 10") << 310 << 3;
        // Zero labels a row marks the code for which no layout exists. The test body stops early
        // for it, before anything is measured.
        QTest::newRow("another code") << 211 << 0;
    }
    void addressLabels()
    {
        QFETCH(int, code);
        QFETCH(int, perRow);
        QList<QVariantList> rows;
        // Four buyers are enough to fill one row and start a second for both sheets: two and two
        // for code 210, three and one for code 310.
        for (const char *name : {"Atlantic Export Motors", "Bayside Auto Sales", "Ridgeline Parts & Salvage", "Zephyr Motors"})
            rows.append({QString::fromLatin1(name), QStringLiteral("Owner"), QStringLiteral("1 Main St"), QStringLiteral("Tampa"),
                         QStringLiteral("FL"), QStringLiteral("33602")});
        MemoryDataSet buyers({{QStringLiteral("COMPANY_NAME"), ColumnType::String, 100}, {QStringLiteral("NAME"), ColumnType::String, 100},
                              {QStringLiteral("ADDRESS1"), ColumnType::String, 100}, {QStringLiteral("CITY"), ColumnType::String, 50},
                              {QStringLiteral("STATE"), ColumnType::String, 2}, {QStringLiteral("ZIP"), ColumnType::String, 10}},
                             rows);
        ModalWatcher watcher;
        QString shown;
        watcher.onDialog = [&](QWidget *dialog) {
            shown = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        };
        // The last argument gives the rows to print and their order, and the labels are expected
        // in exactly that order.
        PrintBuyerAddressLabels(QStringLiteral("Buyers Address Labels"), DocumentPair(QStringLiteral("USERNAME"), QStringLiteral("John Smith")),
                                code, buyers.get(), {0, 1, 2, 3});
        QCOMPARE(shown, QStringLiteral("Buyers Address Labels"));
        QVERIFY(dm->connection.reportQueries().isEmpty());
        QVERIFY(!host->adsClone->Active());
        // The preview has opened and closed under its title here too, as checked above; what
        // differs is the message about the layout. There are no labels to look at, so the test
        // ends.
        if (perRow == 0) {
            QVERIFY2(errors.join(u'|').contains(QLatin1String("No frf-file was loaded.")), qPrintable(errors.join(u'|')));
            return;
        }
        QCOMPARE(errors, QStringList());
        // The host still holds the prepared pages after the preview has closed and the copied
        // dataset is gone, so they can be examined here.
        QCOMPARE(host->PreparedPages().size(), 1);
        // The company lines in drawing order, with where they stand.
        QStringList companies;
        QList<QPointF> places;
        for (const PagePrimitive &item : host->PreparedPages().first().items) {
            if (const auto *text = std::get_if<TextPrimitive>(&item); text && text->object == u"LabelCompany") {
                companies << text->text;
                places << text->rect.topLeft();
            }
        }
        QCOMPARE(companies, (QStringList{QStringLiteral("Atlantic Export Motors"), QStringLiteral("Bayside Auto Sales"),
                                         QStringLiteral("Ridgeline Parts & Salvage"), QStringLiteral("Zephyr Motors")}));
        // All labels of the first row must stand at the same height, each further to the right
        // than the one before it. Labels that ran down the sheet would fail at the second one.
        for (int i = 1; i < perRow; ++i) {
            QCOMPARE(places.at(i).y(), places.at(0).y());
            QVERIFY(places.at(i).x() > places.at(i - 1).x());
        }
        // Index perRow is the first label of the second row: 2 for the two-column sheet and 3 for
        // the other, both within the four buyers. It must stand lower, under the very first label.
        QVERIFY(places.at(perRow).y() > places.at(0).y());
        QCOMPARE(places.at(perRow).x(), places.at(0).x());
    }

    // The auction the block ticket and bill of sale send, as text, with the vehicle's read only
    // when none is given.
    void auctionText_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("readsVehicle");
        QTest::newRow("given") << 7 << QStringLiteral("44") << QStringLiteral("7") << false;
        QTest::newRow("vehicle's") << 0 << QStringLiteral("44") << QStringLiteral("44") << true;
        QTest::newRow("vehicle has none") << 0 << QString() << QStringLiteral("0") << true;
        // Any number below 1 that is tried here counts as not given, so -1 leads to the vehicle's
        // own value. Since "x" is no number, the document falls back to 0 and the x never reaches
        // the report.
        QTest::newRow("negative, not a number") << -1 << QStringLiteral("x") << QStringLiteral("0") << true;
    }
    void auctionText()
    {
        QFETCH(int, given);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QFETCH(bool, readsVehicle);
        dm->connection.vehicleAuction = stored;
        // Uses auction_id as the one parameter, so it is sure to be the first in the list whose
        // type is checked below. The cast in the SQL goes with a value that is sent as text.
        dm->connection.setReportSql(QStringLiteral("BlockTicket.frf"),
                                    QStringLiteral("select * from vw_block where auction_id = cast(:auction_id as integer)"));
        PrintBlockTicket(given, 1001, true);
        const auto queries = dm->connection.reportQueries();
        QCOMPARE(queries.size(), 1);
        QCOMPARE(queries.at(0).params.asString("auction_id"), expected);
        QCOMPARE(queries.at(0).params.at(0).type(), ParamType::String);
        // Searches all opened queries, because reportQueries() leaves out the very look-up that is
        // of interest here. When an auction is given, the extra query must not be made.
        const bool read = std::any_of(dm->connection.opened.cbegin(), dm->connection.opened.cend(),
                                      [](const DocumentConnection::Call &call) { return call.sql.contains(u"from PL_INVENTORY"); });
        QCOMPARE(read, readsVehicle);
    }

    // The gate pass notes each print on the vehicle, also a print from its preview; a preview
    // closed without printing notes nothing, and the note is off once the run is over.
    void gatePassComment()
    {
        int sent = 0;
        // Both hooks of the preview are replaced so that the print button works without a dialog
        // or a printer. The counter makes SendPrint report success each time, and a note is
        // expected for each of the two prints.
        preview->ChoosePrint = [](PrintJob &) { return true; };
        preview->SendPrint = [&](const QList<RenderedPage> &, const PrintJob &, QString *) { return ++sent > 0; };
        ModalWatcher watcher;
        int armedDuringPreview = 0;
        watcher.onDialog = [&](QWidget *dialog) {
            // Read while the preview is open, because the vehicle id is set only for the length of
            // the run and is back to 0 afterwards.
            armedDuringPreview = host->PrintCommentCarId;
            // The button is clicked twice in the same preview, which must give two notes: one for
            // each print, not one for each preview.
            dialog->findChild<QToolButton *>(QStringLiteral("btnPrint"))->click();
            dialog->findChild<QToolButton *>(QStringLiteral("btnPrint"))->click();
            static_cast<QDialog *>(dialog)->reject();
        };
        PrintGatePass(1001, false);
        QCOMPARE(armedDuringPreview, 1001);
        QCOMPARE(dm->connection.comments(), 2);
        // The last executed statement is the note of the second click. Its text names the
        // signed-in user, while the username parameter is the fixed "system".
        const DocumentConnection::Call &note = dm->connection.executed.last();
        QCOMPARE(note.params.asString("cmts"), QStringLiteral("Gate Pass was printed by jsmith (John Smith)"));
        QCOMPARE(note.params.asString("username"), QStringLiteral("system"));
        QCOMPARE(note.params.asString("assignment_id"), QStringLiteral("1001"));
        // If the id stayed set, the next document printed from this host would leave a gate pass
        // note on this vehicle. The sale receipt at the end of the test checks the same thing by
        // printing.
        QCOMPARE(host->PrintCommentCarId, 0);
        QCOMPARE(host->PrintCommentText, QString());

        // Replaces the handler that clicks the print button, so this preview is closed unprinted
        // and the count must stay at 2.
        watcher.onDialog = [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); };
        PrintGatePass(1001, false);
        QCOMPARE(dm->connection.comments(), 2);

        // A print of another document after the gate pass adds no note.
        PrintSaleReceipt(12, 1001, true);
        QCOMPARE(dm->connection.comments(), 2);
    }
};

} // namespace tst_documentflow

// Supplies a main() that creates the application object before the test class runs, which the
// preview and its buttons need as widgets. The moc file below it is required because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_documentflow::TestDocumentFlow)
#include "tst_documentflow.moc"
