/*
 * Tracks the server's sessions and the counts that limit them, with one mutex guarding all of that
 * state. A connection is admitted as a pending login under a ticket, and the ticket leads back to
 * its session so that a later arrival can push it out. A session place is counted three ways: for
 * the server, the pool and the user. remove() ends neither the pending login nor the place, so
 * callers pair these with pendingDone() and releaseSessionPlace().
 */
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
    // Zero means refused, which is why add() and remove() read a zero ticket as none.
    if (!admission.admitted)
        return 0;
    if (session)
        m_byTicket.insert(ticket, session);
    // Posting under the lock keeps remove() from taking the session out between lookup and post.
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

bool SessionRegistry::pendingFullFor(const QString &address, const ServerLimits &limits, int queued)
{
    const QMutexLocker lock(&m_mutex);
    // With a limit of 5, 3 pending and 2 queued already count as full.
    return m_pending.countFrom(address) + queued >= limits.maxPendingPerAddress;
}

void SessionRegistry::pendingDone(quint64 ticket)
{
    const QMutexLocker lock(&m_mutex);
    m_pending.done(ticket);
}

SessionRegistry::Place SessionRegistry::takeSessionPlace(const ServerLimits &limits, qint64 userId, qint64 poolId)
{
    const QMutexLocker lock(&m_mutex);
    const auto below = [](const QHash<qint64, int> &counts, qint64 key, int limit) {
        // A limit of zero or less means unlimited; an absent key counts as 0.
        return limit <= 0 || counts.value(key) < limit;
    };
    // The pool's share first: a pool that has taken it hears so, whether or not the server
    // still has room for the others.
    if (!below(m_placesByPool, poolId, limits.poolShare()))
        return Place::PoolFull;
    if (m_places >= limits.maxSessions)
        return Place::ServerFull;
    if (!below(m_placesByUser, userId, limits.maxSessionsPerUser))
        return Place::UserFull;
    // Counted only after every check has passed, so a refusal changes nothing.
    ++m_placesByUser[userId];
    ++m_placesByPool[poolId];
    ++m_places;
    return Place::Taken;
}

void SessionRegistry::releaseSessionPlace(qint64 userId, qint64 poolId)
{
    const QMutexLocker lock(&m_mutex);
    --m_places;
    for (auto [counts, key] : {std::pair{&m_placesByUser, userId}, std::pair{&m_placesByPool, poolId}}) {
        const auto it = counts->find(key);
        // Erasing at zero keeps the hashes from growing with every user and pool ever seen.
        if (it != counts->end() && --*it <= 0)
            counts->erase(it);
    }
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
        // Runs with the lock held, so slow work holds up other threads' registry calls.
        work(*session);
        ++count;
    }
    return count;
}
