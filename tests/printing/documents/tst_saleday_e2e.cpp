// The sale-day documents, the seller's invoices, the checks and the buyer and vendor lists
// against the application server and the demo data: each printed through
// the folder back end to its usages with the routing's copies, previewed in the shared window,
// mailed as a PDF kept in the cache folder, the gate pass's notes on the vehicle, and the row of
// the report-run log.
#include "../pdftext.h"
#include "documentserver.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "printing/documents/buyerlists.h"
#include "printing/documents/checks.h"
#include "printing/documents/invoices.h"
#include "printing/documents/saleday.h"
#include "printing/documents/statements.h"
#include "printing/routing/usagesetting.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QTest>
#include <QToolButton>

namespace tst_saleday_e2e {

namespace {

// The login the tests print under. notes() spells the same name out in its SQL text and runLog()
// looks up the user's id by it, so a change here has to reach the literal in notes() as well.
const QString kUser = QStringLiteral("docclerk");


using Job = FolderJob;

} // namespace

// Every test shares one server, one database and one set of folders, held by m_docs.
// initTestCase() looks up the ids of the demo rows once; a test then calls one of the program's
// print functions and checks what it left behind: reported errors first, then jobs, the preview's
// caption and texts, files or database rows. Because that state outlives a single test, counts are
// taken relative to an earlier value or after takeJobs() has collected the older jobs.
class TestSaleDayE2e : public QObject
{
    Q_OBJECT

private:
    // Declared ahead of m_errors, which binds to a member of this object; members are initialised
    // in the order of their declaration.
    DocumentServer m_docs{kUser, kPassword};
    // A reference, not a copy: an error recorded while a document runs is visible here at once,
    // and clearing it in init() clears the server's own list.
    QStringList &m_errors = m_docs.errors;
    int m_sold = 0;        // stock 1001
    int m_auction = 0;     // the auction it was sold in
    int m_relocation = 0;  // stock 1002's move between yards
    int m_run = 0;         // the advance run that paid stocks 1007 and 1008

    QString cache() const { return m_docs.cache(); }
    QString outbox() const { return m_docs.outbox(); }
    QList<Job> takeJobs() { return m_docs.takeJobs(); }

    // The sale receipt of stock 1001 as a document of its own title.
    TDocument saleReceipt(const QString &title) const
    {
        // Built by hand instead of through PrintSaleReceipt() so that a test can choose the title
        // and set further fields, such as LogRun, before it passes the document to RunDocument()
        // with the output it wants.
        TDocument document;
        document.Layout = QStringLiteral("SaleReceipt.frf");
        document.Params.add(QStringLiteral("auction_id"), m_auction);
        document.Params.add(QStringLiteral("inventory_id"), m_sold);
        document.Title = title;
        document.Memos = DocumentMemos(QString(), title);
        document.Variables = DocumentPair(QStringLiteral("USERNAME"), QString());
        // The usage matters only for output to a printer. mailedPdf() sends this same document by
        // mail and expects no job from it.
        document.Usages = {QStringLiteral("BuyerInvoiceCopy1")};
        return document;
    }

    // Counts the notes instead of asking whether one exists, so that a test can see each print add
    // exactly one. The text must match in full, including the login and the display name given to
    // m_docs.start().
    int notes()
    {
        return m_docs.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_comment WHERE assignment_id = %1 "
                                           "AND username = 'system' AND private = 1 "
                                           "AND cmts = 'Gate Pass was printed by docclerk (Dana Clerk)'")
                                .arg(m_sold))
            .toInt();
    }

private Q_SLOTS:
    // Qt Test runs this once before the other tests. The database has to exist before the server
    // starts, and both before the lookups, whose results are the arguments of nearly every print
    // call below.
    void initTestCase()
    {
        m_docs.makeDatabase();
        REQUIRE_TESTDB(*m_docs.db);
        const QString error = m_docs.start(QStringLiteral("Dana Clerk"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_sold = m_docs.vehicle(1001);
        m_auction = m_docs.value(QStringLiteral("SELECT auction_id FROM quendrix.pl_auction_inventory "
                                                "WHERE inventory_id = %1 AND is_sold = 1")
                                     .arg(m_sold))
                        .toInt();
        // The lowest id is taken so that the choice stays the same if the pool has several moves
        // of this type.
        m_relocation = m_docs.value(QStringLiteral("SELECT r.id FROM quendrix.pl_inventory_internal r JOIN quendrix.pl_inventory i "
                                                   "ON i.id = r.inventory_id WHERE i.pool_id = %1 AND r.type_id = 2 ORDER BY r.id LIMIT 1")
                                        .arg(m_docs.poolId))
                           .toInt();
        m_run = m_docs.value(QStringLiteral("SELECT id FROM quendrix.pl_adv_vendor_payment WHERE pool_id = %1 AND advance = 1")
                                .arg(m_docs.poolId))
                    .toInt();
        // A lookup that finds no row converts to 0. Stopping here reports the missing demo data
        // directly, where an id of 0 would surface later as an empty or failed document.
        QVERIFY(m_sold > 0 && m_auction > 0 && m_relocation > 0 && m_run > 0);
        // Stock 1001's proceeds check, which its single check prints.
        QVERIFY(m_docs.db->exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, "
                                               "the_date, type, num) VALUES (%1, %2, 0, 3795, now(), 1, '10452')")
                                    .arg(m_sold)
                                    .arg(m_docs.poolId)));

        // The workstation at the counter: two copies of the buyer's first copy.
        DocumentServer::setCopies(QStringLiteral("BuyerInvoiceCopy1"), 2);
    }

    // Runs before each test function and before each data row, so an error left by one document
    // cannot fail the next.
    void init() { m_errors.clear(); }

    void printsToUsages_data()
    {
        // An index into the runs array of printsToUsages(), from 0 to 14. A row added or moved
        // here needs its call at the same position there; a mismatch still compiles and prints the
        // wrong document.
        QTest::addColumn<int>("document");
        QTest::addColumn<QStringList>("usages");
        QTest::addColumn<QList<int>>("copies");
        QTest::addColumn<QStringList>("texts");
        const QStringList sale{QStringLiteral("1001"), QStringLiteral("Bayside Auto Sales"), QStringLiteral("$4,250.00")};
        // The 2 comes from initTestCase(), which sets two copies for BuyerInvoiceCopy1; a usage it
        // leaves alone is expected with 1. Hence {2, 1} for the two buyer copies, and {2} for
        // documents that go to the first one only.
        QTest::newRow("sale receipt") << 0 << QStringList{QStringLiteral("BuyerInvoiceCopy1"), QStringLiteral("BuyerInvoiceCopy2")}
                                      << QList<int>{2, 1} << sale + QStringList{QStringLiteral("$4,850.00")};
        QTest::newRow("block ticket") << 1 << QStringList{QStringLiteral("BuyerInvoiceCopy1"), QStringLiteral("BuyerInvoiceCopy2")}
                                      << QList<int>{2, 1} << sale;
        QTest::newRow("bill of sale") << 2 << QStringList{QStringLiteral("InvoiceCopy1"), QStringLiteral("InvoiceCopy2")}
                                      << QList<int>{1, 1} << sale;
        QTest::newRow("gate pass") << 3 << QStringList{QStringLiteral("BuyerInvoiceCopy1")} << QList<int>{2}
                                   << QStringList{QStringLiteral("1001"), QStringLiteral("Bayside Auto Sales")};
        QTest::newRow("misc doc") << 4 << QStringList{QStringLiteral("MiscDocPrinter")} << QList<int>{1}
                                  << QStringList{QStringLiteral("1001")};
        QTest::newRow("delivery ticket") << 5 << QStringList{QStringLiteral("BuyerInvoiceCopy1")} << QList<int>{2}
                                         << QStringList{QStringLiteral("1001"), QStringLiteral("Dana Clerk")};
        QTest::newRow("relocation ticket") << 6 << QStringList{QStringLiteral("BuyerInvoiceCopy1")} << QList<int>{2}
                                           << QStringList{QStringLiteral("1002"), QStringLiteral("Polk County Towing")};
        const QStringList invoices{QStringLiteral("InvoiceCopy1"), QStringLiteral("InvoiceCopy2")};
        const QStringList seller{QStringLiteral("1001"), QStringLiteral("Sunshine Mutual Insurance")};
        // The seller's figures belong together: the sale price of 4,250.00 less charges of 455.00
        // leaves proceeds of 3,795.00, the amount initTestCase() inserts for check 10452. A change
        // to one of them in the demo data moves the others.
        const QStringList settled = seller + QStringList{QStringLiteral("$4,250.00"), QStringLiteral("$455.00"),
                                                         QStringLiteral("$3,795.00")};
        QTest::newRow("charges invoice") << 7 << invoices << QList<int>{1, 1}
                                         << seller + QStringList{QStringLiteral("Advance tow"), QStringLiteral("$455.00")};
        QTest::newRow("fax cover page") << 8 << invoices << QList<int>{1, 1}
                                        << seller + QStringList{QStringLiteral("(813) 555-0142"), QStringLiteral("Dana Clerk")};
        QTest::newRow("final invoice") << 9 << invoices << QList<int>{1, 1} << settled;
        // The number passed in the call decides the usages: this invoice is run with 1 and goes to
        // InvoiceCopy1 alone, while the final and network invoices are run with 2 and go to both.
        QTest::newRow("remittance invoice") << 10 << QStringList{QStringLiteral("InvoiceCopy1")} << QList<int>{1}
                                            << settled + QStringList{QStringLiteral("REMITTANCE STUB")};
        QTest::newRow("network invoice") << 11 << invoices << QList<int>{1, 1} << settled;
        QTest::newRow("confirmation letter") << 12 << QStringList{QStringLiteral("InvoiceCopy1")} << QList<int>{1}
                                             << seller + QStringList{QStringLiteral("$3,795.00"), QStringLiteral("Dana Clerk")};
        QTest::newRow("single check") << 13 << QStringList{QStringLiteral("Check_Printer")} << QList<int>{1}
                                      << seller + QStringList{QStringLiteral("No. 10452"), QStringLiteral("$**3,795.00"),
                                                              QStringLiteral("Three Thousand Seven Hundred Ninety-Five and 00/100 Dollars")};
        // Both checks of the run are expected in a single job: one usage is listed, and every
        // text, from No. 10501 as well as No. 10502, is looked for in that job.
        QTest::newRow("advance run checks") << 14 << QStringList{QStringLiteral("Check_Printer")} << QList<int>{1}
                                            << QStringList{QStringLiteral("Vendor Gulf Coast Auto Insurance"), QStringLiteral("No. 10501"),
                                                           QStringLiteral("$**2,900.00"),
                                                           QStringLiteral("Two Thousand Nine Hundred and 00/100 Dollars"),
                                                           QStringLiteral("No. 10502"), QStringLiteral("$**1,465.00"),
                                                           QStringLiteral("Stock # 1008 2014 FORD FOCUS")};
    }
    void printsToUsages()
    {
        QFETCH(int, document);
        QFETCH(QStringList, usages);
        QFETCH(QList<int>, copies);
        QFETCH(QStringList, texts);
        // Local copies let the [=] lambdas below capture plain numbers; naming the members inside
        // them would capture the this pointer instead.
        const int sold = m_sold;
        const int auction = m_auction;
        const int relocation = m_relocation;
        const int run = m_run;
        // The order is that of the document column. Building the array runs nothing; only the
        // chosen entry is called. The block ticket and the bill of sale get 0 as the auction id
        // and must still show the sale's buyer and price.
        const std::function<void()> runs[] = {
            [=] { PrintSaleReceipt(auction, sold, true); }, [=] { PrintBlockTicket(0, sold, true); },
            [=] { PrintBillOfSale(0, sold, true); },        [=] { PrintGatePass(sold, true); },
            [=] { PrintMiscDoc(sold, true); },              [=] { PrintDeliveryTicket(sold, true); },
            [=] { PrintRelocationTicket(relocation, true); },
            [=] { PrintChargesInvoice(sold, QStringLiteral("5,6,50"), true, QString()); },
            [=] { PrintFaxCoverPage(sold, QStringLiteral("(813) 555-0142"), true, QString()); },
            [=] { PrintFinalInvoice(sold, QStringLiteral("Final Invoice"), 2, QString()); },
            [=] { PrintRemittanceInvoice(sold, QStringLiteral("Remittance Invoice"), 1, QString()); },
            [=] { PrintNetworkInvoice(sold, QStringLiteral("Network Invoice"), 2); },
            [=] { PrintConfirmationLetter(sold, QStringLiteral("Confirmation Letter"), 1, QString()); },
            [=] { PrintSingleCheck(sold, QStringLiteral("10452"), 1); },
            [=] { PrintAdvanceVendorChecks(run, QStringLiteral(" NIL "), 1); },
        };
        runs[document]();
        // Checked before the jobs, so that a document that failed shows its own message and not
        // just a missing job.
        QCOMPARE(m_errors, QStringList());
        const QList<Job> jobs = takeJobs();
        QStringList printedUsages;
        QList<int> printedCopies;
        // Each expected text must appear in every job, so the second copy is checked as closely as
        // the first. With no jobs at all the loop checks nothing, and the comparison of the usages
        // after it fails instead.
        for (const Job &job : jobs) {
            printedUsages << job.usage;
            printedCopies << job.copies;
            QCOMPARE(job.printer, QStringLiteral("Yard Office"));
            QCOMPARE(job.tray, QStringLiteral("Upper"));
            for (const QString &text : std::as_const(texts))
                QVERIFY2(job.text.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + job.text));
        }
        // Both lists are in the order the jobs were taken, so this also fixes the sequence:
        // InvoiceCopy1 has to come before InvoiceCopy2.
        QCOMPARE(printedUsages, usages);
        QCOMPARE(printedCopies, copies);
    }

    // A preview shows the prepared document in the shared window and prints nothing.
    void preview()
    {
        // Has to exist before the print call, which shows the preview as a modal dialog; the
        // checks after the call are reached once the callback has closed it.
        ModalWatcher watcher;
        QString caption;
        QString text;
        // The callback only collects values, and the comparisons wait until the print call is
        // over. A failing QCOMPARE returns from the function it stands in, which here would be the
        // lambda, skipping reject() and letting the test carry on.
        watcher.onDialog = [&](QWidget *dialog) {
            caption = dialog->windowTitle();
            text = m_docs.preview->FindText(QStringLiteral("Bayside Auto Sales")) ? QStringLiteral("found") : QString();
            static_cast<QDialog *>(dialog)->reject();
        };
        PrintBillOfSale(m_auction, m_sold, false);
        QCOMPARE(m_errors, QStringList());
        QCOMPARE(caption, QStringLiteral("Report Preview..."));
        QCOMPARE(text, QStringLiteral("found"));
        QCOMPARE(takeJobs().size(), 0);
    }

    // The buyer lists preview the buyer's vehicles under their titles; a selection other than
    // "ALL" or "UNPAID" lists every vehicle under the window's own caption.
    void buyerListPreview_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("caption");
        QTest::newRow("all") << QStringLiteral("ALL") << QStringLiteral("Buyer All Purchased Vehicles List");
        QTest::newRow("unpaid") << QStringLiteral("UNPAID") << QStringLiteral("Buyer Unpaid Purchased Vehicles List");
        // The selection is matched with regard to case: "all" is not "ALL", so it falls to the
        // window's general caption, while the vehicle's amount is still expected in the list.
        QTest::newRow("lower case") << QStringLiteral("all") << QStringLiteral("Report Preview...");
    }
    void buyerListPreview()
    {
        QFETCH(QString, selection);
        QFETCH(QString, caption);
        // Taken from the sold row of the auction table and kept as text, since
        // PrintBuyerSoldCars() is given both of its ids as strings.
        const QString buyer = m_docs.value(QStringLiteral("SELECT buyer_id FROM quendrix.pl_auction_inventory "
                                                         "WHERE inventory_id = %1 AND is_sold = 1").arg(m_sold)).toString();
        ModalWatcher watcher;
        QString shown;
        bool found = false;
        watcher.onDialog = [&](QWidget *dialog) {
            shown = dialog->windowTitle();
            found = m_docs.preview->FindText(QStringLiteral("$4,850.00"));
            static_cast<QDialog *>(dialog)->reject();
        };
        PrintBuyerSoldCars(QString::number(m_auction), buyer, selection);
        QCOMPARE(m_errors, QStringList());
        QCOMPARE(shown, caption);
        QVERIFY(found);
    }

    // The vendors' items due, the buyers' open calls and a dealer's sale-day results, previewed
    // from the server's data under their titles.
    void paymentListPreview_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("texts");
        // This caption ends in today's date in the system's short format, so the expected text is
        // put together at run time.
        QTest::newRow("vendor items to pay")
            << 0 << QStringLiteral("Vendor Items Ready To be Paid On ") + QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)
            << QStringList{QStringLiteral("Sunshine Mutual - Tampa Claims Office"), QStringLiteral("Total 1 item(s), proceeds $3,795.00")};
        QTest::newRow("buyer open calls")
            << 1 << QStringLiteral("List of All Buyer Open Calls")
            << QStringList{QStringLiteral("2014 MAZDA MAZDA3"), QStringLiteral("3,100.00"), QStringLiteral("Total 1 open call(s)")};
        // The %1 stays open here; paymentListPreview() fills it with the sale date it reads from
        // the database.
        QTest::newRow("dealer sales results")
            << 2 << QStringLiteral("Auction Sales Results For Vehicles Sold On %1\r\nSunshine Mutual Insurance")
            << QStringList{QStringLiteral("Sunshine Mutual Insurance: offered 3, sold 1, sales $4,250.00"), QStringLiteral("ON CALL")};
    }
    void paymentListPreview()
    {
        QFETCH(int, document);
        QFETCH(QString, caption);
        QFETCH(QStringList, texts);
        // Joins the ids of all vendors with this code into one comma-separated text, the form in
        // which the list of vendors is passed on.
        const QString vendors = m_docs.value(QStringLiteral("SELECT string_agg(id::text, ',') FROM quendrix.pl_company "
                                                           "WHERE is_vendor = 1 AND code = 'SMI'")).toString();
        const int buyer = m_docs.value(QStringLiteral("SELECT buyer_id FROM quendrix.pl_auction_inventory "
                                                     "WHERE inventory_id = %1 AND is_sold = 1").arg(m_sold)).toInt();
        const int office = m_docs.value(QStringLiteral("SELECT filing_id FROM quendrix.pl_inventory WHERE id = %1").arg(m_sold)).toInt();
        // Day, abbreviated month in capitals and year. The same text serves as the argument of the
        // print call and as part of the expected caption.
        const QString saleDate = m_docs.value(QStringLiteral("SELECT upper(to_char(the_date, 'DD-Mon-YYYY')) FROM quendrix.pl_auction "
                                                            "WHERE id = %1").arg(m_auction)).toString();
        // Capturing by reference works because the chosen entry is called before this function
        // returns, while the locals are still alive.
        const std::function<void()> runs[] = {
            [&] { PrintVendorItemsToPay(0, 0, 0, vendors); },
            [&] { PrintBuyerCalls(QString::number(buyer)); },
            [&] { PrintDealerSalesResults(office, QStringLiteral("Sunshine Mutual Insurance"), saleDate); },
        };
        QStringList missing;
        const QString shown = m_docs.previewed(runs[document], texts, missing);
        QCOMPARE(m_errors, QStringList());
        // Only the dealer's caption has a place for the date. Calling arg() on a text without a
        // marker would leave it unchanged but print a Qt warning.
        QCOMPARE(shown, caption.contains(u'%') ? caption.arg(saleDate) : caption);
        QCOMPARE(missing, QStringList());
        QCOMPARE(takeJobs().size(), 0);
    }

    // The buyer company statement reads the bidder's states through the server's procedure call.
    void buyerStatement()
    {
        const int buyer = m_docs.value(QStringLiteral("SELECT buyer_id FROM quendrix.pl_auction_inventory "
                                                     "WHERE inventory_id = %1 AND is_sold = 1").arg(m_sold)).toInt();
        // The helper's result begins with a comma because it is appended to the buyer's name; the
        // preview below must show the two joined as "Bayside Auto Sales, States: (FL)".
        QCOMPARE(BuyerStatesText(buyer), QStringLiteral(", States: (FL)"));
        ModalWatcher watcher;
        QString shown;
        bool found = false;
        watcher.onDialog = [&](QWidget *dialog) {
            shown = dialog->windowTitle();
            found = m_docs.preview->FindText(QStringLiteral("Bayside Auto Sales, States: (FL)"))
                    && m_docs.preview->FindText(QStringLiteral("Balance due $4,850.00"));
            static_cast<QDialog *>(dialog)->reject();
        };
        PrintBuyerCompanyStatement(buyer);
        QCOMPARE(m_errors, QStringList());
        QCOMPARE(shown, QStringLiteral("Company Statement"));
        QVERIFY(found);
    }

    // Each print of the gate pass notes it on the vehicle, also from the preview; a preview
    // closed without printing notes nothing.
    void gatePassNotes()
    {
        // A starting count is needed because the gate pass row of printsToUsages() prints the same
        // vehicle and leaves notes of its own.
        const int before = notes();
        PrintGatePass(m_sold, true);
        QCOMPARE(notes(), before + 1);
        // Collects the job of the direct print, so that the single job expected further down can
        // only be the preview's.
        takeJobs();

        // The preview's print goes to the routing's printer as a job of its own.
        m_docs.preview->ChoosePrint = [](PrintJob &job) { return !job.printer.isEmpty(); };
        {
            // The inner block ends this watcher before the next one is created for the second
            // preview.
            ModalWatcher watcher;
            watcher.onDialog = [](QWidget *dialog) {
                // The button is found by its object name, so renaming btnPrint in the preview
                // window breaks this test. The click comes before reject(), as the print has to
                // start from the open window.
                dialog->findChild<QToolButton *>(QStringLiteral("btnPrint"))->click();
                static_cast<QDialog *>(dialog)->reject();
            };
            PrintGatePass(m_sold, false);
        }
        QCOMPARE(notes(), before + 2);
        const QList<Job> printed = takeJobs();
        QCOMPARE(printed.size(), 1);
        QVERIFY(printed.first().text.contains(QStringLiteral("450000")));
        {
            // No callback is set, so nothing presses the print button and the count must stay at
            // before + 2.
            ModalWatcher watcher;
            PrintGatePass(m_sold, false);
        }
        QCOMPARE(notes(), before + 2);
        QCOMPARE(m_errors, QStringList());
    }

    // A mailed document is a PDF in the cache folder named by its title and the time, handed to
    // the mail program (here the outbox) with the title as subject.
    void mailedPdf()
    {
        const TDocument document = saleReceipt(QStringLiteral("Sale Receipt 1001"));
        // One second early, to leave room for a file stamp that carries whole seconds only.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        RunDocument(document, DocumentOutput::Mail, QString(), QStringLiteral("carl@bayside.example.com"));
        QCOMPARE(m_errors, QStringList());

        const QStringList pdfs = QDir(cache()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // Exactly one file, so no earlier test may leave a PDF in the cache folder. exportedPdf()
        // writes to a folder of its own.
        QCOMPARE(pdfs.size(), 1);
        const QString name = pdfs.first();
        QVERIFY2(name.startsWith(QStringLiteral("Sale Receipt 1001_")), qPrintable(name));
        // "Sale Receipt 1001_" is 18 characters long, and the stamp after it has 15: eight for the
        // date, a hyphen and six for the time. A different title changes the 18.
        const QDateTime stamp = QDateTime::fromString(name.mid(18, 15), QStringLiteral("yyyyMMdd-HHmmss"));
        // Subtracting the milliseconds brings the bound to a whole second like the stamp. Started
        // at 10:15:30.700, before is 10:15:29.700 and the bound 10:15:29.000, so a file stamped
        // 10:15:30 passes.
        QVERIFY2(stamp.isValid() && stamp >= before.addMSecs(-before.time().msec()), qPrintable(name));
        const QString text = PdfText(QDir(cache()).filePath(name));
        for (const char *expected : {"1001", "Bayside Auto Sales", "$4,250.00", "$4,850.00"})
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));

        const QStringList mails = QDir(outbox()).entryList({QStringLiteral("*.eml")}, QDir::Files);
        QCOMPARE(mails.size(), 1);
        QFile mail(QDir(outbox()).filePath(mails.first()));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        const QByteArray content = mail.readAll();
        QVERIFY(content.contains("To: carl@bayside.example.com"));
        QVERIFY(content.contains("Subject: Sale Receipt 1001"));
        QCOMPARE(takeJobs().size(), 0);
    }

    // Any single-vehicle layout written to a PDF file for the caller.
    void exportedPdf()
    {
        // The target lies in a subfolder that this test does not create itself.
        const QString path = m_docs.dir.filePath(QStringLiteral("export/remittance.pdf"));
        ExportCarReportToPdf(m_sold, path, QStringLiteral("RemittanceInvoice.frf"));
        QCOMPARE(m_errors, QStringList());
        const QString text = PdfText(path);
        for (const char *expected : {"REMITTANCE INVOICE", "1001", "Sunshine Mutual Insurance", "$3,795.00"})
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
        QCOMPARE(takeJobs().size(), 0);
    }

    // A logged document writes its row of the report-run log before the preview opens.
    void runLog()
    {
        TDocument document = saleReceipt(QStringLiteral("Sale Receipt"));
        // saleReceipt() leaves this field as it is by default, so the test that expects a log row
        // has to turn it on.
        document.LogRun = true;
        ModalWatcher watcher;
        RunDocument(document, DocumentOutput::Preview);
        // The newest row is read, since other documents may have logged runs before. In SQL,
        // joining with || gives null as soon as one part is null, so a single unset column makes
        // the whole comparison fail.
        const QString row = m_docs.value(QStringLiteral("SELECT report_code || '|' || report_name || '|' || report_params || '|' "
                                                       "|| user_id || '|' || pool_id FROM quendrix.pl_exception_event "
                                                       "WHERE event_type = 'REPORT_RUN' ORDER BY id DESC LIMIT 1"))
                                .toString();
        const QString poolId = m_docs.value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toString();
        const QString userId = m_docs.value(QStringLiteral("SELECT id FROM quendrix.app_users WHERE username = '%1'").arg(kUser))
                                   .toString();
        // The report code is the layout's name without its extension, and every parameter is
        // followed by "; ", the last one too, which explains the "; |". The single arg() calls
        // fill %1 and %2, and the last call fills %3 and %4.
        QCOMPARE(row, QStringLiteral("SaleReceipt|Sale Receipt|auction_id='%1'; inventory_id='%2'; |%3|%4")
                          .arg(m_auction)
                          .arg(m_sold)
                          .arg(userId, poolId));
    }
};

} // namespace tst_saleday_e2e

// Supplies main() and runs the class's private slots. The .moc include after it is needed because
// a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_saleday_e2e::TestSaleDayE2e)
#include "tst_saleday_e2e.moc"
