#pragma once

#include "core/databasecondition.h"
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
            std::unique_ptr<PgConnection> db = acquire();
            try {
                if constexpr (std::is_void_v<decltype(work(*db))>) {
                    work(*db);
                    release(std::move(db));
                    noteSuccess();
                } else {
                    auto result = work(*db);
                    release(std::move(db));
                    noteSuccess();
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
    DatabaseCondition &condition() { return m_reportTo ? m_reportTo->condition() : m_condition; }
    // What these connections learn goes to main's condition and log: the server has one view of
    // its database, and an outage is one line in its log, not one per group of connections.
    void reportTo(AuthConnections &main) { m_reportTo = &main; }
    // Notes a database error of any of the server's connections; the log says the database's own
    // reason once when the database as a whole starts to fail (or fails otherwise).
    void noteFailure(const PgError &error);
    // Notes that the database answered; the log says so when users were being told it is away.
    void noteSuccess();

private:
    std::unique_ptr<PgConnection> acquire();
    void release(std::unique_ptr<PgConnection> db);

    const DatabaseSettings &m_database;
    const int m_size;
    const ServerLimits *m_own;
    QMutex m_mutex;
    QWaitCondition m_freed;
    std::vector<std::unique_ptr<PgConnection>> m_idle;
    int m_open = 0;
    DatabaseCondition m_condition;
    AuthConnections *m_reportTo = nullptr;
    // The outage being logged: a crash changes the database's words many times in a few
    // milliseconds (not running, starting up, recovering ...); the first is logged, a root
    // cause (a full disk) when it appears, the others counted into the line that ends it.
    QMutex m_outageMutex;
    bool m_down = false;
    qint64 m_downSinceMs = 0;
    int m_changes = 0;
    QString m_lastWords;
};
