// The server's posting of a vendor receipt, as sessions of a pool call it: the vehicles billed
// and paid with their proceeds or loss rows (none for a result of 0), the A/R charges and
// payments closed, the resulting and offset payments, the name cut to 20; a vehicle billed
// elsewhere gives -1 and a charge edited meanwhile -2, leaving nothing; Mark Paid's balancing
// split is part of the posting; a session of another pool is refused and changes nothing.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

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

    // One posting in a clerk's session of the pool: its answer as text.
    QString post(int pool, const QString &cars, const QString &results, const QString &charges, const QString &payments,
                 const QString &totals, int type, const QString &prefix, const QString &doc, const QString &split = QStringLiteral("0, 0"))
    {
        QSqlQuery q(m_db->openSession(QStringLiteral("posting%1").arg(++m_sessions), QStringLiteral("zelto_session_user"), pool, false));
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

private Q_SLOTS:
    void initTestCase()
    {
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
                 QStringLiteral("%1:1:0:200.00:1234567890,%2:3:1:50.00:1234567890").arg(a).arg(c));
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
};

QTEST_MAIN(TestVendorPostingDb)
#include "tst_vendorposting_db.moc"
