#pragma once

#include "core/databaseoutage.h"
#include "core/pgconnection.h"
#include "core/serversettings.h"

#include <QMutex>
#include <QWaitCondition>

#include <memory>

// The server's own privileged connections (the login role): a few, shared by every session,
// each taken only for the statements of one step (a user looked up, an identity written) and
// given back before anything slow, such as a password check, happens. Each runs under the
// server's own short lock and statement time-outs (settings), so that a lock a session holds
// makes one step fail rather than keep the connection.
class AuthConnections
{
public:
    // own: the time-outs of the server's own connections (none when null).
    AuthConnections(const DatabaseSettings &database, int size, const ServerLimits *own = nullptr);
    ~AuthConnections();

    // Runs work(connection) on a free connection, waiting for one while all are busy; raises
    // EDatabaseError when none came in time, PgError when the database cannot be reached.
    // How it went is noted in condition().
    template<typename Work>
    auto use(Work work) -> decltype(work(std::declval<PgConnection &>()))
    {
        try {
            bool made = false;
            std::unique_ptr<PgConnection> db = acquire(&made);
            try {
                if constexpr (std::is_void_v<decltype(work(*db))>) {
                    work(*db);
                    release(std::move(db));
                    noteSuccess(made);
                } else {
                    auto result = work(*db);
                    release(std::move(db));
                    noteSuccess(made);
                    return result;
                }
            } catch (...) {
                release(std::move(db));
                throw;
            }
        } catch (const PgError &error) {
            noteFailure(error);
            throw;
        }
    }

    // Why the database fails, as far as the server's connections (these and the sessions') saw.
    DatabaseCondition &condition() { return outage().condition(); }
    // What these connections learn goes to main's condition and log: the server has one view of
    // its database, and an outage is one line in its log, not one per group of connections.
    void reportTo(AuthConnections &main) { m_reportTo = &main; }
    // Notes a database error of any of the server's connections; the log says the database's own
    // reason once when the database as a whole starts to fail (or fails otherwise).
    void noteFailure(const PgError &error) { outage().failed(error); }
    // Notes that the database answered (connected: on a connection made for it); the log says so
    // when users were being told it is away.
    void noteSuccess(bool connected) { outage().answered(connected); }

    // The server's one view of its database's outages (main's).
    DatabaseOutage &outage() { return m_reportTo ? m_reportTo->outage() : m_outage; }

private:
    // An idle connection, else a new one (*made).
    std::unique_ptr<PgConnection> acquire(bool *made);
    void release(std::unique_ptr<PgConnection> db);

    const DatabaseSettings &m_database;
    const int m_size;
    const ServerLimits *m_own;
    QMutex m_mutex;
    QWaitCondition m_freed;
    std::vector<std::unique_ptr<PgConnection>> m_idle;
    int m_open = 0;
    DatabaseOutage m_outage;
    AuthConnections *m_reportTo = nullptr;
};
