#pragma once

#include "common/paramlist.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class TAstaClientSocket;
class TDataConnection;
class TdmMain;

// Where a console finds the bid server: the VBHOST switch; else the application server's own
// host when the HOST switch names a test server; else the workstation's configured bid server.
// The port is the VBPORT switch, 9202 when it is absent or not a number.
struct TBidServerAddress
{
    QString Host;
    int Port = 9202;

    static TBidServerAddress FromSwitches(const QStringList &args, const QString &configuredHost);
    // The configured host: [BidServer] Host of the program's INI file, "localhost" without one.
    static QString ConfiguredHost();
};

// The console's link to the bid server, as far as the console needs it: open, log in, follow,
// say that it is alive. Its signals come from the event loop.
class TBidTransport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Drops whatever connection there was and starts a new one; connected() or failed() follows.
    virtual void Open(const QString &host, int port, const QString &userName, const QString &password) = 0;
    virtual void Close() = 0;
    // Logged in: lists may be sent.
    virtual bool Active() const = 0;
    virtual void Send(int number, const ParamList &params) = 0;
    // "host:port" where the server that accepted the login offers to take the client directly
    // (it came through a balancer); empty: none.
    virtual QString DirectOffer() const { return QString(); }

Q_SIGNALS:
    void connected();
    void disconnected();
    void failed(const QString &message);
    void received(int number, const ParamList &params);
};

// The transport over a client socket of its own (TLS with the application server's
// certificate, as the INI file names it), logged in with a ticket of the session.
class TBidSocketTransport : public TBidTransport
{
    Q_OBJECT

public:
    explicit TBidSocketTransport(QObject *parent = nullptr);
    ~TBidSocketTransport() override;
    void Open(const QString &host, int port, const QString &userName, const QString &password) override;
    void Close() override;
    bool Active() const override;
    void Send(int number, const ParamList &params) override;
    QString DirectOffer() const override;
    TAstaClientSocket *Socket() const { return m_socket; }

private:
    TAstaClientSocket *m_socket;
};

// The heartbeat's clock: a single-shot countdown that the connection restarts itself. Tests
// give a clock they move by hand.
class TBidTimer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;

Q_SIGNALS:
    void timeout();
};

class TBidQtTimer : public TBidTimer
{
    Q_OBJECT

public:
    explicit TBidQtTimer(QObject *parent = nullptr);
    void Start(int milliseconds) override;
    void Stop() override;
    bool Active() const override;

private:
    class QTimer *m_timer;
};

// Bidding events from either connection (the bid server's and the application server's), made
// safe and handed on one at a time. Only the known parameters pass, integers as integers in
// their range, texts plain and short; a change carrying an EventSeq the console has seen is not
// applied again. An event that arrives while one is being applied waits its turn.
class TBidEventQueue
{
public:
    using Handler = std::function<void(const ParamList &event)>;
    explicit TBidEventQueue(Handler handler)
        : m_handler(std::move(handler))
    {
    }

    // The cleaned list: names trimmed, unknown or malformed parameters left out.
    static ParamList Clean(const ParamList &list);
    static constexpr int kTextLimit = 200;

    void Deliver(const ParamList &list);
    // The auction changed: its event numbers start afresh.
    void Reset();
    bool Applying() const { return m_applying; }

private:
    bool Seen(qint64 seq);

    Handler m_handler;
    std::deque<ParamList> m_waiting;
    bool m_applying = false;
    QSet<qint64> m_seen;
    std::deque<qint64> m_seenOrder;
};

// The bid-server connection of one console: connects when the console shows, follows the
// active auction, sends a heartbeat every 15 s and, after three heartbeats without any message
// in between (or with the socket closed), reconnects and follows again. Nothing here waits:
// every step is an answer to a socket event or a tick of the timer. When the server behind a
// balancer offers to take the console directly, it moves there with the same ticket; if that
// fails it goes back to the configured address (where that offer is passed over once), and
// every reconnect starts from the configured address again.
class TBidServerConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr int kHeartbeatMs = 15000;
    static constexpr int kConnectWaitMs = 30000;
    static constexpr int kMaxMisses = 3;

    // The transport and the timers become children of the connection; null: the real ones.
    explicit TBidServerConnection(TBidTransport *transport = nullptr, TBidTimer *heartbeat = nullptr,
                                  TBidTimer *connectWait = nullptr, QObject *parent = nullptr);
    ~TBidServerConnection() override;

    TBidServerAddress Address;
    // DOMAIN\user of the login.
    QString UserName;
    // A fresh ticket of the session for each attempt; empty when none can be had.
    std::function<QString()> IssueTicket;
    // The auction the console follows (the login's active one); 0 or less: none.
    std::function<int()> ActiveAuctionId;
    // The sale line of the auction the console follows: the server sends it only that lane's
    // events (and every lane's opening and closing); unset, 0 or less: every lane.
    std::function<int()> FollowedSaleLine;

    static QString LoginUserName(const QString &domain, const QString &user);
    // A ticket for the bid server from the application server's session.
    static QString IssueTicketOver(TDataConnection &connection);
    // Takes address, login, ticket and auction from the program and the session, and the
    // bidding events of the main connection as well.
    void ConfigureFor(TdmMain *dataModule);

    void Connect();
    // Follows the active auction (its followed sale line) when connected; false (and
    // notConnected()) when not.
    bool RegisterForAuction();
    void UnregisterFromAuction();
    // "Register For VB Auction": registers when connected, else tries to connect again.
    void RegisterButton();
    // The console closes: unregister, stop the clock, close.
    void Disconnect();

    bool Connected() const { return m_transport->Active(); }
    bool Connecting() const { return m_connecting; }
    int HeartbeatMisses() const { return m_misses; }
    TBidTransport *Transport() const { return m_transport; }
    TBidEventQueue &Events() { return m_events; }

    // Hands an event of the main connection (TdmMain::bidUpdate) to the same queue.
    void DeliverFromMainConnection(const ParamList &list) { m_events.Deliver(list); }

    // "Error connecting to VB Server <host>!!!"
    QString ConnectErrorText() const;
    static QString NotConnectedText();

Q_SIGNALS:
    void connectionChanged(bool connected);
    // The auction whose events the main connection is to follow (0: none) while this connection
    // is away: the console goes on working over the main connection.
    void followOverMainConnection(int auctionId);
    void connectError(const QString &text);
    void notConnected(const QString &text);
    // A bidding event, in its turn (named apart from QObject::event, which it would hide).
    void bidEvent(const ParamList &event);

private:
    void SendHeartbeat();
    void StartAttempt();
    void AttemptEnded();
    void OnConnected();
    void OnFailed(const QString &message);
    void OnReceived(int number, const ParamList &params);
    void RestartHeartbeat();
    // Logged in through a balancer whose server offers to take the console directly: goes there.
    bool FollowOffer();
    // The main connection follows the auction while this one is away, and stops once it is back.
    void FollowOnMain(bool away);

    TBidTransport *m_transport;
    TBidTimer *m_heartbeat;
    TBidTimer *m_connectWait;
    TBidEventQueue m_events;
    int m_misses = 0;
    int m_followed = 0;
    int m_mainFollowed = 0;
    bool m_connecting = false;
    bool m_stopped = true;
    QString m_ticket;     // of the attempt
    QString m_offer;      // the server the attempt went to directly; empty: the configured address
    QString m_passedOver; // an offer that failed, passed over the next time
};
