// The Summary tab over a pool of 100,000 vehicles in the test cluster (the demo pool grown by
// generated vehicles entered over four years, a third of them sold with an auction fee, and a
// year of company A/R charges): each of the six charts generated through the window as a session
// of the pool, next to the same query run by psql as that session. Ends with
// "dashboard: slowest chart N ms" (the goal is under 1,000 ms).
#include "frame/datamodule/astaclientdataset.h"
#include "poolbench.h"
#include "reports/dashboard/dashboardtexts.h"
#include "reports/dashboard/summary.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>

using namespace PoolBench;

// Charges are added to the generated pool through the test database's own connection, while the
// window and its data module work through a second connection opened as a pool session. The pool
// query is opened on that session first, since its fields later supply the stale thresholds for
// the comparison SQL. Each chart is then timed through the window and its SQL is rebuilt as plain
// text for psql. The vendor share query is timed last through a bare dataset and does not count
// towards the slowest chart.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "dashboard";
    constexpr int kVehicles = 100000;
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);
    // The chain stops at the first statement that fails, and ANALYZE comes last so that the
    // planner's statistics cover both inserts. Fees cycle through four amounts by id: id 7 gives
    // 150 + 3 * 25 = 225. In the second insert g % 3 picks the vendor office by offset, so g = 5
    // takes the third office's company and charges 50 + 5 = 55.
    if (!db.exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, "
                                "charge_date) SELECT id, 6, 'Auction Fee', 150 + id % 4 * 25, sale_date FROM quendrix.pl_inventory "
                                "WHERE pool_id = %1 AND sale_date IS NOT NULL AND ctrl_num > 8000").arg(pool))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, location_id, date_time, "
                                   "charge_name, amount, vendor_or_buyer) SELECT O.company_id, %1, NULL, sysdate() - g, 'Storage', "
                                   "50 + g % 7, 'VENDOR' FROM generate_series(1, 5000) g, LATERAL (SELECT company_id FROM "
                                   "quendrix.pl_orgbox WHERE type = 1 ORDER BY id OFFSET g % 3 LIMIT 1) O").arg(pool))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());

    QSqlDatabase session = db.openSession(QStringLiteral("dashboard"), QStringLiteral("zelto_session_user"), pool, false);
    if (!session.isOpen())
        fail(QStringLiteral("the session could not be opened"));
    OfflineDataModule<SqlConnection> dm(session);
    UsePool(dm, pool);
    // The parameter has to be set before Open, which runs the query with it.
    dm.qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
    dm.qryPool->Open();

    TfrmSummary window;
    window.SetDataModule(&dm);
    window.resize(1200, 760);
    window.InitDashboard();

    TStaleThresholds stale;
    // The bound must match the length of both Values and Columns. Text that is not a whole number
    // becomes 0 through toInt.
    for (int i = 0; i < 8; ++i)
        stale.Values[i] = dm.qryPool->FindField(QLatin1String(TStaleThresholds::Columns[i]))->AsString().toInt();
    // Registration is tied to the backend pid, so it has to travel in the same text as the query
    // it serves.
    const QString asSession = QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', %1, 'DEMO', 1, false); "
                                             "SET ROLE zelto_session_user; ").arg(pool);
    const std::pair<DashboardChart, const char *> charts[] = {
        {DashboardChart::Pipeline, "pipeline"},         {DashboardChart::CarsEntered, "vehicles entered"},
        {DashboardChart::PoolPerformance, "twelve months"}, {DashboardChart::FeePerformance, "fees"},
        {DashboardChart::PoolRevenue, "revenue"},       {DashboardChart::TodaysAuctions, "today's auctions"}};
    qint64 slowest = 0;
    for (const auto &entry : charts) {
        const DashboardChart chart = entry.first;
        const char *name = entry.second;
        // A chart that cannot be made ends the bench, so a failed run never counts as a fast one.
        const qint64 ms = timed([&] {
            if (!window.Generate(chart))
                fail(QStringLiteral("the chart %1 was not made").arg(QLatin1String(name)));
        });
        slowest = qMax(slowest, ms);
        // Here psql gets no bound parameters, so values are written into the text: for pool 12,
        // ":pool_id" becomes 12. The pipeline has its own builder because its SQL also depends on
        // the thresholds.
        const QString sql = chart == DashboardChart::Pipeline
                                ? PipelineSql(pool, 0, 0, 0, stale)
                                : ChartSql(chart).replace(QStringLiteral(":pool_id"), QString::number(pool))
                                      .replace(QStringLiteral(":location"), QStringLiteral("0"))
                                      .replace(QStringLiteral(":vendor_id"), QStringLiteral("0"))
                                      .replace(QStringLiteral(":item"), QStringLiteral("0"));
        say(QStringLiteral("%1: %2 ms, psql %3 ms").arg(QLatin1String(name)).arg(ms).arg(psqlMs(db, asSession + sql)));
    }
    // The dataset is built inside the timed body, so its setup and parameter filling count towards
    // the figure along with the fetch.
    const qint64 share = timed([&] {
        ParamList params;
        params.add(QStringLiteral("pool_id"), pool);
        params.add(QStringLiteral("location"), 0);
        params.add(QStringLiteral("vendor_id"), 0);
        params.add(QStringLiteral("item"), 0);
        params.add(QStringLiteral("sold"), 1);
        params.add(QStringLiteral("period"), QString());
        TAstaClientDataSet rows(nullptr, &dm.connection);
        rows.SetSQL(VendorShareSql());
        for (const ParamItem &item : params)
            rows.ParamByName(item.name())->SetValue(item.toVariant());
        rows.Open();
    });
    say(QStringLiteral("vendors' shares of twelve months: %1 ms").arg(share));
    say(QStringLiteral("dashboard: slowest chart %1 ms").arg(slowest));
    return 0;
}
