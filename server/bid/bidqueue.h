#pragma once

#include <QHash>
#include <QString>

#include <deque>
#include <functional>
#include <utility>

class BidFloors;

// The internet bidders' bids on one vehicle go to the database one at a time, in the order they
// came. The sale line's row lock would make them wait for each other there all the same; here the
// ones that wait are looked at again once the bid before them is ruled, and those it has left
// below the next amount are refused at once. So in a race for one amount only the first bid costs
// a database call, and the database's connections stay free for the other lanes.
class BidQueue
{
public:
    struct Bid
    {
        quint64 sessionId = 0;
        quint32 requestId = 0;
        qint32 number = 0;
        int bidderId = 0;
        int auctionId = 0;
        qint64 inventoryId = 0;
        qint64 amount = 0;
        qint64 maximum = 0;
        // The bidder's own key of the bid (empty: none), under which it can ask how it ended.
        QString key;
    };
    struct Hooks
    {
        // The bid goes to the database; its verdict is to come to ruled().
        std::function<void(const Bid &bid)> send;
        // The bid is refused without asking the database.
        std::function<void(const Bid &bid, const QString &refusal)> refuse;
    };
    BidQueue(const BidFloors &floors, Hooks hooks);

    // False when too many bids wait for the vehicle already (the bid is not taken on).
    bool place(const Bid &bid);
    // The vehicle's bid in the database was ruled (the floors know when it was taken).
    void ruled(int auctionId, qint64 inventoryId);
    int waiting(int auctionId, qint64 inventoryId) const;

    static constexpr int kMaxWaiting = 2000;

private:
    struct Vehicle
    {
        std::deque<Bid> waiting;
    };
    const BidFloors &m_floors;
    Hooks m_hooks;
    QHash<std::pair<int, qint64>, Vehicle> m_vehicles; // those with a bid in the database
};
