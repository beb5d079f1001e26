// The server's upkeep of buyer receipts in sessions of the pool and of another pool: a vehicle
// taken out with its money to the buyer's on-account balance (a dealer's company's, a public
// buyer's bidder's) or to an open A/R prepaid; the reject fee; redating; the only
// vehicle of a simple receipt stays; another pool's session changes nothing.
#include "testdb.h"

#include <QTest>

#include <memory>

namespace tst_receiptupkeep_db {

class TestReceiptUpkeepDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_pool = 0;
    int m_otherPool = 0;
    qint64 m_auction = 0;
    int m_stock = 9000;

    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }
    QString row(const QString &sql) { return m_db->value(sql).toString(); }

    // Runs one routine as a clerk of the pool (or of the other one); the empty text when it
    // answered expected, else what it answered or the error.
    QString answers(const QString &call, const QString &expected, bool otherPool = false)
    {
        return m_db->execAsSession(otherPool ? m_otherPool : m_pool, 12, QStringLiteral("cashier"), false,
                                   QStringLiteral("DO $$ DECLARE r text; BEGIN SELECT oresult INTO r FROM %1; "
                                                  "IF r IS DISTINCT FROM '%2' THEN RAISE EXCEPTION 'answered: %', r; END IF; END $$")
                                       .arg(call, expected));
    }

    struct Receipt
    {
        qint64 id = 0;
        qint64 bidder = 0;
        qint64 company = 0;
        QList<qint64> cars;
    };

    // A completed receipt of a bidder of a new company (of that type) paying the vehicles of
    // these totals (sale amount plus a 10% buyer fee) by one check.
    Receipt receipt(int companyType, const QList<int> &sales)
    {
        Receipt r;
        r.company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, company_type_id) SELECT buyer_domain_id, "
                                          "'C' || nextval('quendrix.seq_pl_company'), 'Receipt Buyer', nullif(%1, 0) FROM quendrix.pl_pool WHERE id = %2")
                               .arg(companyType)
                               .arg(m_pool));
        r.bidder = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Bidder')").arg(r.company));
        r.id = insert(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, receipt_done, "
                                     "the_date) VALUES (%1, %2, %3, 1, trunc(sysdate()) - 3)")
                          .arg(m_pool)
                          .arg(r.bidder)
                          .arg(r.company));
        int paid = 0;
        for (int sale : sales) {
            const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, auction_id, buyer_id, sale_date) "
                                                     "VALUES (%1, %2, %3, %4, sysdate())")
                                          .arg(m_pool)
                                          .arg(++m_stock)
                                          .arg(m_auction)
                                          .arg(r.bidder));
            if (car == 0)
                qWarning("%s", qPrintable(m_db->error()));
            const bool sold = m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, "
                                               "sale_amount, buyer_fee, is_paid, receipt_id) VALUES (%1, %2, %3, 1, %4, %5, 1, %6)")
                                    .arg(m_auction)
                                    .arg(car)
                                    .arg(r.bidder)
                                    .arg(sale)
                                    .arg(sale / 10)
                                    .arg(r.id));
            if (!sold)
                qWarning("%s", qPrintable(m_db->error()));
            r.cars << car;
            paid += sale + sale / 10;
        }
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (amount, the_date, payment_type_id, receipt_id, company_id, "
                                  "orgbox_id, vendor_or_buyer, type, pool_id, complex, doc_number) VALUES (%1, sysdate(), 2, %2, %3, %4, "
                                  "'BUYER', 0, %5, 0, '5561')")
                       .arg(paid)
                       .arg(r.id)
                       .arg(r.company)
                       .arg(r.bidder)
                       .arg(m_pool));
        return r;
    }

    QString receiptRows(qint64 receipt)
    {
        return row(QStringLiteral("SELECT string_agg(payment_type_id || ' ' || amount || ' ' || coalesce(user_id, -1), ', ' ORDER BY id) "
                                  "FROM quendrix.pl_buyer_payment WHERE receipt_id = %1")
                       .arg(receipt));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        const qint64 domain = insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Receipt Upkeep')"));
        m_pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                           "VALUES ('RU', 'Receipt Upkeep', %1, %1)")
                                .arg(domain)));
        m_otherPool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                                "VALUES ('RX', 'Other', %1, %1)")
                                     .arg(domain)));
        m_auction = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'RU-1', sysdate())").arg(m_pool));
        QVERIFY2(m_auction > 0, qPrintable(m_db->error()));
    }

    // A dealer's vehicle of 1,100 (1,000 and its fee) goes to on-account: the company's balance
    // (the account the dealer pays On Account from) rises by it, not the bidder's as well, the
    // receipt gets an On Account row of minus it, and the vehicle is unpaid; a public buyer's
    // raises the bidder's only. The action is logged.
    void vehicleOutToOnAccount()
    {
        const Receipt dealer = receipt(0, {1000, 2000});
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, false, null)").arg(dealer.id).arg(dealer.cars.first()),
                         QString()),
                 QString());
        QCOMPARE(row(QStringLiteral("SELECT nvl(c.on_account, 0) || ' ' || nvl(b.on_account, 0) FROM quendrix.pl_company c, quendrix.pl_orgbox b "
                                    "WHERE c.id = %1 AND b.id = %2")
                         .arg(dealer.company)
                         .arg(dealer.bidder)),
                 QStringLiteral("1100.00 0"));
        QCOMPARE(receiptRows(dealer.id), QStringLiteral("2 3300.00 -1, 6 -1100.00 12"));
        QCOMPARE(row(QStringLiteral("SELECT nvl(is_paid, 0) || ' ' || nvl(receipt_id, 0) FROM quendrix.pl_auction_inventory WHERE inventory_id = %1")
                         .arg(dealer.cars.first())),
                 QStringLiteral("0 0"));
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'REMOVECAR_OA_BUYERPAYMENT' "
                                    "AND object_id = %1 AND inventory_id = %2")
                         .arg(dealer.id)
                         .arg(dealer.cars.first())),
                 QStringLiteral("1"));
        // Not paid on the receipt any more: refused, nothing written.
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, false, null)").arg(dealer.id).arg(dealer.cars.first()),
                         QStringLiteral("The vehicle is not paid on this receipt.")),
                 QString());
        // The last vehicle of a receipt without A/R items stays.
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, false, null)").arg(dealer.id).arg(dealer.cars.last()),
                         QStringLiteral("The only vehicle of a receipt cannot leave it; delete the receipt instead.")),
                 QString());

        const Receipt walkIn = receipt(12, {500, 700});
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, false, null)").arg(walkIn.id).arg(walkIn.cars.last()),
                         QString()),
                 QString());
        QCOMPARE(row(QStringLiteral("SELECT nvl(c.on_account, 0) || ' ' || nvl(b.on_account, 0) FROM quendrix.pl_company c, quendrix.pl_orgbox b "
                                    "WHERE c.id = %1 AND b.id = %2")
                         .arg(walkIn.company)
                         .arg(walkIn.bidder)),
                 QStringLiteral("0 770.00"));
    }

    // To A/R: an open prepaid of the vehicle's total with the chosen type, described by the
    // receipt's first payment, and an Offset row of minus the total on the receipt, both of user 0.
    void vehicleOutToAR()
    {
        const Receipt r = receipt(0, {1000, 300});
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, true, 7)").arg(r.id).arg(r.cars.first()),
                         QStringLiteral("Choose the kind of funds the A/R prepaid is.")),
                 QString());
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, true, 1)").arg(r.id).arg(r.cars.first()), QString()),
                 QString());
        QCOMPARE(row(QStringLiteral("SELECT payment_type_id || ' ' || amount || ' ' || user_id || ' ' || complex || ' ' || description "
                                    "FROM quendrix.pl_buyer_payment WHERE receipt_id IS NULL AND inventory_id = %1")
                         .arg(r.cars.first())),
                 QStringLiteral("1 1100.00 0 2 For Unpaid Stock #%1: (Paid by Check #5561)").arg(row(
                     QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(r.cars.first()))));
        QCOMPARE(receiptRows(r.id), QStringLiteral("2 1430.00 -1, 11 -1100.00 0"));
    }

    // A receipt that paid money back names its check to the buyer as its first payment, not the
    // prepaid it spent; a prepaid is named only when the receipt has no payment.
    void vehicleOutToARNamesTheFirstPayment()
    {
        const Receipt r = receipt(0, {1000, 300});
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_buyer_payment WHERE receipt_id = %1").arg(r.id)));
        const QString row = QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (amount, the_date, payment_type_id, receipt_id, company_id, "
                                           "orgbox_id, vendor_or_buyer, type, pool_id, complex, auto, outgoing, doc_number) VALUES "
                                           "(%1, sysdate(), 2, %2, %3, %4, 'BUYER', 0, %5, 2, %6, %7, '%8')");
        QVERIFY(m_db->exec(row.arg(2000).arg(r.id).arg(r.company).arg(r.bidder).arg(m_pool).arg(0).arg(0).arg(QStringLiteral("7001"))));
        QVERIFY(m_db->exec(row.arg(570).arg(r.id).arg(r.company).arg(r.bidder).arg(m_pool).arg(2).arg(1).arg(QStringLiteral("8123"))));
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, true, 1)").arg(r.id).arg(r.cars.first()), QString()),
                 QString());
        QCOMPARE(this->row(QStringLiteral("SELECT description FROM quendrix.pl_buyer_payment WHERE receipt_id IS NULL AND inventory_id = %1")
                               .arg(r.cars.first())),
                 QStringLiteral("For Unpaid Stock #%1: (Paid by Check #8123)")
                     .arg(this->row(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(r.cars.first()))));
    }

    // 25% of a vehicle of 4,000 total is an open A/R charge of 1,000.00, named and accounted as
    // the buyer plan's reject charge; a plan without one gives the charge no name and no plan
    // references.
    void rejectFee()
    {
        const Receipt r = receipt(0, {3637});
        const QString call = QStringLiteral("pkg_pl_complex_payment.generate_reject_fee(%1, %2, 25)").arg(r.id).arg(r.cars.first());
        const QString stock = row(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(r.cars.first()));
        const QString charges = QStringLiteral("SELECT string_agg(coalesce(charge_name, '-') || ' ' || amount || ' ' || comments || ' ' || "
                                               "migration_id || ' ' || nvl(receipt_id, 0) || ' ' || coalesce(income_acct, '-') || ' ' || "
                                               "coalesce(fp_charge_id, -1) || ' ' || coalesce(reportingcolumn, -1), '|' ORDER BY id) "
                                               "FROM quendrix.pl_company_charges WHERE inventory_id = %1")
                                    .arg(r.cars.first());
        QCOMPARE(answers(call, QString()), QString());
        QCOMPARE(row(charges), QStringLiteral("- 1000.00 25% Reject Fee For Stock #%1 10007 0 - 0 0").arg(stock));
        const qint64 plan = insert(QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code, plan_name) SELECT vendor_domain_id, "
                                                  "'BUYER', 'Buyer plan' FROM quendrix.pl_pool WHERE id = %1")
                                       .arg(m_pool));
        const qint64 reject = insert(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, chargename, income_acct, reportingcolumn) "
                                                    "VALUES (%1, 'REJECT FEE', '4100', 3)")
                                         .arg(plan));
        QCOMPARE(answers(call, QString()), QString());
        QCOMPARE(row(charges), QStringLiteral("- 1000.00 25% Reject Fee For Stock #%1 10007 0 - 0 0|REJECT FEE 1000.00 25% Reject Fee For Stock #%1 "
                                              "10007 0 4100 %2 3")
                                   .arg(stock)
                                   .arg(reject));
        QCOMPARE(row(QStringLiteral("SELECT string_agg(fee_rate, ',') FROM quendrix.pl_exception_event WHERE event_type = 'REJECTFEE_BUYERPAYMENT' "
                                    "AND object_id = %1")
                         .arg(r.id)),
                 QStringLiteral("25%,25%"));
    }

    // Redating moves the receipt and its vehicles' paid date; another pool's session can do none
    // of the upkeep on the pool's receipt.
    void redateAndOtherPools()
    {
        const Receipt r = receipt(0, {100, 200});
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.redate_buyer_receipt(%1, 1)").arg(r.id), QString()), QString());
        QCOMPARE(row(QStringLiteral("SELECT (the_date = trunc(sysdate()) + 1)::text FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(r.id)),
                 QStringLiteral("true"));
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory I JOIN quendrix.pl_auction_inventory AI ON AI.inventory_id = I.id WHERE AI.receipt_id = %1 AND I.paid_date = trunc(sysdate()) + 1").arg(r.id)),
                 QStringLiteral("2"));
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.redate_buyer_receipt(%1, 5)").arg(r.id),
                         QStringLiteral("A receipt is redated to today or tomorrow only.")),
                 QString());

        const QString before = receiptRows(r.id) + row(QStringLiteral("SELECT the_date FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(r.id));
        const QString none = QStringLiteral("There is no such buyer receipt.");
        for (const QString &call : {QStringLiteral("pkg_pl_complex_payment.redate_buyer_receipt(%1, 0)").arg(r.id),
                                    QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, false, null)").arg(r.id).arg(r.cars.first()),
                                    QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, true, 1)").arg(r.id).arg(r.cars.first()),
                                    QStringLiteral("pkg_pl_complex_payment.generate_reject_fee(%1, %2, 25)").arg(r.id).arg(r.cars.first())})
            QCOMPARE(answers(call, none, true), QString());
        QCOMPARE(receiptRows(r.id) + row(QStringLiteral("SELECT the_date FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(r.id)), before);
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE receipt_id = %1").arg(r.id)), QStringLiteral("2"));
    }
};

} // namespace tst_receiptupkeep_db

QTEST_GUILESS_MAIN(tst_receiptupkeep_db::TestReceiptUpkeepDb)
#include "tst_receiptupkeep_db.moc"
