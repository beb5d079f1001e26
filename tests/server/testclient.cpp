/*
 * Speaks the server's framed protocol over one blocking socket, so that tests can call it without
 * an event loop. Connecting picks the route (TCP or Unix socket, with or without TLS), and login
 * then sets the payload state that later frames are wrapped and unwrapped with. Requests go out
 * through send() with an id. Arriving bytes pass through the frame reader into an inbox, from
 * which take() picks the frame a caller wants and leaves the rest. A connection has to stand
 * before login, and login has to succeed before the calls that need a session.
 */
#include "testclient.h"

#include "appserverprocess.h"
#include "common/messages.h"
#include "common/protocolerror.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Only the address of the server object is kept and it is read again at each connect, so that
// object must outlive the client's last connectToServer().
TestClient::TestClient(const AppServerProcess &server)
    : m_server(&server)
    , m_socket(std::make_unique<QSslSocket>())
{
}

TestClient::TestClient(TestEndpoint endpoint)
    : m_endpoint(std::move(endpoint))
    , m_socket(std::make_unique<QSslSocket>())
{
}

TestEndpoint TestClient::endpoint() const
{
    if (!m_server)
        return m_endpoint;
    return {m_server->port(), m_server->isTls(), m_server->certificatePath()};
}

bool TestClient::connectPlain(const TestEndpoint &server)
{
    if (!m_localSocket.isEmpty()) {
        const QByteArray path = QFile::encodeName(m_localSocket);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The path needs room for its closing zero, so one that exactly fills sun_path is refused
        // too. Where the field holds 108 bytes, 107 is the longest path that passes.
        if (size_t(path.size()) >= sizeof address.sun_path) {
            m_error = QStringLiteral("the socket path is too long");
            return false;
        }
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            // The error text is built before close(), which could overwrite errno.
            m_error = QStringLiteral("cannot connect to %1: %2").arg(m_localSocket, QString::fromLocal8Bit(std::strerror(errno)));
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        // On success the socket owns the descriptor and closes it later; on failure it is still
        // ours to close. The descriptor is already connected, so this branch has no
        // waitForConnected().
        if (!m_socket->setSocketDescriptor(fd)) {
            m_error = m_socket->errorString();
            ::close(fd);
            return false;
        }
    } else {
        // Binding has to come before connecting, as it fixes the address the server sees the
        // client come from.
        if (!m_sourceAddress.isEmpty() && !m_socket->bind(QHostAddress(m_sourceAddress))) {
            m_error = m_socket->errorString();
            return false;
        }
        m_socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(server.port));
        if (!m_socket->waitForConnected(m_connectTimeoutMs)) {
            m_error = m_socket->errorString();
            return false;
        }
    }
    if (!m_sentFirst.isEmpty()) {
        m_socket->write(m_sentFirst);
        // These bytes are written while the socket is still unencrypted, so they go in clear and
        // ahead of the handshake that connectToServer() starts afterwards.
        m_socket->waitForBytesWritten(kHangMs);
    }
    return true;
}

bool TestClient::connectToServer()
{
    const TestEndpoint server = endpoint();
    if (server.tls) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // This replaces the system's authorities, so only a certificate that chains to one from
        // this path is accepted.
        configuration.setCaCertificates(QSslCertificate::fromPath(server.certificatePath));
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        m_socket->setSslConfiguration(configuration);
        // With no special route, connection and handshake are one step. Otherwise the handshake
        // must be started by hand after the plain connection, and each of the two phases gets its
        // own timeout.
        if (m_sourceAddress.isEmpty() && m_localSocket.isEmpty() && m_sentFirst.isEmpty()) {
            m_socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(server.port));
        } else {
            if (!connectPlain(server))
                return false;
            // The server's certificate names the loopback address the client meant.
            m_socket->setPeerVerifyName(QStringLiteral("127.0.0.1"));
            m_socket->startClientEncryption();
        }
        if (!m_socket->waitForEncrypted(m_connectTimeoutMs)) {
            m_error = QStringLiteral("TLS handshake failed: ") + m_socket->errorString();
            return false;
        }
        return true;
    }
    return connectPlain(server);
}

quint32 TestClient::send(FrameKind kind, const QByteArray &plainBody, std::optional<quint32> requestId)
{
    // The argument is evaluated even when an id is given, so each send uses up a number. On a
    // fresh client the login takes 1, the acknowledgement goes out as 0 but moves the counter from
    // 2 to 3, and the first query gets 3.
    const quint32 id = requestId.value_or(m_nextId++);
    sendRaw(Frame{kind, id, m_payload.clientWrap(plainBody)}.encode());
    return id;
}

void TestClient::sendRaw(const QByteArray &bytes)
{
    m_socket->write(bytes);
    m_socket->flush();
}

// True means that bytes came, not that a frame is complete: the loop may make no pass at all, and
// callers have to look in the inbox again.
bool TestClient::readMore(int timeoutMs)
{
    if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(timeoutMs))
        return false;
    m_reader.append(m_socket->readAll());
    try {
        while (std::optional<Frame> frame = m_reader.next()) {
            // The body is copied before unwrapping overwrites it, so that lastWireBody() can show
            // what crossed the wire.
            const QByteArray wireBody = frame->body;
            frame->body = m_payload.clientUnwrap(frame->body);
            m_inbox.append({*frame, wireBody});
        }
    } catch (const ProtocolError &error) {
        m_error = error.message();
        m_socket->abort();
        return false;
    }
    return true;
}

std::optional<Frame> TestClient::take(const std::function<bool(const Frame &)> &wanted, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The inbox is searched before anything is read, oldest first, so frames with the same id
        // come out in order of arrival. With ids 4, 0, 5 waiting, a call for 5 takes the third and
        // leaves the others.
        for (qsizetype i = 0; i < m_inbox.size(); ++i) {
            if (wanted(m_inbox.at(i).frame)) {
                const Received received = m_inbox.takeAt(i);
                m_lastWireBody = received.wireBody;
                return received.frame;
            }
        }
        // Time may run out between the two checks; the floor of 1 ms keeps the wait positive. A
        // failed read ends the search, whether through timeout, a closed connection or a protocol
        // error.
        if (deadline.hasExpired() || !readMore(int(qMax<qint64>(1, deadline.remainingTime()))))
            return std::nullopt;
    }
}

std::optional<Frame> TestClient::waitFor(quint32 requestId, int timeoutMs)
{
    return take([requestId](const Frame &frame) { return frame.requestId == requestId; }, timeoutMs);
}

std::optional<Frame> TestClient::waitForOneWay(int timeoutMs)
{
    // Ids handed out by send() start at 1, so 0 doesn't clash with the answer to a numbered
    // request.
    return take([](const Frame &frame) { return frame.requestId == 0; }, timeoutMs);
}

bool TestClient::waitForDisconnected(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (m_socket->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
        // Whatever still arrives is thrown away without reaching the frame reader, so frames a
        // test wants must be taken before this call. Waiting in slices of 50 ms lets the loop look
        // at the state and the deadline again.
        if (m_socket->bytesAvailable() > 0 || m_socket->waitForReadyRead(50))
            m_socket->readAll();
    }
    return m_socket->state() == QAbstractSocket::UnconnectedState;
}

LoginVerdict TestClient::login(const QString &loginName, const QString &password, const ParamList &params)
{
    const quint32 id = send(FrameKind::Login, LoginRequest{loginName, password, m_appName, m_appVersion, params}.encode());
    const std::optional<Frame> answer = waitFor(id, m_loginTimeoutMs);
    if (!answer || answer->kind != FrameKind::LoginVerdict) {
        m_error = answer ? QStringLiteral("unexpected answer kind %1").arg(int(answer->kind)) : QStringLiteral("no verdict");
        return {false, m_error, {}};
    }
    const LoginVerdict verdict = LoginVerdict::decode(answer->body);
    // A refusal leaves m_error as it was; the reason is in the verdict's message, and
    // connectAndLogin() copies it from there.
    if (!verdict.accepted)
        return verdict;
    const std::optional<Frame> settings = take(
        [](const Frame &frame) {
            // The settings are recognised by kind and number, not by the login's request id. The
            // kind is tested first so that no other body is decoded as coded parameters.
            return frame.kind == FrameKind::CodedParamList && CodedParams::decode(frame.body).number == Msg::SessionSettings;
        },
        15'000);
    if (!settings) {
        m_error = QStringLiteral("no session settings after the verdict");
        return {false, m_error, {}};
    }
    applySessionSettings(CodedParams::decode(settings->body).params, m_settings);
    // This has to precede the acknowledgement, which send() then wraps with the new payload state.
    applyToPayloadState(m_settings, m_appName, m_appVersion, loginName, m_payload);
    send(FrameKind::CodedParamList, CodedParams{Msg::SessionAck, sessionAckList(m_settings.compressionOn)}.encode(), 0);
    return verdict;
}

bool TestClient::connectAndLogin(const QString &loginName, const QString &password)
{
    if (!connectToServer())
        return false;
    const LoginVerdict verdict = login(loginName, password);
    if (!verdict.accepted && m_error.isEmpty())
        m_error = QStringLiteral("login refused: ") + verdict.message;
    return verdict.accepted;
}

TestClient::Query TestClient::query(const QString &sql, const ParamList &params)
{
    Query result;
    const quint32 id = send(FrameKind::SqlQuery, SqlStatement{sql, params}.encode());
    for (;;) {
        // The limit holds for each frame, not for the whole result, so a long result may take more
        // than a minute as long as frames keep coming.
        const std::optional<Frame> frame = waitFor(id, 60'000);
        if (!frame) {
            result.error = QStringLiteral("no answer");
            return result;
        }
        switch (frame->kind) {
        case FrameKind::ResultSetHeader:
            result.columns = ResultSetHeader::decode(frame->body).columns;
            break;
        case FrameKind::ResultSetChunk:
            // Decoding the rows needs the columns, so the header must have come before the first
            // chunk. If an error follows later, the result keeps the columns and chunk count
            // gathered so far beside the error text.
            decodeResultChunk(frame->body, result.columns, result.rows);
            ++result.chunks;
            break;
        case FrameKind::ResultSetEnd:
            result.endCount = ResultSetEnd::decode(frame->body).rowCount;
            return result;
        case FrameKind::Error:
            result.error = decodeTextBody(frame->body);
            return result;
        default:
            result.error = QStringLiteral("unexpected frame kind %1").arg(int(frame->kind));
            return result;
        }
    }
}

namespace {

// Turns the single answer frame into an Outcome. Only an ExecResult sets rows, so -1 means that no
// count came, while 0 is a statement that changed nothing.
TestClient::Outcome outcomeOf(const std::optional<Frame> &frame)
{
    TestClient::Outcome outcome;
    if (!frame) {
        outcome.error = QStringLiteral("no answer");
        return outcome;
    }
    switch (frame->kind) {
    case FrameKind::ExecResult:
        outcome.rows = ExecResult::decode(frame->body).rowsAffected;
        break;
    case FrameKind::ProcResult:
        outcome.values = decodeParamsBody(frame->body);
        break;
    case FrameKind::Answer:
        outcome.values = CodedParams::decode(frame->body).params;
        break;
    case FrameKind::Error:
        outcome.error = decodeTextBody(frame->body);
        break;
    default:
        outcome.error = QStringLiteral("unexpected frame kind %1").arg(int(frame->kind));
        break;
    }
    return outcome;
}

} // namespace

TestClient::Outcome TestClient::exec(const QString &sql, const ParamList &params)
{
    return outcomeOf(waitFor(send(FrameKind::SqlExec, SqlStatement{sql, params}.encode())));
}

TestClient::Outcome TestClient::call(const QString &procedure, const ParamList &params)
{
    return outcomeOf(waitFor(send(FrameKind::ProcCall, ProcCall{procedure, params}.encode())));
}

TestClient::Outcome TestClient::transaction(FrameKind kind, const QByteArray &body)
{
    return outcomeOf(waitFor(send(kind, body)));
}

TestClient::Outcome TestClient::request(qint32 number, const ParamList &params)
{
    return outcomeOf(waitFor(send(FrameKind::Request, CodedParams{number, params}.encode())));
}

std::unique_ptr<TestClient> loggedInClient(const AppServerProcess &server, const QString &loginName, const QString &password)
{
    auto client = std::make_unique<TestClient>(server);
    if (!client->connectAndLogin(loginName, password))
        qWarning("login of %s failed: %s", qPrintable(loginName), qPrintable(client->error()));
    return client;
}

LoginVerdict loginOnce(const AppServerProcess &server, const QString &loginName, const QString &password, const QString &from)
{
    TestClient client(server);
    // An empty address skips the bind, and the system picks the local address.
    client.setSourceAddress(from);
    if (!client.connectToServer())
        return {};
    return client.login(loginName, password);
}
