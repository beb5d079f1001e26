#include "bidserver.h"

#include "bidconnection.h"
#include "bidiohub.h"
#include "bideventrelay.h"
#include "bidsession.h"
#include "common/messages.h"
#include "common/payload.h"
#include "serverlog.h"

#include <unistd.h>

ParamList eventParams(const QJsonObject &values, qint64 eventSeq, int userCount)
{
    ParamList params = bidEventParams(values, eventSeq);
    params.add(QStringLiteral("UserCount"), qint64(userCount));
    return params;
}

QByteArray encodeEvent(const QJsonObject &values, qint64 eventSeq, int userCount)
{
    const QByteArray body =
        serverWrapOutgoing(CodedParams{Msg::BidUpdate, eventParams(values, eventSeq, userCount)}.encode(), EncryptionNone, false, {});
    return Frame{FrameKind::CodedParamList, 0, body}.encode();
}

BidServer::BidServer(const BidServerSettings &settings, const QSslConfiguration &tls, QObject *parent)
    : QTcpServer(parent)
    , m_settings(settings)
    , m_tls(tls)
    , m_database(settings.shared.database)
    , m_bidCalls(std::make_unique<BidCalls>(settings.shared.database, settings.bidConnections))
    , m_listener(settings.shared.database, "zelto-bidserver-listen")
{
    // The events that arrived together go to each follower in one write, once all are read.
    connect(&m_listener, &EventListener::eventArrived, this, &BidServer::takeEvent);
    connect(&m_listener, &EventListener::notified, this, &BidServer::markStale);
    connect(&m_listener, &EventListener::drained, this, &BidServer::sendPending);
    // Bidders coming and going are told to the room at most every countDelayMs: when a thousand
    // join at the start of a sale, each of them would otherwise cost a frame to every follower.
    m_countTimer.setSingleShot(true);
    m_countTimer.setInterval(m_settings.countDelayMs);
    connect(&m_countTimer, &QTimer::timeout, this, &BidServer::sendUserCounts);
    m_catchUpRetry.setSingleShot(true);
    m_catchUpRetry.setInterval(1000);
    connect(&m_catchUpRetry, &QTimer::timeout, this, &BidServer::sendPending);
    for (int i = 0; i < m_settings.ioThreads; ++i) {
        IoThread io{new QThread, new BidIoHub};
        io.thread->setObjectName(QStringLiteral("bid-io-%1").arg(i + 1));
        io.hub->moveToThread(io.thread);
        io.thread->start();
        m_io.append(io);
    }
    // After a lost database connection (or at start) nothing says what was missed: every room
    // asks for what came after the last event it sent.
    connect(&m_listener, &EventListener::listening, this, [this] {
        const QList<int> auctions = m_rooms.keys();
        for (const int auctionId : auctions)
            catchUp(auctionId);
    });
}

BidServer::~BidServer()
{
    close();
    // The bids under way end before the sessions they answer.
    m_bidCalls.reset();
    const QList<BidSession *> sessions = m_sessions.values();
    m_sessions.clear();
    for (BidSession *session : sessions) {
        session->disconnect(this);
        delete session;
    }
    // The connections end in their own threads, before those stop.
    for (const IoThread &io : std::as_const(m_io)) {
        BidIoHub *hub = io.hub;
        QMetaObject::invokeMethod(hub, [hub] { delete hub; }, Qt::BlockingQueuedConnection);
        io.thread->quit();
        io.thread->wait();
        delete io.thread;
    }
}

void BidServer::incomingConnection(qintptr descriptor)
{
    const quint64 id = ++m_lastId;
    const QString address = PendingLogins::peerAddress(descriptor);
    const PendingLogins::Admission admission =
        m_pendingLogins.admit(id, address, m_settings.maxPendingLogins, m_settings.maxPendingPerAddress);
    if (!admission.admitted) {
        ::close(int(descriptor));
        if (m_refusedConnections++ % 100 == 0)
            ServerLog::warning(QStringLiteral("connection refused: too many connections that have not logged in (from %1; "
                                              "%2 refused so far)")
                                   .arg(address)
                                   .arg(m_refusedConnections));
        return;
    }
    if (BidSession *oldest = m_sessions.value(admission.givenUp))
        oldest->drop(QStringLiteral("a newer connection from another address took its place among those waiting to log in"));
    const int ioThread = int(id % quint64(m_io.size()));
    auto *connection = new BidConnection(id, *this);
    connection->moveToThread(m_io.at(ioThread).thread);
    auto *session = new BidSession(id, *this, connection, ioThread);
    m_sessions.insert(id, session);
    connect(session, &BidSession::ended, this, &BidServer::forget);
    BidIoHub *hub = m_io.at(ioThread).hub;
    QMetaObject::invokeMethod(
        hub,
        [hub, connection, descriptor] {
            connection->setParent(hub);
            connection->start(descriptor);
        },
        Qt::QueuedConnection);
}

void BidServer::loggedIn(BidSession *session)
{
    m_pendingLogins.done(session->id());
}

void BidServer::forget(BidSession *session)
{
    m_pendingLogins.done(session->id());
    unfollow(session);
    m_sessions.remove(session->id());
}

void BidServer::sendToRoom(int auctionId, const QByteArray &frames)
{
    const auto room = m_rooms.constFind(auctionId);
    if (room == m_rooms.cend())
        return;
    QList<QList<BidConnection *>> byThread(m_io.size());
    for (BidSession *member : room->members)
        byThread[member->ioThread()].append(member->connection());
    for (int i = 0; i < m_io.size(); ++i) {
        if (!byThread.at(i).isEmpty())
            m_io.at(i).hub->post(std::move(byThread[i]), frames);
    }
}

void BidServer::follow(BidSession *session, int auctionId)
{
    unfollow(session);
    const qint64 last = m_rooms.contains(auctionId) ? 0 : m_database.lastEvent(auctionId);
    const QList<QJsonObject> lines = m_database.snapshot(auctionId);
    auto room = m_rooms.find(auctionId);
    if (room == m_rooms.end()) {
        room = m_rooms.insert(auctionId, Room());
        room->lastSeq = last;
    }
    room->members.insert(session);
    session->setAuctionId(auctionId);
    if (session->isBidder()) {
        ++room->bidders;
        try {
            m_database.noteBidderLogin(auctionId, session->bidderId(), session->userName(), true);
        } catch (const EDatabaseError &error) {
            ServerLog::warning(QStringLiteral("cannot note a bidder's login: ") + error.message());
        }
    }
    if (lines.isEmpty()) {
        QJsonObject empty{{QStringLiteral("MsgName"), QStringLiteral("SNAPSHOT")}, {QStringLiteral("auction_id"), auctionId},
                          {QStringLiteral("sale_line_id"), 0}, {QStringLiteral("status"), 0}};
        session->sendEncoded(encodeEvent(empty, room->lastSeq, room->bidders));
    }
    for (const QJsonObject &line : lines)
        session->sendEncoded(encodeEvent(line, room->lastSeq, room->bidders));
    if (session->isBidder())
        countChanged(auctionId);
}

void BidServer::unfollow(BidSession *session)
{
    const int auctionId = session->auctionId();
    if (auctionId == 0)
        return;
    session->setAuctionId(0);
    auto room = m_rooms.find(auctionId);
    if (room == m_rooms.end())
        return;
    room->members.remove(session);
    if (session->isBidder()) {
        --room->bidders;
        try {
            m_database.noteBidderLogin(auctionId, session->bidderId(), session->userName(), false);
        } catch (const EDatabaseError &error) {
            ServerLog::warning(QStringLiteral("cannot note a bidder's logout: ") + error.message());
        }
    }
    if (room->members.isEmpty())
        m_rooms.erase(room);
    else if (session->isBidder())
        countChanged(auctionId);
}

void BidServer::countChanged(int auctionId)
{
    m_countChanged.insert(auctionId);
    if (!m_countTimer.isActive())
        m_countTimer.start();
}

void BidServer::sendUserCounts()
{
    const QSet<int> auctions = std::exchange(m_countChanged, {});
    for (const int auctionId : auctions)
        sendUserCount(auctionId);
}

void BidServer::sendUserCount(int auctionId)
{
    const auto room = m_rooms.constFind(auctionId);
    if (room == m_rooms.cend())
        return;
    sendToRoom(auctionId, encodeEvent(QJsonObject{{QStringLiteral("auction_id"), auctionId}}, room->lastSeq, room->bidders));
}

void BidServer::queue(Room &room, int auctionId, qint64 seq, const QJsonObject &params)
{
    room.pending += encodeEvent(params, seq, room.bidders);
    room.lastSeq = seq;
    noteBidding(auctionId, params);
}

void BidServer::takeEvent(int auctionId, qint64 seq, const QJsonObject &params)
{
    const auto room = m_rooms.find(auctionId);
    if (room == m_rooms.end() || seq <= room->lastSeq)
        return;
    // Once one is missing, the rest come from the database in their order.
    if (room->stale || seq != room->lastSeq + 1)
        room->stale = true;
    else
        queue(*room, auctionId, seq, params);
}

void BidServer::markStale(int auctionId)
{
    const auto room = m_rooms.find(auctionId);
    if (room != m_rooms.end())
        room->stale = true;
}

void BidServer::sendPending()
{
    const QList<int> auctions = m_rooms.keys();
    for (const int auctionId : auctions) {
        const auto room = m_rooms.constFind(auctionId);
        if (room != m_rooms.cend() && (room->stale || !room->pending.isEmpty()))
            catchUp(auctionId);
    }
}

void BidServer::catchUp(int auctionId)
{
    for (;;) {
        auto room = m_rooms.find(auctionId);
        if (room == m_rooms.end())
            return;
        bool more = false;
        if (room->stale || room->pending.isEmpty()) {
            try {
                const QList<BidDatabase::Event> events = m_database.eventsSince(auctionId, room->lastSeq);
                room->stale = false;
                for (const BidDatabase::Event &event : events)
                    queue(*room, auctionId, event.seq, event.params);
                more = events.size() >= BidDatabase::kEventsPerRead;
            } catch (const EDatabaseError &error) {
                // Asked again shortly: the listener may be back already (the bids' own
                // connections, not this one, noticed the database's restart) and say nothing
                // more; what was read before goes out now.
                ServerLog::warning(QStringLiteral("cannot read bidding events: ") + error.message());
                room->stale = true;
                if (!m_catchUpRetry.isActive())
                    m_catchUpRetry.start();
            }
        }
        if (room->pending.isEmpty())
            return;
        // One write per member for the whole batch, in the events' order.
        sendToRoom(auctionId, std::exchange(room->pending, {}));
        if (!more)
            return;
    }
}

void BidServer::noteBidding(int auctionId, const QJsonObject &event)
{
    const qint64 inventoryId = event.value(QStringLiteral("inventory_id")).toInteger();
    if (inventoryId <= 0 || !event.contains(QStringLiteral("bid1")))
        return;
    m_floors.note(auctionId, inventoryId, event.value(QStringLiteral("bid1")).toInteger(),
                  event.value(QStringLiteral("bidderid")).toInteger());
}
