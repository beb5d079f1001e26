/*
 * Takes the access of the logged-in sessions from the registry, has the distinct ones judged in
 * one call over the periodic work's own connection, and ends the sessions that were refused. The
 * registry is walked twice, and verdicts find their sessions by key rather than by pointer, so a
 * session that goes in between is no danger.
 */
#include "app/accesswatch.h"

#include "app/login.h"
#include "app/session.h"

#include <QHash>

namespace {

QString accessKey(const SessionAccess &access)
{
    // The line feeds keep the parts apart: without them user 1 in domain "2X" and user 12 in
    // domain "X" would share a key.
    return QString::number(access.userId) + QLatin1Char('\n') + access.domain + QLatin1Char('\n') + access.address;
}

} // namespace

AccessWatch::AccessWatch(const ServerContext &context)
    : m_context(context)
    , m_work(context, QStringLiteral("check the sessions' users"))
{
}

void AccessWatch::start(int intervalSeconds)
{
    m_work.start(intervalSeconds, [this] { return check(); });
}

bool AccessWatch::check()
{
    // The sessions of one user at one address share their verdict: asked once.
    QList<SessionAccess> asked;
    QHash<QString, qsizetype> indexes;
    m_context.registry.forEach(
        [&](Session &session) {
            const SessionAccess access = session.access();
            const QString key = accessKey(access);
            if (!indexes.contains(key)) {
                indexes.insert(key, asked.size());
                asked.append(access);
            }
        },
        true);
    if (asked.isEmpty())
        return false;
    const QList<AccessRefusal> refusals = checkAccess(m_work.connection(), asked);
    QHash<QString, AccessRefusal> refused;
    // Answers are matched by position, so there must be one for each entry of asked, in the same
    // order.
    for (qsizetype i = 0; i < asked.size(); ++i) {
        if (refusals.at(i) != AccessRefusal::None)
            refused.insert(accessKey(asked.at(i)), refusals.at(i));
    }
    if (refused.isEmpty())
        return true;
    m_context.registry.forEach(
        [&](Session &session) {
            // A session whose key was not asked about, such as one logged in since the first walk,
            // counts as not refused and waits for the next check.
            const AccessRefusal refusal = refused.value(accessKey(session.access()), AccessRefusal::None);
            if (refusal == AccessRefusal::None)
                return;
            // A statement it is running now would keep the session at work until it ends.
            session.cancelQuery();
            session.post([refusal](Session &ending) { ending.endForAccess(refusal); });
        },
        true);
    return true;
}
