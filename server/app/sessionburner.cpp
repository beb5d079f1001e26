/*
 * Opens extra database connections for an administrator's session, holds them for a capped time,
 * then closes them and answers. A global set, guarded by its mutex, admits one run per session.
 * The connections and the session's mark in that set belong to one shared holder, which the
 * timer's callback keeps alive.
 */
#include "app/sessionburner.h"

#include "app/session.h"
#include "common/zexception.h"
#include "core/pgconnection.h"

#include <QMutex>
#include <QSet>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

QMutex g_burningMutex;
QSet<const Session *> g_burning; // sessions whose burner holds connections now

// The connections one burner holds; going (after the delay, or with its session) frees them.
struct HeldSessions
{
    explicit HeldSessions(const Session *owner)
        : session(owner)
    {
    }
    ~HeldSessions()
    {
        // Closed before the mark goes, so no new run of this session overlaps these connections,
        // and outside the lock.
        connections.clear();
        const QMutexLocker lock(&g_burningMutex);
        g_burning.remove(session);
    }
    const Session *session;
    std::vector<std::unique_ptr<PgConnection>> connections;
};

} // namespace

std::optional<ParamList> sessionBurner(Session &session, qint32 number, quint32 requestId, const ParamList &params)
{
    if (!session.identity().isAdmin)
        throw ZException(QStringLiteral("The session burner is for administrators only"));
    if (requestId == 0)
        return ParamList();
    {
        const QMutexLocker lock(&g_burningMutex);
        if (g_burning.contains(&session))
            throw ZException(QStringLiteral("The session burner is already running"));
        g_burning.insert(&session);
    }
    // Out-of-range values are clamped, not refused: 50 sessions become 10, -1 becomes 0.
    const int sessions = int(qBound<qint64>(0, params.asInteger(0), qint64(kMaxBurnerSessions)));
    const int delay = int(qBound<qint64>(0, params.asInteger(1), qint64(kMaxBurnerDelaySeconds)));
    // Should opening a connection throw, the holder's destructor closes those already open and
    // removes the mark.
    auto held = std::make_shared<HeldSessions>(&session);
    for (int i = 0; i < sessions; ++i)
        held->connections.push_back(session.openSeparateConnection());
    // The session goes on serving its other requests while the connections are held.
    QTimer::singleShot(delay * 1000, Qt::PreciseTimer, &session, [&session, number, requestId, sessions, delay, held] {
        held->connections.clear();
        ParamList answer;
        answer.add(QStringLiteral("Sessions"), sessions);
        answer.add(QStringLiteral("Delay"), delay);
        session.sendAnswer(requestId, number, answer);
    });
    // No answer yet: the timer sends it.
    return std::nullopt;
}
