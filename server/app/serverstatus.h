#pragma once

#include "core/outagelog.h"

#include <QObject>
#include <QString>
#include <QTimer>

struct ServerContext;

// This instance's row in orvik_servers (address, port, status, users, maximum users), which the
// administrators' sessions monitor reads: written at start, whenever the number of logged-in
// users changes (looked at every second) and at least once a minute, and marked stopped at the end.
class ServerStatus : public QObject
{
public:
    ServerStatus(const ServerContext &context, quint16 port);
    ~ServerStatus() override;

    void stop();

private:
    void write(const QString &status, int users);
    void poll();

    const ServerContext &m_context;
    QString m_address;
    int m_port;
    QTimer m_timer;
    int m_users = -1;
    qint64 m_lastWrite = 0;
    bool m_stopped = false;
    // While the database is away the row cannot be written: said once, and once when it can.
    OutageLog m_outage{QStringLiteral("write the server's status")};
};
