// The Accounting tab over a month of settled vehicles in the demo pool (each sold this month
// with its buyer fee, a tow charge and its vendor's proceeds payment; 100,000 unless
// ZELTO_BENCH_VEHICLES says otherwise): "Create ALL Data..." as a privileged user's session,
// then the tab's "Current Month Data" picked by a clerk at a workstation, on screen, the rows
// streaming in through a zelto-appserver of the benchmark's own: the time to the first rows,
// to every row, and the client's peak memory while it reads.
// Ends with "accounting: create N s, first rows M ms, list L ms, peak P MB".
#include "accounting/accountingtab.h"
#include "appserverprocess.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/socketconnection.h"
#include "poolbench.h"
#include "serverlogin.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

using namespace PoolBench;

namespace {

// A figure of /proc/self/status in MB (VmHWM the peak, VmRSS the present), -1 when unknown.
double statusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Starts the peak over again (Linux 4.0 and later), so that the peak is the read's.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "accounting";
    const int vehicles = qEnvironmentVariableIntValue("ZELTO_BENCH_VEHICLES") > 0
        ? qEnvironmentVariableIntValue("ZELTO_BENCH_VEHICLES") : 100000;
    TestDb db;
    const int pool = GeneratedDemoPool(db, vehicles);
    QElapsedTimer settle;
    settle.start();
    const QString month = QStringLiteral("date_trunc('month', sysdate())");
    // The demo's own journal goes, so that this month is the tab's current one.
    const bool made =
        db.exec(QStringLiteral("DELETE FROM quendrix.pl_accounting WHERE pool_id = %1").arg(pool))
        && db.exec(QStringLiteral("UPDATE quendrix.pl_inventory I SET sale_date = %1 + (I.id % 240) * interval '1 hour', "
                               "bid_amt = 500 + I.id % 900, bid_paid = 500 + I.id % 900, buyer_fee = 75, "
                               "buyer_id = (SELECT min(O.id) FROM quendrix.pl_orgbox O WHERE O.type = 6) WHERE I.pool_id = %2")
                    .arg(month)
                    .arg(pool))
        && db.exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date) "
                                  "SELECT I.id, 50, 'Tow', 100, I.sale_date FROM quendrix.pl_inventory I WHERE I.pool_id = %1")
                       .arg(pool))
        && db.exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, the_date, type, num, "
                                  "description) SELECT I.id, I.pool_id, 0, I.bid_amt - 100, I.sale_date + interval '2 days', 1, "
                                  "(9000000 + I.id)::text, 'Proceeds' FROM quendrix.pl_inventory I WHERE I.pool_id = %1")
                       .arg(pool))
        && db.exec(QStringLiteral("ANALYZE"));
    if (!made)
        fail(db.error());
    say(QStringLiteral("settle %1 vehicles this month: %2 ms").arg(vehicles).arg(settle.elapsed()));

    // "Create ALL Data..." of this month, as the tab calls it for a privileged user; once, as
    // the set-up of the list (it writes the same period again each time).
    QSqlDatabase admin = db.openSession(QStringLiteral("bench-admin"), QStringLiteral("zelto_session_admin"), pool, true);
    if (!admin.isOpen())
        fail(QStringLiteral("no administrator's session"));
    QElapsedTimer createTimer;
    createTimer.start();
    {
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("SELECT pkg_pl_accounting.create_period_all_data(%1, %2)").arg(pool).arg(month)) || !q.next())
            fail(q.lastError().text());
        if (!q.value(0).toString().isEmpty())
            fail(q.value(0).toString());
    }
    const qint64 create = createTimer.elapsed();
    const int rows = db.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_accounting WHERE pool_id = %1").arg(pool)).toInt();
    say(QStringLiteral("create ALL data: %1 journal rows, %2 ms").arg(rows).arg(create));

    // With ZELTO_BENCH_EXPLAIN set, the create once more (rolled back) with the plan of every
    // statement of it that takes 100 ms or more (the ones a vehicle's rows make, and their calls
    // once a row, are below), times and rows of each node and trigger, as the server gives them.
    if (qEnvironmentVariableIsSet("ZELTO_BENCH_EXPLAIN")) {
        QProcess psql;
        QStringList args = {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), db.host(), QStringLiteral("-p"),
                            QString::number(db.port()), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"), db.name()};
        for (const QString &sql :
             {QStringLiteral("SET search_path = quendrix, oracle, pg_catalog, public"),
              QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', %1, (SELECT code FROM pl_pool WHERE id = %1), 1, true)")
                  .arg(pool),
              QStringLiteral("LOAD 'auto_explain'"), QStringLiteral("SET auto_explain.log_min_duration = 100"),
              QStringLiteral("SET auto_explain.log_analyze = on"), QStringLiteral("SET auto_explain.log_nested_statements = on"),
              QStringLiteral("SET auto_explain.log_triggers = on"), QStringLiteral("SET auto_explain.log_level = notice"),
              QStringLiteral("BEGIN"),
              QStringLiteral("SELECT pkg_pl_accounting.create_period_all_data(%1, %2)").arg(pool).arg(month), QStringLiteral("ROLLBACK")})
            args << QStringLiteral("-c") << sql;
        psql.setProcessChannelMode(QProcess::MergedChannels);
        psql.start(QStringLiteral("psql"), args);
        if (!psql.waitForFinished(1800000))
            fail(QStringLiteral("psql did not finish"));
        say(QString::fromUtf8(psql.readAll()));
    }

    // "Current Month Data" in the tab on a clerk's workstation: every entry of the month.
    AppServerProcess server(db);
    TAstaClientSocket socket;
    if (const QString error = ServerLogin::demoClerk(db, server, socket); !error.isEmpty())
        fail(error);
    OfflineDataModule<TSocketConnection> dm(&socket);
    UsePool(dm, pool);
    TfrmAccounting tab;
    tab.SetDataModule(&dm);
    tab.resize(1200, 700);
    tab.show();
    tab.FormActivate(); // "No Data Selected"
    QAction *currentMonth = nullptr;
    for (QAction *a : tab.popSubFilter->actions())
        if (a->text() == QLatin1String("Current Month Data"))
            currentMonth = a;
    if (!currentMonth)
        fail(QStringLiteral("no \"Current Month Data\""));
    QElapsedTimer clock;
    qint64 firstRows = -1;
    QObject::connect(tab.adsMaster, &TAstaClientDataSet::rowsFetched, &app, [&](int) {
        if (firstRows < 0)
            firstRows = clock.elapsed();
    });
    const double before = statusMb("VmRSS:");
    resetPeak();
    const qint64 clientCpu = OwnCpuMs();
    const qint64 serverCpu = ProcessCpuMs(server.processId());
    // Once: the whole month is the figure, and a second read would only repeat it.
    clock.start();
    currentMonth->trigger();
    const qint64 read = clock.elapsed();
    const double peak = statusMb("VmHWM:");
    if (tab.adsMaster->RecordCount() != rows)
        fail(QStringLiteral("the tab shows %1 rows, the journal holds %2").arg(tab.adsMaster->RecordCount()).arg(rows));
    say(QStringLiteral("current month through zelto-appserver: %1 rows, first rows %2 ms, every row %3 ms (CPU: client %4 ms, "
                       "server %5 ms)")
            .arg(rows)
            .arg(firstRows)
            .arg(read)
            .arg(OwnCpuMs() - clientCpu)
            .arg(ProcessCpuMs(server.processId()) - serverCpu));
    say(QStringLiteral("client memory: %1 MB before the read, peak %2 MB while reading, %3 MB holding the rows")
            .arg(before, 0, 'f', 0)
            .arg(peak, 0, 'f', 0)
            .arg(statusMb("VmRSS:"), 0, 'f', 0));
    tab.hide();
    socket.Close();
    say(QStringLiteral("the same rows through psql: %1 ms")
            .arg(psqlMs(db, QStringLiteral("select * from v_pl_accounting where (pool_id = %1) and (trunc(period)=(select "
                                           "max(trunc(period)) from pl_accounting where pool_id=%1) ) order by id")
                                .arg(pool))));
    say(QStringLiteral("accounting: create %1 s, first rows %2 ms, list %3 ms, peak %4 MB")
            .arg(double(create) / 1000.0, 0, 'f', 1)
            .arg(firstRows)
            .arg(read)
            .arg(peak, 0, 'f', 0));
    return 0;
}
