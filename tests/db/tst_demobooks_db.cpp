// The demo's books as a yard's books must be, on a freshly loaded demo: every receipt nets to zero
// (a buyer's payments are what its vehicles and A/R charges came to, a counter receipt's what it
// moved on the account; a vendor receipt's offsets close its vehicles' payments and its payments
// come to its A/R charges), every vehicle shown paid by its buyer is on one standing receipt that
// pays it (its sale line paid on the same receipt), a sale line names its vehicle's buyer, and the
// journal's classes agree with each other month by month (the vehicles' sales are the vendors',
// their sales and fees the buyers' purchases, their payments the vendors' checks, and no receipt's
// vehicle payments stand beside the offsets that close them); every open prepaid is money that
// came in, every on-account balance is the money its history moved and every credit limit where its
// history's last change took it, nothing is dated after today, and what the journal leaves open
// with each vendor and each buyer is what the base reports leave open. Each case lists what breaks
// its rule.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_demobooks_db {

class TestDemoBooksDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_demo;

    // A stored report of pool DEMO as it prints today for every yard, every vendor and every item,
    // through outer (its rows as company name and amount): "name amount" per company whose amounts
    // do not come to zero, by name.
    QStringList perCompany(const QString &file, const QString &outer)
    {
        QString sql = m_demo->value(QStringLiteral("SELECT concat_ws(' ', svalue, svalue1, svalue2, svalue3) FROM quendrix.qx_string "
                                                   "WHERE stringtype = 18 AND skey = '*' AND sdesc = upper('%1')")
                                        .arg(file))
                          .toString();
        if (sql.isEmpty())
            return {QStringLiteral("no report ") + file};
        sql.replace(QStringLiteral(":pool_id"), QStringLiteral("(SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO')"))
            .replace(QStringLiteral(":start_date"), QStringLiteral("to_char(sysdate(), 'DD-MON-YYYY')"))
            .replace(QStringLiteral(":yard_id"), QStringLiteral("0"))
            .replace(QStringLiteral(":vendor_type"), QStringLiteral("0"))
            .replace(QStringLiteral(":items"), QStringLiteral("'0,1'"))
            .replace(QStringLiteral(":predicate"), QStringLiteral("NULL"));
        QSqlQuery q(m_demo->connection());
        if (!q.exec(QStringLiteral("SELECT X.name || ' ' || cast(sum(X.amount) AS numeric(14, 2)) FROM (") + outer.arg(sql)
                    + QStringLiteral(") X (name, amount) GROUP BY X.name HAVING sum(X.amount) <> 0 ORDER BY X.name")))
            return {QStringLiteral("error: ") + q.lastError().text()};
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }

private Q_SLOTS:
    void initTestCase() { m_demo = std::make_unique<TestDb>(TestDb::demoTemplate()); }

    void invariants_data()
    {
        QTest::addColumn<QString>("broken");
        // A receipt's signed payments, its vehicles' dues (the sale line's total due, or the
        // vehicle record's price and fee for a sale without one), its A/R charges, its vehicle
        // payments and its offsets.
        QTest::newRow("every receipt nets to zero") << QStringLiteral(R"(
SELECT 'receipt ' || r.name || ' (' || r.id || ')' FROM pl_buyer_payment_receipt r
CROSS JOIN LATERAL (SELECT
  coalesce((SELECT sum(CASE WHEN p.outgoing = 1 THEN -p.amount ELSE p.amount END) FROM pl_buyer_payment p WHERE p.receipt_id = r.id), 0)
      AS payments,
  coalesce((SELECT sum(CASE WHEN p.outgoing = 1 THEN -p.amount ELSE p.amount END) FROM pl_buyer_payment p
            WHERE p.receipt_id = r.id AND p.complex = 2 AND p.auto = 1), 0) AS offsets,
  coalesce((SELECT sum(pl_sale_total_due(ai)) FROM pl_auction_inventory ai WHERE ai.receipt_id = r.id), 0)
  + coalesce((SELECT sum(nvl(i.bid_paid, 0) + nvl(i.buyer_fee, 0)) FROM pl_inventory i WHERE i.receipt_id = r.id
              AND NOT EXISTS (SELECT 1 FROM pl_auction_inventory ai WHERE ai.inventory_id = i.id AND ai.auction_id = i.auction_id
                              AND nvl(ai.is_sold, 0) = 1)), 0) AS dues,
  coalesce((SELECT sum(c.amount) FROM pl_company_charges c WHERE c.receipt_id = r.id), 0) AS charges,
  coalesce((SELECT sum(CASE WHEN v.incoming = 1 THEN v.amount ELSE -v.amount END) FROM pl_vendor_payment v WHERE v.receipt_id = r.id), 0)
      AS vehicles,
  coalesce((SELECT sum(h.amount) FROM pl_company_onaccount h WHERE h.receipt_id = r.id), 0)
  + coalesce((SELECT sum(h.amount) FROM pl_orgbox_onaccount h WHERE h.receipt_id = r.id), 0) AS account) x
WHERE (nvl(r.receipt_done, 0) > 0 OR nvl(r.complex, 0) > 0)
  AND CASE WHEN nvl(r.vendor_company_id, 0) > 0 THEN x.vehicles + x.offsets <> 0 OR x.payments <> x.charges
           WHEN r.name IN ('Paid On Account', 'Taken From Account') THEN x.payments <> x.account
           ELSE x.payments <> x.dues + x.charges END
ORDER BY r.id)");
        QTest::newRow("every paid vehicle on one receipt that pays it") << QStringLiteral(R"(
SELECT 'stock ' || i.ctrl_num || ' of pool ' || i.pool_id FROM pl_inventory i
LEFT JOIN pl_buyer_payment_receipt r ON r.id = i.receipt_id
LEFT JOIN pl_auction_inventory ai ON ai.inventory_id = i.id AND ai.auction_id = i.auction_id AND nvl(ai.is_sold, 0) = 1
WHERE i.paid_date IS NOT NULL
  AND (r.id IS NULL OR NOT (nvl(r.receipt_done, 0) > 0 OR nvl(r.complex, 0) > 0) OR i.buyer_id IS NULL
       OR (ai.inventory_id IS NOT NULL AND (nvl(ai.is_paid, 0) <> 1 OR ai.receipt_id IS DISTINCT FROM r.id))
       OR EXISTS (SELECT 1 FROM pl_auction_inventory x WHERE x.inventory_id = i.id AND x.receipt_id IS NOT NULL AND x.receipt_id <> r.id))
ORDER BY i.pool_id, i.ctrl_num)");
        QTest::newRow("a sale line names its vehicle's buyer") << QStringLiteral(R"(
SELECT 'stock ' || i.ctrl_num || ' of pool ' || i.pool_id FROM pl_inventory i
JOIN pl_auction_inventory ai ON ai.inventory_id = i.id AND ai.auction_id = i.auction_id AND nvl(ai.is_sold, 0) = 1
WHERE ai.buyer_id IS DISTINCT FROM i.buyer_id
ORDER BY i.pool_id, i.ctrl_num)");
        QTest::newRow("the journal's classes agree") << QStringLiteral(R"(
SELECT a.pool_id || ' ' || to_char(a.period, 'YYYY-MM') || ': ' || x.what FROM (
  SELECT pool_id, period,
         coalesce(sum(trans_amount) FILTER (WHERE trans_class = 'CAR' AND trans_type = 'SALE'), 0) AS car_sales,
         coalesce(sum(trans_amount) FILTER (WHERE trans_class = 'VENDOR' AND trans_type = 'SALE'), 0) AS vendor_sales,
         coalesce(sum(trans_amount) FILTER (WHERE trans_class = 'CAR' AND trans_type IN ('SALE', 'FEE')), 0) AS car_sales_fees,
         coalesce(sum(trans_amount) FILTER (WHERE trans_class = 'BUYER' AND trans_type = 'PURCHASE'), 0) AS purchases,
         coalesce(sum(trans_amount) FILTER (WHERE trans_code = 'VPAYRECEIPT'), 0) AS not_offset,
         coalesce(sum(trans_amount) FILTER (WHERE trans_class = 'CAR' AND trans_type = 'VPAY'
                                            AND trans_code NOT IN ('CVPAY11', 'CVPAY12', 'CVPAY13')), 0) AS car_paid,
         coalesce(sum(trans_amount) FILTER (WHERE trans_class = 'VENDOR' AND trans_type IN ('VPAY', 'ARPAY')
                                            AND trans_code <> 'VARPAYNET'), 0) AS vendors_paid
  FROM pl_accounting GROUP BY pool_id, period) a
-- The vendors' A/R money paid in is in the vendor class and no vehicle's payment; a network sale
-- is settled with the network pool, not with a vendor.
CROSS JOIN LATERAL (SELECT coalesce(sum(p.amount), 0) AS paid_in FROM pl_buyer_payment p
                    WHERE p.pool_id = a.pool_id AND upper(p.vendor_or_buyer) = 'VENDOR' AND nvl(p.outgoing, 0) = 0 AND p.complex = 2
                      AND p.amount > 0 AND date_trunc('month', p.the_date) = a.period) v
CROSS JOIN LATERAL (VALUES ('vehicle sales ' || a.car_sales || ', vendor sales ' || a.vendor_sales, a.car_sales <> a.vendor_sales),
                           ('sales and fees ' || a.car_sales_fees || ', purchases ' || a.purchases, a.car_sales_fees <> a.purchases),
                           ('receipt payments not offset ' || a.not_offset, a.not_offset <> 0),
                           ('vehicles paid ' || a.car_paid || ', vendors paid ' || (a.vendors_paid - v.paid_in),
                            a.car_paid <> a.vendors_paid - v.paid_in)) AS x (what, broken)
WHERE x.broken
ORDER BY a.pool_id, a.period)");
        // A prepaid is money the buyer handed over: On Account is owed, an Offset is a receipt's
        // money moved, and a floor plan pays for a vehicle (on the vehicle), never ahead.
        QTest::newRow("every open prepaid is money that came in") << QStringLiteral(R"(
SELECT 'payment ' || p.id || ' of type ' || p.payment_type_id FROM pl_buyer_payment p
WHERE p.receipt_id IS NULL AND upper(p.vendor_or_buyer) = 'BUYER' AND (p.payment_type_id IN (6, 10, 11) OR nvl(p.outgoing, 0) <> 0)
ORDER BY p.id)");
        // An account's balance is the sum of its history, and each change of it that moved money
        // names the receipt that holds the money (the credit limit's rows move none).
        QTest::newRow("every on-account balance is its history's") << QStringLiteral(R"(
SELECT a.kind || ' ' || a.name || ': ' || a.balance || ' against ' || a.history FROM (
  SELECT 'buyer' AS kind, c.name, nvl(c.on_account, 0) AS balance,
         coalesce((SELECT sum(h.amount) FROM pl_company_onaccount h WHERE h.company_id = c.id), 0) AS history
  FROM pl_company c
  UNION ALL
  SELECT 'bidder', o.name, nvl(o.on_account, 0), coalesce((SELECT sum(h.amount) FROM pl_orgbox_onaccount h WHERE h.orgbox_id = o.id), 0)
  FROM pl_orgbox o) a
WHERE a.balance <> a.history
UNION ALL
SELECT 'history row ' || h.id || ' moves ' || h.amount || ' with no receipt' FROM (
  SELECT id, amount, receipt_id FROM pl_company_onaccount UNION ALL SELECT id, amount, receipt_id FROM pl_orgbox_onaccount) h
WHERE h.amount <> 0 AND NOT EXISTS (SELECT 1 FROM pl_buyer_payment_receipt r WHERE r.id = h.receipt_id))");
        // A buyer's credit limit is where its history's last change of the limit took it.
        QTest::newRow("every credit limit is its history's") << QStringLiteral(R"(
SELECT a.kind || ' ' || a.name || ': limit ' || a.credit_limit || ', history ' || a.last FROM (
  SELECT 'buyer' AS kind, c.name, l.credit_limit,
         (SELECT h.text FROM pl_company_onaccount h WHERE h.company_id = c.id AND h.text LIKE 'Changing Credit Limit from %'
          ORDER BY h.the_date DESC, h.id DESC LIMIT 1) AS last
  FROM pl_account_limit l JOIN pl_company c ON c.id = l.company_id
  UNION ALL
  SELECT 'bidder', o.name, l.credit_limit,
         (SELECT h.text FROM pl_orgbox_onaccount h WHERE h.orgbox_id = o.id AND h.text LIKE 'Changing Credit Limit from %'
          ORDER BY h.the_date DESC, h.id DESC LIMIT 1)
  FROM pl_account_limit l JOIN pl_orgbox o ON o.id = l.orgbox_id) a
WHERE a.last NOT LIKE '% to $' || pl_limit_text(a.credit_limit)
ORDER BY a.kind, a.name)");
        // The journal's cash journals of pool DEMO (the pool whose journal is written) are the
        // registers' day by day: money in is what the deposits count (the Cash Receipts Journal),
        // money out the checks and payments not voided that day (the Cash Disbursements
        // Journal); a check voided on a later day comes back in on the day of its void.
        QTest::newRow("the journal's cash is the registers' cash") << QStringLiteral(R"(
SELECT d.pool_id || ' ' || to_char(d.day, 'YYYY-MM-DD') || ': journal ' || d.journal_in || ' in, ' || d.journal_out || ' out; registers '
       || d.registers_in || ' in, ' || d.registers_out || ' out' FROM (
  SELECT x.pool_id, x.day, sum(x.journal_in) AS journal_in, sum(x.journal_out) AS journal_out, sum(x.registers_in) AS registers_in,
         sum(x.registers_out) AS registers_out
  FROM (SELECT j.pool_id, trunc(j.trans_date) AS day, CASE WHEN j.trans_amount > 0 THEN j.trans_amount ELSE 0 END AS journal_in,
               CASE WHEN j.trans_amount < 0 THEN -j.trans_amount ELSE 0 END AS journal_out, 0 AS registers_in, 0 AS registers_out
        FROM vw_pl_report_journal j WHERE j.cash
        UNION ALL
        SELECT d.pool_id, d.deposit_date, 0, 0, d.amount, 0 FROM vw_pl_report_deposit d
        UNION ALL
        SELECT o.pool_id, trunc(o.the_date), 0, 0, 0, o.amount FROM v_pl_out_payment o
        WHERE o.voided_date IS NULL OR trunc(o.voided_date) <> trunc(o.the_date)
        UNION ALL
        SELECT o.pool_id, trunc(o.voided_date), 0, 0, o.amount, 0 FROM v_pl_out_payment o
        WHERE trunc(o.voided_date) <> trunc(o.the_date)) x
  GROUP BY x.pool_id, x.day) d
JOIN pl_pool p ON p.id = d.pool_id AND p.code = 'DEMO'
WHERE d.journal_in <> d.registers_in OR d.journal_out <> d.registers_out
ORDER BY d.pool_id, d.day)");
        // A vehicle the pool owes its vendor for is open, so that the windows that pay it (the
        // vendor's complex payment, the Deficits tab) offer it, as "Payable to Vendors" counts it.
        QTest::newRow("every vehicle owed to its vendor is offered to pay") << QStringLiteral(R"(
SELECT 'stock ' || i.ctrl_num || ' of pool ' || i.pool_id || ' (' || w.amount || ')' FROM pl_report_owed(sysdate()) w
JOIN pl_inventory i ON i.id = w.inventory_id
WHERE w.owed_kind = 'VENDOR_PAYABLE' AND w.amount > 0 AND nvl(i.action_pending, 0) = 0
ORDER BY i.pool_id, i.ctrl_num)");
        // The books hold only what happened by the day the demo is loaded: a sale, a payment, a
        // charge or a journal entry of a day still to come is money a yard cannot have yet.
        QTest::newRow("no money dated after today") << QStringLiteral(R"(
SELECT x.what || ' ' || x.id FROM (
  SELECT 'sale or payment of stock' AS what, ctrl_num::text AS id,
         greatest(sale_date, paid_date, vendor_paid_date, fp_paid_date) AS day FROM pl_inventory
  UNION ALL SELECT 'receipt', id::text, the_date FROM pl_buyer_payment_receipt
  UNION ALL SELECT 'buyer payment', id::text, the_date FROM pl_buyer_payment
  UNION ALL SELECT 'vendor payment', id::text, the_date FROM pl_vendor_payment
  UNION ALL SELECT 'A/R charge', id::text, date_time FROM pl_company_charges
  UNION ALL SELECT 'vehicle charge', id::text, charge_date FROM pl_inventory_charges
  UNION ALL SELECT 'journal entry', id::text, trans_date FROM pl_accounting) x
WHERE x.day >= trunc(sysdate()) + interval '1 day'
ORDER BY 1)");
    }
    void invariants()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(QString, broken);
        QSqlQuery q(m_demo->connection());
        QVERIFY2(q.exec(broken), qPrintable(q.lastError().text()));
        QStringList found;
        while (q.next())
            found << q.value(0).toString();
        QCOMPARE(found.join(QStringLiteral("; ")), QString());
    }

    // What the journal leaves open with each company of pool DEMO today is what the base reports,
    // from the vehicles and the A/R charges themselves, leave open. With a vendor: the payable is
    // the proceeds of its sold vehicles whose vendor is not paid (a vehicle's check is its result,
    // a vendor pays in a loss only where there is one, and the network pool's money is no
    // vendor's); the receivable is its A/R charges not on a receipt less the A/R payments it made
    // that no receipt has used yet (the base A/R report lists the charges alone). With a buyer:
    // its unpaid vehicles and open A/R charges (the base report) less the money the pool holds for
    // it, its open prepaids and its on-account balance (a walk-in's own, else its company's).
    void openAsTheBaseReports_data()
    {
        QTest::addColumn<QString>("journalReport");
        QTest::addColumn<QString>("baseReport");
        QTest::addColumn<QString>("base");
        const QString openPrepaids = QStringLiteral("SELECT C.name, -P.amount FROM quendrix.pl_buyer_payment P "
                                                    "JOIN quendrix.pl_company C ON C.id = P.company_id "
                                                    "JOIN quendrix.pl_pool L ON L.id = P.pool_id AND L.code = 'DEMO' "
                                                    "WHERE upper(P.vendor_or_buyer) = '%1' AND P.receipt_id IS NULL AND P.outgoing = 0");
        QTest::newRow("vendors' payables") << QStringLiteral("SellerPayablesAccounting.frf") << QStringLiteral("PayableReport.frf")
                                           << QStringLiteral("SELECT R.company_name, R.amount FROM (%1) R");
        QTest::newRow("vendors' receivables") << QStringLiteral("SellerReceivablesAccounting.frf") << QStringLiteral("AgedReceivableFromARReport.frf")
                                              << QStringLiteral("SELECT R.company_name, R.amount FROM (%1) R WHERE R.owed_kind = 'VENDOR_AR' UNION ALL ")
                + openPrepaids.arg(QLatin1String("VENDOR"));
        QTest::newRow("buyers' receivables")
            << QStringLiteral("BuyerReceivablesAccounting.frf") << QStringLiteral("AgedReceivableFromBuyersARReport.frf")
            << QStringLiteral("SELECT R.company_name, R.amount FROM (%1) R UNION ALL ") + openPrepaids.arg(QLatin1String("BUYER"))
                + QStringLiteral(" UNION ALL SELECT C.name, -C.on_account FROM quendrix.pl_company C "
                                 "JOIN quendrix.pl_pool L ON L.id = C.account_pool_id AND L.code = 'DEMO' WHERE C.company_type_id <> 12 "
                                 "UNION ALL SELECT C.name, -O.on_account FROM quendrix.pl_orgbox O JOIN quendrix.pl_company C ON C.id = O.company_id "
                                 "JOIN quendrix.pl_pool L ON L.id = O.account_pool_id AND L.code = 'DEMO' WHERE C.company_type_id = 12");
    }
    void openAsTheBaseReports()
    {
        REQUIRE_TESTDB(*m_demo);
        QFETCH(QString, journalReport);
        QFETCH(QString, baseReport);
        QFETCH(QString, base);
        const QStringList fromJournal = perCompany(journalReport, QStringLiteral("SELECT R.company_name, R.balance FROM (%1) R"));
        const QStringList fromBase = perCompany(baseReport, base);
        QVERIFY(!fromBase.isEmpty());
        QCOMPARE(fromJournal, fromBase);
    }

    // The demo's journal covers its money: there is a journal to check.
    void theDemoHasAJournal()
    {
        REQUIRE_TESTDB(*m_demo);
        QVERIFY(m_demo->value(QStringLiteral("SELECT count(DISTINCT a.period) FROM pl_accounting a JOIN pl_pool p ON p.id = a.pool_id "
                                             "WHERE p.code = 'DEMO'")).toInt() >= 12);
    }
};

} // namespace tst_demobooks_db

QTEST_MAIN(tst_demobooks_db::TestDemoBooksDb)
#include "tst_demobooks_db.moc"
