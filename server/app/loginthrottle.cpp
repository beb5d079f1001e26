/*
 * Counts failed logins in one map under two keys, user with address and address alone, and turns
 * the counts into a wait. delayMs() only reads the counts, failed() raises both and succeeded()
 * drops the user's. The public methods take the mutex; delayFor() and forgetOld() rely on their
 * caller holding it.
 */
#include "loginthrottle.h"

#include <QMutexLocker>

namespace {

// More keys than this and the old ones are dropped (guessing with made-up user names).
constexpr qsizetype kPruneAbove = 10'000;

QString userKey(const QString &user, const QString &address)
{
    return QStringLiteral("u:") + user.toLower() + QLatin1Char('@') + address;
}

QString addressKey(const QString &address)
{
    return QStringLiteral("a:") + address;
}

} // namespace

int LoginThrottle::delayFor(const QString &key, int freeFailures)
{
    const auto it = m_counts.constFind(key);
    if (it == m_counts.constEnd() || it->last.hasExpired(m_rules.forgetAfterMs))
        return 0;
    const int over = it->failures - freeFailures;
    if (over <= 0)
        return 0;
    // With the default rules the fourth failure gives 250 ms, the eighth 4000, and the ninth 8000,
    // cut to 5000. The shift stops at 20 so that a long run of failures cannot overflow.
    const qint64 delay = qint64(m_rules.firstDelayMs) << qMin(over - 1, 20);
    return int(qMin<qint64>(delay, m_rules.maxDelayMs));
}

int LoginThrottle::delayMs(const QString &user, const QString &address)
{
    const QMutexLocker lock(&m_mutex);
    return qMax(delayFor(userKey(user, address), m_rules.freeFailures),
                delayFor(addressKey(address), m_rules.freeAddressFailures));
}

void LoginThrottle::failed(const QString &user, const QString &address)
{
    const QMutexLocker lock(&m_mutex);
    if (m_counts.size() > kPruneAbove)
        forgetOld();
    for (const QString &key : {userKey(user, address), addressKey(address)}) {
        Count &count = m_counts[key];
        // A new entry's timer is not yet valid, hence the check before asking whether it expired.
        if (count.last.isValid() && count.last.hasExpired(m_rules.forgetAfterMs))
            count.failures = 0;
        ++count.failures;
        count.last.start();
    }
}

void LoginThrottle::succeeded(const QString &user, const QString &address)
{
    const QMutexLocker lock(&m_mutex);
    // The address's count stays, so one right password does not excuse failures for other users
    // from there.
    m_counts.remove(userKey(user, address));
}

void LoginThrottle::forgetOld()
{
    for (auto it = m_counts.begin(); it != m_counts.end();) {
        if (it->last.hasExpired(m_rules.forgetAfterMs))
            it = m_counts.erase(it);
        else
            ++it;
    }
    // A storm within the window: keep the map bounded all the same.
    if (m_counts.size() > kPruneAbove)
        m_counts.clear();
}
