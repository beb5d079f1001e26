#pragma once

#include "app/periodicwork.h"

struct ServerContext;

// Ends the sessions of users who may no longer work where they are: disabled, their access to
// the application taken away, or refused from their workstation's address by a login filter
// made since they logged in. A login is checked once; this looks at every logged-in session
// again every few seconds, in one statement, as the server's own periodic work.
class AccessWatch
{
public:
    explicit AccessWatch(const ServerContext &context);

    // Looks every intervalSeconds from now on; 0 never.
    void start(int intervalSeconds);

private:
    // Whether it asked the database (not when nobody is logged in).
    bool check();

    const ServerContext &m_context;
    PeriodicWork m_work;
};
