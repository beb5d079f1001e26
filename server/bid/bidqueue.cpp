/*
 * Lets one bid per vehicle be in the database and holds the others in memory. An entry in
 * m_vehicles means that a bid is out: place() makes it, and ruled() keeps it while it sends the
 * next bid or removes it when none is left. Each bid sent therefore needs its call to ruled(), or
 * the vehicle stays busy.
 */
#include "bid/bidqueue.h"

#include "bid/bidfloors.h"

BidQueue::BidQueue(const BidFloors &floors, Hooks hooks)
    : m_floors(floors)
    , m_hooks(std::move(hooks))
{
}

bool BidQueue::place(const Bid &bid)
{
    const std::pair<int, qint64> key{bid.auctionId, bid.inventoryId};
    const auto busy = m_vehicles.find(key);
    if (busy == m_vehicles.end()) {
        m_vehicles.insert(key, {});
        m_hooks.send(bid);
        return true;
    }
    if (busy->waiting.size() >= size_t(kMaxWaiting))
        return false;
    busy->waiting.push_back(bid);
    return true;
}

void BidQueue::ruled(int auctionId, qint64 inventoryId)
{
    const auto vehicle = m_vehicles.find({auctionId, inventoryId});
    if (vehicle == m_vehicles.end())
        return;
    // If the next amount is now 500 and bids of 400, 450 and 500 wait, the first two are refused
    // and the third is sent; later ones stay for the next ruling.
    while (!vehicle->waiting.empty()) {
        const Bid next = vehicle->waiting.front();
        vehicle->waiting.pop_front();
        const QString refusal = m_floors.refusal(next.auctionId, next.inventoryId, next.bidderId, next.amount);
        if (refusal.isEmpty()) {
            m_hooks.send(next);
            return;
        }
        m_hooks.refuse(next, refusal);
    }
    m_vehicles.erase(vehicle);
}

int BidQueue::waiting(int auctionId, qint64 inventoryId) const
{
    const auto vehicle = m_vehicles.constFind({auctionId, inventoryId});
    return vehicle == m_vehicles.cend() ? 0 : int(vehicle->waiting.size());
}
