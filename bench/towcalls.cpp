// The Tow Calls tab over a pool of 100,000 tow calls in the test cluster (the demo pool's calls
// and generated ones, all but every fiftieth cleared and closed, each with a truck and an item):
// the time from the first activation to the first rows of the main and holding lists, next to
// the main list's query run by psql. Ends with "tow calls, 100000 calls: N ms to first rows".
#include "frame/datamodule/astaclientdataset.h"
#include "intake/towcalls.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace PoolBench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "towcalls";
    constexpr int kCalls = 100000;
    TestDb db;
    const int pool = DemoPool(db);
    const int existing = db.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call WHERE pool_id = %1").arg(pool)).toInt();
    QElapsedTimer generate;
    generate.start();
    if (!db.exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type, call_desc, received_by, "
                                "received_date, cleared_date, closed_date) "
                                "SELECT %1, (SELECT min(id) FROM quendrix.pl_company WHERE is_vendor = 1), 'Breakdown', "
                                "'Generated call ' || g, 'clerk', sysdate() - g * interval '10 minutes', "
                                "CASE WHEN g % 50 <> 0 THEN sysdate() - g * interval '9 minutes' END, "
                                "CASE WHEN g % 50 <> 0 THEN sysdate() - g * interval '8 minutes' END "
                                "FROM generate_series(1, %2) g").arg(pool).arg(kCalls - existing))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, dispatch_driver, "
                                   "dispatch_date) SELECT C.id, 'Flatbed 5', 'Tom Becker', C.received_date FROM quendrix.pl_tow_call C "
                                   "WHERE C.call_desc LIKE 'Generated call %'"))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, year, make, model, vin, "
                                   "pickup_tow_call_truck_id) SELECT T.tow_call_id, 2015, 'FORD', 'FOCUS', '1FADP3F2' || T.id, T.id "
                                   "FROM quendrix.pl_tow_call_trucks T JOIN quendrix.pl_tow_call C ON C.id = T.tow_call_id "
                                   "WHERE C.call_desc LIKE 'Generated call %'"))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());
    say(QStringLiteral("generate %1 calls: %2 ms").arg(kCalls - existing).arg(generate.elapsed()));

    OfflineDataModule<SqlConnection> dm(db.connection());
    UsePool(dm, pool);
    QElapsedTimer first;
    first.start();
    TfrmTowAssignments list;
    list.SetDataModule(&dm);
    list.resize(1200, 700);
    list.FormActivate();
    const qint64 firstRows = first.elapsed();
    if (list.adsMaster->RecordCount() == 0)
        fail(QStringLiteral("the main list is empty"));
    say(QStringLiteral("main list: %1 rows, holding list: %2 rows")
            .arg(list.adsMaster->RecordCount())
            .arg(list.adsHolding->RecordCount()));
    say(QStringLiteral("psql main list: %1 ms")
            .arg(psqlMs(db, QStringLiteral("select * from V_PL_TOW_CALL where (pool_id = %1) and (cleared_date is null) and "
                                           "closed_date is null and tow_call_status not in ('CALL_HOLDING',"
                                           "'CALL_NO_TRUCKS_REQUESTED') order by id desc").arg(pool))));
    const qint64 refresh = timed([&] { list.actRefreshData->trigger(); });
    say(QStringLiteral("refresh: %1 ms").arg(refresh));
    say(QStringLiteral("tow calls, %1 calls: %2 ms to first rows").arg(kCalls).arg(firstRows));
    return 0;
}
