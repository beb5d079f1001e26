#include "app/session.h"

#include "core/balancersocket.h"
#include "core/proxyheader.h"

#include "app/release.h"
#include "app/requestservices.h"
#include "app/router.h"
#include "app/statementgate.h"
#include "common/daycount.h"
#include "common/messages.h"
#include "common/protocolerror.h"
#include "core/pgconnection.h"
#include "core/pgtypes.h"
#include "core/refusallog.h"
#include "core/serverlog.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QSocketNotifier>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// A client that has not logged in may send little and must log in soon; this keeps idle or
// hostile connections from holding threads and memory.
constexpr qsizetype kMaxFrameBeforeLogin = 1024 * 1024;
constexpr int kLoginTimeoutMs = 60'000;
// A balancer sends its header at once; a connection without one in this time is closed.
constexpr int kBalancerHeaderMs = 10'000;
constexpr int kMaxOffencesBeforeLogin = 3;
// A client that stops reading holds at most this much of its answers in the server's buffers,
// counted in clear and as the TLS records made of them, besides the one frame being written;
// a result's rows are not read from the database meanwhile, and a client that has not taken
// enough of it to go below this within [Limits] WriteStallTimeout is dropped.
constexpr qint64 kMaxBufferedBytes = 8 * 1024 * 1024;
// What a client sends while its request runs waits, beyond this much, in the socket's bounded
// buffer and then in the system's: a client that sends and never reads holds no more.
constexpr qint64 kMaxHeldRequestBytes = 1024 * 1024;
constexpr qint64 kSocketReadBufferBytes = 1024 * 1024;
constexpr int kCloseTimeoutMs = 5'000;
// A program whose user may no longer work shows why for this long, then closes; less than its
// wait before it tries to connect again.
constexpr int kAccessEndSeconds = 5;

bool expectsAnswer(FrameKind kind)
{
    switch (kind) {
    case FrameKind::Login:
    case FrameKind::SqlQuery:
    case FrameKind::SqlExec:
    case FrameKind::ProcCall:
    case FrameKind::TxBegin:
    case FrameKind::TxCommit:
    case FrameKind::TxRollback:
    case FrameKind::Request:
    case FrameKind::Ping:
        return true;
    default:
        return false;
    }
}

// The adapter addresses the client says it has: recorded, never trusted.
QString reportedMacs(const ParamList &params)
{
    QStringList macs;
    for (const ParamItem &item : params) {
        if (item.name().startsWith(QLatin1String("FastAdd")) && macs.size() < 8)
            macs.append(ServerLog::clean(item.toString(), 40));
    }
    return macs.join(QLatin1Char(','));
}

// The functions the sessions' texts may name, read once from the database on the server's own
// connection (the first login waits for it); a later login tries again when that failed.
void loadSessionFunctions(AuthConnections &auth, const DatabaseSettings &database)
{
    if (sessionFunctionsSet())
        return;
    BoundParams roles;
    roles.add(PgType::Text, database.sessionUser.toUtf8());
    roles.add(PgType::Text, database.adminUser.toUtf8());
    const PgResultPtr rows = auth.use([&](PgConnection &db) { return db.exec(sessionFunctionsSql(), roles); });
    SessionFunctions functions;
    for (int row = 0; row < PQntuples(rows.get()); ++row)
        addSessionFunction(functions, QString::fromUtf8(PQgetvalue(rows.get(), row, 0)),
                           QString::fromUtf8(PQgetvalue(rows.get(), row, 1)));
    setSessionFunctions(functions);
}

} // namespace

LoginThrottle::Rules checkThrottleRules()
{
    LoginThrottle::Rules rules;
    rules.firstDelayMs = 500;
    rules.maxDelayMs = 10'000;
    return rules;
}

Session::Session(qintptr socketDescriptor, const QString &address, quint64 ticket, const ServerContext &context,
                 bool behindBalancer)
    : m_descriptor(socketDescriptor)
    , m_context(context)
    , m_address(address)
    , m_behindBalancer(behindBalancer)
    , m_ticket(ticket)
    , m_pending(!behindBalancer)
{
    m_sinceTaken.start();
    m_context.registry.add(this);
}

Session::~Session()
{
    if (m_loginWaiter) {
        const QMutexLocker lock(&m_loginWaiter->mutex);
        m_loginWaiter->session = nullptr;
    }
    m_context.registry.remove(this);
    const QMutexLocker lock(&m_sqlMutex);
    m_sql.reset();
}

void Session::start()
{
    if (!m_behindBalancer) {
        watchFirstBytes();
        return;
    }
    // The client's address decides the throttles, the login filters and the cap on
    // connections not logged in.
    ProxyHeader::Parsed header;
    QString error;
    const bool read = ProxyHeader::readFrom(int(m_descriptor), kBalancerHeaderMs, &header, &error);
    // The balancer's own connection (its health check) ends here, unlogged.
    if (read && header.address.isEmpty()) {
        finish();
        return;
    }
    if (!read) {
        ServerLog::warning(QStringLiteral("connection from the %1 closed: %2").arg(m_address, error));
        finish();
        return;
    }
    m_ticket = m_context.registry.admitPending(header.address, m_context.settings.limits, this);
    if (m_ticket == 0) {
        m_descriptorOwned = false;
        m_context.registry.refuse(m_descriptor, QStringLiteral("too many connections that have not logged in (from %1, %2)")
                                                    .arg(header.client(), m_address));
        finish();
        return;
    }
    // Logged beside the client it names: whoever reads the log sees who vouched for it.
    m_balancer = m_address;
    m_address = header.address;
    m_peer = header.client();
    m_pending = true;
    takeOver();
}

// A client's first bytes are looked at before TLS takes the socket: a balancer's header here
// comes from a peer that is not the balancer (the balancer reaches the server only on its own
// socket) and claims an address that is not its own.
void Session::watchFirstBytes()
{
    m_firstBytes = std::make_unique<ProxyHeader>();
    m_firstBytesNotifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_firstBytesNotifier, &QSocketNotifier::activated, this, &Session::readFirstBytes);
    // A client that sends nothing is closed when it would be without logging in.
    m_firstBytesTimer = new QTimer(this);
    m_firstBytesTimer->setSingleShot(true);
    connect(m_firstBytesTimer, &QTimer::timeout, this, [this] {
        ServerLog::info(QStringLiteral("%1: closing: no login in time").arg(BalancerSocket::describePeer(int(m_descriptor))));
        finish();
    });
    m_firstBytesTimer->start(kLoginTimeoutMs);
}

void Session::readFirstBytes()
{
    // Only the bytes that may begin a header are taken: a client's own stay for TLS.
    const ProxyHeader::Status status = m_firstBytes->readAvailable(int(m_descriptor));
    if (status == ProxyHeader::Status::NeedMore)
        return;
    stopWatchingFirstBytes();
    if (status == ProxyHeader::Status::Invalid && !m_firstBytes->beganLikeHeader()) {
        takeOver();
        return;
    }
    const QString claim = status == ProxyHeader::Status::Complete && !m_firstBytes->result().address.isEmpty()
                              ? QStringLiteral(" claiming %1").arg(m_firstBytes->result().client())
                              : QString();
    m_descriptorOwned = false;
    m_context.registry.refuse(m_descriptor, QStringLiteral("%1 sent a balancer's header%2; only the balancer's socket takes one")
                                                .arg(BalancerSocket::describePeer(int(m_descriptor)), claim));
    finish();
}

void Session::stopWatchingFirstBytes()
{
    // Disabled at once: the socket that takes the descriptor over watches it itself.
    if (m_firstBytesNotifier) {
        m_firstBytesNotifier->setEnabled(false);
        m_firstBytesNotifier->deleteLater();
        m_firstBytesNotifier = nullptr;
    }
    if (m_firstBytesTimer) {
        // The login's time runs from the connection, not from its first bytes.
        m_loginTimeLeftMs = qMax(1, m_firstBytesTimer->remainingTime());
        m_firstBytesTimer->stop();
        m_firstBytesTimer->deleteLater();
        m_firstBytesTimer = nullptr;
    }
}

void Session::takeOver()
{
    if (m_context.settings.tls)
        m_socket = new QSslSocket(this);
    else
        m_socket = new QTcpSocket(this);
    if (!m_socket->setSocketDescriptor(m_descriptor)) {
        ServerLog::error(QStringLiteral("cannot take over a connection: ") + m_socket->errorString());
        finish();
        return;
    }
    m_descriptorOwned = false;
    m_socket->setReadBufferSize(kSocketReadBufferBytes);
    if (!m_behindBalancer)
        m_peer = m_socket->peerAddress().toString() + QLatin1Char(':') + QString::number(m_socket->peerPort());
    // Answers go out in several writes (frame header, rows, end): with Nagle's delay each small
    // answer waited for the workstation's delayed acknowledgement, about 40 ms a query.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    setKeepAlive();
    connect(m_socket, &QIODevice::readyRead, this, &Session::onReadyRead);
    connect(m_socket, &QAbstractSocket::disconnected, this, &Session::finish);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            ServerLog::warning(QStringLiteral("%1: %2").arg(describe(), m_socket->errorString()));
        if (error == QAbstractSocket::SslHandshakeFailedError || m_socket->state() == QAbstractSocket::UnconnectedState) {
            m_socket->abort();
            finish();
        }
    });
    if (auto *ssl = qobject_cast<QSslSocket *>(m_socket)) {
        ssl->setSslConfiguration(m_context.tls);
        ssl->startServerEncryption();
    }
    m_loginTimer = new QTimer(this);
    m_loginTimer->setSingleShot(true);
    connect(m_loginTimer, &QTimer::timeout, this, [this] { close(QStringLiteral("no login in time")); });
    m_loginTimer->start(m_loginTimeLeftMs > 0 ? m_loginTimeLeftMs : kLoginTimeoutMs);
}

// A client that vanished without closing (power off, cable out) is noticed by the keep-alive
// probes, so its session ends and its database connection, locks included, goes with it.
void Session::setKeepAlive()
{
    const ServerLimits &limits = m_context.settings.limits;
    if (limits.keepAliveIdle <= 0)
        return;
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int fd = int(m_socket->socketDescriptor());
    const int idle = limits.keepAliveIdle;
    const int interval = qMax(1, limits.keepAliveInterval);
    const int count = qMax(1, limits.keepAliveCount);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    // Unacknowledged data (a client gone while a result is sent) ends the connection as soon.
    const unsigned int userTimeout = unsigned(idle + interval * count) * 1000u;
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
}

void Session::endPending()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_context.registry.pendingDone(m_ticket);
}

void Session::post(std::function<void(Session &)> work)
{
    QMetaObject::invokeMethod(
        this,
        [this, work = std::move(work)] {
            const Busy busy(*this);
            try {
                work(*this);
            } catch (const ZException &error) {
                ServerLog::warning(QStringLiteral("%1: %2").arg(describe(), error.message()));
            }
        },
        Qt::QueuedConnection);
}

Session::Busy::Busy(Session &session)
    : m_session(session)
{
    ++m_session.m_busy;
}

Session::Busy::~Busy()
{
    if (--m_session.m_busy == 0 && m_session.m_finishWhenIdle)
        m_session.finish();
}

void Session::cancelQuery()
{
    const QMutexLocker lock(&m_sqlMutex);
    if (m_sql)
        m_sql->connection().cancel();
}

QString Session::describe() const
{
    const QString peer = m_balancer.isEmpty() ? m_peer : m_peer + QStringLiteral(" (") + m_balancer + QLatin1Char(')');
    return m_loginName.isEmpty() ? peer : peer + QLatin1Char(' ') + m_loginName;
}

SessionAccess Session::access() const
{
    return {m_identity.userId, m_identity.userName, m_identity.domain, m_address};
}

void Session::endForAccess(AccessRefusal refusal)
{
    if (!isLoggedIn() || m_closing || refusal == AccessRefusal::None)
        return;
    QString reason;
    QString message;
    switch (refusal) {
    case AccessRefusal::Disabled:
        reason = QStringLiteral("the user has been disabled");
        message = QStringLiteral("Your user account has been disabled. This session has ended.");
        break;
    case AccessRefusal::NoAccess:
        reason = QStringLiteral("the user no longer has access to the application in the pool");
        message = QStringLiteral("Your user no longer has access to this application in pool %1. This session has ended.")
                      .arg(m_identity.domain);
        break;
    case AccessRefusal::Filtered:
        reason = QStringLiteral("a login filter refuses the user from %1").arg(m_address);
        message = QStringLiteral("A login filter no longer lets your user work from this workstation. This session has ended.");
        break;
    case AccessRefusal::None:
        return;
    }
    // A broadcast the program shows before it closes by itself (kind 2, after the seconds): it
    // would otherwise only see its connection drop and try to log in again.
    QString quoted = message;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    sendBroadcast(QStringLiteral("\"%1\",%2,2").arg(quoted).arg(kAccessEndSeconds));
    close(reason);
}

bool Session::isConnected() const
{
    return m_socket && !m_closing && m_socket->state() == QAbstractSocket::ConnectedState;
}

void Session::sendFrame(FrameKind kind, quint32 requestId, const QByteArray &plainBody)
{
    if (!isConnected())
        return;
    QByteArray wire;
    try {
        wire = Frame{kind, requestId, m_payload.serverWrap(plainBody)}.encode();
    } catch (const ProtocolError &error) {
        ServerLog::error(QStringLiteral("%1: cannot send a frame: %2").arg(describe(), error.message()));
        wire = Frame{FrameKind::Error, requestId, m_payload.serverWrap(encodeTextBody(error.message()))}.encode();
    }
    // The client's reader refuses a longer frame and drops the connection; the request fails
    // here instead, with a message (the caller sends it as an error).
    if (wire.size() - kFrameLengthSize > kDefaultMaxFrameSize)
        throw ZException(QStringLiteral("The answer is larger than the client accepts (%1 bytes in one frame, at most %2)")
                             .arg(wire.size() - kFrameLengthSize)
                             .arg(kDefaultMaxFrameSize));
    m_socket->write(wire);
    m_socket->flush();
    // Written bytes become TLS records at once, which wait in the socket beneath: both count.
    const auto waiting = [this] {
        const auto *ssl = qobject_cast<const QSslSocket *>(m_socket);
        return m_socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
    };
    const int stallSeconds = m_context.settings.limits.writeStallTimeout;
    const QDeadlineTimer stall = stallSeconds > 0 ? QDeadlineTimer(qint64(stallSeconds) * 1000) : QDeadlineTimer(QDeadlineTimer::Forever);
    while (waiting() > kMaxBufferedBytes && m_socket->state() == QAbstractSocket::ConnectedState) {
        if (stall.hasExpired() || !m_socket->waitForBytesWritten(stall.isForever() ? -1 : int(qMax<qint64>(1, stall.remainingTime())))) {
            ServerLog::warning(describe()
                               + QStringLiteral(": the client stopped reading (%1 bytes of answers waiting for it); connection dropped")
                                     .arg(waiting()));
            m_socket->abort();
            break;
        }
    }
}

void Session::sendError(quint32 requestId, const QString &message)
{
    sendFrame(FrameKind::Error, requestId, encodeTextBody(message));
}

void Session::sendCodedMessage(qint32 number, const QString &text)
{
    sendFrame(FrameKind::CodedMessage, 0, CodedMessage{number, text}.encode());
}

void Session::sendBroadcast(const QString &text)
{
    sendFrame(FrameKind::Broadcast, 0, encodeTextBody(text));
}

void Session::sendAnswer(quint32 requestId, qint32 number, const ParamList &answer)
{
    sendFrame(FrameKind::Answer, requestId, CodedParams{number, answer}.encode());
}

void Session::close(const QString &reason, bool logged)
{
    if (m_closing || m_finished)
        return;
    m_closing = true;
    if (logged)
        ServerLog::info(QStringLiteral("%1: closing: %2").arg(describe(), reason));
    if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState) {
        finish();
        return;
    }
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        QTimer::singleShot(kCloseTimeoutMs, this, [this] {
            m_socket->abort();
            finish();
        });
}

void Session::evictIfPending()
{
    if (m_pending)
        close(QStringLiteral("a newer connection from another address took its place among those waiting to log in"));
}

void Session::finish()
{
    if (m_finished)
        return;
    // The client left while a request of this thread runs (a write of its answer failed): the
    // request may still use the database connection and the socket further up the stack, and
    // finishes first. Nothing more is sent, and no further frame is taken.
    if (m_busy > 0) {
        m_closing = true;
        m_finishWhenIdle = true;
        return;
    }
    m_finished = true;
    m_closing = true;
    if (m_loginWaiter) {
        const QMutexLocker lock(&m_loginWaiter->mutex);
        m_loginWaiter->session = nullptr;
    }
    stopWatchingFirstBytes();
    if (m_descriptorOwned) {
        m_descriptorOwned = false;
        ::close(int(m_descriptor));
    }
    if (m_loginTimer)
        m_loginTimer->stop();
    forgetIdentity();
    {
        // Closing the database connection rolls back a transaction left open.
        const QMutexLocker lock(&m_sqlMutex);
        m_sql.reset();
    }
    endPending();
    if (m_hasPlace) {
        m_hasPlace = false;
        m_context.registry.releaseSessionPlace(m_identity.userId);
    }
    if (isLoggedIn())
        ServerLog::info(QStringLiteral("session end %1 pool=%2").arg(describe(), m_identity.domain));
    m_loggedIn.storeRelease(false);
    Q_EMIT finished();
}

void Session::onReadyRead()
{
    if (m_closing) {
        m_socket->readAll();
        return;
    }
    // Frames sent while a request runs (they are read as it waits to write) are held up to a
    // bound; the rest waits in the socket until the request is done.
    if (m_processing && m_reader.pendingBytes() >= kMaxHeldRequestBytes)
        return;
    m_reader.append(m_socket->readAll());
    if (!isLoggedIn() && m_reader.currentFrameSize() > kMaxFrameBeforeLogin) {
        close(QStringLiteral("a frame of %1 bytes before login").arg(m_reader.currentFrameSize()));
        return;
    }
    // A request that is still running (its result waiting for the client to read) takes up
    // the new frames when it is done.
    if (m_processing)
        return;
    const Busy busy(*this);
    m_processing = true;
    try {
        while (!m_closing) {
            std::optional<Frame> frame = m_reader.next();
            if (!frame) {
                // What waited in the socket while a request ran gets no further signal.
                if (m_socket->bytesAvailable() <= 0)
                    break;
                m_reader.append(m_socket->readAll());
                if (!isLoggedIn() && m_reader.currentFrameSize() > kMaxFrameBeforeLogin) {
                    close(QStringLiteral("a frame of %1 bytes before login").arg(m_reader.currentFrameSize()));
                    break;
                }
                continue;
            }
            handleFrame(*frame);
        }
    } catch (const ProtocolError &error) {
        close(QStringLiteral("broken stream: ") + error.message());
    }
    m_processing = false;
}

void Session::handleFrame(const Frame &frame)
{
    const QByteArray body = m_payload.serverUnwrap(frame.body);
    const bool answerable = expectsAnswer(frame.kind);
    try {
        handleRequest(frame, body);
    } catch (const ClientGone &) {
        close(QStringLiteral("the client left during a result"));
    } catch (const ProtocolError &error) {
        ServerLog::warning(QStringLiteral("%1: malformed frame of kind %2: %3")
                               .arg(describe())
                               .arg(int(frame.kind))
                               .arg(error.message()));
        if (answerable)
            sendError(frame.requestId, QStringLiteral("Malformed request: ") + error.message());
        if (!isLoggedIn() && ++m_offences >= kMaxOffencesBeforeLogin)
            close(QStringLiteral("repeated malformed requests before login"));
    } catch (const PgError &error) {
        ServerLog::warning(QStringLiteral("%1: database error %2").arg(describe(), DatabaseCondition::logText(error.sqlState(), error.message())));
        m_context.auth->noteFailure(error);
        if (answerable)
            sendError(frame.requestId, error.message());
        bool lost = false;
        {
            const QMutexLocker lock(&m_sqlMutex);
            lost = m_sql && !m_sql->connection().isUsable();
            if (lost)
                m_sql.reset();
        }
        if (lost)
            close(QStringLiteral("the database connection was lost"));
    } catch (const ZException &error) {
        if (answerable)
            sendError(frame.requestId, error.message());
        else
            ServerLog::warning(QStringLiteral("%1: %2").arg(describe(), error.message()));
    } catch (const std::exception &error) {
        ServerLog::error(QStringLiteral("%1: %2").arg(describe(), QString::fromUtf8(error.what())));
        if (answerable)
            sendError(frame.requestId, QStringLiteral("Internal server error"));
    }
}

void Session::handleRequest(const Frame &frame, const QByteArray &body)
{
    switch (frame.kind) {
    case FrameKind::Ping:
        sendFrame(FrameKind::CodedMessage, frame.requestId, CodedMessage{Msg::Heartbeat, QString()}.encode());
        return;
    case FrameKind::Login:
        handleLogin(frame.requestId, body);
        return;
    default:
        break;
    }
    if (!isLoggedIn()) {
        refuseBeforeLogin(frame);
        return;
    }
    if (m_identity.mustChangePassword && !allowedBeforePasswordChange(frame, body)) {
        if (expectsAnswer(frame.kind))
            sendError(frame.requestId, QStringLiteral("The password must be changed first"));
        return;
    }
    switch (frame.kind) {
    case FrameKind::SqlQuery:
        m_sql->query(frame.requestId, SqlStatement::decode(body), *this);
        break;
    case FrameKind::SqlExec:
        sendFrame(FrameKind::ExecResult, frame.requestId, ExecResult{m_sql->exec(SqlStatement::decode(body))}.encode());
        break;
    case FrameKind::ProcCall: {
        const ProcCall call = ProcCall::decode(body);
        sendFrame(FrameKind::ProcResult, frame.requestId,
                  encodeParamsBody(RequestServices::isDpvPasswordCheck(call) ? RequestServices::checkDpvPassword(*this, call)
                                                                             : m_sql->call(call)));
        break;
    }
    case FrameKind::TxBegin:
        m_sql->begin();
        sendFrame(FrameKind::ExecResult, frame.requestId, ExecResult{}.encode());
        break;
    case FrameKind::TxCommit:
        // An empty body commits plainly; a parameter list carries the commit's request key.
        m_sql->commit(body.isEmpty() ? QString() : decodeParamsBody(body).asString(kRequestKeyItem));
        sendFrame(FrameKind::ExecResult, frame.requestId, ExecResult{}.encode());
        break;
    case FrameKind::TxRollback:
        m_sql->rollback();
        // A rollback also undoes an audit text given inside the transaction.
        applyWhyString();
        sendFrame(FrameKind::ExecResult, frame.requestId, ExecResult{}.encode());
        break;
    case FrameKind::Request:
    case FrameKind::CodedParamList:
        handleCoded(frame, body);
        break;
    default:
        // Kinds only a server sends: nothing to answer.
        ServerLog::warning(QStringLiteral("%1: ignored a frame of kind %2").arg(describe()).arg(int(frame.kind)));
        break;
    }
}

void Session::refuseBeforeLogin(const Frame &frame)
{
    ++m_offences;
    ServerLog::warning(QStringLiteral("%1: frame of kind %2 before login").arg(describe()).arg(int(frame.kind)));
    if (expectsAnswer(frame.kind))
        sendError(frame.requestId, QStringLiteral("Not logged in"));
    if (m_offences >= kMaxOffencesBeforeLogin)
        close(QStringLiteral("repeated requests before login"));
}

void Session::refuseLogin(quint32 requestId, const QString &refusal, const QString &message, const QString &reason,
                          const ParamList &details)
{
    LoginVerdict verdict{false, message, details};
    verdict.details.add(QStringLiteral("Refusal"), refusal);
    sendFrame(FrameKind::LoginVerdict, requestId, verdict.encode());
    // One line per refusal while they come at a human pace; a storm of them (every workstation
    // retrying through an outage, a guesser) is counted, not written line by line.
    loginRefusalLog().refused(describe(), reason);
    // One attempt per connection: guessing passwords costs a new connection each time.
    close(reason, false);
}

void Session::passwordChanged()
{
    m_identity.mustChangePassword = false;
}

// The throttle's "user" is the kind of password with the user's id (a pool's DPV password is
// guessed by its users one at a time), its "address" the workstation's.
void Session::waitBeforeCheck(const QString &kind) const
{
    const int delay = m_context.checkThrottle.delayMs(kind + QLatin1Char(':') + QString::number(m_identity.userId), m_address);
    if (delay > 0)
        QThread::msleep(ulong(delay));
}

void Session::checked(const QString &kind, bool right) const
{
    const QString key = kind + QLatin1Char(':') + QString::number(m_identity.userId);
    if (right)
        m_context.checkThrottle.succeeded(key, m_address);
    else
        m_context.checkThrottle.failed(key, m_address);
}

// A session logged in with a one-time password: the password change and the session's own
// housekeeping, nothing that reads or writes data.
bool Session::allowedBeforePasswordChange(const Frame &frame, const QByteArray &body)
{
    if (frame.kind != FrameKind::Request && frame.kind != FrameKind::CodedParamList)
        return false;
    const qint32 number = CodedParams::decode(body).number;
    return number == Msg::ChangePassword || number == Msg::SessionAck || number == Msg::WhyString ||
           number == Msg::ServerTime || number == Msg::ReportException;
}

void Session::handleLogin(quint32 requestId, const QByteArray &body)
{
    if (isLoggedIn() || m_loginUnderWay) {
        sendError(requestId, isLoggedIn() ? QStringLiteral("Already logged in") : QStringLiteral("A login is under way"));
        return;
    }
    const LoginRequest login = LoginRequest::decode(body);
    m_loginName = ServerLog::clean(login.userName, 100);
    const QString throttleName = login.userName.left(200);

    // Guessing is slowed per user and address; the wait holds only this connection's thread.
    const int delay = m_context.throttle.delayMs(throttleName, m_address);
    if (delay > 0)
        QThread::msleep(ulong(delay));

    // The client asked in time: from here on the wait is the server's.
    if (m_loginTimer)
        m_loginTimer->stop();
    m_loginFrameAtMs = m_sinceTaken.elapsed();
    if (!m_loginWaiter) {
        m_loginWaiter = std::make_shared<LoginWaiter>();
        m_loginWaiter->session = this;
    }
    // The slow password check runs among the server's few check threads; the session's thread
    // stays free meanwhile (and notices a client that leaves).
    const int retrySeconds = m_context.logins->submit(
        [waiter = m_loginWaiter, auth = m_context.auth.get(), login, address = m_address, requestId,
         queued = [] { QElapsedTimer timer; timer.start(); return timer; }()]() -> bool {
            {
                const QMutexLocker lock(&waiter->mutex);
                if (!waiter->session)
                    return false; // its client left while it waited
            }
            LoginTimes times;
            times.waitedMs = queued.elapsed();
            LoginCheck check;
            QString dbError;
            QString unavailable;
            try {
                check = checkLogin(*auth, login.userName, login.password, address);
            } catch (const PgError &error) {
                // The database's own reason goes to the log (once, see AuthConnections) and, in
                // words, to the user: the credentials were not judged, the system is away.
                dbError = DatabaseCondition::logText(error.sqlState(), error.message());
                unavailable = auth->condition().unavailableText(error.sqlState(), error.message());
            } catch (const EDatabaseError &error) {
                dbError = error.message().isEmpty() ? QStringLiteral("database error") : error.message();
            } catch (const std::exception &error) {
                // Nothing may leave a check thread; the login is told the check failed.
                dbError = QString::fromUtf8(error.what());
            }
            times.checkMs = queued.elapsed() - times.waitedMs;
            const QMutexLocker lock(&waiter->mutex);
            if (waiter->session)
                waiter->session->post([requestId, login, check, dbError, unavailable, times](Session &session) {
                    session.finishLogin(requestId, login, check, dbError, unavailable, times);
                });
            return true;
        });
    if (retrySeconds > 0) {
        ParamList details;
        details.add(QStringLiteral("RetryAfter"), retrySeconds);
        refuseLogin(requestId, QStringLiteral("Busy"),
                    QStringLiteral("The server is busy with other logins; logging in again in %1 seconds").arg(retrySeconds),
                    QStringLiteral("busy with other logins; told to try again in %1 s").arg(retrySeconds), details);
        return;
    }
    m_loginUnderWay = true;
}

void Session::finishLogin(quint32 requestId, const LoginRequest &login, const LoginCheck &check, const QString &dbError,
                          const QString &unavailable, const LoginTimes &times)
{
    m_loginUnderWay = false;
    if (m_closing || m_finished)
        return;
    const QString macs = reportedMacs(login.params);
    const QString throttleName = login.userName.left(200);
    if (!dbError.isEmpty()) {
        refuseLogin(requestId, QStringLiteral("Unavailable"),
                    unavailable.isEmpty() ? QStringLiteral("The server cannot check logins at the moment") : unavailable,
                    QStringLiteral("cannot check the login: ") + dbError);
        return;
    }
    if (!check.accepted) {
        m_context.throttle.failed(throttleName, m_address);
        refuseLogin(requestId, QStringLiteral("Password"), QStringLiteral("Login failed"),
                    QStringLiteral("login refused (%1) macs=%2").arg(check.reason, macs));
        return;
    }
    m_context.throttle.succeeded(throttleName, m_address);
    const int maxSessions = m_context.settings.limits.maxSessions;
    const int maxPerUser = m_context.settings.limits.maxSessionsPerUser;
    const SessionRegistry::Place place =
        m_context.registry.takeSessionPlace(maxSessions, check.identity.userId, maxPerUser);
    if (place == SessionRegistry::Place::ServerFull) {
        ParamList details;
        details.add(QStringLiteral("MaxUsers"), maxSessions);
        refuseLogin(requestId, QStringLiteral("ServerFull"),
                    QStringLiteral("Server full: the limit is %1 sessions").arg(maxSessions),
                    QStringLiteral("server full (%1 sessions)").arg(maxSessions), details);
        return;
    }
    if (place == SessionRegistry::Place::UserFull) {
        ParamList details;
        details.add(QStringLiteral("MaxSessionsPerUser"), maxPerUser);
        refuseLogin(requestId, QStringLiteral("UserSessions"),
                    QStringLiteral("Too many sessions: this user may have at most %1 sessions at once; "
                                   "log out of another workstation first")
                        .arg(maxPerUser),
                    QStringLiteral("user has %1 sessions already").arg(maxPerUser), details);
        return;
    }
    m_hasPlace = true;
    m_identity = check.identity;
    const qint64 checkedAtMs = m_sinceTaken.elapsed();
    try {
        loadSessionFunctions(*m_context.auth, m_context.settings.database);
        openDatabase();
    } catch (const PgError &error) {
        m_context.auth->noteFailure(error);
        refuseLogin(requestId, QStringLiteral("Unavailable"),
                    m_context.auth->condition().unavailableText(error.sqlState(), error.message()),
                    QStringLiteral("cannot open the session's database connection: ")
                        + DatabaseCondition::logText(error.sqlState(), error.message()));
        return;
    } catch (const EDatabaseError &error) {
        refuseLogin(requestId, QStringLiteral("Unavailable"), QStringLiteral("The database is not available"),
                    QStringLiteral("cannot open the session's database connection: ") + error.message());
        return;
    }
    endPending();
    m_loggedIn.storeRelease(true);
    const qint64 nowMs = m_sinceTaken.elapsed();
    // "login_ms" runs from the connection's accept to here, "connect_ms" to the client's Login
    // (TLS and the client's own pace), "queue_ms" waiting for a check thread, "check_ms" the
    // check, "reply_ms" until this thread took the result, "db_ms" the session's connection.
    ServerLog::info(QStringLiteral("session start %1 user_id=%2 role=\"%3\" pool=%4 pool_id=%5 admin=%6 app=%7 %8 macs=%9")
                        .arg(describe())
                        .arg(m_identity.userId)
                        .arg(ServerLog::clean(m_identity.role, 50), m_identity.domain)
                        .arg(m_identity.poolId)
                        .arg(m_identity.isAdmin ? QStringLiteral("yes") : QStringLiteral("no"),
                             ServerLog::clean(login.appName, 40), ServerLog::clean(login.appVersion, 20), macs)
                    + QStringLiteral(" login_ms=%1 connect_ms=%2 queue_ms=%3 check_ms=%4 reply_ms=%5 db_ms=%6")
                          .arg(nowMs)
                          .arg(m_loginFrameAtMs)
                          .arg(times.waitedMs)
                          .arg(times.checkMs)
                          .arg(qMax<qint64>(0, checkedAtMs - m_loginFrameAtMs - times.waitedMs - times.checkMs))
                          .arg(nowMs - checkedAtMs));

    // An outdated client hears of the newer release (or of changed shared files) before its
    // verdict, which it holds back until the update is done.
    for (const CodedParams &offer : Release::offersFor(m_context.settings, login.appVersion, m_identity.domain))
        sendFrame(FrameKind::CodedParamList, 0, offer.encode());

    LoginVerdict verdict;
    verdict.accepted = true;
    verdict.details.add(QStringLiteral("UserId"), m_identity.userId);
    verdict.details.add(QStringLiteral("UserName"), m_identity.userName);
    verdict.details.add(QStringLiteral("RoleId"), m_identity.roleId);
    verdict.details.add(QStringLiteral("Role"), m_identity.role);
    verdict.details.add(QStringLiteral("PoolId"), m_identity.poolId);
    verdict.details.add(QStringLiteral("PoolCode"), m_identity.domain);
    verdict.details.add(QStringLiteral("IsAdmin"), m_identity.isAdmin);
    if (m_identity.mustChangePassword)
        verdict.details.add(QStringLiteral("MustChangePassword"), true);
    sendFrame(FrameKind::LoginVerdict, requestId, verdict.encode());
    sendSessionSettings(login);
}

QString Session::databaseUser() const
{
    const DatabaseSettings &database = m_context.settings.database;
    return m_identity.isAdmin ? database.adminUser : database.sessionUser;
}

std::unique_ptr<PgConnection> Session::openSeparateConnection() const
{
    return openRegisteredConnection();
}

// A connection as the session's database role whose identity the server's own connection has
// written, before any statement of the client runs in it.
std::unique_ptr<PgConnection> Session::openRegisteredConnection(int *backendPid) const
{
    const DatabaseSettings &database = m_context.settings.database;
    PgConnection::Options options{database.host, database.port, database.name, databaseUser()};
    options.settings = m_context.settings.limits.databaseSettings();
    // A database that does not take the connection in time: the login hears so, in the client's time.
    options.connectTimeoutSeconds = m_context.settings.limits.ownStatementTimeout;
    auto db = std::make_unique<PgConnection>(options);
    const QByteArray pidText = QByteArray::number(db->backendPid());
    BoundParams params;
    params.add(PgType::Int4, pidText);
    params.add(PgType::Int4, QByteArray::number(m_identity.userId));
    params.add(PgType::Text, m_identity.userName.toUtf8());
    params.add(PgType::Int4, QByteArray::number(m_identity.poolId));
    params.add(PgType::Text, m_identity.domain.toUtf8());
    params.add(PgType::Int4, QByteArray::number(m_identity.roleId));
    params.add(PgType::Bool, m_identity.isAdmin ? QByteArray("true") : QByteArray("false"));
    // The workstation's address for the change history: the database sees only the server.
    params.add(PgType::Text, m_address.toUtf8());
    m_context.auth->use([&](PgConnection &auth) {
        auth.exec(QStringLiteral("SELECT quendrix.register_session($1, $2, $3, $4, $5, $6, $7, $8)"), params);
    });
    if (backendPid)
        *backendPid = pidText.toInt();
    return db;
}

void Session::forgetIdentity()
{
    if (m_backendPid == 0 || !m_context.auth)
        return;
    BoundParams params;
    params.add(PgType::Int4, QByteArray::number(m_backendPid));
    m_backendPid = 0;
    try {
        m_context.auth->use([&](PgConnection &auth) {
            auth.exec(QStringLiteral("DELETE FROM quendrix.app_session_identity WHERE pid = $1"), params);
        });
    } catch (const EDatabaseError &) {
        // The row matches no later backend anyway; the server clears such rows at start.
    }
}

void Session::setWhyString(const QString &text)
{
    m_whyString = text;
    applyWhyString();
}

void Session::applyWhyString()
{
    if (!m_sql)
        return;
    m_sql->setSetting(QStringLiteral("zelto.why"), m_whyString);
}

void Session::openDatabase()
{
    std::unique_ptr<PgConnection> db = openRegisteredConnection(&m_backendPid);
    const QMutexLocker lock(&m_sqlMutex);
    m_sql = std::make_unique<SqlService>(std::move(db));
    m_sql->setExportTimeout(m_context.settings.limits.exportTimeout);
}

void Session::sendSessionSettings(const LoginRequest &login)
{
    const ServerSettings &settings = m_context.settings;
    m_sessionSettings.compressionOn = settings.compression;
    m_sessionSettings.connectTime = toDayCount(QDateTime::currentDateTime());
    m_sessionSettings.encryptionMode = settings.encryption;
    m_sessionSettings.currentVersion = settings.currentVersion;
    m_sessionSettings.alternateConnections = settings.alternateConnectionsText();
    // Until the client acknowledges, every payload still goes out plain.
    applyToPayloadState(m_sessionSettings, login.appName, login.appVersion, login.userName, m_payload);
    m_payload.acknowledged = false;
    sendFrame(FrameKind::CodedParamList, 0, CodedParams{Msg::SessionSettings, sessionSettingsList(m_sessionSettings)}.encode());
}

void Session::acknowledgeSessionSettings(const ParamList &ack)
{
    m_payload.compression = m_sessionSettings.compressionOn && ack.asBoolean(kCompressionItem);
    m_payload.acknowledged = true;
}

void Session::handleCoded(const Frame &frame, const QByteArray &body)
{
    const bool request = frame.kind == FrameKind::Request;
    const CodedParams coded = CodedParams::decode(body);
    const CodedRoute *route = findCodedRoute(coded.number);
    try {
        if (!route)
            throw ZException(QStringLiteral("%1: unknown request").arg(coded.number));
        const std::optional<ParamList> answer = route->handler(*this, coded.number, request ? frame.requestId : 0, coded.params);
        if (request && answer)
            sendAnswer(frame.requestId, coded.number, *answer);
    } catch (const PgError &) {
        // Logged without the database's text, and the connection checked, by the caller.
        throw;
    } catch (const ZException &error) {
        if (request) {
            sendError(frame.requestId, error.message());
        } else if (!m_droppedNumbers.contains(coded.number)) {
            // One line per number and session: some of these come at every window change.
            m_droppedNumbers.insert(coded.number);
            ServerLog::info(QStringLiteral("%1: list dropped: %2").arg(describe(), error.message()));
        }
    }
}
