// Dealers over the demo: Seaside Auto Traders (D100) sells and buys (1,700.00 of proceeds open,
// a 75.00 seller A/R charge, 1,975.00 due as a buyer, a 250.00 buyer prepaid), Gator Motor Sales
// (D200) only sells, Bayfront Cars (D300) buys without a bidder, Public Buyers is the public
// buyers' company. The status view figures them for the session's pool only; the status window
// foots them, opens the payment windows by role and reads the row again afterwards. The checks
// window lists today's payments of the dealers' receipts (D100: a check and a wire of its vendor
// receipt, a cash pay-back of its buyer receipt), prints only checks, finds a check by its number
// as typed, deletes receipts on the server's terms (a session without the right changes nothing)
// and mails the vendor receipt's vehicle PDF to the dealer's fax.
#include "accounting/dealers.h"
#include "frame/controls/gridfooter.h"
#include "common/money.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/mailclient.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "accountingrecorder.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tst_dealers_db {

// The filter prompts a printing recorder was asked, as "kind|caption|label|label2|sql|sql2".
[[maybe_unused]] static QStringList filterPages(const PrintingRecorder &recorder)
{
    QStringList pages;
    for (const PrintingRecorder::FilterAsk &ask : recorder.filters)
        pages << ask.page;
    return pages;
}


namespace {

QString today()
{
    return QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")).toUpper();
}

} // namespace

class TestDealersDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    int m_pool = 0, m_other = 0, m_sessions = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    qint64 id(const QString &sql) { return value(sql).toLongLong(); }
    qint64 company(const char *code) { return id(QStringLiteral("SELECT min(id) FROM quendrix.pl_company WHERE code = '%1'").arg(QLatin1String(code))); }
    qint64 receipt(const char *name)
    {
        return id(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment_receipt WHERE pool_id = %1 AND name = '%2'").arg(m_pool).arg(QLatin1String(name)));
    }

    // A fresh copy of the demo for a test that writes.
    void freshDemo()
    {
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        if (!m_db->isValid())
            return;
        m_pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_other = value(QStringLiteral("SELECT min(id) FROM quendrix.pl_pool WHERE id <> %1").arg(m_pool)).toInt();
    }

    QSqlDatabase session(int pool)
    {
        return m_db->openSession(QStringLiteral("dealers%1").arg(++m_sessions), QStringLiteral("zelto_session_user"), pool, false);
    }

    std::unique_ptr<Dm> dataModule(int pool)
    {
        auto dm = std::make_unique<Dm>(session(pool));
        dm->DataAccessEnabled = true;
        dm->Session.PoolId = pool;
        dm->Session.FaxSuffix = QStringLiteral("@fax.demo.example.com");
        return dm;
    }

    // One view row of a session of the pool, as "is_vendor is_buyer and the six sums".
    QString statusRow(int pool, qint64 companyId)
    {
        QSqlQuery q(session(pool));
        if (!q.exec(QStringLiteral("SELECT is_vendor || ' ' || is_buyer || ' ' || vendor_proceeds || ' ' || vendor_ar_charges || ' ' || "
                                   "vendor_ar_payments || ' ' || buyer_dues || ' ' || buyer_ar_charges || ' ' || buyer_ar_payments "
                                   "FROM quendrix.v_pl_status_dealers WHERE id = %1")
                        .arg(companyId)))
            return q.lastError().text();
        return q.next() ? q.value(0).toString() : QStringLiteral("none");
    }

    static QStringList column(const TAstaClientDataSet *data, const char *field, const QList<int> &rows = {})
    {
        QStringList values;
        const TField *f = data->FindField(QLatin1String(field));
        for (int row = 0; f && row < data->RecordCount(); ++row)
            if (rows.isEmpty() || rows.contains(row))
                values << data->CellValue(row, f->Index()).toString();
        return values;
    }

    static int rowOf(const TAstaClientDataSet *data, const char *field, const QString &value)
    {
        return int(column(data, field).indexOf(value));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        freshDemo();
    }

    // What each dealer has open, by role; another pool's session (of the same domains) lists
    // none of the demo pool's rows and counts none of its money.
    void statusViewFiguresBothSides_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("figures");
        QTest::newRow("two-sided") << QStringLiteral("D100") << QStringLiteral("1 1 1700.00 75.00 0.00 1975.00 0.00 250.00");
        QTest::newRow("seller only") << QStringLiteral("D200") << QStringLiteral("1 0 0.00 0.00 0.00 0.00 0.00 0.00");
        QTest::newRow("buyer without bidders") << QStringLiteral("D300") << QStringLiteral("0 1 0.00 0.00 0.00 0.00 0.00 0.00");
        QTest::newRow("insurer is no dealer") << QStringLiteral("HPM") << QStringLiteral("none");
    }
    void statusViewFiguresBothSides()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, code);
        QFETCH(QString, figures);
        QCOMPARE(statusRow(m_pool, company(qPrintable(code))), figures);
        QSqlQuery other(session(m_other));
        QVERIFY(other.exec(QStringLiteral("SELECT count(*) FILTER (WHERE pool_id = %1), coalesce(sum(vendor_proceeds + vendor_ar_charges + "
                                          "buyer_dues + buyer_ar_payments) FILTER (WHERE id = %2), 0) FROM quendrix.v_pl_status_dealers")
                               .arg(m_pool)
                               .arg(company("D100"))));
        QVERIFY(other.next());
        QCOMPARE(other.value(0).toInt(), 0);
        QCOMPARE(other.value(1).toString(), QStringLiteral("0"));
        QVERIFY(other.exec(QStringLiteral("SELECT count(*) FROM quendrix.v_pl_dealer_payments WHERE code = 'D100'")));
        QVERIFY(other.next());
        QCOMPARE(other.value(0).toInt(), 0);
    }

    // The footer counts what the server sums; each payment button by the row's role; a public
    // buyers' company and a company without bidders are refused; the payment windows get the
    // company and its newest bidder, and the row is read again when they close.
    void statusWindowOpensThePaymentWindows()
    {
        REQUIRE_TESTDB(*m_db);
        auto dm = dataModule(m_pool);
        TfrmAdvancedDealerPayment window(nullptr, dm.get());
        ScriptedInteraction user;
        const qint64 d100 = company("D100");
        AccountingRecorder payments;
        payments.whileAsked = [&](const QString &request) {
            // What the vendor window would do: here a new seller A/R charge.
            if (request.startsWith(QStringLiteral("account %1 ").arg(int(TAccountingContract::VendorComplexPayment))))
                m_db->exec(
                    QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, amount, vendor_or_buyer, "
                                   "charge_name) VALUES (%1, %2, 25.00, 'VENDOR', 'Keys')")
                        .arg(request.section(u' ', 2, 2).toLongLong())
                        .arg(m_pool));
        };
        QString enabling, footer;
        QStringList shownDues, dueTexts;
        Money totalDues, listedDues, afterVendor;
        int rows = 0;
        int count = 0;
        ModalWatcher watcher;
        RunWhenShown(watcher, window, [&] {
            window.resize(1240, 560);
            SaveWindowShot(window, "advanced_dealer_payment");
            count = window.DealerCount;
            footer = gridFooterCell(window.grdFooter, window.Grid, QStringLiteral("code")) + u'|'
                     + gridFooterCell(window.grdFooter, window.Grid, QStringLiteral("buyer_dues")) + u'|'
                     + gridFooterCell(window.grdFooter, window.Grid, QStringLiteral("name"));
            totalDues = window.Totals.value(QStringLiteral("buyer_dues"));
            rows = window.adsMaster->RecordCount();
            const TField *dues = window.adsMaster->FieldByName(QStringLiteral("buyer_dues"));
            const int dueColumn = window.Grid->ColumnOfField(QStringLiteral("buyer_dues"));
            for (int row = 0; row < rows; ++row) {
                const Money due = *Money::fromVariant(window.adsMaster->CellValue(row, dues->Index()));
                listedDues += due;
                shownDues << window.Grid->model()->index(row, dueColumn).data().toString();
                dueTexts << due.formatCurrency();
            }
            QStringList states;
            for (const char *code : {"D100", "D200", "D300", "55000"}) {
                QVERIFY(window.adsMaster->Locate(QStringLiteral("code"), QLatin1String(code)));
                window.adsMaster->afterScroll();
                states << QStringLiteral("%1%2").arg(window.actVendorPayment->isEnabled()).arg(window.actBuyerPayment->isEnabled());
                window.actBuyerPayment->trigger();
            }
            enabling = states.join(u' ');
            QVERIFY(window.adsMaster->Locate(QStringLiteral("code"), QStringLiteral("D100")));
            window.actVendorPayment->trigger();
            afterVendor = window.adsMaster->FieldByName(QStringLiteral("vendor_ar_charges"))->AsMoney();
            window.btnOk->click();
        });
        window.Execute(m_pool);
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        // The footer is the server's count and sums of the rows listed.
        QCOMPARE(count, rows);
        QCOMPARE(totalDues.toDecimalText(), listedDues.toDecimalText());
        // The count under "Dealer #", each sum under its column, nothing under the names.
        QCOMPARE(footer, QStringLiteral(" %1|%2|").arg(count).arg(totalDues.formatCurrency()));
        // The money columns show "$#,##0.00", the form of the footer's sums.
        QCOMPARE(shownDues, dueTexts);
        QVERIFY2(std::any_of(shownDues.cbegin(), shownDues.cend(), [](const QString &t) { return t.contains(u','); }),
                 qPrintable(shownDues.join(u'|')));
        // D100 both, D200 seller only, D300 buyer only, Public Buyers buyer only.
        QCOMPARE(enabling, QStringLiteral("11 10 01 01"));
        QCOMPARE(user.told(),
                 (QStringList{QStringLiteral("This Company/Dealer Has No Bidders!"),
                              QStringLiteral("It Is A PUBLIC BUYERS Company! You Cannot Use Buyer Payment Screen Here.")}));
        const qint64 bidder =
            id(QStringLiteral("SELECT max(id) FROM quendrix.pl_orgbox WHERE company_id = %1 AND type = 6").arg(d100));
        QCOMPARE(
            payments.asked,
            (QStringList{QStringLiteral("buyer desk %1").arg(bidder),
                         QStringLiteral("account %1 %2 0 0").arg(int(TAccountingContract::VendorComplexPayment)).arg(d100)}));
        QCOMPARE(afterVendor.toDecimalText(), Money::fromWhole(100).toDecimalText());
    }

    // Today's rows and the filters; "Print Selected..." of a check, a wire and a cash payment
    // asks about 3 and prints only the check; a print that fails stops the run and says where;
    // the search takes the number as typed; clearing the date asks, and No keeps the rows.
    void checksListPrintsAndFinds()
    {
        REQUIRE_TESTDB(*m_db);
        auto dm = dataModule(m_pool);
        TfrmDealerChecks::PaymentDate() = QDate::currentDate();
        TfrmDealerChecks window(nullptr, dm.get());
        // Every question is answered as yes says and recorded with the messages, in order.
        ScriptedInteraction user;
        bool yes = true;
        user.answerWith(QString(), [&yes] { return QVariant(yes); });
        bool failPrint = false;
        // The checks printed and the check number asked for, the number typed once, then Cancel.
        PrintingRecorder prints;
        prints.whileAsked = [&failPrint](const QString &) {
            if (failPrint)
                throw std::runtime_error("printer offline");
        };
        TFilterAnswer typed;
        typed.Value = QStringLiteral("7301");
        prints.answers << typed << std::nullopt;
        QStringList filters, d100Docs, found, batches, sources;
        int todayRows = 0, allRows = 0, afterNo = 0;
        ModalWatcher watcher;
        RunWhenShown(watcher, window, [&] {
            window.resize(1240, 600);
            SaveWindowShot(window, "dealer_checks");
            for (int i = 0; i < window.cmbFilter->count(); ++i)
                filters << window.cmbFilter->itemText(i);
            todayRows = window.adsMaster->RecordCount();
            const QStringList codes = column(window.adsMaster, "code");
            QList<int> rows;
            for (int row = 0; row < codes.size(); ++row)
                if (codes.at(row) == QLatin1String("D100"))
                    rows << row;
            d100Docs = column(window.adsMaster, "doc_number", rows);
            // Each row's side in words, as the grid shows it.
            const int sourceColumn = window.Grid->ColumnOfField(QStringLiteral("source_words"));
            for (int row = 0; row < todayRows; ++row)
                sources << window.Grid->model()->index(row, sourceColumn).data().toString();
            QVERIFY(window.Grid->isColumnHidden(window.Grid->ColumnOfField(QStringLiteral("source_code"))));
            // Select the wire, the cash pay-back and the check, in that order.
            for (const char *doc : {"88301", "7302", "7301"})
                window.Grid->selectionModel()->select(window.Grid->model()->index(rowOf(window.adsMaster, "doc_number", QLatin1String(doc)), 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
            window.actPrintSelected->trigger();
            QVERIFY(!window.Grid->selectionModel()->hasSelection());
            // Two checks, the first failing: the run stops there.
            failPrint = true;
            for (const char *doc : {"7301", "7002"})
                window.Grid->selectionModel()->select(window.Grid->model()->index(rowOf(window.adsMaster, "doc_number", QLatin1String(doc)), 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
            window.actPrintSelected->trigger();
            failPrint = false;
            // The search: as typed, refusing what is no number.
            for (const char *text : {"7302", "07301", "abc", "-1"}) {
                window.FindCheckNumber(QLatin1String(text));
                found << window.adsMaster->FieldByName(QStringLiteral("doc_number"))->AsString();
            }
            // Find by Check asks on the filter dialog's value page; Cancel finds nothing.
            for (int i = 0; i < 2; ++i) {
                window.actFindByCheck->trigger();
                found << window.adsMaster->FieldByName(QStringLiteral("doc_number"))->AsString();
            }
            // Every day: No keeps today's rows; Yes lists the older payments too, a run's
            // payments with the run's id.
            yes = false;
            window.btnAllDays->click();
            afterNo = window.adsMaster->RecordCount();
            yes = true;
            window.btnAllDays->click();
            allRows = window.adsMaster->RecordCount();
            for (const char *doc : {"7202", "40512"})
                batches << column(window.adsMaster, "batch_number").value(rowOf(window.adsMaster, "doc_number", QLatin1String(doc)));
            window.btnOk->click();
        });
        window.Execute(m_pool);
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        const QStringList said = user.boxes();
        QCOMPARE(filters, (QStringList{QStringLiteral("All"), QStringLiteral("Seller Payments"), QStringLiteral("Seller Checks"),
                                       QStringLiteral("Seller Wires"), QStringLiteral("Buyer Payments"), QStringLiteral("Buyer Checks"),
                                       QStringLiteral("Buyer Wires")}));
        QVERIFY(todayRows >= 3);
        sources.removeDuplicates();
        sources.sort();
        QCOMPARE(sources, (QStringList{QStringLiteral("Buyer"), QStringLiteral("Vendor")}));
        d100Docs.sort();
        QCOMPARE(d100Docs, (QStringList{QStringLiteral("7301"), QStringLiteral("7302"), QStringLiteral("88301")}));
        const qint64 check = id(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment WHERE receipt_id = %1 AND auto = 2 AND payment_type_id = 2")
                                    .arg(receipt("Check #7301")));
        // The check printed; then the same check failing, which stops the run before 7002.
        const QString printCheck = QStringLiteral("vendor check %1 %2 1").arg(check).arg(today());
        const QString findPage = QStringLiteral("filter 2|Filter Dialog|Check #|||");
        QCOMPARE(prints.asked, (QStringList{printCheck, printCheck, findPage, findPage}));
        QCOMPARE(said.mid(0, 2), (QStringList{QStringLiteral("Are You Sure You Want To PRINT 3 Check(s)?"),
                                              QStringLiteral("Are You Sure You Want To PRINT 2 Check(s)?")}));
        QCOMPARE(said.value(2), QStringLiteral("Printing stopped at Check #7301 (0 printed): printer offline"));
        // 07301 and the refused texts leave the row found before.
        QCOMPARE(found, (QStringList{QStringLiteral("7302"), QStringLiteral("7302"), QStringLiteral("7302"), QStringLiteral("7302"),
                                     QStringLiteral("7301"), QStringLiteral("7301")}));
        QCOMPARE(filterPages(prints), QStringList(2, QStringLiteral("2|Filter Dialog|Check #|||")));
        const QString allTimes = QStringLiteral("Are You Sure You Want To See ALL Checks of ALL Times?");
        QCOMPARE(said.mid(3), (QStringList{QStringLiteral("Check # entered (abc) is not a number!"),
                                           QStringLiteral("Check # entered (-1) is not a number!"), allTimes, allTimes}));
        QCOMPARE(afterNo, todayRows);
        QCOMPARE(allRows, value(QStringLiteral("SELECT count(*) FROM quendrix.v_pl_dealer_payments WHERE pool_id = %1").arg(m_pool)).toInt());
        QVERIFY(allRows > todayRows);
        QCOMPARE(batches, (QStringList{value(QStringLiteral("SELECT migration_id FROM quendrix.pl_buyer_payment_receipt WHERE id = %1")
                                                 .arg(receipt("Check #7202"))).toString(),
                                       QStringLiteral("0")}));
        TfrmDealerChecks::PaymentDate() = QDate::currentDate();
    }

    // "Delete Selected..." takes each receipt once: the vendor receipt of a closed vehicle is
    // refused (said, the run goes on), the buyer receipt goes. Reopened, the vehicle's receipt is
    // deleted from its check: its proceeds are open again. Before that, the receipt's vehicle
    // PDF is mailed to the dealer's fax gateway.
    void checksDeleteAndMail()
    {
        freshDemo();
        REQUIRE_TESTDB(*m_db);
        const qint64 car = id(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num = 3702").arg(m_pool));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET action_pending = 0 WHERE id = %1").arg(car)));
        auto dm = dataModule(m_pool);
        TfrmDealerChecks::PaymentDate() = QDate::currentDate();
        TfrmDealerChecks window(nullptr, dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        QTemporaryDir folder;
        const QString outbox = folder.filePath(QStringLiteral("outbox"));
        window.Mailer.OutputFolder = folder.path();
        window.Mailer.BuildPdf = [&folder](const TVehiclePdfMail &vehicle) {
            const QString file = folder.filePath(QStringLiteral("%1.pdf").arg(vehicle.Stock));
            QFile pdf(file);
            if (pdf.open(QIODevice::WriteOnly))
                pdf.write("%PDF-1.4\n%%EOF\n");
            return file;
        };
        window.Mailer.Send = [&outbox](const TMailMessage &mail, QString *error) { return SendMail(mail, outbox, error); };
        QStringList afterSelected, afterCheck;
        bool mailOffered = false, mailOnBuyer = true;
        ModalWatcher watcher;
        RunWhenShown(watcher, window, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("doc_number"), QStringLiteral("7302")));
            window.adsMaster->afterScroll();
            mailOnBuyer = window.actEmailPdfs->isEnabled();
            QVERIFY(window.adsMaster->Locate(QStringLiteral("doc_number"), QStringLiteral("7301")));
            window.adsMaster->afterScroll();
            mailOffered = window.actEmailPdfs->isEnabled();
            window.actEmailPdfs->trigger();
            for (const char *doc : {"7301", "88301", "7302"})
                window.Grid->selectionModel()->select(window.Grid->model()->index(rowOf(window.adsMaster, "doc_number", QLatin1String(doc)), 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
            window.actDeleteSelected->trigger();
            afterSelected = column(window.adsMaster, "doc_number");
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET action_pending = 1 WHERE id = %1").arg(car));
            QVERIFY(window.adsMaster->Locate(QStringLiteral("doc_number"), QStringLiteral("88301")));
            window.adsMaster->afterScroll();
            window.actDeleteCheck->trigger();
            afterCheck = column(window.adsMaster, "doc_number");
            window.btnOk->click();
        });
        window.Execute(m_pool);
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        const QStringList said = user.boxes();
        QVERIFY(mailOffered && !mailOnBuyer);
        const QStringList mails = QDir(outbox).entryList({QStringLiteral("*.eml")}, QDir::Files);
        QCOMPARE(mails.size(), 1);
        QFile mail(QDir(outbox).filePath(mails.value(0)));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        const QByteArray bytes = mail.readAll();
        QVERIFY(bytes.contains("To: 8135550182@fax.demo.example.com"));
        QVERIFY(bytes.contains("Subject: Documents for Stock #3702 (Claim #SAT-3702)..."));

        const QString closed = QStringLiteral("A problem was encountered during this action: This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!");
        QVERIFY2(said.contains(QStringLiteral("Are You Sure You Want To DELETE 3 Check(s)?")) && said.count(closed) == 1, qPrintable(said.join(u'|')));
        QVERIFY(afterSelected.contains(QStringLiteral("7301")) && afterSelected.contains(QStringLiteral("88301")));
        QVERIFY(!afterSelected.contains(QStringLiteral("7302")));
        QCOMPARE(receipt("A/R Payment #7302"), 0);
        QVERIFY(!afterCheck.contains(QStringLiteral("7301")) && !afterCheck.contains(QStringLiteral("88301")));
        QCOMPARE(said.last(), QStringLiteral("Are You Sure You Want To Delete Selected Check?"));
        QCOMPARE(receipt("Check #7301"), 0);
        QCOMPARE(statusRow(m_pool, company("D100")).section(u' ', 2, 2), QStringLiteral("3000.00"));
    }
};

} // namespace tst_dealers_db

QTEST_MAIN(tst_dealers_db::TestDealersDb)
#include "tst_dealers_db.moc"
