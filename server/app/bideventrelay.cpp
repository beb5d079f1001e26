/*
 * Turns the database's bidding notifications into frames for the sessions that follow an auction.
 * An event arrives in takeEvent, which passes it on when it is the next in line and otherwise has
 * catchUp read the gap from the database. Both ways end in pass, which moves m_lastSeq forward and
 * posts the frame to the sessions. A session's request runs in followBidding, which asks the
 * database for permission and the last event number, then registers the auction through watch.
 * That call hops to the relay's thread, where m_lastSeq and m_db are used, so neither needs a
 * lock.
 */
#include "app/bideventrelay.h"

#include "app/session.h"
#include "common/messages.h"
#include "core/pgtypes.h"
#include "core/serverlog.h"

#include <QJsonDocument>

#include <climits>

BidEventRelay::BidEventRelay(const ServerContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_listener(context.settings.database, "zelto-appserver-listen")
{
    // Its losses are the server's view of its database, not lines of their own.
    m_listener.reportTo(&context.auth->outage());
    // With the relay as receiver, the handlers run in its thread even when the listener emits from
    // another one.
    connect(&m_listener, &EventListener::eventArrived, this, &BidEventRelay::takeEvent);
    // This signal brings the auction's number without the event, so the event itself is read from
    // the database. An auction nobody has registered is ignored.
    connect(&m_listener, &EventListener::notified, this, [this](int auctionId) {
        if (m_lastSeq.contains(auctionId))
            catchUp(auctionId);
    });
    // Nothing says what was missed while the listening connection was away.
    connect(&m_listener, &EventListener::listening, this, [this] {
        // The keys are copied first because catchUp writes to m_lastSeq through pass, which must
        // not happen under a running iteration.
        const QList<int> auctions = m_lastSeq.keys();
        for (const int auctionId : auctions)
            catchUp(auctionId);
    });
}

BidEventRelay::~BidEventRelay() = default;

PgResultPtr BidEventRelay::read(const QString &sql, const BoundParams &params)
{
    // One the database ended since its last read (a restart) is replaced before it is asked.
    if (m_db && !m_db->stillOpen())
        m_db.reset();
    // The connection is made at the first read and kept for later ones. When making it throws,
    // m_db stays empty and the next read tries again.
    if (!m_db) {
        const DatabaseSettings &database = m_context.settings.database;
        m_db = std::make_unique<PgConnection>(PgConnection::Options{database.host, database.port, database.name, database.authUser,
                                                                    QStringLiteral("zelto-appserver-events")});
    }
    return m_db->exec(sql, params);
}

void BidEventRelay::watch(int auctionId, qint64 lastSeq)
{
    QMetaObject::invokeMethod(
        this,
        [this, auctionId, lastSeq] {
            // Events that came before this call are read again after lastSeq, in their order.
            if (!m_lastSeq.contains(auctionId)) {
                // The entry is set for the first follower alone. Setting it back to a later
                // follower's number could send events twice to those already following.
                m_lastSeq.insert(auctionId, lastSeq);
                catchUp(auctionId);
            }
        },
        Qt::QueuedConnection);
}

void BidEventRelay::takeEvent(int auctionId, qint64 seq, const QJsonObject &params)
{
    const auto last = m_lastSeq.constFind(auctionId);
    // Drops what was passed on already. If 6 is lost and 7 arrives after 5, catchUp may read 6, 7
    // and 8, and the notification of 8 that comes afterwards must not be sent again.
    if (last == m_lastSeq.cend() || seq <= *last)
        return;
    // Once one is missing, the rest come from the database in their order.
    if (seq != *last + 1)
        catchUp(auctionId);
    else
        pass(auctionId, seq, params);
}

// Expects the auction to be in m_lastSeq, which each caller has made sure of; an unknown one would
// be read from event 0 on.
void BidEventRelay::catchUp(int auctionId)
{
    for (;;) {
        // Read anew in each round, since pass has moved it to the last row handled.
        const qint64 last = m_lastSeq.value(auctionId);
        int rows = 0;
        try {
            BoundParams since;
            since.add(PgType::Int4, QByteArray::number(auctionId));
            since.add(PgType::Int8, QByteArray::number(last));
            const PgResultPtr result = read(QStringLiteral("SELECT event_seq, params FROM pkg_pl_bidding.events_since($1, $2)"), since);
            rows = PQntuples(result.get());
            for (int row = 0; row < rows; ++row)
                pass(auctionId, QByteArray(PQgetvalue(result.get(), row, 0)).toLongLong(),
                     QJsonDocument::fromJson(QByteArray(PQgetvalue(result.get(), row, 1))).object());
        } catch (const EDatabaseError &error) {
            // The listener notices a lost database too and asks again once it is back.
            ServerLog::warning(QStringLiteral("cannot read bidding events: ") + error.message());
            // m_lastSeq still names the last event passed on, so the next attempt resumes right
            // after it and skips nothing.
            return;
        }
        // A full batch of 10,000 rows may have more behind it, so the loop asks again from the new
        // last number. A shorter one ends it.
        if (rows < 10'000)
            return;
    }
}

void BidEventRelay::pass(int auctionId, qint64 seq, const QJsonObject &params)
{
    m_lastSeq.insert(auctionId, seq);
    // Encoded once; every follower gets the same bytes.
    const QByteArray body = CodedParams{Msg::BidUpdate, bidEventParams(params, seq)}.encode();
    m_context.registry.forEach(
        [auctionId, body](Session &session) {
            if (session.bidAuction() != auctionId)
                return;
            // The auction is compared a second time when the posted work runs, because the session
            // may have changed to another auction in between.
            session.post([auctionId, body](Session &follower) {
                if (follower.bidAuction() == auctionId)
                    follower.sendFrame(FrameKind::CodedParamList, 0, body);
            });
        },
        true);
}

std::optional<ParamList> followBidding(Session &session, qint32, quint32, const ParamList &params)
{
    const ParamItem *item = params.find(QStringLiteral("AuctionID"));
    if (!item) {
        // A request without AuctionID ends the following and gets no answer.
        session.followBidding(0);
        return std::nullopt;
    }
    const qint64 auctionId = item->toInteger();
    BidEventRelay *relay = session.bidEvents();
    // The auction's last event number (-1: not the session's to follow).
    qint64 lastSeq = -1;
    // The range is tested before the number is narrowed to int: 4294967297 would otherwise turn
    // into auction 1.
    if (relay && auctionId > 0 && auctionId <= INT_MAX) {
        lastSeq = session.workConnections().use([&](PgConnection &auth) {
            BoundParams check;
            check.add(PgType::Int4, QByteArray::number(session.identity().poolId));
            check.add(PgType::Int4, QByteArray::number(auctionId));
            const PgResultPtr result = auth.exec(QStringLiteral("SELECT CASE WHEN pkg_pl_bidding.console_may_follow($1, $2) "
                                                                "THEN pkg_pl_bidding.last_event($2) ELSE -1 END"),
                                                 check);
            return PQntuples(result.get()) > 0 ? QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong() : -1;
        });
    }
    // Zero counts as allowed, which is an auction whose last event number is 0; a missing row or a
    // refusal gives -1.
    const bool allowed = lastSeq >= 0;
    ParamList answer;
    answer.add(QStringLiteral("AuctionID"), auctionId);
    answer.add(QStringLiteral("Registered"), qint64(allowed ? 1 : 0));
    if (allowed) {
        relay->watch(int(auctionId), lastSeq);
        session.followBidding(int(auctionId));
    } else {
        session.followBidding(0);
        answer.add(QStringLiteral("Message"), QStringLiteral("You may not follow this auction"));
    }
    session.sendFrame(FrameKind::CodedParamList, 0, CodedParams{Msg::BidRegistered, answer}.encode());
    // The answer has gone out as a frame of its own above, so there is no list to return.
    return std::nullopt;
}
