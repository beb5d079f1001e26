#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QString>

// Slows wrong-password guessing: after a few failures for one user from one address, every
// further login of that user from there waits longer (doubling up to a cap), and an address
// that fails for many users waits too. A right password from elsewhere is not held up, and a
// success clears its user's count. Shared by every session; locks itself.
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
    };

    LoginThrottle() = default;
    explicit LoginThrottle(const Rules &rules)
        : m_rules(rules)
    {
    }

    // How long a login of user (in any case) from address should wait before it is checked.
    int delayMs(const QString &user, const QString &address);
    void failed(const QString &user, const QString &address);
    void succeeded(const QString &user, const QString &address);

private:
    struct Count
    {
        int failures = 0;
        QElapsedTimer last;
    };
    int delayFor(const QString &key, int freeFailures);
    void forgetOld();

    Rules m_rules;
    QMutex m_mutex;
    QHash<QString, Count> m_counts;
};
