#include "app/authconnections.h"

#include "core/serverlog.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {

// A login waiting for a connection hears the server is busy well within the client's own wait
// (15 s to connect and log in).
constexpr int kWaitForConnectionMs = 8'000;

} // namespace

AuthConnections::AuthConnections(const DatabaseSettings &database, int size, const ServerLimits *own)
    : m_database(database)
    , m_size(qMax(1, size))
    , m_own(own)
{
}

AuthConnections::~AuthConnections() = default;

std::unique_ptr<PgConnection> AuthConnections::acquire()
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(kWaitForConnectionMs);
    while (m_idle.empty() && m_open >= m_size) {
        if (!m_freed.wait(&m_mutex, deadline))
            throw EDatabaseError(QStringLiteral("The server's database connections are all busy"));
    }
    if (!m_idle.empty()) {
        std::unique_ptr<PgConnection> db = std::move(m_idle.back());
        m_idle.pop_back();
        return db;
    }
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

void AuthConnections::noteFailure(const PgError &error)
{
    if (m_reportTo)
        return m_reportTo->noteFailure(error);
    // A database that is away may be away for want of disk space: its data's file system says.
    const DatabaseCondition::Kind kind = DatabaseCondition::classify(error.sqlState(), error.message()).kind;
    const qint64 free = kind == DatabaseCondition::Kind::None || DatabaseCondition::isRootCause(kind)
                            ? -1
                            : DatabaseCondition::freeBytesAt(m_database.dataFolder);
    if (!m_condition.failed(error.sqlState(), error.message(), free, QDateTime::currentMSecsSinceEpoch()))
        return;
    const DatabaseCondition::Reason reason = m_condition.reasonFor(error.sqlState(), error.message());
    {
        const QMutexLocker lock(&m_outageMutex);
        const bool starts = !m_down;
        if (starts) {
            m_down = true;
            m_downSinceMs = QDateTime::currentMSecsSinceEpoch();
            m_changes = 0;
        } else {
            ++m_changes;
        }
        m_lastWords = reason.words;
        if (!starts && !DatabaseCondition::isRootCause(reason.kind))
            return;
    }
    QString why = DatabaseCondition::logText(error.sqlState(), error.message());
    if (free >= 0 && free < DatabaseCondition::kLowDiskBytes)
        why += QStringLiteral("; the file system of its data (%1) has %2 MB free").arg(m_database.dataFolder).arg(free / (1024 * 1024));
    ServerLog::error(QStringLiteral("the database is %1 (%2); logins are refused as unavailable until it answers again").arg(reason.words, why));
}

void AuthConnections::noteSuccess()
{
    if (m_reportTo)
        return m_reportTo->noteSuccess();
    if (!m_condition.succeeded())
        return;
    QString line = QStringLiteral("the database answers again");
    {
        const QMutexLocker lock(&m_outageMutex);
        if (m_down) {
            line += QStringLiteral(" after %1 s").arg(double(QDateTime::currentMSecsSinceEpoch() - m_downSinceMs) / 1000.0, 0, 'f', 1);
            if (m_changes > 0)
                line += QStringLiteral(" (its condition changed %1 times meanwhile, last: %2)").arg(m_changes).arg(m_lastWords);
        }
        m_down = false;
    }
    ServerLog::info(line);
}
