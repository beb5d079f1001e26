#pragma once

#include "bid/bidfloors.h"
#include "bid/bidlines.h"
#include "bid/bidpeers.h"
#include "bid/bidqueue.h"
#include "bid/bidrooms.h"
#include "bid/bidsettings.h"
#include "core/eventlistener.h"
#include "core/loginthrottle.h"
#include "core/databaseoutage.h"
#include "core/pendinglogins.h"

#include <QHash>
#include <QSet>
#include <QTcpServer>
#include <QTimer>

#include <memory>

#include <openssl/ssl.h>

class BalancerSocket;
class BidIoThread;
class BidLink;
class BidSession;
struct BidIoReport;

// zelto-bidserver: accepts consoles and internet bidders, lets each follow the lanes it asks for
// of one auction, and hands every bidding event to the followers of its lane in the order of
// the auction's event numbers (EventSeq), with the number of bidders following (UserCount).
// The rooms, who follows what and the last event number sent live in the event thread, which
// never waits for the database: logins, registrations, catch-up reads and bids go to database
// lines of their own, the clients' sockets to a few I/O threads that do the TLS and the writing.
// Several servers may serve the same auctions behind one address: each listens for the events,
// catches up by event number and keeps nothing it cannot rebuild; they tell each other their
// bidder counts through the database.
class BidServer : public QTcpServer
{
    Q_OBJECT

public:
    // tls: null for plain TCP (local tests); the server takes it over.
    BidServer(const BidServerSettings &settings, SSL_CTX *tls, QObject *parent = nullptr);
    ~BidServer() override;

    const BidServerSettings &settings() const { return m_settings; }
    // Logins, registrations, catch-up reads and the bidders' login history.
    BidLines &work() { return *m_work; }
    // The bidders' bids.
    BidLines &bids() { return *m_bids; }
    LoginThrottle &throttle() { return m_throttle; }
    BidRooms &rooms() { return m_rooms; }
    BidIoThread &io(int thread) const { return *m_io.at(thread); }
    void startListening();
    // Listens where clients come back directly (the settings' DirectAddress), unless that is the
    // port it listens on already; false (and the reason) when the port cannot be had. Without
    // a DirectAddress it does nothing.
    bool listenDirect(const QHostAddress &address, QString *error);
    // Listens for the balancer in front of the server at this Unix socket, the one place its
    // header is taken; false with *error.
    bool listenForBalancer(const QString &path, QString *error);
    // "host:port" where this server takes clients directly; empty: it offers none.
    const QString &directAddress() const { return m_directAddress; }
    // The server offered to a client that logged in through the balancer and will follow these
    // lanes (none: the whole auction, or not said): the one every server offers that lane's
    // followers, so that their bids race on one server; this one when it knows no other.
    QString directAddressFor(const BidRooms::Lanes &lanes) const { return m_peers.directFor(lanes, m_directAddress); }
    // The session of that id, while it is there.
    BidSession *session(quint64 id) const { return m_sessions.value(id); }
    // The session has logged in: it no longer counts among those waiting to.
    void loggedIn(BidSession *session);
    // The next amount of each vehicle: the bids below it are refused at once.
    const BidFloors &floors() const { return m_floors; }
    // The auction's snapshot for that session's registration (snapshotArrived()), read once for
    // all who ask while a read of it is under way.
    void shareSnapshot(int auctionId, quint64 sessionId, quint64 registration);
    // A bidder's login or logout for the logging history, written with the others of the moment.
    void noteLogin(const BidDatabase::LoginNote &note);
    // An internet bidder's bid, in turn with the others on its vehicle; false when too many wait.
    // The answer goes to the session (if it is still there) once the bid is ruled.
    bool placeBid(const BidQueue::Bid &bid) { return m_queue.place(bid); }
    // A bid below the vehicle's next amount: a keyed one is answered by what its key holds.
    void refuseBid(const BidQueue::Bid &bid, const QString &refusal);
    // The server's view of its database: one line when an outage starts and one when it ends,
    // whichever work met it, and the reason bidders are told meanwhile.
    DatabaseOutage &outage() { return m_outage; }
    // What a client is told of work the database could not do: "The bid server's database is out
    // of disk space" (its condition), else that it cannot reach it.
    static QString databaseTrouble(const BidFailure &failure);

protected:
    void incomingConnection(qintptr descriptor) override { accept(descriptor, QString()); }

private:
    class DirectListener;
    // A connection from a client (balancer empty: on a TCP port) or from the balancer (its
    // peer, as the log names it).
    void accept(qintptr descriptor, const QString &balancer);
    void takeReports(const QList<BidIoReport> &reports);
    // Counts a connection of that address among those not logged in yet; false (logged now and
    // then) when its address holds too many of them.
    bool admitPending(quint64 id, const QString &address);
    void forget(BidSession *session);
    void readEvents(int auctionId, qint64 afterSeq);
    void sendToMembers(const QList<BidRooms::Member *> &members, const QByteArray &frames);
    void sendCounts();
    // Tells the other servers the address this one takes clients at.
    void tellDirectAddress();
    void noteBidding(int auctionId, const QJsonObject &event);
    void sendBid(const BidQueue::Bid &bid);
    void writeLoginNotes();
    void pruneBidKeys();
    // Ends the consoles of users who may no longer work where they are (disabled, without access,
    // refused by a login filter made since), as the application server ends their sessions.
    void checkConsoles();

    BidServerSettings m_settings;
    SSL_CTX *m_tls;
    DatabaseOutage m_outage;
    std::unique_ptr<BidLines> m_work;
    std::unique_ptr<BidLines> m_bids;
    EventListener m_listener;
    LoginThrottle m_throttle;
    PendingLogins m_pendingLogins;
    BidFloors m_floors; // from the events sent and the bids taken
    BidRooms m_rooms;
    BidQueue m_queue;
    BidPeers m_peers;
    QTimer m_countTimer;  // bidders coming and going are told at most every countDelayMs
    QTimer m_catchUpRetry; // a read that failed is asked again
    QHash<int, QList<std::pair<quint64, quint64>>> m_snapshotWaiters; // by auction: session, registration
    QList<BidDatabase::LoginNote> m_loginNotes;
    QSet<std::pair<int, int>> m_notedBidders; // auction and bidder of the notes waiting
    QTimer m_loginNotesTimer;
    bool m_checkingConsoles = false; // a look at the consoles' users is in the database
    bool m_consolesUnchecked = false; // the last look failed (said once)
    QList<BidIoThread *> m_io;
    DirectListener *m_direct = nullptr;
    BalancerSocket *m_balancer = nullptr;
    QString m_directAddress;
    quint64 m_lastId = 0;
    QHash<quint64, BidSession *> m_sessions;
};
