// Two catalogue reports over a month of 100,000 vehicles sold (the demo pool grown by generated
// vehicles, each offered and sold at one of four sales of last month): the Statistical Sales
// Report for Vendors (a line per office) and Auction Results for Vendors (a line per vehicle),
// each run as a session of the pool with its default answers, rendered and written as PDF, next
// to the same query run by psql. Ends with "catalogue-sales: N s to PDF" (the slower of the two;
// the goal is under 10 s each).
#include "../tests/printing/serversql.h"
#include "cataloguebench.h"
#include "printing/engine/pageoutput.h"
#include "printing/engine/renderer.h"
#include "reports/exports/partnerfiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace PoolBench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "catalogue-sales";
    constexpr int kVehicles = 100000;
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);
    const QDate first = PreviousMonthFirst(QDate::currentDate());
    // Four sales in the month; every vehicle of the pool without a sale offered and sold at one.
    if (!db.exec(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date, type, auction_is_ready, location_id) "
                                "SELECT %1, 'BENCH-' || w, DATE '%2' + (7 * w + 2) * interval '1 day' + interval '10 hours', "
                                "'Regular', 1, 0 FROM generate_series(0, 3) w").arg(pool).arg(first.toString(Qt::ISODate)))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, run_number, seq_order, "
                                   "is_sold, sale_amount, bid_amount) SELECT A.id, I.id, 'R' || (I.id % 10000), 1 + I.id % 999, 1, "
                                   "500 + I.id % 5000, 500 + I.id % 5000 FROM quendrix.pl_inventory I JOIN quendrix.pl_auction A "
                                   "ON A.pool_id = I.pool_id AND A.code = 'BENCH-' || (I.id % 4) WHERE I.pool_id = %1 "
                                   "AND NOT EXISTS (SELECT 1 FROM quendrix.pl_auction_inventory X WHERE X.inventory_id = I.id)")
                         .arg(pool))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());
    say(QStringLiteral("vehicles offered in the month: %1")
            .arg(db.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory AI JOIN quendrix.pl_auction A "
                                         "ON A.id = AI.auction_id WHERE A.code LIKE 'BENCH-%'")).toInt()));

    const ParamList params = CatalogueDefaults(db, pool, DayText(first), DayText(PreviousMonthLast(QDate::currentDate())));

    QTemporaryDir dir;
    qint64 slowest = 0;
    for (const char *file : {"StatisticalReportForInsurance.frf", "StatisticalSalesResults.frf"}) {
        const QString sql = CatalogueSql(db, QLatin1String(file));
        const Layout layout = SharedLayout(QLatin1String(file));
        const QString pdf = dir.filePath(QLatin1String(file) + QStringLiteral(".pdf"));
        int rowCount = 0;
        int pages = 0;
        // The parts of the run apart, and the CPU this process spent laying out and writing (the
        // wall time follows the machine's load).
        qint64 queryMs = 0;
        qint64 renderMs = 0;
        qint64 renderCpuMs = 0;
        qint64 pdfCpuMs = 0;
        const qint64 ms = timed([&] {
            QElapsedTimer part;
            part.start();
            ServerSql server(db);
            server.exec(QStringLiteral("BEGIN"));
            server.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', %1, 'DEMO', 1, false)").arg(pool));
            server.exec(QStringLiteral("SET LOCAL ROLE zelto_session_user"));
            const ResultRows rows = server.query(sql, params);
            server.exec(QStringLiteral("ROLLBACK"));
            QStringList names;
            for (const ColumnDesc &column : rows.columns)
                names << column.name;
            rowCount = int(rows.rows.size());
            queryMs = part.restart();
            const qint64 cpuStart = OwnCpuMs();
            ReportRenderer renderer(layout);
            renderer.setDataSet(QStringLiteral("Master"), std::make_shared<TableRowSource>(names, rows.rows));
            renderer.setVariable(QStringLiteral("TOTALS_ONLY"), QStringLiteral("''"));
            if (!renderer.render())
                fail(renderer.errorString());
            pages = int(renderer.pages().size());
            renderMs = part.restart();
            const qint64 cpuRendered = OwnCpuMs();
            renderCpuMs = cpuRendered - cpuStart;
            QString error;
            if (!writePdf(renderer.pages(), pdf, &error))
                fail(error);
            pdfCpuMs = OwnCpuMs() - cpuRendered;
        });
        say(QStringLiteral("%1: %2 rows, %3 pages, %4 ms to PDF (%5 bytes), psql %6 ms")
                .arg(QLatin1String(file))
                .arg(rowCount)
                .arg(pages)
                .arg(ms)
                .arg(QFileInfo(pdf).size())
                .arg(psqlMs(db, SessionSqlForPsql(pool, sql, params))));
        say(QStringLiteral("%1: query %2 ms, layout %3 ms (CPU %4 ms), PDF %5 ms (CPU %6 ms)")
                .arg(QLatin1String(file))
                .arg(queryMs)
                .arg(renderMs)
                .arg(renderCpuMs)
                .arg(ms - queryMs - renderMs)
                .arg(pdfCpuMs));
        slowest = std::max(slowest, ms);
    }
    say(QStringLiteral("catalogue-sales: %1 s to PDF").arg(double(slowest) / 1000.0, 0, 'f', 1));
    return 0;
}
