// The Inventory tab's sub-filters over a pool of 100,000 vehicles in the test cluster: "All"
// (the pool's whole stock read into the list), "Waiting In Drop Zone" and "Wrong VFP ALL" (a
// fee plan worked out per vehicle), each next to the same query run by psql. Prints the figures
// and ends with "inventory sub-filter, 100000 vehicles: N ms" (the slowest of the three).
#include "frame/datamodule/astaclientdataset.h"
#include "inventory/inventorytab.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>

#include <algorithm>

using namespace PoolBench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "inventory-subfilters";
    constexpr int kVehicles = 100000;
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);
    GiveFeePlans(db, pool);

    OfflineDataModule<SqlConnection> dm(db.connection());
    UsePool(dm, pool);

    TfrmActive list;
    list.SetDataModule(&dm);
    list.resize(1200, 700);
    list.FormActivate();
    if (list.adsMaster->RecordCount() != 0)
        fail(QStringLiteral("the tab did not open empty"));

    const QString base = QStringLiteral("select V_PL_INVENTORY.* from V_PL_INVENTORY where (pool_id = %1) and ").arg(pool);
    const QString calculated = QStringLiteral("(select IVFP.caclulated_vfp_id from v_pl_inventory_vfp IVFP where IVFP.id=V_PL_INVENTORY.id)");
    const std::pair<QString, QString> subFilters[] = {
        {QStringLiteral("All"), QStringLiteral("(1=1)")},
        {QStringLiteral("Waiting In Drop Zone"), QStringLiteral("(moved_to_lot_date is null)")},
        {QStringLiteral("Wrong VFP ALL"), QStringLiteral("(vfp_id <> %1)").arg(calculated)},
    };
    qint64 slowest = 0;
    for (const auto &[caption, condition] : subFilters) {
        const qint64 ms = timed([&, &caption = caption] {
            // From the empty list each time, as the user comes to it.
            list.SelectSubFilter(QStringLiteral("No Inventory Selected"));
            list.SelectSubFilter(caption);
        });
        slowest = std::max(slowest, ms);
        say(QStringLiteral("%1: %2 ms, %3 rows (psql %4 ms)")
                .arg(caption)
                .arg(ms)
                .arg(list.adsMaster->RecordCount())
                .arg(psqlMs(db, base + condition + QStringLiteral(" order by ctrl_num"))));
    }
    say(QStringLiteral("inventory sub-filter, %1 vehicles: %2 ms").arg(kVehicles).arg(slowest));
    return 0;
}
