// The server's work behind the charges window, as sessions of a pool call it: recalculating a
// vehicle's fee-plan charges chooses its plan again and replaces only the charges the plan made
// (hand-made, performance and locked charges stay), refuses a billed vehicle; moving the charges
// to the vendor company's A/R; and a session of another pool is refused and changes nothing.
// The plan choice of a set of vehicles agrees with the choice one vehicle at a time. On the buyer
// side the buyer plan's charges go to the buyer company's A/R, due ones or estimates too, with
// the session's right and pool checked.
#include "testdb.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_chargerecalc_db {

class TestChargeRecalcDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    int m_pool = 0, m_other = 0;
    qint64 m_office = 0, m_plan = 0, m_admin = 0, m_gate = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    qint64 id(const QString &sql) { return value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }
    QString asPool(int pool, const QString &sql) { return m_db->execAsSession(pool, 1, QStringLiteral("clerk"), false, sql); }

    // The vehicle's charges as "name amount[ auto][ locked]", by name.
    QString charges(qint64 car)
    {
        return value(QStringLiteral("SELECT string_agg(charge_name || ' ' || amount || CASE WHEN was_automatic > 0 THEN ' auto' ELSE '' END "
                                    "|| CASE WHEN vfp_locked IS NOT NULL THEN ' locked' ELSE '' END, ', ' ORDER BY charge_name) "
                                    "FROM quendrix.pl_inventory_charges WHERE inventory_id = %1")
                         .arg(car))
            .toString();
    }

    // A vehicle of the pool under the vendor's office, without a plan, with a charge added by
    // hand (naming a plan charge, as one taken from the charge list does) and a performance charge.
    qint64 vehicle()
    {
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, filing_id) VALUES (%1, %2)")
                                  .arg(m_pool)
                                  .arg(m_office));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, vfp_charge_id, "
                                  "closed_id) VALUES (%1, 6, 'Hand Made', 7, %2, NULL), (%1, 6, 'Performance', 20, NULL, 5)")
                       .arg(car)
                       .arg(m_admin));
        return car;
    }

    // A sold vehicle of the pool bought by a bidder of a buyer company whose own buyer plan has
    // an untriggered charge, an estimated one due at the final title out and one due off lot.
    struct Buyer
    {
        qint64 company = 0, bidder = 0, plan = 0;
    };
    Buyer buyer()
    {
        Buyer b;
        b.plan = id(QStringLiteral("INSERT INTO quendrix.pl_bfp (buyer_domain_id, plan_code, plan_name) SELECT buyer_domain_id, 'RCB', "
                                   "'Recalc Buyers' FROM quendrix.pl_pool WHERE id = %1")
                        .arg(m_pool));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_bfp_charge (bfp_id, formula_type, chargename, chargeamt, event_trigger, estimated_charge) "
                                  "VALUES (%1, 'FIXED', 'Buyer Admin', 25, NULL, NULL), (%1, 'FIXED', 'Title Mailing', 12, 'Final Title Out', 1), "
                                  "(%1, 'FIXED', 'Gate Out', 30, 'Off Lot', NULL)")
                       .arg(b.plan));
        b.company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, bfp_id) SELECT buyer_domain_id, "
                                      "'RCB', 'Recalc Buyers', 1, %2 FROM quendrix.pl_pool WHERE id = %1")
                           .arg(m_pool)
                           .arg(b.plan));
        b.bidder = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Recalc Bidder')").arg(b.company));
        return b;
    }
    // The vehicle's buyer A/R charges as "name amount[ auto][ paid]", by name.
    QString buyerCharges(qint64 car)
    {
        return value(QStringLiteral("SELECT string_agg(charge_name || ' ' || amount || CASE WHEN was_automatic > 0 THEN ' auto' ELSE '' END "
                                    "|| CASE WHEN nvl(receipt_id, 0) <> 0 THEN ' paid' ELSE '' END, ', ' ORDER BY charge_name) "
                                    "FROM quendrix.pl_company_charges WHERE inventory_id = %1 AND vendor_or_buyer = 'BUYER'")
                         .arg(car))
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_other = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE id <> %1 ORDER BY id LIMIT 1").arg(m_pool)).toInt();
        const qint64 vendor = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) SELECT vendor_domain_id, "
                                                "'RCV', 'Recalc Vendor', 1 FROM quendrix.pl_pool WHERE id = %1")
                                     .arg(m_pool));
        m_office = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) SELECT %1, min(id), 'Recalc Office' "
                                     "FROM quendrix.pl_orgbox_type")
                          .arg(vendor));
        m_plan = id(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, active, plan_code, matching_order) VALUES (%1, 1, 'RCP', 1)")
                        .arg(vendor));
        m_admin = id(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, formula_type, chargename, chargeamt) "
                                    "VALUES (%1, 'FIXED', 'Admin Fee', 15)")
                         .arg(m_plan));
        m_gate = id(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, formula_type, chargename, chargeamt) "
                                   "VALUES (%1, 'FIXED', 'Gate Fee', 40)")
                        .arg(m_plan));
        QVERIFY(m_pool > 0 && m_other > 0 && m_office > 0 && m_admin > 0 && m_gate > 0);
    }

    // The first run chooses the plan and writes its charges; the next replaces them, keeps a
    // locked one as the user left it (and writes no second one beside it), and leaves the
    // hand-made and performance charges alone. A plan set by hand is kept.
    void recalculationReplacesOnlyPlanCharges()
    {
        const qint64 car = vehicle();
        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_vfp.recalc_vfp(%1)").arg(car)), QString());
        QCOMPARE(value(QStringLiteral("SELECT vfp_id FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toLongLong(), m_plan);
        QCOMPARE(charges(car), QStringLiteral("Admin Fee 15.00 auto, Gate Fee 40.00 auto, Hand Made 7.00, Performance 20.00"));

        m_db->exec(QStringLiteral("UPDATE quendrix.pl_vfp_charge SET chargeamt = chargeamt + 10 WHERE vfp_id = %1").arg(m_plan));
        // The amount stands for one the charge had when it was locked: no session changes an
        // automatic charge's amount.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory_charges SET amount = 35 "
                                          "WHERE inventory_id = %1 AND charge_name = 'Gate Fee'").arg(car)));
        QCOMPARE(asPool(m_pool, QStringLiteral("UPDATE quendrix.pl_inventory_charges SET vfp_locked = 1 "
                                               "WHERE inventory_id = %1 AND charge_name = 'Gate Fee'")
                                    .arg(car)),
                 QString());
        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_vfp.recalc_vfp(%1)").arg(car)), QString());
        QCOMPARE(charges(car), QStringLiteral("Admin Fee 25.00 auto, Gate Fee 35.00 auto locked, Hand Made 7.00, Performance 20.00"));

        // A plan a user chose stays the vehicle's plan.
        const qint64 chosen = id(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, active, plan_code, only_manual) "
                                                "SELECT vendor_id, 1, 'RCM', 1 FROM quendrix.pl_vfp WHERE id = %1")
                                     .arg(m_plan));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, formula_type, chargename, chargeamt) "
                                  "VALUES (%1, 'FIXED', 'Manual Plan Fee', 5)")
                       .arg(chosen));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vfp_id = %1, vfp_id_manually_set = 1 WHERE id = %2").arg(chosen).arg(car));
        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_vfp.recalc_vfp(%1)").arg(car)), QString());
        QCOMPARE(value(QStringLiteral("SELECT vfp_id FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toLongLong(), chosen);
        QCOMPARE(charges(car), QStringLiteral("Gate Fee 35.00 auto locked, Hand Made 7.00, Manual Plan Fee 5.00 auto, Performance 20.00"));
    }

    // A billed vehicle: the recalculation and the move to A/R are refused, nothing changes.
    void billedVehicleRefused()
    {
        const qint64 car = vehicle();
        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_vfp.recalc_vfp(%1)").arg(car)), QString());
        const QString before = charges(car);
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vendor_billed_date = sysdate(), vfp_id = NULL WHERE id = %1").arg(car));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_vfp_charge SET chargeamt = 99 WHERE id = %1").arg(m_admin));
        QVERIFY(asPool(m_pool, QStringLiteral("SELECT pkg_pl_vfp.recalc_vfp(%1)").arg(car)).contains(QLatin1String("is billed")));
        QVERIFY(asPool(m_pool, QStringLiteral("SELECT pkg_pl_complex_payment.pl_move_charges_to_ar(%1)").arg(car))
                    .contains(QLatin1String("Vendor Billed Date")));
        QCOMPARE(charges(car), before);
        QVERIFY(value(QStringLiteral("SELECT vfp_id FROM quendrix.pl_inventory WHERE id = %1").arg(car)).isNull());
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_vfp_charge SET chargeamt = 25 WHERE id = %1").arg(m_admin));
    }

    // Every charge goes to the vendor company's A/R, noting the charge it was.
    void moveToCompanyAR()
    {
        const qint64 car = vehicle();
        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_complex_payment.pl_move_charges_to_ar(%1)").arg(car)), QString());
        QCOMPARE(charges(car), QString());
        QCOMPARE(value(QStringLiteral("SELECT string_agg(C.charge_name || ' ' || C.amount || ' ' || C.vendor_or_buyer || ' ' "
                                      "|| (C.moved_inventory_charge_id IS NOT NULL), ', ' ORDER BY C.charge_name) "
                                      "FROM quendrix.pl_company_charges C JOIN quendrix.pl_orgbox O ON O.company_id = C.company_id "
                                      "WHERE O.id = %1 AND C.inventory_id = %2 AND C.pool_id = %3")
                           .arg(m_office)
                           .arg(car)
                           .arg(m_pool))
                     .toString(),
                 QStringLiteral("Hand Made 7.00 VENDOR true, Performance 20.00 VENDOR true"));
    }

    // The open advance prepaids go to the vendor company's A/R as open single payments with
    // their amount, direction, document and the office; proceeds and prepaids a receipt took
    // stay. A billed vehicle and another pool's session are refused, nothing moves.
    void prepaidsToCompanyAR()
    {
        const qint64 car = vehicle();
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, type, num, "
                                  "payment_type_id, receipt_id) VALUES (%1, %2, 1, 125.50, 2, '0042', 2, NULL), "
                                  "(%1, %2, 0, 10, 2, NULL, 1, NULL), (%1, %2, 1, 60, 2, '7', 2, 98), (%1, %2, 0, 500, 1, '8', 2, NULL)")
                       .arg(car)
                       .arg(m_pool));
        const QString vendorPayments = QStringLiteral("SELECT string_agg(type || ' ' || amount, ', ' ORDER BY type, amount) "
                                                      "FROM quendrix.pl_vendor_payment WHERE inventory_id = %1").arg(car);
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vendor_billed_date = sysdate() WHERE id = %1").arg(car));
        QVERIFY(asPool(m_pool, QStringLiteral("SELECT pkg_pl_complex_payment.pl_move_payments_to_ar(%1)").arg(car))
                    .contains(QLatin1String("Vendor Billed Date")));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vendor_billed_date = NULL WHERE id = %1").arg(car));
        QVERIFY(asPool(m_other, QStringLiteral("SELECT pkg_pl_complex_payment.pl_move_payments_to_ar(%1)").arg(car))
                    .contains(QLatin1String("not one of this pool")));
        QCOMPARE(value(vendorPayments).toString(), QStringLiteral("1 500.00, 2 10.00, 2 60.00, 2 125.50"));

        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_complex_payment.pl_move_payments_to_ar(%1)").arg(car)), QString());
        QCOMPARE(value(vendorPayments).toString(), QStringLiteral("1 500.00, 2 60.00"));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(P.amount || ' out ' || P.outgoing || ' ' || nvl(P.doc_number, '-') || ' ' "
                                      "|| nvl(P.num::text, '-') || ' ' || (P.orgbox_id = %2) || ' ' || P.complex || ' ' || P.vendor_or_buyer "
                                      "|| ' ' || (P.company_id = O.company_id) || ' ' || nvl(P.receipt_id, 0), ', ' ORDER BY P.amount) "
                                      "FROM quendrix.pl_buyer_payment P JOIN quendrix.pl_orgbox O ON O.id = %2 WHERE P.inventory_id = %1")
                           .arg(car)
                           .arg(m_office))
                     .toString(),
                 QStringLiteral("10.00 out 1 - - true 2 VENDOR true 0, 125.50 out 0 0042 42 true 2 VENDOR true 0"));
    }

    // A session of another pool does not find the vehicle: refused, nothing changes.
    void otherPoolRefused()
    {
        const qint64 car = vehicle();
        const QString before = charges(car);
        for (const QString &call : {QStringLiteral("pkg_pl_vfp.recalc_vfp"), QStringLiteral("pkg_pl_complex_payment.pl_move_charges_to_ar"),
                                    QStringLiteral("pkg_pl_sched.pl_calculate_car_vendor_fees")})
            QVERIFY2(asPool(m_other, QStringLiteral("SELECT %1(%2)").arg(call).arg(car)).contains(QLatin1String("not one of this pool")),
                     qPrintable(call));
        asPool(m_other, QStringLiteral("UPDATE quendrix.pl_inventory_charges SET vfp_locked = 1 WHERE inventory_id = %1").arg(car));
        QCOMPARE(charges(car), before);
        QVERIFY(value(QStringLiteral("SELECT vfp_id FROM quendrix.pl_inventory WHERE id = %1").arg(car)).isNull());
    }

    // The due charges, then the estimates too; a later run replaces the open charges it wrote,
    // keeps the paid and hand-made ones (a paid plan charge is not written again) and drops an
    // estimate whose event is still to come. The charges are the buyer company's, filed under
    // the bidder, with the plan that made them.
    void buyerChargesFromThePlan()
    {
        const Buyer b = buyer();
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, buyer_id, sale_date, bid_paid) "
                                             "VALUES (%1, %2, sysdate() - 3, 1000)")
                                  .arg(m_pool)
                                  .arg(b.bidder));
        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_bfp.recalc_bfp(%1)").arg(car)), QString());
        QCOMPARE(buyerCharges(car), QStringLiteral("Buyer Admin 25.00 auto"));
        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_buyer_charges(%1)").arg(car)), QString());
        QCOMPARE(buyerCharges(car), QStringLiteral("Buyer Admin 25.00 auto, Title Mailing 12.00 auto"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_charges WHERE inventory_id = %1 AND company_id = %2 "
                                      "AND filing_id = %3 AND vfp_id = %4 AND pool_id = %5 AND vfp_charge_id IS NOT NULL")
                           .arg(car)
                           .arg(b.company)
                           .arg(b.bidder)
                           .arg(b.plan)
                           .arg(m_pool))
                     .toInt(),
                 2);

        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, filing_id, inventory_id, pool_id, vendor_or_buyer, "
                                  "charge_name, amount) VALUES (%1, %2, %3, %4, 'BUYER', 'Hand Made', 7)")
                       .arg(b.company)
                       .arg(b.bidder)
                       .arg(car)
                       .arg(m_pool));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_company_charges SET receipt_id = 99 WHERE inventory_id = %1 AND charge_name = 'Buyer Admin'")
                       .arg(car));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_bfp_charge SET chargeamt = chargeamt + 10 WHERE bfp_id = %1").arg(b.plan));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET offlot_date = sysdate() WHERE id = %1").arg(car));
        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_bfp.recalc_bfp(%1)").arg(car)), QString());
        QCOMPARE(buyerCharges(car), QStringLiteral("Buyer Admin 25.00 auto paid, Gate Out 40.00 auto, Hand Made 7.00"));
    }

    // A tow priced by formula (base + miles x (per mile + fuel surcharge)) takes the pool's fuel
    // surcharge, in the vendor's and in the buyer's plan: 50 + 10 x (1.50 + 0.25).
    void towFormulaTakesThePoolsFuelSurcharge()
    {
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET fuel_surcharge = 0.25 WHERE id = %1").arg(m_pool));
        const qint64 vendorPlan = id(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, active, plan_code, matching_order) "
                                                    "SELECT vendor_id, 0, 'TOWF', 1 FROM quendrix.pl_vfp WHERE id = %1")
                                         .arg(m_plan));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, formula_type, chargename, chargeamt, simple_amt, "
                                  "simple_use_tow_amount) VALUES (%1, 'TOW', 'Tow In', 50, 1.50, 3)")
                       .arg(vendorPlan));
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, filing_id, vfp_id, tow_miles) VALUES (%1, %2, %3, 10)")
                                  .arg(m_pool)
                                  .arg(m_office)
                                  .arg(vendorPlan));
        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_vendor_fees(%1)").arg(car)), QString());
        QCOMPARE(value(QStringLiteral("SELECT string_agg(charge_name || ' ' || amount, ', ') FROM quendrix.pl_inventory_charges "
                                      "WHERE inventory_id = %1")
                           .arg(car))
                     .toString(),
                 QStringLiteral("Tow In 67.50"));

        const Buyer b = buyer();
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_bfp_charge SET formula_type = 'TOW', chargeamt = 50, simple_amt = 1.50, "
                                  "simple_use_tow_amount = 2, chargename = 'Tow Out' WHERE bfp_id = %1 AND event_trigger IS NULL")
                       .arg(b.plan));
        const qint64 sold = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, buyer_id, sale_date, bid_paid, tow_miles) "
                                              "VALUES (%1, %2, sysdate() - 3, 1000, 10)")
                                   .arg(m_pool)
                                   .arg(b.bidder));
        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_bfp.recalc_bfp(%1)").arg(sold)), QString());
        QCOMPARE(buyerCharges(sold), QStringLiteral("Tow Out 67.50 auto"));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET fuel_surcharge = NULL WHERE id = %1").arg(m_pool));
    }

    // Refused, changing nothing: a vehicle not sold; a session whose role may not run the
    // action; a session of another pool, which does not find the vehicle.
    void buyerRecalculationRefusals()
    {
        const Buyer b = buyer();
        const qint64 unsold = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id) VALUES (%1)").arg(m_pool));
        QVERIFY(asPool(m_pool, QStringLiteral("SELECT pkg_pl_bfp.recalc_bfp(%1)").arg(unsold)).contains(QLatin1String("not sold")));
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, buyer_id, sale_date, bid_paid) "
                                             "VALUES (%1, %2, sysdate(), 500)")
                                  .arg(m_pool)
                                  .arg(b.bidder));
        QCOMPARE(asPool(m_pool, QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_buyer_charges(%1)").arg(car)), QString());
        const QString before = buyerCharges(car);
        QCOMPARE(before, QStringLiteral("Buyer Admin 25.00 auto, Title Mailing 12.00 auto"));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_bfp_charge SET chargeamt = 1 WHERE bfp_id = %1").arg(b.plan));

        // Role 1's rule binds user 2, who has no rule of its own.
        m_db->exec(QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) VALUES "
                                  "(4, 1, 'frmEditBuyerCompanyCharges', 'actBFP_Recalc', 1), "
                                  "(4, 1, 'frmEditBuyerCompanyCharges', 'actBFP_Est_Recalc', 2)"));
        for (const char *call : {"pkg_pl_bfp.recalc_bfp", "pkg_pl_sched.pl_calculate_car_buyer_charges"})
            QVERIFY2(m_db->execAsSession(m_pool, 2, QStringLiteral("restricted"), false, QStringLiteral("SELECT %1(%2)").arg(QLatin1String(call)).arg(car))
                         .contains(QLatin1String("may not recalculate")),
                     call);
        m_db->exec(QStringLiteral("DELETE FROM app_security WHERE control IN ('actBFP_Recalc', 'actBFP_Est_Recalc')"));

        for (const QString &call : {QStringLiteral("pkg_pl_bfp.recalc_bfp(%1)"), QStringLiteral("pkg_pl_sched.pl_calculate_car_buyer_charges(%1)"),
                                    QStringLiteral("pkg_pl_sched.pl_write_car_buyer_charges(%1, true)")})
            QVERIFY2(asPool(m_other, QStringLiteral("SELECT ") + call.arg(car)).contains(QLatin1String("not one of this pool")), qPrintable(call));
        QCOMPARE(buyerCharges(car), before);
    }

    // The plan choice as a set gives every vehicle the plan the one-by-one choice gives it:
    // over the demo's vehicles, and over a vendor whose plans differ by state, ACV, office and
    // kind (a non-vehicle item falls through to the pool's global plan).
    void setChoiceMatchesOneByOne()
    {
        const qint64 vendor = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) SELECT vendor_domain_id, "
                                                "'RCS', 'Choice Vendor', 1 FROM quendrix.pl_pool WHERE id = %1")
                                     .arg(m_pool));
        const auto office = [&](const char *name) {
            return id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) SELECT %1, min(id), '%2' "
                                     "FROM quendrix.pl_orgbox_type").arg(vendor).arg(QLatin1String(name)));
        };
        const qint64 north = office("North"), south = office("South");
        const auto plan = [&](const char *code, int order, const QString &criteria) {
            return id(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, active, plan_code, matching_order, instate_list, acvmax) "
                                     "VALUES (%1, 1, '%2', %3, %4)").arg(vendor).arg(QLatin1String(code)).arg(order).arg(criteria));
        };
        plan("TX", 1, QStringLiteral("'TX', NULL"));
        plan("LOW", 2, QStringLiteral("NULL, 1000"));
        const qint64 southOnly = plan("SOUTH", 3, QStringLiteral("NULL, NULL"));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_office (vfp_id, office_id) VALUES (%1, %2)").arg(southOnly).arg(south));
        plan("ANY", 4, QStringLiteral("NULL, NULL"));
        const qint64 global = id(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, active, plan_code) SELECT -vendor_domain_id, 1, 'GLB' "
                                                "FROM quendrix.pl_pool WHERE id = %1").arg(m_pool));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET non_vehicle_vfp_id = %1 WHERE id = %2").arg(global).arg(m_pool));
        struct Car { qint64 office; const char *state; int acv; int notVehicle; const char *plan; };
        QStringList expected, cars;
        for (const Car &car : {Car{north, "TX", 5000, 0, "TX"}, Car{north, "CA", 500, 0, "LOW"}, Car{south, "CA", 5000, 0, "SOUTH"},
                               Car{north, "CA", 5000, 0, "ANY"}, Car{north, "TX", 5000, 1, "GLB"}}) {
            cars << QString::number(id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, filing_id, location_state, acv, not_vehicle) "
                                                      "VALUES (%1, %2, '%3', %4, %5)")
                                           .arg(m_pool).arg(car.office).arg(QLatin1String(car.state)).arg(car.acv).arg(car.notVehicle)));
            expected << QLatin1String(car.plan);
        }
        const QString chosen = value(QStringLiteral("SELECT string_agg(P.plan_code, ',' ORDER BY S.inventory_id) FROM "
                                                    "quendrix.pl_vehicles_vfp(ARRAY[%1]) S JOIN quendrix.pl_vfp P ON P.id = S.vfp_id")
                                         .arg(cars.join(QLatin1Char(','))))
                                   .toString();
        QCOMPARE(chosen, expected.join(QLatin1Char(',')));
        const QString oneByOne = QStringLiteral(
            "quendrix.pl_choose_vfp(I.filing_id, I.call_date::pg_catalog.date, I.year, I.acv, quendrix.pl_nicb_type_name(I.nicb_type), "
            "I.location_state, I.not_vehicle, I.pool_id, I.location_id, (SELECT A.sale_line_id FROM quendrix.pl_auction_inventory A "
            "WHERE A.inventory_id = I.id ORDER BY A.id DESC LIMIT 1))");
        QCOMPARE(value(QStringLiteral("SELECT count(*) FILTER (WHERE S.vfp_id IS DISTINCT FROM %1) || '/' || count(S.vfp_id) "
                                      "FROM quendrix.pl_vehicles_vfp(ARRAY(SELECT id FROM quendrix.pl_inventory)) S "
                                      "JOIN quendrix.pl_inventory I ON I.id = S.inventory_id").arg(oneByOne))
                     .toString()
                     .section(QLatin1Char('/'), 0, 0),
                 QStringLiteral("0"));
        QVERIFY(value(QStringLiteral("SELECT count(S.vfp_id) FROM quendrix.pl_vehicles_vfp(ARRAY(SELECT id FROM quendrix.pl_inventory)) S"))
                    .toInt() > 50);
    }
};

} // namespace tst_chargerecalc_db

QTEST_GUILESS_MAIN(tst_chargerecalc_db::TestChargeRecalcDb)
#include "tst_chargerecalc_db.moc"
