#pragma once

#include "bid/biddatabase.h"
#include "bid/bidlines.h"
#include "bid/bidrooms.h"
#include "common/frame.h"
#include "core/loginthrottle.h"

#include <QElapsedTimer>
#include <QObject>

#include <memory>

class BidLink;
class BidServer;
class QTimer;

// One client of the bid server: a console (DOMAIN\user with a ticket of its application-server
// session) or an internet bidder (its web login). Nothing but the login is taken before the
// login is accepted; a malformed or oversized frame, a frame out of place or a client that
// cannot keep up closes this connection and no other. The session lives in the server's event
// thread and never waits there: what needs the database goes to the server's database lines
// and comes back; its socket (BidLink) belongs to one of the I/O threads.
class BidSession : public QObject, public BidRooms::Member
{
    Q_OBJECT

public:
    enum class Kind { None, Console, Bidder };

    BidSession(quint64 id, BidServer &server, BidLink *link, int ioThread);
    ~BidSession() override;

    quint64 id() const { return m_id; }
    BidLink *link() const { return m_link; }
    int ioThread() const { return m_ioThread; }
    bool isDropped() const { return m_dropped; }

    Kind kind() const { return m_kind; }
    bool isBidder() const { return m_kind == Kind::Bidder; }
    bool countsAsBidder() const override { return isBidder(); }
    int auctionId() const { return m_auctionId; }
    int bidderId() const { return m_bidderId; }
    const QString &userName() const { return m_userName; }
    bool isLoggedIn() const { return m_loggedIn; }
    // A console's user and pool (0 for a bidder) and the client's address.
    int userId() const { return m_userId; }
    int poolId() const { return m_poolId; }
    const QString &address() const { return m_address; }

    // Sends whole encoded frames; a client whose data still unsent passes the limit is dropped.
    void sendEncoded(const QByteArray &frames);
    void sendList(FrameKind kind, quint32 requestId, qint32 number, const ParamList &params);
    // Ends the connection (the reason goes to the log) and deletes the session later.
    void drop(const QString &reason);

    // What its connection reports: the client's address (for the throttles), how the log names
    // the client ("address:port", beside the balancer that passed it on) and whether a balancer
    // did, then the frames as they come.
    void opened(const QString &address, const QString &peer, bool throughBalancer)
    {
        m_address = address;
        m_peer = peer;
        m_throughBalancer = throughBalancer;
    }
    // How the log names the connection before that.
    void setPeer(const QString &peer) { m_peer = peer; }
    const QString &peer() const { return m_peer; }
    void takeFrames(const QList<Frame> &frames);
    // The database's verdict on a bid of this client (empty: the error).
    void answerBid(quint32 requestId, qint32 number, const std::optional<BidDatabase::Bid> &bid, const BidFailure &failure);
    void refuseBid(quint32 requestId, qint32 number, const QString &refusal);
    // The snapshot it joined with is too old by the time it could join: read it again.
    void readSnapshotAgain();
    // The snapshot its registration (that number) asked for; none: the database was away.
    void snapshotArrived(quint64 registration, int auctionId, const std::optional<BidDatabase::Snapshot> &snapshot,
                         const BidFailure &failure);

Q_SIGNALS:
    void ended(BidSession *session);

private:
    void handle(const Frame &frame);
    void startLogin(const Frame &frame);
    void checkLogin(quint32 requestId, const LoginRequest &login, const QString &name, qsizetype slash);
    // The logins of one name a password may be for (each domain's): each checked costs a
    // whole password check, so only this many are.
    static constexpr qsizetype kMaxLoginsOfAName = 8;
    void checkBidderPassword(quint32 requestId, const QString &password, const QList<BidDatabase::BidderLogin> &bidders);
    // ticket: a new one for the bidder's next logins, sent with the verdict. counted: a refusal
    // for a wrong login (not for a database away or another attempt under way).
    void finishLogin(quint32 requestId, bool accepted, const QString &reason, const QString &ticket = {}, bool counted = true);
    void handleList(const CodedParams &list);
    void follow(int auctionId, const BidRooms::Lanes &lanes);
    void readSnapshot();
    void refuseRegistration(int auctionId, const QString &message);
    void unfollow();
    void noteLogin(int auctionId, bool connected);
    void handleBid(quint32 requestId, const CodedParams &request);
    void handleBidStatus(quint32 requestId, const CodedParams &request);
    // A bidder's key of a bid: letters, digits, '-' and '_', 1 to 64 of them.
    static bool validBidKey(const QString &key);
    void tellLink();

    quint64 m_id;
    BidServer &m_server;
    BidLink *m_link;
    int m_ioThread;
    // First until the client's login comes ([BidServer] LoginFrameTimeout), then until it is
    // checked (LoginTimeout from the connection).
    QTimer *m_loginTimer = nullptr;
    QElapsedTimer m_sinceOpened;
    // The one login attempt of its name from its address the connection holds (shared with the
    // password check while it runs).
    std::shared_ptr<LoginThrottle::Attempt> m_attempt;
    QString m_address;
    QString m_peer;
    bool m_throughBalancer = false;
    bool m_ticketLogin = false; // a bidder who came with the ticket of an earlier login
    BidRooms::Lanes m_loginLanes; // the lanes the client said at its login it will follow
    Kind m_kind = Kind::None;
    bool m_loggingIn = false;
    bool m_loggedIn = false;
    bool m_dropped = false;
    QString m_userName;
    QString m_loginText; // the name as sent, counted by the login throttle under its key
    int m_userId = 0;
    int m_poolId = 0;
    int m_bidderId = 0;
    // The auction followed (0: none, or not yet: its registration is still being read).
    int m_auctionId = 0;
    // The registration being read, and its number: an answer to an older one is dropped.
    int m_wantedAuction = 0;
    BidRooms::Lanes m_wantedLanes;
    quint64 m_registration = 0;
    bool m_answered = false; // the registration's answer went out
};
