#pragma once

#include "app/periodicwork.h"

struct ServerContext;

// Deletes the stored files of rows that are gone: a vehicle, tow call, company, person, pool or
// domain deleted names its files' owner for this (the database took their quota and index rows
// with the row), and every few seconds ([FileStore] SweepInterval) the owner's folder goes, as
// the server's own periodic work.
class FileSweep
{
public:
    explicit FileSweep(const ServerContext &context);

    void start(int intervalSeconds);

private:
    // Whether it asked the database.
    bool sweep();

    const ServerContext &m_context;
    PeriodicWork m_work;
};
