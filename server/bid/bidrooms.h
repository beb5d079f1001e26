#pragma once

#include "common/paramlist.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>

#include <deque>
#include <functional>

// Who follows which sale lines of which auction, and the events they are owed. A follower asks
// for some sale lines (lanes) of an auction, or for all of them; the followers that asked for the
// same lanes share a room, and an event of a lane goes to the rooms that follow it (an event of
// no lane, and a lane opening or closing, to every room of the auction), in the order of the
// auction's event numbers. Each room's events of one turn go to its members as one piece.
// UserCount is the number of internet bidders following any lane the room follows, counted on
// this server and, as they report it, on the others serving the same auctions.
//
// It keeps nothing it cannot rebuild: the rooms come back as clients register again, the events
// from the database. Reads from the database are asked for and answered later (eventsRead()):
// this lives on the server's event thread, which never waits for the database.
class BidRooms
{
public:
    // Sale lines asked for, ascending; empty: every lane of the auction.
    using Lanes = QList<int>;
    class Member
    {
    public:
        virtual ~Member() = default;
        virtual bool countsAsBidder() const = 0;
    };
    struct Event
    {
        qint64 seq = 0;
        QJsonObject params;
    };
    struct Hooks
    {
        // Whole encoded frames for these members, in order after what they were sent before.
        std::function<void(const QList<Member *> &members, const QByteArray &frames)> send;
        // Asks for the auction's events after that number; the answer comes to eventsRead().
        std::function<void(int auctionId, qint64 afterSeq)> read;
        // An event that goes out now (the next bid amounts it announces, say).
        std::function<void(int auctionId, const QJsonObject &params)> passed;
        // A bidder count changed: sendCounts() is wanted soon.
        std::function<void()> countsChanged;
        // A member that waited to join missed events no longer kept: it reads its snapshot again.
        std::function<void(Member *member)> rejoin;
    };

    explicit BidRooms(Hooks hooks);

    // Reads the lanes of a registration ("951,952"); false for anything but distinct positive
    // ids, at most kMaxLanes of them.
    static bool parseLanes(const QString &text, Lanes *lanes);
    static constexpr int kMaxLanes = 64;

    // Events from the notifications, kept until flush() (those that came together go out as
    // one piece); an event out of its order is read from the database.
    void takeEvent(int auctionId, qint64 seq, const QJsonObject &params);
    void markStale(int auctionId);
    void flush();
    // After a lost connection to the notifications: every auction reads what came after it.
    void catchUpAll();
    // The answer to a read (failed: asked again at the next flush()).
    void eventsRead(int auctionId, qint64 afterSeq, const QList<Event> &events, bool more, bool failed);
    // Events kept for members that join a little behind.
    static constexpr int kRecentEvents = 1000;

    enum class Joined { Now, Waiting, TooOld };
    // A member starts following with the snapshot read at the event number snapshotSeq: the
    // snapshot's lines of its lanes, then the events after that number. Waiting: the server
    // has not reached that number yet, the member joins once it has. TooOld: events it missed
    // since are no longer kept; read the snapshot again.
    Joined join(Member *member, int auctionId, const Lanes &lanes, qint64 snapshotSeq, const QList<QJsonObject> &snapshot);
    void leave(Member *member);
    bool isFollowing(Member *member) const { return m_where.contains(member); }

    // A 2210 without MsgName to each room whose count changed since it was last told.
    void sendCounts();
    int userCount(int auctionId, const Lanes &lanes) const;
    // This server's bidders by auction and lanes, for the other servers.
    QHash<int, QHash<Lanes, int>> localBidders() const;
    // The other servers' bidders, summed.
    void setPeerBidders(const QHash<int, QHash<Lanes, int>> &bidders);

private:
    struct Room
    {
        QSet<Member *> members;
        QList<Member *> list; // members, as send() takes them
        int bidders = 0;
        int count = 0;     // UserCount, kept while countsDirty is false
        int sentCount = -1; // what the room was last told
        QByteArray pending;
    };
    struct Waiter
    {
        Member *member = nullptr;
        Lanes lanes;
        qint64 seq = 0;
        QList<QJsonObject> snapshot;
    };
    struct Auction
    {
        qint64 lastSeq = 0;
        bool stale = false;
        bool reading = false;
        QMap<qint64, QJsonObject> early; // events that came out of order, while reading
        std::deque<Event> recent;
        QHash<Lanes, Room> rooms;
        QList<Waiter> waiters;
        bool countsDirty = true;
    };
    struct Place
    {
        int auctionId = 0;
        Lanes lanes;
    };

    static bool reaches(const Lanes &lanes, const QJsonObject &params);
    void queue(int auctionId, Auction &auction, qint64 seq, const QJsonObject &params);
    // The events kept that are next now, in order.
    void queueEarly(int auctionId, Auction &auction);
    void sendPending(Auction &auction);
    void admitWaiters(int auctionId, Auction &auction);
    void enter(Member *member, int auctionId, Auction &auction, const Lanes &lanes, qint64 snapshotSeq,
               const QList<QJsonObject> &snapshot);
    void refreshCounts(int auctionId, Auction &auction);
    void askRead(int auctionId, Auction &auction);
    void forgetIfEmpty(int auctionId);

    Hooks m_hooks;
    QHash<int, Auction> m_auctions;
    QHash<Member *, Place> m_where;
    QHash<int, QHash<Lanes, int>> m_peerBidders;
    QSet<int> m_flushWanted;
};

// The event list 2210 as the clients get it: the stored values by name, then EventSeq and
// UserCount. Numbers travel as integers, everything else as text.
ParamList eventParams(const QJsonObject &values, qint64 eventSeq, int userCount);
QByteArray encodeEvent(const QJsonObject &values, qint64 eventSeq, int userCount);
