// The running licence parser keeps its door: connections that never finish a handshake hold up
// no real request (beyond its caps per address and in all they are closed at once, the
// heaviest address giving way when all places are taken), and every refused connection or
// request leaves one log line naming the peer and the reason.
#include "testwaits.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace tst_licenseparser_door {

namespace {

struct Answer
{
    int status = 0;
    quint16 localPort = 0;
    QString failure;
};

} // namespace

class TestLicenseParserDoor : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_parser;
    int m_port = 0;
    QByteArray m_log;

    QString certificate() const { return m_dir.filePath(QStringLiteral("server.crt")); }

    bool start(const QStringList &options = {})
    {
        m_parser = std::make_unique<QProcess>();
        m_log.clear();
        connect(m_parser.get(), &QProcess::readyReadStandardError, this, [this] { m_log += m_parser->readAllStandardError(); });
        m_parser->start(qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bin/zelto-licenseparser"),
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--certificate"), certificate(),
                                    QStringLiteral("--key"), m_dir.filePath(QStringLiteral("server.key"))}
                            + options);
        if (!m_parser->waitForStarted(kHangMs))
            return false;
        const QDeadlineTimer deadline(kHangMs);
        while (!m_parser->canReadLine() && m_parser->state() == QProcess::Running && !deadline.hasExpired())
            m_parser->waitForReadyRead(100);
        const QByteArray line = m_parser->readLine().trimmed();
        m_port = line.mid(line.lastIndexOf(' ') + 1).toInt();
        return line.contains("listening on port") && m_port > 0;
    }

    // The lines of the parser's log that contain text.
    QStringList logLines(const QString &text)
    {
        QCoreApplication::processEvents();
        QStringList found;
        for (const QByteArray &line : m_log.split('\n')) {
            if (line.contains(text.toUtf8()))
                found << QString::fromUtf8(line);
        }
        return found;
    }

    // A TCP connection from the address that never starts its handshake.
    std::unique_ptr<QTcpSocket> idle(const QString &from)
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(from));
        socket->connectToHost(QHostAddress::LocalHost, quint16(m_port));
        socket->waitForConnected(kHangMs);
        return socket;
    }

    // One HTTPS request from 127.0.0.1 that trusts only the parser's certificate.
    Answer request(const QByteArray &head, const QByteArray &body)
    {
        QSslSocket socket;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(certificate()));
        socket.setSslConfiguration(tls);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(m_port));
        Answer answer;
        if (!socket.waitForEncrypted(kHangMs)) {
            answer.failure = socket.errorString();
            return answer;
        }
        answer.localPort = socket.localPort();
        socket.write(head + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray reply;
        const QDeadlineTimer deadline(kHangMs);
        while (!reply.contains("\r\n") && !deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
            socket.waitForReadyRead(100);
            reply += socket.readAll();
        }
        reply += socket.readAll();
        answer.status = reply.split(' ').value(1).toInt();
        if (answer.status == 0)
            answer.failure = QStringLiteral("no answer: ") + socket.errorString();
        return answer;
    }

    static QByteArray scan()
    {
        return QByteArrayLiteral("{\"BarcodeString\":\"ANSI 636010090002DL00410278ZF03190008DLDAQW426-118-90-311-0\\n"
                                 "DCSWALKIN\\nDACDORA\\n\"}");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                       m_dir.filePath(QStringLiteral("server.key")), QStringLiteral("-out"), certificate()});
        QVERIFY(openssl.waitForFinished(kHangMs) && openssl.exitCode() == 0);
    }

    void cleanup()
    {
        if (m_parser) {
            m_parser->kill();
            m_parser->waitForFinished(kHangMs);
        }
    }

    // 81 connections of one address that never start their handshake: those past the
    // address's cap are closed at once, each with its line, and a request of another address is
    // answered while the others still wait for their own time to run out.
    void idleConnectionsHoldUpNoRequest()
    {
        QVERIFY(start());
        std::vector<std::unique_ptr<QTcpSocket>> idleOnes;
        for (int i = 0; i < 81; ++i)
            idleOnes.push_back(idle(QStringLiteral("127.0.0.2")));
        const auto closed = [&idleOnes] {
            QCoreApplication::processEvents();
            return std::count_if(idleOnes.cbegin(), idleOnes.cend(), [](const auto &socket) {
                return socket->state() == QAbstractSocket::UnconnectedState;
            });
        };
        QTRY_COMPARE_WITH_TIMEOUT(closed(), 81L - 64L, kHangMs);
        QTRY_COMPARE_WITH_TIMEOUT(logLines(QStringLiteral("too many open connections from 127.0.0.2")).size(), 17, kHangMs);
        QVERIFY(logLines(QStringLiteral("too many open connections")).first().contains(QStringLiteral("refused 127.0.0.2:")));

        const Answer answer = request("POST /parse HTTP/1.1", scan());
        QVERIFY2(answer.failure.isEmpty(), qPrintable(answer.failure));
        QCOMPARE(answer.status, 200);
        // The idle ones were not given up to make room for it.
        QCOMPARE(closed(), 81L - 64L);
        // A good request is not a refusal.
        QVERIFY(logLines(QStringLiteral(":%1:").arg(answer.localPort)).isEmpty());
    }

    // When every place is taken, the address holding the most gives up its oldest to another.
    void theHeaviestAddressGivesWay()
    {
        QVERIFY(start({QStringLiteral("--max-connections"), QStringLiteral("3"), QStringLiteral("--max-per-address"), QStringLiteral("2")}));
        auto first = idle(QStringLiteral("127.0.0.2"));
        auto second = idle(QStringLiteral("127.0.0.2"));
        auto other = idle(QStringLiteral("127.0.0.3"));
        QVERIFY(!first->waitForDisconnected(200));
        const quint16 firstPort = first->localPort(); // a closed socket forgets it
        const Answer answer = request("POST /parse HTTP/1.1", scan());
        QCOMPARE(answer.status, 200);
        QVERIFY(first->state() == QAbstractSocket::UnconnectedState || first->waitForDisconnected(kHangMs));
        QVERIFY(second->state() == QAbstractSocket::ConnectedState && other->state() == QAbstractSocket::ConnectedState);
        QTRY_COMPARE_WITH_TIMEOUT(logLines(QStringLiteral("took its place")).size(), 1, kHangMs);
        QVERIFY(logLines(QStringLiteral("took its place")).first().contains(QStringLiteral("refused 127.0.0.2:%1").arg(firstPort)));
    }

    void badRequestsAreLogged_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a POST") << QByteArray("GET /parse HTTP/1.1") << QByteArray() << 405
                                    << QStringLiteral("request answered 405: not a POST: \"GET /parse HTTP/1.1\"");
        QTest::newRow("no JSON") << QByteArray("POST /parse HTTP/1.1") << QByteArray("BarcodeString=x") << 400
                                 << QStringLiteral("request answered 400: ");
        QTest::newRow("no licence in the scan") << QByteArray("POST /parse HTTP/1.1") << QByteArray("{\"BarcodeString\":\"hello\"}")
                                                << 422 << QStringLiteral("request answered 422: ");
    }
    void badRequestsAreLogged()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QVERIFY(start());
        const Answer answer = request(head, body);
        QCOMPARE(answer.status, status);
        const QString line = QStringLiteral("refused 127.0.0.1:%1: %2").arg(answer.localPort).arg(reason);
        QTRY_COMPARE_WITH_TIMEOUT(logLines(line).size(), 1, kHangMs);
    }

    // A client speaking plain HTTP to the TLS port, and connections that never finish: each
    // line names the peer and why it was closed.
    void connectionsThatFailAreLoggedWithTheReason()
    {
        QVERIFY(start({QStringLiteral("--request-seconds"), QStringLiteral("1")}));
        QTcpSocket plain;
        plain.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        QVERIFY(plain.waitForConnected(kHangMs));
        const QString plainPeer = QStringLiteral("refused 127.0.0.1:%1: ").arg(plain.localPort());
        plain.write("POST /parse HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
        QVERIFY(plain.waitForDisconnected(kHangMs));
        QTRY_COMPARE_WITH_TIMEOUT(logLines(plainPeer).size(), 1, kHangMs);
        // OpenSSL's own words, not a bare "failed".
        QVERIFY2(logLines(plainPeer).first().contains(QStringLiteral("http request"), Qt::CaseInsensitive),
                 qPrintable(logLines(plainPeer).first()));

        auto silent = idle(QStringLiteral("127.0.0.1"));
        const quint16 silentPort = silent->localPort();
        QVERIFY(silent->waitForDisconnected(kHangMs));
        QTRY_COMPARE_WITH_TIMEOUT(logLines(QStringLiteral("refused 127.0.0.1:%1: closed: no TLS handshake in time").arg(silentPort)).size(),
                                  1, kHangMs);
    }
};

} // namespace tst_licenseparser_door

QTEST_GUILESS_MAIN(tst_licenseparser_door::TestLicenseParserDoor)
#include "tst_licenseparser_door.moc"
