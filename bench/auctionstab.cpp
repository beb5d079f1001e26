// The Auctions tab over 100,000 auction vehicles in the test cluster: the pool's grown stock
// spread over twenty sales, "Next Auction" (from the empty list, as the user comes to it) and a
// buyer number find among the future sales, each next to the same query run by psql. Ends with
// "auctions tab: next auction N ms".
#include "auctions/auctionswindows.h"
#include "frame/datamodule/astaclientdataset.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>

using namespace PoolBench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "auctions-tab";
    constexpr int kVehicles = 100000;
    constexpr int kSales = 20;
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);
    // Twenty weekly sales around today, the next one in three days; every vehicle in one of them,
    // every third one bid by one of the pool's bidders.
    const QStringList setUp = {
        QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date, type) SELECT %1, 'GEN' || g, "
                       "trunc(sysdate()) + 3 + 7 * (g - 10), 'Regular' FROM generate_series(1, %2) g")
            .arg(pool)
            .arg(kSales),
        QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, seq_order, run_number, buyer_id) "
                       "SELECT A.id, I.id, I.id % 999 + 1, 'A' || lpad((I.id % 999 + 1)::text, 3, '0'), "
                       "CASE WHEN I.id % 3 = 0 THEN (SELECT min(O.id) FROM quendrix.pl_orgbox O WHERE O.type = 6) END "
                       "FROM quendrix.pl_inventory I JOIN quendrix.pl_auction A ON A.pool_id = I.pool_id AND A.code = 'GEN' || "
                       "(I.id % %2 + 1) WHERE I.pool_id = %1 AND NOT EXISTS (SELECT 1 FROM quendrix.pl_auction_inventory X "
                       "WHERE X.inventory_id = I.id)")
            .arg(pool)
            .arg(kSales),
        QStringLiteral("UPDATE quendrix.pl_pool SET next_auction_date = trunc(sysdate()) + 3 WHERE id = %1").arg(pool),
        QStringLiteral("ANALYZE"),
    };
    for (const QString &sql : setUp)
        if (!db.exec(sql))
            fail(db.error());
    const QString buyerNumber = db.value(QStringLiteral("SELECT C.code FROM quendrix.pl_orgbox O JOIN quendrix.pl_company C "
                                                        "ON C.id = O.company_id WHERE O.id = (SELECT min(id) FROM "
                                                        "quendrix.pl_orgbox WHERE type = 6)"))
                                    .toString();

    OfflineDataModule<SqlConnection> dm(db.connection());
    UsePool(dm, pool);
    TfrmAuctions list;
    list.SetDataModule(&dm);
    list.resize(1200, 700);
    list.FormActivate();
    if (list.adsMaster->RecordCount() != 0)
        fail(QStringLiteral("the tab did not open empty"));

    const QString base = QStringLiteral("select * from V_PL_AUCTIONS where (pool_id = %1) and ").arg(pool);
    const qint64 next = timed([&list] {
        list.SelectSubFilter(QStringLiteral("No Auction Selected"));
        list.SelectSubFilter(QStringLiteral("Next Auction"));
    });
    say(QStringLiteral("next auction: %1 ms, %2 rows (psql %3 ms)")
            .arg(next)
            .arg(list.adsMaster->RecordCount())
            .arg(psqlMs(db, base + QStringLiteral("(trunc(the_date) = trunc(sysdate()) + 3) order by the_date,code,run_number"))));
    list.SelectSubFilter(QStringLiteral("Vehicles in Future Sale"));
    const int future = list.adsMaster->RecordCount();
    const qint64 find = timed([&list, &buyerNumber] { list.ApplyMenuFilter(108, buyerNumber); });
    say(QStringLiteral("buyer # find among %1 future vehicles: %2 ms").arg(future).arg(find));
    say(QStringLiteral("auctions tab: next auction %1 ms").arg(next));
    return 0;
}
