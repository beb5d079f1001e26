// The stand-in services' answers: the sales-tax rate of a ZIP (a ZIP the stand-in treats as a
// service that is down, an encoded ZIP), an e-signature envelope accepted only by POST, and the
// registration inquiry; and the service's own limits on a request and on a connection.
#include "standinservice.h"
#include "testwaits.h"

#include <QTcpSocket>
#include <QTest>

class TestStandIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        // One byte past the limit, all of which the service reads before it closes.
        const QByteArray start("GET /salestax/33602 HTTP/1.1\r\nX-Filler: ");
        client.write(start + QByteArray(TStandInServer::MaxRequestBytes + 1 - start.size(), 'x'));
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += client.readAll()).contains("\r\n\r\n"), kHangMs);
        QVERIFY2(answer.startsWith("HTTP/1.1 431"), answer.left(40).constData());
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QAbstractSocket::UnconnectedState, kHangMs);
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
        QTRY_VERIFY_WITH_TIMEOUT(silent.state() == QAbstractSocket::UnconnectedState, kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(halfway.state() == QAbstractSocket::UnconnectedState, kHangMs);
        QVERIFY(halfway.readAll().isEmpty());
    }
};

QTEST_MAIN(TestStandIn)
#include "tst_standin.moc"
