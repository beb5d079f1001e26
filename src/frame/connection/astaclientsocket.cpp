/*
 * Runs the client's side of a framed request and answer protocol over one TLS or plain socket.
 * Once the socket is ready a login frame goes out; received bytes pass through the frame reader to
 * handleFrame, which queues login verdicts and server messages as signals and hands other frames
 * to the waiter registered under their request id. Calls that need an answer go through request(),
 * which sits in a nested event loop until its callback reports completion. The session counter and
 * the up flag tell whether a transaction still belongs to the current connection, and a statement
 * cut off by a lost one is kept for a resend.
 */
#include "frame/connection/astaclientsocket.h"

#include "common/messages.h"
#include "common/protocolerror.h"
#include "frame/startup/zeltoapplication.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSettings>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUuid>

namespace {

const QString LostConnectionText = QStringLiteral("The connection to the application server was lost.");
const QString ClosedConnectionText = QStringLiteral("The connection to the application server was closed.");
// Thrown only where the transaction cannot have been saved: its connection is gone before the
// commit went out, or the server answered afterwards that the commit's key is not recorded.
const QString TransactionLostText =
    QStringLiteral("The connection to the application server was lost during the transaction: nothing of it was "
                   "saved. Save again once the connection is back.");
const QString OtherPoolsRowText = QStringLiteral("This record belongs to another pool: this pool cannot add or change it.");

// The database refuses a row its row policies keep to another pool (or to another pool's
// domains) in words that name a table; the user is told in plain words.
QString PlainDatabaseText(const QString &message)
{
    // The test looks for PostgreSQL's English wording, so the same refusal in another message
    // language passes through unchanged.
    if (!message.contains(QLatin1String("violates row-level security policy")))
        return message;
    // The database's own words, with the table they name, stay in the debug log.
    DebugLog(QStringLiteral("Refused as another pool's row"), message);
    return OtherPoolsRowText;
}

// Folds Qt's socket errors into the codes of the error event. What has no case of its own, a
// failed TLS handshake for example, is reported as HostUnreachable.
int connectErrorCode(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return SocketError::ConnectionRefused;
    case QAbstractSocket::HostNotFoundError:
        return SocketError::HostNotFound;
    case QAbstractSocket::SocketTimeoutError:
        return SocketError::TimedOut;
    default:
        return SocketError::HostUnreachable;
    }
}

} // namespace

// One call waiting for its answer: the frames that came for it, or why it ended.
struct TAstaClientSocket::Waiter
{
    // The waiter lives on the stack of request(), and m_waiters only points to it. Quitting the
    // loop carries no reason, so request() reads the fields below to learn why it woke.
    QEventLoop loop;
    QTimer timer;
    QList<Frame> frames;
    bool failed = false;
    bool timedOut = false;
    QString failure;
};

TAstaClientSocket::TAstaClientSocket(QObject *parent)
    : QObject(parent)
    , m_socket(new QSslSocket(this))
    , m_keepAlive(new QTimer(this))
    , m_connectTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("AstaClient"));
    m_connectTimer->setSingleShot(true);
    connect(m_socket, &QSslSocket::connected, this, &TAstaClientSocket::onConnected);
    connect(m_socket, &QSslSocket::encrypted, this, &TAstaClientSocket::onEncrypted);
    connect(m_socket, &QSslSocket::errorOccurred, this, &TAstaClientSocket::onSocketError);
    connect(m_socket, &QSslSocket::disconnected, this, &TAstaClientSocket::onSocketDisconnected);
    connect(m_socket, &QSslSocket::sslErrors, this, &TAstaClientSocket::onSslErrors);
    connect(m_socket, &QSslSocket::readyRead, this, &TAstaClientSocket::onReadyRead);
    connect(m_keepAlive, &QTimer::timeout, this, &TAstaClientSocket::onKeepAlive);
    connect(m_connectTimer, &QTimer::timeout, this, [this] {
        if (m_sessionUp)
            return;
        // abort() can emit the socket's signals before it returns. With m_closing set their
        // handlers do nothing, so the attempt is reported once, as TimedOut.
        m_closing = true;
        m_socket->abort();
        m_closing = false;
        post([this] { Q_EMIT error(SocketError::TimedOut, QStringLiteral("Connection timed out")); });
    });
}

TAstaClientSocket::~TAstaClientSocket()
{
    // Queued events go first and the socket's signals are cut next, so nothing calls back into a
    // half-destroyed object. Calls still waiting are woken last of all and throw from their own
    // stack frames once control gets back to them.
    m_events.clear();
    disconnect(m_socket, nullptr, this, nullptr);
    failWaiters(ClosedConnectionText);
    m_socket->abort();
}

TAstaClientSocket::LoginRefusal TAstaClientSocket::RefusalOf(const ParamList &details)
{
    const ParamItem *item = details.find(QStringLiteral("Refusal"));
    const QString kind = item ? item->toString() : QString();
    if (kind == QLatin1String("ServerFull"))
        return LoginRefusal::ServerFull;
    if (kind == QLatin1String("Unavailable"))
        return LoginRefusal::Unavailable;
    if (kind == QLatin1String("Busy"))
        return LoginRefusal::Busy;
    if (kind == QLatin1String("Locked"))
        return LoginRefusal::Locked;
    // A kind this client does not know ends here just like a missing one, and so counts as a final
    // refusal.
    return LoginRefusal::Password;
}

QString TAstaClientSocket::RequestKeyItem()
{
    return QStringLiteral("__RequestKey");
}

void TAstaClientSocket::ReadIniSettings()
{
    const auto ini = OpenAppIniFile();
    // Keys of the INI's [General] section are QSettings' top-level keys.
    UseTLS = ini->value(QStringLiteral("UseTLS"), 1).toInt() != 0;
    // Without the key the path becomes empty, and Open() then leaves the check of the server to
    // the system's certificate authorities.
    CertificateFile = ini->value(QStringLiteral("ServerCertificate")).toString();
}

void TAstaClientSocket::Open()
{
    if (Busy())
        Close();
    // Marks the time in which the customConnect handler runs: Busy() is true meanwhile, and a
    // Close() from the handler clears the flag, which is how the check below sees the
    // cancellation.
    m_opening = true;
    Q_EMIT customConnect();
    if (!m_opening)
        return; // the handler closed the socket: no connection wanted
    m_opening = false;

    // A new reader drops the bytes of a frame the previous connection left half received; they
    // would otherwise be taken as the start of this connection's stream.
    m_reader = FrameReader();
    m_sessionUp = false;
    m_loggedIn = false;
    m_loginMessage.clear();
    m_loginDetails = ParamList();
    m_loginRefusal = LoginRefusal::None;
    m_loginMaxUsers = 0;
    m_loginRetryAfter = 0;
    m_mustChangePassword = false;
    const QString target = Host.isEmpty() ? Address : Host;
    if (target.isEmpty()) {
        post([this] { Q_EMIT error(SocketError::HostNotFound, QStringLiteral("No application server address is set")); });
        return;
    }
    // Covers the TCP connect and the TLS handshake together; startSession() stops it. The wait for
    // the login verdict is not covered.
    m_connectTimer->start(ConnectTimeout);
    if (!UseTLS) {
        m_socket->connectToHost(target, quint16(Port));
        return;
    }

    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_pinned.clear();
    if (!CertificateFile.isEmpty()) {
        m_pinned = QSslCertificate::fromPath(CertificateFile, QSsl::Pem);
        if (m_pinned.isEmpty()) {
            // No connect follows, so a timer left running would add a TimedOut error to the one
            // queued here.
            m_connectTimer->stop();
            const QString message = QStringLiteral("The server certificate \"%1\" cannot be read").arg(CertificateFile);
            post([this, message] { Q_EMIT error(SocketError::HostUnreachable, message); });
            return;
        }
        // Only the named certificate (or what it signed) is trusted for this server.
        config.setCaCertificates(m_pinned);
    }
    m_socket->setSslConfiguration(config);
    // The last argument is the name the certificate is checked against. A difference arrives in
    // onSslErrors as a host name mismatch.
    m_socket->connectToHostEncrypted(target, quint16(Port), target);
}

void TAstaClientSocket::Close()
{
    m_opening = false;
    // Remembered before the flag is cleared, because disconnected is reported only for a session
    // that was up, not for an attempt that is given up.
    const bool wasUp = m_sessionUp;
    m_sessionUp = false;
    m_loggedIn = false;
    m_keepAlive->stop();
    m_connectTimer->stop();
    m_closing = true;
    m_socket->abort();
    m_closing = false;
    // A statement cut off by our own close is as uncertain as one cut off by the network.
    if (!m_execsInFlight.empty()) {
        m_interrupted = m_execsInFlight.begin()->second;
        // The missing entry is what ExecSQL goes by: its own erase then finds nothing, and it
        // reports that the statement will be sent again instead of passing on the plain failure.
        m_execsInFlight.clear();
    }
    failWaiters(ClosedConnectionText);
    if (wasUp)
        post([this] { Q_EMIT disconnected(); });
}

bool TAstaClientSocket::Active() const
{
    return m_sessionUp;
}

bool TAstaClientSocket::Busy() const
{
    return m_opening || m_socket->state() != QAbstractSocket::UnconnectedState;
}

QString TAstaClientSocket::RemoteAddress() const
{
    return m_socket->peerAddress().toString();
}

quint16 TAstaClientSocket::LocalPort() const
{
    return m_socket->localPort();
}

QSslCertificate TAstaClientSocket::PeerCertificate() const
{
    return m_socket->peerCertificate();
}

void TAstaClientSocket::onConnected()
{
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // Turns off the delay that gathers small packets, so short request frames leave without
    // waiting for more data.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // With TLS this signal comes before the handshake. Starting the session here would send the
    // login with its password unencrypted, so it waits for onEncrypted.
    if (!UseTLS)
        startSession();
}

void TAstaClientSocket::onEncrypted()
{
    startSession();
}

void TAstaClientSocket::onSslErrors(const QList<QSslError> &errors)
{
    // With a pinned certificate, the server presenting exactly that certificate proves who it
    // is; a name that differs from the one dialled adds nothing and is let through. Anything
    // else keeps the handshake failing.
    if (m_pinned.isEmpty() || !m_pinned.contains(m_socket->peerCertificate()))
        return;
    for (const QSslError &e : errors) {
        // The errors are ignored together or not at all: a name mismatch alone passes, while a
        // mismatch together with an expired certificate fails the handshake.
        if (e.error() != QSslError::HostNameMismatch)
            return;
    }
    m_socket->ignoreSslErrors(errors);
}

void TAstaClientSocket::startSession()
{
    m_connectTimer->stop();
    m_sessionUp = true;
    // Gives each connection its own number. A transaction begun in session 3 is recognised as dead
    // once the count is 4, although the socket is up again.
    ++m_sessionCount;
    // Only queued here, so the login frame below is already sent when the handlers of connected
    // run.
    post([this] { Q_EMIT connected(); });
    LoginRequest login;
    login.userName = UserName;
    login.password = Password;
    login.appName = AppName;
    login.appVersion = AppVersion;
    login.params = LoginParams;
    // The login has no waiter; handleFrame compares this id to recognise an Error frame that
    // answers it.
    m_loginRequestId = nextRequestId();
    sendFrame(FrameKind::Login, m_loginRequestId, login.encode());
}

void TAstaClientSocket::onSocketError()
{
    if (m_closing)
        return;
    // A broken session usually raises both an error and a disconnect from the socket.
    // connectionLost clears m_sessionUp, so whichever handler comes second returns early and the
    // loss is reported once.
    if (m_sessionUp) {
        connectionLost(SocketError::ConnectionAborted, m_socket->errorString());
        return;
    }
    // A connect attempt (or its handshake) failed.
    m_connectTimer->stop();
    // There was no session yet, so error is queued alone, without a disconnected event.
    const int code = connectErrorCode(m_socket->error());
    const QString message = m_socket->errorString();
    post([this, code, message] { Q_EMIT error(code, message); });
}

void TAstaClientSocket::onSocketDisconnected()
{
    if (m_closing || !m_sessionUp)
        return;
    connectionLost(SocketError::ConnectionAborted, QStringLiteral("The server closed the connection"));
}

void TAstaClientSocket::connectionLost(int code, const QString &message)
{
    m_sessionUp = false;
    m_loggedIn = false;
    m_keepAlive->stop();
    if (!m_execsInFlight.empty()) {
        m_interrupted = m_execsInFlight.begin()->second;
        m_execsInFlight.clear();
    }
    failWaiters(LostConnectionText);
    // Events keep their order: handlers learn the reason from error before they see disconnected.
    post([this, code, message] { Q_EMIT error(code, message); });
    post([this] { Q_EMIT disconnected(); });
}

void TAstaClientSocket::failWaiters(const QString &message)
{
    // Only marks and wakes the waiters. Each one throws later in its own request(), whose guard
    // removes the entry, so the map does not change during this loop. A waiter busy in its frame
    // callback misses the quit but finds the failed flag afterwards.
    for (auto &[id, waiter] : m_waiters) {
        waiter->failed = true;
        waiter->failure = message;
        waiter->loop.quit();
    }
}

void TAstaClientSocket::onReadyRead()
{
    const QByteArray data = m_socket->readAll();
    if (!m_sessionUp)
        return;
    m_reader.append(data);
    try {
        while (std::optional<Frame> frame = m_reader.next()) {
            // Taken before the frame is moved away, and from the body as it came over the wire,
            // before unwrapping. Frames of 65536 bytes or more report their completion as
            // progress.
            const qsizetype size = kFrameLengthSize + kFrameHeaderSize + frame->body.size();
            handleFrame(std::move(*frame));
            if (size >= 64 * 1024)
                post([this, size] { Q_EMIT readProgress(size, size); });
            if (!m_sessionUp)
                return;
        }
    } catch (const ZException &e) {
        // The stream can no longer be trusted: drop the connection as lost.
        DebugLog(QStringLiteral("Invalid data from the application server"), e.message());
        // Keeps the signals of abort() from reporting the loss first, so connectionLost below runs
        // once and carries the message of the invalid data.
        m_closing = true;
        m_socket->abort();
        m_closing = false;
        connectionLost(SocketError::ConnectionAborted, e.message());
        return;
    }
    // What remains after the loop is an incomplete frame. A large one reports how much has arrived
    // so far, again with each further piece.
    if (const qsizetype expected = m_reader.currentFrameSize(); expected >= 64 * 1024) {
        const qsizetype received = m_reader.pendingBytes();
        post([this, expected, received] { Q_EMIT readProgress(expected, received); });
    }
}

void TAstaClientSocket::handleFrame(Frame frame)
{
    // Unwrapping comes before any decoding. A ZException thrown here or by a decoder below reaches
    // onReadyRead, which drops the connection.
    frame.body = m_payload.clientUnwrap(frame.body);
    switch (frame.kind) {
    case FrameKind::LoginVerdict: {
        const LoginVerdict verdict = LoginVerdict::decode(frame.body);
        m_loggedIn = verdict.accepted;
        m_loginMessage = verdict.message;
        m_loginDetails = verdict.details;
        m_loginRefusal = verdict.accepted ? LoginRefusal::None : RefusalOf(verdict.details);
        m_loginMaxUsers = m_loginRefusal == LoginRefusal::ServerFull
            ? int(verdict.details.asInteger(QStringLiteral("MaxUsers")))
            : 0;
        // Holds the wait between 1 and 300 seconds: a RetryAfter of 0 becomes 1, 45 stays 45 and
        // 900 becomes 300.
        m_loginRetryAfter = m_loginRefusal == LoginRefusal::Busy
            ? int(qBound(qint64(1), verdict.details.asInteger(QStringLiteral("RetryAfter")), qint64(300)))
            : 0;
        m_mustChangePassword = verdict.accepted && verdict.details.asBoolean(QStringLiteral("MustChangePassword"));
        // Pings start only with an accepted login; an interval of 0 or less leaves them off.
        if (verdict.accepted && KeepAliveInterval > 0)
            m_keepAlive->start(KeepAliveInterval);
        const bool accepted = verdict.accepted;
        // The fields above are filled before the event is queued, so a loginAttempt handler can
        // read the refusal, its limits and the message.
        post([this, accepted] { Q_EMIT loginAttempt(accepted); });
        return;
    }
    case FrameKind::CodedMessage: {
        const CodedMessage message = CodedMessage::decode(frame.body);
        post([this, message] { Q_EMIT codedMessage(message.number, message.text); });
        return;
    }
    case FrameKind::CodedParamList: {
        const CodedParams coded = CodedParams::decode(frame.body);
        post([this, coded] { Q_EMIT codedParamList(coded.number, coded.params); });
        return;
    }
    case FrameKind::Broadcast: {
        const QString text = decodeTextBody(frame.body);
        post([this, text] { Q_EMIT serverBroadcast(text); });
        return;
    }
    // A pong has nothing to deliver, and it does not extend the time-out of a waiting call; only
    // frames with that call's own id do.
    case FrameKind::Pong:
        return;
    default:
        break;
    }
    // An Error frame carries just a text and no refusal kind, so it counts as a Password refusal.
    // The test against 0 keeps frames without a request id from matching before the first login.
    if (frame.kind == FrameKind::Error && frame.requestId == m_loginRequestId && m_loginRequestId != 0) {
        m_loginMessage = decodeTextBody(frame.body);
        m_loginRefusal = LoginRefusal::Password;
        post([this] { Q_EMIT loginAttempt(false); });
        return;
    }
    const auto it = m_waiters.find(frame.requestId);
    if (it == m_waiters.end())
        return; // the answer of a call that gave up waiting
    Waiter *waiter = it->second;
    waiter->frames.append(std::move(frame));
    // Restarts the time-out with each frame of the answer. A query may stream for ten minutes as
    // long as no gap between frames reaches RequestTimeout.
    waiter->timer.start();
    waiter->loop.quit();
}

void TAstaClientSocket::sendFrame(FrameKind kind, quint32 requestId, const QByteArray &body)
{
    Frame frame;
    frame.kind = kind;
    frame.requestId = requestId;
    frame.body = m_payload.clientWrap(body);
    m_socket->write(frame.encode());
    // The frame goes out now: the encrypted socket would otherwise hand it on only from a queued
    // call, which a request sent from inside a queued call can leave waiting.
    m_socket->flush();
}

quint32 TAstaClientSocket::nextRequestId()
{
    // Skips 0 when the counter wraps: after 4294967295 comes 1. The id 0 marks one-way messages
    // and the state before any login.
    if (++m_lastRequestId == 0)
        ++m_lastRequestId;
    return m_lastRequestId;
}

void TAstaClientSocket::onKeepAlive()
{
    if (m_loggedIn)
        sendFrame(FrameKind::Ping, nextRequestId(), {});
}

void TAstaClientSocket::requireActive() const
{
    if (!m_sessionUp)
        throw ZException(QStringLiteral("There is no connection to the application server."));
}

void TAstaClientSocket::request(FrameKind kind, quint32 id, const QByteArray &body, bool databaseCall,
                                const std::function<bool(const Frame &)> &onFrame)
{
    requireActive();
    Waiter waiter;
    waiter.timer.setSingleShot(true);
    waiter.timer.setInterval(RequestTimeout);
    connect(&waiter.timer, &QTimer::timeout, &waiter.loop, [&waiter] {
        waiter.timedOut = true;
        waiter.loop.quit();
    });
    // Handlers that run inside the nested loop may delete this object. The guard below then must
    // not touch m_waiters, which went with it.
    QPointer<TAstaClientSocket> self(this);
    // Registered before the frame is sent, because an answer whose id is not in the map is
    // dropped.
    m_waiters[id] = &waiter;
    const auto unregister = qScopeGuard([&] {
        if (self)
            m_waiters.erase(id);
    });
    WaitCursor cursor;
    sendFrame(kind, id, body);
    waiter.timer.start();
    for (;;) {
        // Frames come before the failure checks, so an answer that arrived just before the
        // connection broke still completes the call.
        while (!waiter.frames.isEmpty()) {
            const Frame frame = waiter.frames.takeFirst();
            if (frame.kind == FrameKind::Error) {
                const QString message = decodeTextBody(frame.body);
                if (databaseCall)
                    throw EDatabaseError(PlainDatabaseText(message));
                throw ZException(message);
            }
            if (onFrame(frame))
                return;
        }
        if (waiter.failed)
            throw ZException(waiter.failure);
        if (waiter.timedOut)
            throw ZException(QStringLiteral("The application server did not answer in time."));
        // A handler run from here may start a call of its own. The loops nest, so this call
        // returns only after the inner one has finished, even when its own answer came first.
        waiter.loop.exec();
    }
}

void TAstaClientSocket::SendCodedMessage(int number, const QString &text)
{
    requireActive();
    // Id 0, because no answer is expected and no waiter is registered.
    sendFrame(FrameKind::CodedMessage, 0, CodedMessage{number, text}.encode());
}

void TAstaClientSocket::SendCodedParamList(int number, const ParamList &params)
{
    requireActive();
    sendFrame(FrameKind::CodedParamList, 0, CodedParams{number, params}.encode());
}

ParamList TAstaClientSocket::SendGetCodedParamList(int number, const ParamList &params)
{
    ParamList answer;
    // The false makes a server error a plain ZException, and its text is passed on as it came.
    request(FrameKind::Request, nextRequestId(), CodedParams{number, params}.encode(), false, [&](const Frame &frame) {
        if (frame.kind != FrameKind::Answer)
            throw ProtocolError(QStringLiteral("Unexpected answer to request %1").arg(number));
        answer = CodedParams::decode(frame.body).params;
        return true;
    });
    return answer;
}

qint64 TAstaClientSocket::ExecSQL(const QString &sql, const ParamList &params)
{
    ParamList sent = params;
    // A key that is already there is kept: an interrupted statement sent again must carry its
    // first key, or the server would take it for a new one.
    if (!sent.contains(RequestKeyItem()))
        sent.add(RequestKeyItem(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Drawn here rather than inside the call because the same id also names the entry in
    // m_execsInFlight.
    const quint32 id = nextRequestId();
    qint64 rows = 0;
    QPointer<TAstaClientSocket> self(this);
    const auto run = [&] {
        request(FrameKind::SqlExec, id, SqlStatement{sql, sent}.encode(), true, [&](const Frame &frame) {
            if (frame.kind != FrameKind::ExecResult)
                throw ProtocolError(QStringLiteral("Unexpected answer to a statement"));
            rows = ExecResult::decode(frame.body).rowsAffected;
            return true;
        });
    };
    if (m_inTransaction) {
        // Part of a transaction: never resent on its own, the transaction fails as a whole.
        requireLiveTransaction();
        try {
            run();
        } catch (const ZException &) {
            // If the connection went during the statement, this check throws the transaction's own
            // message instead; otherwise the statement's error goes on unchanged.
            if (self)
                requireLiveTransaction();
            throw;
        }
        return rows;
    }
    // Listed before it is sent and with its key in the parameters, so a loss at any point of the
    // wait finds a complete copy to resend.
    m_execsInFlight[id] = TInterruptedSql{sql, sent};
    try {
        run();
    } catch (const ZException &) {
        // Still listed: it failed on its own. Gone: the lost connection took it for a resend.
        if (!self || m_execsInFlight.erase(id) == 1)
            throw;
        throw ZException(QStringLiteral("The connection to the application server was lost while a statement "
                                        "was running; it will be sent again once the connection is back."));
    }
    m_execsInFlight.erase(id);
    return rows;
}

qint64 TAstaClientSocket::OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                                    const RowsCallback &onRows, const ChunkCallback &onChunk)
{
    QList<ColumnDesc> columns;
    bool haveHeader = false;
    qint64 rowCount = 0;
    // Queries are not listed in m_execsInFlight: a lost connection makes them throw, and they are
    // not kept for a resend. The callback returns false until ResultSetEnd, which keeps request()
    // waiting for more frames.
    request(FrameKind::SqlQuery, nextRequestId(), SqlStatement{sql, params}.encode(), true, [&](const Frame &frame) {
        switch (frame.kind) {
        case FrameKind::ResultSetHeader:
            columns = ResultSetHeader::decode(frame.body).columns;
            haveHeader = true;
            if (onHeader)
                onHeader(columns);
            return false;
        case FrameKind::ResultSetChunk: {
            // Chunks are decoded by the column list, so the header has to come first. The check
            // also covers chunks handed on undecoded.
            if (!haveHeader)
                throw ProtocolError(QStringLiteral("Rows arrived before their columns"));
            if (onChunk) {
                onChunk(frame.body);
                return false;
            }
            QList<QVariantList> rows;
            decodeResultChunk(frame.body, columns, rows);
            if (onRows)
                onRows(rows);
            return false;
        }
        case FrameKind::ResultSetEnd:
            rowCount = ResultSetEnd::decode(frame.body).rowCount;
            return true;
        default:
            throw ProtocolError(QStringLiteral("Unexpected answer to a query"));
        }
    });
    return rowCount;
}

ParamList TAstaClientSocket::CallProc(const QString &name, const ParamList &params)
{
    // Checked before sending: after a reconnect the call would otherwise run on the new session,
    // outside the transaction it belongs to.
    if (m_inTransaction)
        requireLiveTransaction();
    ParamList out;
    request(FrameKind::ProcCall, nextRequestId(), ProcCall{name, params}.encode(), true, [&](const Frame &frame) {
        if (frame.kind != FrameKind::ProcResult)
            throw ProtocolError(QStringLiteral("Unexpected answer to a procedure call"));
        out = decodeParamsBody(frame.body);
        return true;
    });
    return out;
}

namespace {

// One ExecResult completes a begin, commit or rollback, so the answer is either accepted at once
// or refused by a throw.
bool isExecResult(const Frame &frame)
{
    if (frame.kind != FrameKind::ExecResult)
        throw ProtocolError(QStringLiteral("Unexpected answer to a transaction command"));
    return true;
}

} // namespace

void TAstaClientSocket::BeginTransaction()
{
    request(FrameKind::TxBegin, nextRequestId(), {}, true, isExecResult);
    // Set only after the server has answered. A begin that throws leaves the client without a
    // transaction.
    m_inTransaction = true;
    m_transactionSession = m_sessionCount;
}

void TAstaClientSocket::requireLiveTransaction() const
{
    // Both tests are needed: after a loss without reconnect the counts are still equal and only
    // the flag shows it, while after a reconnect the flag is true again and only the count
    // differs.
    if (m_transactionSession != m_sessionCount || !m_sessionUp)
        throw ZException(TransactionLostText);
}

void TAstaClientSocket::Commit()
{
    // Without a transaction opened through BeginTransaction the command goes to the server as it
    // is, with no key and no check for a lost answer.
    if (!m_inTransaction) {
        request(FrameKind::TxCommit, nextRequestId(), {}, true, isExecResult);
        return;
    }
    // Runs on a return and on a throw alike, so a failed commit ends the transaction for the
    // client too.
    const auto forget = qScopeGuard([this] { m_inTransaction = false; });
    requireLiveTransaction();
    // The key is recorded by the commit itself, so the server can tell afterwards whether this
    // transaction committed.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ParamList keyed;
    keyed.add(RequestKeyItem(), key);
    QPointer<TAstaClientSocket> self(this);
    try {
        request(FrameKind::TxCommit, nextRequestId(), encodeParamsBody(keyed), true, isExecResult);
    } catch (const ZException &) {
        if (!self)
            throw;
        if (m_transactionSession == m_sessionCount && m_sessionUp) {
            // The server refused the commit; whatever is left of the transaction goes.
            try {
                // An error of this rollback is swallowed on purpose: the rethrow below gives the
                // caller the reason the commit failed.
                request(FrameKind::TxRollback, nextRequestId(), {}, true, isExecResult);
            } catch (const ZException &) {
            }
            throw;
        }
        // A recorded key means the commit went through and only its answer was lost, so Commit
        // returns as a success.
        if (!resolveLostCommit(key))
            throw ZException(TransactionLostText);
    }
}

bool TAstaClientSocket::resolveLostCommit(const QString &key)
{
    // The answer went with the connection: wait for the session to come back and ask.
    QPointer<TAstaClientSocket> self(this);
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Wakes the loop every 50 ms to test the conditions again. Nothing here reconnects; the wait
    // relies on Open() being called elsewhere and ends when a login is accepted under a new
    // session number, say 4 after a transaction of session 3.
    poll.start(50);
    // A loop that returns at once (the program is ending) stops the wait too.
    while (self && !(m_loggedIn && m_sessionCount != m_transactionSession) && waited.elapsed() < CommitResolveTimeout) {
        if (loop.exec() != 0)
            break;
    }
    // The outcome is unknown here, which differs from a definite no: the caller gets a text that
    // asks for a check instead of one that says nothing was saved.
    if (!self || !m_loggedIn || m_sessionCount == m_transactionSession)
        throw ZException(QStringLiteral("The connection to the application server was lost while the changes were being "
                                        "saved, and it is not known whether they were saved. Check before saving again."));
    ParamList ask;
    ask.add(RequestKeyItem(), key);
    return SendGetCodedParamList(Msg::CommitStatus, ask).asBoolean(QStringLiteral("Committed"));
}

void TAstaClientSocket::Rollback()
{
    const bool live = !m_inTransaction || (m_transactionSession == m_sessionCount && m_sessionUp);
    // Cleared before the request, so a rollback that throws still leaves the client outside the
    // transaction.
    m_inTransaction = false;
    // A transaction of a lost connection was dropped by the server with the connection.
    if (live)
        request(FrameKind::TxRollback, nextRequestId(), {}, true, isExecResult);
}

std::optional<TInterruptedSql> TAstaClientSocket::TakeInterruptedSql()
{
    // Leaves the member empty, so a second call gets nothing and the statement is not handed out
    // twice.
    return std::exchange(m_interrupted, std::nullopt);
}

void TAstaClientSocket::post(std::function<void()> event)
{
    m_events.append(std::move(event));
    // One scheduled dispatch serves all events queued until it runs.
    if (m_dispatchScheduled)
        return;
    m_dispatchScheduled = true;
    QMetaObject::invokeMethod(this, &TAstaClientSocket::dispatchEvents, Qt::QueuedConnection);
}

void TAstaClientSocket::dispatchEvents()
{
    // Cleared before the handlers run. An event posted while one of them waits in a nested loop
    // can then schedule a dispatch of its own instead of being held up until that handler returns.
    m_dispatchScheduled = false;
    QPointer<TAstaClientSocket> self(this);
    // A handler may wait for answers; events that come meanwhile are handed out by a nested
    // dispatch, in order, and this loop then finds the queue empty.
    while (self && !m_events.isEmpty()) {
        // Removed from the queue before it runs, so a nested dispatch goes on with the next event
        // and does not repeat this one.
        const std::function<void()> event = m_events.takeFirst();
        // Qt does not support exceptions passing through its event loop. Each event is caught by
        // itself, so the ones after it still go out.
        try {
            event();
        } catch (const ZException &e) {
            ReportEventHandlerError(e.message());
        } catch (const std::exception &e) {
            ReportEventHandlerError(QString::fromUtf8(e.what()));
        }
    }
}

void ReportEventHandlerError(const QString &message)
{
    // The cast gives null when there is no application object or it is of another class, and the
    // message then goes to the log.
    if (auto *app = qobject_cast<TZeltoApplication *>(QCoreApplication::instance()))
        app->HandleException(message);
    else
        qWarning().noquote() << "Unhandled error in a connection event:" << message;
}
