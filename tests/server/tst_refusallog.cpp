// The refusal log writes one line per refusal with the peer and the reason while they come at a
// human pace, and only counts a flood: its lines per window are bounded, the count of the unwritten
// ones comes with the next line written, and a peer cannot forge a second line.
#include "core/refusallog.h"
#include "core/serverlog.h"

#include <QTest>

namespace tst_server_refusallog {

class TestRefusalLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void floodCostsAFewLinesAndIsCounted()
    {
        qint64 now = 1'000;
        QStringList lines;
        RefusalLog log({3, 10'000}, [&now] { return now; }, [&lines](const QString &line) { lines << line; });

        for (int i = 0; i < 3; ++i)
            QVERIFY(log.refused(QStringLiteral("192.0.2.1:%1").arg(4000 + i), QStringLiteral("too many")));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.first(), QStringLiteral("refused 192.0.2.1:4000: too many"));

        // A thousand more within the window write nothing.
        for (int i = 0; i < 1000; ++i) {
            now += 5;
            QVERIFY(!log.refused(QStringLiteral("192.0.2.1:5000"), QStringLiteral("too many")));
        }
        QCOMPARE(lines.size(), 3);

        // The next window's first line tells of them, once.
        now = 1'000 + 10'000;
        QVERIFY(log.refused(QStringLiteral("192.0.2.9:6000"), QStringLiteral("TLS handshake failed: wrong version")));
        QCOMPARE(lines.last(), QStringLiteral("refused 192.0.2.9:6000: TLS handshake failed: wrong version "
                                              "(1000 more refused before it were not logged)"));
        QVERIFY(log.refused(QStringLiteral("192.0.2.9:6001"), QStringLiteral("again")));
        QCOMPARE(lines.last(), QStringLiteral("refused 192.0.2.9:6001: again"));
    }

    void aPeerCannotForgeALine()
    {
        QStringList lines;
        RefusalLog log({}, [] { return qint64(0); }, [&lines](const QString &line) { lines << line; });
        log.refused(QStringLiteral("10.0.0.1:1"), QStringLiteral("request answered 405: not a POST: \"GET /\nINFO forged\""));
        QCOMPARE(lines.size(), 1);
        QVERIFY(!lines.first().contains(QLatin1Char('\n')));
        // An overlong reason is cut, so one request cannot make a line of megabytes.
        log.refused(QStringLiteral("10.0.0.1:2"), QString(100'000, QLatin1Char('x')));
        QVERIFY(lines.last().size() < 1'000);
    }

    // What a client sent is shown as printable ASCII, every other byte (and the backslash that
    // would make an escape ambiguous) escaped, and cut.
    void clientBytesAreEscapedAndCut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("GET /x") << 80 << QStringLiteral("GET /x");
        QTest::newRow("control and high bytes") << QByteArray("a\r\n\x1b[0m\xc3\xa9\x00z", 11) << 80
                                                << QStringLiteral("a\\x0d\\x0a\\x1b[0m\\xc3\\xa9\\x00z");
        QTest::newRow("backslash") << QByteArray("a\\x41") << 80 << QStringLiteral("a\\\\x41");
        QTest::newRow("cut") << QByteArray(10, 'x') << 4 << QStringLiteral("xxxx...");
        QTest::newRow("empty") << QByteArray() << 4 << QString();
    }
    void clientBytesAreEscapedAndCut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, maxBytes);
        QFETCH(QString, shown);
        QCOMPARE(ServerLog::escapedBytes(bytes, maxBytes), shown);
    }
};

} // namespace tst_server_refusallog

QTEST_GUILESS_MAIN(tst_server_refusallog::TestRefusalLog)
#include "tst_refusallog.moc"
