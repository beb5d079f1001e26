// A month of a pool's money posted as the clerks post it (sales with every buyer fee, buyer
// receipts with an A/R charge, a vendor receipt, proceeds checks written from a vehicle's own
// payments, one of them cleared and one voided, an advance run and a tow run, a vehicle taken off
// its buyer receipt), then "Create ALL Data" for the month: the journal's sums per class and kind are
// the money tables' sums of the month, each vendor payment counts once (a vendor's payments in
// the journal are the checks it was paid by), and the vendor paid date, the Deficits tab, the
// payable report, the advance run and the check registers give one answer on every vehicle.
#include "accounting/advancerun.h"
#include "accounting/checkregisters.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "moneypool.h"
#include "poolclerk.h"
#include "sqlconnection.h"
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_journalreconciliation_db {

class TestJournalReconciliationDb : public MoneyPoolTest
{
    Q_OBJECT

    // How each list answers "is the vendor paid": the vehicle's paid date, the Deficits tab's
    // balance, the payable report and the advance run's listing (read as the clerk).
    QString vendorState(qint64 car)
    {
        const QString paid = call(m_clerk, QStringLiteral("SELECT CASE WHEN vendor_paid_date IS NULL THEN 'unpaid' ELSE 'paid' END "
                                                          "FROM quendrix.pl_inventory WHERE id = %1").arg(car));
        const QString owed = call(m_clerk, QStringLiteral("SELECT coalesce((SELECT final_result::text FROM quendrix.v_pl_deficit WHERE id = %1), '-')")
                                               .arg(car));
        const QString payable = call(m_clerk, QStringLiteral("SELECT coalesce((SELECT sum(amount)::text FROM quendrix.vw_pl_report_owed "
                                                             "WHERE owed_kind = 'VENDOR_PAYABLE' AND inventory_id = %1), '-')")
                                                  .arg(car));
        const QString advance = call(m_clerk, QStringLiteral("SELECT coalesce((SELECT proceeds::text FROM "
                                                             "pkg_pl_complex_payment.advance_run_items(NULL, 0, 0, 0) WHERE id = %1), '-')")
                                                  .arg(car));
        return QStringList{paid, owed, payable, advance}.join(QLatin1Char(' '));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        makePool(QStringLiteral("REC"));
        QVERIFY(m_clerk.isOpen() && m_admin.isOpen());
    }

    void monthReconciles()
    {
        // The sales: one with every buyer fee (due 4,910.00 on a price of 4,000.00), two with a
        // buyer fee, one of another vendor; vehicle charges on two.
        const qint64 everyFee = sold(m_office, 4000,
                                     {{"buyer_fee", 250}, {"draft_fee", 10}, {"misc_fee", 20}, {"delivery_fee", 30}, {"internet_fee", 40},
                                      {"tax_fee", 50}, {"late_fee", 60}, {"gate_fee", 70}, {"load_fee", 80}, {"storage_fee", 90},
                                      {"renege_fee", 100}, {"title_fee", 110}},
                                     {{50, 150}});
        const qint64 handPaid = sold(m_office, 2000, {{"buyer_fee", 200}}, {{6, 100}});
        const qint64 voided = sold(m_office, 1500, {{"buyer_fee", 150}});
        const qint64 unpaid = sold(m_otherOffice, 1000, {{"buyer_fee", 100}});
        const qint64 removed = sold(m_otherOffice, 800, {{"buyer_fee", 80}});
        const qint64 storage = id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, "
                                                 "amount, date_time) VALUES (%1, %2, 'BUYER', 'Storage', 45, sysdate())")
                                      .arg(m_buyer)
                                      .arg(m_pool));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount, date_time) "
                                  "VALUES (%1, %2, 'VENDOR', 'Title Search', 80, sysdate())")
                       .arg(m_vendor)
                       .arg(m_pool));

        // The buyer pays at the desk: a check for the first vehicle with the A/R charge, cash for
        // the rest; one vehicle is taken off its receipt again, its 880.00 paid back.
        QCOMPARE(postReceipt({everyFee}, {storage}, QStringLiteral("4910.00"), QStringLiteral("45.00"), {{2, QStringLiteral("4955.00")}}),
                 QStringLiteral("0"));
        qint64 cash = 0;
        QCOMPARE(postReceipt({handPaid, voided, unpaid, removed}, {}, QStringLiteral("5830.00"), QStringLiteral("0"),
                             {{1, QStringLiteral("5830.00")}}, &cash),
                 QStringLiteral("0"));
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, false, 1)")
                                   .arg(cash)
                                   .arg(removed)),
                 QString());

        // The vendor is paid the first vehicle by a receipt of the automatic payment.
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.vendor_complex_payment(%1, 0, 0, %2, 0, %3, 5001, 1)")
                                   .arg(m_pool)
                                   .arg(m_vendor)
                                   .arg(everyFee)),
                 QString());

        // Two proceeds checks written from the vehicles' payments: both settle their vendor and
        // wait in the clearing register; one is cleared, the other voided, which unpays it.
        const qint64 cleared = proceedsCheck(handPaid, QStringLiteral("1900.00"), QStringLiteral("7001"));
        const qint64 voidedCheck = proceedsCheck(voided, QStringLiteral("1500.00"), QStringLiteral("7002"));
        QVERIFY(cleared > 0 && voidedCheck > 0);
        const auto registers = [this](qint64 payment) {
            QStringList found;
            for (const char *view : {"v_pl_out_check_not_cleared", "v_pl_out_check_cleared", "v_pl_out_check_voided"})
                found << call(m_clerk, QStringLiteral("SELECT count(*) FROM quendrix.%1 WHERE id = %2").arg(QLatin1String(view)).arg(-payment));
            return found.join(QLatin1Char(' '));
        };
        QCOMPARE(registers(cleared), QStringLiteral("1 0 0"));
        QCOMPARE(vendorState(voided), QStringLiteral("paid - - -"));
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.mark_register_checks('clear', '{%1}')").arg(-cleared)),
                 QString());
        QCOMPARE(registers(cleared), QStringLiteral("0 1 0"));

        // Voiding goes through the register window as the clerk does it: two questions.
        auto dm = PoolClerk(*m_db, QStringLiteral("registers"), m_pool);
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmCheckVoid voiding(dm.get());
        RunWhenShown(watcher, voiding, [&] {
            QVERIFY(voiding.adsMaster->Locate(QStringLiteral("id"), -voidedCheck));
            QCOMPARE(voiding.adsMaster->FieldByName(QStringLiteral("payee"))->AsString(), QStringLiteral("VEE Payee"));
            QVERIFY2(voiding.VoidCurrent(), qPrintable(voiding.LastMessage));
            voiding.accept();
        });
        voiding.Execute(m_pool);
        QCOMPARE(registers(voidedCheck), QStringLiteral("0 0 1"));
        QCOMPARE(registers(cleared), QStringLiteral("0 1 0"));
        // Only the registers clear and void: a plain statement of the clerk's does neither, nor
        // changes the amount of a check the bank paid or removes it.
        for (const auto &[statement, check] : {std::pair{"UPDATE quendrix.pl_vendor_payment SET voided_date = NULL WHERE id = %1", voidedCheck},
                                               std::pair{"UPDATE quendrix.pl_vendor_payment SET cleared_date = NULL WHERE id = %1", cleared},
                                               std::pair{"UPDATE quendrix.pl_vendor_payment SET amount = 1 WHERE id = %1", cleared},
                                               std::pair{"DELETE FROM quendrix.pl_vendor_payment WHERE id = %1", cleared},
                                               std::pair{"DELETE FROM quendrix.pl_vendor_payment WHERE id = %1", voidedCheck}})
            QVERIFY2(call(m_clerk, QString::fromLatin1(statement).arg(check)).startsWith(QStringLiteral("error:")), statement);
        QCOMPARE(call(m_clerk, QStringLiteral("UPDATE quendrix.pl_vendor_payment SET description = 'Proceeds, check mailed' WHERE id = %1 "
                                              "RETURNING amount::text")
                                   .arg(cleared)),
                 QStringLiteral("1900.00"));
        // A cleared check is no longer voided, and a voided one not cleared.
        QVERIFY(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.void_vehicle_check(%1)").arg(cleared)) != QString());
        QVERIFY(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.mark_register_checks('clear', '{%1}')").arg(-voidedCheck))
                != QString());

        // Every list agrees on every vehicle: the one paid by its own check is paid everywhere,
        // the one whose check was voided is owed everywhere again.
        QCOMPARE(vendorState(everyFee), QStringLiteral("paid - - -"));
        QCOMPARE(vendorState(handPaid), QStringLiteral("paid - - -"));
        QCOMPARE(vendorState(voided), QStringLiteral("unpaid 1500.00 1500.00 1500.00"));
        QCOMPARE(vendorState(unpaid), QStringLiteral("unpaid 1000.00 1000.00 1000.00"));

        // The advance run of the vendor pays what its lists showed owed: the vehicle whose check
        // was voided, and nothing paid before.
        {
            SqlConnection connection(m_clerk);
            TAstaClientDataSet items(nullptr, &connection);
            items.SetSQL(AdvanceRun::ItemsSql());
            AdvanceRun::SetItemsParams(items, QString::number(m_vendor), 0, 0, 0);
            items.Open();
            AdvanceRun::Builder builder;
            for (items.First(); !items.Eof(); items.Next())
                builder.add(AdvanceRun::ReadItem(items));
            const AdvanceRun::Result run = builder.finish(6001, -1, -1);
            QCOMPARE(run.vehicles.size(), qsizetype(1));
            QCOMPARE(run.vehicles.first().inventoryId, voided);
            const AdvanceRun::Posted posted = AdvanceRun::Post(&connection, run);
            QCOMPARE(posted.result, 1);
            QVERIFY(posted.processId > 0);
        }
        QCOMPARE(vendorState(voided), QStringLiteral("paid - - -"));
        QCOMPARE(vendorState(unpaid), QStringLiteral("unpaid 1000.00 1000.00 1000.00"));

        // A tow run pays the yard's own towing company: the yard's cost, which is no vehicle's,
        // vendor's or buyer's money, so it changes neither the vendors' state nor the journal.
        const qint64 tower = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) SELECT vendor_domain_id, 'TOW', "
                                               "'Tow Co' FROM quendrix.pl_pool WHERE id = %1").arg(m_pool));
        const qint64 tow = id(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal (inventory_id, type_id, request_date, delivery_date, "
                                             "tower_id) VALUES (%1, 1, trunc(sysdate()), trunc(sysdate()), %2)")
                                  .arg(unpaid)
                                  .arg(tower));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal_charges (internal_id, charge_name, amount) VALUES (%1, 'Tow', 75)")
                       .arg(tow));
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.pl_post_internal_run('TOWING', '%1', 0, 0, "
                                              "to_char(sysdate(), 'DD-MON-YYYY'), 8001)")
                                   .arg(tower)),
                 QString());
        QCOMPARE(vendorState(unpaid), QStringLiteral("unpaid 1000.00 1000.00 1000.00"));

        // The month's journal, built from all of it.
        QCOMPARE(call(m_admin, QStringLiteral("SELECT oresult FROM pkg_pl_accounting.create_period_all_data(%1, sysdate())").arg(m_pool)), QString());
        const QString month = QStringLiteral("date_trunc('month', sysdate())");
        const QString inMonth = QStringLiteral(" >= %1 AND %2 < %1 + interval '1 month'").arg(month);
        const auto between = [&inMonth](const QString &column) -> QString { return column + inMonth.arg(column); };
        const QString sales = QStringLiteral("FROM quendrix.pl_inventory I JOIN quendrix.pl_auction_inventory AI ON AI.inventory_id = I.id "
                                             "WHERE I.pool_id = %1 AND %2").arg(m_pool).arg(between(QStringLiteral("I.sale_date")));
        const QString vendorPayments = QStringLiteral("FROM quendrix.pl_vendor_payment V WHERE V.pool_id = %1 AND V.voided_date IS NULL AND %2")
                                           .arg(m_pool)
                                           .arg(between(QStringLiteral("V.the_date")));
        const QString signedVendor = QStringLiteral("coalesce(sum(CASE WHEN V.incoming = 1 THEN V.amount ELSE -V.amount END), 0)");
        const QString payments = QStringLiteral("FROM quendrix.pl_buyer_payment P WHERE P.pool_id = %1 AND %2 "
                                                "AND (P.receipt_id IS NULL OR EXISTS (SELECT 1 FROM quendrix.pl_buyer_payment_receipt R "
                                                "WHERE R.id = P.receipt_id AND (R.receipt_done > 0 OR R.complex > 0)))")
                                     .arg(m_pool)
                                     .arg(between(QStringLiteral("P.the_date")));
        const QString signedPayment = QStringLiteral("coalesce(sum(CASE WHEN P.outgoing = 1 THEN -P.amount ELSE P.amount END), 0)");
        const auto money = [this](const QString &sql) {
            return text(QStringLiteral("SELECT cast(S.x AS numeric(14, 2))::text FROM (SELECT ") + sql + QStringLiteral(") S (x)"));
        };
        const QString charges = QStringLiteral("FROM quendrix.pl_company_charges C WHERE C.pool_id = %1 AND %2")
                                    .arg(m_pool)
                                    .arg(between(QStringLiteral("C.date_time")));

        // Vehicles: sale prices, every buyer fee, charges and vendor payments (the voided one not).
        QCOMPARE(journal("CAR", QStringLiteral("'SALE'")), money(QStringLiteral("sum(I.bid_paid) ") + sales));
        QCOMPARE(journal("CAR", QStringLiteral("'FEE'")), money(QStringLiteral("sum(quendrix.pl_sale_total_due(AI) - AI.sale_amount) ") + sales));
        QCOMPARE(journal("CAR", QStringLiteral("'CHARGE'")),
                 money(QStringLiteral("sum(C.amount) FROM quendrix.pl_inventory_charges C JOIN quendrix.pl_inventory I ON I.id = C.inventory_id "
                                      "WHERE I.pool_id = %1 AND %2").arg(m_pool).arg(between(QStringLiteral("C.charge_date")))));
        QCOMPARE(journal("CAR", QStringLiteral("'VPAY'")), money(signedVendor + QLatin1Char(' ') + vendorPayments));
        QCOMPARE(journal("CAR", QStringLiteral("'SALE', 'FEE'"), QStringLiteral(" AND inventory_id = %1").arg(everyFee)), QStringLiteral("4910.00"));
        // Buyers: what they owe for what they bought, the money they paid, their A/R charges. On
        // Account rows are owed, not paid, and a removal's Offset row with its A/R credit moves a
        // receipt's money: the vehicle taken off the cash receipt to the account (880.00) is owed
        // again beside the 880.00 credit on the account, while the cash stays paid.
        QCOMPARE(journal("BUYER", QStringLiteral("'PURCHASE'")), money(QStringLiteral("sum(quendrix.pl_sale_total_due(AI)) ") + sales));
        QCOMPARE(journal("BUYER", QStringLiteral("'PURCHASE'"), QStringLiteral(" AND inventory_id = %1").arg(everyFee)), QStringLiteral("4910.00"));
        QCOMPARE(journal("BUYER", QStringLiteral("'PAYMENT'")),
                 money(signedPayment + QLatin1Char(' ') + payments
                       + QStringLiteral(" AND upper(P.vendor_or_buyer) = 'BUYER' AND P.payment_type_id NOT IN (6, 11) AND P.credit_from_receipt_id IS NULL")));
        QCOMPARE(journal("BUYER", QStringLiteral("'PAYMENT'")), QStringLiteral("10785.00"));
        QCOMPARE(journal("BUYER", QStringLiteral("'ARCHG'")), money(QStringLiteral("sum(C.amount) ") + charges + QStringLiteral(" AND C.vendor_or_buyer = 'BUYER'")));
        // Vendors: sales, A/R charges, and the payments: vehicle payments and payment rows
        // together are the money, and each payment counts once, by the check that carried it:
        // 3,850.00 on the receipt, 1,900.00 by the vehicle's own check, 1,500.00 by the run.
        QCOMPARE(journal("VENDOR", QStringLiteral("'SALE'")), money(QStringLiteral("sum(I.bid_paid) ") + sales));
        QCOMPARE(journal("VENDOR", QStringLiteral("'ARCHG'")), QStringLiteral("80.00"));
        QCOMPARE(journal("VENDOR", QStringLiteral("'VPAY', 'ARPAY'")),
                 text(QStringLiteral("SELECT cast((SELECT %1 %2) + (SELECT %3 %4 AND upper(P.vendor_or_buyer) = 'VENDOR') AS numeric(14, 2))::text")
                          .arg(signedVendor, vendorPayments, signedPayment, payments)));
        QCOMPARE(journal("VENDOR", QStringLiteral("'VPAY', 'ARPAY'")), QStringLiteral("-7250.00"));
        QCOMPARE(journal("VENDOR", QStringLiteral("'VPAY', 'ARPAY'"), QStringLiteral(" AND vendor_id = %1").arg(m_other)), QStringLiteral("0.00"));
        // No receipt's vehicle payments stand beside the offsets that close them.
        QCOMPARE(journal("VENDOR", QStringLiteral("'VPAY'"), QStringLiteral(" AND trans_code = 'VPAYRECEIPT'")), QStringLiteral("0.00"));

        // The voided check's record goes from the voided register; the cleared one is no voided
        // record to delete. The vehicle stays paid by the run.
        QVERIFY(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.mark_register_checks('delete', '{%1}')").arg(-cleared))
                != QString());
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.mark_register_checks('delete', '{%1}')").arg(-voidedCheck)),
                 QString());
        QCOMPARE(registers(voidedCheck), QStringLiteral("0 0 0"));
        QCOMPARE(vendorState(voided), QStringLiteral("paid - - -"));
    }

    // The journal's payables and receivables per vendor are what the money leaves open: a vendor
    // receipt that took the vendor's losses, an A/R charge and an A/R prepaid off its check leaves
    // nothing owed either way; a vehicle's charges come off its proceeds; an unsold vehicle's
    // charges and prepaid are no payable; money the vendor paid in for a sold vehicle is owed back
    // with it; a vendor whose loss is unpaid owes it.
    void payablesAndReceivablesFromTheJournal()
    {
        makePool(QStringLiteral("PAY"));
        QVERIFY(m_clerk.isOpen() && m_admin.isOpen());
        const auto prepaid = [this](qint64 car, int amount) {
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, description, the_date, "
                                      "type, payment_type_id) VALUES (%1, %2, 1, %3, 'Prepaid', trunc(sysdate()), 2, 2)")
                           .arg(car)
                           .arg(m_pool)
                           .arg(amount));
        };
        const auto arCharge = [this](int amount) {
            return id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount, date_time) "
                                     "VALUES (%1, %2, 'VENDOR', 'Title Search', %3, sysdate())")
                          .arg(m_vendor)
                          .arg(m_pool)
                          .arg(amount));
        };
        const qint64 proceeds = sold(m_office, 3000, {{"buyer_fee", 100}}, {{5, 200}});
        const qint64 loss = sold(m_office, 500, {{"buyer_fee", 50}}, {{5, 700}});
        const qint64 open = sold(m_office, 2000, {{"buyer_fee", 100}}, {{5, 300}});
        const qint64 ownCheck = sold(m_office, 1000, {{"buyer_fee", 100}}, {{5, 100}});
        const qint64 prepaidSold = sold(m_office, 800, {{"buyer_fee", 80}}, {{5, 50}});
        sold(m_otherOffice, 1200, {{"buyer_fee", 100}}, {{5, 1300}});
        const qint64 unsold = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, filing_id) VALUES (%1, %2, %3)")
                                     .arg(m_pool)
                                     .arg(++m_stock)
                                     .arg(m_office));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date) "
                                  "VALUES (%1, 5, 'Tow', 150, sysdate())").arg(unsold));
        prepaid(unsold, 150);
        prepaid(prepaidSold, 30);
        QVERIFY(open > 0 && prepaidSold > 0);
        const qint64 netted = arCharge(50);
        arCharge(60);
        const qint64 arPrepaid = id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (pool_id, payment_type_id, amount, outgoing, complex, "
                                                   "company_id, vendor_or_buyer, the_date, doc_number) "
                                                   "VALUES (%1, 2, 20, 0, 0, %2, 'VENDOR', sysdate(), '3301')")
                                            .arg(m_pool)
                                            .arg(m_vendor));

        // The receipt: 2,800.00 and -200.00 of the vehicles, less the A/R charge, plus the A/R
        // prepaid: a check of 2,570.00.
        const QString receipt = call(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_vendor_receipt(%1, 0, ARRAY[%2, %3], "
                                                             "'{2800, -200}', ARRAY[%4], ARRAY[%5], 2600, 50, 20, 2, 11, 'Check', '7101', "
                                                             "'VEE Payee', 0, 0)")
                                                  .arg(m_vendor)
                                                  .arg(proceeds)
                                                  .arg(loss)
                                                  .arg(netted)
                                                  .arg(arPrepaid));
        QVERIFY2(receipt.toLongLong() > 0, qPrintable(receipt));
        QCOMPARE(text(QStringLiteral("SELECT amount::text FROM quendrix.pl_buyer_payment WHERE receipt_id = %1 AND auto = 2").arg(receipt)),
                 QStringLiteral("2570.00"));
        QVERIFY(proceedsCheck(ownCheck, QStringLiteral("900.00"), QStringLiteral("7102")) > 0);

        QCOMPARE(call(m_admin, QStringLiteral("SELECT oresult FROM pkg_pl_accounting.create_period_all_data(%1, sysdate())").arg(m_pool)), QString());
        QCOMPARE(vendorsFromTheMoney(true), (QStringList{QStringLiteral("DUB -100.00"), QStringLiteral("VEE 2480.00")}));
        QCOMPARE(journalReport("SellerPayablesAccounting.frf"), vendorsFromTheMoney(true));
        QCOMPARE(vendorsFromTheMoney(false), QStringList{QStringLiteral("VEE 60.00")});
        QCOMPARE(journalReport("SellerReceivablesAccounting.frf"), vendorsFromTheMoney(false));
        // The receipt's A/R part moves from the receivable to the payable; the classes' money is unchanged.
        QCOMPARE(journal("VENDOR", QStringLiteral("'ARPAY'"), QStringLiteral(" AND trans_code = 'VARPAYNET'")), QStringLiteral("30.00"));
        QCOMPARE(journal("VENDOR", QStringLiteral("'VPAY'"), QStringLiteral(" AND trans_code = 'VPAYNET'")), QStringLiteral("-30.00"));
        QCOMPARE(journal("VENDOR", QStringLiteral("'VPAY'"), QStringLiteral(" AND trans_code = 'VPAYRECEIPT'")), QStringLiteral("0.00"));
    }
    // The registers list the checks the pool wrote and took in, each once: a vendor receipt's check
    // (its vehicles' payments, its offsets and the loss it netted are no payment of their own),
    // the A/R prepaid the vendor paid by check, a vehicle's own check; a voided one paid nothing.
    // What went out, in the outgoing register and the Cash Disbursements Journal, is the money
    // itself: each receipt's vehicles' results less its A/R charges plus its A/R payments, and the
    // vehicles' own checks.
    void registersListTheMoneyPaidOut()
    {
        makePool(QStringLiteral("REG"));
        QVERIFY(m_clerk.isOpen() && m_admin.isOpen());
        const qint64 proceeds = sold(m_office, 3000, {{"buyer_fee", 100}}, {{5, 200}});
        const qint64 loss = sold(m_office, 500, {{"buyer_fee", 50}}, {{5, 700}});
        const qint64 ownCheck = sold(m_office, 1000, {{"buyer_fee", 100}}, {{5, 100}});
        const qint64 voidedCar = sold(m_otherOffice, 600, {{"buyer_fee", 60}}, {{5, 200}});
        const qint64 charge = id(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount, "
                                                "date_time) VALUES (%1, %2, 'VENDOR', 'Title Search', 50, sysdate())")
                                     .arg(m_vendor)
                                     .arg(m_pool));
        const qint64 arPrepaid = id(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (pool_id, payment_type_id, amount, outgoing, complex, "
                                                   "company_id, vendor_or_buyer, the_date, doc_number) "
                                                   "VALUES (%1, 2, 20, 0, 0, %2, 'VENDOR', sysdate(), '3301')")
                                            .arg(m_pool)
                                            .arg(m_vendor));
        const QString receipt = call(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_vendor_receipt(%1, 0, ARRAY[%2, %3], "
                                                             "'{2800, -200}', ARRAY[%4], ARRAY[%5], 2600, 50, 20, 2, 11, 'Check', '7201', "
                                                             "'VEE Payee', 0, 0)")
                                                  .arg(m_vendor)
                                                  .arg(proceeds)
                                                  .arg(loss)
                                                  .arg(charge)
                                                  .arg(arPrepaid));
        QVERIFY2(receipt.toLongLong() > 0, qPrintable(receipt));
        QVERIFY(proceedsCheck(ownCheck, QStringLiteral("900.00"), QStringLiteral("7202")) > 0);
        const qint64 voided = proceedsCheck(voidedCar, QStringLiteral("400.00"), QStringLiteral("7203"));
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.void_vehicle_check(%1)").arg(voided)), QString());
        // A tow run pays the towing company 75.00 by check 8001.
        const qint64 tower = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) SELECT vendor_domain_id, 'TOW', "
                                               "'Tow Co' FROM quendrix.pl_pool WHERE id = %1").arg(m_pool));
        const qint64 tow = id(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal (inventory_id, type_id, request_date, delivery_date, "
                                             "tower_id) VALUES (%1, 1, trunc(sysdate()) - 1, trunc(sysdate()) - 1, %2)")
                                  .arg(ownCheck)
                                  .arg(tower));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal_charges (internal_id, charge_name, amount) VALUES (%1, 'Tow', 75)")
                       .arg(tow));
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.pl_post_internal_run('TOWING', '%1', 0, 0, "
                                              "to_char(sysdate(), 'DD-MON-YYYY'), 8001)")
                                   .arg(tower)),
                 QString());

        // Coming in: the vendor's check of 20.00 alone; the netted loss is refused as a deposit and
        // the receipt stays as it was.
        const qint64 lossPayment = value(QStringLiteral("SELECT id FROM quendrix.pl_vendor_payment WHERE inventory_id = %1").arg(loss)).toLongLong();
        QCOMPARE(text(QStringLiteral("SELECT string_agg(doc_number || ' ' || amount, ', ') FROM quendrix.v_pl_in_check_not_deposited "
                                     "WHERE pool_id = %1").arg(m_pool)),
                 QStringLiteral("3301 20.00"));
        QVERIFY(call(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.mark_checks('deposit', '{%1}')").arg(-lossPayment)) != QString());
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_vendor_payment WHERE id = %1 AND deposited_date IS NULL").arg(lossPayment)),
                 QStringLiteral("1"));

        // Going out, from the money: 2,570.00 by the receipt and 900.00 by the vehicle's check.
        const QString paidOut = text(QStringLiteral(
            "SELECT (coalesce((SELECT sum(I.bid_paid - (SELECT sum(C.amount) FROM quendrix.pl_inventory_charges C WHERE C.inventory_id = I.id)) "
            "FROM quendrix.pl_inventory I WHERE I.id IN (SELECT V.inventory_id FROM quendrix.pl_vendor_payment V JOIN quendrix.pl_buyer_payment_receipt R "
            "ON R.id = V.receipt_id WHERE R.pool_id = %1)), 0) "
            "- coalesce((SELECT sum(C.amount) FROM quendrix.pl_company_charges C WHERE C.pool_id = %1 AND C.receipt_id IS NOT NULL), 0) "
            "+ coalesce((SELECT sum(P.amount) FROM quendrix.pl_buyer_payment P WHERE P.pool_id = %1 AND P.outgoing = 0 AND P.complex = 0 "
            "AND P.receipt_id IS NOT NULL), 0) "
            "+ coalesce((SELECT sum(V.amount) FROM quendrix.pl_vendor_payment V WHERE V.pool_id = %1 AND V.incoming = 0 AND V.receipt_id IS NULL "
            "AND V.voided_date IS NULL), 0) "
            "+ coalesce((SELECT sum(X.amount) FROM quendrix.pl_inventory_internal_charges X JOIN quendrix.pl_inventory_internal R "
            "ON R.id = X.internal_id JOIN quendrix.pl_adv_vendor_payment A ON A.id = R.paid_payment_id AND A.undo_date IS NULL "
            "WHERE A.pool_id = %1), 0))::text").arg(m_pool));
        QCOMPARE(paidOut, QStringLiteral("3545.00"));
        QCOMPARE(text(QStringLiteral("SELECT sum(amount)::text FROM quendrix.v_pl_out_payment WHERE pool_id = %1 AND voided_date IS NULL").arg(m_pool)),
                 paidOut);
        QCOMPARE(text(QStringLiteral("SELECT string_agg(doc_number || ' ' || amount, ', ' ORDER BY doc_number) FROM quendrix.v_pl_out_check_not_cleared "
                                     "WHERE pool_id = %1").arg(m_pool)),
                 QStringLiteral("7201 2570.00, 7202 900.00, 8001 75.00"));
        QCOMPARE(journalReport("CashDisbursementsJournal.frf", QStringLiteral("amount")), QStringList{QStringLiteral("total ") + paidOut});
        // The vendor check reports (all read the same view) leave the voided check out.
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.vw_pl_report_vendor_check WHERE check_num = '7203' AND pool_id = %1").arg(m_pool)),
                 QStringLiteral("0"));
        // Undoing the tow run takes its check back out of the registers.
        const qint64 run = value(QStringLiteral("SELECT paid_payment_id FROM quendrix.pl_inventory_internal WHERE id = %1").arg(tow)).toLongLong();
        QCOMPARE(call(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.undo_internal_run('TOWING', %1)").arg(run)), QString());
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.v_pl_out_payment WHERE pool_id = %1 AND doc_number = '8001'").arg(m_pool)),
                 QStringLiteral("0"));
    }
};

} // namespace tst_journalreconciliation_db

QTEST_MAIN(tst_journalreconciliation_db::TestJournalReconciliationDb)
#include "tst_journalreconciliation_db.moc"
