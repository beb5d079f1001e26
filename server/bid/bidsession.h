#pragma once

#include "biddatabase.h"
#include "common/frame.h"

#include <QObject>
#include <QPointer>

class BidConnection;
class BidServer;
class QTimer;

// One client of the bid server: a console (DOMAIN\user with a ticket of its application-server
// session) or an internet bidder (its web login). Nothing but the login is taken before the
// login is accepted; a malformed or oversized frame, a frame out of place or a client that
// cannot keep up closes this connection and no other. The session lives in the server's thread,
// its socket (BidConnection) in one of the I/O threads.
class BidSession : public QObject
{
    Q_OBJECT

public:
    enum class Kind { None, Console, Bidder };

    BidSession(quint64 id, BidServer &server, BidConnection *connection, int ioThread);
    ~BidSession() override;

    quint64 id() const { return m_id; }
    BidConnection *connection() const { return m_connection; }
    int ioThread() const { return m_ioThread; }

    Kind kind() const { return m_kind; }
    bool isBidder() const { return m_kind == Kind::Bidder; }
    int auctionId() const { return m_auctionId; }
    // Also tells the connection, which answers the bids below the next amount itself.
    void setAuctionId(int auctionId);
    int bidderId() const { return m_bidderId; }
    const QString &userName() const { return m_userName; }

    // Sends whole encoded frames; a client whose data still unsent passes the limit is dropped.
    void sendEncoded(const QByteArray &frames);
    void sendList(FrameKind kind, quint32 requestId, qint32 number, const ParamList &params);
    // Ends the connection (the reason goes to the log) and deletes the session later.
    void drop(const QString &reason);

    // What its connection reports: the client's address, then the frames as they come.
    void opened(const QString &address) { m_address = address; }
    void takeFrames(const QList<Frame> &frames);
    // The database's verdict on a bid of this client (empty: the error).
    void answerBid(quint32 requestId, qint32 number, const std::optional<BidDatabase::Bid> &bid, const QString &error);

Q_SIGNALS:
    void ended(BidSession *session);

private:
    void handle(const Frame &frame);
    void startLogin(const Frame &frame);
    void finishLogin(quint32 requestId, bool accepted, const QString &reason);
    void handleList(const CodedParams &list);
    void handleBid(quint32 requestId, const CodedParams &request);
    void tellConnection();

    quint64 m_id;
    BidServer &m_server;
    BidConnection *m_connection;
    int m_ioThread;
    QTimer *m_loginTimer = nullptr;
    QString m_address;
    Kind m_kind = Kind::None;
    bool m_loggingIn = false;
    bool m_loggedIn = false;
    bool m_dropped = false;
    QString m_userName;
    QString m_loginText; // the name as sent, counted by the login throttle under its key
    int m_userId = 0;
    int m_poolId = 0;
    int m_bidderId = 0;
    int m_auctionId = 0;
};
