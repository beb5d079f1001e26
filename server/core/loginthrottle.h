#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>

// Slows wrong-password guessing: after a few failures for one user from one address, every
// further attempt of that user from there waits longer (doubling up to a cap), and an address
// that fails for many users waits too. A right password from elsewhere is not held up, and a
// success clears its user's count. Shared by every session; locks itself.
//
// The counts are bounded (maxKeys per user keys and as many address keys). When a new key finds
// its table full, the least recently failed key that is not being slowed gives way; keys that
// are being slowed are never dropped before they expire. When every key is being slowed, the new
// failure goes to one shared count for that table, which slows every attempt whose own key is
// unknown; so flooding with made-up names never frees a key under attack.
//
// One attempt of a user from an address waits for its turn or is being checked at a time: many
// connections guessing one user's password from one address get one guess at a time, not one
// each side by side.
class LoginThrottle
{
public:
    struct Rules
    {
        int freeFailures = 3;      // per user and address, before any wait
        int freeAddressFailures = 30; // per address, whatever the user
        int firstDelayMs = 250;
        int maxDelayMs = 5'000;
        int forgetAfterMs = 15 * 60'000;
        int maxKeys = 10'000;      // user keys kept, and as many address keys
    };

    LoginThrottle() = default;
    explicit LoginThrottle(const Rules &rules)
        : m_rules(rules)
    {
    }

    // The name an attempt is counted under: the text up to a NUL (all the database reads of
    // it), each part around the first backslash without blanks at its ends, in one case; so
    // "DEMO \notabs", "demo\NOTABS" and "DEMO\notabs" followed by a NUL share one count.
    static QString nameKey(const QString &loginName);
    // A NUL, tab or other control character: no user's name has one, so a login that carries
    // one is refused before the database is asked (which would read only the part before a NUL).
    static bool hasControlCharacters(const QString &loginName);

    // How long an attempt of user (under its nameKey) from address should wait before it is checked.
    int delayMs(const QString &user, const QString &address);
    void failed(const QString &user, const QString &address);
    void succeeded(const QString &user, const QString &address);
    // The one attempt of a user from an address that may wait or be checked, held until the
    // last copy of it goes (the connection's, and the check's while it runs).
    class Attempt
    {
    public:
        Attempt(LoginThrottle &throttle, QString key)
            : m_throttle(throttle)
            , m_key(std::move(key))
        {
        }
        ~Attempt();
        Attempt(const Attempt &) = delete;
        Attempt &operator=(const Attempt &) = delete;

    private:
        LoginThrottle &m_throttle;
        const QString m_key;
    };
    // Claims the attempt of user (under its nameKey) from address; null while another attempt
    // holds it (this one is then refused at once).
    std::shared_ptr<Attempt> beginAttempt(const QString &user, const QString &address);
    // The keys kept (for tests of the bound).
    qsizetype keyCount();

private:
    struct Count
    {
        int failures = 0;
        QElapsedTimer last;
        quint64 touched = 0; // order of the last failure, for eviction
    };
    // Keys of one kind with their order of last failure and the shared count of the overflow.
    struct Table
    {
        QHash<QString, Count> counts;
        QMap<quint64, QString> byAge;
        Count overflow;
    };

    int delayOf(const Count &count, int freeFailures) const;
    int delayFor(const Table &table, const QString &key, int freeFailures) const;
    void fail(Table &table, const QString &key, int freeFailures);
    bool makeRoom(Table &table, int freeFailures);
    void bump(Count &count);

    Rules m_rules;
    QMutex m_mutex;
    Table m_users;
    Table m_addresses;
    // The attempts under way, by user and address: at most one a connection.
    QSet<QString> m_attempts;
    quint64 m_tick = 0;
};
