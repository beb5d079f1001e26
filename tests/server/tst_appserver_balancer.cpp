// The balancer's header through the real server. It is taken only on the server's balancer
// socket, where the client it names is the one the server logs (beside the balancer's process),
// counts and filters logins by; a connection to the TCP port that begins with a header, whole,
// broken or in pieces, is refused and logged with what it claimed; a process of another user is
// not taken on the socket.
#include "appserverprocess.h"
#include "testclient.h"
#include "testdb.h"
#include "testwaits.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tst_appserver_balancer {

namespace {

const QString kAlice = QStringLiteral("BAL\\alice");

QByteArray v1Header(const char *client, int port = 5555)
{
    return QByteArray("PROXY TCP4 ") + client + " 127.0.0.1 " + QByteArray::number(port) + " 9201\r\n";
}

// Version 2, the balancer's own form: 192.0.2.9:5555 -> 127.0.0.1:9201.
QByteArray v2Header()
{
    QByteArray header("\r\n\r\n\0\r\nQUIT\n\x21\x11\x00\x0c", 16);
    header.append(QByteArray("\xc0\x00\x02\x09\x7f\x00\x00\x01\x15\xb3\x23\xf1", 12));
    return header;
}

} // namespace

class TestAppServerBalancer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;

    bool logShows(const QString &text) const
    {
        return QTest::qWaitFor([&] { return m_server->log().contains(text); }, kHangMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("BAL"), QStringLiteral("alice"), kPassword, QStringLiteral("Clerk"), true,
                                              &error) > 0,
                 qPrintable(error));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        m_server->listenForBalancer();
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        QVERIFY(QFile::exists(m_server->balancerSocket()));
    }

    void cleanupTestCase()
    {
        m_server.reset();
        m_db.reset();
    }

    // Whatever the header claims, on the TCP port it comes from a peer that is not the balancer.
    void aHeaderOnTheTcpPortIsRefused_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QString>("claim");
        QTest::newRow("version 1") << QList<QByteArray>{v1Header("192.0.2.9")} << " claiming 192.0.2.9:5555";
        QTest::newRow("version 2") << QList<QByteArray>{v2Header()} << " claiming 192.0.2.9:5555";
        QTest::newRow("in pieces") << QList<QByteArray>{"PRO", "XY TCP4 192.0.2.9 127.0.0.1 5555 9201\r\n"}
                                   << " claiming 192.0.2.9:5555";
        QTest::newRow("broken") << QList<QByteArray>{"PROXY TCP4 nonsense\r\n"} << QString();
        QTest::newRow("the balancer's own (version 2, local)") << QList<QByteArray>{v2Header().left(12) + QByteArray("\x20\x00\x00\x00", 4)}
                                                               << QString();
    }
    void aHeaderOnTheTcpPortIsRefused()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QString, claim);
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_server->port()));
        QVERIFY(socket.waitForConnected(kHangMs));
        const QString peer = QStringLiteral("127.0.0.1:%1").arg(socket.localPort());
        for (const QByteArray &piece : pieces) {
            socket.write(piece);
            socket.flush();
            QTest::qWait(100);
        }
        QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(kHangMs));
        QVERIFY2(logShows(peer + QStringLiteral(" sent a balancer's header") + claim + QLatin1Char(';')), qPrintable(m_server->log().right(600)));
    }

    // Through the socket the client is the one the header names, logged beside the balancer's
    // process; the balancer's own connections (its health checks) leave no line.
    void theSocketNamesTheClient()
    {
        QLocalSocket check;
        check.connectToServer(m_server->balancerSocket());
        QVERIFY(check.waitForConnected(kHangMs));
        check.write(v2Header().left(12) + QByteArray("\x20\x00\x00\x00", 4));
        QVERIFY(check.waitForDisconnected(kHangMs));

        TestClient client(*m_server);
        client.setLocalSocket(m_server->balancerSocket());
        client.setSentFirst(v1Header("192.0.2.70", 40312));
        QVERIFY2(client.connectAndLogin(kAlice, kPassword), qPrintable(client.error()));
        const QString line = QStringLiteral("session start 192.0.2.70:40312 (balancer pid %1) %2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(kAlice);
        QVERIFY2(logShows(line), qPrintable(m_server->log().right(600)));
        QVERIFY(!m_server->log().contains(QLatin1String("balancer header")));
    }

    // A filter that lets alice in from one address only: the client the balancer names there
    // gets in, any other is refused, and a direct client claiming that address in a header of
    // its own does not even reach the login.
    void aLoginFilterHoldsBothWays_data()
    {
        QTest::addColumn<bool>("throughSocket");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("balancer, the filter's address") << true << v1Header("192.0.2.70") << true << true;
        QTest::newRow("balancer, another address") << true << v1Header("192.0.2.71") << true << false;
        QTest::newRow("direct, its own address") << false << QByteArray() << true << false;
        QTest::newRow("direct, claiming the filter's address") << false << v1Header("192.0.2.70") << false << false;
    }
    void aLoginFilterHoldsBothWays()
    {
        QFETCH(bool, throughSocket);
        QFETCH(QByteArray, header);
        QFETCH(bool, connects);
        QFETCH(bool, accepted);
        const QString filter = m_db->value(QStringLiteral("INSERT INTO app_filters (appname, domainname, username) "
                                                          "VALUES ('*', 'BAL', 'ALICE') RETURNING id"))
                                   .toString();
        QVERIFY(!filter.isEmpty());
        const auto lift = qScopeGuard([&] {
            m_db->exec(QStringLiteral("DELETE FROM app_filters_ip WHERE app_filters_id = %1").arg(filter));
            m_db->exec(QStringLiteral("DELETE FROM app_filters WHERE id = %1").arg(filter));
        });
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_filters_ip (app_filters_id, type, value) VALUES (%1, 'IP', '192.0.2.70')").arg(filter)));
        TestClient client(*m_server);
        if (throughSocket)
            client.setLocalSocket(m_server->balancerSocket());
        client.setSentFirst(header);
        QCOMPARE(client.connectToServer(), connects);
        if (!connects)
            return;
        QCOMPARE(client.login(kAlice, kPassword).accepted, accepted);
    }

    // The socket is the server's user's alone: a process of another user that reaches it (its
    // folder opened up here for the test) is closed unheard and logged.
    void anotherUsersProcessIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to connect as another user");
        const QByteArray folder = QFile::encodeName(m_server->varPath());
        const QByteArray path = QFile::encodeName(m_server->balancerSocket());
        QCOMPARE(::chmod(folder.constData(), 0711), 0);
        QCOMPARE(::chmod(path.constData(), 0666), 0);
        const QByteArray header = v1Header("192.0.2.80");
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Only system calls from here: 0 when the server closed the connection.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                ::_exit(4);
            // The server may judge the peer and close before the header is written:
            // a write refused with a closed pipe is the same refusal.
            const ssize_t written = ::send(fd, header.constData(), size_t(header.size()), MSG_NOSIGNAL);
            if (written < 0 && (errno == EPIPE || errno == ECONNRESET))
                ::_exit(0);
            if (written != header.size())
                ::_exit(5);
            pollfd wait{fd, POLLIN, 0};
            char byte = 0;
            ::_exit(::poll(&wait, 1, 30'000) == 1 && ::read(fd, &byte, 1) <= 0 ? 0 : 6);
        }
        int status = -1;
        QCOMPARE(::waitpid(child, &status, 0), child);
        ::chmod(path.constData(), 0600);
        ::chmod(folder.constData(), 0700);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY2(logShows(QStringLiteral("connection of user 65534 (pid %1) refused").arg(child)), qPrintable(m_server->log().right(600)));
        QVERIFY(!m_server->log().contains(QLatin1String("192.0.2.80")));
    }
};

} // namespace tst_appserver_balancer

QTEST_GUILESS_MAIN(tst_appserver_balancer::TestAppServerBalancer)
#include "tst_appserver_balancer.moc"
