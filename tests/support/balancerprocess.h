#pragma once

#include <QHash>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// An HAProxy of a test's (or a benchmark's) own in front of several servers: a free loopback
// port, TCP passed through as it is (the servers' TLS included) to each server's balancer
// socket, each connection's client named to the server in a PROXY header, the servers' health
// checked every few hundred milliseconds and a connection that finds its server gone sent to
// another.
class BalancerProcess
{
public:
    BalancerProcess() = default;
    ~BalancerProcess();
    BalancerProcess(const BalancerProcess &) = delete;
    BalancerProcess &operator=(const BalancerProcess &) = delete;

    static QString binaryPath() { return QStringLiteral("/usr/sbin/haproxy"); }
    // Starts in front of the servers at these balancer sockets (paths; a number instead: the
    // loopback port of a build that took the header there) ("roundrobin" spreads connections
    // over them in turn, "leastconn" to the least busy) with that many threads (0: one for each
    // core it may run on); false when it does not listen (error()).
    bool start(const QStringList &servers, const QString &balance = QStringLiteral("roundrobin"), int threads = 0);
    void stop();
    quint16 port() const { return m_port; }
    qint64 processId() const { return m_process ? m_process->processId() : 0; }
    QString error() const { return m_error; }

    // The server (1 for the first given to start()) the balancer passes the connection from
    // this local port to; 0 when it knows of none.
    int serverOf(quint16 clientPort) const { return servers().value(clientPort); }
    // The same for every connection it passes on now, by the client's local port.
    QHash<quint16, int> servers() const;

    // True when something listens on the loopback port.
    static bool isListening(quint16 port);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};
