/*
 * Condenses the failures and answers that connections report into a few log lines per outage.
 * failed() and answered() each pass their news to m_condition and go on only when it says that
 * what users are told has changed. m_mutex guards the outage's own fields; it is released around
 * those calls, as m_condition locks for itself, and around logging.
 */
#include "core/databaseoutage.h"

#include "core/serverlog.h"

#include <QDateTime>
#include <QMutexLocker>

namespace {

// The state of a connection that could not be made (PgConnection's own).
bool isConnectFailure(const PgError &error)
{
    return error.sqlState() == "08001";
}

} // namespace

DatabaseOutage::DatabaseOutage(QString consequence, QString dataFolder)
    : m_consequence(std::move(consequence))
    , m_dataFolder(std::move(dataFolder))
{
}

bool DatabaseOutage::failed(const PgError &error, qint64 attemptStartedMs)
{
    const DatabaseCondition::Kind kind = DatabaseCondition::classify(error.sqlState(), error.message()).kind;
    if (kind == DatabaseCondition::Kind::None)
        return false;
    // A database that is away may be away for want of disk space: its data's file system says.
    const qint64 free = DatabaseCondition::isRootCause(kind) ? -1 : DatabaseCondition::freeBytesAt(m_dataFolder);
    {
        const QMutexLocker lock(&m_mutex);
        // If the last outage ended at 10000, an attempt begun at 9500 that fails at 10200 is
        // ignored. A start of 0 skips this test.
        if (attemptStartedMs > 0 && attemptStartedMs < m_backSinceMs)
            return false;
        if (isConnectFailure(error))
            m_connectsFail = true;
        // Kept before the check for a changed reason, so that awayError() gives the latest failure
        // even when nothing new is logged.
        m_lastState = error.sqlState();
        m_lastMessage = error.message();
        m_lastAnswers = DatabaseCondition::isRootCause(kind);
    }
    if (!m_condition.failed(error.sqlState(), error.message(), free, QDateTime::currentMSecsSinceEpoch()))
        return false;
    const DatabaseCondition::Reason reason = m_condition.reasonFor(error.sqlState(), error.message());
    {
        const QMutexLocker lock(&m_mutex);
        const bool starts = !m_down;
        if (starts) {
            m_down = true;
            m_downSinceMs = QDateTime::currentMSecsSinceEpoch();
            m_changes = 0;
        } else {
            // Not running, then recovering, then starting up makes one opening line and a count of
            // 2.
            ++m_changes;
        }
        m_lastWords = reason.words;
        if (!starts && !DatabaseCondition::isRootCause(reason.kind))
            return false;
    }
    QString why = DatabaseCondition::logText(error.sqlState(), error.message());
    // m_condition may already have turned this failure into a full disk; the line then shows both
    // the database's own words and the free space behind that reading.
    if (free >= 0 && free < DatabaseCondition::kLowDiskBytes)
        why += QStringLiteral("; the file system of its data (%1) has %2 MB free").arg(m_dataFolder).arg(free / (1024 * 1024));
    ServerLog::error(QStringLiteral("the database %1 (%2); %3").arg(reason.phrase(), why, m_consequence));
    return true;
}

bool DatabaseOutage::answered(bool connected)
{
    {
        const QMutexLocker lock(&m_mutex);
        // New connections failed: only a new one made proves the database takes them again.
        if (m_connectsFail && !connected)
            return false;
        if (connected)
            m_connectsFail = false;
    }
    // Also false while a root cause is still told, so a read answered on a full disk does not end
    // the outage.
    if (!m_condition.succeeded())
        return false;
    QString line = QStringLiteral("the database answers again");
    {
        const QMutexLocker lock(&m_mutex);
        if (m_down) {
            line += QStringLiteral(" after %1 s").arg(double(QDateTime::currentMSecsSinceEpoch() - m_downSinceMs) / 1000.0, 0, 'f', 1);
            if (m_changes > 0)
                line += QStringLiteral(" (its condition changed %1 meanwhile, last: %2)")
                            .arg(m_changes == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(m_changes), m_lastWords);
        }
        m_down = false;
        // From now on failed() drops failures of attempts begun before this moment.
        m_backSinceMs = QDateTime::currentMSecsSinceEpoch();
    }
    ServerLog::info(line);
    return true;
}

bool DatabaseOutage::isDown() const
{
    const QMutexLocker lock(&m_mutex);
    return m_down;
}

std::optional<PgError> DatabaseOutage::awayError() const
{
    const QMutexLocker lock(&m_mutex);
    // With a full disk or lack of memory the database may still answer, so work is not turned away
    // in advance.
    if (!m_down || m_lastAnswers || m_lastState.isEmpty())
        return std::nullopt;
    return PgError(m_lastMessage, m_lastState);
}

bool DatabaseOutage::tells(const EDatabaseError &error)
{
    const auto *pg = dynamic_cast<const PgError *>(&error);
    return pg && DatabaseCondition::classify(pg->sqlState(), pg->message()).kind != DatabaseCondition::Kind::None;
}
