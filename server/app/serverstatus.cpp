/*
 * Keeps one database row per address and port that tells whether this server runs and how many
 * users it has. A timer drives poll, which compares the current count and the time with the last
 * successful write and calls write when either calls for it. stop ends the timer before it writes
 * the final state, so no later poll can mark the row as running again.
 */
#include "app/serverstatus.h"

#include "app/session.h"
#include "core/pgtypes.h"

#include <QDateTime>
#include <QHostInfo>

namespace {

constexpr int kPollMs = 1000;
constexpr qint64 kHeartbeatMs = 60000;

} // namespace

ServerStatus::ServerStatus(const ServerContext &context, quint16 port)
    : m_context(context)
    , m_address(context.settings.address.isEmpty() ? QHostInfo::localHostName() : context.settings.address)
    , m_port(port)
{
    connect(&m_timer, &QTimer::timeout, this, &ServerStatus::poll);
    m_timer.start(kPollMs);
    // The first row is written without waiting for the timer: m_users starts at -1, which differs
    // from the count.
    poll();
}

ServerStatus::~ServerStatus()
{
    stop();
}

void ServerStatus::stop()
{
    if (m_stopped)
        return;
    // Set before the write, so the destructor does not repeat a stop made earlier, even one whose
    // write failed.
    m_stopped = true;
    m_timer.stop();
    write(QStringLiteral("Stopped"), 0);
}

void ServerStatus::poll()
{
    const int users = m_context.registry.forEach([](Session &) {}, true);
    if (users != m_users || QDateTime::currentMSecsSinceEpoch() - m_lastWrite >= kHeartbeatMs)
        write(QStringLiteral("Running"), users);
}

void ServerStatus::write(const QString &status, int users)
{
    BoundParams params;
    params.add(PgType::Text, m_address.toUtf8());
    params.add(PgType::Int4, QByteArray::number(m_port));
    params.add(PgType::Text, status.toUtf8());
    params.add(PgType::Int4, QByteArray::number(users));
    params.add(PgType::Int4, QByteArray::number(m_context.settings.limits.maxSessions));
    try {
        m_context.auth->use([&](PgConnection &db) {
            // A restart on the same address and port overwrites its old row; status_time comes
            // from the database's clock.
            db.exec(QStringLiteral("INSERT INTO quendrix.orvik_servers (address, port, status, status_time, users, max_users) "
                                   "VALUES ($1, $2, $3, localtimestamp, $4, $5) "
                                   "ON CONFLICT (address, port) DO UPDATE SET status = EXCLUDED.status, "
                                   "status_time = EXCLUDED.status_time, users = EXCLUDED.users, max_users = EXCLUDED.max_users"),
                    params);
        });
        // Remembered only after success: a failed write leaves the old values, so the next poll
        // tries again.
        m_users = users;
        m_lastWrite = QDateTime::currentMSecsSinceEpoch();
        m_outage.succeeded();
    } catch (const EDatabaseError &error) {
        m_outage.failed(error.message(), DatabaseOutage::tells(error));
    }
}
