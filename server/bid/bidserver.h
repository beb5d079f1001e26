#pragma once

#include "bidcalls.h"
#include "biddatabase.h"
#include "bidfloors.h"
#include "bidsettings.h"
#include "eventlistener.h"
#include "common/paramlist.h"
#include "loginthrottle.h"
#include "pendinglogins.h"

#include <QHash>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QSslConfiguration>
#include <QTcpServer>

#include <memory>

class BidIoHub;
class BidSession;

// zelto-bidserver: accepts consoles and internet bidders, lets each follow one auction, and hands
// every bidding event of that auction to all its followers in the order of the auction's event
// numbers (EventSeq), with the number of bidders connected (UserCount). Its state is only who
// follows what and the last event number each auction was sent; both come back after a restart
// from the clients' registrations and the database. All of it lives in the server's thread; the
// clients' sockets are spread over a few I/O threads that do the TLS and the writing.
class BidServer : public QTcpServer
{
    Q_OBJECT

public:
    BidServer(const BidServerSettings &settings, const QSslConfiguration &tls, QObject *parent = nullptr);
    ~BidServer() override;

    const BidServerSettings &settings() const { return m_settings; }
    const QSslConfiguration &tls() const { return m_tls; }
    BidDatabase &database() { return m_database; }
    // The bidders' bids, on connections of their own.
    BidCalls &bidCalls() { return *m_bidCalls; }
    LoginThrottle &throttle() { return m_throttle; }
    void startListening() { m_listener.start(); }
    // The session of that id, while it is there.
    BidSession *session(quint64 id) const { return m_sessions.value(id); }
    // The session has logged in: it no longer counts among those waiting to.
    void loggedIn(BidSession *session);
    // The mailbox of an I/O thread, for frames to its connections.
    BidIoHub *hub(int ioThread) const { return m_io.at(ioThread).hub; }

    // A session (logged in, its right to the auction checked) follows the auction from now on:
    // it gets the snapshot, and bidders count in UserCount. Raises EDatabaseError.
    void follow(BidSession *session, int auctionId);
    void unfollow(BidSession *session);
    // The next amount of each vehicle: the I/O threads answer the bids below it themselves.
    const BidFloors &floors() const { return m_floors; }
    // A bid the database has just taken: the bids racing it are refused at once from now on.
    void bidTaken(int auctionId, qint64 inventoryId, qint64 bid1, qint64 holder) { m_floors.raise(auctionId, inventoryId, bid1, holder); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Room
    {
        QSet<BidSession *> members;
        qint64 lastSeq = 0;  // the last event sent, or about to be sent with pending
        int bidders = 0;
        QByteArray pending;  // frames of the events that arrived together, sent as one write
        bool stale = false;  // events are missing after lastSeq: read them from the database
    };
    void takeEvent(int auctionId, qint64 seq, const QJsonObject &params);
    void markStale(int auctionId);
    void sendPending();
    void catchUp(int auctionId);
    void queue(Room &room, int auctionId, qint64 seq, const QJsonObject &params);
    void countChanged(int auctionId);
    void sendUserCounts();
    void sendUserCount(int auctionId);
    // One hand-over to each I/O thread for all its followers of the auction.
    void sendToRoom(int auctionId, const QByteArray &frames);
    void forget(BidSession *session);
    void noteBidding(int auctionId, const QJsonObject &event);

    BidServerSettings m_settings;
    QSslConfiguration m_tls;
    BidDatabase m_database;
    std::unique_ptr<BidCalls> m_bidCalls;
    EventListener m_listener;
    LoginThrottle m_throttle;
    PendingLogins m_pendingLogins;
    qint64 m_refusedConnections = 0;
    QHash<int, Room> m_rooms;
    BidFloors m_floors; // from the events sent and the bids taken
    struct IoThread
    {
        QThread *thread = nullptr;
        BidIoHub *hub = nullptr; // the parent of the thread's connections
    };
    QSet<int> m_countChanged; // auctions whose bidder count is to be sent
    QTimer m_countTimer;
    QTimer m_catchUpRetry; // a catch-up that failed is asked again
    QList<IoThread> m_io;
    quint64 m_lastId = 0;
    QHash<quint64, BidSession *> m_sessions;
};

// The event list 2210 as the clients get it: the stored values by name, then EventSeq and
// UserCount. Numbers travel as integers, everything else as text.
ParamList eventParams(const QJsonObject &values, qint64 eventSeq, int userCount);
QByteArray encodeEvent(const QJsonObject &values, qint64 eventSeq, int userCount);
