// A buyer company's books under a seeded random run of a few hundred steps by two clerks of the
// pool, each step through the routine a window would call: new sold vehicles, A/R charges and
// prepaids, receipts posted (some with stale totals, some for vehicles the other clerk paid
// first; paid by cash or check, On Account within the company's credit limit, or by a floor plan
// company), vehicles taken out of receipts to the on-account balance or to A/R, prepaids split,
// receipts deleted or cleared (keeping their payments), money paid in on account or taken from
// it at the counter, checks deposited. After every step:
// - each receipt nets to zero: its payments equal the vehicles it pays plus the A/R charges it
//   closed (a counter receipt's, what it moved on the account);
// - every vehicle marked paid is on exactly one receipt of the pool that pays it (the sale line
//   and the vehicle record name the same receipt);
// - the open credit (open prepaids and the company's on-account balance) is what the money the
//   buyer paid and the vehicles and charges settled leave: no credit appears without money
//   behind it and none disappears. On Account is owed, not paid: it settles vehicles and lowers
//   the balance, which stays within the credit limit. A vehicle a floor plan pays for is the
//   finance company's to settle, and its money is not the buyer's;
// - no open prepaid is of a kind that brings no money (On Account, Offset, an unpaid Floor Plan);
// - the buyers' deposit counts the money the buyer handed over, once (an A/R credit a removal
//   made of a receipt's money is not a deposit, and money paid out to the buyer is a
//   disbursement, not a deposit the other way).
// The run is the same every time (its seed), so a failure names the step that broke the books.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>
#include <random>

namespace tst_moneyproperty_db {

class TestMoneyPropertyDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_sessions[2];
    int m_pool = 0;
    qint64 m_company = 0, m_bidders[2] = {0, 0}, m_auction = 0, m_floorPlan = 0;
    static constexpr qint64 kCreditLimit = 500000; // cents
    int m_stock = 100;
    std::mt19937 m_random{87};
    // The money the buyer handed over and did not get back, in cents: what the books must account
    // for as settled vehicles and charges or as open credit.
    qint64 m_paidIn = 0;
    // The money received, in cents: what the buyers' deposit counts (money paid out to the buyer
    // is a disbursement, not a deposit the other way).
    qint64 m_received = 0;

    int below(int n) { return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(m_random)); }
    qint64 cents(qint64 low, qint64 high) { return std::uniform_int_distribution<qint64>(low, high)(m_random); }
    static QString amount(qint64 c) { return QStringLiteral("%1%2.%3").arg(c < 0 ? "-" : "").arg(qAbs(c) / 100).arg(qAbs(c) % 100, 2, 10, QLatin1Char('0')); }

    QVariant value(const QString &sql) { return m_db->value(sql); }
    qint64 centsOf(const QString &sql) { return qRound64(value(sql).toDouble() * 100); }
    QList<qint64> ids(const QString &sql)
    {
        QList<qint64> list;
        QSqlQuery q(m_db->connection());
        if (q.exec(sql))
            while (q.next())
                list << q.value(0).toLongLong();
        return list;
    }
    // The first value a session's statement answers, or "error: ..." .
    static QString answer(QSqlDatabase &session, const QString &sql)
    {
        QSqlQuery q(session);
        if (!q.exec(sql))
            return QStringLiteral("error: ") + q.lastError().databaseText();
        return q.next() ? q.value(0).toString() : QString();
    }

    static constexpr int kOnAccount = 6, kFloorPlan = 10;

    // A clerk's posting as the desk sends it: the receipt and its payment written and posted in
    // one transaction, committed only when the posting answers 0.
    QString post(QSqlDatabase &session, qint64 bidder, const QList<qint64> &cars, const QList<qint64> &charges, const QList<qint64> &prepaids,
                 qint64 carsTotal, qint64 chargesTotal, qint64 prepaidsTotal, int type)
    {
        const qint64 net = carsTotal + chargesTotal - prepaidsTotal;
        const auto list = [](const QList<qint64> &values) {
            QStringList texts;
            for (const qint64 v : values)
                texts << QString::number(v);
            return QStringLiteral("'{%1}'::integer[]").arg(texts.join(QLatin1Char(',')));
        };
        QList<qint64> auctions;
        for (int i = 0; i < cars.size(); ++i)
            auctions << m_auction;
        session.transaction();
        const QString receipt = answer(session, QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, "
                                                               "complex, user_id, filing_id, vendor_company_id, till_number) "
                                                               "VALUES (%1, %2, %3, %4, 0, 0, 0, 0) RETURNING id")
                                                    .arg(m_pool)
                                                    .arg(bidder)
                                                    .arg(m_company)
                                                    .arg(charges.isEmpty() && prepaids.isEmpty() ? 0 : 2));
        const qint64 floorPlan = type == kFloorPlan ? m_floorPlan : 0;
        QString result = answer(session, QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (receipt_id, pool_id, company_id, orgbox_id, "
                                                        "vendor_or_buyer, payment_type_id, num, doc_number, amount, complex, outgoing, type, "
                                                        "till_number, fp_company_id, user_id, description) VALUES (%1, %2, %3, %4, 'BUYER', %5, %6, %7, "
                                                        "%8, 0, 0, 0, 0, %9, 0, %10) RETURNING id")
                                             .arg(receipt)
                                             .arg(m_pool)
                                             .arg(m_company)
                                             .arg(bidder)
                                             .arg(type)
                                             .arg(type == 2 ? QStringLiteral("4711") : QStringLiteral("null"))
                                             .arg(type == 2 ? QStringLiteral("'4711'") : QStringLiteral("null"))
                                             .arg(amount(net))
                                             .arg(floorPlan)
                                             .arg(type == kOnAccount ? QStringLiteral("'terms'") : QStringLiteral("null")));
        if (!result.startsWith(QLatin1String("error")))
            result = answer(session, QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_buyer_receipt(%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                                         .arg(receipt, list(cars), list(auctions), list(charges), list(prepaids), amount(carsTotal),
                                              amount(chargesTotal), amount(prepaidsTotal), QString::number(floorPlan)));
        if (result == QLatin1String("0")) {
            session.commit();
            // On Account is owed and a floor plan is the finance company's money: neither is the
            // buyer's money paid in.
            if (type != kOnAccount && type != kFloorPlan) {
                m_paidIn += net;
                m_received += net;
            }
        } else {
            session.rollback();
        }
        return result;
    }

    // One random step by one of the two clerks; the text says what it did and what it answered.
    QString step()
    {
        const int who = below(2);
        QSqlDatabase &session = m_sessions[who];
        const qint64 bidder = m_bidders[who];
        const QString pool = QString::number(m_pool);
        const QString company = QString::number(m_company);
        const QList<qint64> unpaid = ids(QStringLiteral("SELECT id FROM quendrix.v_pl_sold_unpaid WHERE pool_id = %1 ORDER BY id").arg(pool));
        const QList<qint64> receipts = ids(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment_receipt WHERE pool_id = %1 AND receipt_done = 1 "
                                                          "ORDER BY id")
                                               .arg(pool));
        const QList<qint64> prepaids = ids(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment WHERE company_id = %1 AND nvl(receipt_id, 0) = 0 "
                                                          "AND amount > 0 ORDER BY id")
                                               .arg(company));
        const int kind = below(100);
        if (kind < 10 || unpaid.size() < 2) {
            const qint64 car = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, sale_date, auction_id) "
                                                    "VALUES (%1, %2, sysdate(), %3) RETURNING id")
                                         .arg(pool)
                                         .arg(++m_stock)
                                         .arg(m_auction))
                                  .toLongLong();
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, sale_amount, bid_amount, "
                                      "buyer_fee) VALUES (%1, %2, %3, 1, %4, %4, %5)")
                           .arg(m_auction)
                           .arg(car)
                           .arg(m_bidders[below(2)])
                           .arg(amount(cents(100, 3000) * 100), amount(cents(0, 40000))));
            return QStringLiteral("sold car %1").arg(car);
        }
        if (kind < 16) {
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount, filing_id) "
                                      "VALUES (%1, %2, 'BUYER', 'Storage', %3, %4)")
                           .arg(company, pool, amount(cents(100, 20000)))
                           .arg(bidder));
            return QStringLiteral("charge");
        }
        if (kind < 24 && kind >= 21) {
            // Money paid in on account at the counter, or taken from the account (refused beyond
            // the credit limit): cash either way, so what the buyer handed over moves with it.
            const qint64 c = cents(100, 60000);
            const bool take = below(2) == 0;
            const QString r = answer(session, QStringLiteral("SELECT quendrix.pl_buyer_change_on_account(%1, %2, %3, 'at the counter')")
                                                  .arg(company, amount(c))
                                                  .arg(take ? 1 : 0));
            if (r == QLatin1String("1")) {
                m_paidIn += take ? -c : c;
                m_received += take ? 0 : c;
            }
            return QStringLiteral("%1 %2 on account: %3").arg(take ? "take" : "pay in", amount(c), r);
        }
        if (kind < 24) {
            const qint64 c = cents(100, 90000);
            const QString r = answer(session, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.save_company_payment(0, 'BUYER', %1, %2, %3, %4, "
                                                             "'deposit', '88', 0)")
                                                  .arg(company)
                                                  .arg(bidder)
                                                  .arg(1 + below(2))
                                                  .arg(amount(c)));
            if (r.isEmpty()) {
                m_paidIn += c;
                m_received += c;
            }
            return QStringLiteral("prepaid %1: %2").arg(amount(c), r);
        }
        if (kind < 56) {
            // A few of the bidder's unpaid vehicles, maybe an open charge and a prepaid; the
            // totals as the desk reads them, a cent off now and then (a fee changed meanwhile).
            QList<qint64> cars;
            for (const qint64 car : unpaid)
                if (cars.size() < 3 && below(3) == 0)
                    cars << car;
            if (cars.isEmpty())
                cars << unpaid.at(below(int(unpaid.size())));
            const QList<qint64> charges = ids(QStringLiteral("SELECT id FROM quendrix.pl_company_charges WHERE company_id = %1 AND nvl(receipt_id, 0) = 0 "
                                                             "ORDER BY id LIMIT %2")
                                                  .arg(company)
                                                  .arg(below(2)));
            QList<qint64> taken;
            if (!prepaids.isEmpty() && below(3) == 0)
                taken << prepaids.at(below(int(prepaids.size())));
            const auto sum = [this](const QString &sql) { return centsOf(QStringLiteral("SELECT coalesce(sum(x), 0) FROM (%1) t").arg(sql)); };
            const auto inList = [](const QList<qint64> &values) {
                QStringList texts{QStringLiteral("0")};
                for (const qint64 v : values)
                    texts << QString::number(v);
                return texts.join(QLatin1Char(','));
            };
            const qint64 carsTotal =
                sum(QStringLiteral("SELECT total_amount AS x FROM quendrix.v_pl_sold_unpaid WHERE id IN (%1)").arg(inList(cars)))
                + (below(12) == 0 ? 1 : 0);
            const qint64 chargesTotal = sum(QStringLiteral("SELECT amount AS x FROM quendrix.pl_company_charges WHERE id IN (%1)").arg(inList(charges)));
            qint64 prepaidsTotal = sum(QStringLiteral("SELECT amount AS x FROM quendrix.pl_buyer_payment WHERE id IN (%1)").arg(inList(taken)));
            if (carsTotal + chargesTotal < prepaidsTotal) {
                taken.clear();
                prepaidsTotal = 0;
            }
            // Now and then the other clerk pays the first vehicle first.
            if (below(8) == 0) {
                const qint64 first = sum(QStringLiteral("SELECT total_amount AS x FROM quendrix.v_pl_sold_unpaid WHERE id = %1").arg(cars.first()));
                const QString other = post(m_sessions[1 - who], m_bidders[1 - who], {cars.first()}, {}, {}, first, 0, 0, 1);
                if (other != QLatin1String("0"))
                    return QStringLiteral("the other clerk's posting of %1 answered %2").arg(cars.first()).arg(other);
            }
            // Cash or check mostly; On Account (refused beyond the credit left); a floor plan for
            // vehicles alone.
            const int how = below(10);
            int type = 1 + below(2);
            if (how < 2)
                type = kOnAccount;
            else if (how < 3 && charges.isEmpty() && taken.isEmpty())
                type = kFloorPlan;
            const QString r = post(session, bidder, cars, charges, taken, carsTotal, chargesTotal, prepaidsTotal, type);
            return QStringLiteral("post %1 cars, %2 charges, %3 prepaids by %4: %5").arg(cars.size()).arg(charges.size()).arg(taken.size()).arg(type).arg(r);
        }
        if (receipts.isEmpty())
            return QStringLiteral("nothing to do");
        const qint64 receipt = receipts.at(below(int(receipts.size())));
        if (kind < 66) {
            const QList<qint64> cars = ids(QStringLiteral("SELECT inventory_id FROM quendrix.pl_auction_inventory WHERE receipt_id = %1 ORDER BY 1").arg(receipt));
            if (cars.isEmpty())
                return QStringLiteral("no car on receipt %1").arg(receipt);
            const bool toAr = below(2) == 0;
            return QStringLiteral("remove a car of %1 to %2: %3")
                .arg(receipt)
                .arg(toAr ? "A/R" : "on account")
                .arg(answer(session, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, %3, 1)")
                                         .arg(receipt)
                                         .arg(cars.at(below(int(cars.size()))))
                                         .arg(toAr ? "true" : "false")));
        }
        if (kind < 76) {
            if (prepaids.isEmpty())
                return QStringLiteral("no prepaid to split");
            const qint64 p = prepaids.at(below(int(prepaids.size())));
            const qint64 whole = centsOf(QStringLiteral("SELECT amount FROM quendrix.pl_buyer_payment WHERE id = %1").arg(p));
            const qint64 chunk = cents(1, qMax<qint64>(1, whole - 1));
            return QStringLiteral("split %1 at %2: %3")
                .arg(p)
                .arg(amount(chunk))
                .arg(answer(session, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.split_buyer_payment(%1, %2)").arg(p).arg(amount(chunk))));
        }
        if (kind < 86) {
            // The money the receipt took goes back to the buyer with it (prepaids open again), and
            // the cash a counter receipt paid out comes back.
            const qint64 taken = centsOf(QStringLiteral("SELECT coalesce(sum(CASE WHEN outgoing = 1 THEN -amount ELSE amount END), 0) "
                                                        "FROM quendrix.pl_buyer_payment WHERE receipt_id = %1 "
                                                        "AND (nvl(complex, 0) = 0 OR nvl(outgoing, 0) = 1) "
                                                        "AND payment_type_id NOT IN (6, 10, 11)")
                                             .arg(receipt));
            const qint64 received = centsOf(QStringLiteral("SELECT coalesce(sum(amount), 0) FROM quendrix.pl_buyer_payment WHERE receipt_id = %1 "
                                                           "AND nvl(complex, 0) = 0 AND nvl(outgoing, 0) = 0 AND payment_type_id NOT IN (6, 10, 11)")
                                                .arg(receipt));
            const QString r = answer(session, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(receipt));
            if (r.isEmpty()) {
                m_paidIn -= taken;
                m_received -= received;
            }
            return QStringLiteral("delete %1: %2").arg(receipt).arg(r);
        }
        if (kind < 93)
            return QStringLiteral("clear %1: %2")
                .arg(receipt)
                .arg(answer(session, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.clear_buyer_payment_type_2(%1)").arg(receipt)));
        const QList<qint64> checks = ids(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment WHERE receipt_id = %1 AND payment_type_id = 2 "
                                                        "AND deposited_date IS NULL ORDER BY id")
                                             .arg(receipt));
        if (checks.isEmpty())
            return QStringLiteral("no check on %1").arg(receipt);
        return QStringLiteral("deposit %1: %2")
            .arg(checks.first())
            .arg(answer(session, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.mark_checks('deposit', ARRAY[%1])").arg(checks.first())));
    }

    // The first thing wrong with the books, or empty.
    QString wrong()
    {
        const QString pool = QString::number(m_pool);
        const QList<qint64> unbalanced = ids(QStringLiteral(
            "SELECT R.id FROM quendrix.pl_buyer_payment_receipt R WHERE R.pool_id = %1 AND R.receipt_done = 1 "
            "AND (SELECT coalesce(sum(CASE WHEN P.outgoing = 1 THEN -P.amount ELSE P.amount END), 0) FROM quendrix.pl_buyer_payment P "
            "     WHERE P.receipt_id = R.id) "
            " <> (SELECT coalesce(sum(quendrix.pl_sale_total_due(AI)), 0) FROM quendrix.pl_auction_inventory AI WHERE AI.receipt_id = R.id) "
            "  + (SELECT coalesce(sum(C.amount), 0) FROM quendrix.pl_company_charges C WHERE C.receipt_id = R.id) "
            // A counter receipt pays nothing: its money is what it moved on the account.
            "  + CASE WHEN R.name IN ('Paid On Account', 'Taken From Account') "
            "         THEN (SELECT coalesce(sum(H.amount), 0) FROM quendrix.pl_company_onaccount H WHERE H.receipt_id = R.id) ELSE 0 END "
            "ORDER BY 1")
                                                 .arg(pool));
        if (!unbalanced.isEmpty())
            return QStringLiteral("receipt %1 does not net to zero").arg(unbalanced.first());
        const QList<qint64> stray = ids(QStringLiteral(
            "SELECT AI.inventory_id FROM quendrix.pl_auction_inventory AI JOIN quendrix.pl_inventory I ON I.id = AI.inventory_id "
            "WHERE I.pool_id = %1 AND nvl(AI.is_paid, 0) <> 0 "
            "AND (NOT EXISTS (SELECT 1 FROM quendrix.pl_buyer_payment_receipt R WHERE R.id = AI.receipt_id AND R.pool_id = %1 AND R.receipt_done = 1) "
            "     OR I.receipt_id IS DISTINCT FROM AI.receipt_id "
            "     OR (SELECT count(*) FROM quendrix.pl_auction_inventory X WHERE X.inventory_id = AI.inventory_id AND nvl(X.is_paid, 0) <> 0) <> 1) "
            "ORDER BY 1")
                                            .arg(pool));
        if (!stray.isEmpty())
            return QStringLiteral("vehicle %1 is paid but not on exactly one receipt that pays it").arg(stray.first());
        // A vehicle a floor plan pays for is settled by the finance company, not by the buyer.
        const qint64 settled = centsOf(QStringLiteral("SELECT (SELECT coalesce(sum(quendrix.pl_sale_total_due(AI)), 0) FROM quendrix.pl_auction_inventory AI "
                                                      "JOIN quendrix.pl_inventory I ON I.id = AI.inventory_id "
                                                      "WHERE nvl(AI.is_paid, 0) <> 0 AND AI.auction_id = %1 AND nvl(I.fp_company_id, 0) = 0) "
                                                      "+ (SELECT coalesce(sum(amount), 0) FROM quendrix.pl_company_charges WHERE company_id = %2 "
                                                      "AND nvl(receipt_id, 0) <> 0)")
                                           .arg(m_auction)
                                           .arg(m_company));
        const qint64 credit = centsOf(QStringLiteral("SELECT (SELECT coalesce(sum(CASE WHEN outgoing = 1 THEN -amount ELSE amount END), 0) "
                                                     "FROM quendrix.pl_buyer_payment WHERE company_id = %1 AND nvl(receipt_id, 0) = 0) "
                                                     "+ (SELECT nvl(on_account, 0) FROM quendrix.pl_company WHERE id = %1)")
                                          .arg(m_company));
        if (settled + credit != m_paidIn)
            return QStringLiteral("the buyer paid %1, the books hold %2 settled and %3 open credit")
                .arg(amount(m_paidIn), amount(settled), amount(credit));
        const qint64 balance = centsOf(QStringLiteral("SELECT nvl(on_account, 0) FROM quendrix.pl_company WHERE id = %1").arg(m_company));
        if (balance < -kCreditLimit)
            return QStringLiteral("the company owes %1 on account, beyond its credit limit").arg(amount(-balance));
        const QList<qint64> unbacked = ids(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment WHERE company_id = %1 AND nvl(receipt_id, 0) = 0 "
                                                          "AND payment_type_id IN (6, 10, 11) ORDER BY 1")
                                               .arg(m_company));
        if (!unbacked.isEmpty())
            return QStringLiteral("payment %1 is an open prepaid of a kind that brought no money").arg(unbacked.first());
        // The buyers' deposit counts what the buyer paid in, once.
        const qint64 deposited = centsOf(QStringLiteral("SELECT coalesce(sum(amount), 0) FROM quendrix.vw_pl_report_deposit WHERE deposit_kind = 'BUYER' "
                                                        "AND payment_id IN (SELECT id FROM quendrix.pl_buyer_payment WHERE company_id = %1)")
                                             .arg(m_company));
        if (deposited != m_received)
            return QStringLiteral("the buyer handed over %1, the deposit counts %2").arg(amount(m_received), amount(deposited));
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        const qint64 domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Property') RETURNING id")).toLongLong();
        m_pool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) VALUES ('PRP', 'Property Pool', %1, %1) "
                                      "RETURNING id")
                           .arg(domain))
                     .toInt();
        m_company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) VALUES (%1, 'PD', 'Property Dealers', 1) "
                                         "RETURNING id")
                              .arg(domain))
                        .toLongLong();
        for (qint64 &bidder : m_bidders)
            bidder = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Bidder') RETURNING id").arg(m_company))
                         .toLongLong();
        m_auction = value(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'P1', trunc(sysdate())) RETURNING id")
                              .arg(m_pool))
                        .toLongLong();
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_type (id, name) VALUES (9, 'Floor Plan') ON CONFLICT (id) DO NOTHING"));
        m_floorPlan = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, company_type_id) VALUES (%1, 'FP', 'Finance', 9) "
                                           "RETURNING id")
                                .arg(domain))
                          .toLongLong();
        m_sessions[0] = m_db->openSession(QStringLiteral("first"), QStringLiteral("zelto_session_user"), m_pool, false);
        m_sessions[1] = m_db->openSession(QStringLiteral("second"), QStringLiteral("zelto_session_user"), m_pool, false);
        QVERIFY(m_sessions[0].isOpen() && m_sessions[1].isOpen());
        QCOMPARE(answer(m_sessions[0], QStringLiteral("SELECT quendrix.pl_buyer_set_credit_limit(%1, %2)").arg(m_company).arg(amount(kCreditLimit))),
                 QStringLiteral("1"));
    }

    void booksHoldAfterEveryStep()
    {
        QStringList done;
        int posted = 0;
        for (int n = 1; n <= 300; ++n) {
            const QString what = step();
            done << QStringLiteral("%1: %2").arg(n).arg(what);
            if (what.startsWith(QLatin1String("post")) && what.endsWith(QLatin1String(": 0")))
                ++posted;
            const QString fault = wrong();
            if (!fault.isEmpty())
                QFAIL(qPrintable(QStringLiteral("after step %1 (%2): %3\nthe last steps:\n%4").arg(n).arg(what, fault, done.mid(qMax(0, done.size() - 12)).join('\n'))));
        }
        // The run did what it is for: many receipts, not a run of refusals.
        QVERIFY2(posted > 30, qPrintable(done.join('\n')));
    }
};

} // namespace tst_moneyproperty_db

QTEST_GUILESS_MAIN(tst_moneyproperty_db::TestMoneyPropertyDb)
#include "tst_moneyproperty_db.moc"
