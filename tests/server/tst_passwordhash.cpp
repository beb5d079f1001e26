// Password hashes: the stored form, checks of right and wrong passwords, and stored values
// that are no hash at all.
#include "passwordhash.h"

#include <QTest>

class TestPasswordHash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hashHasTheStoredForm()
    {
        const QString hash = hashPassword(QStringLiteral("s3cret"), 1000);
        const QStringList parts = hash.split(QLatin1Char('$'));
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0), QStringLiteral("pbkdf2-sha256"));
        QCOMPARE(parts.at(1), QStringLiteral("1000"));
        QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
        QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
        // The salt is random: the same password never gives the same hash.
        QVERIFY(hashPassword(QStringLiteral("s3cret"), 1000) != hash);
        QVERIFY(kPasswordHashIterations >= 100'000);
        QVERIFY(hashPassword(QStringLiteral("x")).startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(kPasswordHashIterations)));
    }

    void verifies_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("matches");
        QTest::newRow("right") << QStringLiteral("Pässwörd 1") << true;
        QTest::newRow("wrong case") << QStringLiteral("pässwörd 1") << false;
        QTest::newRow("trailing blank") << QStringLiteral("Pässwörd 1 ") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void verifies()
    {
        static const QString stored = hashPassword(QStringLiteral("Pässwörd 1"), 1000);
        QFETCH(QString, password);
        QTEST(verifyPassword(password, stored), "matches");
    }

    void storedValuesThatAreNoHashMatchNothing_data()
    {
        const QString good = hashPassword(QStringLiteral("pw"), 1000);
        const QStringList parts = good.split(QLatin1Char('$'));
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("reset marker") << QStringLiteral("1");
        QTest::newRow("clear text") << QStringLiteral("pw");
        QTest::newRow("other scheme") << QStringLiteral("md5$1000$") + parts.at(2) + QLatin1Char('$') + parts.at(3);
        QTest::newRow("no iterations") << QStringLiteral("pbkdf2-sha256$$") + parts.at(2) + QLatin1Char('$') + parts.at(3);
        QTest::newRow("too many iterations") << QStringLiteral("pbkdf2-sha256$2000000000$") + parts.at(2) + QLatin1Char('$') + parts.at(3);
        QTest::newRow("bad base64") << QStringLiteral("pbkdf2-sha256$1000$!!!$") + parts.at(3);
        QTest::newRow("short hash") << QStringLiteral("pbkdf2-sha256$1000$") + parts.at(2) + QStringLiteral("$AAAA");
        QTest::newRow("extra part") << good + QStringLiteral("$x");
    }

    void storedValuesThatAreNoHashMatchNothing()
    {
        QFETCH(QString, stored);
        QVERIFY(!verifyPassword(QStringLiteral("pw"), stored));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
