/*
 * Puts an HAProxy in front of test servers and reports which server each client connection went
 * to. A start picks a free port, writes a configuration into the private folder, launches HAProxy
 * and waits until the kernel lists the port as listening, with up to five attempts. While it runs,
 * its stats socket in the same folder answers the session queries. The server names written into
 * the configuration are the ones parsed back from those answers, so the two must change together.
 */
#include "balancerprocess.h"

#include "testprocesses.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTcpServer>
#include <QThread>

BalancerProcess::~BalancerProcess()
{
    stop();
}

// Looks the port up in the kernel's socket tables instead of connecting, so the check itself
// creates no session on the listener. The address is ignored: a listener on another interface
// counts too.
bool BalancerProcess::isListening(quint16 port)
{
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Skips the column headings.
        file.readLine();
        while (!file.atEnd()) {
            // Columns are separated by runs of spaces, which simplified() reduces to one. A local
            // address of 0100007F:1F90 gives 1F90, port 8080.
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // local address "ADDR:PORT" (hex), state 0A = listening
            if (fields.size() > 3 && fields.at(3) == "0A" && fields.at(1).mid(fields.at(1).indexOf(':') + 1).toUInt(nullptr, 16) == port)
                return true;
        }
    }
    return false;
}

bool BalancerProcess::start(const QStringList &servers, const QString &balance, int threads)
{
    if (!QFileInfo(binaryPath()).isExecutable()) {
        m_error = QStringLiteral("HAProxy is not installed (%1); scripts/setup installs it").arg(binaryPath());
        return false;
    }
    // A port free now; another process could take it before HAProxy does, so a failed start
    // tries another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QTcpServer probe;
        // Port 0 lets the system choose; the probe is closed again so that HAProxy can bind the
        // number.
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            m_error = probe.errorString();
            return false;
        }
        m_port = probe.serverPort();
        probe.close();
        // With threads at 0 the nbthread line is left out and HAProxy decides. The one-hour
        // timeouts keep quiet connections open during a test.
        QByteArray config = "global\n"
                            "    maxconn 8000\n"
                            + (threads > 0 ? "    nbthread " + QByteArray::number(threads) + "\n" : QByteArray())
                            + "    stats socket "
                            + QFile::encodeName(m_dir.filePath(QStringLiteral("haproxy.sock")))
                            + " mode 600 level admin\n"
                            "defaults\n"
                            "    mode tcp\n"
                            "    timeout connect 2s\n"
                            "    timeout client 1h\n"
                            "    timeout server 1h\n"
                            "    retries 3\n"
                            "    option redispatch 1\n"
                            "frontend clients\n"
                            "    bind 127.0.0.1:"
                            + QByteArray::number(m_port)
                            + "\n"
                              "    default_backend servers\n"
                              "backend servers\n"
                              "    balance "
                            + balance.toLatin1() + "\n";
        // Three missed checks before a server counts as down, so one late check on a loaded machine
        // takes no server out. A killed server refuses connections at once and HAProxy sends them
        // to another (retries, redispatch), so failover does not wait for the checks.
        for (int i = 0; i < servers.size(); ++i) {
            const QString &server = servers.at(i);
            const QByteArray address = server.startsWith(QLatin1Char('/')) ? QByteArray("unix@" + QFile::encodeName(server))
                                                                           : QByteArray("127.0.0.1:" + server.toLatin1());
            // Names count from 1 (s1, s2), which leaves 0 free to mean "unknown" in serverOf().
            // With checks 300 ms apart, three misses take roughly a second, and one good check
            // brings a server back.
            config += "    server s" + QByteArray::number(i + 1) + " " + address + " send-proxy-v2 check inter 300 fall 3 rise 1\n";
        }
        QFile file(m_dir.filePath(QStringLiteral("haproxy.cfg")));
        if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
            m_error = QStringLiteral("cannot write the HAProxy settings");
            return false;
        }
        // Closing flushes the text to disk before HAProxy reads it.
        file.close();
        m_process = std::make_unique<QProcess>();
        EndWithTestProgram(*m_process);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setStandardOutputFile(m_dir.filePath(QStringLiteral("haproxy.out")));
        // -db keeps HAProxy in the foreground, so m_process stays tied to the running balancer and
        // stop() reaches it.
        m_process->start(binaryPath(), {QStringLiteral("-db"), QStringLiteral("-f"), file.fileName()});
        // The limit applies to each attempt, not to start() as a whole.
        const QDeadlineTimer deadline(20'000);
        while (!deadline.hasExpired() && m_process->state() != QProcess::NotRunning && !isListening(m_port))
            QThread::msleep(20);
        // A listening port alone is not enough, as it could belong to another process that took
        // the number first.
        if (m_process->state() != QProcess::NotRunning && isListening(m_port))
            return true;
        QFile output(m_dir.filePath(QStringLiteral("haproxy.out")));
        // Read before the next attempt, which writes to the same file. After five failures error()
        // holds the text of the last one.
        m_error = output.open(QIODevice::ReadOnly) ? QString::fromUtf8(output.readAll()) : QStringLiteral("HAProxy did not start");
        stop();
    }
    return false;
}

QHash<quint16, int> BalancerProcess::servers() const
{
    QHash<quint16, int> servers;
    QLocalSocket stats;
    stats.connectToServer(m_dir.filePath(QStringLiteral("haproxy.sock")));
    // An unreachable stats socket gives an empty table, so serverOf() answers 0.
    if (!stats.waitForConnected(5000))
        return servers;
    stats.write("show sess\n");
    QByteArray answer;
    // The stats socket closes once it has answered.
    while (stats.waitForReadyRead(5000))
        answer += stats.readAll();
    // Collects what may have arrived together with the close.
    answer += stats.readAll();
    const QByteArray source = "src=127.0.0.1:";
    for (const QByteArray &line : answer.split('\n')) {
        const qsizetype from = line.indexOf(source);
        const qsizetype server = line.indexOf(" srv=s");
        if (from >= 0 && server >= 0) {
            const quint16 port = quint16(line.mid(from + source.size()).split(' ').constFirst().toUInt());
            servers.insert(port, line.mid(server + 6).split(' ').constFirst().toInt());
        }
    }
    return servers;
}

void BalancerProcess::stop()
{
    // Makes repeated calls harmless, such as the destructor's after a failed start.
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    // processId() gives 0 from here on, while port() keeps the last number.
    m_process.reset();
}
