// Many workstations at once: 500 clients connect over TLS and log in together, each with its own
// user, and while all are logged in each runs a query through the pool policies. Prints the
// figures and ends with "sessions: N of 500 served in X s".
#include "appserverprocess.h"
#include "testclient.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kSessions = 500;
const QString kPassword = QStringLiteral("bench-password-1");
// Long enough for 500 slow password checks sharing the machine's cores.
constexpr int kLoginTimeoutMs = 300'000;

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
    // All from this one address, all at once.
    server.setSetting(QStringLiteral("Limits/MaxPendingPerAddress"), QString::number(kSessions));
    server.setSetting(QStringLiteral("Limits/MaxPendingLogins"), QString::number(kSessions));
    if (!server.start())
        fail(server.error());
    const qint64 idleKb = residentKb(server.processId());

    // One thread per workstation. All log in together; once every one is in (or has failed),
    // each runs its query, and they hold their sessions until the memory has been read.
    std::atomic<int> loggedIn = 0;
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
            TestClient client(server);
            client.setLoginTimeout(kLoginTimeoutMs);
            const bool in = client.connectAndLogin(QStringLiteral("BENCH\\user%1").arg(i), kPassword);
            if (in)
                ++loggedIn;
            arrived.release();
            go.acquire();
            if (in) {
                const TestClient::Query result = client.query(QStringLiteral("SELECT count(*) FROM pl_inventory"));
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
    const qint64 loginMs = timer.elapsed();
    const qint64 busyKb = residentKb(server.processId());
    go.release(kSessions);
    queried.acquire(kSessions);
    const qint64 totalMs = timer.elapsed();
    release.release(kSessions);
    for (const auto &thread : threads)
        thread->wait();

    const int in = loggedIn.load();
    say(QStringLiteral("sessions logged in: %1 of %2").arg(in).arg(kSessions));
    say(QStringLiteral("sessions login time: %1 s").arg(double(loginMs) / 1000.0, 0, 'f', 1));
    say(QStringLiteral("sessions server memory idle: %1 MB").arg(double(idleKb) / 1024.0, 0, 'f', 1));
    say(QStringLiteral("sessions server memory with all logged in: %1 MB").arg(double(busyKb) / 1024.0, 0, 'f', 1));
    say(QStringLiteral("sessions memory per session: %1 kB").arg(in > 0 ? (busyKb - idleKb) / in : 0));
    say(QStringLiteral("sessions: %1 of %2 served in %3 s").arg(served.load()).arg(kSessions).arg(double(totalMs) / 1000.0, 0, 'f', 1));
    return served.load() == kSessions ? 0 : 1;
}
