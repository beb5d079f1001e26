#include "bidsession.h"

#include "bidconnection.h"
#include "bidiohub.h"
#include "bidserver.h"
#include "common/messages.h"
#include "common/payload.h"
#include "common/protocolerror.h"
#include "passwordhash.h"
#include "webpassword.h"
#include "serverlog.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

BidSession::BidSession(quint64 id, BidServer &server, BidConnection *connection, int ioThread)
    : QObject(&server)
    , m_id(id)
    , m_server(server)
    , m_connection(connection)
    , m_ioThread(ioThread)
    , m_loginTimer(new QTimer(this))
{
    m_loginTimer->setSingleShot(true);
    connect(m_loginTimer, &QTimer::timeout, this, [this] { drop(QStringLiteral("no login in time")); });
    m_loginTimer->start(server.settings().loginTimeoutSeconds * 1000);
}

BidSession::~BidSession() = default;

void BidSession::drop(const QString &reason)
{
    if (m_dropped)
        return;
    m_dropped = true;
    if (!reason.isEmpty())
        ServerLog::info(QStringLiteral("%1 %2: closed, %3").arg(m_address, ServerLog::clean(m_userName), reason));
    Q_EMIT ended(this);
    QMetaObject::invokeMethod(m_connection, &BidConnection::close, Qt::QueuedConnection);
    deleteLater();
}

void BidSession::sendEncoded(const QByteArray &frames)
{
    if (m_dropped)
        return;
    m_server.hub(m_ioThread)->post(m_connection, frames);
}

void BidSession::sendList(FrameKind kind, quint32 requestId, qint32 number, const ParamList &params)
{
    // Clients that have not asked for a wrapping get the plain payload.
    const QByteArray body = serverWrapOutgoing(CodedParams{number, params}.encode(), EncryptionNone, false, {});
    sendEncoded(Frame{kind, requestId, body}.encode());
}

void BidSession::takeFrames(const QList<Frame> &frames)
{
    try {
        for (const Frame &frame : frames) {
            if (m_dropped)
                return;
            handle(frame);
        }
    } catch (const ProtocolError &error) {
        drop(QStringLiteral("bad frame: ") + error.message());
    }
}

void BidSession::handle(const Frame &frame)
{
    if (!m_loggedIn) {
        if (frame.kind == FrameKind::Login && !m_loggingIn)
            startLogin(frame);
        else
            drop(QStringLiteral("frame before the login"));
        return;
    }
    switch (frame.kind) {
    case FrameKind::CodedParamList:
        handleList(CodedParams::decode(serverUnwrapIncoming(frame.body)));
        return;
    case FrameKind::Request:
        handleBid(frame.requestId, CodedParams::decode(serverUnwrapIncoming(frame.body)));
        return;
    case FrameKind::Ping:
        sendEncoded(Frame{FrameKind::Pong, frame.requestId, {}}.encode());
        return;
    default:
        drop(QStringLiteral("frame of kind %1 is not taken here").arg(int(frame.kind)));
    }
}

void BidSession::startLogin(const Frame &frame)
{
    m_loggingIn = true;
    const LoginRequest login = LoginRequest::decode(serverUnwrapIncoming(frame.body));
    const QString name = login.userName.trimmed();
    const int slash = name.indexOf(QLatin1Char('\\'));
    m_kind = slash > 0 ? Kind::Console : Kind::Bidder;
    m_userName = name.left(100);
    m_loginText = login.userName.left(200);
    const quint32 requestId = frame.requestId;
    const int delay = m_server.throttle().delayMs(login.userName, m_address);
    QPointer<BidSession> self(this);
    QTimer::singleShot(delay, this, [this, self, login, name, slash, requestId] {
        if (LoginThrottle::hasControlCharacters(login.userName)) {
            finishLogin(requestId, false, QStringLiteral("a control character in the login name"));
            return;
        }
        try {
            if (m_kind == Kind::Console) {
                const auto console = m_server.database().checkTicket(name.left(slash), name.mid(slash + 1), login.password);
                if (console) {
                    m_userId = console->userId;
                    m_poolId = console->poolId;
                }
                finishLogin(requestId, console.has_value(), QStringLiteral("wrong or expired ticket"));
                return;
            }
            const auto bidder = m_server.database().bidderLogin(name);
            const QString hash = bidder ? bidder->passwordHash : QString();
            const int bidderId = bidder ? bidder->bidderId : 0;
            // The slow hash runs beside the event loop, which keeps serving the others.
            QThreadPool::globalInstance()->start([self, hash, bidderId, requestId, password = login.password] {
                const bool right = !hash.isEmpty() && verifyWebPassword(password, hash);
                if (hash.isEmpty())
                    spendPasswordCheckTime(password);
                // The session may be gone by now: the answer goes through the application
                // object and looks for it there.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, right, bidderId, requestId] {
                        if (!self)
                            return;
                        self->m_bidderId = right ? bidderId : 0;
                        self->finishLogin(requestId, right, QStringLiteral("wrong login or password"));
                    },
                    Qt::QueuedConnection);
            });
        } catch (const EDatabaseError &error) {
            ServerLog::warning(QStringLiteral("login check failed: ") + error.message());
            finishLogin(requestId, false, QStringLiteral("the database cannot be reached"));
        }
    });
}

void BidSession::finishLogin(quint32 requestId, bool accepted, const QString &reason)
{
    if (m_dropped)
        return;
    const QString &key = m_loginText;
    LoginVerdict verdict;
    verdict.accepted = accepted;
    if (!accepted) {
        if (reason != QLatin1String("the database cannot be reached"))
            m_server.throttle().failed(key, m_address);
        verdict.message = QStringLiteral("Login Failed!!!");
        const QByteArray frame = Frame{FrameKind::LoginVerdict, requestId, verdict.encode()}.encode();
        QMetaObject::invokeMethod(m_connection, [connection = m_connection, frame] { connection->sendAndFinish(frame); },
                                  Qt::QueuedConnection);
        ServerLog::info(QStringLiteral("%1 %2: login refused, %3").arg(m_address, ServerLog::clean(m_userName), reason));
        return;
    }
    m_server.throttle().succeeded(key, m_address);
    m_loggedIn = true;
    m_server.loggedIn(this);
    m_loginTimer->stop();
    tellConnection();
    verdict.details.add(QStringLiteral("Kind"), m_kind == Kind::Console ? QStringLiteral("console") : QStringLiteral("bidder"));
    if (m_kind == Kind::Bidder)
        verdict.details.add(QStringLiteral("BidderId"), qint64(m_bidderId));
    sendEncoded(Frame{FrameKind::LoginVerdict, requestId, verdict.encode()}.encode());
}

void BidSession::handleList(const CodedParams &list)
{
    if (list.number == Msg::BidHeartbeat) {
        ParamList answer;
        answer.add(QStringLiteral("dummy"), qint64(1));
        sendList(FrameKind::CodedParamList, 0, Msg::BidHeartbeat, answer);
        return;
    }
    if (list.number != Msg::BidRegister)
        return;
    const ParamItem *item = list.params.find(QStringLiteral("AuctionID"));
    if (!item) {
        m_server.unfollow(this);
        return;
    }
    const int auctionId = int(item->toInteger());
    ParamList answer;
    answer.add(QStringLiteral("AuctionID"), qint64(auctionId));
    try {
        const bool allowed = m_kind == Kind::Console ? m_server.database().consoleMayFollow(m_poolId, auctionId)
                                                     : m_server.database().bidderMayFollow(m_bidderId, auctionId);
        if (!allowed) {
            m_server.unfollow(this);
            answer.add(QStringLiteral("Registered"), qint64(0));
            answer.add(QStringLiteral("Message"), QStringLiteral("You may not follow this auction"));
            sendList(FrameKind::CodedParamList, 0, Msg::BidRegistered, answer);
            return;
        }
        answer.add(QStringLiteral("Registered"), qint64(1));
        sendList(FrameKind::CodedParamList, 0, Msg::BidRegistered, answer);
        m_server.follow(this, auctionId);
    } catch (const EDatabaseError &error) {
        answer.add(QStringLiteral("Registered"), qint64(0));
        answer.add(QStringLiteral("Message"), QStringLiteral("The bid server cannot reach its database"));
        sendList(FrameKind::CodedParamList, 0, Msg::BidRegistered, answer);
        ServerLog::warning(QStringLiteral("registration failed: ") + error.message());
    }
}

void BidSession::setAuctionId(int auctionId)
{
    m_auctionId = auctionId;
    tellConnection();
}

void BidSession::tellConnection()
{
    if (m_dropped || !isBidder() || !m_loggedIn)
        return;
    // Posted before any frame that could lead the client to bid on it.
    QMetaObject::invokeMethod(
        m_connection, [connection = m_connection, bidderId = qint64(m_bidderId), auctionId = m_auctionId] {
            connection->setBidding(bidderId, auctionId);
        },
        Qt::QueuedConnection);
}

void BidSession::handleBid(quint32 requestId, const CodedParams &request)
{
    ParamList answer;
    const auto refuse = [&](const QString &message) {
        answer.add(QStringLiteral("Result"), qint64(0));
        answer.add(QStringLiteral("Message"), message);
        sendList(FrameKind::Answer, requestId, request.number, answer);
    };
    if (request.number != Msg::PlaceBid || m_kind != Kind::Bidder)
        return refuse(QStringLiteral("Unknown request"));
    if (m_auctionId <= 0)
        return refuse(QStringLiteral("Register for an auction first"));
    // The connection has taken the bid from the bidder's rate already.
    const qint64 amount = request.params.asInteger("amt", -1);
    const qint64 maximum = request.params.asInteger("max", amount);
    const qint64 inventoryId = request.params.asInteger("inventory_id", 0);
    if (amount <= 0 || amount > 1'000'000'000 || maximum < amount || maximum > 1'000'000'000 || inventoryId <= 0
        || inventoryId > INT_MAX)
        return refuse(QStringLiteral("Invalid bid"));
    if (const QString refusal = m_server.floors().refusal(m_auctionId, inventoryId, m_bidderId, amount); !refusal.isEmpty())
        return refuse(refusal);
    // The answer comes once the database has ruled; the server's thread goes on meanwhile.
    BidServer *server = &m_server;
    const int auctionId = m_auctionId;
    m_server.bidCalls().place(
        m_id, {m_bidderId, auctionId, int(inventoryId), amount, maximum}, server,
        [server, id = m_id, requestId, number = request.number, auctionId, inventoryId](const std::optional<BidDatabase::Bid> &bid,
                                                                                       const QString &error) {
            // The bids racing a taken one are refused at once from now on, whoever is still there.
            if (bid && bid->taken)
                server->bidTaken(auctionId, inventoryId, bid->bid1, bid->holder);
            if (BidSession *session = server->session(id))
                session->answerBid(requestId, number, bid, error);
        });
}

void BidSession::answerBid(quint32 requestId, qint32 number, const std::optional<BidDatabase::Bid> &bid, const QString &error)
{
    ParamList answer;
    if (!bid) {
        ServerLog::warning(QStringLiteral("a bid failed: ") + error);
        answer.add(QStringLiteral("Result"), qint64(0));
        answer.add(QStringLiteral("Message"), QStringLiteral("The bid was not taken: the bid server cannot reach its database"));
        sendList(FrameKind::Answer, requestId, number, answer);
        return;
    }
    answer.add(QStringLiteral("Result"), qint64(bid->taken ? 1 : 0));
    answer.add(QStringLiteral("Message"), bid->message);
    answer.add(QStringLiteral("amt"), bid->amount);
    sendList(FrameKind::Answer, requestId, number, answer);
}
