// The server's posting of a vendor receipt, as sessions of a pool call it: the vehicles billed
// and paid with their proceeds or loss rows (a result of 0 a row of 0.00, which deleting the
// receipt or taking the vehicle out of it finds), the A/R charges and payments closed, the
// resulting and offset payments, the name cut to 20; a vehicle billed
// elsewhere gives -1 and a charge edited meanwhile -2, leaving nothing; Mark Paid's balancing
// split is part of the posting; a session of another pool is refused and changes nothing. The
// automatic payment groups, numbers and posts a vendor's payable vehicles, all or nothing; the
// split of an open A/R payment; and the vendor complex payment window's lists, selection and
// postings (Issue Check, Mark Paid with its split, Pay For All Vehicles).
#include "accounting/companyaccounts.h"
#include "accounting/vendorcomplexpayment.h"
#include "accounting/vendorreceipts.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/frameregistry.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "parties/partieswindows.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_vendorposting_db {

class TestVendorPostingDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    int m_pool = 0, m_other = 0;
    qint64 m_company = 0, m_office = 0;
    int m_sessions = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    qint64 id(const QString &sql) { return value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

    // A sold vehicle of the vendor, not billed, whose result is the price less the charge.
    qint64 vehicle(int price, int charge = 0)
    {
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, filing_id, sale_date, bid_paid, action_pending) "
                                             "VALUES (%1, %2, '2026-03-02', %3, 1)")
                                  .arg(m_pool)
                                  .arg(m_office)
                                  .arg(price));
        if (charge)
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                      "VALUES (%1, 6, 'Seller Fee', %2)").arg(car).arg(charge));
        return car;
    }

    qint64 charge(int amount)
    {
        return id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, amount, vendor_or_buyer, charge_name) "
                                 "VALUES (%1, %2, %3, 'VENDOR', 'Storage')").arg(m_company).arg(m_pool).arg(amount));
    }

    qint64 arPayment(int amount)
    {
        return id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, pool_id, amount, vendor_or_buyer, complex, type, "
                                 "outgoing, payment_type_id, description) VALUES (%1, 0, %2, %3, 'VENDOR', 2, 4, 0, 2, 'Prepaid')")
                      .arg(m_company).arg(m_pool).arg(amount));
    }

    // The pool's clerk session (user 1), opened when first asked for and kept: each statement
    // the tests send in it is a call of its own, which leaves nothing in the session.
    QSqlDatabase clerk(int pool)
    {
        return m_db->keptSession(QStringLiteral("clerk%1").arg(pool), QStringLiteral("zelto_session_user"), pool, false);
    }

    // One posting in a clerk's session of the pool: its answer as text.
    QString post(int pool, const QString &cars, const QString &results, const QString &charges, const QString &payments,
                 const QString &totals, int type, const QString &prefix, const QString &doc, const QString &split = QStringLiteral("0, 0"))
    {
        QSqlQuery q(clerk(pool));
        const bool ran = q.exec(QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_vendor_receipt(%1, 0, ARRAY[%2]::integer[], "
                                                  "ARRAY[%3]::numeric[], ARRAY[%4]::integer[], ARRAY[%5]::integer[], %6, %7, 11, '%8', '%9', "
                                                  "'Payee Office', %10)")
                                       .arg(m_company)
                                       .arg(cars, results, charges, payments, totals)
                                       .arg(type)
                                       .arg(prefix, doc, split));
        return ran && q.next() ? q.value(0).toString() : q.lastError().text();
    }

    int receipts() { return value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment_receipt WHERE vendor_company_id = %1").arg(m_company)).toInt(); }

    struct Vendor
    {
        qint64 company = 0;
        qint64 office = 0;
    };

    // A vendor of the pool paid as soon as a vehicle is sold, with its consolidation, and its
    // first office (payee "<name> Payee").
    Vendor vendor(const QString &name, int grouping, int paymentType = 2)
    {
        Vendor v;
        v.company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor, vendor_check_grouping, "
                                      "adv_vendor_pay_type, adv_vendor_pay_days, paid_payment_type, fl_deduct_vendor_ar_charges, "
                                      "fl_deduct_buyer_ar_charges) SELECT vendor_domain_id, left('%1', 10), '%1', 1, %2, 0, 0, %3, 1, 1 "
                                      "FROM quendrix.pl_pool WHERE id = %4")
                           .arg(name)
                           .arg(grouping)
                           .arg(paymentType)
                           .arg(m_pool));
        v.office = office(v.company, name + QStringLiteral(" Payee"));
        return v;
    }

    qint64 office(qint64 company, const QString &payee)
    {
        return id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, company_name) VALUES (%1, 1, '%2 Office', '%2')")
                      .arg(company)
                      .arg(payee));
    }

    // A sold vehicle of the office, not billed: its result is the price less the charge.
    qint64 soldAt(qint64 office, int price, int charge = 0, const QString &day = QStringLiteral("2026-03-02"))
    {
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, filing_id, sale_date, bid_paid, action_pending) "
                                             "VALUES (%1, %2, '%3', %4, 1)")
                                  .arg(m_pool)
                                  .arg(office)
                                  .arg(day)
                                  .arg(price));
        if (charge)
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                      "VALUES (%1, 6, 'Seller Fee', %2)").arg(car).arg(charge));
        return car;
    }

    // The automatic payment as a clerk of the pool: its oresult, or the error.
    QString autoPay(int pool, qint64 company, qint64 inventoryId, qint64 firstNumber, qint64 office = 0)
    {
        QSqlQuery q(clerk(pool));
        const bool ran = q.exec(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.vendor_complex_payment(%1, 0, 0, %2, %3, %4, %5, 1)")
                                    .arg(pool)
                                    .arg(company)
                                    .arg(office)
                                    .arg(inventoryId)
                                    .arg(firstNumber));
        return ran && q.next() ? q.value(0).toString() : q.lastError().text();
    }

    // The vendor's receipts, "name net-payment payee vehicle-payment-rows" each, in id order.
    QString receiptsOf(qint64 company)
    {
        return value(QStringLiteral("SELECT string_agg(R.name || ' ' || P.amount || ' ' || coalesce(P.payee, '') || ' ' || "
                                    "(SELECT count(*) FROM quendrix.pl_vendor_payment V WHERE V.receipt_id = R.id), '; ' ORDER BY R.id) "
                                    "FROM quendrix.pl_buyer_payment_receipt R JOIN quendrix.pl_buyer_payment P ON P.receipt_id = R.id AND P.auto = 2 "
                                    "WHERE R.vendor_company_id = %1").arg(company)).toString();
    }

    int billed(const QList<qint64> &cars)
    {
        QStringList ids;
        for (const qint64 car : cars)
            ids << QString::number(car);
        return value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id IN (%1) AND vendor_billed_date IS NOT NULL")
                         .arg(ids.join(QLatin1Char(',')))).toInt();
    }

    // Runs work in the window on the company as a clerk of the pool; questions answered Yes,
    // messages collected.
    // Dialogs the work opens (an editor) go to other, else they are closed unanswered.
    void inWindow(qint64 company, const std::function<void(TfrmVendorComplexPayment &)> &work, QStringList *messages = nullptr,
                  const std::function<void(QWidget *)> &other = {})
    {
        OfflineDataModule<SqlConnection> dm(m_db->openSession(QStringLiteral("window%1").arg(++m_sessions),
                                                              QStringLiteral("zelto_session_user"), m_pool, false));
        dm.DataAccessEnabled = true;
        TSession session = dm.Session;
        session.PoolId = m_pool;
        session.UserId = 1;
        dm.SetSession(session);
        TfrmVendorComplexPayment window(&dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        // A message is collected as it shows: the work reads them as it goes.
        user.whileAsked = [&user, messages](const QString &line) {
            if (messages && !line.startsWith(QLatin1String("ask ")))
                *messages << user.texts.last();
        };
        window.OfficeId = 0;
        ModalWatcher watcher;
        RunWhenShown(
            watcher, window,
            [&] {
                work(window);
                window.btnOk->click();
            },
            other);
        window.Execute(int(company));
    }

    static void pick(TDBGrid *grid, TAstaClientDataSet *data, qint64 id)
    {
        QVERIFY2(data->Locate(QStringLiteral("id"), id), qPrintable(QString::number(id)));
        grid->selectionModel()->select(grid->model()->index(data->RecNo() - 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_other = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE id <> %1 ORDER BY id LIMIT 1").arg(m_pool)).toInt();
        m_company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) SELECT vendor_domain_id, "
                                      "'PSV', 'Posting Vendor', 1 FROM quendrix.pl_pool WHERE id = %1").arg(m_pool));
        m_office = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Posting Office')").arg(m_company));
    }

    // A check for proceeds 200, a vehicle of result 0 and a loss of 50, less an A/R charge of
    // 30, plus an A/R payment of 10: 130 to the payee.
    void issueCheck()
    {
        const qint64 a = vehicle(200), b = vehicle(100, 100), c = vehicle(0, 50);
        const qint64 arc = charge(30), arp = arPayment(10);
        const QString answer = post(m_pool, QStringLiteral("%1,%2,%3").arg(a).arg(b).arg(c), QStringLiteral("200,0,-50"),
                                    QString::number(arc), QString::number(arp), QStringLiteral("150, 30, 10"), 2,
                                    QStringLiteral("Certified Check"), QStringLiteral("1234567890"));
        const qint64 receipt = answer.toLongLong();
        QVERIFY2(receipt > 0, qPrintable(answer));
        QCOMPARE(value(QStringLiteral("SELECT name FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(receipt)).toString(),
                 QStringLiteral("Certified Check #123"));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(inventory_id || ':' || type || ':' || incoming || ':' || amount || ':' || num, ',' "
                                      "ORDER BY inventory_id) FROM quendrix.pl_vendor_payment WHERE receipt_id = %1").arg(receipt)).toString(),
                 QStringLiteral("%1:1:0:200.00:1234567890,%2:1:0:0.00:1234567890,%3:3:1:50.00:1234567890").arg(a).arg(b).arg(c));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id IN (%1, %2, %3) AND vendor_billed_date IS NOT NULL "
                                      "AND vendor_paid_date IS NOT NULL").arg(a).arg(b).arg(c)).toInt(), 3);
        QCOMPARE(value(QStringLiteral("SELECT receipt_id FROM quendrix.pl_company_charges WHERE id = %1").arg(arc)).toLongLong(), receipt);
        QCOMPARE(value(QStringLiteral("SELECT string_agg(coalesce(auto, 0) || ':' || outgoing || ':' || type || ':' || amount || ':' || coalesce(payee, ''), ',' "
                                      "ORDER BY id) FROM quendrix.pl_buyer_payment WHERE receipt_id = %1").arg(receipt)).toString(),
                 QStringLiteral("0:0:4:10.00:,2:1:1:130.00:Payee Office,1:1:1:-200.00:,1:0:3:-50.00:"));
    }

    // Nothing remains of a posting whose vehicle another workstation billed (-1) or whose A/R
    // charge was edited after it was listed (-2).
    void changedMeanwhile()
    {
        const qint64 car = vehicle(300);
        const qint64 arc = charge(40);
        const int before = receipts();
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vendor_billed_date = now() WHERE id = %1").arg(car));
        QCOMPARE(post(m_pool, QString::number(car), QStringLiteral("300"), QString::number(arc), QString(), QStringLiteral("300, 40, 0"), 2,
                      QStringLiteral("Check"), QStringLiteral("77")),
                 QStringLiteral("-1"));
        const qint64 other = vehicle(300);
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_company_charges SET amount = 45 WHERE id = %1").arg(arc));
        QCOMPARE(post(m_pool, QString::number(other), QStringLiteral("300"), QString::number(arc), QString(), QStringLiteral("300, 40, 0"), 2,
                      QStringLiteral("Check"), QStringLiteral("78")),
                 QStringLiteral("-2"));
        QCOMPARE(receipts(), before);
        QVERIFY(value(QStringLiteral("SELECT vendor_billed_date IS NULL FROM quendrix.pl_inventory WHERE id = %1").arg(other)).toBool());
        QCOMPARE(value(QStringLiteral("SELECT coalesce(receipt_id, 0) FROM quendrix.pl_company_charges WHERE id = %1").arg(arc)).toInt(), 0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_vendor_payment WHERE inventory_id IN (%1, %2)").arg(car).arg(other)).toInt(), 0);
    }

    // Mark Paid of a loss of 300 against an A/R payment of 500: the payment splits into an open
    // 200 and a closed 300 inside the posting; a posting that fails leaves it whole.
    void markPaidSplits()
    {
        const qint64 car = vehicle(0, 300);
        const qint64 arp = arPayment(500);
        QCOMPARE(post(m_pool, QString::number(car), QStringLiteral("-300"), QString(), QString::number(arp), QStringLiteral("-250, 0, 300"), 11,
                      QStringLiteral("A/R Payment"), QStringLiteral("00000"), QStringLiteral("%1, 200").arg(arp)),
                 QStringLiteral("-2"));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(amount::text, ',') FROM quendrix.pl_buyer_payment WHERE id = %1 OR id_original = %1")
                           .arg(arp)).toString(),
                 QStringLiteral("500.00"));
        const QString answer = post(m_pool, QString::number(car), QStringLiteral("-300"), QString(), QString::number(arp),
                                    QStringLiteral("-300, 0, 300"), 11, QStringLiteral("A/R Payment"), QStringLiteral("00000"),
                                    QStringLiteral("%1, 200").arg(arp));
        const qint64 receipt = answer.toLongLong();
        QVERIFY2(receipt > 0, qPrintable(answer));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(amount || ':' || coalesce(receipt_id, 0), ',' ORDER BY id) FROM quendrix.pl_buyer_payment "
                                      "WHERE id = %1 OR id_original = %1").arg(arp)).toString(),
                 QStringLiteral("300.00:%1,200.00:0").arg(receipt));
        QCOMPARE(value(QStringLiteral("SELECT name FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(receipt)).toString(),
                 QStringLiteral("A/R Payment #00000"));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(auto || ':' || amount || ':' || num || ':' || doc_number, ',') FROM quendrix.pl_buyer_payment "
                                      "WHERE receipt_id = %1 AND auto > 0").arg(receipt)).toString(),
                 QStringLiteral("1:-300.00:0:00000"));
    }

    // Another pool's clerk cannot post the pool's vehicles or items: they answer as vehicles
    // that exist nowhere (-1), and nothing changes.
    void anotherPoolIsRefused()
    {
        const qint64 car = vehicle(120);
        const qint64 arc = charge(20);
        QCOMPARE(post(m_other, QString::number(car), QStringLiteral("120"), QString::number(arc), QString(), QStringLiteral("120, 20, 0"), 2,
                      QStringLiteral("Check"), QStringLiteral("90")),
                 QStringLiteral("-1"));
        QVERIFY(value(QStringLiteral("SELECT vendor_billed_date IS NULL FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toBool());
        QCOMPARE(value(QStringLiteral("SELECT coalesce(receipt_id, 0) FROM quendrix.pl_company_charges WHERE id = %1").arg(arc)).toInt(), 0);
    }

    // A vehicle of result 0 leaves its receipt like the others: deleting the receipt, or taking
    // the vehicle out of it, bills it no more, and the receipt's payment keeps its amount.
    void zeroResultLeavesWithItsReceipt_data()
    {
        QTest::addColumn<bool>("deleteReceipt");
        QTest::addColumn<QString>("left");
        QTest::newRow("receipt deleted") << true << "";
        QTest::newRow("vehicle taken out") << false << "200.00";
    }

    void zeroResultLeavesWithItsReceipt()
    {
        QFETCH(bool, deleteReceipt);
        QFETCH(QString, left);
        const qint64 proceeds = vehicle(200), zero = vehicle(100, 100);
        const QString answer = post(m_pool, QStringLiteral("%1,%2").arg(proceeds).arg(zero), QStringLiteral("200,0"), QString(), QString(),
                                    QStringLiteral("200, 0, 0"), 2, QStringLiteral("Check"), QStringLiteral("4411"));
        const qint64 receipt = answer.toLongLong();
        QVERIFY2(receipt > 0, qPrintable(answer));
        QCOMPARE(billed({proceeds, zero}), 2);
        QSqlQuery q(clerk(m_pool));
        QVERIFY2(q.exec(deleteReceipt ? QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_vendor_payment_type_2(%1)").arg(receipt)
                                      : QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.remove_vendor_payment_car(%1, %2)")
                                            .arg(receipt)
                                            .arg(zero))
                     && q.next(),
                 qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toString(), QString());
        QCOMPARE(billed({zero}), 0);
        QCOMPARE(billed({proceeds}), deleteReceipt ? 0 : 1);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_vendor_payment WHERE inventory_id = %1").arg(zero)).toInt(), 0);
        QCOMPARE(value(QStringLiteral("SELECT coalesce(string_agg(amount::text, ','), '') FROM quendrix.pl_buyer_payment "
                                      "WHERE receipt_id = %1 AND auto = 2").arg(receipt)).toString(),
                 left);
    }

    // The automatic payment of all payable vehicles, by the vendor's consolidation: proceeds 200,
    // a result of 0 and a loss of 50 of one payee, and proceeds 80 of a second payee. A group not
    // coming to more than 0 stays open; numbers follow one past the pool's highest vendor check.
    void autoPaymentGroups_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QString>("receipts");
        QTest::addColumn<int>("billed");
        QTest::newRow("0: one check per proceeds vehicle")
            << 0 << "Check #2000000000 200.00 G0 Payee 1; Check #2000000001 80.00 Second Payee 1" << 2;
        QTest::newRow("1: proceeds and 0 of a payee together")
            << 1 << "Check #2000000100 200.00 G1 Payee 2; Check #2000000101 80.00 Second Payee 1" << 3;
        QTest::newRow("2: one net check per payee")
            << 2 << "Check #2000000200 150.00 G2 Payee 3; Check #2000000201 80.00 Second Payee 1" << 4;
    }

    void autoPaymentGroups()
    {
        QFETCH(int, grouping);
        QFETCH(QString, receipts);
        QFETCH(int, billed);
        // The highest vendor check number of the pool so far: each row starts higher than any
        // number written before it.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, pool_id, amount, vendor_or_buyer, complex, auto, outgoing, "
                                  "type, doc_number) VALUES (%1, %2, 1, 'VENDOR', 2, 2, 1, 1, '%3')")
                       .arg(m_company)
                       .arg(m_pool)
                       .arg(1999999999 + 100 * grouping));
        const Vendor v = vendor(QStringLiteral("G%1").arg(grouping), grouping);
        const qint64 second = office(v.company, QStringLiteral("Second Payee"));
        const QList<qint64> cars = {soldAt(v.office, 200), soldAt(v.office, 100, 100), soldAt(v.office, 0, 50), soldAt(second, 80)};
        const qint64 later = soldAt(v.office, 500, 0, QStringLiteral("2099-01-01")); // not payable yet
        QCOMPARE(autoPay(m_pool, v.company, 0, 0), QString());
        QCOMPARE(receiptsOf(v.company), receipts);
        QCOMPARE(this->billed(cars), billed);
        QCOMPARE(this->billed({later}), 0);
        // Nothing is paid twice: a second run finds no proceeds left.
        QCOMPARE(autoPay(m_pool, v.company, 0, 0), QStringLiteral("There are no vehicles with proceeds to pay."));
        QCOMPARE(receiptsOf(v.company), receipts);
    }

    // One vehicle, a given first number, a loss refused, a cash vendor without numbers, and
    // the office filter.
    void autoPaymentOneVehicle()
    {
        const Vendor v = vendor(QStringLiteral("One"), 2);
        const qint64 loss = soldAt(v.office, 0, 70), proceeds = soldAt(v.office, 90), other = soldAt(v.office, 40);
        QCOMPARE(autoPay(m_pool, v.company, loss, 0), QStringLiteral("This vehicle has no proceeds to pay."));
        QCOMPARE(autoPay(m_pool, v.company, proceeds, 123456), QString());
        QCOMPARE(receiptsOf(v.company), QStringLiteral("Check #123456 90.00 One Payee 1"));
        QCOMPARE(billed({loss, proceeds, other}), 1);
        QCOMPARE(autoPay(m_pool, v.company, 0, 12345678901), QStringLiteral("The first check number must be a whole number of at most 10 digits."));

        const Vendor cash = vendor(QStringLiteral("Cash"), 0, 1);
        const qint64 elsewhere = office(cash.company, QStringLiteral("Elsewhere"));
        const qint64 here = soldAt(cash.office, 30), there = soldAt(elsewhere, 60);
        QCOMPARE(autoPay(m_pool, cash.company, 0, 0, cash.office), QString());
        QCOMPARE(receiptsOf(cash.company), QStringLiteral("Cash # 30.00 Cash Payee 1"));
        QCOMPARE(billed({here, there}), 1);
    }

    // Another pool's clerk cannot pay the vendor, nor in the name of the pool; a clerk whose role
    // hides "Pay For All Vehicles..." cannot either; nothing changes.
    void autoPaymentRefusals()
    {
        const Vendor v = vendor(QStringLiteral("Guarded"), 2);
        const qint64 car = soldAt(v.office, 300);
        QVERIFY(!autoPay(m_other, v.company, 0, 0).isEmpty());
        {
            QSqlQuery q(clerk(m_other));
            QVERIFY(q.exec(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.vendor_complex_payment(%1, 0, 0, %2, 0, 0, 0, 1)")
                               .arg(m_pool)
                               .arg(v.company)) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("Automatic payments are made in the pool of the session only."));
        }
        m_db->exec(QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) VALUES "
                                  "(4, 1, 'frmVendorComplexPayment', 'actPayAllItems', 1)"));
        const QString refused = m_db->execAsSession(m_pool, 2, QStringLiteral("restricted"), false,
                                                    QStringLiteral("SELECT cast(oresult AS integer) FROM pkg_pl_complex_payment."
                                                                   "vendor_complex_payment(%1, 0, 0, %2, 0, 0, 0, 2)").arg(m_pool).arg(v.company));
        m_db->exec(QStringLiteral("DELETE FROM app_security WHERE control = 'actPayAllItems'"));
        QVERIFY2(refused.contains(QLatin1String("You may not issue automatic vendor payments.")), qPrintable(refused));
        QCOMPARE(billed({car}), 0);
        QCOMPARE(receiptsOf(v.company), QString());
    }

    // An open A/R payment splits into the chunk (the row) and the rest (a copy); another pool's
    // clerk reaches neither.
    void splitPayment()
    {
        const qint64 arp = arPayment(500);
        const auto split = [&](int pool, const QString &chunk) {
            QSqlQuery q(clerk(pool));
            return q.exec(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.split_vendor_payment(%1, %2)").arg(arp).arg(chunk)) && q.next()
                ? q.value(0).toString()
                : q.lastError().text();
        };
        QCOMPARE(split(m_other, QStringLiteral("100")), QStringLiteral("There is no such open payment."));
        QCOMPARE(split(m_pool, QStringLiteral("500")), QStringLiteral("Chunk Amount must be between $0.00 and $500.00!"));
        QCOMPARE(split(m_pool, QStringLiteral("120.25")), QString());
        QCOMPARE(value(QStringLiteral("SELECT string_agg(amount || ':' || amount_original || ':' || (id_original = %1), ',' ORDER BY id) "
                                      "FROM quendrix.pl_buyer_payment WHERE id = %1 OR id_original = %1").arg(arp)).toString(),
                 QStringLiteral("120.25:500.00:true,379.75:500.00:true"));
    }

    // "Delete Payment..." takes the vendor's open prepaid whose deposit is not made, whatever its
    // day (a check still waiting to be deposited), and refuses one in an earlier day's deposit
    // (cash taken yesterday), naming that deposit; the refused one stays.
    void deletePaymentKeepsADepositMade_data()
    {
        QTest::addColumn<int>("paymentType");
        QTest::addColumn<bool>("refused");
        QTest::newRow("yesterday's check, not deposited yet") << 2 << false;
        QTest::newRow("yesterday's cash") << 1 << true;
    }
    void deletePaymentKeepsADepositMade()
    {
        QFETCH(int, paymentType);
        QFETCH(bool, refused);
        const qint64 prepaid = arPayment(45);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET payment_type_id = %1, the_date = trunc(sysdate()) - 1 WHERE id = %2")
                               .arg(paymentType)
                               .arg(prepaid)));
        QStringList messages;
        inWindow(
            m_company,
            [&](TfrmVendorComplexPayment &window) {
                QVERIFY(clickGridRow(window.gridVendorPayments, QStringLiteral("id"), prepaid));
                auto *menu = window.gridVendorPayments->findChild<QMenu *>();
                QVERIFY(menu && menu->actions().contains(window.actDeletePayment));
                QVERIFY(window.actDeletePayment->isEnabled());
                window.actDeletePayment->trigger();
            },
            &messages);
        const QString day = value(QStringLiteral("SELECT to_char(trunc(sysdate()) - 1, 'DD-MON-YYYY')")).toString();
        QCOMPARE(messages, refused ? QStringList{QStringLiteral("This Payment is in the deposit of %1.\r\n\r\nYou cannot delete it: pay it back "
                                                                "instead.").arg(day)}
                                   : QStringList());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE id = %1").arg(prepaid)).toInt(), refused ? 1 : 0);
    }

    // The window: the three lists of the vendor, a vehicle of another payee refused, an office
    // chosen re-reads the lists and clears the selection, and Issue Check posts a net check.
    void issueCheckFromWindow()
    {
        const Vendor v = vendor(QStringLiteral("Window"), 2);
        const qint64 other = office(v.company, QStringLiteral("Other Payee"));
        const qint64 a = soldAt(v.office, 300), b = soldAt(v.office, 0, 50), c = soldAt(other, 70);
        const qint64 arc = id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, amount, vendor_or_buyer, charge_name) "
                                             "VALUES (%1, %2, 30, 'VENDOR', 'Storage')").arg(v.company).arg(m_pool));
        const qint64 arp = id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, pool_id, amount, vendor_or_buyer, complex, "
                                             "type, outgoing, payment_type_id, description, the_date) VALUES (%1, 0, %2, 10, 'VENDOR', 2, 4, 0, 2, "
                                             "'Prepaid', '2026-03-01')").arg(v.company).arg(m_pool));
        QStringList messages;
        qint64 receipt = 0;
        inWindow(v.company, [&](TfrmVendorComplexPayment &w) {
            QCOMPARE(w.adsMaster->RecordCount(), 3);
            QCOMPARE(w.adsVendorARCharges->RecordCount(), 1);
            // The charge's side in words.
            QCOMPARE(w.gridVendorARCharges->model()->index(0, w.gridVendorARCharges->ColumnOfField(QStringLiteral("source_words"))).data().toString(),
                     QStringLiteral("Vendor"));
            QVERIFY(w.gridVendorARCharges->isColumnHidden(w.gridVendorARCharges->ColumnOfField(QStringLiteral("source"))));
            QCOMPARE(w.adsVendorPayments->RecordCount(), 1);
            QCOMPARE(w.lblName->text(), QStringLiteral("Window"));
            QCOMPARE(w.cmbFilingEntity->itemText(0), QStringLiteral("@All"));
            // The settled pages follow the vehicle list: nothing settled yet.
            QVERIFY(w.pgcPayments->isTabEnabled(1));
            QCOMPARE(w.tshVendorReceipts->adsReceipts->RecordCount(), 0);
            QCOMPARE(w.tshPaymentsToVendor->adsChecks->RecordCount(), 0);
            QVERIFY(!w.actMarkPaid->isEnabled());

            pick(w.gridCars, w.adsMaster, a);
            pick(w.gridCars, w.adsMaster, c);
            QCOMPARE(messages, QStringList{QStringLiteral("This Car has different PAYEE! It cannot be selected.")});
            QCOMPARE(w.SelectedCount(), 1);
            pick(w.gridCars, w.adsMaster, b);
            pick(w.gridVendorARCharges, w.adsVendorARCharges, arc);
            pick(w.gridVendorPayments, w.adsVendorPayments, arp);
            QCOMPARE(w.SelectedCount(), 4);
            QCOMPARE(w.SelectedTotal().toDecimalText(), QStringLiteral("230.00"));
            QCOMPARE(w.lblSelectedTotal->text(), QStringLiteral("Selected Total (4): $230.00"));
            QVERIFY(w.actIssueCheck->isEnabled());
            SaveWindowShot(w, "vendorcomplexpayment");

            // Another office: its lists alone, nothing selected.
            w.ChooseOffice(other);
            QCOMPARE(w.adsMaster->RecordCount(), 1);
            QCOMPARE(w.SelectedCount(), 0);
            w.ChooseOffice(0);
            QCOMPARE(w.adsMaster->RecordCount(), 3);

            for (const qint64 car : {a, b})
                pick(w.gridCars, w.adsMaster, car);
            pick(w.gridVendorARCharges, w.adsVendorARCharges, arc);
            pick(w.gridVendorPayments, w.adsVendorPayments, arp);
            // Check or wire without a number posts nothing.
            messages.clear();
            w.ChoosePayment = [](int &type, QString &number) {
                type = 9;
                number.clear();
                return true;
            };
            QVERIFY(!w.IssueCheck());
            QCOMPARE(messages, QStringList{QStringLiteral("Document # must be set!")});
            w.ChoosePayment = [](int &type, QString &number) {
                type = 2;
                number = QStringLiteral("4321");
                return true;
            };
            // The status line names each item as the posting takes it in, then the call, and is
            // empty once the lists are read again.
            QStringList said;
            w.StatusShown = [&said](const QString &text) { said << text; };
            QVERIFY(w.IssueCheck());
            w.StatusShown = nullptr;
            const QStringList posting{QStringLiteral("Creating Database update statement..."),
                                      QStringLiteral("Creating update statement for item 0 of 2..."),
                                      QStringLiteral("Creating update statement for item 1 of 2..."),
                                      QStringLiteral("Creating update statement for A/R Charge 0 of 1..."),
                                      QStringLiteral("Creating update statement for A/R Payment 0 of 1..."),
                                      QStringLiteral("Executing Database update statement..."),
                                      QString()};
            QVERIFY2(said.size() > posting.size(), qPrintable(said.join(u'|')));
            QCOMPARE(said.mid(said.indexOf(posting.first()), posting.size()), posting);
            const QStringList totals{QStringLiteral("Updating Selected Items/Cars Totals..."),
                                     QStringLiteral("Updating Selected A/R charges Totals..."),
                                     QStringLiteral("Updating Selected A/R payments Totals..."), QString()};
            QCOMPARE(said.mid(said.size() - totals.size()), totals);
            QVERIFY(w.lblPrintingStatus->text().isEmpty());
            QCOMPARE(w.adsMaster->RecordCount(), 1); // the other payee's vehicle stays
            QCOMPARE(w.adsVendorARCharges->RecordCount(), 0);
            QCOMPARE(w.SelectedCount(), 0);
            QCOMPARE(w.tshVendorReceipts->adsReceipts->RecordCount(), 1);
            QCOMPARE(w.tshVendorReceipts->adsReceiptCars->RecordCount(), 2);
            QCOMPARE(w.tshPaymentsToVendor->adsChecks->RecordCount(), 1);
        }, &messages);
        receipt = value(QStringLiteral("SELECT max(id) FROM quendrix.pl_buyer_payment_receipt WHERE vendor_company_id = %1").arg(v.company)).toLongLong();
        QCOMPARE(value(QStringLiteral("SELECT name || ' ' || filing_id FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(receipt)).toString(),
                 QStringLiteral("Check #4321 0"));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(coalesce(auto, 0) || ':' || amount || ':' || coalesce(payee, ''), ',' ORDER BY id) "
                                      "FROM quendrix.pl_buyer_payment WHERE receipt_id = %1").arg(receipt)).toString(),
                 QStringLiteral("0:10.00:,2:230.00:Window Payee,1:-300.00:,1:-50.00:"));
        QCOMPARE(billed({a, b, c}), 2);
    }

    // The unpaid tab as the clerk works it: the office drop-down's columns; the count and sum of
    // each selection under their columns; a title click sorts by that one column, the other way
    // at each further click on it (remembered across clicks on other titles), the selected rows
    // staying selected; a refresh keeps the selection of the list it reads; the company's editor
    // closed with OK clears the vehicles and A/R charges chosen but not the A/R payments.
    void unpaidTabSortsFootsAndKeepsSelections()
    {
        const Vendor v = vendor(QStringLiteral("Sorted"), 2);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET address1 = '12 Dock St', city = 'Tampa', state = 'FL', "
                                          "zip = '33602' WHERE id = %1").arg(v.office)));
        const qint64 a = soldAt(v.office, 300), b = soldAt(v.office, 500);
        soldAt(v.office, 100);
        const qint64 arc = id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, amount, vendor_or_buyer, charge_name) "
                                             "VALUES (%1, %2, 30, 'VENDOR', 'Storage')").arg(v.company).arg(m_pool));
        const qint64 arp = id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, pool_id, amount, vendor_or_buyer, complex, "
                                             "type, outgoing, payment_type_id, description, doc_number) VALUES (%1, 0, %2, 10, 'VENDOR', 2, 4, 0, 2, "
                                             "'Prepaid', '881')").arg(v.company).arg(m_pool));
        TFrameRegistry parties;
        RegisterPartiesWindows(parties);
        inWindow(
            v.company,
            [&](TfrmVendorComplexPayment &w) {
                QStringList titles, office;
                const QAbstractItemModel *offices = w.cmbFilingEntity->model();
                const int row = w.cmbFilingEntity->findData(v.office);
                QVERIFY(row > 0);
                for (int c = 0; c < offices->columnCount(); ++c) {
                    titles << offices->headerData(c, Qt::Horizontal).toString();
                    office << offices->index(row, c).data().toString();
                }
                QCOMPARE(titles, (QStringList{"Office Name", "Address", "City", "State", "ZIP"}));
                QCOMPARE(office, (QStringList{"Sorted Payee Office", "12 Dock St", "Tampa", "FL", "33602"}));

                pick(w.gridCars, w.adsMaster, a);
                pick(w.gridCars, w.adsMaster, b);
                pick(w.gridVendorARCharges, w.adsVendorARCharges, arc);
                pick(w.gridVendorPayments, w.adsVendorPayments, arp);
                const auto footers = [&w] {
                    return QStringList{gridFooterCell(w.grdCarsFooter, w.gridCars, QStringLiteral("vin")),
                                       gridFooterCell(w.grdCarsFooter, w.gridCars, QStringLiteral("proceed_result")),
                                       gridFooterCell(w.grdChargesFooter, w.gridVendorARCharges, QStringLiteral("ctrl_num")),
                                       gridFooterCell(w.grdChargesFooter, w.gridVendorARCharges, QStringLiteral("amount")),
                                       gridFooterCell(w.grdPaymentsFooter, w.gridVendorPayments, QStringLiteral("doc_number")),
                                       gridFooterCell(w.grdPaymentsFooter, w.gridVendorPayments, QStringLiteral("amount"))};
                };
                QCOMPARE(footers(), (QStringList{"2", "$800.00", "1", "$30.00", "1", "$10.00"}));

                clickGridTitle(w.gridCars, QStringLiteral("proceed_result"));
                QCOMPARE(gridColumnTexts(w.gridCars, QStringLiteral("proceed_result")), QStringLiteral("100.00 300.00 500.00"));
                clickGridTitle(w.gridCars, QStringLiteral("bid_paid"));
                clickGridTitle(w.gridCars, QStringLiteral("proceed_result"));
                QCOMPARE(gridColumnTexts(w.gridCars, QStringLiteral("proceed_result")), QStringLiteral("500.00 300.00 100.00"));
                clickGridTitle(w.gridCars, QStringLiteral("year"), Qt::ControlModifier);
                QCOMPARE(w.gridCars->SortFields().size(), 1);
                QCOMPARE(w.gridCars->selectionModel()->selectedRows().size(), 2);
                QCOMPARE(w.lblSelectedTotal->text(), QStringLiteral("Selected Total (4): $780.00"));
                QCOMPARE(footers().mid(0, 2), (QStringList{"2", "$800.00"}));

                for (QAction *refresh : {w.actRefreshPayments, w.actRefreshItems, w.actRefreshARCharges})
                    refresh->trigger();
                QCOMPARE(w.lblSelectedTotal->text(), QStringLiteral("Selected Total (4): $780.00"));

                QTest::mouseClick(w.btnEditCompany, Qt::LeftButton);
                QCOMPARE(w.gridCars->selectionModel()->selectedRows().size(), 0);
                QCOMPARE(w.gridVendorARCharges->selectionModel()->selectedRows().size(), 0);
                QCOMPARE(w.gridVendorPayments->selectionModel()->selectedRows().size(), 1);
                QCOMPARE(w.lblSelectedTotal->text(), QStringLiteral("Selected Total (1): $10.00"));
            },
            nullptr,
            [](QWidget *editor) {
                auto *ok = editor->findChild<QPushButton *>(QStringLiteral("btnOk"));
                if (!ok)
                    return qobject_cast<QDialog *>(editor)->reject();
                QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
            });
    }

    // The window opened twice from the same main window is the same window: the sort a title
    // click made is remembered from one opening to the next.
    void oneWindowForTheRun()
    {
        const Vendor v = vendor(QStringLiteral("Kept"), 2);
        soldAt(v.office, 300);
        soldAt(v.office, 100);
        OfflineDataModule<SqlConnection> dm(m_db->openSession(QStringLiteral("window%1").arg(++m_sessions),
                                                              QStringLiteral("zelto_session_user"), m_pool, false));
        dm.DataAccessEnabled = true;
        TSession session = dm.Session;
        session.PoolId = m_pool;
        session.UserId = 1;
        dm.SetSession(session);
        QWidget main;
        QList<TfrmVendorComplexPayment *> shown;
        QStringList results;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *w = qobject_cast<TfrmVendorComplexPayment *>(dialog);
            if (!w)
                return qobject_cast<QDialog *>(dialog)->reject();
            QTimer::singleShot(0, w, [&, w] {
                shown << w;
                clickGridTitle(w->gridCars, QStringLiteral("proceed_result"));
                results << gridColumnTexts(w->gridCars, QStringLiteral("proceed_result"));
                w->btnOk->click();
            });
        };
        for (int i = 0; i < 2; ++i)
            OpenCompanyAccountWindow(&dm, &main, TAccountingContract::VendorComplexPayment, v.company, 0, 0);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), shown.at(1));
        QCOMPARE(results, (QStringList{"100.00 300.00", "300.00 100.00"}));
    }

    // A vendor paid back its prepaid of 40 by cash, no vehicle selected: the payment has no payee
    // of its own, so the payments to the vendor name the company.
    // The office edited from the window: its new name shows in the office drop-down and its
    // vehicles' new payee in the list at once; the vehicle chosen under the old payee is chosen
    // again. A cancelled edit leaves the choice as it was.
    void editOfficeRereads()
    {
        const Vendor v = vendor(QStringLiteral("Renamed"), 2);
        const qint64 car = soldAt(v.office, 400);
        // The office's editor is the parties subsystem's own, opened through its contract.
        TFrameRegistry parties;
        RegisterPartiesWindows(parties);
        const auto retype = [](QWidget *editor, const char *field, const QString &text) {
            auto *edit = editor->findChild<QLineEdit *>(QLatin1String(field));
            QVERIFY(edit);
            edit->selectAll();
            QTest::keyClicks(edit, text);
            // Leaving the box stores it, as a click elsewhere does.
            Q_EMIT edit->editingFinished();
        };
        bool saved = false;
        inWindow(
            v.company,
            [&](TfrmVendorComplexPayment &w) {
                const int office = w.cmbFilingEntity->findData(v.office);
                QVERIFY(office > 0);
                w.cmbFilingEntity->setCurrentIndex(office);
                Q_EMIT w.cmbFilingEntity->activated(office);
                QVERIFY(w.btnEditOffice->isEnabled());
                const int payee = w.gridCars->ColumnOfField(QStringLiteral("payee"));
                QCOMPARE(w.gridCars->model()->index(0, payee).data().toString(), QStringLiteral("Renamed Payee"));
                pick(w.gridCars, w.adsMaster, car);
                QCOMPARE(w.gridCars->selectionModel()->selectedRows().size(), 1);

                saved = false;
                QTest::mouseClick(w.btnEditOffice, Qt::LeftButton);
                QCOMPARE(w.gridCars->model()->index(0, payee).data().toString(), QStringLiteral("Renamed Payee"));
                QCOMPARE(w.gridCars->selectionModel()->selectedRows().size(), 1);

                saved = true;
                QTest::mouseClick(w.btnEditOffice, Qt::LeftButton);
                QCOMPARE(w.cmbFilingEntity->currentText(), QStringLiteral("Harbor Office"));
                QCOMPARE(w.cmbFilingEntity->currentData().toLongLong(), v.office);
                QCOMPARE(w.gridCars->model()->index(0, payee).data().toString(), QStringLiteral("Harbor Payee"));
                QCOMPARE(w.gridCars->selectionModel()->selectedRows().size(), 0);
                QCOMPARE(w.lblSelectedTotal->text(), QStringLiteral("Selected Total (0): $0.00"));
            },
            nullptr,
            [&](QWidget *editor) {
                if (!saved) {
                    qobject_cast<QDialog *>(editor)->reject();
                    return;
                }
                retype(editor, "edtName", QStringLiteral("Harbor Office"));
                retype(editor, "edtCompanyName", QStringLiteral("Harbor Payee"));
                auto *ok = editor->findChild<QPushButton *>(QStringLiteral("btnOk"));
                QVERIFY(ok);
                QTest::mouseClick(ok, Qt::LeftButton);
            });
        QCOMPARE(value(QStringLiteral("SELECT name || ' / ' || company_name FROM quendrix.pl_orgbox WHERE id = %1").arg(v.office)).toString(),
                 QStringLiteral("Harbor Office / Harbor Payee"));
    }

    void refundWithoutVehicles()
    {
        const Vendor v = vendor(QStringLiteral("Refunded"), 2);
        const qint64 arp = id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, pool_id, amount, vendor_or_buyer, complex, "
                                             "type, outgoing, payment_type_id, description, the_date) VALUES (%1, 0, %2, 40, 'VENDOR', 2, 4, 0, 2, "
                                             "'Prepaid', '2026-03-01')").arg(v.company).arg(m_pool));
        inWindow(v.company, [&](TfrmVendorComplexPayment &w) {
            pick(w.gridVendorPayments, w.adsVendorPayments, arp);
            w.ChoosePayment = [](int &type, QString &number) {
                type = 1;
                number.clear();
                return true;
            };
            QVERIFY(w.IssueCheck());
            QCOMPARE(w.tshPaymentsToVendor->adsChecks->RecordCount(), 1);
            QCOMPARE(w.tshPaymentsToVendor->adsChecks->FieldByName(QStringLiteral("payee"))->AsString(), QStringLiteral("Refunded"));
            QCOMPARE(w.tshPaymentsToVendor->adsChecks->FieldByName(QStringLiteral("receipt_name"))->AsString(), QStringLiteral("Cash #"));
        });
    }

    // Mark Paid from the window: a loss of 300 against an A/R payment of 500 splits the payment,
    // an open 200 staying in the list; then Pay For All Vehicles pays what is left.
    void markPaidAndAutoFromWindow()
    {
        const Vendor v = vendor(QStringLiteral("Marked"), 2);
        const qint64 loss = soldAt(v.office, 0, 300), later = soldAt(v.office, 120);
        const qint64 arp = id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, pool_id, amount, vendor_or_buyer, complex, "
                                             "type, outgoing, payment_type_id, description) VALUES (%1, 0, %2, 500, 'VENDOR', 2, 4, 0, 2, "
                                             "'Prepaid')").arg(v.company).arg(m_pool));
        QStringList messages;
        inWindow(v.company, [&](TfrmVendorComplexPayment &w) {
            pick(w.gridCars, w.adsMaster, loss);
            pick(w.gridVendorPayments, w.adsVendorPayments, arp);
            QCOMPARE(w.SelectedTotal().toDecimalText(), QStringLiteral("200.00"));
            QVERIFY(w.actMarkPaid->isEnabled());
            QVERIFY(w.MarkPaid());
            QCOMPARE(w.adsVendorPayments->RecordCount(), 1);
            QCOMPARE(w.adsVendorPayments->FieldByName(QStringLiteral("amount"))->AsMoney().toDecimalText(), QStringLiteral("200.00"));
            QVERIFY(w.actRestoreOriginalPayment->isEnabled());
            QCOMPARE(w.adsMaster->RecordCount(), 1);
            QVERIFY(w.AutoPayment(true));
            QCOMPARE(w.adsMaster->RecordCount(), 0);
        }, &messages);
        QCOMPARE(messages, QStringList());
        QCOMPARE(value(QStringLiteral("SELECT string_agg(amount || ':' || (coalesce(receipt_id, 0) > 0), ',' ORDER BY id) FROM quendrix.pl_buyer_payment "
                                      "WHERE id = %1 OR id_original = %1").arg(arp)).toString(),
                 QStringLiteral("300.00:true,200.00:false"));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(R.name, ',' ORDER BY R.id) FROM quendrix.pl_buyer_payment_receipt R "
                                      "WHERE R.vendor_company_id = %1").arg(v.company)).toString().section(u',', 0, 0),
                 QStringLiteral("A/R Payment #00000"));
        QCOMPARE(billed({loss, later}), 2);
    }
};

} // namespace tst_vendorposting_db

QTEST_MAIN(tst_vendorposting_db::TestVendorPostingDb)
#include "tst_vendorposting_db.moc"
