#include "app/authconnections.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {

// A login waiting for a connection hears the server is busy well within the client's own wait
// (15 s to connect and log in).
constexpr int kWaitForConnectionMs = 8'000;
// How often a login waiting for a connection looks whether the database went away meanwhile
// (seen by any of the server's connections, not only these).
constexpr int kLookAgainMs = 250;

} // namespace

AuthConnections::AuthConnections(const DatabaseSettings &database, int size, const ServerLimits *own)
    : m_database(database)
    , m_size(qMax(1, size))
    , m_own(own)
    , m_outage(QStringLiteral("logins are refused as unavailable until it answers again"), database.dataFolder)
{
}

AuthConnections::~AuthConnections() = default;

std::unique_ptr<PgConnection> AuthConnections::acquire(bool *made)
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(kWaitForConnectionMs);
    while (true) {
        while (m_idle.empty() && m_open >= m_size) {
            // The connections are all busy waiting for a database that does not answer: the
            // login hears that now, not when its own wait or the client's runs out.
            if (std::optional<PgError> away = outage().awayError())
                throw *away;
            if (deadline.hasExpired())
                throw EDatabaseError(QStringLiteral("The server's database connections are all busy"));
            m_freed.wait(&m_mutex, QDeadlineTimer(qMin<qint64>(kLookAgainMs, deadline.remainingTime())));
        }
        if (m_idle.empty())
            break;
        std::unique_ptr<PgConnection> db = std::move(m_idle.back());
        m_idle.pop_back();
        // One the database ended while it lay idle (a restart since) makes room for a new one:
        // its end is not news of the database now.
        if (db->stillOpen())
            return db;
        --m_open;
    }
    *made = true;
    ++m_open;
    lock.unlock();
    try {
        PgConnection::Options options{m_database.host, m_database.port, m_database.name, m_database.authUser};
        if (m_own)
            m_own->applyOwn(options);
        return std::make_unique<PgConnection>(options);
    } catch (...) {
        lock.relock();
        --m_open;
        m_freed.wakeOne();
        throw;
    }
}

void AuthConnections::release(std::unique_ptr<PgConnection> db)
{
    const QMutexLocker lock(&m_mutex);
    // A connection that broke, or was left inside a transaction, is not handed out again.
    if (db && db->isUsable() && !db->inTransaction())
        m_idle.push_back(std::move(db));
    else
        --m_open;
    m_freed.wakeOne();
}

