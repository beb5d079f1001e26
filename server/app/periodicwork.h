#pragma once

#include "app/authconnections.h"
#include "core/outagelog.h"

#include <QThread>

#include <functional>

struct ServerContext;

// Work the server repeats by itself every few seconds (the check of the logged-in users, the
// sweep of deleted rows' files), in one statement or a few on a connection of its own, from a
// thread of its own: no login or session request waits for it, nor it for them, and a slow
// database holds up neither logins nor sessions. While the database cannot be asked its outage
// is said once, and once when it can again.
class PeriodicWork
{
public:
    // task: what the work does, as in "cannot <task>: <reason>".
    PeriodicWork(const ServerContext &context, const QString &task);
    ~PeriodicWork();
    PeriodicWork(const PeriodicWork &) = delete;
    PeriodicWork &operator=(const PeriodicWork &) = delete;

    // Runs work every intervalSeconds from now on; 0 never. work returns whether it asked the
    // database (only that ends an outage); a database error of the work is the outage's, and
    // the next run tries again.
    void start(int intervalSeconds, std::function<bool()> work);
    AuthConnections &connection() { return m_connection; }

private:
    void run();

    AuthConnections m_connection;
    QThread m_thread;
    OutageLog m_outage;
    std::function<bool()> m_work;
};
