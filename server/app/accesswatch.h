#pragma once

#include "app/authconnections.h"
#include "core/outagelog.h"

#include <QThread>

struct ServerContext;

// Ends the sessions of users who may no longer work where they are: disabled, their access to
// the application taken away, or refused from their workstation's address by a login filter
// made since they logged in. A login is checked once; this looks at every logged-in session
// again every few seconds, in one statement on a connection of its own (no login or session
// request waits for it, nor it for them), from a thread of its own so that a slow database holds
// up neither logins nor sessions.
class AccessWatch
{
public:
    explicit AccessWatch(const ServerContext &context);
    ~AccessWatch();
    AccessWatch(const AccessWatch &) = delete;
    AccessWatch &operator=(const AccessWatch &) = delete;

    // Looks every intervalSeconds from now on; 0 never.
    void start(int intervalSeconds);

private:
    void check();

    const ServerContext &m_context;
    AuthConnections m_connection;
    QThread m_thread;
    // Said once while the database cannot be asked, and once when it can again; the sessions
    // go on meanwhile.
    OutageLog m_outage{QStringLiteral("check the sessions' users")};
};
