#include "bid/bidsession.h"

#include "bid/bidio.h"
#include "bid/bidserver.h"
#include "bid/webpassword.h"
#include "common/messages.h"
#include "common/payload.h"
#include "common/protocolerror.h"
#include "core/passwordhash.h"
#include "core/refusallog.h"
#include "core/serverlog.h"

#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>

namespace {

const QString kDatabaseAway = QStringLiteral("the database cannot be reached");

// A clause as a message of its own: its first letter capital.
QString sentence(const QString &clause)
{
    return clause.left(1).toUpper() + clause.mid(1);
}

} // namespace

BidSession::BidSession(quint64 id, BidServer &server, BidLink *link, int ioThread)
    : QObject(&server)
    , m_id(id)
    , m_server(server)
    , m_link(link)
    , m_ioThread(ioThread)
    , m_loginTimer(new QTimer(this))
{
    m_loginTimer->setSingleShot(true);
    connect(m_loginTimer, &QTimer::timeout, this, [this] { drop(QStringLiteral("no login in time")); });
    m_sinceOpened.start();
    m_loginTimer->start(qMin(server.settings().loginFrameTimeoutSeconds, server.settings().loginTimeoutSeconds) * 1000);
}

BidSession::~BidSession() = default;

void BidSession::drop(const QString &reason)
{
    if (m_dropped)
        return;
    unfollow();
    m_dropped = true;
    m_attempt.reset();
    // A connection that never logged in was refused (a failed handshake, a forged header, no
    // login in time): such lines come in floods from scanners and are rate-limited.
    if (!reason.isEmpty() && !m_loggedIn)
        refusalLog().refused(m_peer, reason);
    else if (!reason.isEmpty())
        ServerLog::info(QStringLiteral("%1 %2: closed, %3").arg(m_peer, ServerLog::clean(m_userName), reason));
    Q_EMIT ended(this);
    m_server.io(m_ioThread).close(m_link);
    deleteLater();
}

void BidSession::sendEncoded(const QByteArray &frames)
{
    if (!m_dropped)
        m_server.io(m_ioThread).send(m_link, frames);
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
    // The login came in time: what is left of LoginTimeout is for its check.
    m_loginTimer->start(qMax<qint64>(1, qint64(m_server.settings().loginTimeoutSeconds) * 1000 - m_sinceOpened.elapsed()));
    const LoginRequest login = LoginRequest::decode(serverUnwrapIncoming(frame.body));
    const QString name = login.userName.trimmed();
    const qsizetype slash = name.indexOf(QLatin1Char('\\'));
    m_kind = slash > 0 ? Kind::Console : Kind::Bidder;
    m_userName = name.left(100);
    const quint32 requestId = frame.requestId;
    m_loginText = login.userName.left(200);
    // Lanes it will follow (as its registration will name them): a malformed list is no list.
    if (!BidRooms::parseLanes(login.params.asString("SaleLines"), &m_loginLanes))
        m_loginLanes.clear();
    // One password attempt of a name from an address waits or is checked at a time; the others
    // are refused at once. A ticket (a console's, a returning bidder's) is not guessed: a sale's
    // consoles and bidders coming back together are not held to one at a time.
    const bool password = m_kind == Kind::Bidder && login.params.asString("Ticket").isEmpty();
    if (password)
        m_attempt = m_server.throttle().beginAttempt(login.userName, m_address);
    if (password && !m_attempt) {
        finishLogin(requestId, false, QStringLiteral("another login of the name from this address is being checked"), {}, false);
        return;
    }
    const int delay = m_server.throttle().delayMs(login.userName, m_address);
    QTimer::singleShot(delay, this, [this, login, name, slash, requestId] { checkLogin(requestId, login, name, slash); });
}

void BidSession::checkLogin(quint32 requestId, const LoginRequest &login, const QString &name, qsizetype slash)
{
    if (LoginThrottle::hasControlCharacters(login.userName)) {
        finishLogin(requestId, false, QStringLiteral("a control character in the login name"));
        return;
    }
    BidServer *server = &m_server;
    const quint64 id = m_id;
    if (m_kind == Kind::Console) {
        using Console = std::optional<BidDatabase::Console>;
        m_server.work().post<Console>(
            m_id,
            [domain = name.left(slash), user = name.mid(slash + 1), ticket = login.password,
             address = m_address](BidDatabase &database) { return database.checkTicket(domain, user, ticket, address); },
            server,
            [server, id, requestId](const std::optional<Console> &console, const BidFailure &failure) {
                BidSession *self = server->session(id);
                if (!self)
                    return;
                if (!console) {
                    if (!failure.isOutage())
                        ServerLog::warning(QStringLiteral("login check failed: ") + failure.logText());
                    self->finishLogin(requestId, false, kDatabaseAway);
                    return;
                }
                if (*console) {
                    self->m_userId = (*console)->userId;
                    self->m_poolId = (*console)->poolId;
                }
                self->finishLogin(requestId, console->has_value(), QStringLiteral("wrong or expired ticket"));
            });
        return;
    }
    // A bidder who logged in before may come back with his ticket: no slow password check.
    if (const QString ticket = login.params.asString("Ticket"); !ticket.isEmpty()) {
        m_ticketLogin = true;
        m_server.work().post<int>(
            m_id, [name, ticket](BidDatabase &database) { return database.bidderTicketLogin(name, ticket); }, server,
            [server, id, requestId](const std::optional<int> &bidderId, const BidFailure &failure) {
                BidSession *self = server->session(id);
                if (!self)
                    return;
                if (!bidderId && !failure.isOutage())
                    ServerLog::warning(QStringLiteral("login check failed: ") + failure.logText());
                self->m_bidderId = bidderId.value_or(0);
                self->finishLogin(requestId, self->m_bidderId > 0, bidderId ? QStringLiteral("wrong or expired ticket") : kDatabaseAway);
            });
        return;
    }
    using Bidders = QList<BidDatabase::BidderLogin>;
    m_server.work().post<Bidders>(
        m_id, [name](BidDatabase &database) { return database.bidderLogins(name); }, server,
        [server, id, requestId, password = login.password](const std::optional<Bidders> &bidders, const BidFailure &failure) {
            BidSession *self = server->session(id);
            if (!self)
                return;
            if (!bidders) {
                if (!failure.isOutage())
                    ServerLog::warning(QStringLiteral("login check failed: ") + failure.logText());
                self->finishLogin(requestId, false, kDatabaseAway);
                return;
            }
            self->checkBidderPassword(requestId, password, *bidders);
        });
}

void BidSession::checkBidderPassword(quint32 requestId, const QString &password, const QList<BidDatabase::BidderLogin> &bidders)
{
    BidServer *server = &m_server;
    const quint64 id = m_id;
    // The slow hash runs beside the event thread, which keeps serving the others. The session
    // may be gone by the time it ends: the answer looks for it by its id. A name may be a login
    // in several domains: the one whose password this is logs in, and none when more than one's
    // is (or, past kMaxLoginsOfAName, none is tried: each costs a whole check).
    QThreadPool::globalInstance()->start([server, id, bidders, requestId, password, attempt = m_attempt]() mutable {
        int bidderId = 0;
        int matches = 0;
        if (bidders.isEmpty() || bidders.size() > kMaxLoginsOfAName) {
            spendPasswordCheckTime(password);
        } else {
            for (const BidDatabase::BidderLogin &bidder : bidders) {
                if (!bidder.passwordHash.isEmpty() && verifyWebPassword(password, bidder.passwordHash)) {
                    bidderId = bidder.bidderId;
                    ++matches;
                }
            }
        }
        const bool right = matches == 1;
        const QString reason = bidders.size() > kMaxLoginsOfAName
                                   ? QStringLiteral("the name is a login of %1 domains' bidders, more than are tried").arg(bidders.size())
                               : matches > 1 ? QStringLiteral("the password is that of several domains' logins of the name")
                                             : QStringLiteral("wrong login or password");
        // The session's own copy holds the attempt until its verdict goes out.
        attempt.reset();
        QMetaObject::invokeMethod(
            server,
            [server, id, right, bidderId, requestId, reason] {
                BidSession *self = server->session(id);
                if (!self)
                    return;
                if (!right) {
                    self->finishLogin(requestId, false, reason);
                    return;
                }
                self->m_bidderId = bidderId;
                // The ticket for coming back; without one (the database away) the login stands.
                server->work().post<QString>(
                    id, [bidderId](BidDatabase &database) { return database.issueBidderTicket(bidderId); }, server,
                    [server, id, requestId](const std::optional<QString> &ticket, const BidFailure &) {
                        if (BidSession *session = server->session(id))
                            session->finishLogin(requestId, true, QString(), ticket.value_or(QString()));
                    });
            },
            Qt::QueuedConnection);
    });
}

void BidSession::finishLogin(quint32 requestId, bool accepted, const QString &reason, const QString &ticket, bool counted)
{
    if (m_dropped)
        return;
    m_attempt.reset();
    const QString &key = m_loginText;
    LoginVerdict verdict;
    verdict.accepted = accepted;
    if (!accepted) {
        if (counted && reason != kDatabaseAway)
            m_server.throttle().failed(key, m_address);
        verdict.message = QStringLiteral("Login Failed!!!");
        m_server.io(m_ioThread).sendAndFinish(m_link, Frame{FrameKind::LoginVerdict, requestId, verdict.encode()}.encode());
        // One line each at a human pace; a storm of them (bidders retrying through an outage) is counted.
        loginRefusalLog().refused(m_peer + QLatin1Char(' ') + ServerLog::clean(m_userName), QStringLiteral("login refused, ") + reason);
        return;
    }
    m_server.throttle().succeeded(key, m_address);
    m_loggedIn = true;
    m_server.loggedIn(this);
    m_loginTimer->stop();
    tellLink();
    verdict.details.add(QStringLiteral("Kind"), m_kind == Kind::Console ? QStringLiteral("console") : QStringLiteral("bidder"));
    if (m_kind == Kind::Bidder)
        verdict.details.add(QStringLiteral("BidderId"), qint64(m_bidderId));
    if (!ticket.isEmpty())
        verdict.details.add(QStringLiteral("Ticket"), ticket);
    // Through the balancer every event would cross two processes: the client may come back
    // straight to a server and log in with its ticket (a console's stays good, a bidder has one
    // now or came with one): this one, or the one that takes the followers of the lanes it
    // named. Only the TLS connection it trusts tells it where.
    const bool hasTicket = m_kind == Kind::Console || m_ticketLogin || !ticket.isEmpty();
    if (m_throughBalancer && hasTicket && !m_server.directAddress().isEmpty())
        verdict.details.add(QStringLiteral("DirectAddress"), m_server.directAddressFor(m_loginLanes));
    sendEncoded(Frame{FrameKind::LoginVerdict, requestId, verdict.encode()}.encode());
}

void BidSession::handleList(const CodedParams &list)
{
    if (list.number == Msg::BidHeartbeat) {
        // Its I/O thread answers heartbeats once it knows of the login; one that came before.
        ParamList answer;
        answer.add(QStringLiteral("dummy"), qint64(1));
        sendList(FrameKind::CodedParamList, 0, Msg::BidHeartbeat, answer);
        return;
    }
    if (list.number != Msg::BidRegister)
        return;
    const ParamItem *item = list.params.find(QStringLiteral("AuctionID"));
    if (!item) {
        unfollow();
        return;
    }
    const int auctionId = int(item->toInteger());
    BidRooms::Lanes lanes;
    if (!BidRooms::parseLanes(list.params.asString("SaleLines"), &lanes)) {
        unfollow();
        ParamList answer;
        answer.add(QStringLiteral("AuctionID"), qint64(auctionId));
        answer.add(QStringLiteral("Registered"), qint64(0));
        answer.add(QStringLiteral("Message"), QStringLiteral("SaleLines must list sale line ids"));
        sendList(FrameKind::CodedParamList, 0, Msg::BidRegistered, answer);
        return;
    }
    follow(auctionId, lanes);
}

void BidSession::follow(int auctionId, const BidRooms::Lanes &lanes)
{
    unfollow();
    m_wantedAuction = auctionId;
    m_wantedLanes = lanes;
    m_answered = false;
    readSnapshot();
}

void BidSession::readSnapshotAgain()
{
    if (!m_dropped && m_wantedAuction > 0)
        m_server.shareSnapshot(m_wantedAuction, m_id, m_registration);
}

void BidSession::readSnapshot()
{
    const quint64 registration = ++m_registration;
    const int auctionId = m_wantedAuction;
    BidServer *server = &m_server;
    const quint64 id = m_id;
    m_server.work().post<bool>(
        m_id,
        [console = m_kind == Kind::Console, who = m_kind == Kind::Console ? m_poolId : m_bidderId, auctionId](BidDatabase &database) {
            return database.mayFollow(console, who, auctionId);
        },
        server,
        [server, id, registration, auctionId](const std::optional<bool> &allowed, const BidFailure &failure) {
            BidSession *self = server->session(id);
            // A later registration (or none) has taken this one's place.
            if (!self || self->m_dropped || self->m_registration != registration)
                return;
            if (!allowed || !*allowed) {
                if (!allowed && !failure.isOutage())
                    ServerLog::warning(QStringLiteral("registration failed: ") + failure.logText());
                self->refuseRegistration(auctionId, allowed ? QStringLiteral("You may not follow this auction") : sentence(BidServer::databaseTrouble(failure)));
                return;
            }
            // The snapshot is read once for all who register at the same moment.
            server->shareSnapshot(auctionId, id, registration);
        });
}

void BidSession::refuseRegistration(int auctionId, const QString &message)
{
    m_wantedAuction = 0;
    ParamList answer;
    answer.add(QStringLiteral("AuctionID"), qint64(auctionId));
    answer.add(QStringLiteral("Registered"), qint64(0));
    answer.add(QStringLiteral("Message"), message);
    sendList(FrameKind::CodedParamList, 0, Msg::BidRegistered, answer);
}

void BidSession::snapshotArrived(quint64 registration, int auctionId, const std::optional<BidDatabase::Snapshot> &snapshot,
                                 const BidFailure &failure)
{
    if (m_dropped || m_registration != registration || m_wantedAuction != auctionId)
        return;
    if (!snapshot) {
        refuseRegistration(auctionId, sentence(BidServer::databaseTrouble(failure)));
        return;
    }
    if (!std::exchange(m_answered, true)) {
        ParamList answer;
        answer.add(QStringLiteral("AuctionID"), qint64(auctionId));
        answer.add(QStringLiteral("Registered"), qint64(1));
        sendList(FrameKind::CodedParamList, 0, Msg::BidRegistered, answer);
    }
    if (m_server.rooms().join(this, auctionId, m_wantedLanes, snapshot->seq, snapshot->lines) == BidRooms::Joined::TooOld) {
        m_server.shareSnapshot(auctionId, m_id, m_registration);
        return;
    }
    if (m_auctionId != auctionId) {
        m_auctionId = auctionId;
        tellLink();
        noteLogin(auctionId, true);
    }
}

void BidSession::unfollow()
{
    ++m_registration;
    m_wantedAuction = 0;
    m_server.rooms().leave(this);
    if (m_auctionId <= 0)
        return;
    noteLogin(m_auctionId, false);
    m_auctionId = 0;
    tellLink();
}

void BidSession::noteLogin(int auctionId, bool connected)
{
    if (isBidder())
        m_server.noteLogin({auctionId, m_bidderId, m_userName, connected});
}

void BidSession::tellLink()
{
    if (m_dropped || !m_loggedIn)
        return;
    // Posted before any frame that could lead the client to bid on it.
    m_server.io(m_ioThread).setSession(m_link, true, isBidder() ? m_bidderId : 0, m_auctionId);
}

void BidSession::handleBid(quint32 requestId, const CodedParams &request)
{
    ParamList answer;
    const auto refuse = [&](const QString &message) {
        answer.add(QStringLiteral("Result"), qint64(0));
        answer.add(QStringLiteral("Message"), message);
        sendList(FrameKind::Answer, requestId, request.number, answer);
    };
    if (request.number == Msg::BidStatus && m_kind == Kind::Bidder)
        return handleBidStatus(requestId, request);
    if (request.number != Msg::PlaceBid || m_kind != Kind::Bidder)
        return refuse(QStringLiteral("Unknown request"));
    if (m_auctionId <= 0)
        return refuse(QStringLiteral("Register for an auction first"));
    // The I/O thread has taken the bid from the bidder's rate already.
    const qint64 amount = request.params.asInteger("amt", -1);
    const qint64 maximum = request.params.asInteger("max", amount);
    const qint64 inventoryId = request.params.asInteger("inventory_id", 0);
    if (amount <= 0 || amount > 1'000'000'000 || maximum < amount || maximum > 1'000'000'000 || inventoryId <= 0
        || inventoryId > INT_MAX)
        return refuse(QStringLiteral("Invalid bid"));
    const QString key = request.params.asString("BidKey");
    if (!key.isEmpty() && !validBidKey(key))
        return refuse(QStringLiteral("Invalid bid key"));
    // The answer comes once the database has ruled; the event thread goes on meanwhile.
    const BidQueue::Bid bid{m_id, requestId, request.number, m_bidderId, m_auctionId, inventoryId, amount, maximum, key};
    if (const QString refusal = m_server.floors().refusal(m_auctionId, inventoryId, m_bidderId, amount); !refusal.isEmpty())
        return m_server.refuseBid(bid, refusal);
    if (!m_server.placeBid(bid))
        return refuse(QStringLiteral("Too many bids wait for this vehicle: bid again"));
}

bool BidSession::validBidKey(const QString &key)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(key).hasMatch();
}

// How a bid of the bidder's own key ended, asked after a lost connection: the bidder was not
// told, or not sure, whether it was taken. The answer is final: a bid of the key that arrives
// after a "not placed" is refused by the database.
void BidSession::handleBidStatus(quint32 requestId, const CodedParams &request)
{
    const QString key = request.params.asString("BidKey");
    if (!validBidKey(key)) {
        ParamList answer;
        answer.add(QStringLiteral("Status"), qint64(-1));
        answer.add(QStringLiteral("Message"), QStringLiteral("Invalid bid key"));
        sendList(FrameKind::Answer, requestId, request.number, answer);
        return;
    }
    BidServer *server = &m_server;
    const quint64 id = m_id;
    const qint32 number = request.number;
    m_server.work().post<BidDatabase::BidStatus>(
        m_id, [bidderId = m_bidderId, key](BidDatabase &database) { return database.bidStatus(bidderId, key); }, server,
        [server, id, requestId, number](const std::optional<BidDatabase::BidStatus> &status, const BidFailure &failure) {
            BidSession *self = server->session(id);
            if (!self)
                return;
            ParamList answer;
            if (!status) {
                // Not known yet: the bidder asks again once the database is back.
                answer.add(QStringLiteral("Status"), qint64(-2));
                answer.add(QStringLiteral("Message"), QString(sentence(BidServer::databaseTrouble(failure)) + QStringLiteral(": ask again")));
            } else {
                answer.add(QStringLiteral("Status"), qint64(status->outcome));
                answer.add(QStringLiteral("Message"), status->message);
                if (status->outcome == 1) {
                    answer.add(QStringLiteral("amt"), status->amount);
                    answer.add(QStringLiteral("EventSeq"), status->eventSeq);
                }
            }
            self->sendList(FrameKind::Answer, requestId, number, answer);
        });
}

void BidSession::refuseBid(quint32 requestId, qint32 number, const QString &refusal)
{
    ParamList answer;
    answer.add(QStringLiteral("Result"), qint64(0));
    answer.add(QStringLiteral("Message"), refusal);
    sendList(FrameKind::Answer, requestId, number, answer);
}

void BidSession::answerBid(quint32 requestId, qint32 number, const std::optional<BidDatabase::Bid> &bid, const BidFailure &failure)
{
    ParamList answer;
    if (!bid) {
        answer.add(QStringLiteral("Result"), qint64(0));
        // A sale line held longer than the server's lock time-out (a console's transaction) ends
        // the bid's wait: the line goes on with the next bid.
        answer.add(QStringLiteral("Message"), failure.timedOut() ? QStringLiteral("The bid was not taken: its sale line was busy too long; bid again")
                                                                 : QStringLiteral("The bid was not taken: ") + BidServer::databaseTrouble(failure));
        sendList(FrameKind::Answer, requestId, number, answer);
        return;
    }
    answer.add(QStringLiteral("Result"), qint64(bid->taken ? 1 : 0));
    answer.add(QStringLiteral("Message"), bid->message);
    answer.add(QStringLiteral("amt"), bid->amount);
    if (bid->taken && bid->eventSeq > 0)
        answer.add(QStringLiteral("EventSeq"), bid->eventSeq);
    sendList(FrameKind::Answer, requestId, number, answer);
}
