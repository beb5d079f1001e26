// Slowing wrong-password guesses: per user and address, per address, capped, cleared by a
// success, and forgotten after a while; one attempt of a user from an address at a time.
#include "core/loginthrottle.h"
#include "testwaits.h"

#include <QTest>

namespace tst_server_loginthrottle {

class TestLoginThrottle : public QObject
{
    Q_OBJECT

private:
    static LoginThrottle::Rules rules()
    {
        LoginThrottle::Rules r;
        r.freeFailures = 2;
        r.freeAddressFailures = 5;
        r.firstDelayMs = 100;
        r.maxDelayMs = 1'000;
        r.forgetAfterMs = 60'000;
        return r;
    }

private Q_SLOTS:
    void delaysGrowPerUserAndAddress()
    {
        LoginThrottle throttle(rules());
        const QList<int> expected = {0, 0, 0, 100, 200, 400, 800, 1'000};
        QList<int> delays;
        for (int i = 0; i < expected.size(); ++i) {
            delays.append(throttle.delayMs(QStringLiteral("DOM\\alice"), QStringLiteral("10.0.0.1")));
            throttle.failed(QStringLiteral("dom\\ALICE"), QStringLiteral("10.0.0.1"));
        }
        QCOMPARE(delays, expected);
        // Another address is not held up; another user from this one only by the address's
        // count (eight failures, five of them free).
        QCOMPARE(throttle.delayMs(QStringLiteral("DOM\\alice"), QStringLiteral("10.0.0.2")), 0);
        QCOMPARE(throttle.delayMs(QStringLiteral("DOM\\bob"), QStringLiteral("10.0.0.1")), 400);
    }

    // Spellings of one login share its count: blanks around either part, the case, and what
    // follows a NUL (the database reads the name only up to it).
    void spellingsOfOneNameShareACount_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("as typed") << QStringLiteral("DEMO\\notabs");
        QTest::newRow("blank before the backslash") << QStringLiteral("DEMO \\notabs");
        QTest::newRow("blanks around both parts") << QStringLiteral(" DEMO\t\\ notabs  ");
        QTest::newRow("other case") << QStringLiteral("demo\\NOTABS");
        QTest::newRow("trailing NUL") << QStringLiteral("DEMO\\notabs") + QChar(0);
        QTest::newRow("NUL and more") << QStringLiteral("DEMO\\notabs") + QChar(0) + QStringLiteral("x");
    }

    void spellingsOfOneNameShareACount()
    {
        QFETCH(QString, spelling);
        LoginThrottle throttle(rules());
        for (int i = 0; i < 3; ++i)
            throttle.failed(QStringLiteral("DEMO\\notabs"), QStringLiteral("10.0.0.1"));
        QCOMPARE(throttle.delayMs(spelling, QStringLiteral("10.0.0.1")), 100);
        throttle.failed(spelling, QStringLiteral("10.0.0.1"));
        QCOMPARE(throttle.delayMs(QStringLiteral("DEMO\\notabs"), QStringLiteral("10.0.0.1")), 200);
        QCOMPARE(throttle.keyCount(), 2); // one user key, one address key
    }

    void controlCharactersAreFound()
    {
        QVERIFY(LoginThrottle::hasControlCharacters(QStringLiteral("DEMO\\a") + QChar(0)));
        QVERIFY(LoginThrottle::hasControlCharacters(QStringLiteral("DEMO\\a\tb")));
        QVERIFY(LoginThrottle::hasControlCharacters(QStringLiteral("DEMO\\a") + QChar(0x200B))); // zero width space
        QVERIFY(!LoginThrottle::hasControlCharacters(QStringLiteral("DEMO \\José Ünal")));
    }

    void addressFailuresForManyUsersCount()
    {
        LoginThrottle throttle(rules());
        for (int i = 0; i < 5; ++i)
            throttle.failed(QStringLiteral("DOM\\user%1").arg(i), QStringLiteral("10.0.0.9"));
        QCOMPARE(throttle.delayMs(QStringLiteral("DOM\\new"), QStringLiteral("10.0.0.9")), 0);
        throttle.failed(QStringLiteral("DOM\\user5"), QStringLiteral("10.0.0.9"));
        QCOMPARE(throttle.delayMs(QStringLiteral("DOM\\new"), QStringLiteral("10.0.0.9")), 100);
    }

    void successClearsTheUsersCount()
    {
        LoginThrottle throttle(rules());
        for (int i = 0; i < 4; ++i)
            throttle.failed(QStringLiteral("DOM\\alice"), QStringLiteral("10.0.0.1"));
        QVERIFY(throttle.delayMs(QStringLiteral("DOM\\alice"), QStringLiteral("10.0.0.1")) > 0);
        throttle.succeeded(QStringLiteral("DOM\\alice"), QStringLiteral("10.0.0.1"));
        QCOMPARE(throttle.delayMs(QStringLiteral("DOM\\alice"), QStringLiteral("10.0.0.1")), 0);
    }

    // Made-up names by the thousand neither empty the throttle nor grow it without bound: the
    // key under attack keeps its wait, the table stays at its size, and once every kept key is
    // being slowed, new names share one count that slows them too.
    void floodingNeverFreesAKeyUnderAttack()
    {
        LoginThrottle::Rules r = rules();
        r.maxKeys = 50;
        LoginThrottle throttle(r);
        const QString victim = QStringLiteral("DOM\\alice");
        for (int i = 0; i < 4; ++i)
            throttle.failed(victim, QStringLiteral("10.0.0.1"));
        const int underAttack = throttle.delayMs(victim, QStringLiteral("10.0.0.1"));
        QCOMPARE(underAttack, 200);
        for (int i = 0; i < 20'000; ++i)
            throttle.failed(QStringLiteral("DOM\\made-up%1").arg(i), QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250));
        QCOMPARE(throttle.delayMs(victim, QStringLiteral("10.0.0.1")), underAttack);
        QVERIFY2(throttle.keyCount() <= 2 * r.maxKeys, qPrintable(QString::number(throttle.keyCount())));

        // Every kept key slowed: a further name is not kept, but waits with the others.
        LoginThrottle full(r);
        for (int user = 0; user < r.maxKeys; ++user)
            for (int i = 0; i < 3; ++i)
                full.failed(QStringLiteral("u%1").arg(user), QStringLiteral("10.2.0.%1").arg(user));
        for (int i = 0; i < 3; ++i)
            full.failed(QStringLiteral("late"), QStringLiteral("10.3.0.1"));
        QCOMPARE(full.delayMs(QStringLiteral("u0"), QStringLiteral("10.2.0.0")), 100);
        QCOMPARE(full.delayMs(QStringLiteral("late"), QStringLiteral("10.3.0.1")), 100);
        QCOMPARE(full.delayMs(QStringLiteral("anyone"), QStringLiteral("10.3.0.9")), 100);
        QVERIFY(full.keyCount() <= 2 * r.maxKeys);
    }

    // One attempt of a user from an address at a time, under any spelling of the name: the
    // next is refused until the last holder of the first lets it go (the connection's, the
    // check's while it runs). Other addresses and other users are not held.
    void oneAttemptOfAUserFromAnAddressAtATime()
    {
        LoginThrottle throttle(rules());
        const QString address = QStringLiteral("10.0.0.1");
        std::shared_ptr<LoginThrottle::Attempt> first = throttle.beginAttempt(QStringLiteral("DOM\\alice"), address);
        QVERIFY(first);
        QVERIFY(!throttle.beginAttempt(QStringLiteral(" dom \\ALICE") + QChar(0), address));
        const std::shared_ptr<LoginThrottle::Attempt> elsewhere = throttle.beginAttempt(QStringLiteral("DOM\\alice"), QStringLiteral("10.0.0.2"));
        const std::shared_ptr<LoginThrottle::Attempt> bob = throttle.beginAttempt(QStringLiteral("DOM\\bob"), address);
        QVERIFY(elsewhere && bob);

        std::shared_ptr<LoginThrottle::Attempt> checking = first;
        first.reset();
        QVERIFY(!throttle.beginAttempt(QStringLiteral("DOM\\alice"), address));
        checking.reset();
        QVERIFY(throttle.beginAttempt(QStringLiteral("DOM\\alice"), address));
    }

    void oldFailuresAreForgotten()
    {
        LoginThrottle::Rules r = rules();
        r.forgetAfterMs = 50;
        LoginThrottle throttle(r);
        for (int i = 0; i < 4; ++i)
            throttle.failed(QStringLiteral("DOM\\alice"), QStringLiteral("10.0.0.1"));
        QVERIFY(throttle.delayMs(QStringLiteral("DOM\\alice"), QStringLiteral("10.0.0.1")) > 0);
        QTRY_COMPARE_WITH_TIMEOUT(throttle.delayMs(QStringLiteral("DOM\\alice"), QStringLiteral("10.0.0.1")), 0, kHangMs);
    }
};

} // namespace tst_server_loginthrottle

QTEST_GUILESS_MAIN(tst_server_loginthrottle::TestLoginThrottle)
#include "tst_loginthrottle.moc"
