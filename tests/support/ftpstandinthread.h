#pragma once

// The FTP stand-in on a thread of its own, for client tests: the client's transfers wait on
// the test's thread, and the service answers meanwhile. Header-only; the test links
// server/standin/ftpstandin.cpp.
#include "standin/ftpstandin.h"

#include <QThread>

#include <memory>

class FtpStandInThread
{
public:
    explicit FtpStandInThread(const TStandInFtpSettings &settings)
    {
        m_server = new TStandInFtpServer(settings);
        m_server->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
        m_thread.start();
        QMetaObject::invokeMethod(m_server, [this] { m_listening = m_server->Listen(0); }, Qt::BlockingQueuedConnection);
    }
    ~FtpStandInThread()
    {
        m_thread.quit();
        m_thread.wait();
    }

    bool listening() const { return m_listening; }
    // "127.0.0.1:port", as a server's FTP address names it.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port()); }
    QStringList commands() const { return m_server->Commands(); }
    int connections() const { return m_server->Connections(); }

private:
    quint16 m_port() const
    {
        quint16 port = 0;
        QMetaObject::invokeMethod(m_server, [this, &port] { port = m_server->Port(); }, Qt::BlockingQueuedConnection);
        return port;
    }

    QThread m_thread;
    TStandInFtpServer *m_server;
    bool m_listening = false;
};
