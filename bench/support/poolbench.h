#pragma once

// What the benchmarks over a generated pool share: the test cluster's demo pool grown to a
// number of vehicles, timing by the median of a few runs, the same statement through psql, and
// the figures printed as "name: value unit" lines. Header-only, one benchmark per program.
#include "frame/datamodule/session.h"
#include "testdb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

namespace PoolBench {

inline constexpr int kRuns = 3;

// The benchmark's name, for its error lines.
inline const char *&Name()
{
    static const char *name = "bench";
    return name;
}

inline void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] inline void fail(const QString &why)
{
    std::fprintf(stderr, "bench %s: %s\n", Name(), qPrintable(why));
    std::exit(1);
}

inline qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

inline qint64 timed(const std::function<void()> &run)
{
    QList<qint64> runs;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        runs << t.elapsed();
    }
    return median(runs);
}

// The same statement through psql, its output thrown away (the process start included).
inline qint64 psqlMs(const TestDb &db, const QString &sql)
{
    return timed([&] {
        QProcess psql;
        psql.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), db.host(),
                                            QStringLiteral("-p"), QString::number(db.port()), QStringLiteral("-U"),
                                            QStringLiteral("postgres"), QStringLiteral("-d"), db.name(), QStringLiteral("-o"),
                                            QStringLiteral("/dev/null"), QStringLiteral("-c"),
                                            QStringLiteral("SET search_path = quendrix, oracle, pg_catalog, public; ") + sql});
        if (!psql.waitForFinished(120000) || psql.exitCode() != 0)
            fail(QStringLiteral("psql failed: ") + QString::fromUtf8(psql.readAllStandardError()));
    });
}

// CPU time in ms: this process's (user and system), and another process's on this machine (a
// database backend of the test cluster, by its pid; -1 when it cannot be read). Unlike wall
// times, these compare across loads of the shared machine.
inline qint64 OwnCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

inline qint64 ProcessCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's closing parenthesis; user and system time are 14th and 15th.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000 / sysconf(_SC_CLK_TCK);
}

// The demo data; the DEMO pool's id.
inline int DemoPool(TestDb &db)
{
    if (!db.isValid())
        fail(QStringLiteral("no test database: ") + db.error());
    int exitCode = -1;
    const QString output = db.applyDemoData(&exitCode);
    if (exitCode != 0)
        fail(QStringLiteral("demo data: ") + output);
    return db.value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
}

// The demo data with the DEMO pool grown to this many vehicles; the pool's id.
inline int GeneratedDemoPool(TestDb &db, int vehicles)
{
    const int pool = DemoPool(db);
    const int existing = db.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1").arg(pool)).toInt();
    QElapsedTimer generate;
    generate.start();
    if (!db.exec(QStringLiteral("SELECT public.generate_demo_vehicles(%1, %2)").arg(pool).arg(vehicles - existing))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());
    say(QStringLiteral("generate %1 vehicles: %2 ms").arg(vehicles - existing).arg(generate.elapsed()));
    return pool;
}

// A fee plan for each vendor, set on the pool's vehicles (every seventh one off its vendor's
// plan, so the wrong-plan finds have rows).
inline void GiveFeePlans(TestDb &db, int pool)
{
    if (!db.exec(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, active, matching_order, plan_name) "
                                "SELECT DISTINCT F.company_id, 1, 1, 'GEN ' || F.company_id FROM quendrix.pl_orgbox F WHERE F.type = 1"))
        || !db.exec(QStringLiteral("UPDATE quendrix.pl_inventory I SET vfp_id = CASE WHEN I.id % 7 = 0 THEN (SELECT min(id) FROM "
                                   "quendrix.pl_vfp) ELSE (SELECT max(P.id) FROM quendrix.pl_vfp P JOIN quendrix.pl_orgbox F "
                                   "ON F.company_id = P.vendor_id WHERE F.id = I.filing_id) END WHERE I.pool_id = %1").arg(pool))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());
}

// The data module's session in the generated pool, reading rows.
template <class DataModule>
void UsePool(DataModule &dm, int pool)
{
    dm.DataAccessEnabled = true;
    TSession session = dm.Session;
    session.PoolId = pool;
    session.LoginDomain = QStringLiteral("DEMO");
    dm.SetSession(session);
}

} // namespace PoolBench
