#include "app/spareconnections.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {

// Sessions that end make room without a word: the filler looks again this often.
constexpr int kLookAgainMs = 1'000;
// After a connection could not be made, the filler waits 1 s, then 2, 4 ... up to this.
constexpr int kLongestPauseMs = 30'000;

} // namespace

SpareConnections::SpareConnections(int wanted, Open open, Room room)
    : m_wanted(qMax(0, wanted))
    , m_open(std::move(open))
    , m_room(std::move(room))
{
    if (m_wanted > 0)
        m_filler = std::thread([this] { fill(); });
}

SpareConnections::~SpareConnections()
{
    {
        const QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_changed.wakeAll();
    }
    if (m_filler.joinable())
        m_filler.join();
}

std::unique_ptr<PgConnection> SpareConnections::take()
{
    // Whether a connection is still open is asked of its socket outside the lock, so that a
    // burst's logins do not queue behind each other's checks.
    for (;;) {
        std::unique_ptr<PgConnection> db;
        {
            const QMutexLocker lock(&m_mutex);
            if (!m_ready.empty()) {
                db = std::move(m_ready.front());
                m_ready.pop_front();
            }
            m_changed.wakeAll();
        }
        if (!db || db->stillOpen())
            return db;
    }
}

int SpareConnections::ready() const
{
    const QMutexLocker lock(&m_mutex);
    return int(m_ready.size());
}

void SpareConnections::dropEnded()
{
    std::erase_if(m_ready, [](const std::unique_ptr<PgConnection> &db) { return !db->stillOpen(); });
}

void SpareConnections::fill()
{
    int failures = 0;
    QDeadlineTimer nextLook(0);
    for (;;) {
        // The room is asked outside the lock: it reads the session list, which has a lock of
        // its own. Connections the database ended are looked for once a pause, not after each
        // one opened (a burst's hundreds each asked of every ready one).
        const int room = qMax(0, qMin(m_wanted, m_room()));
        std::deque<std::unique_ptr<PgConnection>> leaving;
        {
            QMutexLocker lock(&m_mutex);
            if (m_stopping)
                return;
            if (nextLook.hasExpired()) {
                dropEnded();
                nextLook.setRemainingTime(kLookAgainMs);
            }
            while (int(m_ready.size()) > room) {
                leaving.push_back(std::move(m_ready.back()));
                m_ready.pop_back();
            }
            if (int(m_ready.size()) >= room) {
                if (leaving.empty())
                    m_changed.wait(&m_mutex, QDeadlineTimer(kLookAgainMs));
                continue;
            }
        }
        leaving.clear();
        std::unique_ptr<PgConnection> db;
        try {
            db = m_open();
        } catch (const EDatabaseError &) {
            // The database away: the logins meanwhile tell it and open their own when it is back.
        }
        QMutexLocker lock(&m_mutex);
        if (db) {
            m_ready.push_back(std::move(db));
            failures = 0;
        } else {
            // Logins taking connections meanwhile do not cut the pause short.
            const QDeadlineTimer until(qMin(kLongestPauseMs, 1'000 << qMin(failures++, 5)));
            while (!m_stopping && !until.hasExpired())
                m_changed.wait(&m_mutex, until);
        }
    }
}
