// Receipts, complex checks, on-account histories, till deposits and company statements against
// the application server and the demo day's money: printed through the folder back end to their
// usages with the routing's copies, previewed in the shared window, and the statements written as
// PDFs for mail.
#include "../pdftext.h"
#include "documentserver.h"
#include "modalwatcher.h"
#include "printing/documents/checks.h"
#include "printing/documents/mailpdfs.h"
#include "printing/documents/receipts.h"
#include "printing/documents/statements.h"
#include "printing/dialogs/filterdialog.h"

#include <QDate>
#include <QFileInfo>
#include <QTest>

#include <functional>

namespace tst_moneydocs_e2e {

namespace {

const QString kUser = QStringLiteral("cashier");
} // namespace

// Runs the document functions against a real server and database that are set up once in
// initTestCase. The data-driven tests choose a document by number: the _data function gives an
// index, and the test function picks the call at that index from its local array. Print jobs are
// checked with verifyJobs or shown to be absent with takeJobs, previews by caption and contents,
// and PDFs by their extracted text.
class TestMoneyDocsE2e : public QObject
{
    Q_OBJECT

private:
    DocumentServer m_docs{kUser, kPassword};
    // Database ids by short name, looked up once in initTestCase. The tests read them with
    // value(), which would give 0 for a misspelt name.
    QHash<QString, int> m_ids;

    // Gives 0 when the result is not a number; initTestCase counts on that to notice rows that
    // were not found.
    int id(const QString &sql) const { return m_docs.value(sql).toInt(); }

    // Finds a receipt by its name within the pool, so the tests do not depend on the ids the
    // database hands out.
    int receipt(const QString &name) const
    {
        return id(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment_receipt WHERE pool_id = %1 AND name = '%2'")
                      .arg(m_docs.poolId)
                      .arg(name));
    }

    // Runs a preview and returns its caption, or "missing: <text>" for the first text the shown
    // report does not hold.
    QString previewed(const std::function<void()> &run, const QStringList &texts)
    {
        // Caption and missing text share one return value, so a single comparison covers both and
        // its failure message names the first absent text.
        QStringList missing;
        const QString shown = m_docs.previewed(run, texts, missing);
        return missing.isEmpty() ? shown : QStringLiteral("missing: ") + missing.first();
    }

    // The same text serves as the date argument of the checks and deposits and as the date
    // expected in captions and titles.
    static QString today() { return FilterDateText(QDate::currentDate()); }

private Q_SLOTS:
    void initTestCase()
    {
        // The printer of the sellers' and buyers' invoices prints two copies of each run.
        m_docs.makeDatabase();
        // Has to follow makeDatabase and come before the server start and the lookups, which need
        // the database.
        REQUIRE_TESTDB(*m_docs.db);
        // An empty string means the server started; otherwise it is the reason, shown as the
        // failure message.
        const QString error = m_docs.start(QStringLiteral("Dana Clerk"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // This is where the copies {2, 2} in printsToUsages_data come from. The check printer and
        // the two BuyerInvoice usages are not changed and are expected to print one copy.
        DocumentServer::setCopies(QStringLiteral("InvoiceCopy1"), 2);
        // The stored name has a space after the number sign, while the printed receipt is expected
        // to read "Check #4471".
        m_ids.insert(QStringLiteral("cars"), receipt(QStringLiteral("Check # 4471")));
        m_ids.insert(QStringLiteral("buyer"), receipt(QStringLiteral("A/R Payment #7001")));
        m_ids.insert(QStringLiteral("seller"), receipt(QStringLiteral("Check #7002")));
        m_ids.insert(QStringLiteral("vendorCheck"), id(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment WHERE doc_number = "
                                                                      "'7002' AND auto = 2")));
        m_ids.insert(QStringLiteral("buyerCheck"), id(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment WHERE doc_number = "
                                                                     "'7001' AND auto = 2")));
        // The on-account history takes this company id, whereas the statements take the id of the
        // company's owner, looked up next.
        m_ids.insert(QStringLiteral("dealer"), id(QStringLiteral("SELECT id FROM quendrix.pl_company WHERE code = '5001' "
                                                                 "AND is_buyer = 1")));
        // Starts from the same company code 5001 as "dealer" and goes on to the bidder marked as
        // its owner.
        m_ids.insert(QStringLiteral("owner"), id(QStringLiteral("SELECT o.id FROM quendrix.pl_orgbox o JOIN quendrix.pl_company c "
                                                                "ON c.id = o.company_id WHERE c.code = '5001' AND c.is_buyer = 1 "
                                                                "AND o.is_company_owner = 1")));
        // A dealer's bidder has no account of his own; a walk-in bidder's is his.
        m_ids.insert(QStringLiteral("walkIn"), id(QStringLiteral("SELECT id FROM quendrix.pl_orgbox WHERE name = 'Walter Walkin' AND type = 6")));
        // Passed to the buyers' deposit to show that a till without buyers' money gives a deposit
        // of $0.00.
        m_ids.insert(QStringLiteral("vendorTill"), id(QStringLiteral("SELECT id FROM quendrix.pl_till WHERE type = 'VENDOR'")));
        // A lookup that found nothing left 0 here. Checking now, with the key as the message,
        // names the missing demo row before a document is run with a useless id.
        for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it)
            QVERIFY2(it.value() > 0, qPrintable(it.key()));
    }

    // The server object lives as long as the test class, so errors of one test would otherwise
    // fail the next.
    void init() { m_docs.errors.clear(); }

    void printsToUsages_data()
    {
        // The number is the index into the runs array of printsToUsages, so the two must be
        // changed together. Usages and copies run in parallel, one entry for each print run.
        QTest::addColumn<int>("document");
        QTest::addColumn<QStringList>("usages");
        QTest::addColumn<QList<int>>("copies");
        QTest::addColumn<QStringList>("texts");
        // The payments add up to the total: 3,000.00 + 1,825.00 = 4,825.00, and so do the
        // vehicles, 1,975.00 + 2,850.00.
        QTest::newRow("vehicles of a receipt, both buyer copies")
            << 0 << QStringList{"BuyerInvoiceCopy1", "BuyerInvoiceCopy2"} << QList<int>{1, 1}
            << QStringList{"BUYER RECEIPT", "Ridgeline Parts & Salvage", "Luis Ortega", "1010", "2018 TOYOTA COROLLA", "1011",
                           "$1,975.00", "$2,850.00", "Check #4471", "$3,000.00", "$1,825.00", "Total paid $4,825.00"};
        // Twice on the first copy's printer with its two copies: four receipts.
        QTest::newRow("buyer complex receipt, four copies")
            << 1 << QStringList{"InvoiceCopy1", "InvoiceCopy1"} << QList<int>{2, 2}
            << QStringList{"BUYER PAYMENT RECEIPT", "Atlantic Export Motors", "Export documentation", "($150.00)", "Stock # 1012",
                           "Wire #88120", "$1,000.00", "Check #7001", "($760.00)", "Balance $0.00"};
        // The figures balance: 4,400.00 proceeds less 60.00 for title processing leaves 4,340.00,
        // which the payment brings to zero. The vendor check below is made out for the same
        // 4,340.00.
        QTest::newRow("seller complex receipt, four copies")
            << 2 << QStringList{"InvoiceCopy1", "InvoiceCopy1"} << QList<int>{2, 2}
            << QStringList{"SELLER PAYMENT RECEIPT", "Demo Auto Pool", "Gulf Coast Auto Insurance", "Gulf Coast - Miami Office",
                           "Offset Proceeds closed by the receipt", "$4,400.00", "Title processing", "($60.00)",
                           "($4,340.00)", "Balance $0.00"};
        // The check shows its amount in figures and in words. Its date is expected as MM/dd/yyyy,
        // although the function is handed the date in the form of today().
        QTest::newRow("vendor complex check")
            << 3 << QStringList{"Check_Printer"} << QList<int>{1}
            << QStringList{"Gulf Coast Auto Insurance", "No. 7002", "$**4,340.00",
                           "Four Thousand Three Hundred Forty and 00/100 Dollars", "55 Biscayne Plaza", "Title processing",
                           QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"))};
        QTest::newRow("buyer complex check")
            << 4 << QStringList{"Check_Printer"} << QList<int>{1}
            << QStringList{"Atlantic Export Motors", "No. 7001", "$**760.00", "Seven Hundred Sixty and 00/100 Dollars",
                           "Export documentation", "Prepaid for next sale"};
    }
    void printsToUsages()
    {
        QFETCH(int, document);
        QFETCH(QStringList, usages);
        QFETCH(QList<int>, copies);
        QFETCH(QStringList, texts);
        const QHash<QString, int> ids = m_ids;
        // The order is that of the document numbers in printsToUsages_data, 0 to 4. The lambdas
        // work on the local copy of the ids.
        const std::function<void()> runs[] = {
            [=] { PrintBuyerCarsForReceipt(ids.value("cars"), true); },
            [=] { PrintBuyerComplexReceipt(ids.value("buyer"), true); },
            [=] { PrintSellerComplexReceipt(ids.value("seller"), true); },
            [=] { PrintVendorComplexChecks(ids.value("vendorCheck"), today(), 1); },
            [=] { PrintBuyerComplexChecks(ids.value("buyerCheck"), today(), 1); },
        };
        // The index is used as it comes, so a new data row needs its entry in the array first.
        runs[document]();
        QCOMPARE(m_docs.errors, QStringList());
        // Compares what reached the folder back end. For the complex receipts, two runs of two
        // copies each make the four receipts the row names speak of.
        m_docs.verifyJobs(usages, copies, texts);
    }

    // A check is only ever of its own side: the buyer check of a seller's payment is empty.
    void checkOfTheOtherSide()
    {
        // The id belongs to the seller's payment, doc number 7002, whose own check is made out to
        // Gulf Coast. Mode 0 previews it.
        const QString shown = previewed([this] { PrintBuyerComplexChecks(m_ids.value("vendorCheck"), today(), 0); },
                                        {QStringLiteral("Gulf Coast")});
        // Here the "missing" answer is the expected one: the preview did open, but without the
        // seller's name.
        QCOMPARE(shown, QStringLiteral("missing: Gulf Coast"));
        QCOMPARE(m_docs.takeJobs().size(), 0);
    }

    void previews_data()
    {
        // As with the printed documents, the number is an index, here into the runs array of
        // previews, 0 to 8.
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("texts");
        const QString date = today();
        QTest::newRow("company on-account history")
            << 0 << "On Account Transactions For Buyer: Bayside Auto Sales"
            << QStringList{"Bayside Auto Sales", "Changing Credit Limit from $0.00",
                           "Storage of stock 1001", "($125.50)", "On account $374.50"};
        // The same company as the row above with an empty title, so the balance is the same and
        // the caption falls back to the window's own.
        QTest::newRow("untitled history: the window's caption") << 1 << "Report Preview..." << QStringList{"$374.50"};
        QTest::newRow("bidder on-account history")
            << 2 << "Bidder history" << QStringList{"Walter Walkin", "Toward stock 24-0117", "On account $150.00"};
        // Run with till 0, which is no till's id and does not narrow the deposit: the total is
        // $8,220.50 here and $0.00 when the vendor till is asked for below.
        QTest::newRow("buyers' deposit")
            << 3 << "Simplified Bank Deposit With Till #s from Buyers on " + date
            << QStringList{"Ridgeline Parts & Salvage", "4471", "Total deposit $8,220.50"};
        QTest::newRow("floor plans' deposit")
            << 4 << "Simplified Bank Deposit With Till #s from Floor Plans on " + date
            << QStringList{"Sunbelt Floor Plan Finance", "5513", "Total deposit $3,650.00"};
        QTest::newRow("vendors' deposit")
            << 5 << "Simplified Bank Deposit With Till #s from Vendors on " + date
            << QStringList{"Gulf Coast Auto Insurance", "3390", "Total deposit $760.25"};
        QTest::newRow("buyers' deposit of the vendor till") << 6 << "Simplified Bank Deposit With Till #s from Buyers on " + date
                                                            << QStringList{"Total deposit $0.00"};
        // Amounts in parentheses are negative, so this balance is 1,465.50 in the dealer's favour.
        // statementPdfs starts from the same figure.
        QTest::newRow("complex statement")
            << 7 << "Company Statement"
            << QStringList{"Bayside Auto Sales, States: (FL)", "2017 HONDA ACCORD", "$4,850.00", "Late storage",
                           "Cash toward stock 1001", "($500.00)", "Balance due ($1,465.50)"};
        QTest::newRow("receipt previewed") << 8 << "Report Preview..." << QStringList{"Total paid $4,825.00"};
    }
    void previews()
    {
        QFETCH(int, document);
        QFETCH(QString, caption);
        QFETCH(QStringList, texts);
        const QHash<QString, int> ids = m_ids;
        // Entries 0 and 1 differ just in the title, 3 and 6 just in the till; the last is the
        // receipt that printsToUsages prints, this time with false for a preview.
        const std::function<void()> runs[] = {
            [=] { PrintAllOnAccountTrans(ids.value("dealer"), QStringLiteral("On Account Transactions For Buyer: Bayside Auto Sales")); },
            [=] { PrintAllOnAccountTrans(ids.value("dealer"), QString()); },
            [=] { PrintAllBidderOnAccountTrans(ids.value("walkIn"), QStringLiteral("Bidder history")); },
            [=] { PrintBuyerDepositWithTills(today(), 0); },
            [=] { PrintFloorPlanDepositWithTills(today(), 0); },
            [=] { PrintVendorDepositWithTills(today(), 0); },
            [=] { PrintBuyerDepositWithTills(today(), ids.value("vendorTill")); },
            [=] { PrintBuyerCompanyComplexStatement(ids.value("owner")); },
            [=] { PrintBuyerCarsForReceipt(ids.value("cars"), false); },
        };
        // If a text is absent, the left side reads "missing: ..." and the comparison fails even
        // though the window had the right caption.
        QCOMPARE(previewed(runs[document], texts), caption);
        QCOMPARE(m_docs.errors, QStringList());
        // A preview must not leave a print job behind.
        QCOMPARE(m_docs.takeJobs().size(), 0);
    }

    // The statements for mail: the cash-only one names the vehicle owed, the complex one carries
    // its dated title on every page of a statement long enough for several.
    void statementPdfs()
    {
        const int owner = m_ids.value("owner");
        const QString plain = MakeBuyerCompanyStatementPdf(owner);
        QCOMPARE(m_docs.errors, QStringList());
        // The rest of the name is not compared, because the time stamp comes from the real clock.
        QVERIFY2(QFileInfo(plain).fileName().startsWith(QStringLiteral("CompanyStatement_%1_").arg(owner)), qPrintable(plain));
        const QString plainText = PdfText(plain);
        // The balance equals the price of the one vehicle owed. The complex statement of the same
        // dealer also counts charges and money paid in, and so ends on another figure.
        for (const char *fact : {"Bayside Auto Sales, States: (FL)", "1001", "$4,850.00", "Balance due $4,850.00"})
            QVERIFY2(plainText.contains(QLatin1String(fact)), qPrintable(plainText));

        // Adds 80 charges of 10.00 to make the statement long. The insert sits inside a WITH query
        // that counts its rows, because value() hands back a single result; the count then proves
        // that the rows went in.
        const QString charges = QStringLiteral(
            "WITH c AS (INSERT INTO quendrix.pl_company_charges (company_id, date_time, charge_name, amount, pool_id, "
            "vendor_or_buyer) SELECT %1, trunc(sysdate()), 'Yard fee ' || n, 10, %2, 'BUYER' FROM generate_series(1, 80) n "
            "RETURNING 1) SELECT count(*) FROM c")
                                    .arg(m_ids.value("dealer"))
                                    .arg(m_docs.poolId);
        QCOMPARE(m_docs.value(charges).toInt(), 80);
        const QString complex = MakeBuyerCompanyComplexStatementPdf(owner);
        // Removed straight after the PDF is written and before the checks, since a failing check
        // leaves the function at once and the charges would stay in the database.
        m_docs.value(QStringLiteral("WITH d AS (DELETE FROM quendrix.pl_company_charges WHERE charge_name LIKE 'Yard fee %' "
                                    "RETURNING 1) SELECT count(*) FROM d"));
        QCOMPARE(m_docs.errors, QStringList());
        const QStringList pages = PdfText(complex).split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        const QString stamp = QStringLiteral("Buyer Company Statement on ") + today();
        for (const QString &page : pages) {
            // A blank remainder after a form feed is not a page and carries no title.
            if (page.trimmed().isEmpty())
                continue;
            QVERIFY2(page.contains(stamp), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("Demo Auto Pool")));
        }
        // The added charges move the balance by 80 x 10.00 = 800.00: from -1,465.50, as
        // previews_data has it, to -665.50. It stands at the end of the statement, hence the last
        // page.
        QVERIFY(pages.last().contains(QStringLiteral("Balance due ($665.50)")));
    }
};

} // namespace tst_moneydocs_e2e

// The class is named with its namespace because the macro stands outside it.
QTEST_MAIN(tst_moneydocs_e2e::TestMoneyDocsE2e)
#include "tst_moneydocs_e2e.moc"
