#pragma once

#include "core/pgconnection.h"
#include "core/serversettings.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The bid server's view of the database: the bidding routines it alone may call, through one
// connection as the server's login role. The connection is opened when first needed and again
// after it broke; every call raises EDatabaseError while the database cannot be reached. A
// connection the database ended while it lay idle (a restart since its last call) is replaced
// before the call, and a call it broke under is sent once more on a new one where that is safe:
// a read, and a keyed bid (the key answers the first one's outcome instead of bidding twice).
class BidDatabase
{
public:
    // applicationName: how the connection shows in the database's list of sessions; own: the
    // server's own time-outs for its connection (none when null).
    explicit BidDatabase(const DatabaseSettings &settings, const QString &applicationName = QStringLiteral("zelto-bidserver"),
                         const ServerLimits *own = nullptr);
    ~BidDatabase();

    struct Console
    {
        int userId = 0;
        int poolId = 0;
    };
    // The user and pool of a console's ticket, when the ticket is valid for that DOMAIN\user and
    // the user may work from address (the console's, as the login filters see it).
    std::optional<Console> checkTicket(const QString &domain, const QString &user, const QString &ticket,
                                       const QString &address);
    struct BidderLogin
    {
        int bidderId = 0;
        QString passwordHash;
    };
    // The bidders behind the approved logins of that name of active bidders: one a domain (a
    // name is unique in its domain only), in the order of their ids.
    QList<BidderLogin> bidderLogins(const QString &loginName);
    // A console logged in: its user and pool, and its address as the login filters see it.
    struct ConsoleSeat
    {
        int userId = 0;
        int poolId = 0;
        QString address;
    };
    // The indexes of the consoles whose user may no longer work there (disabled, without access
    // to the application, refused from the address by a login filter), as a ticket's login would
    // find him now.
    QList<int> consolesRefused(const QList<ConsoleSeat> &consoles);
    // A ticket for the bidder's next logins without the password (valid for twelve hours).
    QString issueBidderTicket(int bidderId);
    // The bidder of that login when the ticket is one of his (else 0).
    int bidderTicketLogin(const QString &loginName, const QString &ticket);
    // A bidder starts (connected) or stops following an auction: the logging history.
    struct LoginNote
    {
        int auctionId = 0;
        int bidderId = 0;
        QString userName;
        bool connected = false;
    };
    // Several of them in one call, in their order.
    void noteBidderLogins(const QList<LoginNote> &notes);
    // Tells the other bid servers this server's bidders of an auction (BidPeers' payload).
    void tellBidders(const QString &payload);
    // Deletes the bidders' bid keys old enough that no bid of theirs can be sent again or asked
    // about (the database holds the bound); how many went.
    qint64 pruneBidKeys();

    struct Event
    {
        qint64 seq = 0;
        QJsonObject params;
    };
    // One list per sale line in bidding, as a client that starts following the auction needs
    // it, and the number of the auction's last event they include (read together).
    struct Snapshot
    {
        qint64 seq = 0;
        QList<QJsonObject> lines;
    };
    Snapshot snapshot(int auctionId);
    // Whether the console of the pool (or the bidder) may follow the auction.
    bool mayFollow(bool console, int poolOrBidderId, int auctionId);
    // The auction's events after seq, oldest first (at most kEventsPerRead at a time).
    static constexpr int kEventsPerRead = 10'000;
    QList<Event> eventsSince(int auctionId, qint64 seq);

    struct Bid
    {
        bool taken = false;
        QString message;
        qint64 amount = 0; // the high bid now, and its bidder
        qint64 holder = 0;
        qint64 bid1 = 0;   // the next bid amount
        qint64 eventSeq = 0; // the bid's event, for a keyed bid taken
    };
    // With a key (the bidder's own, checked by the caller), the key is written with the bid's
    // outcome in the bid's transaction, and a key sent before answers its outcome without a bid.
    Bid placeBid(int bidderId, int auctionId, int inventoryId, qint64 amount, qint64 maximum, const QString &key = {});
    // How the bidder's bid of the key ended: 1 taken, 0 refused, -1 never placed (settled so now,
    // if no bid of it had come: one still on its way is then refused).
    struct BidStatus
    {
        int outcome = -1;
        QString message;
        qint64 amount = 0;
        qint64 eventSeq = 0;
    };
    BidStatus bidStatus(int bidderId, const QString &key);
    // A keyed bid refused below the vehicle's next amount: what the key holds when it is known
    // (a bid sent again), else the refusal, written under the key.
    Bid refuseKeyedBid(int bidderId, int auctionId, int inventoryId, qint64 amount, const QString &key, const QString &refusal);

    // Whether the last call made a new connection (and so proved that the database takes them).
    bool connectedLast() const { return m_connectedLast; }

private:
    static Bid ruled(const PGresult *result);
    // When a statement is sent again on a new connection: one that never reached the database
    // always (its connection had been ended before), one whose connection broke under it too
    // when sending it twice changes nothing (IfLost: reads, keyed bids).
    enum class Resend { IfUnsent, IfLost };
    PgResultPtr run(const QString &sql, const BoundParams &params, Resend resend = Resend::IfUnsent);
    PgResultPtr read(const QString &sql, const BoundParams &params) { return run(sql, params, Resend::IfLost); }

    DatabaseSettings m_settings;
    QString m_applicationName;
    const ServerLimits *m_own;
    std::unique_ptr<PgConnection> m_db;
    bool m_connectedLast = false;
};
