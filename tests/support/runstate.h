#pragma once

// What the tests of scripts/run share: ports of their own for a state of their own, and small
// looks at the processes and files the run leaves.

#include "kernelports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLockFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <memory>
#include <vector>

// The run starts its servers on the ports it is given only after it has built, migrated a new
// cluster and loaded the demo, minutes later on a loaded machine, and the second run starts them
// on the same ports again. A port the kernel hands out (to a parallel test's server listening on
// port 0, or to an outgoing connection) could be taken by then, and the run refuses a taken port.
// So the ports come from outside the kernel's range for such ports, which nothing asks for by
// number but the tests of the run, and each is held by a lock file for the whole test, so that copies of it
// running at once (other checkouts, other runs) never share one.
class ReservedPorts
{
public:
    // count distinct ports nobody listens on or holds; fewer when none are left.
    explicit ReservedPorts(int count)
    {
        const auto [low, high] = KernelPortRange();
        // 10000 and up: below it are the well-known services and the run's default ports.
        QList<int> candidates;
        for (int port = 10000; port <= 65535; ++port) {
            if (port < low || port > high)
                candidates.append(port);
        }
        // Where the scan starts differs from run to run, so that copies rarely contend.
        const qsizetype start = candidates.isEmpty() ? 0 : QRandomGenerator::global()->bounded(candidates.size());
        for (qsizetype i = 0; i < candidates.size() && m_ports.size() < count; ++i) {
            const int port = candidates.at((start + i) % candidates.size());
            auto lock = std::make_unique<QLockFile>(QDir::temp().filePath(QStringLiteral("zelto-test-port-%1.lock").arg(port)));
            // A lock left by a test that died is stale once its process is gone.
            lock->setStaleLockTime(0);
            if (!lock->tryLock(0) || !Bindable(port))
                continue;
            m_ports.append(port);
            m_locks.push_back(std::move(lock));
        }
    }

    const QList<int> &ports() const { return m_ports; }

private:
    // Nothing listens on the port and a server may bind it now.
    static bool Bindable(int port)
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, quint16(port));
    }

    QList<int> m_ports;
    std::vector<std::unique_ptr<QLockFile>> m_locks;
};

inline bool Listening(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    return socket.waitForConnected(2000);
}

inline bool Alive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0 && QFile::exists(QStringLiteral("/proc/%1/exe").arg(pid));
}

inline QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

