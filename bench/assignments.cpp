// The Assignments tab and the pickup schedule over a pool of 100,000 vehicles in the test
// cluster, a third of them still waiting for their pickup and a thousand booked on one day at
// one yard: the tab's "All", "Not Dispatched" and "Wrong VFP ALL" (a fee plan worked out per
// vehicle), each next to the same query run by psql, and the schedule's board with its footer
// totals for that day. Ends with "assignments sub-filter, 100000 vehicles: N ms" (the slowest
// sub-filter).
#include "frame/datamodule/astaclientdataset.h"
#include "intake/newassignment.h"
#include "intake/pickupschedule.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QDate>

#include <algorithm>
#include <cstdlib>

using namespace PoolBench;

int main(int argc, char **argv)
{
    // As the client's main does: without TZ every local date-time the rows bring makes the C
    // library read the zone file again.
    if (!std::getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "assignments";
    constexpr int kVehicles = 100000;
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);
    const int yard = db.value(QStringLiteral("SELECT min(id) FROM quendrix.pl_location WHERE pool_id = %1").arg(pool)).toInt();
    if (!db.exec(QStringLiteral("UPDATE quendrix.pl_inventory I SET pickup_date = NULL, action_pending = 1, "
                                "release_date = CASE WHEN I.id % 2 = 0 THEN trunc(sysdate()) END WHERE I.pool_id = %1 AND I.id % 3 = 0")
                     .arg(pool))
        || !db.exec(QStringLiteral("UPDATE quendrix.pl_inventory I SET location_id = %2, sched_pickup_date = trunc(sysdate()) + 1, "
                                   "sched_pickup_start_time = I.id % 20, sched_pickup_end_time = I.id % 20 + I.id % 4 WHERE I.id IN "
                                   "(SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND pickup_date IS NULL AND "
                                   "filing_id IS NOT NULL ORDER BY id LIMIT 1000)").arg(pool).arg(yard)))
        fail(db.error());
    GiveFeePlans(db, pool);

    OfflineDataModule<SqlConnection> dm(db.connection());
    UsePool(dm, pool);

    TfrmNewAssignment list;
    list.SetDataModule(&dm);
    list.resize(1200, 700);
    list.FormActivate();

    const QString base = QStringLiteral("select V_PL_ASSIGNMENTS.* from V_PL_ASSIGNMENTS where (pool_id = %1) and ").arg(pool);
    const QString calculated = QStringLiteral("(select IVFP.caclulated_vfp_id from v_pl_inventory_vfp IVFP where IVFP.id=V_PL_ASSIGNMENTS.id)");
    const std::pair<QString, QString> subFilters[] = {
        {QStringLiteral("All"), QStringLiteral("(1=1)")},
        {QStringLiteral("Not Dispatched"),
         QStringLiteral("((RELEASE_DATE IS NOT NULL)and(Trunc(RELEASE_DATE) <= Trunc(sysdate()))and(DISPATCH_DATE IS NULL))")},
        {QStringLiteral("Wrong VFP ALL"), QStringLiteral("(vfp_id <> %1)").arg(calculated)},
    };
    qint64 slowest = 0;
    for (const auto &[caption, condition] : subFilters) {
        const qint64 ms = timed([&, &caption = caption] { list.SelectSubFilter(caption); });
        slowest = std::max(slowest, ms);
        say(QStringLiteral("%1: %2 ms, %3 rows (psql %4 ms)")
                .arg(caption)
                .arg(ms)
                .arg(list.adsMaster->RecordCount())
                .arg(psqlMs(db, base + condition + QStringLiteral(" order by ctrl_num"))));
    }

    // The board of the booked day with its totals, from the window's first show.
    TfrmPickupSchedule board(&dm);
    board.SetDay(QDate::currentDate().addDays(1));
    board.Id = yard;
    const qint64 showMs = timed([&] { board.show(); });
    const int rows = board.adsMaster->RecordCount();
    const QString total = board.FooterText(QStringLiteral("car_label"));
    const qint64 refreshMs = timed([&] { board.actRefreshGridExecute(); });
    board.hide();
    say(QStringLiteral("pickup board with totals: %1 ms to show, %2 ms to refresh, %3 rows, total %4")
            .arg(showMs)
            .arg(refreshMs)
            .arg(rows)
            .arg(total));
    say(QStringLiteral("assignments sub-filter, %1 vehicles: %2 ms").arg(kVehicles).arg(slowest));
    return 0;
}
