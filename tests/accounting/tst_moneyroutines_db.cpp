// What the money routines check themselves, called by a clerk of the pool speaking SQL directly
// (the client's own checks never run): every amount they are given must be a number of whole
// cents, of the sign its kind has and within the money columns; a buyer receipt must hold payments
// that equal what it closes, On Account within the credit; a vendor receipt pays each vehicle the
// server's own result; the advance run pays only vehicles due by their vendor's rule, under a
// process id of the server's; an adjusted resulting check keeps its receipt netting to zero.
// Every refusal leaves the books as they were.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <memory>

namespace tst_moneyroutines_db {

// Runs SQL against a test database over two connections: m_db writes the fixture rows and reads
// results back, while m_clerk carries the calls to the routines under test. initTestCase builds
// one pool with its buyers, vendor and auction, and the later tests share those rows and add their
// own vehicles and receipts. Refusals are proved by taking a books() fingerprint, making the call
// and comparing a second fingerprint. Nothing is cleaned up between tests, so what one test posts
// stays for the next. Qt Test runs the slots in declared order, and the credit figures of the
// balance test rely on the earlier test leaving them alone.
class TestMoneyRoutinesDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // A separate session, so the routines run as the clerk while fixture writes and checks go
    // through m_db. Opened last in initTestCase because it needs the pool's id.
    QSqlDatabase m_clerk;
    // The ids below are filled once by initTestCase and only read afterwards.
    int m_pool = 0;
    qint64 m_domain = 0, m_company = 0, m_bidder = 0, m_public = 0, m_publicBidder = 0, m_auction = 0;
    qint64 m_vendor = 0, m_office = 0;
    // Last stock number handed out; soldCar raises it before use, so the first vehicle gets 7001.
    // The unsold vehicle in the advance run test takes 7999 directly, so soldCar has to stay below
    // that number.
    int m_stock = 7000;

    // Reads through m_db, not the clerk's session, so what it sees has to be committed when a
    // routine has changed it.
    QVariant value(const QString &sql) { return m_db->value(sql); }
    // Appends RETURNING id to an INSERT, so the statement passed in must not end with its own
    // RETURNING or a semicolon.
    qint64 id(const QString &sql)
    {
        // A failed insert yields no value, which converts to 0. The warning below then shows the
        // statement, and the caller carries on with that 0.
        const qint64 made = value(sql + QStringLiteral(" RETURNING id")).toLongLong();
        if (made <= 0)
            qWarning() << sql << m_db->error();
        return made;
    }
    // QVERIFY2 returns only from this helper: a failing statement marks the test as failed, but
    // the calling function continues with its next line.
    void exec(const QString &sql) { QVERIFY2(m_db->exec(sql), qPrintable(sql + QStringLiteral(": ") + m_db->error())); }

    // The first row of a statement run in the clerk's session as texts ("null" for none), or the
    // error text as the only value.
    QStringList call(const QString &sql)
    {
        // Bound to the clerk's connection. Without the argument QSqlQuery would use the
        // application's default connection.
        QSqlQuery q(m_clerk);
        // The "error: " prefix is what the acceptance checks look for, so a raised exception and a
        // returned result code can be told apart in the same list.
        if (!q.exec(sql))
            return {QStringLiteral("error: ") + q.lastError().databaseText()};
        // No row gives an empty list. The acceptance checks test for that before they read the
        // first value.
        if (!q.next())
            return {};
        QStringList values;
        // A null becomes the word "null" while an empty text stays empty, so a test can demand one
        // or the other. QStringList{QString()} therefore matches an empty text and not a null.
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        return values;
    }

    // Everything the routines could change, as one text: payments and receipts, vehicle
    // payments, A/R charges, balances and limits, the vehicles' paid and billed state.
    QString books()
    {
        // Each table is folded into one string in id order, so the same rows give the same hash
        // whatever order they are read in. Added and deleted rows show as well as changed ones.
        // The whole tables are covered, not just the current test's rows, so fixture rows must be
        // inserted before the first fingerprint is taken. A column that a routine starts to change
        // needs adding here, or a refusal that alters it would go unnoticed.
        return value(QStringLiteral(
                         "SELECT md5(concat_ws('|', "
                         "(SELECT string_agg(concat_ws(',', id, amount, receipt_id, amount_original, outgoing), ';' ORDER BY id) FROM quendrix.pl_buyer_payment), "
                         "(SELECT string_agg(concat_ws(',', id, receipt_done), ';' ORDER BY id) FROM quendrix.pl_buyer_payment_receipt), "
                         "(SELECT string_agg(concat_ws(',', id, amount, incoming, type, receipt_id), ';' ORDER BY id) FROM quendrix.pl_vendor_payment), "
                         "(SELECT string_agg(concat_ws(',', id, amount, receipt_id), ';' ORDER BY id) FROM quendrix.pl_company_charges), "
                         "(SELECT string_agg(concat_ws(',', id, on_account, credit_limit), ';' ORDER BY id) FROM quendrix.pl_company), "
                         "(SELECT string_agg(concat_ws(',', id, on_account, credit_limit), ';' ORDER BY id) FROM quendrix.pl_orgbox), "
                         "(SELECT string_agg(concat_ws(',', id, vendor_billed_date, vendor_paid_date, adv_vendor_payment_id, fp_amount), ';' ORDER BY id) FROM quendrix.pl_inventory), "
                         "(SELECT string_agg(concat_ws(',', id, is_paid, receipt_id), ';' ORDER BY id) FROM quendrix.pl_auction_inventory)))"))
            .toString();
    }

    // Writes the vehicle and its auction line, with the buyer's payment still open. The buyer owes
    // sale plus fee: 240 and 10 make the 250 that the balance test posts. Amounts are texts so
    // that they reach SQL as exact literals and never pass through a double.
    qint64 soldCar(const QString &sale, const QString &fee, qint64 bidder)
    {
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, sale_date, auction_id, bid_paid, action_pending, "
                                             "filing_id, paid_date) VALUES (%1, %2, trunc(sysdate()) - 10, %3, %4, 1, %5, NULL)")
                                  .arg(m_pool)
                                  .arg(++m_stock)
                                  .arg(m_auction)
                                  .arg(sale)
                                  .arg(m_office));
        // The sale fills both sale_amount and bid_amount. The last arg() takes two texts and fills
        // the remaining markers %4 and %5 together.
        exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, sale_amount, bid_amount, "
                            "buyer_fee) VALUES (%1, %2, %3, 1, %4, %4, %5)")
                 .arg(m_auction)
                 .arg(car)
                 .arg(bidder)
                 .arg(sale, fee));
        // The inventory id, not the auction line's; the routines are given this id together with
        // the auction's.
        return car;
    }
    // A receipt as the desk writes it before the posting, with its payment rows: (type, amount).
    qint64 waitingReceipt(qint64 company, qint64 bidder, const QList<QPair<int, QString>> &payments, qint64 floorPlan = 0)
    {
        // The payments refer to the receipt, so it has to exist before them. An empty payment list
        // leaves a receipt with no payments, which is one of the refused cases.
        const qint64 r = id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, complex) "
                                           "VALUES (%1, %2, %3, 0)")
                                .arg(m_pool)
                                .arg(bidder)
                                .arg(company));
        // Only a payment of type 10 carries the floor plan company; the other types get 0 even
        // when the receipt names one.
        for (const auto &[type, amount] : payments)
            exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (receipt_id, pool_id, company_id, orgbox_id, vendor_or_buyer, "
                                "payment_type_id, amount, complex, outgoing, fp_company_id, description) "
                                "VALUES (%1, %2, %3, %4, 'BUYER', %5, %6, 0, 0, %7, 'taken')")
                     .arg(r)
                     .arg(m_pool)
                     .arg(company)
                     .arg(bidder)
                     .arg(type)
                     .arg(amount)
                     .arg(type == 10 ? floorPlan : 0));
        return r;
    }
    // Posts exactly one vehicle. The total is pasted in unquoted, so it may be a plain number or
    // an expression such as 'NaN'::numeric.
    static QString postSql(qint64 receipt, qint64 car, qint64 auction, const QString &carsTotal, qint64 floorPlan = 0)
    {
        return QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_buyer_receipt(%1, ARRAY[%2], ARRAY[%3], '{}', '{}', %4, 0, 0, %5)")
            .arg(receipt)
            .arg(car)
            .arg(auction)
            .arg(carsTotal)
            .arg(floorPlan);
    }
    // Inserts a payment that belongs to no receipt yet. Both sides live in the same table and are
    // told apart by the side text, which is why a vendor's prepaid is a pl_buyer_payment row too.
    qint64 openPrepaid(const QString &side, qint64 company, qint64 entity, const QString &amount)
    {
        return id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, pool_id, vendor_or_buyer, complex, type, "
                                 "payment_type_id, amount, outgoing) VALUES (%1, %2, %3, '%4', 2, 4, 1, %5, 0)")
                      .arg(company)
                      .arg(entity)
                      .arg(m_pool)
                      .arg(side, amount));
    }
    // A vehicle of the vendor's office, sold ten days ago for the amount, not billed.
    qint64 vendorCar(const QString &sale, bool buyerPaid = true)
    {
        // With no fee the buyer owes the sale alone. soldCar files the vehicle under the vendor's
        // office, which makes it one the vendor can be paid for.
        const qint64 car = soldCar(sale, QStringLiteral("0"), m_bidder);
        // soldCar leaves paid_date null. Passing false keeps it so, which is how the advance run
        // test gets a vehicle that is not yet due.
        if (buyerPaid)
            exec(QStringLiteral("UPDATE quendrix.pl_inventory SET paid_date = trunc(sysdate()) - 5 WHERE id = %1").arg(car));
        return car;
    }

private Q_SLOTS:
    // The order follows the references: domain, pool, companies, their offices and bidders,
    // auction, and last the clerk's session. Qt Test runs none of the tests if this function
    // fails.
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = id(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Amounts')"));
        // The one domain serves as both the buyer and the vendor domain, so all the companies
        // below belong to the pool's domain.
        m_pool = int(id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) VALUES ('AMT', 'Amounts Pool', %1, %1)")
                            .arg(m_domain)));
        // Limit 100 plus balance 50 gives the company 150 of credit, the edge the On Account cases
        // probe with 150 and 150.01.
        m_company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, credit_limit, on_account) "
                                      "VALUES (%1, 'DB', 'Dealer Buyers', 1, 100, 50)")
                           .arg(m_domain));
        // The bidder's own figures are deliberately far larger than the company's: a check that
        // read the bidder here would let 150.01 through and fail the test.
        m_bidder = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, credit_limit, on_account) VALUES (%1, 6, 'Dee', 5000, 5000)")
                          .arg(m_company));
        // The reverse arrangement: the company has ample credit and its bidder little, so a check
        // that read the company would accept the 20.01 that must be refused.
        m_public = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, company_type_id, credit_limit, on_account) "
                                     "VALUES (%1, 'PB', 'Public Buyers', 1, 12, 5000, 5000)")
                          .arg(m_domain));
        // Limit 20 and balance 0 leave 20 of credit, one cent less than the case tries to draw.
        m_publicBidder = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, credit_limit, on_account) "
                                           "VALUES (%1, 6, 'Walk In', 20, 0)")
                                .arg(m_public));
        // Pay type 1 with 0 days makes a vehicle due as soon as its buyer has paid, which the
        // advance run test relies on.
        m_vendor = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor, adv_vendor_pay_type, adv_vendor_pay_days, "
                                     "vendor_check_grouping, paid_payment_type) VALUES (%1, 'VI', 'Vendor Insurance', 1, 1, 0, 0, 2)")
                          .arg(m_domain));
        m_office = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Claims Office')").arg(m_vendor));
        m_auction = id(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'AM1', trunc(sysdate()) - 10)").arg(m_pool));
        m_clerk = m_db->openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), m_pool, false);
        // A closed session would answer each statement with an error, and the amount test would
        // count those errors as refusals.
        QVERIFY(m_clerk.isOpen());
    }

    // Each money routine given what is no amount of its kind: refused, and the books unchanged.
    // A routine "accepts" when it answers as it does on success.
    void amountsRefusedByEveryRoutine()
    {
        // Pairs a statement builder with the test for its success, because the routines report
        // success in different ways: an empty text, a zero, a positive id or simply no error.
        struct Routine
        {
            const char *name;
            // The amount is a piece of SQL text, not a number, so values that a C++ type or a
            // bound parameter might alter still arrive as written.
            std::function<QString(const QString &amount)> sql;
            std::function<bool(const QStringList &answer)> accepted;
        };
        // Success for routines whose result text is only filled on refusal: a null or an empty
        // text counts, an error does not.
        const auto noText = [](const QStringList &a) { return !a.isEmpty() && !a.first().startsWith(QLatin1String("error")) && (a.first() == QLatin1String("null") || a.first().isEmpty()); };
        // The inner lambda copies the wanted text, since it outlives this call inside the routines
        // list.
        const auto firstIs = [](const QString &wanted) {
            return [wanted](const QStringList &a) { return !a.isEmpty() && a.first() == wanted; };
        };
        // For routines that refuse by raising an exception: whatever they return, null included,
        // counts as accepted.
        const auto noError = [](const QStringList &a) { return !a.isEmpty() && !a.first().startsWith(QLatin1String("error")); };

        // One set of rows serves all the attempts below. That works because a refusal must leave
        // the books unchanged, so each attempt starts from the same state.
        const qint64 car = soldCar(QStringLiteral("100"), QStringLiteral("0"), m_bidder);
        // The single payment of 100 equals the vehicle's price without a fee, so the total passed
        // to the posting is the only thing wrong. The same receipt is posted with 100 at the end.
        const qint64 receipt = waitingReceipt(m_company, m_bidder, {{1, QStringLiteral("100")}});
        const qint64 buyerPrepaid = openPrepaid(QStringLiteral("BUYER"), m_company, m_bidder, QStringLiteral("80"));
        const qint64 vendorPrepaid = openPrepaid(QStringLiteral("VENDOR"), m_vendor, m_office, QStringLiteral("80"));
        const qint64 charge = id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount) "
                                                "VALUES (%1, %2, 'BUYER', 'Storage', 40)")
                                     .arg(m_company)
                                     .arg(m_pool));
        // Sold for 300 with the buyer's payment in, so an unpaid buyer is not the reason for a
        // refusal.
        const qint64 vcar = vendorCar(QStringLiteral("300"));

        const QList<Routine> routines = {
            {"pl_post_buyer_receipt", [&](const QString &a) { return postSql(receipt, car, m_auction, a); }, firstIs(QStringLiteral("0"))},
            {"pl_close_buyer_selection",
             [&](const QString &a) {
                 // The prepaid of 80 is part of the selection, matching the literal 80 in the
                 // call; only the argument before it varies.
                 return QStringLiteral("SELECT pkg_pl_complex_payment.pl_close_buyer_selection(%1, ARRAY[%2], ARRAY[%3], '{}', ARRAY[%4], %5, 0, 80, 1, '', 0, 0)")
                     .arg(m_bidder).arg(car).arg(m_auction).arg(buyerPrepaid).arg(a);
             },
             [](const QStringList &a) { return !a.isEmpty() && a.first().toLongLong() > 0; }},
            {"split_buyer_payment",
             [&](const QString &a) { return QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.split_buyer_payment(%1, %2)").arg(buyerPrepaid).arg(a); },
             noText},
            {"split_vendor_payment",
             [&](const QString &a) { return QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.split_vendor_payment(%1, %2)").arg(vendorPrepaid).arg(a); },
             noText},
            {"pl_pay_company_charges",
             [&](const QString &a) {
                 return QStringLiteral("SELECT oresult, ocode FROM pkg_pl_complex_payment.pl_pay_company_charges('BUYER', %1, 0, 1, '77', ARRAY[%2], %3)")
                     .arg(m_company).arg(charge).arg(a);
             },
             [](const QStringList &a) { return a.size() == 2 && a.first().isEmpty() && a.at(1) == QLatin1String("0"); }},
            {"save_company_payment",
             [&](const QString &a) {
                 return QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.save_company_payment(0, 'BUYER', %1, %2, 1, %3, 'x', '', 0)")
                     .arg(m_company).arg(m_bidder).arg(a);
             },
             noText},
            {"pl_buyer_change_on_account",
             [&](const QString &a) { return QStringLiteral("SELECT pl_buyer_change_on_account(%1, %2, 0, 'deposit')").arg(m_company).arg(a); }, noError},
            {"pl_bidder_change_on_account",
             [&](const QString &a) { return QStringLiteral("SELECT pl_bidder_change_on_account(%1, %2, 1, 'take')").arg(m_publicBidder).arg(a); }, noError},
            {"pl_buyer_set_credit_limit",
             [&](const QString &a) { return QStringLiteral("SELECT pl_buyer_set_credit_limit(%1, %2)").arg(m_company).arg(a); }, noError},
            {"pl_post_vendor_receipt",
             [&](const QString &a) {
                 // The amount stands both as the vehicle's result and as the receipt's total, so
                 // the two agree with each other and a refusal cannot come from a mismatch between
                 // them.
                 return QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_vendor_receipt(%1, %2, ARRAY[%3], ARRAY[%4]::numeric[], '{}', '{}', %4, 0, 0, "
                                       "2, 11, 'Check', '1234', 'Payee', 0, 0)")
                     .arg(m_vendor).arg(m_office).arg(vcar).arg(a);
             },
             [](const QStringList &a) { return !a.isEmpty() && a.first().toLongLong() > 0; }},
            {"post_auto_receipt",
             [&](const QString &a) {
                 return QStringLiteral("SELECT pkg_pl_complex_payment.post_auto_receipt(%1, %2, ARRAY[%3], ARRAY[%4]::numeric[], 2, 'Check', 4321, 'Payee')")
                     .arg(m_vendor).arg(m_office).arg(vcar).arg(a);
             },
             [](const QStringList &a) { return !a.isEmpty() && a.first().toLongLong() > 0; }},
            {"pl_post_advance_run",
             [&](const QString &a) {
                 return QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.pl_post_advance_run("
                                       "'[{\"id\": %1, \"proceeds\": \"%2\", \"payment\": 1, \"paid\": 1, \"check\": \"555\"}]', "
                                       "'[{\"check_num\": \"555\", \"amount\": \"%2\", \"vendor_id\": %3, \"filing_id\": %4, \"payment_type\": 2, "
                                       "\"payee\": \"P\", \"vendor_name\": \"V\"}]')")
                     .arg(vcar).arg(a).arg(m_vendor).arg(m_office);
             },
             [](const QStringList &a) { return !a.isEmpty() && a.first().toLongLong() > 0; }},
        };
        // NaN, the infinities, a negative amount, half a cent and the largest amount the money
        // type holds (beyond every money column).
        const QStringList amounts = {QStringLiteral("'NaN'::numeric"), QStringLiteral("'Infinity'::numeric"), QStringLiteral("'-Infinity'::numeric"),
                                     QStringLiteral("-1.00"), QStringLiteral("0.005"), QStringLiteral("922337203685477.5807")};
        // Twelve routines with six amounts each, less the one skipped pair, make 71 attempts.
        for (const Routine &routine : routines) {
            for (const QString &amount : amounts) {
                // A single company payment entered by hand may be a correction below 0.
                if (amount == QLatin1String("-1.00") && QLatin1String(routine.name) == QLatin1String("save_company_payment"))
                    continue;
                // Taken anew for each attempt, so a change is reported against the routine and
                // amount that caused it.
                const QString before = books();
                const QStringList answer = call(routine.sql(amount));
                const QString what = QStringLiteral("%1 with %2: %3").arg(QLatin1String(routine.name), amount, answer.join(QLatin1Char(' ')));
                // Checked before the books: a routine that reports success for a bad amount fails
                // here even if it wrote nothing.
                QVERIFY2(!routine.accepted(answer), qPrintable(what));
                QVERIFY2(books() == before, qPrintable(what + QStringLiteral(" changed the books")));
            }
        }
        // The plain NaN is refused by the columns themselves, whoever writes it.
        QVERIFY(!m_db->exec(QStringLiteral("UPDATE quendrix.pl_company_charges SET amount = 'NaN' WHERE id = %1").arg(charge)));
        // Run through m_db without any routine, so the refusal comes from the table itself.
        QVERIFY(!m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET credit_limit = -5 WHERE id = %1").arg(m_company)));
        // Relies on the receipt still having its payment row. An UPDATE that matches no row
        // succeeds, and the check would then fail.
        QVERIFY(!m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET amount = -5 WHERE receipt_id = %1").arg(receipt)));

        // The routines still work with amounts of their kind.
        QCOMPARE(call(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.split_buyer_payment(%1, 33.33)").arg(buyerPrepaid)), QStringList{QString()});
        // Splitting 80 at 33.33 must leave 46.67. The nvl picks up both parts: the original has no
        // id_original and matches by its own id, and the new row points back to it. The sum shows
        // that no cent was lost in the split.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(amount::text, ' ' ORDER BY amount) || ' / ' || sum(amount) FROM quendrix.pl_buyer_payment "
                                      "WHERE nvl(id_original, id) = %1")
                           .arg(buyerPrepaid))
                     .toString(),
                 QStringLiteral("33.33 46.67 / 80.00"));
        // Posting the same receipt and vehicle with the right total shows that the earlier
        // refusals were due to the amounts and not to the fixture.
        QCOMPARE(call(postSql(receipt, car, m_auction, QStringLiteral("100"))), QStringList{QStringLiteral("0")});
    }

    // The receipts a buyer posting refuses before anything closes, or once its items are
    // closed, and the ones it takes: the credit is the limit plus the balance of the account
    // the receipt draws on (the public buyers company's bidder's own).
    void receiptPaymentsMustBalance()
    {
        // One receipt to post against a vehicle costing 250; payments are pairs of payment type
        // and amount.
        struct Case
        {
            const char *name;
            bool publicBuyer;
            QList<QPair<int, QString>> payments;
            // Used twice: on the type 10 payment rows and as the floor plan argument of the
            // posting. The case without a floor plan payment is refused because only the argument
            // carries it.
            qint64 floorPlan;
            QString refusal; // empty: posted
        };
        // Has to exist before the cases are listed, as two of them hold its id.
        const qint64 planner = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'FPF', 'Floor Finance')")
                                      .arg(m_domain));
        // Each list is set against 250. 249.99 is a cent short and 200 + 50.01 a cent over, while
        // 300 - 50 adds up exactly and is refused for its negative line alone. Both credit cases
        // also add up (150.01 + 99.99 and 20.01 + 229.99), so only the credit can stop them.
        // Posted cases stay in the database, so the 150.01 case must run before the one that draws
        // the full 150.
        const QList<Case> cases = {
            {"no payment", false, {}, 0, QStringLiteral("at least one payment")},
            {"payments short of the vehicle", false, {{1, QStringLiteral("249.99")}}, 0, QStringLiteral("do not equal")},
            {"payments beyond the vehicle", false, {{1, QStringLiteral("200")}, {2, QStringLiteral("50.01")}}, 0, QStringLiteral("do not equal")},
            {"a negative line balancing a larger one", false, {{1, QStringLiteral("300")}, {6, QStringLiteral("-50")}}, 0, QStringLiteral("cannot be negative")},
            {"On Account beyond limit and balance", false, {{6, QStringLiteral("150.01")}, {1, QStringLiteral("99.99")}}, 0,
             QStringLiteral("exceeding Buyer Company Credit Limit more than $0.01")},
            {"On Account up to limit and balance", false, {{6, QStringLiteral("150")}, {1, QStringLiteral("100")}}, 0, QString()},
            {"a public buyer's own limit", true, {{6, QStringLiteral("20.01")}, {1, QStringLiteral("229.99")}}, 0,
             QStringLiteral("exceeding Buyer Bidder Credit Limit more than $0.01")},
            {"floor plan company without a floor plan payment", false, {{1, QStringLiteral("250")}}, planner, QStringLiteral("Floor Plan")},
            {"one floor plan payment", false, {{10, QStringLiteral("250")}}, planner, QString()},
            {"balanced", false, {{1, QStringLiteral("100")}, {2, QStringLiteral("150")}}, 0, QString()},
        };
        for (const Case &k : cases) {
            const qint64 company = k.publicBuyer ? m_public : m_company;
            const qint64 bidder = k.publicBuyer ? m_publicBidder : m_bidder;
            // A new vehicle and receipt for each case, since a refused receipt stays waiting and a
            // posted vehicle cannot serve again.
            const qint64 car = soldCar(QStringLiteral("240"), QStringLiteral("10"), bidder);
            const qint64 r = waitingReceipt(company, bidder, k.payments, k.floorPlan);
            // Taken after the fixture inserts, so the comparison covers only what the posting did.
            const QString before = books();
            const QStringList answer = call(postSql(r, car, m_auction, QStringLiteral("250"), k.floorPlan));
            if (k.refusal.isEmpty()) {
                QVERIFY2(answer == QStringList{QStringLiteral("0")}, qPrintable(QLatin1String(k.name) + QStringLiteral(": ") + answer.join(' ')));
                // The zero result alone would not show that the vehicle was closed, so its auction
                // line is read as well.
                QCOMPARE(value(QStringLiteral("SELECT is_paid FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(car)).toInt(), 1);
            } else {
                // Looks for a part of the message, so the refusal may arrive as a returned text or
                // behind the "error: " prefix. Naming the reason keeps a case from passing on some
                // unrelated error.
                QVERIFY2(answer.size() == 1 && answer.first().contains(k.refusal),
                         qPrintable(QLatin1String(k.name) + QStringLiteral(": ") + answer.join(' ')));
                QVERIFY2(books() == before, k.name);
            }
        }
    }

    // A vendor receipt's results are compared vehicle by vehicle: two results swapped keep the
    // sum but are refused, leaving both vehicles unbilled.
    void vendorReceiptResultPerVehicle()
    {
        const qint64 first = vendorCar(QStringLiteral("500"));
        const qint64 second = vendorCar(QStringLiteral("200"));
        // Always passes the same two vehicles and the total of 700; only the order of the results
        // differs between calls.
        const auto post = [&](const QString &results) {
            return call(QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_vendor_receipt(%1, %2, ARRAY[%3, %4], '%5'::numeric[], '{}', '{}', 700, 0, 0, "
                                       "2, 11, 'Check', '9001', 'Payee', 0, 0)")
                            .arg(m_vendor)
                            .arg(m_office)
                            .arg(first)
                            .arg(second)
                            .arg(results));
        };
        const QString before = books();
        // 200 + 500 still makes 700, so a comparison of totals would accept it. Vehicle by
        // vehicle, 200 is set against 500 and the answer is -2.
        QCOMPARE(post(QStringLiteral("{200,500}")), QStringList{QStringLiteral("-2")});
        QCOMPARE(books(), before);
        // Result and total are both the correct 500. The call differs from the accepted ones in
        // passing 1 where they pass 11, which leaves that value as the reason for the refusal.
        QCOMPARE(call(QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_vendor_receipt(%1, %2, ARRAY[%3], '{500}', '{}', '{}', 500, 0, 0, "
                                     "2, 1, 'Check', '9002', 'Payee', 0, 0)")
                          .arg(m_vendor)
                          .arg(m_office)
                          .arg(first)),
                 QStringList{QStringLiteral("-3")}); // offsets are of the Offset kind alone
        // Also shows that the two refused calls left both vehicles unbilled, since they can still
        // be posted here.
        const QStringList posted = post(QStringLiteral("{500,200}"));
        QVERIFY2(posted.size() == 1 && posted.first().toLongLong() > 0, qPrintable(posted.join(' ')));
        // Ordering by vehicle id puts the 500 first because that vehicle was inserted first.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(amount::text, ' ' ORDER BY inventory_id) FROM quendrix.pl_vendor_payment WHERE receipt_id = %1")
                           .arg(posted.first()))
                     .toString(),
                 QStringLiteral("500.00 200.00"));
    }

    // The advance run pays a vehicle only when its vendor's rule makes it due, judged on the
    // server, and under a process id the server draws itself.
    void advanceRunPaysWhatIsDue()
    {
        // Builds a run of one vehicle and at most one check. An empty check number sends no check
        // at all and marks the vehicle with "00" instead.
        const auto run = [&](qint64 car, const QString &proceeds, int payment, int paid, const QString &check, const QString &checkAmount) {
            const QString checks = check.isEmpty() ? QStringLiteral("[]")
                                                   : QStringLiteral("[{\"check_num\": \"%1\", \"amount\": \"%2\", \"vendor_id\": %3, \"filing_id\": %4, "
                                                                    "\"payment_type\": 2, \"payee\": \"P\", \"vendor_name\": \"V\"}]")
                                                         .arg(check, checkAmount)
                                                         .arg(m_vendor)
                                                         .arg(m_office);
            // The last arg() fills %5 and %6 in a single pass, so the check list's own text is not
            // searched for markers.
            return call(QStringLiteral("SELECT oresult, oprocess_id FROM pkg_pl_complex_payment.pl_post_advance_run("
                                       "'[{\"id\": %1, \"proceeds\": \"%2\", \"payment\": %3, \"paid\": %4, \"check\": \"%5\"}]', '%6')")
                            .arg(car)
                            .arg(proceeds)
                            .arg(payment)
                            .arg(paid)
                            .arg(check.isEmpty() ? QStringLiteral("00") : check, checks));
        };
        // The vendor is paid once the buyer paid (rule 1, no days).
        const qint64 unpaidByBuyer = vendorCar(QStringLiteral("800"), false);
        const qint64 loss = vendorCar(QStringLiteral("100"));
        // The charge of 150 against a sale of 100 gives a result of -50, the amount the loss case
        // sends.
        exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) VALUES (%1, 5, 'Tow', 150)").arg(loss));
        const qint64 due = vendorCar(QStringLiteral("800"));
        // Has no auction line and no sale date, but does have a paid date, so the missing sale is
        // what keeps it from being due.
        const qint64 unsold = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending, filing_id, paid_date) "
                                                "VALUES (%1, 7999, 1, %2, trunc(sysdate()))")
                                     .arg(m_pool)
                                     .arg(m_office));
        struct Case
        {
            const char *name;
            qint64 car;
            QString proceeds;
            int payment, paid;
            QString check, amount;
            QString result;
        };
        // The -3 cases are vehicles that are not due, and the -2 cases are due but claim the wrong
        // thing. The loss sends the correct -50 yet marks it as a payment, and the last case asks
        // 900 where the server finds 800.
        const QList<Case> cases = {
            {"the buyer has not paid", unpaidByBuyer, QStringLiteral("800"), 1, 1, QStringLiteral("301"), QStringLiteral("800"), QStringLiteral("-3")},
            {"never sold", unsold, QStringLiteral("0"), 0, 1, QString(), QString(), QStringLiteral("-3")},
            {"a loss paid as proceeds", loss, QStringLiteral("-50"), 1, 1, QStringLiteral("302"), QStringLiteral("50"), QStringLiteral("-2")},
            {"proceeds other than the server's", due, QStringLiteral("900"), 1, 1, QStringLiteral("303"), QStringLiteral("900"), QStringLiteral("-2")},
        };
        for (const Case &k : cases) {
            const QString before = books();
            const QStringList answer = run(k.car, k.proceeds, k.payment, k.paid, k.check, k.amount);
            // value(0) gives an empty text if no row came back, so the check fails with its
            // message instead of reading past the end of the list.
            QVERIFY2(answer.value(0) == k.result, qPrintable(QLatin1String(k.name) + QStringLiteral(": ") + answer.join(' ')));
            QVERIFY2(books() == before, k.name);
        }
        // Read after the refused runs and before the paying one. Sequence draws are not undone by
        // a rollback, so the refused runs may have moved it already; the check below therefore
        // asks for at least this number, not an exact one.
        const qint64 next = value(QStringLiteral("SELECT last_value + 1 FROM quendrix.seq_pl_adv_vendor_payment")).toLongLong();
        // The vehicle refused at 900 is paid at 800, so only the proceeds had stood in the way.
        const QStringList paid = run(due, QStringLiteral("800"), 1, 1, QStringLiteral("304"), QStringLiteral("800"));
        QCOMPARE(paid.value(0), QStringLiteral("1"));
        QVERIFY2(paid.value(1).toLongLong() >= next, qPrintable(paid.join(' ')));
        // Ties the returned process id to the vehicle, so the id reported is the one stored.
        QCOMPARE(value(QStringLiteral("SELECT adv_vendor_payment_id FROM quendrix.pl_inventory WHERE id = %1").arg(due)).toString(), paid.value(1));
        // The call passes no pool, so the one on the process row has to come from the server's
        // side.
        QCOMPARE(value(QStringLiteral("SELECT pool_id FROM quendrix.pl_adv_vendor_payment WHERE id = %1").arg(paid.value(1))).toInt(), m_pool);
        // The process id is no longer the client's to give.
        QVERIFY(call(QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_advance_run(999999, '[]', '[]')")).value(0).startsWith(QLatin1String("error")));
    }

    // A resulting check brought in line with the vehicle's result: its receipt's vehicles and
    // offsets still net to zero, and the check issued stays as issued.
    void adjustedCheckKeepsItsReceiptNetting()
    {
        // Starts without charges, so its result is the full 400 and the first posting agrees with
        // the server.
        const qint64 car = vendorCar(QStringLiteral("400"));
        const QStringList posted = call(QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_vendor_receipt(%1, %2, ARRAY[%3], '{400}', '{}', '{}', 400, 0, 0, "
                                                       "2, 11, 'Check', '9100', 'Payee', 0, 0)")
                                            .arg(m_vendor)
                                            .arg(m_office)
                                            .arg(car));
        // The answer is used as the receipt id from here on; a refusal code would make the later
        // queries find nothing.
        QVERIFY2(posted.size() == 1 && posted.first().toLongLong() > 0, qPrintable(posted.join(' ')));
        const QString receipt = posted.first();
        // The vehicles' payments (to the vendor above 0) against the offsets (in the receipt's
        // own direction), and the check the receipt issued.
        const auto netting = [&] {
            // Signs the amounts by direction, as both tables store them positive with a flag. The
            // first figure is vehicles minus offsets (auto = 1) and has to be 0; the second is the
            // issued check (auto = 2), kept out of the difference so that it can be watched
            // separately.
            return value(QStringLiteral("SELECT (SELECT sum(CASE WHEN incoming = 1 THEN -amount ELSE amount END) FROM quendrix.pl_vendor_payment "
                                        "WHERE receipt_id = %1) - (SELECT sum(CASE WHEN outgoing = 1 THEN -amount ELSE amount END) "
                                        "FROM quendrix.pl_buyer_payment WHERE receipt_id = %1 AND auto = 1) || ' / ' || "
                                        "(SELECT amount FROM quendrix.pl_buyer_payment WHERE receipt_id = %1 AND auto = 2)")
                             .arg(receipt))
                .toString();
        };
        QCOMPARE(netting(), QStringLiteral("0.00 / 400.00"));
        // The receipt has one vehicle and so one payment. The same id is used for both adjustments
        // and the final check, so the row has to be changed in place rather than replaced.
        const QString payment = value(QStringLiteral("SELECT id FROM quendrix.pl_vendor_payment WHERE receipt_id = %1").arg(receipt)).toString();
        // 400 - 125.50 leaves 274.50 for the vendor; 400 - 500 gives -100, which turns the
        // payment's direction round. The offsets have to follow both times while the check stays
        // at 400.
        for (const QString &charges : {QStringLiteral("125.50"), QStringLiteral("500")}) { // proceeds down, then a loss
            // Clears the previous round's charge. Otherwise the second round would total 625.50
            // and end at -225.50 instead of -100.
            exec(QStringLiteral("DELETE FROM quendrix.pl_inventory_charges WHERE inventory_id = %1").arg(car));
            exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) VALUES (%1, 6, 'Pool fee', %2)").arg(car).arg(charges));
            QCOMPARE(call(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.adjust_vendor_payment(%1)").arg(payment)), QStringList{QString()});
            QCOMPARE(netting(), QStringLiteral("0.00 / 400.00"));
        }
        // The loss of 100 is stored as a positive amount with incoming set to 1, not as a negative
        // payment.
        QCOMPARE(value(QStringLiteral("SELECT incoming || ' ' || amount FROM quendrix.pl_vendor_payment WHERE id = %1").arg(payment)).toString(),
                 QStringLiteral("1 100.00"));
    }
};

} // namespace tst_moneyroutines_db

// Needs no display, since it creates a QCoreApplication only. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_moneyroutines_db::TestMoneyRoutinesDb)
#include "tst_moneyroutines_db.moc"
