// The automatic buyer fees of a sold vehicle, as sessions of a pool call the server for the car
// editor's "Recalc.Buyer Fees" and "Clear Buyer Fees": the buyer company's own plan before the
// domain's default one, fees the plan does not calculate left as they are, the vehicle and its
// sale record written alike; unsold and paid vehicles, ordinary users clearing and sessions of
// another pool refused without a change.
#include "testdb.h"

#include <QTest>

#include <memory>

namespace tst_buyerfees_db {

class TestBuyerFeesDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    int m_pool = 0, m_other = 0;
    qint64 m_auction = 0, m_planBuyer = 0, m_plainBuyer = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    qint64 id(const QString &sql) { return value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }
    QString asPool(int pool, bool admin, const QString &sql)
    {
        return m_db->execAsSession(pool, 1, QStringLiteral("clerk"), admin, sql);
    }

    // A buyer (bidder) of a new company of the pool's buyer domain, with the company's plan.
    qint64 buyer(const char *code, qint64 plan)
    {
        const qint64 company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, bfp_id) SELECT buyer_domain_id, "
                                                 "'%1', 'Fee Buyer %1', %2 FROM quendrix.pl_pool WHERE id = %3")
                                      .arg(QLatin1String(code))
                                      .arg(plan ? QString::number(plan) : QStringLiteral("NULL"))
                                      .arg(m_pool));
        return id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) SELECT %1, min(id), 'Bidder %2' "
                                 "FROM quendrix.pl_orgbox_type")
                      .arg(company)
                      .arg(QLatin1String(code)));
    }

    // A vehicle sold on Monday 2 November 2026 for 1,000 to the buyer, off the lot on the 11th
    // (ten days counting both), with a misc. fee of 7 and a load fee of 3 typed by hand, and its
    // sale record in the auction with the same fees.
    qint64 soldVehicle(qint64 buyerId)
    {
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, auction_id, buyer_id, sale_date, offlot_date, bid_paid, "
                                             "misc_fee, load_fee, buyer_fee) VALUES (%1, %2, %3, '2026-11-02 10:00', '2026-11-11 15:00', 1000, 7, 3, 90)")
                                  .arg(m_pool)
                                  .arg(m_auction)
                                  .arg(buyerId));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, sale_amount, misc_fee, load_fee, "
                                  "buyer_fee) VALUES (%1, %2, %3, 1000, 7, 3, 90)")
                       .arg(m_auction)
                       .arg(car)
                       .arg(buyerId));
        return car;
    }

    // The five automatic fees and the buyer fee of the vehicle row, then of its sale record.
    QString fees(qint64 car)
    {
        const QString columns = QStringLiteral("concat_ws(' ', coalesce(storage_fee::text, '-'), coalesce(late_fee::text, '-'), "
                                               "coalesce(misc_fee::text, '-'), coalesce(gate_fee::text, '-'), "
                                               "coalesce(load_fee::text, '-'), coalesce(buyer_fee::text, '-'))");
        return value(QStringLiteral("SELECT (SELECT %1 FROM quendrix.pl_inventory WHERE id = %2) || ' | ' || "
                                    "(SELECT %1 FROM quendrix.pl_auction_inventory WHERE inventory_id = %2)")
                         .arg(columns)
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
        m_auction = id(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'FEES', '2026-11-02')").arg(m_pool));
        // The company's plan: storage after two free days at $10 up to the off-lot date, a fixed
        // gate fee of 40, a misc. fee it does not calculate; no load fee.
        const qint64 plan = id(QStringLiteral("INSERT INTO quendrix.pl_bfp (buyer_domain_id, plan_code, plan_name) SELECT buyer_domain_id, "
                                              "'OWN', 'Own Plan' FROM quendrix.pl_pool WHERE id = %1")
                                   .arg(m_pool));
        const qint64 storage = id(QStringLiteral("INSERT INTO quendrix.pl_bfp_fee (bfp_id, fee_name, not_calculated, date_start, "
                                                 "date_start_plus_periods, period_name, date_end, include_last_date) "
                                                 "VALUES (%1, 'Storage Fee', 0, 'Sale Date', 0, 'Day(s)', 'Off Lot Date', 1)")
                                      .arg(plan));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_bfp_fee_calc (bfp_fee_id, period_name, free_periods, unit_amount, unit_name) "
                                  "VALUES (%1, 'Day(s)', 2, 10, '$')")
                       .arg(storage));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_bfp_fee (bfp_id, fee_name, not_calculated, fixed_amount, date_start, period_name, "
                                  "date_end) VALUES (%1, 'Gate Fee', 0, 40, 'Sale Date', 'Day(s)', 'Off Lot Date'), "
                                  "(%1, 'Misc Fee', 1, 99, 'Sale Date', 'Day(s)', 'Off Lot Date')")
                       .arg(plan));
        m_planBuyer = buyer("FBO", plan);
        m_plainBuyer = buyer("FBD", 0);
        QVERIFY(m_pool > 0 && m_other > 0 && m_auction > 0 && m_planBuyer > 0 && m_plainBuyer > 0);
    }

    // The company's plan: storage 8 days × $10, gate 40; the misc. fee (not calculated), the load
    // fee (not in the plan), the late fee and the buyer fee stay; both rows alike. A second run
    // writes the same. A buyer without a plan of his own gets the domain's default plan (its
    // fixed gate fee of 25).
    void recalculation()
    {
        const qint64 car = soldVehicle(m_planBuyer);
        QCOMPARE(asPool(m_pool, false, QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_fees(%1)").arg(car)), QString());
        const QString expected = QStringLiteral("80.00 - 7.00 40.00 3.00 90.00");
        QCOMPARE(fees(car), expected + QStringLiteral(" | ") + expected);
        QCOMPARE(value(QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_fees(%1)").arg(car)).toInt(), 2);
        QCOMPARE(fees(car), expected + QStringLiteral(" | ") + expected);

        const qint64 plain = soldVehicle(m_plainBuyer);
        QCOMPARE(asPool(m_pool, false, QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_fees(%1)").arg(plain)), QString());
        QCOMPARE(value(QStringLiteral("SELECT gate_fee::text FROM quendrix.pl_inventory WHERE id = %1").arg(plain)).toString(), QStringLiteral("25.00"));
    }

    // A buyer company's default plans are two, as at every level: a non-vehicle item sold to it
    // takes its non-vehicle plan, a vehicle its vehicle plan; a non-vehicle item of a company
    // without a non-vehicle plan goes on to the levels and the domain's default, not to the
    // company's vehicle plan.
    void companyPlanByKindOfItem()
    {
        const qint64 vehiclePlan = id(QStringLiteral("INSERT INTO quendrix.pl_bfp (buyer_domain_id, plan_code) SELECT buyer_domain_id, "
                                                     "'VEH' FROM quendrix.pl_pool WHERE id = %1")
                                          .arg(m_pool));
        const qint64 itemPlan = id(QStringLiteral("INSERT INTO quendrix.pl_bfp (buyer_domain_id, plan_code, not_vehicle_flag) SELECT "
                                                  "buyer_domain_id, 'ITEM', 1 FROM quendrix.pl_pool WHERE id = %1")
                                       .arg(m_pool));
        const qint64 both = buyer("FBN", vehiclePlan);
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET non_vehicle_bfp_id = %1 WHERE id = "
                                  "(SELECT company_id FROM quendrix.pl_orgbox WHERE id = %2)")
                       .arg(itemPlan)
                       .arg(both));
        const qint64 vehicleOnly = buyer("FBV", vehiclePlan);
        const auto planOf = [this](qint64 buyerId, int notVehicle) {
            const qint64 car = soldVehicle(buyerId);
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET not_vehicle = %1 WHERE id = %2").arg(notVehicle).arg(car));
            return value(QStringLiteral("SELECT quendrix.pl_vehicle_bfp(%1)").arg(car)).toLongLong();
        };
        QCOMPARE(planOf(both, 0), vehiclePlan);
        QCOMPARE(planOf(both, 1), itemPlan);
        QCOMPARE(planOf(vehicleOnly, 0), vehiclePlan);
        const qint64 fallback = planOf(m_plainBuyer, 1);
        QVERIFY(fallback > 0);
        QCOMPARE(planOf(vehicleOnly, 1), fallback);
    }

    // Clearing empties the five fees of both rows and leaves the buyer fee; only a privileged
    // user may.
    void clearing()
    {
        const qint64 car = soldVehicle(m_planBuyer);
        QCOMPARE(asPool(m_pool, false, QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_fees(%1)").arg(car)), QString());
        const QString before = fees(car);
        QVERIFY(asPool(m_pool, false, QStringLiteral("SELECT pkg_pl_sched.pl_clear_car_fees(%1)").arg(car))
                    .contains(QLatin1String("Only a privileged user")));
        QCOMPARE(fees(car), before);
        QCOMPARE(asPool(m_pool, true, QStringLiteral("SELECT pkg_pl_sched.pl_clear_car_fees(%1)").arg(car)), QString());
        QCOMPARE(fees(car), QStringLiteral("- - - - - 90.00 | - - - - - 90.00"));
    }

    // An unsold or paid vehicle is refused with the reason; a session of another pool does not
    // find the vehicle; nothing changes.
    void refusals()
    {
        const qint64 unsold = soldVehicle(m_planBuyer);
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET sale_date = NULL WHERE id = %1").arg(unsold));
        const qint64 paid = soldVehicle(m_planBuyer);
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET paid_date = '2026-11-05' WHERE id = %1").arg(paid));
        const qint64 other = soldVehicle(m_planBuyer);
        const struct {
            qint64 car;
            int pool;
            const char *recalc, *clear;
        } cases[] = {
            {unsold, m_pool, "Vehicle is not sold yet.", "Vehicle is not sold."},
            {paid, m_pool, "too late to change car buyer fees", "paid by the buyer"},
            {other, m_other, "not one of this pool", "not one of this pool"},
        };
        for (const auto &c : cases) {
            const QString before = fees(c.car);
            const QString recalc = asPool(c.pool, true, QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_fees(%1)").arg(c.car));
            QVERIFY2(recalc.contains(QLatin1String(c.recalc)), qPrintable(recalc));
            const QString clear = asPool(c.pool, true, QStringLiteral("SELECT pkg_pl_sched.pl_clear_car_fees(%1)").arg(c.car));
            QVERIFY2(clear.contains(QLatin1String(c.clear)), qPrintable(clear));
            QCOMPARE(fees(c.car), before);
        }
    }
};

} // namespace tst_buyerfees_db

QTEST_GUILESS_MAIN(tst_buyerfees_db::TestBuyerFeesDb)
#include "tst_buyerfees_db.moc"
