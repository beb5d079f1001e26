// A long result set read through zelto-appserver into the client dataset, against psql
// reading the same query to /dev/null. Prints the figures and ends with "stream ratio: X".
#include "appserverprocess.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/socketconnection.h"
#include "serverlogin.h"
#include "testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Sizes the table and is the count the last streaming run must reach. Ids run from 1 to kRows, so
// it may not drop below kOneRowRuns in main, which looks up ids 1 to 400 one at a time.
constexpr int kRows = 100000;
constexpr int kRuns = 3;
// Schema-qualified because the psql run sets no search_path; both sides must read this same text
// for the ratio to mean anything.
const QString kQuery = QStringLiteral("select * from quendrix.bench_cars order by id");

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench stream: %s\n", qPrintable(why));
    std::exit(1);
}

// Thirty columns shaped like a vehicle row: ids, codes, names, money, dates and flags.
QString createTableSql()
{
    // Values derive from g alone, apart from the pool id and the now() dates, so runs stay
    // comparable. Row 7 gets year 2007, make HONDA (array index 1 + 7 % 5 = 3), odometer 259 and
    // acv 7.50. The BENCH pool must exist by now: without it pool_id would be null, and the
    // policy's equality test would hide the rows from the client.
    return QStringLiteral(
        "CREATE TABLE quendrix.bench_cars AS SELECT g AS id,"
        " (SELECT id FROM quendrix.pl_pool WHERE code = 'BENCH') AS pool_id, 'A' || g AS ctrl_num,"
        " '1HGCM82633A' || lpad(g::text, 6, '0') AS vin, 2000 + g % 25 AS year,"
        " (ARRAY['FORD','TOYOTA','HONDA','CHEVROLET','NISSAN'])[1 + g % 5] AS make,"
        " 'MODEL ' || (g % 97) AS model, 'SEDAN 4D' AS body_style, 'SILVER' AS color,"
        " (g * 37) % 200000 AS odometer, g % 7 AS status_id, 'YARD ' || (g % 3) AS yard,"
        " 'R' || (g % 40) AS row_num, (g % 60) AS slot, now() - (g % 400) * interval '1 day' AS received_date,"
        " now() - (g % 300) * interval '1 day' AS release_date, (g % 2000)::numeric(12,2) + 0.5 AS acv,"
        " (g % 5000)::numeric(12,2) AS sale_amount, (g % 300)::numeric(12,2) AS buyer_fee,"
        " 'INSURANCE COMPANY ' || (g % 50) AS vendor_name, 'CLAIM-' || g AS claim_num,"
        " 'Front end damage, airbags deployed' AS damage, 'CLEAN' AS title_status, 'FL' AS title_state,"
        " g % 2 AS keys, g % 3 AS runs, null::text AS remarks, 1000 + g % 400 AS lot_num,"
        " now() AS updated, 'CLERK' AS updated_by"
        " FROM generate_series(1, %1) g").arg(kRows);
}

} // namespace

int main(int argc, char *argv[])
{
    // With TZ unset, glibc looks at /etc/localtime again on each localtime call; naming the file
    // spares that. A TZ already set is kept.
    if (!std::getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 0);
    // Must come before QApplication, whose constructor picks the platform plugin; no display is
    // needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TestDb db;
    if (!db.isValid())
        fail(QStringLiteral("no database: ") + db.error());
    QString error;
    // A negative result means failure. The streaming login further down uses this same pool, user
    // and password.
    if (AppServerProcess::createUser(db, QStringLiteral("BENCH"), QStringLiteral("bench"), QStringLiteral("bench-password-1"),
                                     QStringLiteral("Clerk"), true, &error) < 0)
        fail(error);
    // The rows are the bench pool's, behind the same pool policy as the real tables (psql, as
    // the owner, reads them without it).
    if (!db.exec(createTableSql()) || !db.exec(QStringLiteral("GRANT SELECT ON quendrix.bench_cars TO zelto_user, zelto_admin"))
        || !db.exec(QStringLiteral("SELECT public.restrict_to_pool('quendrix.bench_cars', "
                                   "'pool_id = (SELECT quendrix.session_pool_id())')"))
        || !db.exec(QStringLiteral("ANALYZE quendrix.bench_cars")))
        fail(db.error());
    // Declared after db, so it is destroyed first and the database outlives the server using it.
    AppServerProcess server(db);
    if (!server.start())
        fail(server.error());

    // psql, the baseline: the same query, rows written to /dev/null.
    qint64 psqlBest = -1;
    for (int run = 0; run < kRuns; ++run) {
        QProcess psql;
        QElapsedTimer t;
        // Started before the process, so psql's start-up and connection count in its time.
        t.start();
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), db.host(),
                                            QStringLiteral("-p"), QString::number(db.port()), QStringLiteral("-U"),
                                            QStringLiteral("postgres"), QStringLiteral("-d"), db.name(), QStringLiteral("-o"),
                                            QStringLiteral("/dev/null"), QStringLiteral("-c"), kQuery});
        // False as well when psql cannot be started or takes longer than two minutes.
        if (!psql.waitForFinished(120000) || psql.exitCode() != 0)
            fail(QStringLiteral("psql failed: ") + QString::fromUtf8(psql.readAllStandardError()));
        // Keeps the fastest run, with -1 standing for none yet: 900, 850, 870 ms leaves 850.
        psqlBest = psqlBest < 0 ? t.elapsed() : qMin(psqlBest, t.elapsed());
    }

    // Our path: TLS to zelto-appserver, rows streamed into the client dataset.
    TAstaClientSocket socket;
    // One login serves all the later queries and stays outside the timings.
    if (!ServerLogin::logIn(socket, server, QStringLiteral("BENCH"), QStringLiteral("bench"), QStringLiteral("bench-password-1")))
        fail(QStringLiteral("login to zelto-appserver failed"));

    TSocketConnection connection(&socket);
    qint64 oursBest = -1;
    qint64 firstRowsBest = -1;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        // A new dataset for each run, so none starts with rows already loaded.
        TAstaClientDataSet ds(nullptr, &connection);
        ds.SetSQL(kQuery);
        QElapsedTimer t;
        qint64 firstRows = -1;
        // Only the first signal of a run is recorded; later batches find firstRows already set.
        QObject::connect(&ds, &TAstaClientDataSet::rowsFetched, &app, [&](int) {
            if (firstRows < 0)
                firstRows = t.elapsed();
        });
        t.start();
        ds.Open();
        // Taken before RecordCount, so that counting is not timed.
        const qint64 elapsed = t.elapsed();
        rows = ds.RecordCount();
        oursBest = oursBest < 0 ? elapsed : qMin(oursBest, elapsed);
        firstRowsBest = firstRowsBest < 0 ? firstRows : qMin(firstRowsBest, firstRows);
    }
    // A short read would look fast, so it ends the program before any figure is printed.
    if (rows != kRows)
        fail(QStringLiteral("read %1 rows instead of %2").arg(rows).arg(kRows));

    // A one-row query as a workstation sends it, each time a text the server has not seen, so
    // the statement gate judges it afresh: the round trip the gate's cost is set against.
    constexpr int kOneRowRuns = 400;
    QList<qint64> oneRowNs;
    for (int run = 0; run < kOneRowRuns; ++run) {
        TAstaClientDataSet ds(nullptr, &connection);
        ds.SetSQL(QStringLiteral("select id, ctrl_num, vin from quendrix.bench_cars where id = %1").arg(1 + run));
        QElapsedTimer t;
        t.start();
        ds.Open();
        // Nanoseconds, because whole milliseconds would be too coarse for a single row.
        oneRowNs << t.nsecsElapsed();
        if (ds.RecordCount() != 1)
            fail(QStringLiteral("the one-row query read %1 rows").arg(ds.RecordCount()));
    }
    std::sort(oneRowNs.begin(), oneRowNs.end());

    say(QStringLiteral("stream rows: %1 rows").arg(rows));
    say(QStringLiteral("stream columns: 30 columns"));
    say(QStringLiteral("stream psql: %1 ms").arg(psqlBest));
    say(QStringLiteral("stream zelto: %1 ms").arg(oursBest));
    say(QStringLiteral("stream first rows: %1 ms").arg(firstRowsBest));
    // Of 400 sorted times this takes index 200, the upper of the two middle ones; 1234567 ns
    // prints as 1234.6 us.
    say(QStringLiteral("stream one-row round trip: %1 us (median, each text new to the server)")
            .arg(oneRowNs.at(oneRowNs.size() / 2) / 1000.0, 0, 'f', 1));
    // Above 1 means slower than psql: 1500 ms against 1200 ms gives 1.25. The qMax keeps a 0 ms
    // baseline from dividing by zero.
    say(QStringLiteral("stream ratio: %1").arg(double(oursBest) / double(qMax<qint64>(1, psqlBest)), 0, 'f', 2));
    socket.Close();
    return 0;
}
