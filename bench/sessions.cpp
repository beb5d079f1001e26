// Many workstations at once, a morning's logins: 500 clients (or the count given as the first
// argument: `scripts/bench sessions 1000`, with ZELTO_MAX_SESSIONS=1000 for the cluster's
// connections) connect over TLS and log in together, each from an address of its own with its
// own user and a password hash of the server's full strength, as the program does: 15 s for the
// connection and its handshake, a login the server sends away as busy is tried again after the
// seconds it names, and a connection closed before its login's answer is made again after the
// program's pause. The server runs with an installation's limits on the logins under way (only
// MaxSessions is raised to the count). While all are logged in each runs a query through the
// pool policies. Prints the login times (p50, p99, the slowest connection) and ends with
// "sessions: N of 500 served in X s, login p99 Y s".
#include "appserverprocess.h"
#include "poolbench.h"
#include "testclient.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QRegularExpression>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The workstations, unless the first argument says otherwise.
constexpr int kDefaultSessions = 500;
// The program's own wait for a connection and its login.
constexpr int kClientLimitMs = 15'000;
// Long enough for 500 slow password checks sharing the machine's cores.
constexpr int kLoginTimeoutMs = 300'000;
// The program's own limit on a connection and its TLS handshake.
constexpr int kConnectTimeoutMs = 15'000;
// The program's pause before it connects again after a failed attempt.
constexpr int kReconnectMs = 6'000;

double seconds(qint64 ms)
{
    return double(ms) / 1000.0;
}

qint64 percentile(QList<qint64> values, double p)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(qMin(values.size() - 1, qsizetype(std::ceil(p * double(values.size())) - 1)));
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench sessions: %s\n", qPrintable(why));
    std::exit(1);
}

// Resident memory of a process in kB, from /proc.
qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// CPU time of this process (the 500 workstations' TLS and frames share the machine's cores
// with the server and the database).
qint64 ownCpuMs()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// CPU time of the database cluster whose socket folder is host: the postmaster, its children
// alive (one backend a session) and those it has reaped.
qint64 clusterCpuMs(const QString &host)
{
    QFile pidFile(host + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return -1;
    const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
    const auto fields = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return QList<QByteArray>();
        const QByteArray text = stat.readAll();
        return text.mid(text.lastIndexOf(')') + 2).split(' ');
    };
    const qint64 tick = sysconf(_SC_CLK_TCK);
    // After the closing parenthesis: ppid is the 2nd field, utime, stime, cutime, cstime 12th-15th.
    const QList<QByteArray> own = fields(postmaster);
    if (own.size() < 15)
        return -1;
    qint64 ticks = own.at(11).toLongLong() + own.at(12).toLongLong() + own.at(13).toLongLong() + own.at(14).toLongLong();
    QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == postmaster)
            continue;
        const QList<QByteArray> child = fields(pid);
        if (child.size() >= 13 && child.at(1).toLongLong() == postmaster)
            ticks += child.at(11).toLongLong() + child.at(12).toLongLong();
    }
    return ticks * 1000 / tick;
}

// The server logs each session's start with the steps of its login in ms ("login_ms=... db_ms=...");
// the median and 99th percentile of each step over the burst say where its time went.
void sayLoginSteps(const QString &log)
{
    static const QStringList steps = {QStringLiteral("login"), QStringLiteral("connect"), QStringLiteral("queue"),
                                      QStringLiteral("check"), QStringLiteral("reply"), QStringLiteral("db")};
    QHash<QString, QList<qint64>> values;
    static const QRegularExpression step(QStringLiteral(" (\\w+)_ms=(\\d+)"));
    // Each check's start and end on the log's clock (the line is written once the session's
    // connection is open: the check ended reply_ms + db_ms before it), +1 and -1.
    std::vector<std::pair<qint64, int>> edges;
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("session start ")))
            continue;
        QHash<QString, qint64> found;
        for (auto match = step.globalMatch(line); match.hasNext();) {
            const QRegularExpressionMatch one = match.next();
            found.insert(one.captured(1), one.captured(2).toLongLong());
            values[one.captured(1)].append(one.captured(2).toLongLong());
        }
        const QDateTime at = QDateTime::fromString(line.section(QLatin1Char(' '), 0, 0), Qt::ISODateWithMs);
        if (at.isValid() && found.contains(QStringLiteral("check"))) {
            const qint64 end = at.toMSecsSinceEpoch() - found.value(QStringLiteral("db")) - found.value(QStringLiteral("reply"));
            edges.emplace_back(end - found.value(QStringLiteral("check")), 1);
            edges.emplace_back(end, -1);
        }
    }
    if (!edges.empty()) {
        std::sort(edges.begin(), edges.end());
        const int threads = qMax(1, QThread::idealThreadCount());
        qint64 busyMs = 0;
        qint64 fullMs = 0;
        qint64 noneMs = 0;
        int running = 0;
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            running += edges[i].second;
            const qint64 span = edges[i + 1].first - edges[i].first;
            busyMs += span * qMin(running, threads);
            if (running >= threads)
                fullMs += span;
            if (running <= 0)
                noneMs += span;
        }
        const qint64 spanMs = edges.back().first - edges.front().first;
        // Counted up to one check a core: more run at once where a core computes several.
        say(QStringLiteral("sessions checks from the first to the last: %1 s; checks running (up to one a core, %2) %3%; all cores %4 s, none %5 s")
                .arg(seconds(spanMs), 0, 'f', 1)
                .arg(threads)
                .arg(spanMs > 0 ? 100.0 * double(busyMs) / double(spanMs * threads) : 0.0, 0, 'f', 0)
                .arg(seconds(fullMs), 0, 'f', 1)
                .arg(seconds(noneMs), 0, 'f', 1));
    }
    for (const QString &name : steps) {
        const QList<qint64> &times = values.value(name);
        say(QStringLiteral("sessions server's login step %1: p50 %2 s, p99 %3 s (%4 logins)")
                .arg(name)
                .arg(seconds(percentile(times, 0.50)), 0, 'f', 2)
                .arg(seconds(percentile(times, 0.99)), 0, 'f', 2)
                .arg(times.size()));
    }
}

// The machine's load averages (1, 5, 15 minutes), as the figures depend on them.
QByteArray loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int kSessions = argc > 1 ? QByteArray(argv[1]).toInt() : kDefaultSessions;
    if (kSessions < 1 || kSessions > 60'000)
        fail(QStringLiteral("the count of workstations must be 1 to 60000"));

    TestDb db;
    if (!db.isValid())
        fail(QStringLiteral("no database: ") + db.error());
    QString error;
    if (AppServerProcess::createUser(db, QStringLiteral("BENCH"), QStringLiteral("user1"), kPassword, QStringLiteral("Clerk"),
                                     true, &error) < 0)
        fail(error);
    // The password hash a real account has: the cost of a morning's logins is mostly these.
    if (!db.exec(QStringLiteral("UPDATE app_users SET password_hash = '%1' WHERE username = 'user1'")
                     .arg(AppServerProcess::serverHashPassword(kPassword))))
        fail(db.error());
    // The other users as copies of the first, password hash included.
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
    // The sessions' connections opened before the morning (ZELTO_BENCH_SPARES=0: each login opens
    // its own during the burst, for comparison).
    const int spares = qEnvironmentVariableIsSet("ZELTO_BENCH_SPARES") ? qEnvironmentVariableIntValue("ZELTO_BENCH_SPARES") : kSessions;
    server.setSetting(QStringLiteral("Limits/SpareConnections"), QString::number(spares));
    if (!server.start())
        fail(server.error());
    {
        QElapsedTimer opening;
        opening.start();
        const QString count = QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE datname = current_database() "
                                             "AND usename = 'zelto_session_user'");
        while (db.value(count).toInt() < spares) {
            if (opening.elapsed() > kLoginTimeoutMs)
                fail(QStringLiteral("the server opened %1 of %2 connections ahead").arg(db.value(count).toInt()).arg(spares));
            QThread::msleep(200);
        }
        say(QStringLiteral("sessions connections opened ahead of the logins: %1 in %2 s")
                .arg(spares)
                .arg(seconds(opening.elapsed()), 0, 'f', 1));
    }
    const qint64 idleKb = residentKb(server.processId());
    const qint64 cpuAtStart = PoolBench::ProcessCpuMs(server.processId());
    const qint64 ownCpuAtStart = ownCpuMs();
    const qint64 clusterCpuAtStart = clusterCpuMs(db.host());

    // One thread per workstation. All log in together; once every one is in (or has failed),
    // each runs its query, and they hold their sessions until the memory has been read.
    std::atomic<int> loggedIn = 0;
    std::atomic<int> busyAnswers = 0;
    std::atomic<qint64> busyWaitMs = 0;
    std::atomic<int> connectsTimedOut = 0;
    std::atomic<int> closedUnanswered = 0;
    QMutex figures;
    QList<qint64> loginMs;
    qint64 slowestConnectMs = 0;
    std::atomic<int> served = 0;
    QSemaphore arrived;
    QSemaphore queried;
    QSemaphore release;
    QSemaphore go;
    std::vector<std::unique_ptr<QThread>> threads;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= kSessions; ++i) {
        threads.emplace_back(QThread::create([&, i] {
            std::unique_ptr<TestClient> client;
            bool in = false;
            QElapsedTimer since;
            since.start();
            while (!in && since.elapsed() < kLoginTimeoutMs) {
                client = std::make_unique<TestClient>(server);
                // Each workstation from its own address, as on a yard's network.
                client->setSourceAddress(QStringLiteral("127.1.%1.%2").arg(i / 250).arg(i % 250 + 1));
                client->setLoginTimeout(kLoginTimeoutMs);
                client->setConnectTimeout(kConnectTimeoutMs);
                QElapsedTimer connecting;
                connecting.start();
                if (!client->connectToServer()) {
                    if (connecting.elapsed() >= kConnectTimeoutMs)
                        ++connectsTimedOut;
                    QThread::msleep(kReconnectMs);
                    continue;
                }
                {
                    const QMutexLocker lock(&figures);
                    slowestConnectMs = qMax(slowestConnectMs, connecting.elapsed());
                }
                const LoginVerdict verdict = client->login(QStringLiteral("BENCH\\user%1").arg(i), kPassword);
                if (verdict.accepted) {
                    in = true;
                    break;
                }
                if (verdict.details.isEmpty()) {
                    // Closed without an answer (waited too long for a place): the program
                    // connects again after its pause.
                    ++closedUnanswered;
                    QThread::msleep(kReconnectMs);
                    continue;
                }
                if (verdict.details.asString("Refusal") != QLatin1String("Busy"))
                    break;
                ++busyAnswers;
                const qint64 waitMs = qMax<qint64>(1, verdict.details.asInteger("RetryAfter")) * 1000;
                busyWaitMs += waitMs;
                QThread::msleep(ulong(waitMs));
            }
            if (in) {
                ++loggedIn;
                const QMutexLocker lock(&figures);
                loginMs.append(since.elapsed());
            }
            TestClient *session = client.get();
            arrived.release();
            go.acquire();
            if (in) {
                const TestClient::Query result = session->query(QStringLiteral("SELECT count(*) FROM pl_inventory"));
                if (result.error.isEmpty() && result.rows.value(0).value(0).toInt() == 1000)
                    ++served;
            }
            queried.release();
            release.acquire();
        }));
        threads.back()->setStackSize(512 * 1024);
        threads.back()->start();
    }
    arrived.acquire(kSessions);
    const qint64 burstMs = timer.elapsed();
    const qint64 burstCpuMs = PoolBench::ProcessCpuMs(server.processId()) - cpuAtStart;
    const qint64 burstOwnCpuMs = ownCpuMs() - ownCpuAtStart;
    const qint64 burstClusterCpuMs = clusterCpuMs(db.host()) - clusterCpuAtStart;
    const qint64 busyKb = residentKb(server.processId());
    go.release(kSessions);
    queried.acquire(kSessions);
    const qint64 totalMs = timer.elapsed();
    release.release(kSessions);
    for (const auto &thread : threads)
        thread->wait();

    const int in = loggedIn.load();
    say(QStringLiteral("sessions logged in: %1 of %2").arg(in).arg(kSessions));
    say(QStringLiteral("sessions login time of the burst: %1 s").arg(seconds(burstMs), 0, 'f', 1));
    say(QStringLiteral("sessions login time p50: %1 s").arg(seconds(percentile(loginMs, 0.50)), 0, 'f', 1));
    say(QStringLiteral("sessions login time p99: %1 s").arg(seconds(percentile(loginMs, 0.99)), 0, 'f', 1));
    say(QStringLiteral("sessions logins past the program's %1 s: %2")
            .arg(kClientLimitMs / 1000)
            .arg(std::count_if(loginMs.cbegin(), loginMs.cend(), [](qint64 ms) { return ms > kClientLimitMs; })));
    say(QStringLiteral("sessions connections closed before their login's answer (and made again): %1").arg(closedUnanswered.load()));
    // What the burst cost the server whatever else ran beside it: on a machine of its own the
    // burst takes at least this divided by its cores.
    say(QStringLiteral("sessions server CPU for the burst: %1 s (%2 ms a login)")
            .arg(seconds(burstCpuMs), 0, 'f', 1)
            .arg(in > 0 ? burstCpuMs / in : 0));
    // The workstations' side runs on the same cores: its CPU and the database's are taken from
    // what the server could have had.
    say(QStringLiteral("sessions workstations' CPU for the burst (this program): %1 s").arg(seconds(burstOwnCpuMs), 0, 'f', 1));
    say(QStringLiteral("sessions database's CPU for the burst: %1 s").arg(seconds(burstClusterCpuMs), 0, 'f', 1));
    say(QStringLiteral("sessions machine load at the end: %1").arg(QString::fromLatin1(loadAverage())));
    say(QStringLiteral("sessions slowest connection and TLS handshake: %1 s").arg(seconds(slowestConnectMs), 0, 'f', 1));
    say(QStringLiteral("sessions connections past the program's %1 s: %2").arg(kConnectTimeoutMs / 1000).arg(connectsTimedOut.load()));
    say(QStringLiteral("sessions logins told the server is busy (and tried again): %1, waiting %2 s in all before trying again")
            .arg(busyAnswers.load())
            .arg(seconds(busyWaitMs.load()), 0, 'f', 1));
    sayLoginSteps(server.log());
    say(QStringLiteral("sessions server memory idle: %1 MB").arg(double(idleKb) / 1024.0, 0, 'f', 1));
    say(QStringLiteral("sessions server memory with all logged in: %1 MB").arg(double(busyKb) / 1024.0, 0, 'f', 1));
    say(QStringLiteral("sessions memory per session: %1 kB").arg(in > 0 ? (busyKb - idleKb) / in : 0));
    say(QStringLiteral("sessions: %1 of %2 served in %3 s, login p99 %4 s")
            .arg(served.load())
            .arg(kSessions)
            .arg(double(totalMs) / 1000.0, 0, 'f', 1)
            .arg(seconds(percentile(loginMs, 0.99)), 0, 'f', 1));
    return served.load() == kSessions ? 0 : 1;
}
