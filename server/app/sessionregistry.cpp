#include "app/session.h"

#include "core/balancersocket.h"
#include "core/refusallog.h"

#include <QMutexLocker>

#include <unistd.h>

void SessionRegistry::add(Session *session)
{
    const QMutexLocker lock(&m_mutex);
    m_sessions.insert(session);
    // A balancer's connection has its ticket only once the balancer's header is read.
    if (session->ticket() != 0)
        m_byTicket.insert(session->ticket(), session);
}

void SessionRegistry::remove(Session *session)
{
    const QMutexLocker lock(&m_mutex);
    m_sessions.remove(session);
    if (session->ticket() != 0)
        m_byTicket.remove(session->ticket());
}

quint64 SessionRegistry::admitPending(const QString &address, const ServerLimits &limits, Session *session)
{
    const QMutexLocker lock(&m_mutex);
    const quint64 ticket = ++m_lastTicket;
    const PendingLogins::Admission admission =
        m_pending.admit(ticket, address, limits.maxPendingLogins, limits.maxPendingPerAddress);
    if (!admission.admitted)
        return 0;
    if (session)
        m_byTicket.insert(ticket, session);
    if (Session *oldest = m_byTicket.value(admission.givenUp))
        oldest->post([](Session &session) { session.evictIfPending(); });
    return ticket;
}

void SessionRegistry::refuse(qintptr descriptor, const QString &reason)
{
    // Logged before the close: whoever sees the connection end finds the line written.
    refusalLog().refused(BalancerSocket::describePeer(int(descriptor)), QStringLiteral("connection refused: ") + reason);
    ::close(int(descriptor));
}

bool SessionRegistry::pendingFullFor(const QString &address, const ServerLimits &limits)
{
    const QMutexLocker lock(&m_mutex);
    return m_pending.countFrom(address) >= limits.maxPendingPerAddress;
}

void SessionRegistry::pendingDone(quint64 ticket)
{
    const QMutexLocker lock(&m_mutex);
    m_pending.done(ticket);
}

SessionRegistry::Place SessionRegistry::takeSessionPlace(int maxSessions, qint64 userId, int maxPerUser)
{
    const QMutexLocker lock(&m_mutex);
    if (m_places >= maxSessions)
        return Place::ServerFull;
    int &ofUser = m_placesByUser[userId];
    if (maxPerUser > 0 && ofUser >= maxPerUser) {
        if (ofUser == 0)
            m_placesByUser.remove(userId);
        return Place::UserFull;
    }
    ++ofUser;
    ++m_places;
    return Place::Taken;
}

void SessionRegistry::releaseSessionPlace(qint64 userId)
{
    const QMutexLocker lock(&m_mutex);
    --m_places;
    const auto it = m_placesByUser.find(userId);
    if (it != m_placesByUser.end() && --*it <= 0)
        m_placesByUser.erase(it);
}

int SessionRegistry::sessionPlaces()
{
    const QMutexLocker lock(&m_mutex);
    return m_places;
}

int SessionRegistry::forEach(const std::function<void(Session &)> &work, bool loggedInOnly)
{
    const QMutexLocker lock(&m_mutex);
    int count = 0;
    for (Session *session : std::as_const(m_sessions)) {
        if (loggedInOnly && !session->isLoggedIn())
            continue;
        work(*session);
        ++count;
    }
    return count;
}
