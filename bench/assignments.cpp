// The Assignments tab and the pickup schedule over a pool of 100,000 vehicles in the test
// cluster, a third of them still waiting for their pickup and a thousand booked on one day at
// one yard: the tab's "All", "Not Dispatched" and "Wrong VFP ALL" (a fee plan worked out per
// vehicle), each next to the same query run by psql, and the schedule's board with its footer
// totals for that day. The sub-filters are read twice: over the test cluster's direct
// connection (the database and the dataset alone) and as a workstation reads them, through a
// zelto-appserver of the benchmark's own (TLS, AES payloads, compression, the statement gate,
// the pool policy; rows streamed in chunks the grid shows as they come). Ends with
// "assignments sub-filter, 100000 vehicles: N ms", the slowest sub-filter's whole list through
// the server.
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/socketconnection.h"
#include "intake/newassignment.h"
#include "intake/pickupschedule.h"
#include "poolbench.h"
#include "serverlogin.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

using namespace PoolBench;

namespace {

// CPU time (user and system) a process has used so far, in milliseconds; 0 for self.
qint64 cpuMs(qint64 pid = 0)
{
    QFile stat(pid ? QStringLiteral("/proc/%1/stat").arg(pid) : QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000 / sysconf(_SC_CLK_TCK);
}

} // namespace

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
    QMap<QString, int> directRows;
    for (const auto &[caption, condition] : subFilters) {
        const qint64 ms = timed([&, &caption = caption] { list.SelectSubFilter(caption); });
        directRows[caption] = list.adsMaster->RecordCount();
        say(QStringLiteral("%1, direct connection: %2 ms, %3 rows (psql %4 ms)")
                .arg(caption)
                .arg(ms)
                .arg(list.adsMaster->RecordCount())
                .arg(psqlMs(db, base + condition + QStringLiteral(" order by ctrl_num"))));
    }

    // The same sub-filters as a workstation of the pool reads them, the tab on screen.
    AppServerProcess server(db);
    TAstaClientSocket socket;
    if (const QString error = ServerLogin::demoClerk(db, server, socket); !error.isEmpty())
        fail(error);
    OfflineDataModule<TSocketConnection> serverDm(&socket);
    UsePool(serverDm, pool);
    TfrmNewAssignment served;
    served.SetDataModule(&serverDm);
    served.resize(1200, 700);
    served.show();
    served.FormActivate();
    QElapsedTimer clock;
    qint64 firstRowsAt = -1;
    QObject::connect(served.adsMaster, &TAstaClientDataSet::rowsFetched, &app, [&](int) {
        if (firstRowsAt < 0)
            firstRowsAt = clock.elapsed();
    });
    qint64 slowest = 0;
    QString slowestCaption;
    qint64 slowestFirst = 0;
    for (const auto &[caption, condition] : subFilters) {
        QList<qint64> first;
        QList<qint64> whole;
        QList<qint64> serverCpu;
        QList<qint64> clientCpu;
        for (int run = 0; run < kRuns; ++run) {
            firstRowsAt = -1;
            const qint64 serverBefore = cpuMs(server.processId());
            const qint64 clientBefore = cpuMs();
            clock.start();
            served.SelectSubFilter(caption);
            whole << clock.elapsed();
            first << firstRowsAt;
            serverCpu << cpuMs(server.processId()) - serverBefore;
            clientCpu << cpuMs() - clientBefore;
        }
        if (served.adsMaster->RecordCount() != directRows.value(caption))
            fail(QStringLiteral("%1 read %2 rows through the server, %3 directly")
                     .arg(caption)
                     .arg(served.adsMaster->RecordCount())
                     .arg(directRows.value(caption)));
        const qint64 wholeMs = median(whole);
        slowestFirst = std::max(slowestFirst, median(first));
        if (wholeMs > slowest) {
            slowest = wholeMs;
            slowestCaption = caption;
        }
        say(QStringLiteral("%1, through zelto-appserver: first rows %2 ms, whole list %3 ms, %4 rows (CPU: server %5 ms, "
                           "client %6 ms)")
                .arg(caption)
                .arg(median(first))
                .arg(wholeMs)
                .arg(served.adsMaster->RecordCount())
                .arg(median(serverCpu))
                .arg(median(clientCpu)));
    }
    served.hide();
    socket.Close();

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
    say(QStringLiteral("assignments first rows, %1 vehicles: %2 ms (the slowest sub-filter's first rows through "
                       "zelto-appserver)")
            .arg(kVehicles)
            .arg(slowestFirst));
    say(QStringLiteral("assignments sub-filter, %1 vehicles: %2 ms (\"%3\", its whole list through zelto-appserver)")
            .arg(kVehicles)
            .arg(slowest)
            .arg(slowestCaption));
    return 0;
}
