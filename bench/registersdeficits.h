#pragma once

// The deficits half of the registers benchmark: the Deficits tab over the generated pool, where
// every tenth vehicle has a balance with its vendor and every fiftieth was never picked up. From
// the empty list ("None") to "All" and to "Money owed by Vendors", each next to the same query
// run by psql. Prints the figures; returns the slower of the two tab reads in ms.
#include "accounting/deficit.h"
#include "frame/datamodule/astaclientdataset.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"

#include <algorithm>

namespace RegistersBench {

inline qint64 DeficitsMs(TestDb &db, int pool)
{
    using namespace PoolBench;
    if (!db.exec(QStringLiteral("UPDATE quendrix.pl_inventory SET action_pending = 1, "
                                "fin_result = CASE WHEN id % 10 = 0 THEN (id % 7 - 3) * 100.25 ELSE fin_result END, "
                                "never_pickedup = CASE WHEN id % 50 = 1 THEN 1 ELSE never_pickedup END "
                                "WHERE pool_id = %1 AND closed_date IS NULL").arg(pool))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());

    OfflineDataModule<SqlConnection> dm(db.connection());
    UsePool(dm, pool);
    TfrmDeficit list;
    list.SetDataModule(&dm);
    list.resize(1200, 700);
    list.FormActivate();
    if (list.adsMaster->RecordCount() != 0)
        fail(QStringLiteral("the Deficits tab did not open empty"));

    const QString base = QStringLiteral("select V_PL_DEFICIT.* from V_PL_DEFICIT where (pool_id = %1) and ").arg(pool);
    const std::pair<QString, QString> subFilters[] = {
        {QStringLiteral("All"), QStringLiteral("(1=1)")},
        {QStringLiteral("Money owed by Vendors"), QStringLiteral("(final_result<0)")},
    };
    qint64 slowest = 0;
    for (const auto &[caption, condition] : subFilters) {
        const qint64 ms = timed([&, &caption = caption] {
            list.SelectSubFilter(QStringLiteral("None"));
            list.SelectSubFilter(caption);
        });
        slowest = std::max(slowest, ms);
        say(QStringLiteral("deficits %1: %2 ms, %3 rows (psql %4 ms)")
                .arg(caption)
                .arg(ms)
                .arg(list.adsMaster->RecordCount())
                .arg(psqlMs(db, base + condition + QStringLiteral(" order by ctrl_num"))));
    }
    return slowest;
}

} // namespace RegistersBench
