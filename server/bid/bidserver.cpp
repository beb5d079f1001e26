#include "bid/bidserver.h"

#include "bid/bidio.h"
#include "bid/bidsession.h"
#include "core/balancersocket.h"
#include "core/refusallog.h"
#include "core/serverlog.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The channel the bid servers tell each other their bidder counts on.
const QByteArray kPeersChannel = "zelto_vb_users";
// Each server tells its counts again this often, so a server that starts learns them soon.
constexpr int kPeersRefreshMs = 5000;
// Clients that connect at once (every bidder of a sale coming back) wait in the system's queue
// instead of being refused and trying again a second later.
constexpr int kListenBacklog = 4096;
// The bidders' logins and logouts are written this often, those of the moment in one call.
constexpr int kLoginNotesMs = 100;
// The bidders' old bid keys are deleted this often (and once at start); the database decides
// which are old enough.
constexpr int kPruneBidKeysMs = 3'600'000;

qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

// The port clients come back to directly after logging in through the balancer.
class BidServer::DirectListener : public QTcpServer
{
public:
    explicit DirectListener(BidServer &server)
        : QTcpServer(&server)
        , m_server(server)
    {
        setListenBacklogSize(kListenBacklog);
    }

protected:
    void incomingConnection(qintptr descriptor) override { m_server.accept(descriptor, QString()); }

private:
    BidServer &m_server;
};

BidServer::BidServer(const BidServerSettings &settings, SSL_CTX *tls, QObject *parent)
    : QTcpServer(parent)
    , m_settings(settings)
    , m_tls(tls)
    , m_outage(QStringLiteral("bids, logins and registrations that need it are refused with that reason until it answers again"),
               settings.shared.database.dataFolder)
    , m_work(std::make_unique<BidLines>(settings.shared.database, settings.workConnections, QStringLiteral("bid-work"),
                                        &m_settings.shared.limits, &m_outage))
    , m_bids(std::make_unique<BidLines>(settings.shared.database, settings.bidConnections, QStringLiteral("bid-db"),
                                        &m_settings.shared.limits, &m_outage))
    , m_listener(settings.shared.database, "zelto-bidserver-listen", nullptr, {kPeersChannel})
    , m_rooms({})
    , m_queue(m_floors, {[this](const BidQueue::Bid &bid) { sendBid(bid); },
                         [this](const BidQueue::Bid &bid, const QString &refusal) { refuseBid(bid, refusal); }})
{
    BidRooms::Hooks hooks;
    hooks.send = [this](const QList<BidRooms::Member *> &members, const QByteArray &frames) { sendToMembers(members, frames); };
    hooks.read = [this](int auctionId, qint64 afterSeq) { readEvents(auctionId, afterSeq); };
    hooks.passed = [this](int auctionId, const QJsonObject &params) { noteBidding(auctionId, params); };
    hooks.countsChanged = [this] {
        if (!m_countTimer.isActive())
            m_countTimer.start();
    };
    hooks.rejoin = [](BidRooms::Member *member) { static_cast<BidSession *>(member)->readSnapshotAgain(); };
    m_rooms = BidRooms(std::move(hooks));

    m_listener.reportTo(&m_outage);
    setListenBacklogSize(kListenBacklog);
    // The events that arrived together go to each follower in one piece, once all are read.
    connect(&m_listener, &EventListener::eventArrived, this,
            [this](int auctionId, qint64 seq, const QJsonObject &params) { m_rooms.takeEvent(auctionId, seq, params); });
    connect(&m_listener, &EventListener::notified, this, [this](int auctionId) { m_rooms.markStale(auctionId); });
    connect(&m_listener, &EventListener::drained, this, [this] { m_rooms.flush(); });
    // After a lost database connection (or at start) nothing says what was missed: every
    // auction asks for what came after the last event it sent.
    connect(&m_listener, &EventListener::listening, this, [this] {
        m_rooms.catchUpAll();
        tellDirectAddress();
    });
    connect(&m_listener, &EventListener::otherNotification, this, [this](const QByteArray &, const QByteArray &payload) {
        // A server not known yet hears of this one at once, not only at the next refresh.
        if (m_peers.takeDirect(payload, monotonicMs()))
            tellDirectAddress();
        else if (m_peers.take(payload, monotonicMs()))
            m_rooms.setPeerBidders(m_peers.bidders());
    });
    // Bidders coming and going are told at most every countDelayMs: when a thousand join at
    // the start of a sale, each of them would otherwise cost a frame to every follower.
    m_countTimer.setSingleShot(true);
    m_countTimer.setInterval(m_settings.countDelayMs);
    connect(&m_countTimer, &QTimer::timeout, this, &BidServer::sendCounts);
    auto *refresh = new QTimer(this);
    connect(refresh, &QTimer::timeout, this, [this] {
        if (m_peers.expire(monotonicMs()))
            m_rooms.setPeerBidders(m_peers.bidders());
        sendCounts();
        tellDirectAddress();
    });
    refresh->start(kPeersRefreshMs);
    auto *prune = new QTimer(this);
    connect(prune, &QTimer::timeout, this, &BidServer::pruneBidKeys);
    prune->start(kPruneBidKeysMs);
    QTimer::singleShot(0, this, &BidServer::pruneBidKeys);
    m_loginNotesTimer.setSingleShot(true);
    m_loginNotesTimer.setInterval(kLoginNotesMs);
    connect(&m_loginNotesTimer, &QTimer::timeout, this, &BidServer::writeLoginNotes);
    if (const int seconds = m_settings.shared.limits.accessCheckInterval; seconds > 0) {
        auto *consoles = new QTimer(this);
        connect(consoles, &QTimer::timeout, this, &BidServer::checkConsoles);
        consoles->start(seconds * 1000);
    }
    m_catchUpRetry.setSingleShot(true);
    m_catchUpRetry.setInterval(1000);
    connect(&m_catchUpRetry, &QTimer::timeout, this, [this] { m_rooms.flush(); });

    for (int i = 0; i < m_settings.ioThreads; ++i) {
        auto *thread = new BidIoThread(i, m_settings, m_tls, m_floors, [this](QList<BidIoReport> reports) {
            QMetaObject::invokeMethod(this, [this, reports = std::move(reports)] { takeReports(reports); }, Qt::QueuedConnection);
        });
        thread->start();
        m_io.append(thread);
    }
}

BidServer::~BidServer()
{
    close();
    if (m_balancer)
        m_balancer->close();
    // The database work under way ends before the sessions it answers.
    m_work.reset();
    m_bids.reset();
    const QList<BidSession *> sessions = m_sessions.values();
    m_sessions.clear();
    for (BidSession *session : sessions) {
        session->disconnect(this);
        delete session;
    }
    // The connections end with their threads.
    qDeleteAll(m_io);
    m_io.clear();
    if (m_tls)
        SSL_CTX_free(m_tls);
}

void BidServer::startListening()
{
    m_listener.start();
}

bool BidServer::listenDirect(const QHostAddress &address, QString *error)
{
    if (m_settings.directHost.isEmpty())
        return true;
    quint16 port = quint16(m_settings.directPort);
    if (port == 0 || port != serverPort()) {
        m_direct = new DirectListener(*this);
        if (!m_direct->listen(address, port)) {
            *error = QStringLiteral("cannot listen on the direct port %1: %2").arg(port).arg(m_direct->errorString());
            return false;
        }
        port = m_direct->serverPort();
    }
    m_directAddress = m_settings.directHost + QLatin1Char(':') + QString::number(port);
    return true;
}

bool BidServer::listenForBalancer(const QString &path, QString *error)
{
    m_balancer = new BalancerSocket([this](int fd, const QString &balancer) { accept(fd, balancer); }, this);
    return m_balancer->listen(path, error);
}

void BidServer::accept(qintptr descriptor, const QString &balancer)
{
    const int fd = int(descriptor);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const bool behindBalancer = !balancer.isEmpty();
    QString address;
    if (!behindBalancer) {
        // Each event goes out as it comes, not after the client acknowledged the one before.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        address = PendingLogins::peerAddress(descriptor);
        // Gone before it was taken.
        if (address.isEmpty()) {
            ::close(fd);
            return;
        }
    }
    const quint64 id = ++m_lastId;
    // A balancer's connections are admitted by the client's address once its header is read.
    if (!behindBalancer && !admitPending(id, address)) {
        ::close(fd);
        return;
    }
    const int thread = int(id % quint64(m_io.size()));
    auto *link = new BidLink(id, fd, behindBalancer);
    auto *session = new BidSession(id, *this, link, thread);
    m_sessions.insert(id, session);
    connect(session, &BidSession::ended, this, &BidServer::forget);
    // A balancer's connection names its client in its header; the I/O thread reads it.
    if (behindBalancer)
        session->setPeer(balancer);
    else
        session->opened(address, BalancerSocket::describePeer(fd), false);
    m_io.at(thread)->adopt(link);
}

void BidServer::takeReports(const QList<BidIoReport> &reports)
{
    for (const BidIoReport &report : reports) {
        BidSession *session = m_sessions.value(report.id);
        if (!session)
            continue;
        switch (report.kind) {
        case BidIoReport::Kind::Opened:
            // Only a balancer's connections report it: their client is known from now on, and
            // logged beside the balancer that vouched for it.
            if (!admitPending(report.id, report.text)) {
                session->drop(QString());
                break;
            }
            session->opened(report.text, report.client + QStringLiteral(" (") + session->peer() + QLatin1Char(')'), true);
            break;
        case BidIoReport::Kind::Frames:
            session->takeFrames(report.frames);
            break;
        case BidIoReport::Kind::Ended:
            session->drop(report.text);
            break;
        }
    }
}

bool BidServer::admitPending(quint64 id, const QString &address)
{
    const PendingLogins::Admission admission =
        m_pendingLogins.admit(id, address, m_settings.maxPendingLogins, m_settings.maxPendingPerAddress);
    if (!admission.admitted) {
        refusalLog().refused(address, QStringLiteral("connection refused: too many connections that have not logged in"));
        return false;
    }
    if (BidSession *oldest = m_sessions.value(admission.givenUp))
        oldest->drop(QStringLiteral("a newer connection from another address took its place among those waiting to log in"));
    return true;
}

void BidServer::loggedIn(BidSession *session)
{
    m_pendingLogins.done(session->id());
}

void BidServer::forget(BidSession *session)
{
    m_pendingLogins.done(session->id());
    m_rooms.leave(session);
    m_sessions.remove(session->id());
}

void BidServer::sendToMembers(const QList<BidRooms::Member *> &members, const QByteArray &frames)
{
    // One hand-over to each I/O thread for all its members.
    QList<QList<BidLink *>> byThread(m_io.size());
    for (BidRooms::Member *member : members) {
        const auto *session = static_cast<BidSession *>(member);
        if (!session->isDropped())
            byThread[session->ioThread()].append(session->link());
    }
    for (int i = 0; i < m_io.size(); ++i) {
        if (!byThread.at(i).isEmpty())
            m_io.at(i)->send(byThread.at(i), frames);
    }
}

void BidServer::readEvents(int auctionId, qint64 afterSeq)
{
    using Events = QList<BidDatabase::Event>;
    m_work->post<Events>(
        quint64(auctionId), [auctionId, afterSeq](BidDatabase &database) { return database.eventsSince(auctionId, afterSeq); }, this,
        [this, auctionId, afterSeq](const std::optional<Events> &events, const BidFailure &failure) {
            if (!events) {
                // Asked again shortly: the listener may be back already (the bids' own
                // connections, not this one, noticed the database's restart) and say nothing.
                if (!failure.isOutage())
                    ServerLog::warning(QStringLiteral("cannot read bidding events: ") + failure.logText());
                m_rooms.eventsRead(auctionId, afterSeq, {}, false, true);
                if (!m_catchUpRetry.isActive())
                    m_catchUpRetry.start();
                return;
            }
            QList<BidRooms::Event> read;
            read.reserve(events->size());
            for (const BidDatabase::Event &event : *events)
                read.append({event.seq, event.params});
            m_rooms.eventsRead(auctionId, afterSeq, read, events->size() >= BidDatabase::kEventsPerRead, false);
        });
}

void BidServer::shareSnapshot(int auctionId, quint64 sessionId, quint64 registration)
{
    QList<std::pair<quint64, quint64>> &waiters = m_snapshotWaiters[auctionId];
    waiters.append({sessionId, registration});
    if (waiters.size() > 1)
        return;
    using Snapshot = BidDatabase::Snapshot;
    m_work->post<Snapshot>(
        quint64(auctionId), [auctionId](BidDatabase &database) { return database.snapshot(auctionId); }, this,
        [this, auctionId](const std::optional<Snapshot> &snapshot, const BidFailure &failure) {
            if (!snapshot && !failure.isOutage())
                ServerLog::warning(QStringLiteral("cannot read a snapshot: ") + failure.logText());
            const QList<std::pair<quint64, quint64>> waiters = m_snapshotWaiters.take(auctionId);
            for (const auto &[sessionId, registration] : waiters) {
                if (BidSession *session = m_sessions.value(sessionId))
                    session->snapshotArrived(registration, auctionId, snapshot, failure);
            }
        });
}

void BidServer::pruneBidKeys()
{
    m_work->post<qint64>(
        0, [](BidDatabase &database) { return database.pruneBidKeys(); }, this,
        [](const std::optional<qint64> &pruned, const BidFailure &failure) {
            // A failure (the database away) waits for the next hour: the keys only grow a little.
            if (!pruned && !failure.isOutage())
                ServerLog::warning(QStringLiteral("cannot prune the old bid keys: ") + failure.logText());
            else if (*pruned > 0)
                ServerLog::info(QStringLiteral("pruned %1 bid keys made more than 48 hours ago").arg(*pruned));
        });
}

void BidServer::noteLogin(const BidDatabase::LoginNote &note)
{
    // A batch is one statement, of one moment: a bidder's second note (a logout and his login
    // again) goes in the next one, so that the history keeps their order.
    if (m_notedBidders.contains({note.auctionId, note.bidderId}))
        writeLoginNotes();
    m_loginNotes.append(note);
    m_notedBidders.insert({note.auctionId, note.bidderId});
    if (!m_loginNotesTimer.isActive())
        m_loginNotesTimer.start();
}

void BidServer::writeLoginNotes()
{
    m_loginNotesTimer.stop();
    m_notedBidders.clear();
    if (m_loginNotes.isEmpty())
        return;
    m_work->post(
        0, [notes = std::exchange(m_loginNotes, {})](BidDatabase &database) { database.noteBidderLogins(notes); },
        QStringLiteral("note the bidders' logins"));
}

void BidServer::checkConsoles()
{
    if (m_checkingConsoles)
        return;
    QList<quint64> ids;
    QList<BidDatabase::ConsoleSeat> seats;
    for (BidSession *session : std::as_const(m_sessions)) {
        if (session->kind() == BidSession::Kind::Console && session->isLoggedIn() && !session->isDropped()) {
            ids.append(session->id());
            seats.append({session->userId(), session->poolId(), session->address()});
        }
    }
    if (seats.isEmpty())
        return;
    m_checkingConsoles = true;
    m_work->post<QList<int>>(
        0, [seats](BidDatabase &database) { return database.consolesRefused(seats); }, this,
        [this, ids](const std::optional<QList<int>> &refused, const BidFailure &failure) {
            m_checkingConsoles = false;
            if (!refused) {
                // Asked again at the next turn, said once (an outage by the outage's line); the
                // consoles go on meanwhile.
                if (!failure.isOutage() && !std::exchange(m_consolesUnchecked, true))
                    ServerLog::warning(QStringLiteral("cannot check the consoles' users: %1 (trying again, quietly until it works)")
                                           .arg(failure.logText()));
                return;
            }
            if (std::exchange(m_consolesUnchecked, false))
                ServerLog::info(QStringLiteral("can check the consoles' users again"));
            for (const int index : *refused) {
                if (BidSession *session = m_sessions.value(ids.value(index)))
                    session->drop(QStringLiteral("its user may no longer work here (disabled, without access or refused by a login filter)"));
            }
        });
}

void BidServer::sendBid(const BidQueue::Bid &bid)
{
    // One vehicle's bids go to the database one at a time: they take the same line. An event
    // noted after this one may be later than the verdict: the verdict then raises no floor.
    const quint64 noted = m_floors.eventsNoted(bid.auctionId, bid.inventoryId);
    m_bids->post<BidDatabase::Bid>(
        quint64(bid.inventoryId),
        [bid](BidDatabase &database) {
            return database.placeBid(bid.bidderId, bid.auctionId, int(bid.inventoryId), bid.amount, bid.maximum, bid.key);
        },
        this,
        [this, bid, noted](const std::optional<BidDatabase::Bid> &ruled, const BidFailure &failure) {
            // The bids racing a taken one are refused at once from now on, whoever is still there.
            if (ruled && ruled->taken)
                m_floors.raise(bid.auctionId, bid.inventoryId, ruled->bid1, ruled->holder, noted);
            if (BidSession *session = m_sessions.value(bid.sessionId))
                session->answerBid(bid.requestId, bid.number, ruled, failure);
            m_queue.ruled(bid.auctionId, bid.inventoryId);
        });
}

void BidServer::refuseBid(const BidQueue::Bid &bid, const QString &refusal)
{
    if (bid.key.isEmpty()) {
        if (BidSession *session = m_sessions.value(bid.sessionId))
            session->refuseBid(bid.requestId, bid.number, refusal);
        return;
    }
    // A keyed bid may be one sent again after its answer was lost, taken long before the others
    // bid higher: its key is looked up first, and what happened to it is the answer.
    m_work->post<BidDatabase::Bid>(
        bid.sessionId,
        [bid, refusal](BidDatabase &database) {
            return database.refuseKeyedBid(bid.bidderId, bid.auctionId, int(bid.inventoryId), bid.amount, bid.key, refusal);
        },
        this,
        [this, bid](const std::optional<BidDatabase::Bid> &known, const BidFailure &failure) {
            if (BidSession *session = m_sessions.value(bid.sessionId))
                session->answerBid(bid.requestId, bid.number, known, failure);
        });
}

QString BidServer::databaseTrouble(const BidFailure &failure)
{
    return failure.isOutage() ? QStringLiteral("the bid server's database ") + failure.told
                              : QStringLiteral("the bid server cannot reach its database");
}

void BidServer::sendCounts()
{
    m_rooms.sendCounts();
    const QStringList payloads = m_peers.announce(m_rooms.localBidders());
    for (const QString &payload : payloads) {
        m_work->post(
            0, [payload](BidDatabase &database) { database.tellBidders(payload); }, QStringLiteral("tell the bidder count"));
    }
}

void BidServer::tellDirectAddress()
{
    if (m_directAddress.isEmpty())
        return;
    m_work->post(
        0, [payload = m_peers.announceDirect(m_directAddress)](BidDatabase &database) { database.tellBidders(payload); },
        QStringLiteral("tell the direct address"));
}

void BidServer::noteBidding(int auctionId, const QJsonObject &event)
{
    const qint64 inventoryId = event.value(QStringLiteral("inventory_id")).toInteger();
    if (inventoryId <= 0 || !event.contains(QStringLiteral("bid1")))
        return;
    m_floors.note(auctionId, inventoryId, event.value(QStringLiteral("bid1")).toInteger(),
                  event.value(QStringLiteral("bidderid")).toInteger());
}
