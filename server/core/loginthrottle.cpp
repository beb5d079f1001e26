/*
 * Counts failed logins in two tables, one by user and address and one by address alone, and turns
 * the counts into waits. delayMs() gives the longer of the two waits, failed() raises both counts,
 * and succeeded() clears only the user's. Separately, beginAttempt() records a claim that the
 * returned object's destructor gives back. The public methods that touch this state take m_mutex;
 * the private helpers rely on it being held.
 */
#include "core/loginthrottle.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

QString userKey(const QString &user, const QString &address)
{
    return LoginThrottle::nameKey(user) + QLatin1Char('@') + address;
}

} // namespace

QString LoginThrottle::nameKey(const QString &loginName)
{
    const qsizetype nul = loginName.indexOf(QChar(0));
    const QString text = nul < 0 ? loginName : loginName.left(nul);
    const qsizetype slash = text.indexOf(QLatin1Char('\\'));
    const QString key = slash < 0 ? text.trimmed()
                                  : text.left(slash).trimmed() + QLatin1Char('\\') + text.mid(slash + 1).trimmed();
    return key.toCaseFolded();
}

bool LoginThrottle::hasControlCharacters(const QString &loginName)
{
    // Invisible format characters, such as the zero-width joiner, count as well.
    return std::any_of(loginName.cbegin(), loginName.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
}

int LoginThrottle::delayOf(const Count &count, int freeFailures) const
{
    // An expired count is only read as zero here; bump() resets it at the next failure.
    if (!count.last.isValid() || count.last.hasExpired(m_rules.forgetAfterMs))
        return 0;
    const int over = count.failures - freeFailures;
    if (over <= 0)
        return 0;
    // With the default rules the 4th failure gives 250 ms, the 5th 500 and the 8th 4,000; the 9th
    // would give 8,000 and is capped at 5,000. Limiting the shift to 20 keeps the 64-bit value
    // from overflowing.
    const qint64 delay = qint64(m_rules.firstDelayMs) << qMin(over - 1, 20);
    return int(qMin<qint64>(delay, m_rules.maxDelayMs));
}

int LoginThrottle::delayFor(const Table &table, const QString &key, int freeFailures) const
{
    const auto it = table.counts.constFind(key);
    if (it != table.counts.constEnd())
        return delayOf(*it, freeFailures);
    return delayOf(table.overflow, freeFailures);
}

int LoginThrottle::delayMs(const QString &user, const QString &address)
{
    const QMutexLocker lock(&m_mutex);
    return qMax(delayFor(m_users, userKey(user, address), m_rules.freeFailures),
                delayFor(m_addresses, address, m_rules.freeAddressFailures));
}

void LoginThrottle::bump(Count &count)
{
    // The time to forget runs from the last failure, so failures that keep coming within it keep
    // adding up.
    if (count.last.isValid() && count.last.hasExpired(m_rules.forgetAfterMs))
        count.failures = 0;
    ++count.failures;
    count.last.start();
}

// Drops the least recently failed key that is expired or not being slowed; false when every
// key is being slowed.
bool LoginThrottle::makeRoom(Table &table, int freeFailures)
{
    // byAge is sorted by tick, so this walks from the oldest failure to the newest.
    for (auto age = table.byAge.begin(); age != table.byAge.end(); ++age) {
        const auto it = table.counts.find(*age);
        if (it == table.counts.end() || delayOf(*it, freeFailures) == 0) {
            if (it != table.counts.end())
                table.counts.erase(it);
            table.byAge.erase(age);
            return true;
        }
    }
    return false;
}

void LoginThrottle::fail(Table &table, const QString &key, int freeFailures)
{
    auto it = table.counts.find(key);
    if (it == table.counts.end()) {
        if (table.counts.size() >= qMax(1, m_rules.maxKeys) && !makeRoom(table, freeFailures)) {
            bump(table.overflow);
            return;
        }
        it = table.counts.insert(key, Count());
    } else {
        // The old place must go before touched changes, or byAge would keep a stale entry for this
        // key.
        table.byAge.remove(it->touched);
    }
    bump(*it);
    // Ticks are never shared by two keys, so no insert replaces another key's place.
    it->touched = ++m_tick;
    table.byAge.insert(it->touched, key);
}

void LoginThrottle::failed(const QString &user, const QString &address)
{
    const QMutexLocker lock(&m_mutex);
    fail(m_users, userKey(user, address), m_rules.freeFailures);
    fail(m_addresses, address, m_rules.freeAddressFailures);
}

void LoginThrottle::succeeded(const QString &user, const QString &address)
{
    const QMutexLocker lock(&m_mutex);
    // The address's count stays, so one right password does not excuse failures for other users.
    const auto it = m_users.counts.find(userKey(user, address));
    if (it == m_users.counts.end())
        return;
    m_users.byAge.remove(it->touched);
    m_users.counts.erase(it);
}

std::shared_ptr<LoginThrottle::Attempt> LoginThrottle::beginAttempt(const QString &user, const QString &address)
{
    const QMutexLocker lock(&m_mutex);
    const QString key = userKey(user, address);
    if (m_attempts.contains(key))
        return nullptr;
    m_attempts.insert(key);
    return std::make_shared<Attempt>(*this, key);
}

LoginThrottle::Attempt::~Attempt()
{
    // QMutex does not lock twice in one thread, so the last copy must not be released while
    // m_mutex is held. The throttle must outlive its attempts.
    const QMutexLocker lock(&m_throttle.m_mutex);
    m_throttle.m_attempts.remove(m_key);
}

qsizetype LoginThrottle::keyCount()
{
    const QMutexLocker lock(&m_mutex);
    return m_users.counts.size() + m_addresses.counts.size();
}
