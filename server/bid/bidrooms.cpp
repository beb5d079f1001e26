/*
 * Groups the followers of each auction into rooms by the lanes they follow and gives each room the
 * events in the order of their numbers. Live events come in through takeEvent() and read ones
 * through eventsRead(); both use queue(), which adds frames to each room's pending and moves
 * lastSeq on. flush() sends what is pending, asks for a read where the auction is stale and lets
 * in waiting members. join() places a member by comparing its snapshot's number with lastSeq.
 * Bidder counts are worked out again only when countsDirty is set, and sendCounts() tells the
 * rooms whose count has changed.
 */
#include "bid/bidrooms.h"

#include "common/frame.h"
#include "common/messages.h"
#include "common/payload.h"
#include "core/bidevents.h"

#include <algorithm>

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

namespace {

// An event without a sale_line_id gives 0, which reaches() treats as meant for the whole auction.
int laneOf(const QJsonObject &params)
{
    return int(params.value(QStringLiteral("sale_line_id")).toInteger());
}

// The binary search needs the lanes in ascending order, as parseLanes() leaves them.
bool followsLane(const BidRooms::Lanes &lanes, int lane)
{
    return lanes.isEmpty() || std::binary_search(lanes.cbegin(), lanes.cend(), lane);
}

// Two sets of lanes share one (an empty set is every lane).
bool overlap(const BidRooms::Lanes &a, const BidRooms::Lanes &b)
{
    if (a.isEmpty() || b.isEmpty())
        return true;
    // Both sets are sorted, so one walk is enough: for {3, 8} and {5, 8} it passes 3, then 5, and
    // meets at 8.
    auto i = a.cbegin();
    auto j = b.cbegin();
    while (i != a.cend() && j != b.cend()) {
        if (*i == *j)
            return true;
        if (*i < *j)
            ++i;
        else
            ++j;
    }
    return false;
}

} // namespace

BidRooms::BidRooms(Hooks hooks)
    : m_hooks(std::move(hooks))
{
}

// "12, 5,5" gives {5, 12}. Sorting and removing duplicates make equal choices the same key, so
// their followers share a room. Empty text is valid and means every lane. After false, *lanes may
// hold part of the input and must not be used.
bool BidRooms::parseLanes(const QString &text, Lanes *lanes)
{
    lanes->clear();
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int lane = part.trimmed().toInt(&ok);
        if (!ok || lane <= 0)
            return false;
        lanes->append(lane);
    }
    std::sort(lanes->begin(), lanes->end());
    lanes->erase(std::unique(lanes->begin(), lanes->end()), lanes->end());
    return lanes->size() <= kMaxLanes;
}

bool BidRooms::reaches(const Lanes &lanes, const QJsonObject &params)
{
    const int lane = laneOf(params);
    if (lane == 0 || followsLane(lanes, lane))
        return true;
    // Every follower of the auction learns of a lane that opens or closes: a console that
    // watches a lane goes on with the next one its auctioneer opens.
    const QString name = params.value(QStringLiteral("MsgName")).toString();
    return name == QLatin1String("SALE_LINE_OPEN") || name == QLatin1String("SALE_LINE_CLOSED");
}

void BidRooms::takeEvent(int auctionId, qint64 seq, const QJsonObject &params)
{
    // An event at or below lastSeq has been queued already or is covered by the snapshot the
    // auction began with.
    const auto found = m_auctions.find(auctionId);
    if (found == m_auctions.end() || seq <= found->lastSeq)
        return;
    Auction &auction = *found;
    // The notifications come in the order of the event numbers (each event takes the auction's
    // number row until it commits): the next one goes out at once, even while a read is under
    // way. A read asked for a member whose snapshot is ahead, or while every bidder comes back,
    // waits its turn behind the logins; holding the auction's live events for it would hold
    // every follower's.
    if (seq == auction.lastSeq + 1) {
        queue(auctionId, auction, seq, params);
        queueEarly(auctionId, auction);
        return;
    }
    // Out of its place: kept until what comes before it is known.
    if (auction.early.size() < 10 * kRecentEvents)
        auction.early.insert(seq, params);
    auction.stale = true;
}

// Works from the lowest number up and stops at the first gap. With lastSeq at 10 and 10, 11 and 13
// kept, 10 is dropped, 11 is queued and 13 stays.
void BidRooms::queueEarly(int auctionId, Auction &auction)
{
    while (!auction.early.isEmpty() && auction.early.firstKey() <= auction.lastSeq + 1) {
        const qint64 seq = auction.early.firstKey();
        const QJsonObject params = auction.early.take(seq);
        if (seq == auction.lastSeq + 1)
            queue(auctionId, auction, seq, params);
    }
}

void BidRooms::markStale(int auctionId)
{
    const auto found = m_auctions.find(auctionId);
    if (found != m_auctions.end())
        found->stale = true;
}

void BidRooms::flush()
{
    // The loop goes over a copy of the ids and looks each one up again, so it holds no iterator
    // into m_auctions while hooks run.
    const QList<int> ids = m_auctions.keys();
    for (const int auctionId : ids) {
        const auto found = m_auctions.find(auctionId);
        if (found == m_auctions.end())
            continue;
        // Pending frames must leave before waiters come in: enter() gives a new member the recent
        // events itself, and frames still pending in its room would bring them a second time.
        sendPending(*found);
        if (found->stale)
            askRead(auctionId, *found);
        admitWaiters(auctionId, *found);
    }
}

void BidRooms::catchUpAll()
{
    for (auto i = m_auctions.begin(); i != m_auctions.end(); ++i) {
        i->stale = true;
        askRead(i.key(), *i);
    }
}

// One read per auction at a time. eventsRead() has to be called for each one, also when it failed,
// or reading stays set and no further read is asked for.
void BidRooms::askRead(int auctionId, Auction &auction)
{
    if (auction.reading)
        return;
    auction.reading = true;
    m_hooks.read(auctionId, auction.lastSeq);
}

void BidRooms::eventsRead(int auctionId, qint64 afterSeq, const QList<Event> &events, bool more, bool failed)
{
    const auto found = m_auctions.find(auctionId);
    if (found == m_auctions.end())
        return;
    Auction &auction = *found;
    auction.reading = false;
    if (failed) {
        // No new read is asked for here; stale leaves that to the next flush(), so a failing
        // database is not asked again in a tight loop.
        auction.stale = true;
        return;
    }
    Q_UNUSED(afterSeq)
    for (const Event &event : events) {
        // Live events may have moved lastSeq on while the read was under way, so the check is
        // against lastSeq as it is now. If 11 to 13 were read and 11 has gone out since, only 12
        // and 13 are queued.
        if (event.seq > auction.lastSeq)
            queue(auctionId, auction, event.seq, event.params);
    }
    queueEarly(auctionId, auction);
    // Events still kept after queueEarly() lie behind a gap, so another read is needed even when
    // this one had no more to give.
    auction.stale = more || !auction.early.isEmpty();
    sendPending(auction);
    if (auction.stale)
        askRead(auctionId, auction);
    admitWaiters(auctionId, auction);
}

// The callers pass numbers above lastSeq, in ascending order. The event is encoded once per room,
// not per member, as only the user count differs between rooms.
void BidRooms::queue(int auctionId, Auction &auction, qint64 seq, const QJsonObject &params)
{
    // Before the encoding, so that the event carries the current count; sentCount then notes it
    // and sendCounts() need not repeat it.
    refreshCounts(auctionId, auction);
    for (auto room = auction.rooms.begin(); room != auction.rooms.end(); ++room) {
        if (!reaches(room.key(), params))
            continue;
        room->pending += encodeEvent(params, seq, room->count);
        room->sentCount = room->count;
    }
    auction.lastSeq = seq;
    // The last kRecentEvents events are kept so that a member with a slightly older snapshot can
    // be brought up to date without a read.
    auction.recent.push_back({seq, params});
    if (auction.recent.size() > size_t(kRecentEvents))
        auction.recent.pop_front();
    if (m_hooks.passed)
        m_hooks.passed(auctionId, params);
}

void BidRooms::sendPending(Auction &auction)
{
    for (Room &room : auction.rooms) {
        if (!room.pending.isEmpty())
            m_hooks.send(room.list, std::exchange(room.pending, {}));
    }
}

// The member leaves its old place first, so it is in one auction at most. After TooOld it is in
// none and needs a newer snapshot to join again.
BidRooms::Joined BidRooms::join(Member *member, int auctionId, const Lanes &lanes, qint64 snapshotSeq,
                                const QList<QJsonObject> &snapshot)
{
    leave(member);
    auto found = m_auctions.find(auctionId);
    if (found == m_auctions.end()) {
        // The first follower's snapshot sets where the auction starts; its events count from
        // there.
        found = m_auctions.insert(auctionId, Auction());
        found->lastSeq = snapshotSeq;
    }
    Auction &auction = *found;
    if (snapshotSeq > auction.lastSeq) {
        // The snapshot is newer than the events sent so far: the member waits for them.
        auction.waiters.append({member, lanes, snapshotSeq, snapshot});
        // Recorded while it still waits, so that leave() can find it and take it off the list.
        m_where.insert(member, {auctionId, lanes});
        auction.stale = true;
        askRead(auctionId, auction);
        return Joined::Waiting;
    }
    // The recent events must reach back to the one right after the snapshot. With lastSeq at 20
    // and recent starting at 15, a snapshot of 14 is accepted and 15 to 20 follow it; one of 13
    // would miss event 14.
    if (snapshotSeq < auction.lastSeq && (auction.recent.empty() || auction.recent.front().seq > snapshotSeq + 1)) {
        forgetIfEmpty(auctionId);
        return Joined::TooOld;
    }
    enter(member, auctionId, auction, lanes, snapshotSeq, snapshot);
    return Joined::Now;
}

void BidRooms::admitWaiters(int auctionId, Auction &auction)
{
    for (qsizetype i = 0; i < auction.waiters.size();) {
        // A copy, since removeAt() destroys the entry. The index stays where it is after a
        // removal, because the next waiter moves into that place.
        const Waiter waiter = auction.waiters.at(i);
        if (waiter.seq > auction.lastSeq) {
            ++i;
            continue;
        }
        auction.waiters.removeAt(i);
        m_where.remove(waiter.member);
        // While it waited, the events may have run so far ahead that recent no longer joins up
        // with its snapshot; it then has to start over with a new one.
        if (waiter.seq < auction.lastSeq && (auction.recent.empty() || auction.recent.front().seq > waiter.seq + 1)) {
            if (m_hooks.rejoin)
                m_hooks.rejoin(waiter.member);
            continue;
        }
        enter(waiter.member, auctionId, auction, waiter.lanes, waiter.seq, waiter.snapshot);
    }
}

// Needs a snapshot no newer than lastSeq, with recent covering all that came after it; join() and
// admitWaiters() check this first. The member gets snapshot and later events in one send, to it
// alone.
void BidRooms::enter(Member *member, int auctionId, Auction &auction, const Lanes &lanes, qint64 snapshotSeq,
                     const QList<QJsonObject> &snapshot)
{
    Room &room = auction.rooms[lanes];
    // A room made now has no count yet; a console that joins after the bidders changes no count
    // of its own, so nothing else would give its room one, and it would be told 0 until a bidder
    // came or went.
    if (room.members.isEmpty())
        auction.countsDirty = true;
    // The set answers quickly whether a member is here; the list is the form the send hook takes.
    // Both must change together.
    room.members.insert(member);
    room.list.append(member);
    m_where.insert(member, {auctionId, lanes});
    if (member->countsAsBidder()) {
        ++room.bidders;
        auction.countsDirty = true;
        if (m_hooks.countsChanged)
            m_hooks.countsChanged();
    }
    // All rooms are counted anew, since a bidder here also counts in other rooms that share a lane
    // with this one.
    refreshCounts(auctionId, auction);
    // A room of its own is told its count with the snapshot; the others of a room hear of the
    // change from sendCounts().
    if (room.members.size() == 1)
        room.sentCount = room.count;
    QByteArray frames;
    for (const QJsonObject &line : snapshot) {
        if (followsLane(lanes, laneOf(line)))
            frames += encodeEvent(line, snapshotSeq, room.count);
    }
    // No line of the snapshot is for these lanes, so a bare SNAPSHOT goes out instead; the member
    // still learns the event number and the user count.
    if (frames.isEmpty()) {
        const QJsonObject empty{{QStringLiteral("MsgName"), QStringLiteral("SNAPSHOT")},
                                {QStringLiteral("auction_id"), auctionId},
                                {QStringLiteral("sale_line_id"), lanes.size() == 1 ? lanes.constFirst() : 0},
                                {QStringLiteral("status"), 0}};
        frames = encodeEvent(empty, snapshotSeq, room.count);
    }
    // What came after the snapshot, as the others had it.
    for (const Event &event : auction.recent) {
        if (event.seq > snapshotSeq && reaches(lanes, event.params))
            frames += encodeEvent(event.params, event.seq, room.count);
    }
    m_hooks.send({member}, frames);
}

void BidRooms::leave(Member *member)
{
    const auto place = m_where.constFind(member);
    if (place == m_where.cend())
        return;
    // Copied before the erase, which ends the life of what place points to.
    const int auctionId = place->auctionId;
    const Lanes lanes = place->lanes;
    m_where.erase(place);
    const auto found = m_auctions.find(auctionId);
    if (found == m_auctions.end())
        return;
    Auction &auction = *found;
    auction.waiters.removeIf([member](const Waiter &waiter) { return waiter.member == member; });
    const auto room = auction.rooms.find(lanes);
    // A member that was only waiting is in no room, so remove() gives false and the bidder count
    // stays. countsAsBidder() must answer as it did in enter(), or bidders drifts from the real
    // number.
    if (room != auction.rooms.end() && room->members.remove(member)) {
        room->list.removeOne(member);
        if (member->countsAsBidder()) {
            --room->bidders;
            auction.countsDirty = true;
            if (m_hooks.countsChanged)
                m_hooks.countsChanged();
        }
        // Any frames still pending for the room go with it, as nobody is left to get them.
        if (room->members.isEmpty())
            auction.rooms.erase(room);
    }
    forgetIfEmpty(auctionId);
}

// lastSeq and the recent events are lost with the auction, and references to it end here; the next
// join() begins anew from its own snapshot.
void BidRooms::forgetIfEmpty(int auctionId)
{
    const auto found = m_auctions.find(auctionId);
    if (found != m_auctions.end() && found->rooms.isEmpty() && found->waiters.isEmpty())
        m_auctions.erase(found);
}

// A bidder is in one room only, so adding up rooms counts nobody twice. With 2 bidders on every
// lane, 3 on {5}, 1 on {5, 7} and 4 on {9}, lanes {5} give 2 + 3 + 1 = 6, and the peers' bidders
// are added by the same rule.
int BidRooms::userCount(int auctionId, const Lanes &lanes) const
{
    int count = 0;
    const auto found = m_auctions.constFind(auctionId);
    if (found != m_auctions.cend()) {
        for (auto room = found->rooms.cbegin(); room != found->rooms.cend(); ++room) {
            if (room->bidders > 0 && overlap(room.key(), lanes))
                count += room->bidders;
        }
    }
    const auto peers = m_peerBidders.constFind(auctionId);
    if (peers != m_peerBidders.cend()) {
        for (auto peer = peers->cbegin(); peer != peers->cend(); ++peer) {
            if (overlap(peer.key(), lanes))
                count += peer.value();
        }
    }
    return count;
}

// Only works the counts out; telling the members is left to queue(), enter() and sendCounts().
void BidRooms::refreshCounts(int auctionId, Auction &auction)
{
    if (!auction.countsDirty)
        return;
    auction.countsDirty = false;
    for (auto room = auction.rooms.begin(); room != auction.rooms.end(); ++room)
        room->count = userCount(auctionId, room.key());
}

void BidRooms::sendCounts()
{
    for (auto auction = m_auctions.begin(); auction != m_auctions.end(); ++auction) {
        refreshCounts(auction.key(), *auction);
        for (auto room = auction->rooms.begin(); room != auction->rooms.end(); ++room) {
            // If one bidder leaves and another comes between two calls, with no event in between,
            // the count is the same again and nothing is sent.
            if (room->count == room->sentCount)
                continue;
            room->sentCount = room->count;
            const Lanes &lanes = room.key();
            QJsonObject count{{QStringLiteral("auction_id"), auction.key()}};
            if (lanes.size() == 1)
                count.insert(QStringLiteral("sale_line_id"), lanes.constFirst());
            // The message carries lastSeq as its number and uses up none of its own, so the order
            // of the events is not disturbed.
            m_hooks.send(room->list, encodeEvent(count, auction->lastSeq, room->count));
        }
    }
}

QHash<int, QHash<BidRooms::Lanes, int>> BidRooms::localBidders() const
{
    QHash<int, QHash<Lanes, int>> bidders;
    for (auto auction = m_auctions.cbegin(); auction != m_auctions.cend(); ++auction) {
        for (auto room = auction->rooms.cbegin(); room != auction->rooms.cend(); ++room) {
            // Rooms with only non-bidders are left out, so an auction without bidders does not
            // appear at all.
            if (room->bidders > 0)
                bidders[auction.key()].insert(room.key(), room->bidders);
        }
    }
    return bidders;
}

void BidRooms::setPeerBidders(const QHash<int, QHash<Lanes, int>> &bidders)
{
    // Peers repeat the same counts regularly; without this check each repeat would have every room
    // counted again.
    if (bidders == m_peerBidders)
        return;
    m_peerBidders = bidders;
    for (Auction &auction : m_auctions)
        auction.countsDirty = true;
    if (m_hooks.countsChanged)
        m_hooks.countsChanged();
}
