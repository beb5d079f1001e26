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

#include <utility>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// A client that has not logged in may send little and must log in soon ([Limits]
// LoginFrameTimeout); this keeps idle or hostile connections from holding threads, memory and
// the places of those that wait to log in.
constexpr qsizetype kMaxFrameBeforeLogin = 1024 * 1024;
// A balancer sends its header at once; a connection without one in this time is closed.
constexpr int kBalancerHeaderMs = 10'000;
// A client that stops reading holds at most this much of its answers in the server's buffers,
// counted in clear and as the TLS records made of them, besides the one frame being written;
// a result's rows are not read from the database meanwhile, and a client that has not taken
// enough of it to go below this within [Limits] WriteStallTimeout is dropped. While the
// answers of all sessions together pass [Limits] MaxUnreadMB, a session keeps none waiting
// beyond the frame it writes.
constexpr qint64 kMaxBufferedBytes = 8 * 1024 * 1024;
constexpr qsizetype kWriteSliceBytes = 64 * 1024;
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
        refusalLog().refused(BalancerSocket::describePeer(int(m_descriptor)), QStringLiteral("closed: no login in time"));
        finish();
    });
    m_firstBytesTimer->start(loginFrameTimeoutMs());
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
    connect(m_socket, &QIODevice::bytesWritten, this, &Session::countUnread);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            ServerLog::warning(QStringLiteral("%1: %2").arg(describe(), m_socket->errorString()));
        if (error == QAbstractSocket::SslHandshakeFailedError || m_socket->state() == QAbstractSocket::UnconnectedState) {
            m_socket->abort();
            finish();
        }
    });
    if (auto *ssl = qobject_cast<QSslSocket *>(m_socket)) {
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, &Session::countUnread);
        ssl->setSslConfiguration(m_context.tls);
        ssl->startServerEncryption();
    }
    m_loginTimer = new QTimer(this);
    m_loginTimer->setSingleShot(true);
    connect(m_loginTimer, &QTimer::timeout, this, [this] { closeBeforeLogin(QStringLiteral("no login in time")); });
    m_loginTimer->start(m_loginTimeLeftMs > 0 ? m_loginTimeLeftMs : loginFrameTimeoutMs());
}

int Session::loginFrameTimeoutMs() const
{
    const int seconds = m_context.settings.limits.loginFrameTimeout;
    // 0: no time of its own; a day keeps the timers simple.
    return seconds > 0 ? seconds * 1000 : 24 * 3600 * 1000;
}

void Session::closeBeforeLogin(const QString &reason)
{
    // Such closes come in floods (scanners, a hostile crowd): each is a refusal, rate-limited.
    refusalLog().refused(describe(), QStringLiteral("closed: ") + reason);
    close(reason, false);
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
    endWithMessage(message, reason);
}

void Session::endWithMessage(const QString &message, const QString &reason)
{
    if (m_closing)
        return;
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
    QByteArray head;
    QByteArray body;
    try {
        body = m_payload.serverWrap(plainBody);
        head = Frame::head(kind, requestId, body.size());
    } catch (const ProtocolError &error) {
        ServerLog::error(QStringLiteral("%1: cannot send a frame: %2").arg(describe(), error.message()));
        body = m_payload.serverWrap(encodeTextBody(error.message()));
        head = Frame::head(FrameKind::Error, requestId, body.size());
    }
    // The client's reader refuses a longer frame and drops the connection; the request fails
    // here instead, with a message (the caller sends it as an error).
    const qsizetype frameSize = head.size() - kFrameLengthSize + body.size();
    if (frameSize > kDefaultMaxFrameSize)
        throw ZException(QStringLiteral("The answer is larger than the client accepts (%1 bytes in one frame, at most %2)")
                             .arg(frameSize)
                             .arg(kDefaultMaxFrameSize));
    // The head, then the body in slices, each encrypted and handed on as it is written: the TLS
    // layer's own buffer grows to what one write makes of it and keeps that size for the
    // session's life, and a whole frame at once (a megabyte of a result) made it that large in
    // every session. Nor is the body copied behind its head first.
    m_socket->write(head);
    for (qsizetype at = 0; at < body.size(); at += kWriteSliceBytes) {
        m_socket->write(body.constData() + at, qMin(kWriteSliceBytes, body.size() - at));
        m_socket->flush();
    }
    m_socket->flush();
    body.clear();
    countUnread();
    const int stallSeconds = m_context.settings.limits.writeStallTimeout;
    const QDeadlineTimer stall = stallSeconds > 0 ? QDeadlineTimer(qint64(stallSeconds) * 1000) : QDeadlineTimer(QDeadlineTimer::Forever);
    while (unreadBytes() > unreadAllowance() && m_socket->state() == QAbstractSocket::ConnectedState) {
        if (stall.hasExpired() || !m_socket->waitForBytesWritten(stall.isForever() ? -1 : int(qMax<qint64>(1, stall.remainingTime())))) {
            ServerLog::warning(describe()
                               + QStringLiteral(": the client stopped reading (%1 bytes of answers waiting for it); connection dropped")
                                     .arg(unreadBytes()));
            m_socket->abort();
            break;
        }
        countUnread();
    }
    countUnread();
}

qint64 Session::unreadBytes() const
{
    // Written bytes become TLS records at once, which wait in the socket beneath: both count.
    if (!m_socket)
        return 0;
    const auto *ssl = qobject_cast<const QSslSocket *>(m_socket);
    return m_socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
}

void Session::countUnread()
{
    const qint64 now = unreadBytes();
    m_context.unreadBytes += now - m_unreadCounted;
    m_unreadCounted = now;
}

qint64 Session::unreadAllowance() const
{
    const qint64 serverBound = m_context.settings.limits.maxUnreadMB * 1024 * 1024;
    return m_context.unreadBytes.load() > serverBound ? 0 : kMaxBufferedBytes;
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
        closeBeforeLogin(QStringLiteral("a newer connection from another address took its place among those waiting to log in"));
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
    // What still waits for the client goes with the socket.
    m_context.unreadBytes -= std::exchange(m_unreadCounted, 0);
    if (m_loginWaiter) {
        const QMutexLocker lock(&m_loginWaiter->mutex);
        m_loginWaiter->session = nullptr;
    }
    stopWatchingFirstBytes();
    m_attempt.reset();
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
        m_context.registry.releaseSessionPlace(m_identity.userId, m_identity.poolId);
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
        closeBeforeLogin(QStringLiteral("a frame of %1 bytes before login").arg(m_reader.currentFrameSize()));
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
                    closeBeforeLogin(QStringLiteral("a frame of %1 bytes before login").arg(m_reader.currentFrameSize()));
                    break;
                }
                continue;
            }
            handleFrame(*frame);
        }
    } catch (const ProtocolError &error) {
        if (isLoggedIn())
            close(QStringLiteral("broken stream: ") + error.message());
        else
            closeBeforeLogin(QStringLiteral("broken stream: ") + error.message());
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
        // Before the login a client has nothing to get wrong: a malformed frame ends it at once.
        if (!isLoggedIn() && !m_loginUnderWay) {
            closeBeforeLogin(QStringLiteral("a malformed frame of kind %1: %2").arg(int(frame.kind)).arg(error.message()));
            return;
        }
        ServerLog::warning(QStringLiteral("%1: malformed frame of kind %2: %3")
                               .arg(describe())
                               .arg(int(frame.kind))
                               .arg(error.message()));
        if (answerable)
            sendError(frame.requestId, QStringLiteral("Malformed request: ") + error.message());
    } catch (const PgError &error) {
        ServerLog::warning(QStringLiteral("%1: database error %2").arg(describe(), DatabaseCondition::logText(error.sqlState(), error.message())));
        // A connection the database ended while it lay idle (a restart since the session's last
        // statement) says nothing of the database now: the session ends, the client comes back.
        if (!error.unsent())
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
    // Out of order: the client's program logs in first and sends nothing else until it is in.
    if (expectsAnswer(frame.kind))
        sendError(frame.requestId, QStringLiteral("Not logged in"));
    closeBeforeLogin(QStringLiteral("a frame of kind %1 before login").arg(int(frame.kind)));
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
