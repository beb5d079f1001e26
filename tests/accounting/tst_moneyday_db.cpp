// A whole money day of a pool, run through the routines the windows call, one step after another
// (ten sales; buyer receipts in cash, by check, split between the two, On Account and with an A/R
// charge; money paid in on account at the counter; vehicles taken off receipts to the account and to A/R, a receipt deleted, one cleared
// and its check paid back; a vendor receipt, proceeds checks, an advance run and a tow run; checks
// deposited, cleared and voided; the cashier's till closed and accepted; the month's journal).
// Then every figure a yard reconciles its bank and its books by is checked against a sum the test
// computes from the base rows: the bank deposit and the till's, the cash receipts and cash
// disbursements journals, the check registers, the Buyer On Account Report, Buyer Receivables and
// Seller Payables and Receivables, and the journal's classes against each other. On the next day
// the day's money, the vendor's side included, stays as it went, and all of it still agrees.
#include "moneypool.h"

#include <QTest>

#include <functional>

namespace tst_moneyday_db {

class TestMoneyDayDb : public MoneyPoolTest
{
    Q_OBJECT

    // The day's items, named as the steps use them.
    qint64 m_car[11] = {};
    qint64 m_storage = 0, m_titleSearch = 0, m_tower = 0, m_till = 0;
    qint64 m_cash = 0, m_check = 0, m_split = 0, m_onAccount = 0, m_withAr = 0, m_removals = 0, m_toAr = 0, m_deleted = 0;
    qint64 m_cleared = 0, m_voided = 0;

    struct Step
    {
        const char *what;
        std::function<QString()> run;
        QString expected;
    };

    QString oresult(const QString &routineCall) { return call(m_clerk, QStringLiteral("SELECT oresult FROM ") + routineCall); }

    // The ids of the buyer payments of a receipt (or of the A/R credit its removal made) of a kind.
    QString paymentIds(const QString &where)
    {
        return text(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM quendrix.pl_buyer_payment WHERE pool_id = %1 AND %2")
                        .arg(m_pool)
                        .arg(where));
    }

    // One sum of the base rows, as text of two decimals.
    QString sum(const QString &sql) { return text(QStringLiteral("SELECT cast(coalesce((%1), 0) AS numeric(14, 2))::text").arg(sql)); }
    // A column's total over a catalogue report's rows as the clerk runs it.
    QString reportTotal(const char *file, const char *column = "amount")
    {
        const QStringList rows = clerkRows(QStringLiteral("SELECT 'total', cast(coalesce(sum(R.%1), 0) AS numeric(14, 2))::text FROM (%2) R")
                                               .arg(QLatin1String(column), reportSql(file)));
        return rows.value(0).section(QLatin1Char(' '), 1);
    }
    // A register's checks of the pool, "number amount" by number.
    QString registerChecks(const char *view)
    {
        return text(QStringLiteral("SELECT coalesce(string_agg(doc_number || ' ' || amount, ', ' ORDER BY doc_number), '') FROM quendrix.%1 "
                                   "WHERE pool_id = %2")
                        .arg(QLatin1String(view))
                        .arg(m_pool));
    }

    // A catalogue report's amounts summed by day ("day amount"), signed as given, from the given
    // number of days back to today.
    QStringList byDay(const char *file, const char *day, const char *sign = "", int daysBack = 0)
    {
        QString sql = reportSql(file);
        const QString today = QStringLiteral("to_char(sysdate(), ");
        const int start = sql.indexOf(today); // the start date comes first
        if (start >= 0 && daysBack > 0)
            sql.replace(start, today.size(), QStringLiteral("to_char(sysdate() - %1, ").arg(daysBack));
        return clerkRows(QStringLiteral("SELECT to_char(trunc(R.%1), 'YYYY-MM-DD'), cast(%2sum(R.amount) AS numeric(14, 2))::text FROM (%3) R "
                                        "GROUP BY 1 ORDER BY 1")
                             .arg(QLatin1String(day), QLatin1String(sign), sql));
    }

    // Money a vendor pays in on its vehicle outside any receipt, as the vehicle's payments window
    // writes it (kind, payment type, amount, number): the vendor payment's id, or why not.
    QString paidIn(qint64 car, int kind, int paymentType, const QString &amount, const QString &number)
    {
        return call(m_clerk, QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, incoming, amount, the_date, num, type, description, "
                                            "manually_entered, pool_id, user_id, payment_type_id) VALUES (%1, 1, %2, trunc(sysdate()), '%3', %4, "
                                            "'Paid in', sysdate(), %5, 1, %6) RETURNING id")
                                 .arg(car)
                                 .arg(amount, number)
                                 .arg(kind)
                                 .arg(m_pool)
                                 .arg(paymentType));
    }

    QList<Step> day()
    {
        const QString ok;
        const QString posted = QStringLiteral("0");
        return {
            {"the buyer's credit limit", [this] { return call(m_clerk, QStringLiteral("SELECT quendrix.pl_buyer_set_credit_limit(%1, 3000)").arg(m_buyer)); },
             QStringLiteral("1")},
            {"the cashier opens a till",
             [this] {
                 m_till = call(m_clerk, QStringLiteral("INSERT INTO quendrix.pl_till (pool_id, user_id, type) VALUES (%1, 1, 'BUYER') RETURNING id")
                                            .arg(m_pool))
                              .toLongLong();
                 return QString::number(m_till > 0);
             },
             QStringLiteral("1")},
            {"cash", [this] { return postReceipt({m_car[1]}, {}, QStringLiteral("1100"), QStringLiteral("0"), {{1, QStringLiteral("1100"), {}, m_till}}, &m_cash); },
             posted},
            {"check", [this] { return postReceipt({m_car[2]}, {}, QStringLiteral("2200"), QStringLiteral("0"), {{2, QStringLiteral("2200"), QStringLiteral("501")}}, &m_check); },
             posted},
            {"cash and check",
             [this] {
                 return postReceipt({m_car[3], m_car[4]}, {}, QStringLiteral("2640"), QStringLiteral("0"),
                                    {{1, QStringLiteral("640"), {}, m_till}, {2, QStringLiteral("2000"), QStringLiteral("502")}}, &m_split);
             },
             posted},
            {"On Account", [this] { return postReceipt({m_car[5]}, {}, QStringLiteral("1320"), QStringLiteral("0"), {{6, QStringLiteral("1320")}}, &m_onAccount); },
             posted},
            {"On Account beyond the limit",
             [this] { return postReceipt({m_car[2], m_car[10]}, {}, QStringLiteral("2750"), QStringLiteral("0"), {{6, QStringLiteral("2750")}}); },
             QStringLiteral("error: ERROR:  You are exceeding Buyer Company Credit Limit more than $1070.00!...")},
            {"a check with an A/R charge",
             [this] {
                 return postReceipt({m_car[6]}, {m_storage}, QStringLiteral("880"), QStringLiteral("45"), {{2, QStringLiteral("925"), QStringLiteral("503")}}, &m_withAr);
             },
             posted},
            {"money paid in on account at the counter",
             [this] { return call(m_clerk, QStringLiteral("SELECT quendrix.pl_buyer_change_on_account(%1, 500, 0, 'deposit for next week')").arg(m_buyer)); },
             QStringLiteral("1")},
            {"cash for two", [this] { return postReceipt({m_car[7], m_car[8]}, {}, QStringLiteral("1430"), QStringLiteral("0"), {{1, QStringLiteral("1430"), {}, m_till}}, &m_removals); },
             posted},
            {"a vehicle off its receipt to the account",
             [this] { return oresult(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, false, 1)").arg(m_removals).arg(m_car[7])); }, ok},
            {"a check for two", [this] { return postReceipt({m_car[9], m_car[10]}, {}, QStringLiteral("990"), QStringLiteral("0"), {{2, QStringLiteral("990"), QStringLiteral("504")}}, &m_toAr); },
             posted},
            {"a vehicle off its receipt to A/R",
             [this] { return oresult(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, true, 2)").arg(m_toAr).arg(m_car[10])); }, ok},
            {"cash for it again", [this] { return postReceipt({m_car[10]}, {}, QStringLiteral("550"), QStringLiteral("0"), {{1, QStringLiteral("550"), {}, m_till}}, &m_deleted); },
             posted},
            {"that receipt deleted", [this] { return oresult(QStringLiteral("pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(m_deleted)); }, ok},
            {"the check receipt cleared, its check kept", [this] { return oresult(QStringLiteral("pkg_pl_complex_payment.clear_buyer_payment_type_2(%1)").arg(m_check)); }, ok},
            {"the kept check paid back",
             [this] {
                 const QString result = call(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_close_buyer_selection(%1, '{}', '{}', '{}', '{%2}', 0, 0, "
                                                                     "2200, 2, '9001', 0, 0)")
                                                          .arg(m_bidder)
                                                          .arg(paymentIds(QStringLiteral("receipt_id IS NULL AND doc_number = '501'"))));
                 return QString::number(result.toLongLong() > 0);
             },
             QStringLiteral("1")},
            {"a vendor receipt with an A/R charge",
             [this] {
                 const QString receipt = call(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_vendor_receipt(%1, 0, ARRAY[%2, %3], '{850, 1500}', "
                                                                      "ARRAY[%4], '{}', 2350, 80, 0, 2, 11, 'Check', '7101', 'VEE Payee', 0, 0)")
                                                           .arg(m_vendor)
                                                           .arg(m_car[1])
                                                           .arg(m_car[3])
                                                           .arg(m_titleSearch));
                 return QString::number(receipt.toLongLong() > 0);
             },
             QStringLiteral("1")},
            {"a proceeds check", [this] { return QString::number((m_cleared = proceedsCheck(m_car[4], QStringLiteral("900"), QStringLiteral("7102"))) > 0); },
             QStringLiteral("1")},
            {"another", [this] { return QString::number((m_voided = proceedsCheck(m_car[6], QStringLiteral("800"), QStringLiteral("7103"))) > 0); },
             QStringLiteral("1")},
            // The advance run's window lists the vendor's vehicles the server offers and posts a
            // check for each one with proceeds (the vendor takes one check a vehicle); a loss is
            // left to the vendor's receipt. The posting answers the number of vehicles it took.
            {"the advance run of the other vendor",
             [this] {
                 return call(m_clerk, QStringLiteral(
                                          "WITH items AS (SELECT I.*, sum(CASE WHEN I.proceeds > 0 THEN 1 ELSE 0 END) OVER (ORDER BY I.ctrl_num, I.id) AS n "
                                          "FROM pkg_pl_complex_payment.advance_run_items(ARRAY[%1], 0, 0, 0) I) "
                                          "SELECT oresult FROM pkg_pl_complex_payment.pl_post_advance_run("
                                          "(SELECT jsonb_agg(jsonb_build_object('id', id, 'proceeds', proceeds::text, 'payment', "
                                          "CASE WHEN proceeds > 0 THEN 1 ELSE 0 END, 'paid', CASE WHEN proceeds >= 0 THEN 1 ELSE 0 END, "
                                          "'check', CASE WHEN proceeds > 0 THEN (6000 + n)::text ELSE '00' END)) FROM items), "
                                          "(SELECT jsonb_agg(jsonb_build_object('check_num', (6000 + n)::text, 'amount', proceeds::text, "
                                          "'vendor_id', vendor_id, 'filing_id', filing_id, 'payment_type', paid_payment_type, 'payee', payee, "
                                          "'vendor_name', vendor_name)) FROM items WHERE proceeds > 0))")
                                          .arg(m_other));
             },
             QStringLiteral("4")},
            {"the tow run",
             [this] {
                 return oresult(QStringLiteral("pkg_pl_complex_payment.pl_post_internal_run('TOWING', '%1', 0, 0, to_char(sysdate(), 'DD-MON-YYYY'), 8001)")
                                    .arg(m_tower));
             },
             ok},
            {"the buyers' checks deposited",
             [this] {
                 return oresult(QStringLiteral("pkg_pl_complex_payment.mark_checks('deposit', '{%1}')")
                                    .arg(paymentIds(QStringLiteral("payment_type_id = 2 AND outgoing = 0 AND credit_from_receipt_id IS NULL"))));
             },
             ok},
            {"a proceeds check cleared", [this] { return oresult(QStringLiteral("pkg_pl_complex_payment.mark_register_checks('clear', '{%1}')").arg(-m_cleared)); }, ok},
            {"the other voided", [this] { return oresult(QStringLiteral("pkg_pl_complex_payment.void_vehicle_check(%1)").arg(m_voided)); }, ok},
            {"the till closed", [this] { return oresult(QStringLiteral("pkg_pl_till.till_step(%1, 'close')").arg(m_till)); }, ok},
            {"the till accepted", [this] { return oresult(QStringLiteral("pkg_pl_till.till_step(%1, 'accept')").arg(m_till)); }, ok},
            {"the month's journal", [this] { return call(m_admin, QStringLiteral("SELECT oresult FROM pkg_pl_accounting.create_period_all_data(%1, sysdate())").arg(m_pool)); },
             ok},
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        makePool(QStringLiteral("DAY"));
        QVERIFY(m_clerk.isOpen() && m_admin.isOpen());
        // Ten sales, "price fee" and the vehicle charges: VEE's 1 to 4, 6 and 8, DUB's 5, 7, 9
        // and 10 (a loss: its charges are more than its price).
        const struct
        {
            bool other;
            int price;
            QList<std::pair<int, int>> charges;
        } sales[] = {{false, 1000, {{5, 150}}}, {false, 2000, {{6, 100}}}, {false, 1500, {}}, {false, 900, {}}, {true, 1200, {{5, 100}}},
                     {false, 800, {}},           {true, 600, {}},            {false, 700, {}}, {true, 400, {}},       {true, 500, {{5, 700}}}};
        for (int i = 0; i < 10; ++i)
            m_car[i + 1] = sold(sales[i].other ? m_otherOffice : m_office, sales[i].price, {{"buyer_fee", sales[i].price / 10}}, sales[i].charges);
        m_storage = id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount, date_time) "
                                      "VALUES (%1, %2, 'BUYER', 'Storage', 45, sysdate())")
                           .arg(m_buyer)
                           .arg(m_pool));
        m_titleSearch = id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount, date_time) "
                                          "VALUES (%1, %2, 'VENDOR', 'Title Search', 80, sysdate())")
                               .arg(m_vendor)
                               .arg(m_pool));
        m_tower = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'TOW', 'Tow Co')").arg(m_domain));
        const qint64 tow = id(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal (inventory_id, type_id, request_date, delivery_date, tower_id) "
                                             "VALUES (%1, 1, trunc(sysdate()) - 1, trunc(sysdate()) - 1, %2)")
                                  .arg(m_car[8])
                                  .arg(m_tower));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal_charges (internal_id, charge_name, amount) VALUES (%1, 'Tow', 75)").arg(tow));

        for (const Step &step : day()) {
            const QString answer = step.run();
            // An expected text ending in "..." is the start of the answer.
            const bool met = step.expected.endsWith(QLatin1String("..."))
                                 ? answer.startsWith(step.expected.chopped(3))
                                 : answer == step.expected;
            QVERIFY2(met, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step.what), answer)));
        }
    }

    // The bank deposit, the till's deposit and the cash receipts journal are the money that came
    // in: each payment row that brought money (not On Account, a Floor Plan promise, the
    // network's or a receipt's offset, nor the A/R credit a removal moved) on a receipt that
    // stands or on none.
    void moneyThatCameIn()
    {
        const QString cameIn = QStringLiteral(
            "SELECT sum(P.amount) FROM quendrix.pl_buyer_payment P LEFT JOIN quendrix.pl_buyer_payment_receipt R ON R.id = P.receipt_id "
            "WHERE P.pool_id = %1 AND nvl(P.outgoing, 0) = 0 AND P.payment_type_id NOT IN (6, 7, 10, 11) AND P.credit_from_receipt_id IS NULL "
            "AND (P.receipt_id IS NULL OR R.receipt_done > 0 OR R.complex > 0)%2").arg(m_pool);
        QCOMPARE(sum(cameIn.arg(QString())), QStringLiteral("9785.00"));
        QCOMPARE(reportTotal("BuyerDepositForBank.frf"), sum(cameIn.arg(QString())));
        QCOMPARE(reportTotal("DailyDepositSummary.frf"), sum(cameIn.arg(QString())));
        QCOMPARE(reportTotal("CashReceiptJournal.frf"), sum(cameIn.arg(QString())));
        const QString tillCash = sum(cameIn.arg(QStringLiteral(" AND P.till_number = %1").arg(m_till)));
        QCOMPARE(tillCash, QStringLiteral("3670.00"));
        QCOMPARE(sum(QStringLiteral("SELECT sum(amount) FROM quendrix.vw_pl_till_deposit WHERE till_number = %1").arg(m_till)), tillCash);
        QCOMPARE(reportTotal("BuyerDepositForBankAccepted.frf"), tillCash);
    }

    // The cash disbursements journal and the outgoing registers are the money that went out: each
    // vendor receipt's vehicles' results less its A/R charges, the vehicles' own checks not voided,
    // the advance run's checks, the tow run's charges and the buyer's money paid back.
    void moneyThatWentOut()
    {
        const QString wentOut = QStringLiteral(
            "SELECT (SELECT sum(I.bid_paid - coalesce((SELECT sum(C.amount) FROM quendrix.pl_inventory_charges C WHERE C.inventory_id = I.id), 0)) "
            "FROM quendrix.pl_inventory I WHERE I.pool_id = %1 AND EXISTS (SELECT 1 FROM quendrix.pl_vendor_payment V WHERE V.inventory_id = I.id "
            "AND V.voided_date IS NULL AND (V.receipt_id IS NOT NULL OR V.migration_id IS NOT NULL OR V.incoming = 0))) "
            "- (SELECT sum(C.amount) FROM quendrix.pl_company_charges C WHERE C.pool_id = %1 AND C.vendor_or_buyer = 'VENDOR' AND C.receipt_id IS NOT NULL) "
            "+ (SELECT sum(X.amount) FROM quendrix.pl_inventory_internal_charges X JOIN quendrix.pl_inventory_internal T ON T.id = X.internal_id "
            "JOIN quendrix.pl_adv_vendor_payment A ON A.id = T.paid_payment_id AND A.undo_date IS NULL WHERE A.pool_id = %1) "
            "+ (SELECT sum(P.amount) FROM quendrix.pl_buyer_payment P WHERE P.pool_id = %1 AND nvl(P.outgoing, 0) = 1 AND P.vendor_or_buyer = 'BUYER')")
                                    .arg(m_pool);
        QCOMPARE(sum(wentOut), QStringLiteral("7545.00"));
        QCOMPARE(reportTotal("CashDisbursementsJournal.frf"), sum(wentOut));
        QCOMPARE(sum(QStringLiteral("SELECT sum(amount) FROM quendrix.v_pl_out_payment WHERE pool_id = %1 AND voided_date IS NULL").arg(m_pool)), sum(wentOut));
    }

    // Each register holds the checks that are in its state, once each.
    void registers_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("checks");
        QTest::newRow("to deposit") << QStringLiteral("v_pl_in_check_not_deposited") << QString();
        QTest::newRow("deposited") << QStringLiteral("v_pl_in_check_deposited")
                                   << QStringLiteral("501 2200.00, 502 2000.00, 503 925.00, 504 990.00");
        QTest::newRow("cleared") << QStringLiteral("v_pl_out_check_cleared") << QStringLiteral("7102 900.00");
        QTest::newRow("voided") << QStringLiteral("v_pl_out_check_voided") << QStringLiteral("7103 800.00");
    }
    void registers()
    {
        QFETCH(QString, view);
        QFETCH(QString, checks);
        QCOMPARE(registerChecks(qPrintable(view)), checks);
    }

    // "All Incoming Payments" lists the money received, the buyers' payments of the bank deposit
    // (not On Account, Floor Plan or Offset rows), and the Check Inventory report shows each check
    // in the state the registers hold it.
    void incomingPaymentsAndCheckStates()
    {
        const QString ids = QStringLiteral("SELECT string_agg(X.id::text, ',' ORDER BY X.id) FROM (%1) X WHERE X.id > 0");
        QCOMPARE(text(ids.arg(QStringLiteral("SELECT id FROM quendrix.v_pl_in_payment WHERE pool_id = %1").arg(m_pool))),
                 text(ids.arg(QStringLiteral("SELECT payment_id AS id FROM quendrix.vw_pl_report_deposit WHERE pool_id = %1").arg(m_pool))));
        QCOMPARE(clerkRows(QStringLiteral("SELECT R.check_num, R.status FROM (%1) R WHERE R.check_num IN ('501', '7101', '7102', '7103', '8001') "
                                          "ORDER BY 1")
                               .arg(reportSql("CheckFileStatus.frf")))
                     .join(QStringLiteral(", ")),
                 QStringLiteral("7101 Written, 7102 Cleared, 7103 Voided, 8001 Written"));
    }

    // The account: the On Account receipt drew 1,320.00, the buyer paid 500.00 in at the counter,
    // the vehicle taken off to the account gave back its 660.00. The Buyer On Account Report lists
    // them (and the credit limit set, which moves nothing), and they come to the balance.
    void onAccount()
    {
        // Each receipt's On Account rows: what it drew (1,320.00), and the -660.00 the removal
        // wrote on its receipt when it gave the vehicle's money back to the account; and the money
        // of the receipts that pay no vehicle, charge or prepaid: paid in at the counter (a
        // pay-back's receipt closes its prepaid, and nets to nothing).
        const QString fromTheRows = sum(QStringLiteral(
            "SELECT (SELECT -sum(P.amount) FROM quendrix.pl_buyer_payment P JOIN quendrix.pl_buyer_payment_receipt R "
            "ON R.id = P.receipt_id AND R.receipt_done > 0 WHERE P.pool_id = %1 AND P.payment_type_id = 6) "
            "+ (SELECT sum(CASE WHEN nvl(P.outgoing, 0) = 1 THEN -P.amount ELSE P.amount END) FROM quendrix.pl_buyer_payment P "
            "JOIN quendrix.pl_buyer_payment_receipt R ON R.id = P.receipt_id AND R.receipt_done > 0 AND nvl(R.vendor_company_id, 0) = 0 "
            "WHERE P.pool_id = %1 AND P.payment_type_id <> 6 "
            "AND NOT EXISTS (SELECT 1 FROM quendrix.pl_auction_inventory AI WHERE AI.receipt_id = R.id) "
            "AND NOT EXISTS (SELECT 1 FROM quendrix.pl_company_charges C WHERE C.receipt_id = R.id))")
                                            .arg(m_pool));
        QCOMPARE(fromTheRows, QStringLiteral("-160.00"));
        QCOMPARE(sum(QStringLiteral("SELECT on_account FROM quendrix.pl_company WHERE id = %1").arg(m_buyer)), fromTheRows);
        QCOMPARE(clerkRows(QStringLiteral("SELECT R.company_name, string_agg(R.amount::text, ' ' ORDER BY R.amount) FROM (%1) R GROUP BY 1")
                               .arg(reportSql("BuyerOnAccountReport.frf"))),
                 QStringList{QStringLiteral("Buyers Inc -1320.00 0.00 500.00 660.00")});
        QCOMPARE(reportTotal("BuyerOnAccountReport.frf"), fromTheRows);
    }

    // What the buyer owes, by the journal, is what the rows leave open: its unpaid vehicles and
    // A/R charges (the base receivables report), and what it owes on its account, less the money
    // it has with the pool on no receipt (the A/R credit the removal left). The vendors' payables
    // and receivables are their own rows' too.
    void receivablesAndPayables()
    {
        const QString base = QStringLiteral("SELECT sum(R.amount) FROM (%1) R").arg(reportSql("AgedReceivableFromBuyersARReport.frf"));
        QCOMPARE(sum(QStringLiteral(
                     "SELECT (SELECT sum(quendrix.pl_sale_total_due(AI)) FROM quendrix.pl_auction_inventory AI JOIN quendrix.pl_inventory I "
                     "ON I.id = AI.inventory_id WHERE I.pool_id = %1 AND I.paid_date IS NULL) "
                     "+ coalesce((SELECT sum(C.amount) FROM quendrix.pl_company_charges C WHERE C.pool_id = %1 AND C.vendor_or_buyer = 'BUYER' "
                     "AND C.receipt_id IS NULL), 0)")
                         .arg(m_pool)),
                 QStringLiteral("3410.00"));
        QCOMPARE(sum(base), QStringLiteral("3410.00"));
        const QString owed = sum(QStringLiteral("(%1) - (SELECT on_account FROM quendrix.pl_company WHERE id = %2) "
                                                "- (SELECT sum(P.amount) FROM quendrix.pl_buyer_payment P WHERE P.company_id = %2 AND P.pool_id = %3 "
                                                "AND P.receipt_id IS NULL AND nvl(P.outgoing, 0) = 0)")
                                     .arg(base)
                                     .arg(m_buyer)
                                     .arg(m_pool));
        QCOMPARE(owed, QStringLiteral("3020.00"));
        QCOMPARE(journalReport("BuyerReceivablesAccounting.frf"), QStringList{QStringLiteral("BUY ") + owed});
        QCOMPARE(journalReport("SellerPayablesAccounting.frf"), vendorsFromTheMoney(true));
        QCOMPARE(journalReport("SellerReceivablesAccounting.frf"), vendorsFromTheMoney(false));
    }

    // The journal's classes agree: the vehicles' sales are the vendors', their sales and fees the
    // buyers' purchases (the ten sales' dues), and the vehicles' vendor payments are the vendor
    // class's payments (a receipt's A/R netting moves money within the vendor class only).
    void classesAgree()
    {
        const QString dues = sum(QStringLiteral("SELECT sum(quendrix.pl_sale_total_due(AI)) FROM quendrix.pl_auction_inventory AI JOIN quendrix.pl_inventory I "
                                                "ON I.id = AI.inventory_id WHERE I.pool_id = %1").arg(m_pool));
        QCOMPARE(dues, QStringLiteral("10560.00"));
        QCOMPARE(journal("CAR", QStringLiteral("'SALE', 'FEE'")), dues);
        QCOMPARE(journal("BUYER", QStringLiteral("'PURCHASE'")), dues);
        QCOMPARE(journal("VENDOR", QStringLiteral("'SALE'")), journal("CAR", QStringLiteral("'SALE'")));
        QCOMPARE(journal("CAR", QStringLiteral("'VPAY'")), journal("VENDOR", QStringLiteral("'VPAY', 'ARPAY'"), QStringLiteral(" AND trans_code <> 'VARPAYNET'")));
        QCOMPARE(journal("VENDOR", QStringLiteral("'VPAY'"), QStringLiteral(" AND trans_code = 'VPAYRECEIPT'")), QStringLiteral("0.00"));
    }

    // A vehicle bought on a floor plan is the finance company's to pay: the receipt's Floor Plan
    // row brings no money to the bank that day, the company's payment, recorded on the vehicle,
    // does on the day it is paid (with the buyers' money in the day's deposit summary and the
    // cash receipts journal); until then the finance company owes it.
    void floorPlanMoneyComesInWhenPaid()
    {
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_type (id, name) VALUES (9, 'Floor Plan') ON CONFLICT (id) DO NOTHING"));
        const qint64 finance = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, company_type_id) "
                                                 "VALUES (%1, 'FIN', 'Finance Co', 9)").arg(m_domain));
        const qint64 car = sold(m_office, 1000, {{"buyer_fee", 100}});
        const QString buyers = reportTotal("BuyerDepositForBank.frf");
        const QString journal = reportTotal("CashReceiptJournal.frf");
        const QString summary = reportTotal("DailyDepositSummary.frf");
        QCOMPARE(postReceipt({car}, {}, QStringLiteral("1100"), QStringLiteral("0"), {{10, QStringLiteral("1100"), {}, 0, finance}}),
                 QStringLiteral("0"));
        for (const char *report : {"FloorPlanDepositForBank.frf", "FloorPlanDepositForBankAccepted.frf"})
            QCOMPARE(reportTotal(report), QStringLiteral("0.00"));
        QCOMPARE(reportTotal("CashReceiptJournal.frf"), journal);
        QCOMPARE(reportTotal("DailyDepositSummary.frf"), summary);
        // Until it pays, the finance company owes the vehicle: in the buyers' receivables (the base
        // reports' and the journal's) and on the Deficits tab.
        const auto owed = [&] {
            QStringList found = clerkRows(QStringLiteral("SELECT R.company_name, cast(R.amount AS numeric(14, 2))::text FROM (%1) R WHERE R.inventory_id = %2")
                                              .arg(reportSql("AgedReceivableFromBuyersARReport.frf"))
                                              .arg(car));
            found << clerkRows(QStringLiteral("SELECT 'deficit', unpaid_floor_plan FROM quendrix.v_pl_deficit WHERE id = %1").arg(car));
            if (call(m_admin, QStringLiteral("SELECT oresult FROM pkg_pl_accounting.create_period_all_data(%1, sysdate())").arg(m_pool)).isEmpty())
                found << journalReport("BuyerReceivablesAccounting.frf").filter(QStringLiteral("FIN "));
            return found;
        };
        QCOMPARE(owed(), (QStringList{QStringLiteral("Finance Co 1100.00"), QStringLiteral("deficit 1"), QStringLiteral("FIN 1100.00")}));

        // The finance company pays 1,100.00 by its check FP77, as the floor plan payment editor
        // records it on the vehicle.
        QCOMPARE(call(m_clerk, QStringLiteral("UPDATE quendrix.pl_inventory SET fp_paid_amount = 1100, fp_paid_date = trunc(sysdate()), "
                                              "fp_document_num = 'FP77', fp_user_id = 1 WHERE id = %1 RETURNING fp_amount::text")
                                   .arg(car)),
                 QStringLiteral("1100.00"));
        const QString paid = sum(QStringLiteral("SELECT sum(fp_paid_amount) FROM quendrix.pl_inventory WHERE pool_id = %1 "
                                                "AND fp_paid_date >= trunc(sysdate())").arg(m_pool));
        QCOMPARE(paid, QStringLiteral("1100.00"));
        QCOMPARE(reportTotal("FloorPlanDepositForBank.frf"), paid);
        QCOMPARE(clerkRows(QStringLiteral("SELECT R.doc_number, R.paid_by FROM (%1) R").arg(reportSql("FloorPlanDepositForBank.frf"))),
                 QStringList{QStringLiteral("FP77 Finance Co")});
        QCOMPARE(reportTotal("CashReceiptJournal.frf"), sum(QStringLiteral("%1 + %2").arg(journal, paid)));
        QCOMPARE(reportTotal("DailyDepositSummary.frf"), sum(QStringLiteral("%1 + %2").arg(summary, paid)));
        QCOMPARE(reportTotal("BuyerDepositForBank.frf"), buyers);
        QCOMPARE(owed(), QStringList{QStringLiteral("deficit 0")});
    }

    // A vendor's money paid in on one of its vehicles outside any receipt (its advance charges
    // paid in cash at the counter, or by check) is on the vendor deposit of its day, in the cash
    // receipts journal and among the journal's money in.
    void vendorMoneyIsDeposited()
    {
        const QString deposit = reportTotal("VendorDepositForBank.frf");
        const QString receipts = reportTotal("CashReceiptJournal.frf");
        for (const QString &made : {paidIn(m_car[2], 2, 1, QStringLiteral("75"), QStringLiteral("C75")),
                                    paidIn(m_car[8], 2, 2, QStringLiteral("2050"), QStringLiteral("N55"))})
            QVERIFY2(made.toLongLong() > 0, qPrintable(made));
        QCOMPARE(reportTotal("VendorDepositForBank.frf"), sum(deposit + QStringLiteral(" + 2125")));
        QCOMPARE(clerkRows(QStringLiteral("SELECT R.doc_number, cast(R.amount AS numeric(14, 2))::text FROM (%1) R WHERE R.doc_number IN ('C75', 'N55') ORDER BY 1")
                               .arg(reportSql("VendorDepositForBank.frf"))),
                 (QStringList{QStringLiteral("C75 75.00"), QStringLiteral("N55 2050.00")}));
        QCOMPARE(reportTotal("CashReceiptJournal.frf"), sum(receipts + QStringLiteral(" + 2125")));
        QCOMPARE(call(m_admin, QStringLiteral("SELECT oresult FROM pkg_pl_accounting.create_period_all_data(%1, sysdate())").arg(m_pool)), QString());
        QCOMPARE(clerkRows(QStringLiteral("SELECT R.doc_number, cast(R.amount AS numeric(14, 2))::text FROM (%1) R WHERE R.doc_number IN ('C75', 'N55') ORDER BY 1")
                               .arg(reportSql("CashInJournalAccounting.frf"))),
                 (QStringList{QStringLiteral("C75 75.00"), QStringLiteral("N55 2050.00")}));
    }

    // Money of a deposit already made stays as it went to the bank: a receipt whose cash is on the
    // accepted till, or was taken on an earlier day, is not deleted, even by an administrator (the
    // answer names the day and says to pay it back); the days' deposits stay as they were. Cleared,
    // such a receipt keeps its money as the buyer's prepaid, so the deposit stands then too.
    void bankedMoneyStays()
    {
        const qint64 car = sold(m_office, 400, {});
        qint64 earlier = 0;
        QCOMPARE(postReceipt({car}, {}, QStringLiteral("400"), QStringLiteral("0"), {{1, QStringLiteral("400")}}, &earlier), QStringLiteral("0"));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET the_date = the_date - 1 WHERE receipt_id = %1").arg(earlier)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment_receipt SET the_date = the_date - 1 WHERE id = %1").arg(earlier)));
        const QStringList deposits = byDay("CashReceiptJournal.frf", "the_day", "", 1);
        const QString accepted = reportTotal("BuyerDepositForBankAccepted.frf");
        QCOMPARE(deposits.size(), 2);

        const QString cash = paymentIds(QStringLiteral("receipt_id = %1").arg(m_cash));
        QCOMPARE(oresult(QStringLiteral("pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(m_cash)),
                 QStringLiteral("Payment #%1 of this receipt is in the deposit of %2 (till #%3 is accepted): pay it back instead of deleting the receipt.")
                     .arg(m_cash)
                     .arg(text(QStringLiteral("SELECT to_char(sysdate(), 'DD-MON-YYYY')")))
                     .arg(m_till));
        QCOMPARE(call(m_admin, QStringLiteral("SELECT pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(earlier)),
                 QStringLiteral("Payment #%1 of this receipt is in the deposit of %2: pay it back instead of deleting the receipt.")
                     .arg(earlier)
                     .arg(text(QStringLiteral("SELECT to_char(sysdate() - 1, 'DD-MON-YYYY')"))));
        QCOMPARE(paymentIds(QStringLiteral("receipt_id = %1").arg(m_cash)), cash);
        QCOMPARE(byDay("CashReceiptJournal.frf", "the_day", "", 1), deposits);
        QCOMPARE(reportTotal("BuyerDepositForBankAccepted.frf"), accepted);
    }

    // Clear of a receipt that paid money out keeps the payout: the buyer took 300.00 from its
    // account in cash, and clearing that receipt leaves the payout in the cash disbursements
    // journal and the balance where the take left it (deleting it, on its day, gives both back).
    void clearKeepsThePayout()
    {
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT quendrix.pl_buyer_change_on_account(%1, 300, 1, 'cash for the weekend')").arg(m_buyer)),
                 QStringLiteral("1"));
        const qint64 take = value(QStringLiteral("SELECT max(id) FROM quendrix.pl_buyer_payment_receipt WHERE pool_id = %1 AND name = 'Taken From Account'")
                                      .arg(m_pool))
                                .toLongLong();
        const QString balance = sum(QStringLiteral("SELECT on_account FROM quendrix.pl_company WHERE id = %1").arg(m_buyer));
        const QString out = reportTotal("CashDisbursementsJournal.frf");
        QCOMPARE(oresult(QStringLiteral("pkg_pl_complex_payment.clear_buyer_payment_type_2(%1)").arg(take)),
                 QStringLiteral("This receipt paid $300.00 out to the buyer: clearing it would leave the payout on no receipt. "
                                "Delete it on its day to take the money back in."));
        QCOMPARE(reportTotal("CashDisbursementsJournal.frf"), out);
        QCOMPARE(sum(QStringLiteral("SELECT on_account FROM quendrix.pl_company WHERE id = %1").arg(m_buyer)), balance);
        QCOMPARE(paymentIds(QStringLiteral("receipt_id = %1 AND outgoing = 1").arg(take)).isEmpty(), false);
    }

    // A voided check stays on record when its receipt goes: the vendor receipt paid by check 7101
    // is voided and then deleted (its vehicles are the vendor's to be paid again); the check stays
    // in the Checks Voided register, on no receipt, and no window or routine takes it for a
    // payment of the vendor's.
    void voidedCheckOutlivesItsReceipt()
    {
        const qint64 receipt = value(QStringLiteral("SELECT receipt_id FROM quendrix.pl_buyer_payment WHERE pool_id = %1 AND doc_number = '7101' "
                                                    "AND auto = 2").arg(m_pool))
                                   .toLongLong();
        const qint64 check = value(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment WHERE receipt_id = %1 AND auto = 2").arg(receipt)).toLongLong();
        QVERIFY(receipt > 0 && check > 0);
        QCOMPARE(oresult(QStringLiteral("pkg_pl_complex_payment.void_vendor_payment(%1)").arg(receipt)), QString());
        QCOMPARE(oresult(QStringLiteral("pkg_pl_complex_payment.delete_vendor_payment_type_2(%1)").arg(receipt)), QString());
        QCOMPARE(registerChecks("v_pl_out_check_voided"), QStringLiteral("7101 2270.00, 7103 800.00"));
        QCOMPARE(text(QStringLiteral("SELECT coalesce(receipt_id, 0) FROM quendrix.pl_buyer_payment WHERE id = %1").arg(check)), QStringLiteral("0"));
        QCOMPARE(oresult(QStringLiteral("pkg_pl_complex_payment.delete_company_payment(%1)").arg(check)).section(u'\r', 0, 0),
                 QStringLiteral("This Payment is a check the pool wrote, not money taken: it stays as the registers hold it."));
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_vendor_receipt(%1, 0, ARRAY[%2], '{850}', '{}', ARRAY[%3], "
                                              "850, 0, 2350, 2, 11, 'Check', '7104', 'VEE Payee', 0, 0)")
                                   .arg(m_vendor)
                                   .arg(m_car[1])
                                   .arg(check))
                     .toLongLong()
                     > 0,
                 false);
        QCOMPARE(registerChecks("v_pl_out_check_voided"), QStringLiteral("7101 2270.00, 7103 800.00"));
    }

    // The journal's cash classes are the registers' journals, day by day: money in is the cash
    // receipts journal (a Floor Plan row is no money until the finance company pays, the A/R a
    // vendor receipt paid from proceeds moves none), money out the cash disbursements journal
    // (the tow run's check and the buyer's take included).
    void cashJournalsAreTheRegisters()
    {
        for (const char *day : {"sysdate() - 1", "sysdate()"})
            QCOMPARE(call(m_admin, QStringLiteral("SELECT oresult FROM pkg_pl_accounting.create_period_all_data(%1, %2)").arg(m_pool).arg(QLatin1String(day))),
                     QString());
        const QStringList in = byDay("CashReceiptJournal.frf", "the_day", "", 1);
        QCOMPARE(in.size(), 2);
        QCOMPARE(byDay("CashInJournalAccounting.frf", "trans_date", "", 1), in);
        const QStringList out = byDay("CashDisbursementsJournal.frf", "the_day", "", 1);
        QVERIFY(!out.isEmpty());
        QCOMPARE(byDay("CashOutJournalAccounting.frf", "trans_date", "-", 1), out);
    }

    // A vehicle taken off a receipt to A/R leaves a prepaid that says what paid it: a cash row
    // without a number reads "(Paid by Cash)", not "Cash #" and nothing.
    void removalSaysHowItWasPaid()
    {
        const qint64 first = sold(m_office, 100, {}), second = sold(m_office, 200, {});
        qint64 receipt = 0;
        QCOMPARE(postReceipt({first, second}, {}, QStringLiteral("300"), QStringLiteral("0"), {{1, QStringLiteral("300")}}, &receipt),
                 QStringLiteral("0"));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET doc_number = NULL, num = NULL WHERE receipt_id = %1").arg(receipt)));
        QCOMPARE(oresult(QStringLiteral("pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, true, 1)").arg(receipt).arg(second)), QString());
        QCOMPARE(text(QStringLiteral("SELECT description FROM quendrix.pl_buyer_payment WHERE credit_from_receipt_id = %1").arg(receipt)),
                 QStringLiteral("For Unpaid Stock #%1: (Paid by Cash)").arg(m_stock));
    }

    // "Redate To Tomorrow" takes the receipt's money along: the receipt, its vehicle's paid date
    // and its payment all move to tomorrow (out of today's deposit into tomorrow's). A receipt
    // whose money is in a deposit already made stays on its day.
    void redateTakesTheMoneyAlong()
    {
        const qint64 car = sold(m_office, 300, {});
        qint64 late = 0;
        QCOMPARE(postReceipt({car}, {}, QStringLiteral("300"), QStringLiteral("0"), {{1, QStringLiteral("300")}}, &late), QStringLiteral("0"));
        const QString today = reportTotal("CashReceiptJournal.frf");
        QCOMPARE(oresult(QStringLiteral("pkg_pl_complex_payment.redate_buyer_receipt(%1, 1)").arg(late)), QString());
        QCOMPARE(text(QStringLiteral("SELECT concat_ws(' ', (SELECT the_date - trunc(sysdate()) FROM quendrix.pl_buyer_payment_receipt WHERE id = %1), "
                                     "(SELECT paid_date - trunc(sysdate()) FROM quendrix.pl_inventory WHERE id = %2), "
                                     "(SELECT string_agg((the_date - trunc(sysdate()))::text, ',') FROM quendrix.pl_buyer_payment WHERE receipt_id = %1))")
                          .arg(late)
                          .arg(car)),
                 QStringLiteral("1 day 1 day 1 day"));
        QCOMPARE(reportTotal("CashReceiptJournal.frf"), sum(today + QStringLiteral(" - 300")));
        QCOMPARE(oresult(QStringLiteral("pkg_pl_complex_payment.redate_buyer_receipt(%1, 1)").arg(m_cash)),
                 QStringLiteral("Payment #%1 of this receipt is in the deposit of %2 (till #%3 is accepted): the receipt stays on that day.")
                     .arg(m_cash)
                     .arg(text(QStringLiteral("SELECT to_char(sysdate(), 'DD-MON-YYYY')")))
                     .arg(m_till));
    }

    // The next day. The vendor's side of the day besides what it holds already: a proceeds check
    // not yet cleared, the vendor's cash paid in on a vehicle, a vendor receipt paid by wire, and
    // a vendor's A/R prepaid by a check not yet deposited; and a buyer's cash prepaid paid back
    // by check. The day's money then becomes
    // yesterday's, and neither the clerk nor the administrator changes it: the vehicle's check or
    // the vendor's cash on it, the vendor receipt (deleted, or its vehicle taken out), the
    // buyer's take and the check paid back to it, a deposited check marked undeposited, the
    // receipt whose cash went with the accepted till; nor is money dated into that day (the
    // vendor's cash, today's cash moved back, the pool's check, the buyer's cash at the desk), nor
    // are the day's runs or the sale's checks undone, nor the voided check's record deleted. Each
    // is refused naming its check or deposit, and that day's deposits, cash journals and
    // registers stay as they went. Yesterday's check voided today stays in yesterday's Cash
    // Disbursements Journal, its void in today's. The prepaid's check still waiting to be
    // deposited is deleted as on its day. Afterwards the cash journals are the registers day by
    // day, and what the vendors and the buyer owe is what the money leaves open.
    void nextDayKeepsTheDay()
    {
        const qint64 checked = sold(m_office, 900, {}), paid = sold(m_otherOffice, 500, {}), wired = sold(m_office, 700, {});
        const qint64 check = proceedsCheck(checked, QStringLiteral("900"), QStringLiteral("7105"));
        const QString cash = paidIn(paid, 2, 1, QStringLiteral("60"), QStringLiteral("60"));
        QVERIFY2(check > 0 && cash.toLongLong() > 0, qPrintable(cash));
        const qint64 wire = call(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_vendor_receipt(%1, 0, ARRAY[%2], '{700}', '{}', '{}', "
                                                         "700, 0, 0, 9, 11, 'Wire', '7106', 'VEE Payee', 0, 0)")
                                          .arg(m_vendor)
                                          .arg(wired))
                                .toLongLong();
        QVERIFY(wire > 0);
        const QString prepaid = call(m_clerk, QStringLiteral("SELECT oid FROM pkg_pl_complex_payment.save_company_payment(0, 'VENDOR', %1, %2, 2, 125, "
                                                             "'prepaid', '7107', 0)")
                                                  .arg(m_vendor)
                                                  .arg(m_office));
        QVERIFY2(prepaid.toLongLong() > 0, qPrintable(prepaid));
        // And the buyer's side: a cash prepaid paid back by check.
        const QString cashPrepaid = call(m_clerk, QStringLiteral("SELECT oid FROM pkg_pl_complex_payment.save_company_payment(0, 'BUYER', %1, %2, 1, "
                                                                 "140, 'prepaid', '', 0)")
                                                      .arg(m_buyer)
                                                      .arg(m_bidder));
        const QString payBack = call(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_close_buyer_selection(%1, '{}', '{}', '{}', '{%2}', 0, 0, "
                                                             "140, 2, '9002', 0, 0)")
                                                  .arg(m_bidder)
                                                  .arg(cashPrepaid));
        QVERIFY2(payBack.toLongLong() > 0, qPrintable(payBack));

        // Every date of the pool's rows a day back: the day is over.
        QVERIFY2(m_db->exec(QStringLiteral(
                     "DO $$ DECLARE c record; BEGIN PERFORM set_config('session_replication_role', 'replica', true); "
                     "FOR c IN SELECT D.table_name, D.column_name FROM information_schema.columns D "
                     "JOIN information_schema.columns P ON P.table_schema = D.table_schema AND P.table_name = D.table_name AND P.column_name = 'pool_id' "
                     "JOIN information_schema.tables T ON T.table_schema = D.table_schema AND T.table_name = D.table_name AND T.table_type = 'BASE TABLE' "
                     "WHERE D.table_schema = 'quendrix' AND D.data_type IN ('timestamp without time zone', 'date') AND D.table_name <> 'pl_accounting' LOOP "
                     "EXECUTE format('UPDATE quendrix.%I SET %I = %I - interval ''1 day'' WHERE pool_id = %s', c.table_name, c.column_name, "
                     "c.column_name, %1); END LOOP; END $$")
                              .arg(m_pool)),
                 qPrintable(m_db->error()));
        const QString yesterday = text(QStringLiteral("SELECT to_char(sysdate() - 1, 'DD-MON-YYYY')"));
        // Today's first money: the vendor pays 30.00 in on its vehicle.
        const QString paidToday = paidIn(paid, 2, 1, QStringLiteral("30"), QStringLiteral("62"));
        QVERIFY2(paidToday.toLongLong() > 0, qPrintable(paidToday));
        const auto books = [this] {
            QStringList figures;
            for (const auto &[report, day] : {std::pair{"CashReceiptJournal.frf", "the_day"}, {"CashDisbursementsJournal.frf", "the_day"},
                                              {"BuyerDepositForBank.frf", "the_date"}, {"VendorDepositForBank.frf", "the_date"}})
                figures << QLatin1String(report) + QStringLiteral(": ") + byDay(report, day, "", 1).join(QStringLiteral(", "));
            for (const char *view : {"v_pl_in_check_not_deposited", "v_pl_in_check_deposited", "v_pl_out_check_not_cleared", "v_pl_out_check_cleared",
                                     "v_pl_out_check_voided"})
                figures << QLatin1String(view) + QStringLiteral(": ") + registerChecks(view);
            return figures;
        };
        const QStringList before = books();
        QVERIFY2(before.first().startsWith(QStringLiteral("CashReceiptJournal.frf: %1 ").arg(text(QStringLiteral("SELECT to_char(sysdate() - 1, 'YYYY-MM-DD')")))),
                 qPrintable(before.first()));

        const QString takeReceipt = text(QStringLiteral("SELECT max(id) FROM quendrix.pl_buyer_payment_receipt WHERE pool_id = %1 AND name = 'Taken From Account'")
                                              .arg(m_pool));
        const auto process = [this](const char *kind) {
            return text(QStringLiteral("SELECT id FROM quendrix.pl_adv_vendor_payment WHERE pool_id = %1 AND %2 = 1").arg(m_pool).arg(QLatin1String(kind)));
        };
        const QString advance = process("advance"), towing = process("towing");
        const QString firstCheck = text(QStringLiteral("SELECT coalesce(nullif(trim(doc_number), ''), num::text) FROM quendrix.pl_buyer_payment "
                                                       "WHERE migration_id = %1 AND payment_type_id NOT IN (6, 7, 10, 11) AND amount <> 0 "
                                                       "ORDER BY id LIMIT 1").arg(advance));
        const QString runStays = QStringLiteral(" went out on %1: the process cannot be undone. ").arg(yesterday);
        const QString depositMade = QStringLiteral(" would change the deposit of %1, which was made: a deposit made stays as it went.").arg(yesterday);
        const QString deposited = paymentIds(QStringLiteral("doc_number = '502'"));
        const QString instead = QStringLiteral(": it stays as it went. ");
        const QString receiptStays = QStringLiteral(" of this receipt went out on %1: the receipt stays as it went. It cannot be voided: what the "
                                                    "vendor pays back is a new payment of today.").arg(yesterday);
        const QList<std::pair<QString, QString>> attempts = {
            {QStringLiteral("DELETE FROM quendrix.pl_vendor_payment WHERE id = %1").arg(check),
             QStringLiteral("error: ERROR:  Check #7105 went out on %1").arg(yesterday) + instead + QStringLiteral("Void it (Check Voiding) instead.")},
            {QStringLiteral("UPDATE quendrix.pl_vendor_payment SET amount = 6 WHERE id = %1").arg(cash),
             QStringLiteral("error: ERROR:  Cash #60 is in the deposit of %1").arg(yesterday) + instead
                 + QStringLiteral("Correct it with a new payment of today: pay the vendor back, or add what is missing.")},
            {QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_vendor_payment_type_2(%1)").arg(wire),
             QStringLiteral("Wire #7106") + receiptStays},
            {QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.remove_vendor_payment_car(%1, %2)").arg(wire).arg(wired),
             QStringLiteral("Wire #7106") + receiptStays},
            {QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(takeReceipt),
             QStringLiteral("The cash payment of this receipt went out on %1: take the money back in with a new payment of today instead of "
                            "deleting the receipt.").arg(yesterday)},
            {QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(payBack),
             QStringLiteral("Payment #9002 of this receipt went out on %1: void the check (Check Voiding) instead of deleting the receipt.")
                 .arg(yesterday)},
            {QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.mark_checks('undeposit', '{%1}')").arg(deposited),
             QStringLiteral("Check #502 is in the deposit of %1: a deposit made stays as it went to the bank. Take the money back with a new "
                            "payment of today instead; nothing was changed.").arg(yesterday)},
            {QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(m_cash),
             QStringLiteral("Payment #%1 of this receipt is in the deposit of %2 (till #%3 is accepted): pay it back instead of deleting the receipt.")
                 .arg(m_cash)
                 .arg(yesterday)
                 .arg(m_till)},
            // Money dated into that day: the vendor's cash, today's moved back a day, the pool's
            // check, and the buyer's cash on a receipt the desk is writing.
            {QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, incoming, amount, the_date, num, type, description, manually_entered, "
                            "pool_id, user_id, payment_type_id) VALUES (%1, 1, 20, trunc(sysdate()) - 1, '61', 2, 'Paid in', sysdate(), %2, 1, 1) "
                            "RETURNING id").arg(paid).arg(m_pool),
             QStringLiteral("error: ERROR:  Cash #61 dated %1").arg(yesterday) + depositMade},
            {QStringLiteral("UPDATE quendrix.pl_vendor_payment SET the_date = the_date - 1 WHERE id = %1").arg(paidToday),
             QStringLiteral("error: ERROR:  Cash #62 dated %1").arg(yesterday) + depositMade},
            {QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, incoming, amount, the_date, num, type, description, manually_entered, "
                            "pool_id, user_id, payment_type_id) VALUES (%1, 0, 10, trunc(sysdate()) - 1, '7108', 1, 'Proceeds From Sale', sysdate(), "
                            "%2, 1, 2) RETURNING id").arg(checked).arg(m_pool),
             QStringLiteral("error: ERROR:  Check #7108 dated %1 would have gone out on a day that is over: that day stays as it went.").arg(yesterday)},
            {QStringLiteral("DO $$ DECLARE r bigint; BEGIN INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, "
                            "complex, user_id, filing_id, vendor_company_id, till_number, the_date) VALUES (%1, %2, %3, 0, 0, 0, 0, 0, trunc(sysdate())) "
                            "RETURNING id INTO r; INSERT INTO quendrix.pl_buyer_payment (receipt_id, pool_id, payment_type_id, amount, complex, outgoing, "
                            "company_id, orgbox_id, vendor_or_buyer, type, till_number, user_id, the_date) VALUES (r, %1, 1, 75, 0, 0, %3, %2, 'BUYER', "
                            "0, 0, 0, trunc(sysdate()) - 1); END $$").arg(m_pool).arg(m_bidder).arg(m_buyer),
             QStringLiteral("error: ERROR:  The cash payment dated %1").arg(yesterday) + depositMade},
            // The undo of the day's runs and of the sale's checks: their checks went out.
            {QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.undo_advance_payment(%1)").arg(advance),
             QStringLiteral("Check #%1 of payment process %2").arg(firstCheck, advance) + runStays
                 + QStringLiteral("Void the check (Check Voiding) instead; its receipt may go then.")},
            {QStringLiteral("SELECT * FROM quendrix.pl_undo_checks_from_sale(%1)").arg(m_auction),
             QStringLiteral("error: ERROR:  Check #%1 of payment process %2").arg(firstCheck, advance) + runStays},
            {QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.undo_internal_run('TOWING', %1)").arg(towing),
             QStringLiteral("Check #8001 of payment process %1").arg(towing) + runStays
                 + QStringLiteral("What the payee pays back is a new payment of today.")},
            // The record of the check voided that day.
            {QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.mark_register_checks('delete', '{%1}')").arg(-m_voided),
             QStringLiteral("Check #7103 went out on %1 and was voided on %1: its record stays as those days' registers and journals hold it; "
                            "nothing was changed.").arg(yesterday)},
        };
        for (const auto &[who, session] : {std::pair{"clerk", m_clerk}, {"administrator", m_admin}})
            for (const auto &[attempt, refusal] : attempts)
                QVERIFY2(call(session, attempt).startsWith(refusal), qPrintable(QStringLiteral("%1: %2\n  %3").arg(QLatin1String(who), attempt,
                                                                                                                call(session, attempt))));
        QCOMPARE(books(), before);

        // Yesterday's check voided today: it went out yesterday all the same, and its void is
        // today's entry, the 900.00 back; its record stays.
        const QStringList paidOut = byDay("CashDisbursementsJournal.frf", "the_day", "", 1);
        QCOMPARE(paidOut.size(), 1);
        QCOMPARE(oresult(QStringLiteral("pkg_pl_complex_payment.void_vehicle_check(%1)").arg(check)), QString());
        QCOMPARE(byDay("CashDisbursementsJournal.frf", "the_day", "", 1),
                 (QStringList{paidOut.first(), text(QStringLiteral("SELECT to_char(sysdate(), 'YYYY-MM-DD')")) + QStringLiteral(" -900.00")}));
        QVERIFY(oresult(QStringLiteral("pkg_pl_complex_payment.mark_register_checks('delete', '{%1}')").arg(-check))
                    .startsWith(QStringLiteral("Check #7105 went out on %1 and was voided on ").arg(yesterday)));

        // The prepaid's check is still at the pool: deleted as on its day, it leaves the deposit
        // that is still to be made.
        const QStringList vendors = byDay("VendorDepositForBank.frf", "the_date", "", 1);
        QCOMPARE(vendors.size(), 1);
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_company_payment(%1)").arg(prepaid)), QString());
        QCOMPARE(byDay("VendorDepositForBank.frf", "the_date", "", 1),
                 QStringList{vendors.first().section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ')
                             + sum(vendors.first().section(QLatin1Char(' '), 1) + QStringLiteral(" - 125"))});

        // The books still agree: the journal's cash classes are the registers' journals day by
        // day, and the vendors' and the buyer's balances are the money's.
        for (const char *day : {"sysdate() - 1", "sysdate()"})
            QCOMPARE(call(m_admin, QStringLiteral("SELECT oresult FROM pkg_pl_accounting.create_period_all_data(%1, %2)").arg(m_pool).arg(QLatin1String(day))),
                     QString());
        // From the day before: an earlier receipt of the day's tests is two days old now.
        QCOMPARE(byDay("CashInJournalAccounting.frf", "trans_date", "", 2), byDay("CashReceiptJournal.frf", "the_day", "", 2));
        QCOMPARE(byDay("CashOutJournalAccounting.frf", "trans_date", "-", 2), byDay("CashDisbursementsJournal.frf", "the_day", "", 2));
        QCOMPARE(journalReport("SellerPayablesAccounting.frf"), vendorsFromTheMoney(true));
        QCOMPARE(journalReport("SellerReceivablesAccounting.frf"), vendorsFromTheMoney(false));
    }
};

} // namespace tst_moneyday_db

QTEST_MAIN(tst_moneyday_db::TestMoneyDayDb)
#include "tst_moneyday_db.moc"
