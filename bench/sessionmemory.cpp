// Memory given back: rounds of 200 workstations that log in together over TLS, run a query and
// log out. After each round, once every session has ended, the application server's resident
// memory is printed; it should stay flat from round to round. Ends with
// "session memory growth over N rounds: X MB". With ZELTO_APPSERVER_WRAPPER (a heap profiler's
// command line) the server runs under that tool and the figures are the server's own.
#include "appserverprocess.h"
#include "testclient.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kSessions = 200;
const int kRounds = qEnvironmentVariableIntValue("ZELTO_BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("ZELTO_BENCH_ROUNDS") : 10;

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench session-memory: %s\n", qPrintable(why));
    std::exit(1);
}

// The server's own process: the one started, or, under a wrapping tool, its descendant that
// runs the server's program.
qint64 serverPid(qint64 started)
{
    QList<qint64> queue{started};
    while (!queue.isEmpty()) {
        const qint64 pid = queue.takeFirst();
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QLatin1String("/zelto-appserver")))
            return pid;
        for (const QString &task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(pid).arg(task));
            if (children.open(QIODevice::ReadOnly)) {
                for (const QByteArray &child : children.readAll().split(' ')) {
                    if (child.trimmed().toLongLong() > 0)
                        queue.append(child.trimmed().toLongLong());
                }
            }
        }
    }
    return started;
}

// A figure of /proc/PID/status ("VmRSS:" in kB, "Threads:").
qint64 statusFigure(qint64 pid, const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 residentKb(qint64 pid)
{
    return statusFigure(pid, "VmRSS:");
}

qint64 openFiles(qint64 pid)
{
    return QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    TestDb db;
    if (!db.isValid())
        fail(QStringLiteral("no database: ") + db.error());
    QString error;
    if (AppServerProcess::createUser(db, QStringLiteral("BENCH"), QStringLiteral("user1"), kPassword, QStringLiteral("Clerk"),
                                     true, &error) < 0)
        fail(error);
    const QStringList setup = {
        QStringLiteral("INSERT INTO app_users (username, logindomain, fullname, password_hash, enabled, pool_id) "
                       "SELECT 'user' || g, logindomain, fullname, password_hash, enabled, pool_id "
                       "FROM app_users, generate_series(2, %1) g WHERE username = 'user1'")
            .arg(kSessions),
        QStringLiteral("INSERT INTO app_access (appid, userid, roleid) SELECT 4, u.id, a.roleid FROM app_users u, app_access a "
                       "JOIN app_users f ON f.id = a.userid AND f.username = 'user1' "
                       "WHERE u.logindomain = 'BENCH' AND u.username <> 'user1'"),
        QStringLiteral("INSERT INTO pl_inventory (pool_id, ctrl_num, make) "
                       "SELECT p.id, g, 'FORD' FROM pl_pool p, generate_series(1, 1000) g WHERE p.code = 'BENCH'"),
    };
    for (const QString &sql : setup) {
        if (!db.exec(sql))
            fail(db.error());
    }

    AppServerProcess server(db);
    server.setSetting(QStringLiteral("Limits/MaxSessions"), QString::number(kSessions));
    // Every session is of the one pool BENCH: no share of its own.
    server.setSetting(QStringLiteral("Limits/MaxSessionsPerPool"), QStringLiteral("0"));
    server.setSetting(QStringLiteral("Limits/MaxPendingPerAddress"), QString::number(kSessions));
    server.setSetting(QStringLiteral("Limits/MaxPendingLogins"), QString::number(kSessions));
    if (!server.start())
        fail(server.error());
    QThread::msleep(500);
    const qint64 pid = serverPid(server.processId());
    const qint64 startKb = residentKb(pid);
    say(QStringLiteral("session memory at start: %1 MB").arg(double(startKb) / 1024.0, 0, 'f', 1));

    qint64 firstKb = -1;
    qint64 lastKb = -1;
    QList<qint64> roundKb;
    int sessionsEnded = 0;
    for (int round = 1; round <= kRounds; ++round) {
        std::atomic<int> served = 0;
        QSemaphore arrived;
        QSemaphore go;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 1; i <= kSessions; ++i) {
            threads.emplace_back(QThread::create([&, i] {
                TestClient client(server);
                client.setLoginTimeout(120'000);
                const bool in = client.connectAndLogin(QStringLiteral("BENCH\\user%1").arg(i), kPassword);
                arrived.release();
                go.acquire();
                if (in) {
                    const TestClient::Query result = client.query(QStringLiteral("SELECT * FROM pl_inventory ORDER BY id"));
                    if (result.error.isEmpty() && result.rows.size() == 1000)
                        ++served;
                }
            }));
            threads.back()->setStackSize(512 * 1024);
            threads.back()->start();
        }
        // All are logged in together before any of them leaves.
        arrived.acquire(kSessions);
        go.release(kSessions);
        for (const auto &thread : threads)
            thread->wait();
        threads.clear();
        if (served.load() != kSessions)
            fail(QStringLiteral("round %1: only %2 of %3 sessions served").arg(round).arg(served.load()).arg(kSessions));
        // Every session of the round has ended (its end logged) before the memory is read, and
        // the server has had a moment to tidy up after the last.
        sessionsEnded += kSessions;
        QElapsedTimer waited;
        waited.start();
        while (server.log().count(QLatin1String("session end ")) < sessionsEnded && waited.elapsed() < 60'000)
            QThread::msleep(100);
        QThread::msleep(3'000);
        const qint64 kb = residentKb(pid);
        if (firstKb < 0)
            firstKb = kb;
        lastKb = kb;
        roundKb.append(kb);
        say(QStringLiteral("session memory after round %1 (%2 sessions in and out): %3 MB (%4 threads, %5 files)")
                .arg(round)
                .arg(round * kSessions)
                .arg(double(kb) / 1024.0, 0, 'f', 1)
                .arg(statusFigure(pid, "Threads:"))
                .arg(openFiles(pid)));
    }
    // Under a wrapping tool the signal goes to the server itself, so that it ends as asked (and
    // the tool sees every block it freed) instead of being left behind by the tool's end.
    if (pid != server.processId()) {
        ::kill(pid_t(pid), SIGTERM);
        QElapsedTimer ending;
        ending.start();
        while (QFile::exists(QStringLiteral("/proc/%1").arg(pid)) && ending.elapsed() < 120'000)
            QThread::msleep(200);
    }
    if (!server.stop())
        say(QStringLiteral("the server did not end by itself"));
    // Flat: from the second round on (the first brings the server's arenas to their working
    // size), the rounds' least-squares trend stays within half a megabyte a round (a creep of a
    // few megabytes a round shows as that, whatever one round's noise) and the last round ends
    // within 10 MB of the second. One round may stand higher than its neighbours (on a busy
    // machine, whether the login checks' idle threads were still there when it was read):
    // printed, not judged.
    const QList<qint64> settled = roundKb.size() > 2 ? roundKb.mid(1) : roundKb;
    double trendMb = 0;
    if (settled.size() > 1) {
        const double n = double(settled.size());
        double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
        for (qsizetype i = 0; i < settled.size(); ++i) {
            const double x = double(i + 1);
            const double y = double(settled.at(i)) / 1024.0;
            sumX += x;
            sumY += y;
            sumXY += x * y;
            sumXX += x * x;
        }
        trendMb = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
    }
    const qint64 highestKb = roundKb.isEmpty() ? 0 : *std::max_element(roundKb.cbegin(), roundKb.cend());
    const qint64 settledKb = settled.isEmpty() ? 0 : settled.constFirst();
    say(QStringLiteral("session memory trend from the second round: %1 MB per round").arg(trendMb, 0, 'f', 2));
    say(QStringLiteral("session memory last round above the second: %1 MB").arg(double(lastKb - settledKb) / 1024.0, 0, 'f', 1));
    say(QStringLiteral("session memory highest round above the first: %1 MB").arg(double(highestKb - firstKb) / 1024.0, 0, 'f', 1));
    say(QStringLiteral("session memory flat: %1")
            .arg(std::abs(trendMb) <= 0.5 && std::abs(lastKb - settledKb) <= 10 * 1024 ? QStringLiteral("yes") : QStringLiteral("no")));
    say(QStringLiteral("session memory growth over %1 rounds: %2 MB").arg(kRounds - 1).arg(double(lastKb - firstKb) / 1024.0, 0, 'f', 1));
    return 0;
}
