/*
 * Decides under a mutex whether a refusal gets a line or is only counted, then writes the line. No
 * timer ends a window: the next refusal that finds it expired starts a new one, so a pending count
 * waits until then. The two accessors return separate instances, which share neither window nor
 * count.
 */
#include "core/refusallog.h"

#include "core/serverlog.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

RefusalLog::RefusalLog(Limits limits, Clock clock, Writer writer)
    : m_limits(limits)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDeadlineTimer::current().deadline(); }))
    , m_writer(writer ? std::move(writer) : Writer([](const QString &line) { ServerLog::warning(line); }))
{
}

bool RefusalLog::refused(const QString &peer, const QString &reason)
{
    QString line;
    {
        const QMutexLocker lock(&m_mutex);
        const qint64 now = m_clock();
        // With 50 lines per 60000 ms, 80 quick refusals write 50 lines and count 30; the first
        // refusal of the next window reports those 30.
        if (!m_started || now - m_windowStart >= m_limits.windowMs) {
            m_started = true;
            m_windowStart = now;
            m_linesInWindow = 0;
        }
        if (m_linesInWindow >= m_limits.linesPerWindow) {
            ++m_unwritten;
            return false;
        }
        ++m_linesInWindow;
        // Peer and reason may carry what a client sent: one line each, cut short.
        line = QStringLiteral("refused %1: %2").arg(ServerLog::clean(peer, 100), ServerLog::clean(reason, 300));
        if (m_unwritten > 0) {
            line += QStringLiteral(" (%1 more refused before it were not logged)").arg(m_unwritten);
            m_unwritten = 0;
        }
    }
    // Called after the lock is released, so a slow writer does not hold up other threads'
    // refusals.
    m_writer(line);
    return true;
}

RefusalLog &refusalLog()
{
    static RefusalLog instance;
    return instance;
}

RefusalLog &loginRefusalLog()
{
    static RefusalLog instance;
    return instance;
}
