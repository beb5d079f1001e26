#pragma once

// What the bid server's benchmarks share: the bidding fixture in a database of their own, a
// certificate, bid servers started from a program (this build's, or a baseline build's named in
// ZELTO_BENCH_BASELINE_BIDSERVER) with a settings file each, HAProxy in front of several, the
// simulator run and its "name: value" figures read, and the whole run pinned to a few cores.
#include "balancerprocess.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <sched.h>

namespace bidbench {

// How long each run bids when ZELTO_BENCH_SECONDS does not say (a benchmark of many runs may
// choose shorter ones).
inline int &defaultSeconds()
{
    static int value = 60;
    return value;
}

// ZELTO_BENCH_SECONDS shortens the runs while looking for a cost.
inline int seconds()
{
    const int asked = qEnvironmentVariableIntValue("ZELTO_BENCH_SECONDS");
    return asked > 0 ? asked : defaultSeconds();
}

inline void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] inline void fail(const QString &why)
{
    std::fprintf(stderr, "bench: %s\n", qPrintable(why));
    std::exit(1);
}

inline QString thisBidServer()
{
    return qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bin/zelto-bidserver");
}

// The program of the code before, for figures side by side; empty when not asked for.
inline QString baselineBidServer()
{
    return qEnvironmentVariable("ZELTO_BENCH_BASELINE_BIDSERVER");
}

// The program's output, or nothing when it failed or did not end within timeoutMs (it is ended
// then, so that one stuck part does not hold up the rest).
inline std::optional<QString> tryRun(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(10'000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    const std::optional<QString> output = tryRun(program, arguments, timeoutMs);
    if (!output)
        fail(QStringLiteral("%1 %2 failed").arg(program, arguments.join(QLatin1Char(' '))));
    return *output;
}

// The figure of a "name: value" line of the simulator.
inline double figure(const QString &output, const QString &name)
{
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral(": (-?[0-9.]+)"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(output);
    if (!match.hasMatch())
        fail(QStringLiteral("no %1 in the simulator's output:\n%2").arg(name, output));
    return match.captured(1).toDouble();
}

// Runs this process, everything it starts and the database on the cores ZELTO_BENCH_CORES
// names ("4-7", "0,2,4,6"; default: the first count this process may use): the figures are those
// of a machine of that many cores however busy the others are. The cores, as taskset names them.
inline QString pinToCores(TestDb &db, int count)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    QString cores = qEnvironmentVariable("ZELTO_BENCH_CORES");
    if (cores.isEmpty()) {
        QStringList first;
        for (int cpu = 0; cpu < CPU_SETSIZE && first.size() < count; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                first.append(QString::number(cpu));
        }
        cores = first.join(QLatin1Char(','));
    }
    run(QStringLiteral("taskset"), {QStringLiteral("-pc"), cores, QString::number(QCoreApplication::applicationPid())}, 10'000);
    // The database's server process and everything it started; backends started later are
    // forked by it and keep its cores.
    const qint64 child = db.value(QStringLiteral("SELECT pid FROM pg_catalog.pg_stat_activity WHERE backend_type = 'checkpointer'")).toLongLong();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
    if (child <= 0 || !stat.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot find the database's processes"));
    const QByteArray line = stat.readAll();
    const qint64 postmaster = line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
    QStringList pids{QString::number(postmaster)};
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : processes) {
        QFile other(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid.toLongLong() > 0 && other.open(QIODevice::ReadOnly)) {
            const QByteArray text = other.readAll();
            if (text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong() == postmaster)
                pids.append(pid);
        }
    }
    for (const QString &pid : pids) {
        QProcess taskset;
        taskset.start(QStringLiteral("taskset"), {QStringLiteral("-apc"), cores, pid});
        taskset.waitForFinished(10'000);
    }
    return cores;
}

// The bidding fixture and its auctioneer, a self-signed certificate, and count bidders.
class Setup
{
public:
    Setup()
    {
        if (!db.isValid())
            fail(db.error());
        QFile fixture(qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/tests/bid/bidding_fixture.sql"));
        if (!fixture.open(QIODevice::ReadOnly) || !db.exec(QString::fromUtf8(fixture.readAll())))
            fail(QStringLiteral("the fixture: ") + db.error());
        if (!db.exec(QStringLiteral("INSERT INTO app_users (username, logindomain, fullname, enabled, pool_id) "
                                    "VALUES ('clerk', 'P91', 'Auctioneer', 1, 91)")))
            fail(db.error());
        run(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"),
             QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), var.filePath(QStringLiteral("server.key")),
             QStringLiteral("-out"), certificate()},
            60'000);
    }
    QString certificate() const { return var.filePath(QStringLiteral("server.crt")); }
    QStringList dbArguments() const
    {
        return {QStringLiteral("--db-host"), db.host(), QStringLiteral("--db-port"), QString::number(db.port()), QStringLiteral("--db-name"),
                db.name()};
    }
    void makeBidders(int count)
    {
        // The fixture's rows have ids of their own choosing (from 9101 up); thousands of bidders'
        // rows numbered from 1 would meet them.
        for (const char *table : {"pl_login_info", "pl_orgbox", "vb_billing_item"}) {
            if (!db.exec(QStringLiteral("SELECT setval('seq_%1', (SELECT coalesce(max(id), 0) FROM %1) + 1000)").arg(QLatin1String(table))))
                fail(QStringLiteral("the bidders' ids: ") + db.error());
        }
        run(thisBidServer(),
            QStringList{QStringLiteral("simulate"), QStringLiteral("--make-bidders"), QString::number(count), QStringLiteral("--pool"),
                        QStringLiteral("P91"), QStringLiteral("--var"), var.path()}
                + dbArguments(),
            600'000);
        // A yard's database knows its tables' sizes; just after 2,000 bidders were added it
        // would not until the autovacuum came round, and the logins' plans would tell of that.
        if (!db.exec(QStringLiteral("ANALYZE")))
            fail(QStringLiteral("ANALYZE: ") + db.error());
    }

    TestDb db;
    QTemporaryDir var;
};

// One bid server of a program, with a var folder of its own and the setup's certificate.
class Server
{
public:
    // ioThreads: the server's I/O threads, workConnections: its database connections for the
    // logins, registrations and catch-up reads (0: its defaults).
    Server(const Setup &setup, const QString &program, bool behindBalancer, int ioThreads = 0, int workConnections = 0)
        : m_program(program)
    {
        QFile ini(m_var.filePath(QStringLiteral("appserver.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write the settings"));
        // The bench's bidders bid far more often than people do; the per-bidder cap would hide the
        // server. They all come from this machine, as no crowd of a sale does.
        // Behind the balancer a server takes its header on its balancer socket; a baseline build
        // from before the socket took it on its port from the address ProxyFrom names (this
        // build ignores that key).
        ini.write("[Server]\nCertificate=" + QFile::encodeName(setup.certificate()) + "\nKey="
                  + QFile::encodeName(setup.var.filePath(QStringLiteral("server.key"))) + "\n"
                  + (behindBalancer ? "ProxyFrom=127.0.0.1\n" : "") + "[BidServer]\nBidsPerSecond=1000\nBidBurst=1000\n"
                  + "MaxPendingLogins=5000\nMaxPendingPerAddress=5000\n"
                  + (behindBalancer ? "BalancerSocket=balancer.sock\n" : "")
                  // Behind the balancer each server offers its clients to come back to it directly.
                  + (behindBalancer ? "DirectAddress=127.0.0.1:0\n" : "")
                  + (ioThreads > 0 ? "IoThreads=" + QByteArray::number(ioThreads) + "\n" : QByteArray())
                  + (workConnections > 0 ? "WorkConnections=" + QByteArray::number(workConnections) + "\n" : QByteArray()));
        ini.close();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program, QStringList{QStringLiteral("--var"), m_var.path(), QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                                             QStringLiteral("--port"), QStringLiteral("0")}
                                     + setup.dbArguments());
        for (int i = 0; i < 3000 && m_port == 0; ++i) {
            QFile file(m_var.filePath(QStringLiteral("bidserver.port")));
            if (file.open(QIODevice::ReadOnly))
                m_port = quint16(QString::fromUtf8(file.readAll()).trimmed().toUInt());
            if (m_port == 0 && m_process.waitForFinished(20))
                fail(QStringLiteral("the bid server %1 ended at start").arg(program));
        }
    }
    ~Server()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    // Where the balancer reaches it: its balancer socket, or the port of a build without one.
    QString balancerAddress() const
    {
        const QString socket = m_var.filePath(QStringLiteral("balancer.sock"));
        return QFile::exists(socket) ? socket : QString::number(m_port);
    }

private:
    QString m_program;
    QTemporaryDir m_var;
    QProcess m_process;
    quint16 m_port = 0;
};

// The database connections for the logins of each of several servers: one's two shared among
// them unless ZELTO_BENCH_WORK_CONNECTIONS says.
inline int workConnectionsOfSeveral(int count)
{
    const int asked = qEnvironmentVariableIntValue("ZELTO_BENCH_WORK_CONNECTIONS");
    return asked > 0 ? asked : qMax(1, 2 / count);
}

// Servers of one program, one alone or several behind HAProxy; what the simulator connects to.
// One alone has its default I/O threads unless ZELTO_BENCH_IO_THREADS says how many.
// Several share the I/O threads one would have (four), so that they have the same cores' worth,
// and its two database connections for the logins: with two each, the logins of every bidder
// coming back at once took the database's cores from the bids, whose p99 meanwhile doubled.
class Stand
{
public:
    Stand(const Setup &setup, const QString &program, int count)
    {
        for (int i = 0; i < count; ++i)
            servers.push_back(
                std::make_unique<Server>(setup, program, count > 1, count > 1 ? qMax(1, 4 / count) : qEnvironmentVariableIntValue("ZELTO_BENCH_IO_THREADS"),
                                         count > 1 ? workConnectionsOfSeveral(count) : 0));
        if (count > 1) {
            QStringList addresses;
            for (const auto &server : servers)
                addresses.append(server->balancerAddress());
            balancer = std::make_unique<BalancerProcess>();
            // ZELTO_BENCH_BALANCER_THREADS: HAProxy's threads (unset: one for each core it may use).
            if (!balancer->start(addresses, QStringLiteral("roundrobin"), qEnvironmentVariableIntValue("ZELTO_BENCH_BALANCER_THREADS")))
                fail(QStringLiteral("HAProxy: ") + balancer->error());
        }
    }
    quint16 port() const { return balancer ? balancer->port() : servers.front()->port(); }
    QString pids() const
    {
        QStringList list;
        for (const auto &server : servers)
            list.append(QString::number(server->pid()));
        return list.join(QLatin1Char(','));
    }

    std::vector<std::unique_ptr<Server>> servers;
    std::unique_ptr<BalancerProcess> balancer;
};

// The longest a simulator run may take: the bidders' logins (the simulator waits at most two
// minutes for them), the bidding, and the end.
inline int simulateLimitMs()
{
    return (seconds() + 180) * 1000;
}

// The simulator against a stand, with the setup's bidders; its output, nothing when it failed or
// did not end within simulateLimitMs().
inline std::optional<QString> trySimulate(const Setup &setup, const Stand &stand, const QStringList &arguments)
{
    return tryRun(thisBidServer(),
                  QStringList{QStringLiteral("simulate"), QStringLiteral("--port"), QString::number(stand.port()),
                              QStringLiteral("--certificate"), setup.certificate(), QStringLiteral("--var"), setup.var.path(),
                              QStringLiteral("--auction"), QStringLiteral("961"), QStringLiteral("--seconds"), QString::number(seconds()),
                              QStringLiteral("--strategies"), QStringLiteral("increment,proxy,jump,sniper"), QStringLiteral("--cap"),
                              QStringLiteral("1000000000"), QStringLiteral("--auctioneer"), QStringLiteral("P91\\clerk"),
                              QStringLiteral("--lot-seconds"), QStringLiteral("10"), QStringLiteral("--server-pid"), stand.pids()}
                      + (stand.balancer ? QStringList{QStringLiteral("--balancer-pid"), QString::number(stand.balancer->processId())} : QStringList())
                      + arguments + setup.dbArguments(),
                  simulateLimitMs());
}

inline QString simulate(const Setup &setup, const Stand &stand, const QStringList &arguments)
{
    const std::optional<QString> output = trySimulate(setup, stand, arguments);
    if (!output)
        fail(QStringLiteral("the simulator failed or did not end within %1 s").arg(simulateLimitMs() / 1000));
    return *output;
}

} // namespace bidbench
