// The tow-call and storage documents, the tow and reimbursement checks and the check reports
// against the application server and the demo data: each printed through the folder back end
// or previewed, with the facts of the demo's tow call, stored vehicle and payment runs on the
// pages; and a gate pass followed by towing documents notes only the gate pass on the vehicle.
#include "documentserver.h"
#include "modalwatcher.h"
#include "printing/documents/saleday.h"
#include "printing/documents/towcalls.h"
#include "printing/documents/towchecks.h"

#include <QDate>
#include <QLocale>
#include <QTest>

#include <functional>

namespace tst_towdocs_e2e {

namespace {

using F = std::function<void()>;

} // namespace

class TestTowDocumentsE2e : public QObject
{
    Q_OBJECT

private:
    DocumentServer m_docs{QStringLiteral("docclerk"), QStringLiteral("Gate-Pass-2026")};
    // The demo's ids.
    int m_call = 0;
    int m_malibu = 0;  // the tow call's first item, kept as stock 1004
    int m_civic = 0;   // its second item
    int m_stored = 0;  // stock 1004
    int m_sold = 0;    // stock 1001
    int m_towRun = 0;
    int m_yardRun = 0;
    int m_bayArea = 0; // the towing company whose tow waits for the next run

    int id(const QString &sql) const { return m_docs.demoValue(sql).toInt(); }

    int notes(int inventoryId) const
    {
        return m_docs.db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_comment WHERE assignment_id = %1 "
                                               "AND username = 'system'").arg(inventoryId))
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_docs.makeDatabase();
        REQUIRE_TESTDB(*m_docs.db);
        const QString error = m_docs.start(QStringLiteral("Dana Clerk"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The workstation at the counter: two copies of the buyer's first copy.
        DocumentServer::setCopies(QStringLiteral("BuyerInvoiceCopy1"), 2);
        // The demo pool has several calls; the documents' call is the one with the Malibu.
        m_call = id(QStringLiteral("SELECT t.id FROM quendrix.pl_tow_call t JOIN quendrix.pl_tow_call_details d "
                                   "ON d.tow_call_id = t.id WHERE t.pool_id = %1 AND d.model = 'MALIBU'"));
        m_malibu = id(QStringLiteral("SELECT d.id FROM quendrix.pl_tow_call_details d JOIN quendrix.pl_tow_call t "
                                     "ON t.id = d.tow_call_id WHERE t.pool_id = %1 AND d.model = 'MALIBU'"));
        m_civic = id(QStringLiteral("SELECT d.id FROM quendrix.pl_tow_call_details d JOIN quendrix.pl_tow_call t "
                                    "ON t.id = d.tow_call_id WHERE t.pool_id = %1 AND d.model = 'CIVIC'"));
        m_stored = id(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num = 1004"));
        m_sold = id(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num = 1001"));
        m_towRun = id(QStringLiteral("SELECT id FROM quendrix.pl_adv_vendor_payment WHERE pool_id = %1 AND towing = 1 "
                                      "ORDER BY the_date DESC LIMIT 1"));
        m_yardRun = id(QStringLiteral("SELECT id FROM quendrix.pl_adv_vendor_payment WHERE pool_id = %1 AND reimburse = 1 "
                                      "ORDER BY the_date DESC LIMIT 1"));
        m_bayArea = id(QStringLiteral("SELECT min(id) FROM quendrix.pl_company WHERE code = 'T02' AND %1 > 0"));
        QVERIFY(m_call > 0 && m_malibu > 0 && m_civic > 0 && m_stored > 0 && m_sold > 0 && m_towRun > 0 && m_yardRun > 0
                && m_bayArea > 0);
    }

    void init() { m_docs.errors.clear(); }

    // Each document printed: the usage it went to with the routing's copies, its pages, and the
    // facts on them (and what a document of one item or one check leaves out).
    void printed_data()
    {
        QTest::addColumn<F>("run");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("absent");
        const QStringList call{"Demo Auto Pool", "Tow Call # %1", "Printed", "by Dana Clerk"};
        const QStringList malibu{"2019 CHEVROLET MALIBU BLACK", "1G1ZD5ST6KF134567", "Hook-up", "Mileage", "$143.00"};
        const QStringList billed{"TC-1004", "Gulf Coast - Miami Office"};
        const QStringList civic{"2014 HONDA CIVIC GRAY", "Gulf Coast Auto Insurance", "Winching", "$157.50", "$50.00",
                                "$107.50"};
        QTest::newRow("tow invoices of every item of the call")
            << F([this] { PrintTowCallInvoice(m_call, 0, true); }) << "BuyerInvoiceCopy1" << 2 << 2
            << call + malibu + billed + civic + QStringList{"TOW INVOICE", "Ridge Collision Center"} << QStringList{};
        QTest::newRow("auto club invoice of the second item")
            << F([this] { PrintAutoClubInvoice(m_call, m_civic, true); }) << "BuyerInvoiceCopy1" << 2 << 1
            << call + civic + QStringList{"AUTO CLUB INVOICE", "Auto Club Invoice", "Terrence Boyd", "Flatbed 2"}
            << QStringList{"MALIBU"};
        QTest::newRow("tow call details of the first item")
            << F([this] { PrintTowCallDetails(m_call, m_malibu, true); }) << "BuyerInvoiceCopy1" << 2 << 1
            << call + malibu + QStringList{"Tow Call Details", "Owen Castellanos", "Ray Jennings", "Flat Rate", "Distance",
                                           "Alicia Moreno", "Plant City Yard"}
            << QStringList{"CIVIC"};
        QTest::newRow("storage invoice of the kept vehicle")
            << F([this] { PrintStorageInvoice(m_stored, true); }) << "BuyerInvoiceCopy1" << 2 << 1
            << QStringList{"STORAGE INVOICE", "Storage Invoice", "Stock # 1004", "2019 CHEVROLET MALIBU BLACK", "TC-1004",
                           "Gulf Coast - Miami", "Plant City Yard", "8 days", "Tow in (tow call)",
                           "Storage, 8 days at $25.00", "Total charges $343.00", "Deposit from the owner", "R-2210",
                           "Total payments $100.00", "Balance due $243.00"}
            << QStringList{};
        const QStringList polk{"No. 5001", "Polk County Towing", "$**245.00", "Two Hundred Forty-Five and 00/100 Dollars",
                               "2016 TOYOTA CAMRY", "$150.00", "Paid by auto payment # %2"};
        const QStringList bayArea{"No. 5002", "Bay Area Wreckers", "$**165.00", "One Hundred Sixty-Five and 00/100 Dollars"};
        QTest::newRow("every check of the towing run")
            << F([this] { PrintTowChecks(m_towRun, QStringLiteral(" NIL "), 1); }) << "Check_Printer" << 1 << 2
            << polk + bayArea << QStringList{};
        QTest::newRow("one check of the towing run")
            << F([this] { PrintTowChecks(m_towRun, QStringLiteral("5002"), 1); }) << "Check_Printer" << 1 << 1 << bayArea
            << QStringList{"Polk County Towing"};
        QTest::newRow("the check of the reimbursement run")
            << F([this] { PrintReimburseChecks(m_yardRun, QStringLiteral(" NIL "), 1); }) << "Check_Printer" << 1 << 1
            << QStringList{"No. 5003", "Plant City Yard", "$**95.00", "Ninety-Five and 00/100 Dollars",
                           "2017 HONDA ACCORD", "Reimbursed by auto payment # %3"}
            << QStringList{};
    }
    void printed()
    {
        QFETCH(F, run);
        QFETCH(QString, usage);
        QFETCH(int, copies);
        QFETCH(int, pages);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, absent);
        run();
        QCOMPARE(m_docs.errors, QStringList());
        const QList<FolderJob> jobs = m_docs.takeJobs();
        QCOMPARE(jobs.size(), 1);
        const FolderJob &job = jobs.first();
        QCOMPARE(job.usage, usage);
        QCOMPARE(job.copies, copies);
        QCOMPARE(job.text.count(u'\f'), pages);
        // pdftotext lays out each memo on its own stretch of line: a fact is a whole memo text.
        for (const QString &text : std::as_const(texts)) {
            const QString fact = QString(text).replace(QStringLiteral("%1"), QString::number(m_call))
                                     .replace(QStringLiteral("%2"), QString::number(m_towRun))
                                     .replace(QStringLiteral("%3"), QString::number(m_yardRun));
            QVERIFY2(job.text.contains(fact), qPrintable(fact + QStringLiteral(" not in:\n") + job.text));
        }
        for (const QString &text : std::as_const(absent))
            QVERIFY2(!job.text.contains(text), qPrintable(text + QStringLiteral(" in:\n") + job.text));
    }

    // The check reports and the breakdown preview what a run would pay or has paid.
    void reports_data()
    {
        QTest::addColumn<F>("run");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("texts");
        const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")).toUpper();
        QTest::newRow("towing checks the next run would write, from check 10001")
            << F([this, today] { PrintTowingChecksReport(QString::number(m_bayArea), 0, 0, 10001, today, 0); })
            << "Towing Company Checks as of " + today
            << QStringList{"10001", "Bay Area Wreckers", "$120.00", "1 checks, 1 vehicles, total $120.00"};
        QTest::newRow("towing checks of the run")
            << F([this, today] { PrintTowingChecksReport(QStringLiteral("0"), 0, 0, 5001, today, m_towRun); })
            << "Towing Company Checks as of " + today
            << QStringList{"5001", "5002", "Polk County Towing", "$245.00", "2 checks, 3 vehicles, total $410.00"};
        QTest::newRow("reimbursement checks of the run")
            << F([this, today] { PrintReimbursmentChecksReport(QStringLiteral("0"), 0, 0, 5003, today, m_yardRun); })
            << "Auction Yard Reimbursment Checks as of " + today
            << QStringList{"5003", "Plant City Yard", "1 checks, 1 vehicles, total $95.00"};
        QTest::newRow("breakdown of the towing run")
            << F([this] { PrintTowingChecksBreakdown(m_towRun); })
            << QStringLiteral("Towing Company Checks Breakdown for Payment ID %1")
            << QStringList{"Polk County Towing", "Check # 5001: $245.00", "Fuel surcharge", "Check # 5002: $165.00",
                           "Total paid $410.00"};
    }
    void reports()
    {
        QFETCH(F, run);
        QFETCH(QString, caption);
        QFETCH(QStringList, texts);
        QStringList missing;
        const QString shown = m_docs.previewed(run, texts, missing);
        QCOMPARE(m_docs.errors, QStringList());
        QCOMPARE(shown, QString(caption).replace(QStringLiteral("%1"), QString::number(m_towRun)));
        QCOMPARE(missing, QStringList());
        QCOMPARE(m_docs.takeJobs().size(), 0);
    }

    // A gate pass notes its print on the vehicle; the towing documents printed after it, also
    // for that very vehicle, note nothing.
    void gatePassThenTowingDocuments()
    {
        const int sold = notes(m_sold);
        const int stored = notes(m_stored);
        PrintGatePass(m_sold, true);
        PrintStorageInvoice(m_stored, true);
        PrintTowCallInvoice(m_call, 0, true);
        // A gate pass of the stored vehicle whose run broke off would leave its note armed.
        m_docs.host->PrintCommentCarId = m_stored;
        m_docs.host->PrintCommentText = QStringLiteral("Gate Pass was printed by docclerk (Dana Clerk)");
        PrintTowCallDetails(m_call, m_malibu, true);
        QCOMPARE(m_docs.errors, QStringList());
        QCOMPARE(m_docs.takeJobs().size(), 4);
        QCOMPARE(notes(m_sold), sold + 1);
        QCOMPARE(notes(m_stored), stored);
        QCOMPARE(m_docs.host->PrintCommentCarId, 0);
    }
};

} // namespace tst_towdocs_e2e

QTEST_MAIN(tst_towdocs_e2e::TestTowDocumentsE2e)
#include "tst_towdocs_e2e.moc"
