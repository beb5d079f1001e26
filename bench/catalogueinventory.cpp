// The catalogue's Current Inventory over a lot of 100,000 vehicles (the demo pool grown by
// generated vehicles, every one moved in and neither sold nor gone), run as a clerk runs it: the
// report runner over the report host, as a session of the pool with the dialog's defaults, once
// to PDF and once to a comma file, next to the same query run by psql. Prints the phases of the
// PDF run (query, layout and writing), the CPU of the server's session and of the client, and the
// process's peak memory after each output; ends with
// "catalogue-inventory: 100000 vehicles N s to PDF (P pages)" (the goal is under 15 s and
// 1.5 GB).
#include "cataloguebench.h"
#include "frame/datamodule/astaclientdataset.h"
#include "printing/documents/documentflow.h"
#include "printing/engine/pageoutput.h"
#include "printing/host/frlist.h"
#include "printing/runner/reportrunner.h"
#include "savinguser.h"
#include "sqlconnection.h"
#include "testdatamodules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace PoolBench;

namespace {

qint64 LineCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    while (!file.atEnd()) {
        file.readLine();
        ++lines;
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "catalogue-inventory";
    constexpr int kVehicles = 100000;
    const QString file = QStringLiteral("CurrentInventory.frf");
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);
    // The whole pool on the lot, moved in over the last three years.
    if (!db.exec(QStringLiteral("UPDATE quendrix.pl_inventory SET moved_to_lot_date = coalesce(moved_to_lot_date, "
                                "sysdate() - (id % 1000)), sale_date = NULL, offlot_date = NULL, closed_date = NULL "
                                "WHERE pool_id = %1").arg(pool))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());
    const int onLot = db.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1 AND "
                                              "moved_to_lot_date IS NOT NULL").arg(pool)).toInt();
    say(QStringLiteral("vehicles on the lot: %1").arg(onLot));

    QSqlDatabase session = db.openSession(QStringLiteral("inventory"), QStringLiteral("zelto_session_user"), pool, false);
    if (!session.isOpen())
        fail(QStringLiteral("the session could not be opened"));
    OfflineDataModule<SqlConnection> dm(session);
    UsePool(dm, pool);

    // The host finds the layout where the program keeps its shared reports.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Shared"));
    if (!QFile::link(QStringLiteral(ZELTO_SHARED_LAYOUTS), dir.filePath(QStringLiteral("Shared/Reports"))))
        fail(QStringLiteral("no link to the shared layouts"));
    TfrmFRList host(&dm);
    host.ProgramDir = dir.path();
    QElapsedTimer clock;
    qint64 queryEnd = 0;
    host.ShowStatus = [&](const QString &text) {
        if (text.startsWith(QLatin1String("Building")))
            queryEnd = clock.elapsed();
    };
    TReportRunner runner(&host, &dm);
    QString target;
    ScriptedInteraction user;
    ScriptSavingUser(user, target);
    int pages = 0;
    qint64 layoutEnd = 0;
    runner.Preview = [&](const QList<RenderedPage> &rendered, const QString &title) {
        layoutEnd = clock.elapsed();
        pages = int(rendered.size());
        QString error;
        if (!writePdf(rendered, target, &error, title))
            fail(error);
    };

    const ParamList params = CatalogueDefaults(db, pool, QString(), QString());
    const QString poolName = db.value(QStringLiteral("SELECT name FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toString();
    const QString memos = DocumentPair(QStringLiteral("Header_Center"), poolName) + u','
                          + DocumentPair(QStringLiteral("Report_title"),
                                         QStringLiteral("Current Inventory Report for Insurance Company\r\nAll Vendor Companies,Yard:All"));

    // The CPU of the session's server process and of this one, per run.
    QSqlQuery backend(session);
    const qint64 backendPid = backend.exec(QStringLiteral("SELECT pg_backend_pid()")) && backend.next() ? backend.value(0).toLongLong() : 0;
    qint64 serverCpu = ProcessCpuMs(backendPid);
    qint64 ownCpu = OwnCpuMs();
    const auto cpuText = [&] {
        const QString text = QStringLiteral("CPU per run: server %1 ms, client %2 ms")
                                 .arg((ProcessCpuMs(backendPid) - serverCpu) / kRuns)
                                 .arg((OwnCpuMs() - ownCpu) / kRuns);
        serverCpu = ProcessCpuMs(backendPid);
        ownCpu = OwnCpuMs();
        return text;
    };

    target = dir.filePath(QStringLiteral("CurrentInventory.pdf"));
    QList<qint64> queries, layouts, writes;
    const qint64 pdfMs = timed([&] {
        clock.start();
        runner.RunReport(file, params, memos, false, roPreview, false);
        queries << queryEnd;
        layouts << layoutEnd - queryEnd;
        writes << clock.elapsed() - layoutEnd;
    });
    const double pdfPeak = PeakMemoryMb();
    say(QStringLiteral("%1 to PDF: %2 pages, %3 ms (query %4 ms, layout %5 ms, PDF writing %6 ms; %7 bytes; %9), peak memory %8 MB")
            .arg(file)
            .arg(pages)
            .arg(pdfMs)
            .arg(median(queries))
            .arg(median(layouts))
            .arg(median(writes))
            .arg(QFileInfo(target).size())
            .arg(pdfPeak, 0, 'f', 0)
            .arg(cpuText()));

    target = dir.filePath(QStringLiteral("CurrentInventory.csv"));
    const qint64 csvMs = timed([&] { runner.RunReport(file, params, memos, false, roCommaText, false); });
    const QString csvCpu = cpuText();
    say(QStringLiteral("%1 to CSV: %2 lines, %3 ms (%4 bytes; %6), peak memory %5 MB")
            .arg(file)
            .arg(LineCount(target))
            .arg(csvMs)
            .arg(QFileInfo(target).size())
            .arg(PeakMemoryMb(), 0, 'f', 0)
            .arg(csvCpu));
    say(QStringLiteral("psql: %1 ms").arg(psqlMs(db, SessionSqlForPsql(pool, CatalogueSql(db, file), params))));
    say(QStringLiteral("catalogue-inventory: %1 vehicles %2 s to PDF (%3 pages)")
            .arg(onLot)
            .arg(double(pdfMs) / 1000.0, 0, 'f', 1)
            .arg(pages));
    return 0;
}
