#pragma once

#include <QHash>
#include <QReadWriteLock>
#include <QString>

#include <utility>

// The next bid amount of each vehicle in bidding, as the events sent and the bids just taken
// announced it, shared by the server's thread (which writes it) and the I/O threads (which read
// it). A bid below it cannot win: it is answered at once, where it is read, without waking the
// server's thread or asking the database (which refuses such a bid all the same and rules every
// bid this lets through). A keyed one is answered by what its key holds, which only the database
// knows: it may have been taken before the others bid higher. Rebuilt from the events after a
// restart, like all of the server's state.
class BidFloors
{
public:
    // What the newest event of the vehicle says (a correction may lower it).
    void note(int auctionId, qint64 inventoryId, qint64 bid1, qint64 holder);
    // How many events of the vehicle were noted so far: a bid sent to the database keeps it.
    quint64 eventsNoted(int auctionId, qint64 inventoryId) const;
    // A bid the database has just taken, sent when eventsNoted was noted: it raises the floor
    // only while no event came since. A later event already says as much or more, or says less
    // (a correction lowering the price), and the answer never takes its place.
    void raise(int auctionId, qint64 inventoryId, qint64 bid1, qint64 holder, quint64 noted);
    // The refusal of a bid below the next amount, empty when the bid must go to the database
    // (the high bidder raising his own maximum always does).
    QString refusal(int auctionId, qint64 inventoryId, qint64 bidderId, qint64 amount) const;

private:
    struct Floor
    {
        qint64 bid1 = 0;
        qint64 holder = 0;
        quint64 events = 0;
    };
    mutable QReadWriteLock m_lock;
    QHash<std::pair<int, qint64>, Floor> m_floors; // by auction and vehicle
};
