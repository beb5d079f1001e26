#pragma once

#include "common/frame.h"
#include "testwaits.h"
#include "common/payload.h"
#include "common/resultset.h"
#include "common/sessionsettings.h"

#include <QList>
#include <QSslSocket>

#include <memory>
#include <optional>

class AppServerProcess;

// Where a test client finds a server it did not start itself.
struct TestEndpoint
{
    int port = 0;
    bool tls = true;
    QString certificatePath;
};

// A small synchronous client of the application server's protocol for the tests: it wraps
// what it sends and unwraps what it gets as the real client does, applies and acknowledges
// the session settings after a login, and every call waits for its answer.
class TestClient
{
public:
    explicit TestClient(const AppServerProcess &server);
    explicit TestClient(TestEndpoint endpoint);

    // How the next connectToServer() reaches the server: from this local address (TCP), or
    // through this Unix socket instead of the TCP port (a balancer's); bytes sent in clear
    // first, as a balancer sends its PROXY header before the client's own bytes.
    void setSourceAddress(const QString &address) { m_sourceAddress = address; }
    void setLocalSocket(const QString &path) { m_localSocket = path; }
    void setSentFirst(const QByteArray &bytes) { m_sentFirst = bytes; }

    // Connects (and, for a TLS server, completes a handshake that verifies the server's
    // certificate); false with error() set when it fails.
    bool connectToServer();
    bool isConnected() const { return m_socket->state() == QAbstractSocket::ConnectedState; }
    QString error() const { return m_error; }
    QSslSocket &socket() { return *m_socket; }

    // Logs in; after an accepted verdict the session settings are awaited, applied and acknowledged.
    LoginVerdict login(const QString &loginName, const QString &password, const ParamList &params = {});
    // How long login() waits for the verdict (many logins at once take longer than one).
    void setLoginTimeout(int ms) { m_loginTimeoutMs = ms; }
    // How long connectToServer() waits for the connection and its handshake (the client's own
    // limit, for a benchmark of many at once).
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    // Connects and logs in; false with error() set when either fails.
    bool connectAndLogin(const QString &loginName, const QString &password);
    const SessionSettings &sessionSettings() const { return m_settings; }
    const PayloadState &payloadState() const { return m_payload; }

    // Sends one frame with a new request id (or the one given) and returns the id.
    quint32 send(FrameKind kind, const QByteArray &plainBody, std::optional<quint32> requestId = {});
    void sendRaw(const QByteArray &bytes);
    // The next frame with this request id; frames of other ids wait for their own calls.
    std::optional<Frame> waitFor(quint32 requestId, int timeoutMs = kHangMs);
    // The next one-way frame (request id 0) of the server.
    std::optional<Frame> waitForOneWay(int timeoutMs = kHangMs);
    bool waitForDisconnected(int timeoutMs = kHangMs);
    // The body of the frame taken last as it crossed the wire, before unwrapping.
    const QByteArray &lastWireBody() const { return m_lastWireBody; }

    // Requests with their answers decoded; a server Error comes back as the error text.
    struct Query
    {
        QList<ColumnDesc> columns;
        QList<QVariantList> rows;
        int chunks = 0;
        qint64 endCount = -1;
        QString error;
    };
    Query query(const QString &sql, const ParamList &params = {});
    struct Outcome
    {
        qint64 rows = -1;
        ParamList values;
        QString error;
    };
    Outcome exec(const QString &sql, const ParamList &params = {});
    Outcome call(const QString &procedure, const ParamList &params);
    // A transaction command; a commit may carry a body (its request key).
    Outcome transaction(FrameKind kind, const QByteArray &body = {});
    Outcome request(qint32 number, const ParamList &params = {});

private:
    // Reads what has arrived (waiting up to timeoutMs for more); false when nothing came.
    bool readMore(int timeoutMs);
    std::optional<Frame> take(const std::function<bool(const Frame &)> &wanted, int timeoutMs);

    // The server's port and transport as they are now (a test's server may restart on another).
    TestEndpoint endpoint() const;

    // Connects the socket (no TLS yet) and sends m_sentFirst; false with m_error.
    bool connectPlain(const TestEndpoint &server);

    const AppServerProcess *m_server = nullptr;
    TestEndpoint m_endpoint;
    QString m_sourceAddress;
    QString m_localSocket;
    QByteArray m_sentFirst;
    std::unique_ptr<QSslSocket> m_socket;
    FrameReader m_reader;
    PayloadState m_payload;
    SessionSettings m_settings;
    struct Received
    {
        Frame frame;
        QByteArray wireBody;
    };
    QList<Received> m_inbox;
    QByteArray m_lastWireBody;
    quint32 m_nextId = 1;
    QString m_appName = QStringLiteral("zelto");
    QString m_appVersion = QStringLiteral("5.93.0.1");
    QString m_error;
    int m_loginTimeoutMs = kHangMs;
    int m_connectTimeoutMs = kHangMs;
};

// A new client connected and logged in to server; when that fails it comes back unconnected and
// the reason is logged as a warning.
std::unique_ptr<TestClient> loggedInClient(const AppServerProcess &server, const QString &loginName, const QString &password);
// The verdict on one login of a new connection (from the local address given, or any), which
// then goes; a refusal without details when the connection fails.
LoginVerdict loginOnce(const AppServerProcess &server, const QString &loginName, const QString &password,
                       const QString &from = QString());
