/*
 * Reduces a run of failures to at most two log lines. failed() opens an outage and succeeded()
 * closes it, with the state between them guarded by m_mutex. Lines are built under the lock but
 * written after its release, so a slow writer does not hold up other callers.
 */
#include "core/outagelog.h"

#include "core/serverlog.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {

QString duration(qint64 ms)
{
    // Rounded to the nearest second: 59,500 ms reads "1 min 0 s", and 3,725,000 ms reads "1 h 2
    // min".
    const qint64 seconds = (ms + 500) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

} // namespace

OutageLog::OutageLog(QString task, Clock clock, Writer warn, Writer info)
    : m_task(std::move(task))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDeadlineTimer::current().deadline(); }))
    , m_warn(warn ? std::move(warn) : Writer([](const QString &line) { ServerLog::warning(line); }))
    , m_info(info ? std::move(info) : Writer([](const QString &line) { ServerLog::info(line); }))
{
}

bool OutageLog::failed(const QString &reason, bool toldElsewhere)
{
    QString line;
    {
        const QMutexLocker lock(&m_mutex);
        // A database's message may run over several lines (DETAIL, HINT): one line of it.
        const QString cleaned = ServerLog::clean(reason, 300);
        ++m_failures;
        m_lastReason = cleaned;
        // A new outage starts its count at 1, as succeeded() leaves the old count standing.
        if (!m_failing) {
            m_failing = true;
            m_told = false;
            m_since = m_clock();
            m_failures = 1;
        }
        // An outage told elsewhere stays untold here until a failure of its own comes, which then
        // writes the first line.
        if (m_told || toldElsewhere)
            return false;
        m_told = true;
        m_firstReason = cleaned;
        line = QStringLiteral("cannot %1: %2 (trying again, quietly until it works)").arg(m_task, cleaned);
    }
    m_warn(line);
    return true;
}

bool OutageLog::succeeded()
{
    QString line;
    {
        const QMutexLocker lock(&m_mutex);
        if (!m_failing)
            return false;
        // Cleared before m_told is looked at, so an untold outage ends too, only silently.
        m_failing = false;
        if (!m_told)
            return false;
        line = QStringLiteral("can %1 again after %2 (%3 %4 failed)")
                   .arg(m_task, duration(m_clock() - m_since))
                   .arg(m_failures)
                   .arg(m_failures == 1 ? QStringLiteral("try") : QStringLiteral("tries"));
        if (m_lastReason != m_firstReason)
            line += QStringLiteral("; the last failure: ") + m_lastReason;
    }
    m_info(line);
    return true;
}

bool OutageLog::failing() const
{
    const QMutexLocker lock(&m_mutex);
    return m_failing;
}
