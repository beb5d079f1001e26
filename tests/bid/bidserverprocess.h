#pragma once

#include "testdb.h"
#include "testprocesses.h"
#include "testwaits.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// A zelto-bidserver of a test's own on a loopback port, with the application server's
// certificate and key and the test's database. The port stays the same across restarts, so
// that clients can come back.
class BidServerProcess
{
public:
    BidServerProcess(const TestDb &db, const QString &certificate, const QString &key)
        : m_db(db)
    {
        QSettings ini(m_var.filePath(QStringLiteral("appserver.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Server/Certificate"), certificate);
        ini.setValue(QStringLiteral("Server/Key"), key);
    }
    ~BidServerProcess() { kill(); }

    void setSetting(const QString &key, const QVariant &value)
    {
        QSettings ini(m_var.filePath(QStringLiteral("appserver.ini")), QSettings::IniFormat);
        ini.setValue(key, value);
    }

    // Takes a balancer's connections at balancerSocket() from the next start.
    void listenForBalancer() { setSetting(QStringLiteral("BidServer/BalancerSocket"), balancerSocket()); }
    QString balancerSocket() const { return m_var.filePath(QStringLiteral("balancer.sock")); }

    bool start()
    {
        const QString portFile = m_var.filePath(QStringLiteral("bidserver.port"));
        QFile::remove(portFile);
        m_process = std::make_unique<QProcess>();
        EndWithTestProgram(*m_process);
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->start(qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bin/zelto-bidserver"),
                         {QStringLiteral("--var"), m_var.path(), QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                          QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--db-host"), m_db.host(),
                          QStringLiteral("--db-port"), QString::number(m_db.port()), QStringLiteral("--db-name"), m_db.name()});
        const QDeadlineTimer deadline(kHangMs);
        while (!deadline.hasExpired()) {
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly)) {
                const int port = file.readAll().trimmed().toInt();
                if (port > 0) {
                    m_port = port;
                    return true;
                }
            }
            if (m_process->waitForFinished(20))
                return false;
        }
        return false;
    }
    // Ends the server at once, as a crash would.
    void kill()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(kHangMs);
        }
    }
    quint16 port() const { return quint16(m_port); }
    // "host:port" the server offers to the clients that logged in through a balancer, as its
    // log says once it listens there (the last start's); empty without one.
    QString directAddress() const
    {
        static const QRegularExpression offered(QStringLiteral("offered to come back to (\\S+)"));
        QString address;
        for (QRegularExpressionMatchIterator match = offered.globalMatch(log()); match.hasNext();)
            address = match.next().captured(1);
        return address;
    }
    QString log() const
    {
        QFile file(m_var.filePath(QStringLiteral("log/bidserver.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    const TestDb &m_db;
    QTemporaryDir m_var;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};
