// The stand-in services' answers: the sales-tax rate of a ZIP (a ZIP the stand-in treats as a
// service that is down, an encoded ZIP), an e-signature envelope accepted only by POST, and the
// registration inquiry; and the service's own limits on a request and on a connection. The FTP
// stand-in of the update downloads: its time-stamp login and the commands of a passive-mode
// download. Each request refused and each connection closed unanswered leaves a log line that
// names the peer.
#include "core/serverlog.h"
#include "standin/ftpstandin.h"
#include "standin/standinservice.h"
#include "testwaits.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_standin {

namespace {

// Sends one command and returns the reply line.
QByteArray say(QTcpSocket &control, const QByteArray &command)
{
    if (!command.isEmpty())
        control.write(command + "\r\n");
    QByteArray line;
    if (!QTest::qWaitFor([&] { return control.canReadLine(); }, kHangMs))
        return "(no reply)";
    line = control.readLine();
    return line.trimmed();
}

} // namespace

class TestStandIn : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logDir;

    // The lines of the log that name this local port of the test's as the peer.
    QStringList refusalsOf(quint16 localPort) const
    {
        QFile file(m_logDir.filePath(QStringLiteral("standin.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        const QByteArray peer = "refused 127.0.0.1:" + QByteArray::number(localPort) + ": ";
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.contains(peer))
                lines << QString::fromUtf8(line.mid(line.indexOf(peer) + peer.size()));
        }
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_logDir.isValid());
        QVERIFY(ServerLog::openFile(m_logDir.filePath(QStringLiteral("standin.log"))));
    }

    // A request for what the services do not know is answered and logged with the caller; a
    // good request is not.
    void unknownRequestsAreLogged()
    {
        TStandInServer server;
        QVERIFY(server.Listen(0));
        const auto ask = [&server](const QByteArray &line) {
            auto client = std::make_unique<QTcpSocket>();
            client->connectToHost(QStringLiteral("127.0.0.1"), server.Port());
            client->waitForConnected(kHangMs);
            client->write(line + "\r\nHost: x\r\n\r\n");
            return client;
        };
        const auto good = ask("GET /salestax/33602 HTTP/1.1");
        const auto unknown = ask("GET /admin/../etc HTTP/1.1");
        // Bytes that are no text (a scanner's probe, a TLS hello) are shown escaped and cut.
        const auto binary = ask("\x16\x03\x01\xff\x1b[2J /" + QByteArray(500, 'A') + " HTTP/1.1");
        const quint16 goodPort = good->localPort();
        const quint16 unknownPort = unknown->localPort();
        const quint16 binaryPort = binary->localPort();
        QTRY_VERIFY_WITH_TIMEOUT(good->state() == QAbstractSocket::UnconnectedState
                                     && unknown->state() == QAbstractSocket::UnconnectedState
                                     && binary->state() == QAbstractSocket::UnconnectedState,
                                 kHangMs);
        QCOMPARE(refusalsOf(unknownPort), QStringList{QStringLiteral("request answered 404: GET /admin/../etc")});
        const QStringList binaryLines = refusalsOf(binaryPort);
        QCOMPARE(binaryLines.size(), 1);
        QVERIFY2(binaryLines.first().startsWith(QStringLiteral("request answered 4"))
                     && binaryLines.first().contains(QStringLiteral(": \\x16\\x03\\x01\\xff\\x1b[2J /AAA")),
                 qPrintable(binaryLines.first()));
        QVERIFY2(binaryLines.first().endsWith(QStringLiteral("...")) && binaryLines.first().size() < 200, qPrintable(binaryLines.first()));
        QCOMPARE(refusalsOf(goodPort), QStringList());
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("known zip") << QByteArray("GET") << QStringLiteral("/salestax/33602") << 200 << QByteArray("0.0750");
        QTest::newRow("zip+4") << QByteArray("GET") << QStringLiteral("/salestax/32801-1234") << 200 << QByteArray("0.0650");
        QTest::newRow("other zip") << QByteArray("GET") << QStringLiteral("/salestax/10001") << 200 << QByteArray("0.0725");
        QTest::newRow("encoded blank") << QByteArray("GET") << QStringLiteral("/salestax/33602%20") << 200 << QByteArray("0.0750");
        QTest::newRow("down") << QByteArray("GET") << QStringLiteral("/salestax/00000") << 500 << QByteArray("service unavailable");
        QTest::newRow("envelope") << QByteArray("POST") << QStringLiteral("/assuresign") << 200 << QByteArray();
        QTest::newRow("envelope by GET") << QByteArray("GET") << QStringLiteral("/assuresign") << 404 << QByteArray("not found");
        QTest::newRow("inquiry") << QByteArray("POST") << QStringLiteral("/ddi?vin=1") << 200 << QByteArray();
        QTest::newRow("unknown") << QByteArray("GET") << QStringLiteral("/") << 404 << QByteArray("not found");
    }
    void replies()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const TStandInReply reply = StandInReply(method, path);
        QCOMPARE(reply.Status, status);
        if (!body.isEmpty())
            QCOMPARE(reply.Body, body);
        else
            QVERIFY(reply.Body.startsWith("<?xml"));
        // The answers carry what the client reads of them.
        if (path.startsWith(QLatin1String("/ddi"))) {
            for (const char *tag : {"<errorCode>0000</errorCode>", "<typeErrorCode>0000</typeErrorCode>", "<rawOwnerName>",
                                    "<plateNumber>", "<titleNumber>"})
                QVERIFY2(reply.Body.contains(tag), tag);
        }
        if (status == 200 && path.startsWith(QLatin1String("/assuresign")))
            QVERIFY(reply.Body.contains("EnvelopeId="));
    }

    // Headers that never end take no more than the limit: the service answers 431 and closes.
    void endlessHeadersAreRefused()
    {
        TStandInServer server;
        QVERIFY(server.Listen(0));
        QTcpSocket client;
        client.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
        QVERIFY(client.waitForConnected(kHangMs));
        const quint16 port = client.localPort(); // a closed socket forgets it
        // One byte past the limit, all of which the service reads before it closes.
        const QByteArray start("GET /salestax/33602 HTTP/1.1\r\nX-Filler: ");
        client.write(start + QByteArray(TStandInServer::MaxRequestBytes + 1 - start.size(), 'x'));
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += client.readAll()).contains("\r\n\r\n"), kHangMs);
        QVERIFY2(answer.startsWith("HTTP/1.1 431"), answer.left(40).constData());
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QAbstractSocket::UnconnectedState, kHangMs);
        QCOMPARE(refusalsOf(port), QStringList{QStringLiteral("request answered 431: headers longer than 65536 bytes")});
    }

    // A connection that sends nothing, or half a request, is closed in its time.
    void idleConnectionsAreClosed()
    {
        TStandInServer server;
        server.SetConnectionMs(200);
        QVERIFY(server.Listen(0));
        QTcpSocket silent;
        QTcpSocket halfway;
        for (QTcpSocket *client : {&silent, &halfway}) {
            client->connectToHost(QStringLiteral("127.0.0.1"), server.Port());
            QVERIFY(client->waitForConnected(kHangMs));
        }
        halfway.write("GET /salestax/33602 HTTP/1.1\r\nHost: x\r\n");
        const quint16 silentPort = silent.localPort();
        const quint16 halfwayPort = halfway.localPort();
        QTRY_VERIFY_WITH_TIMEOUT(silent.state() == QAbstractSocket::UnconnectedState, kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(halfway.state() == QAbstractSocket::UnconnectedState, kHangMs);
        QVERIFY(halfway.readAll().isEmpty());
        for (const quint16 port : {silentPort, halfwayPort})
            QCOMPARE(refusalsOf(port), QStringList{QStringLiteral("closed: no whole request in time")});
    }

    // The password is the hash of the salts around the stamp, then the stamp; the stamp must be
    // within five minutes of the stand-in's clock.
    void ftpPasswordCheck_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("clockSeconds"); // the stand-in's clock after the stamp's time
        QTest::addColumn<bool>("valid");
        const QString good = QStringLiteral("65834:2026-01-02 03:04:05 GMT");
        QTest::newRow("good") << good << 0 << true;
        QTest::newRow("stamp four minutes old") << good << 240 << true;
        QTest::newRow("stamp six minutes old") << good << 360 << false;
        QTest::newRow("stamp from the future") << good << -360 << false;
        QTest::newRow("other hash") << QStringLiteral("65835:2026-01-02 03:04:05 GMT") << 0 << false;
        QTest::newRow("other stamp, same hash") << QStringLiteral("65834:2026-01-02 03:04:06 GMT") << 1 << false;
        QTest::newRow("no stamp") << QStringLiteral("65834") << 0 << false;
        QTest::newRow("stamp without GMT") << QStringLiteral("65834:2026-01-02 03:04:05") << 0 << false;
    }

    void ftpPasswordCheck()
    {
        QFETCH(QString, password);
        QFETCH(int, clockSeconds);
        QFETCH(bool, valid);
        const QDateTime stamp(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
        QCOMPARE(StandInFtpPasswordValid(password, TStandInFtpSettings{}, stamp.addSecs(clockSeconds)), valid);
    }

    void ftpDownloadCommands()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("root/clients/zelto")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("outside")));
        QFile file(dir.filePath(QStringLiteral("root/clients/zelto/notes.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello");
        file.close();
        TStandInFtpSettings settings;
        settings.Root = dir.filePath(QStringLiteral("root"));
        TStandInFtpServer server(settings);
        QVERIFY(server.Listen(0));
        QTcpSocket control;
        control.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
        QVERIFY(control.waitForConnected(kHangMs));
        QVERIFY(say(control, {}).startsWith("220 "));

        // Nothing before the login; a wrong password or another user is refused.
        QVERIFY(say(control, "SIZE clients/zelto/notes.txt").startsWith("530 "));
        const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" GMT");
        const QByteArray wrong = "PASS 1:" + stamp.toUtf8();
        QVERIFY(say(control, "USER download").startsWith("331 "));
        QVERIFY(say(control, wrong).startsWith("530 "));
        QVERIFY(say(control, "PWD").startsWith("530 "));

        quint32 hash = 7217;
        for (const char c : (QStringLiteral("?;") + stamp + QStringLiteral("|:")).toUtf8())
            hash = (hash + quint32(uchar(c)) * 39u) % 10000001u;
        const QByteArray good = "PASS " + QByteArray::number(hash) + ':' + stamp.toUtf8();
        QVERIFY(say(control, "USER somebody").startsWith("331 "));
        QVERIFY(say(control, good).startsWith("530 "));
        QVERIFY(say(control, "USER download").startsWith("331 "));
        QVERIFY(say(control, good).startsWith("230 "));

        QCOMPARE(say(control, "PWD"), QByteArray("257 \"/\" is the current directory"));
        QVERIFY(say(control, "CWD ..").startsWith("550 "));
        QVERIFY(say(control, "CWD clients/../../outside").startsWith("550 "));
        QVERIFY(say(control, "CWD /../outside").startsWith("550 "));
        QVERIFY(say(control, "CWD clients/zelto").startsWith("250 "));
        QCOMPARE(say(control, "PWD"), QByteArray("257 \"/clients/zelto\" is the current directory"));
        QVERIFY(say(control, "TYPE I").startsWith("200 "));
        QCOMPARE(say(control, "SIZE notes.txt"), QByteArray("213 5"));
        QVERIFY(say(control, "SIZE missing.txt").startsWith("550 "));
        QVERIFY(say(control, "RETR notes.txt").startsWith("425 "));
        QVERIFY(say(control, "PORT 127,0,0,1,4,1").startsWith("502 "));

        const QByteArray passive = say(control, "EPSV");
        const QRegularExpressionMatch port = QRegularExpression(QStringLiteral("\\(\\|\\|\\|(\\d+)\\|\\)")).match(QString::fromLatin1(passive));
        QVERIFY2(passive.startsWith("229 ") && port.hasMatch(), passive.constData());
        QTcpSocket data;
        data.connectToHost(QStringLiteral("127.0.0.1"), quint16(port.captured(1).toUInt()));
        QVERIFY(data.waitForConnected(kHangMs));
        QVERIFY(say(control, "RETR /clients/zelto/notes.txt").startsWith("150 "));
        QTRY_VERIFY_WITH_TIMEOUT(data.state() == QAbstractSocket::UnconnectedState, kHangMs);
        QCOMPARE(data.readAll(), QByteArray("hello"));
        QVERIFY(say(control, {}).startsWith("226 "));
        QVERIFY(say(control, "QUIT").startsWith("221 "));
        QTRY_VERIFY_WITH_TIMEOUT(control.state() == QAbstractSocket::UnconnectedState, kHangMs);
        QCOMPARE(server.Commands().at(2), QStringLiteral("PASS"));
        QVERIFY(!server.Commands().join(u'|').contains(QString::number(hash)));
    }
};

} // namespace tst_standin

QTEST_MAIN(tst_standin::TestStandIn)
#include "tst_standin.moc"
