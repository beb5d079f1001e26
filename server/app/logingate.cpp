#include "app/logingate.h"

#include "core/pbkdf2lanes.h"

#include <QMutexLocker>
#include <QThread>

#include <cmath>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// How much lower the check threads run than the rest of the server (Linux's nice steps; 5: a
// check thread gets about a third of a session thread's share of a contended core).
constexpr int kNiceAboveSessions = 5;

// The checks yield to the sessions' threads: a connection's accept and TLS handshake, and the
// database connection of a login already checked, go ahead of the password rounds, so that a
// burst keeps its connections inside the client's connect time and its queue in the server.
void lowerThisThread()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    const int now = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
    ::setpriority(PRIO_PROCESS, id_t(::gettid()), qMin(19, now + kNiceAboveSessions));
}

// The weight of the newest check in the average: a few dozen checks make it.
constexpr double kNewWeight = 0.2;

} // namespace

LoginGate::LoginGate(int threads, int waitBudgetMs)
    // One per core, or as many as a core's password rounds take at once: those waiting for
    // their rounds to be computed beside another's use no core meanwhile.
    : m_threads(threads > 0 ? threads : qMax(1, QThread::idealThreadCount()) * Pbkdf2Lanes::lanes())
    , m_waitBudgetMs(qMax(0, waitBudgetMs))
{
    m_pool.setMaxThreadCount(m_threads);
    // Idle check threads stay for the next burst rather than being started anew for each.
    m_pool.setExpiryTimeout(60'000);
    m_elapsed.start();
    m_clock = [this] { return m_elapsed.elapsed(); };
}

void LoginGate::setClock(std::function<qint64()> clock)
{
    const QMutexLocker lock(&m_mutex);
    m_clock = std::move(clock);
}

LoginGate::~LoginGate()
{
    m_pool.waitForDone();
}

int LoginGate::submit(std::function<bool()> check)
{
    {
        const QMutexLocker lock(&m_mutex);
        // The checks before this one, a thread's worth at a time; while a thread is free it
        // starts at once. Before any check is measured nothing is known to be slow.
        const int ahead = m_inPool - m_threads + 1;
        if (ahead > 0 && m_averageMs > 0) {
            const double waitMs = std::ceil(double(ahead) / m_threads) * m_averageMs;
            if (waitMs > m_waitBudgetMs) {
                const qint64 now = m_clock();
                // Back while half the budget's checks are still to run before its turn.
                const qint64 back = qMax(now + qint64(waitMs) - m_waitBudgetMs / 2, m_nextReturnMs);
                m_nextReturnMs = back + qint64(std::ceil(m_averageMs / m_threads));
                return qBound(1, int((back - now) / 1000), kMaxRetrySeconds);
            }
        }
        ++m_inPool;
    }
    m_pool.start([this, check = std::move(check)] {
        lowerThisThread();
        QElapsedTimer timer;
        timer.start();
        const Pbkdf2Lanes::Expected coming;
        const bool checked = check();
        measured(checked ? timer.elapsed() : -1);
    });
    return 0;
}

void LoginGate::measured(qint64 ms)
{
    const QMutexLocker lock(&m_mutex);
    --m_inPool;
    if (ms < 0)
        return;
    m_averageMs = m_averageMs <= 0 ? double(qMax<qint64>(1, ms)) : (1 - kNewWeight) * m_averageMs + kNewWeight * double(ms);
}

double LoginGate::averageCheckMs() const
{
    const QMutexLocker lock(&m_mutex);
    return m_averageMs;
}

void LoginGate::setAverageCheckMs(double ms)
{
    const QMutexLocker lock(&m_mutex);
    m_averageMs = ms;
}

int LoginGate::inPool() const
{
    const QMutexLocker lock(&m_mutex);
    return m_inPool;
}
