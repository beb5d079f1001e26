// Two catalogue reports over a month of 100,000 vehicles sold (the demo pool grown by generated
// vehicles, each offered and sold at one of four sales of last month): the Statistical Sales
// Report for Vendors (a line per office) and Auction Results for Vendors (a line per vehicle),
// each run as a session of the pool with its default answers, rendered and written as PDF, next
// to the same query run by psql. Ends with "catalogue-sales: N s to PDF" (the slower of the two;
// the goal is under 10 s each).
#include "../tests/printing/serversql.h"
#include "poolbench.h"
#include "printing/engine/layoutformat.h"
#include "printing/engine/pageoutput.h"
#include "printing/engine/renderer.h"
#include "reports/exports/partnerfiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <ctime>

using namespace PoolBench;

namespace {

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

} // namespace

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

    const auto text = [](const QDate &date) { return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")).toUpper(); };
    ParamList params;
    params.add(QStringLiteral("pool_id"), qint64(pool));
    params.add(QStringLiteral("vendor_type"), qint64(0));
    params.add(QStringLiteral("yard_id"), qint64(0));
    params.add(QStringLiteral("predicate"),
               QStringLiteral("select id from pl_orgbox where type=1 and company_id in (select id from pl_company where "
                              "domain_id=%1 and is_vendor=1) ")
                   .arg(db.value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toInt()));
    params.add(QStringLiteral("items"), QStringLiteral("0,1"));
    params.add(QStringLiteral("start_date"), text(first));
    params.add(QStringLiteral("end_date"), text(PreviousMonthLast(QDate::currentDate())));
    params.add(QStringLiteral("saleline_id"), qint64(0));
    const QString asSession = QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', %1, 'DEMO', 1, false); "
                                             "SET ROLE zelto_session_user; ").arg(pool);
    const auto bound = [&](QString sql) {
        for (const char *name : {"pool_id", "vendor_type", "yard_id", "saleline_id"})
            sql.replace(u':' + QLatin1String(name), params.asString(name));
        for (const char *name : {"predicate", "items", "start_date", "end_date"})
            sql.replace(u':' + QLatin1String(name), u'\'' + params.asString(name) + u'\'');
        return sql;
    };

    QTemporaryDir dir;
    qint64 slowest = 0;
    for (const char *file : {"StatisticalReportForInsurance.frf", "StatisticalSalesResults.frf"}) {
        const QString sql = db.value(QStringLiteral("SELECT concat_ws(' ', svalue, svalue1, svalue2, svalue3) FROM quendrix.qx_string "
                                                    "WHERE stringtype = 18 AND skey = '*' AND sdesc = upper('%1')").arg(QLatin1String(file)))
                                .toString();
        LayoutReader reader;
        std::optional<Layout> layout = reader.read(QDir(QStringLiteral(ZELTO_SHARED_LAYOUTS)).filePath(QLatin1String(file)));
        if (!layout || sql.isEmpty())
            fail(QStringLiteral("%1: no layout or no SQL").arg(QLatin1String(file)));
        const QString pdf = dir.filePath(QLatin1String(file) + QStringLiteral(".pdf"));
        int rowCount = 0;
        int pages = 0;
        // The parts of the run apart, and the CPU this process spent laying out and writing (the
        // wall time follows the machine's load).
        qint64 queryMs = 0;
        qint64 renderMs = 0;
        double renderCpuMs = 0;
        double pdfCpuMs = 0;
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
            const double cpuStart = processCpuMs();
            ReportRenderer renderer(*layout);
            renderer.setDataSet(QStringLiteral("Master"), std::make_shared<TableRowSource>(names, rows.rows));
            renderer.setVariable(QStringLiteral("TOTALS_ONLY"), QStringLiteral("''"));
            if (!renderer.render())
                fail(renderer.errorString());
            pages = int(renderer.pages().size());
            renderMs = part.restart();
            const double cpuRendered = processCpuMs();
            renderCpuMs = cpuRendered - cpuStart;
            QString error;
            if (!writePdf(renderer.pages(), pdf, &error))
                fail(error);
            pdfCpuMs = processCpuMs() - cpuRendered;
        });
        say(QStringLiteral("%1: %2 rows, %3 pages, %4 ms to PDF (%5 bytes), psql %6 ms")
                .arg(QLatin1String(file))
                .arg(rowCount)
                .arg(pages)
                .arg(ms)
                .arg(QFileInfo(pdf).size())
                .arg(psqlMs(db, asSession + bound(sql))));
        say(QStringLiteral("%1: query %2 ms, layout %3 ms (CPU %4 ms), PDF %5 ms (CPU %6 ms)")
                .arg(QLatin1String(file))
                .arg(queryMs)
                .arg(renderMs)
                .arg(qRound64(renderCpuMs))
                .arg(ms - queryMs - renderMs)
                .arg(qRound64(pdfCpuMs)));
        slowest = std::max(slowest, ms);
    }
    say(QStringLiteral("catalogue-sales: %1 s to PDF").arg(double(slowest) / 1000.0, 0, 'f', 1));
    return 0;
}
