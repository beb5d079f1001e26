/*
 * Keeps the next amount and the high bidder per auction and inventory id, behind a read-write
 * lock. note() overwrites them and counts; raise() only lifts the amount.
 */
#include "bid/bidfloors.h"

void BidFloors::note(int auctionId, qint64 inventoryId, qint64 bid1, qint64 holder)
{
    const QWriteLocker lock(&m_lock);
    Floor &known = m_floors[{auctionId, inventoryId}];
    known = {bid1, holder, known.events + 1};
}

quint64 BidFloors::eventsNoted(int auctionId, qint64 inventoryId) const
{
    const QReadLocker lock(&m_lock);
    return m_floors.value({auctionId, inventoryId}).events;
}

void BidFloors::raise(int auctionId, qint64 inventoryId, qint64 bid1, qint64 holder, quint64 noted)
{
    const QWriteLocker lock(&m_lock);
    Floor &known = m_floors[{auctionId, inventoryId}];
    // If eventsNoted() gave 3 before the bid and a fourth was noted since, that one is newer and
    // stays.
    if (known.events == noted && bid1 > known.bid1) {
        known.bid1 = bid1;
        known.holder = holder;
    }
}

QString BidFloors::refusal(int auctionId, qint64 inventoryId, qint64 bidderId, qint64 amount) const
{
    qint64 bid1 = 0;
    {
        const QReadLocker lock(&m_lock);
        const auto known = m_floors.constFind({auctionId, inventoryId});
        // An empty answer refuses nothing: the floor is unknown, the bidder holds the high bid, or
        // the amount suffices.
        if (known == m_floors.cend() || known->holder == bidderId || amount >= known->bid1)
            return {};
        bid1 = known->bid1;
    }
    return QStringLiteral("The bid must be at least %1").arg(bid1);
}
