// Who gets a place on the server, through the protocol: one pool's logins fill only its share of
// the server's places, a session that must change its password first keeps its place only for a
// while, and connections that never log in (silent, half a handshake, nonsense) neither stay
// long nor keep a real workstation out, however many a few addresses open.
#include "appserverprocess.h"
#include "common/messages.h"
#include "stalledconnection.h"
#include "testclient.h"
#include "testdb.h"
#include "testwaits.h"

#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

namespace tst_appserver_admission {

namespace {

// Connections that have not logged in may wait this long for their login in most of these tests:
// whatever closes them there is the server's judgement of what they sent, not its timer.
const QString kPatient = QStringLiteral("3600");

} // namespace

class TestAppServerAdmission : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QString m_error;

    std::unique_ptr<AppServerProcess> startServer(const QMap<QString, QString> &limits)
    {
        return AppServerProcess::startedWithLimits(*m_db, limits);
    }

    static bool closedWithin(QAbstractSocket &socket, int ms)
    {
        return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(ms);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        if (!m_db->isValid())
            QSKIP(qPrintable(m_db->error()));
        // An administrator's fifty users of one pool, each of whom may hold ten sessions; a clerk
        // of another pool; and two users whose one-time passwords the administrator hands out.
        for (int i = 0; i < 50; ++i) {
            QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("BIG"), QStringLiteral("user%1").arg(i), kPassword,
                                                  QStringLiteral("Clerk"), true, &m_error)
                         > 0,
                     qPrintable(m_error));
        }
        for (const auto &[pool, user, role] : {std::tuple{"SMALL", "clerk", "Clerk"}, std::tuple{"BIG", "root", "Pool Administrator"},
                                               std::tuple{"BIG", "newbie", "Clerk"}, std::tuple{"BIG", "idler", "Clerk"}}) {
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword, QLatin1String(role), true,
                                                  &m_error)
                         > 0,
                     qPrintable(m_error));
        }
    }

    void cleanupTestCase()
    {
        m_db.reset();
    }

    // 500 logins of one pool on a server of 500 places: the pool gets its share (half of them),
    // the rest hear that the pool's share is full (the client tries again later), and a clerk
    // of another pool still logs in. A place the pool gives back is its again.
    void onePoolsLoginsLeaveRoomForAnotherPool()
    {
        const auto server = startServer({});
        QVERIFY(server->isRunning());
        std::vector<std::unique_ptr<TestClient>> sessions;
        int refused = 0;
        for (int user = 0; user < 50; ++user) {
            for (int i = 0; i < 10; ++i) {
                auto client = std::make_unique<TestClient>(*server);
                QVERIFY2(client->connectToServer(), qPrintable(client->error()));
                const LoginVerdict verdict = client->login(QStringLiteral("BIG\\user%1").arg(user), kPassword);
                if (verdict.accepted) {
                    sessions.push_back(std::move(client));
                    continue;
                }
                ++refused;
                QCOMPARE(verdict.details.asString("Refusal"), QStringLiteral("ServerFull"));
                QCOMPARE(verdict.details.asInteger("MaxPoolSessions"), qint64(250));
                QCOMPARE(verdict.message, QStringLiteral("Server full for pool BIG: a pool may have at most 250 of the 500 sessions"));
            }
        }
        QCOMPARE(int(sessions.size()), 250);
        QCOMPARE(refused, 250);

        const auto other = loggedInClient(*server, QStringLiteral("SMALL\\clerk"), kPassword);
        QVERIFY(other->isConnected());
        QVERIFY(other->query(QStringLiteral("SELECT 1")).error.isEmpty());

        sessions.pop_back();
        QVERIFY(WaitUntil([&] { return loggedInClient(*server, QStringLiteral("BIG\\user40"), kPassword)->isConnected(); }, kHangMs));
    }

    // A session logged in with a one-time password may only change it: unless it does, it is
    // told why and closed after PasswordChangeTimeout, giving its place back. One that changed
    // it in time stays.
    void aSessionThatOwesItsPasswordDoesNotKeepItsPlace()
    {
        const auto server = startServer({{QStringLiteral("PasswordChangeTimeout"), QStringLiteral("2")}});
        QVERIFY(server->isRunning());
        const auto admin = loggedInClient(*server, QStringLiteral("BIG\\root"), kPassword);
        QVERIFY(admin->isConnected());
        const auto oneTime = [&](const QString &user) {
            ParamList reset;
            reset.add(QStringLiteral("UserId"), m_db->value(QStringLiteral("SELECT id FROM app_users WHERE username = '%1'").arg(user)));
            return admin->request(Msg::ResetPassword, reset).values.asString("Password");
        };
        const QString newbiePassword = oneTime(QStringLiteral("newbie"));
        const QString idlerPassword = oneTime(QStringLiteral("idler"));
        QVERIFY(!newbiePassword.isEmpty() && !idlerPassword.isEmpty());

        // The newbie changes it at once; the idler, logged in after him, never does.
        TestClient newbie(*server);
        QVERIFY(newbie.connectToServer());
        QVERIFY(newbie.login(QStringLiteral("BIG\\newbie"), newbiePassword).details.asBoolean(QStringLiteral("MustChangePassword")));
        ParamList change;
        change.fastAdd(newbiePassword);
        change.fastAdd(QStringLiteral("Newbies-own-password"));
        QCOMPARE(newbie.request(Msg::ChangePassword, change).values.asInteger("Result", -9), qint64(0));
        TestClient idler(*server);
        QVERIFY(idler.connectToServer());
        QVERIFY(idler.login(QStringLiteral("BIG\\idler"), idlerPassword).details.asBoolean(QStringLiteral("MustChangePassword")));

        const std::optional<Frame> told = idler.waitForOneWay(kHangMs);
        QVERIFY(told.has_value());
        QCOMPARE(told->kind, FrameKind::Broadcast);
        QVERIFY2(decodeTextBody(told->body)
                     .startsWith(QLatin1String("\"The one-time password was not replaced within 2 seconds. This session has ended")),
                 qPrintable(told->body));
        QVERIFY(idler.waitForDisconnected());
        QVERIFY(WaitUntil([&] { return server->log().contains(QLatin1String("closing: the one-time password was not replaced within 2 s")); },
                          kHangMs));
        QVERIFY(newbie.isConnected());
        QVERIFY(newbie.query(QStringLiteral("SELECT 1")).error.isEmpty());
    }

    // What a connection sends before its login that no client sends ends it at once, long
    // before its time to log in is out.
    void nonsenseBeforeTheLoginIsClosedAtOnce_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no TLS at all") << false << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QTest::newRow("a frame before the login") << true << Frame{FrameKind::SqlQuery, 1, QByteArray("\0\0\0\0", 4)}.encode();
        QTest::newRow("a malformed login") << true << Frame{FrameKind::Login, 1, QByteArray("\x01\x02\x03", 3)}.encode();
        QTest::newRow("a frame of no kind") << true << QByteArray::fromHex("05000000ee00000000");
        QTest::newRow("a frame too large to log in with") << true << QByteArray::fromHex("ffffff0001");
    }

    void nonsenseBeforeTheLoginIsClosedAtOnce()
    {
        QFETCH(bool, tls);
        QFETCH(QByteArray, bytes);
        const auto server = startServer({{QStringLiteral("LoginFrameTimeout"), kPatient}});
        QVERIFY(server->isRunning());
        if (!tls) {
            QTcpSocket socket;
            socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(server->port()));
            QVERIFY(socket.waitForConnected(kHangMs));
            socket.write(bytes);
            QVERIFY(closedWithin(socket, 30'000));
            return;
        }
        TestClient client(*server);
        QVERIFY2(client.connectToServer(), qPrintable(client.error()));
        client.sendRaw(bytes);
        // At once: a connection left open waits an hour; 30 s is only a loaded machine's margin.
        QVERIFY(client.waitForDisconnected(30'000));
    }

    // A connection that says nothing, or stops in its TLS handshake, or after it, is closed
    // once LoginFrameTimeout has passed without its login.
    void silenceBeforeTheLoginIsClosedSoon_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("nothing at all") << "nothing";
        QTest::newRow("half a TLS handshake") << "half a handshake";
        QTest::newRow("TLS and then nothing") << "tls";
    }

    void silenceBeforeTheLoginIsClosedSoon()
    {
        QFETCH(QString, kind);
        const auto server = startServer({{QStringLiteral("LoginFrameTimeout"), QStringLiteral("1")}});
        QVERIFY(server->isRunning());
        // Within a few seconds, the margin of a loaded machine included: before, a minute.
        constexpr int kFewSecondsMs = 30'000;
        if (kind == QLatin1String("tls")) {
            TestClient client(*server);
            QVERIFY2(client.connectToServer(), qPrintable(client.error()));
            QVERIFY(client.waitForDisconnected(kFewSecondsMs));
            return;
        }
        const auto socket = stalledConnection(quint16(server->port()), QStringLiteral("127.0.0.1"),
                                              kind == QLatin1String("half a handshake") ? Stall::HalfHandshake : Stall::Nothing);
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
        QVERIFY(closedWithin(*socket, kFewSecondsMs));
    }

    // Four hundred and fifty connections of five addresses that never log in (bare, stopped in
    // their TLS handshake, or sending nonsense) hold every place of those waiting to log in and
    // more; a workstation of another address still logs in within the client's own time (15 s to
    // connect and as much for the verdict): the heaviest address gives way to it, the queue does
    // not hold it up.
    void aCrowdOfFewAddressesKeepsNoWorkstationOut()
    {
        const auto server = startServer({{QStringLiteral("LoginFrameTimeout"), kPatient}, {QStringLiteral("LoginQueueWait"), kPatient}});
        QVERIFY(server->isRunning());
        std::vector<std::unique_ptr<QTcpSocket>> crowd;
        const Stall kinds[] = {Stall::Nothing, Stall::HalfHandshake, Stall::Nonsense};
        for (int i = 0; i < 450; ++i)
            crowd.push_back(stalledConnection(quint16(server->port()), QStringLiteral("127.0.0.%1").arg(2 + i % 5), kinds[i % 3]));
        // Every one of them is taken or waits: the room for those not logged in (256) is full.
        QVERIFY(WaitUntil([&] { return server->log().contains(QLatin1String("the next ones wait for a place")); }, kHangMs));

        // The nonsense is closed as it comes, so the crowd's own addresses may take places from
        // each other meanwhile; each workstation's login takes one more.
        const auto tookPlaces = [&] { return server->log().count(QLatin1String("a newer connection from another address took its place")); };
        for (const char *from : {"127.0.0.1", "127.0.0.7"}) {
            const qsizetype before = tookPlaces();
            TestClient workstation(*server);
            workstation.setSourceAddress(QLatin1String(from));
            workstation.setConnectTimeout(15'000);
            workstation.setLoginTimeout(15'000);
            QVERIFY2(workstation.connectAndLogin(QStringLiteral("SMALL\\clerk"), kPassword), qPrintable(workstation.error()));
            QVERIFY(workstation.query(QStringLiteral("SELECT 1")).error.isEmpty());
            QVERIFY(WaitUntil([&] { return tookPlaces() > before; }, kHangMs));
        }
    }
};

} // namespace tst_appserver_admission

QTEST_GUILESS_MAIN(tst_appserver_admission::TestAppServerAdmission)
#include "tst_appserver_admission.moc"
