// Password hashes: the stored form, checks of right and wrong passwords, and stored values
// that are no hash at all.
#include "core/passwordhash.h"
#include "core/pbkdf2lanes.h"

#include <QTest>
#include <QThread>

#include <QSemaphore>

#include <memory>
#include <optional>
#include <vector>

#include <openssl/evp.h>

namespace tst_server_passwordhash {

namespace {

// A login's check among others at the same moment: its stored hash, the password tried, and
// whether it is the right one.
struct Together
{
    QByteArray password;
    QByteArray salt;
    int iterations;
    QByteArray tried;
};

// The stored form of a hash made by OpenSSL's own PBKDF2, not by the server's.
QString storedByOpenSsl(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray hash(32, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(hash.size()), reinterpret_cast<unsigned char *>(hash.data()))
        != 1)
        return {};
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3").arg(iterations).arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

} // namespace

} // namespace tst_server_passwordhash

Q_DECLARE_METATYPE(QList<tst_server_passwordhash::Together>)

namespace tst_server_passwordhash {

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

    // The server computes the rounds its own way: its hashes are PBKDF2-HMAC-SHA256 to the byte,
    // at the edges of the key's block (a password of 64 bytes is the key itself, of 65 its digest)
    // and the salt's (the first block holds salt and counter), and for one round and many. A
    // hash stored by any PBKDF2 verifies, and one the server makes verifies by OpenSSL's.
    void sameBytesAsPbkdf2_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::newRow("one round") << QByteArray("passwd") << QByteArray("salt") << 1;
        QTest::newRow("two rounds") << QByteArray("passwd") << QByteArray("salt") << 2;
        QTest::newRow("many rounds") << QByteArray("Password") << QByteArray("NaCl") << 80'000;
        QTest::newRow("empty password") << QByteArray() << QByteArray("0123456789abcdef") << 1000;
        QTest::newRow("63 bytes") << QByteArray(63, 'p') << QByteArray("0123456789abcdef") << 1000;
        QTest::newRow("64 bytes: the key itself") << QByteArray(64, 'p') << QByteArray("0123456789abcdef") << 1000;
        QTest::newRow("65 bytes: the key's digest") << QByteArray(65, 'p') << QByteArray("0123456789abcdef") << 1000;
        QTest::newRow("long, not ASCII") << QStringLiteral("Pässwörd ").repeated(30).toUtf8() << QByteArray("0123456789abcdef") << 1000;
        QTest::newRow("salt filling the first block") << QByteArray("pw") << QByteArray(55, 's') << 10;
        QTest::newRow("salt over a block") << QByteArray("pw") << QByteArray(100, 's') << 10;
        QTest::newRow("salt of one byte") << QByteArray("pw") << QByteArray(1, '\xff') << 10;
    }

    void sameBytesAsPbkdf2()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        const QString stored = storedByOpenSsl(password, salt, iterations);
        QVERIFY(!stored.isEmpty());
        const QString text = QString::fromUtf8(password);
        QVERIFY(verifyPassword(text, stored));
        QVERIFY(!verifyPassword(text + QLatin1Char('x'), stored));

        const QStringList made = hashPassword(text, iterations).split(QLatin1Char('$'));
        QCOMPARE(made.size(), 4);
        QCOMPARE(storedByOpenSsl(password, QByteArray::fromBase64(made.at(2).toLatin1()), iterations), made.join(QLatin1Char('$')));
    }

    // Checks at the same moment share a core's rounds (where the processor has the SHA
    // instructions): each still gets the verdict of its own password against its own hash,
    // to OpenSSL's bytes, however they were grouped. "grouped": the first waits (up to a
    // minute) until the others have joined, so the four run as one group.
    void checksTogetherKeepTheirOwnVerdicts_data()
    {
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<int>("most");
        QTest::addColumn<bool>("announced"); // each says it is coming before any starts
        QTest::addColumn<QList<Together>>("checks");
        const QByteArray salt("0123456789abcdef");
        const QByteArray long65(65, 'p');
        const QByteArray notAscii = QStringLiteral("Pässwörd").toUtf8();
        const QList<Together> alike = {
            {"first", salt, 3000, "first"},
            {"second", "another salt", 3000, "second"},
            {long65, salt, 3000, long65},
            {notAscii, "s", 3000, "wrong"},
        };
        QTest::newRow("four grouped") << 60'000 << 4 << false << alike;
        QTest::newRow("two groups of two") << 60'000 << 2 << false << alike;
        QTest::newRow("three grouped") << 60'000 << 3 << false << alike.mid(1);
        // As the login check threads do: the first waits for those announced, no longer.
        QTest::newRow("announced") << 0 << 4 << true << alike;
        // Different rounds never share a group; these take whatever grouping the moment gives.
        QTest::newRow("different rounds") << 15 << 4 << false
                                          << QList<Together>{{"a", salt, 3000, "a"},
                                                             {"b", salt, 3001, "b"},
                                                             {"c", salt, 2999, "x"},
                                                             {"d", salt, 3000, "d"},
                                                             {"e", salt, 1, "e"},
                                                             {"f", salt, 3001, "f"}};
    }

    void checksTogetherKeepTheirOwnVerdicts()
    {
        QFETCH(int, waitMs);
        QFETCH(int, most);
        QFETCH(bool, announced);
        QFETCH(QList<Together>, checks);
        Pbkdf2Lanes::setGatheringForTests(waitMs, most);
        QSemaphore allAnnounced;
        std::vector<char> verdicts(size_t(checks.size()), 0);
        std::vector<std::unique_ptr<QThread>> threads;
        for (qsizetype i = 0; i < checks.size(); ++i) {
            const Together &check = checks.at(i);
            const QString stored = storedByOpenSsl(check.password, check.salt, check.iterations);
            const int count = int(checks.size());
            threads.emplace_back(QThread::create([&, i, count, stored, tried = QString::fromUtf8(check.tried)] {
                std::optional<Pbkdf2Lanes::Expected> coming;
                if (announced) {
                    coming.emplace();
                    allAnnounced.release();
                    allAnnounced.acquire(count);
                    allAnnounced.release(count);
                }
                verdicts[size_t(i)] = verifyPassword(tried, stored) ? 1 : 0;
            }));
            threads.back()->start();
        }
        for (const auto &thread : threads)
            QVERIFY(thread->wait(120'000));
        Pbkdf2Lanes::setGatheringForTests(0, 4);
        for (qsizetype i = 0; i < checks.size(); ++i)
            QVERIFY2(verdicts[size_t(i)] == (checks.at(i).tried == checks.at(i).password ? 1 : 0), qPrintable(QString::number(i)));
    }

    // RFC 7914's vector: the first 32 bytes of PBKDF2-HMAC-SHA256 of "Password" and "NaCl".
    void publishedVector()
    {
        const QString stored = QStringLiteral("pbkdf2-sha256$80000$%1$%2")
                                   .arg(QString::fromLatin1(QByteArray("NaCl").toBase64()),
                                        QString::fromLatin1(QByteArray::fromHex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56")
                                                                .toBase64()));
        QVERIFY(verifyPassword(QStringLiteral("Password"), stored));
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

} // namespace tst_server_passwordhash

QTEST_GUILESS_MAIN(tst_server_passwordhash::TestPasswordHash)
#include "tst_passwordhash.moc"
