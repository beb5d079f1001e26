// Fee plans at scale in the test cluster: "Copy To ALL Vendors" of the demo's every-formula plan
// over 5,000 vendor companies (as an administrator's session), then the
// plan choice (one call per vehicle and as one set) and the charges of that plan, each over a
// tenth of the 100,000 vehicles (the charges priced as one set).
// Ends with "feeplans: copy-to-all N s, M charges/s".
#include "poolbench.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace PoolBench;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Name() = "feeplans";
    constexpr int kVehicles = 100000;
    constexpr int kVendors = 5000;
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);
    const int domain = db.value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toInt();
    const int plan = db.value(QStringLiteral("SELECT min(id) FROM quendrix.pl_vfp WHERE plan_code = 'ALL'")).toInt();
    if (!plan)
        fail(QStringLiteral("the demo has no every-formula plan"));
    if (!db.exec(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) "
                                "SELECT %1, 'G' || n, 'Generated Vendor ' || n, 1 FROM generate_series(1, %2) n")
                     .arg(domain)
                     .arg(kVendors))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());

    QSqlDatabase admin = db.openSession(QStringLiteral("admin"), QStringLiteral("zelto_session_admin"), pool, true);
    if (!admin.isOpen())
        fail(QStringLiteral("no administrator's session"));
    const auto run = [&admin](const QString &sql) {
        QSqlQuery q(admin);
        if (!q.exec(sql))
            fail(q.lastError().text());
    };
    // The first run creates the copies, later runs replace them in place: time the first alone.
    QElapsedTimer first;
    first.start();
    run(QStringLiteral("SELECT result FROM usp_pl_copy_vfp_to_all(%1, 0)").arg(plan));
    const qint64 copyMs = first.elapsed();
    const qint64 replaceMs = timed([&] { run(QStringLiteral("SELECT result FROM usp_pl_copy_vfp_to_all(%1, 0)").arg(plan)); });
    say(QStringLiteral("copy to all, %1 vendors: %2 ms (replacing in place: %3 ms)").arg(kVendors).arg(copyMs).arg(replaceMs));

    // The plan choice over a tenth of the vehicles: one call per vehicle, and the whole tenth
    // as one set.
    const QString tenth = QStringLiteral("SELECT I.id FROM quendrix.pl_inventory I WHERE I.pool_id = %1 AND I.id % 10 = 0").arg(pool);
    const qint64 perCallMs = std::max<qint64>(1, timed([&] {
        run(QStringLiteral("SELECT count(quendrix.pl_vehicle_vfp(I.id)) FROM quendrix.pl_inventory I WHERE I.id IN (%1)").arg(tenth));
    }));
    const qint64 setMs = std::max<qint64>(1, timed([&] {
        run(QStringLiteral("SELECT count(vfp_id) FROM quendrix.pl_vehicles_vfp(ARRAY(%1))").arg(tenth));
    }));
    const auto rate = [](qint64 ms) { return qint64(kVehicles / 10) * 1000 / ms; };
    say(QStringLiteral("plan choice, %1 vehicles: one call each %2 ms (%3/s), as one set %4 ms (%5/s)")
            .arg(kVehicles / 10)
            .arg(perCallMs)
            .arg(rate(perCallMs))
            .arg(setMs)
            .arg(rate(setMs)));

    const int charges = db.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_vfp_charge WHERE vfp_id = %1").arg(plan)).toInt();
    // Every charge of the plan for each vehicle of a tenth of them (or of a thousandth, one
    // charge at a time), as the fee facts of the vehicle.
    const auto items = [&](int every) {
        return QStringLiteral("SELECT ROW(C.id, ROW(I.acv, I.acv, 25, 0.1, I.id % 40, I.location_state, I.location_county, "
                              "I.location_zip, I.location_id, 0, NULL, NULL, I.id % 2 = 0)::quendrix.pl_fee_facts)::quendrix.pl_charge_item "
                              "FROM quendrix.pl_inventory I CROSS JOIN quendrix.pl_vfp_charge C "
                              "WHERE I.pool_id = %1 AND C.vfp_id = %2 AND I.id % %3 = 0")
            .arg(pool)
            .arg(plan)
            .arg(every);
    };
    // One statement prices the set.
    QElapsedTimer pricing;
    pricing.start();
    run(QStringLiteral("SELECT sum(price) FROM quendrix.pl_price_charges('VENDOR', ARRAY(%1))").arg(items(10)));
    const qint64 priceMs = std::max<qint64>(1, pricing.elapsed());
    const qint64 priced = qint64(kVehicles / 10) * charges;
    say(QStringLiteral("charges as a set, %1 vehicles x %2 charges: %3 ms").arg(kVehicles / 10).arg(charges).arg(priceMs));
    // One charge per call, as a single price is asked for.
    QElapsedTimer single;
    single.start();
    run(QStringLiteral("SELECT sum(quendrix.pl_price_charge('VENDOR', (T.i).charge_id, (T.i).facts)) FROM (%1) T(i)").arg(items(1000)));
    say(QStringLiteral("charges one per call, %1 vehicles x %2 charges: %3 ms").arg(kVehicles / 1000).arg(charges).arg(single.elapsed()));
    say(QStringLiteral("feeplans: copy-to-all %1 s, %2 charges/s").arg(copyMs / 1000.0, 0, 'f', 1).arg(priced * 1000 / priceMs));
    return 0;
}
