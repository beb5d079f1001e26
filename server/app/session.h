#pragma once

#include "app/authconnections.h"
#include "app/login.h"
#include "app/logingate.h"
#include "app/spareconnections.h"
#include "app/sqlservice.h"
#include "common/frame.h"
#include "common/payload.h"
#include "common/sessionsettings.h"
#include "core/loginthrottle.h"
#include "core/pendinglogins.h"
#include "core/serversettings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>

#include <atomic>
#include <functional>
#include <memory>

class BidEventRelay;
class ProxyHeader;
class QSocketNotifier;
class QTcpSocket;
class QTimer;
class Session;

// The sessions alive at the moment, for operator messages and shutdown, and the counts that
// admit new connections and logins.
class SessionRegistry
{
public:
    void add(Session *session);
    void remove(Session *session);
    // Calls work for each session (only those logged in when asked) while no session can go
    // away; work must only post to the session. Returns how many it was called for.
    int forEach(const std::function<void(Session &)> &work, bool loggedInOnly);

    // Counts a new connection that has not logged in yet and returns its ticket, or 0 when its
    // address holds too many such connections already. When they are too many in total, the
    // address that holds the most of them gives up its oldest (which is closed), unless that
    // address would hold no more than the newcomer's: a few addresses cannot keep every other
    // workstation out. pendingDone() ends the count when the connection logs in or goes.
    // session: one already added whose ticket this is (a balancer's, admitted at its header).
    quint64 admitPending(const QString &address, const ServerLimits &limits, Session *session = nullptr);
    void pendingDone(quint64 ticket);
    // Whether the address holds as many connections that have not logged in as it may, with
    // queued more of its connections that wait for a place.
    bool pendingFullFor(const QString &address, const ServerLimits &limits, int queued = 0);
    // Takes one of the server's places for a login of the user of the pool: at most
    // limits.maxSessions in all, poolShare() of one pool (so that one pool's logins never fill
    // the server for the others) and maxSessionsPerUser of one user.
    enum class Place { Taken, ServerFull, PoolFull, UserFull };
    Place takeSessionPlace(const ServerLimits &limits, qint64 userId, qint64 poolId);
    void releaseSessionPlace(qint64 userId, qint64 poolId);
    // The sessions' places taken at the moment.
    int sessionPlaces();
    // Closes a connection not taken on, by the server or by a balancer's session once its
    // header is read, with a line in the log while refusals come at a human pace.
    void refuse(qintptr descriptor, const QString &reason);

private:
    QMutex m_mutex;
    QSet<Session *> m_sessions;
    QHash<quint64, Session *> m_byTicket;
    PendingLogins m_pending;
    quint64 m_lastTicket = 0;
    QHash<qint64, int> m_placesByUser;
    QHash<qint64, int> m_placesByPool;
    int m_places = 0;
};

LoginThrottle::Rules checkThrottleRules();

// What every session shares, fixed when the server starts.
struct ServerContext
{
    ServerSettings settings;
    QSslConfiguration tls;
    mutable SessionRegistry registry; // locks itself
    mutable LoginThrottle throttle;   // locks itself
    // Wrong entries of the passwords a session checks (its own at a change, the pool's DPV
    // password), slowed per user as logins are.
    mutable LoginThrottle checkThrottle{checkThrottleRules()};
    // The server's own connections, made once the settings are read, each locking itself: those
    // of the logins (and of the server's own periodic work), and those of the sessions' requests
    // (file store, passwords, bidding catch-up), which a session's locks may slow; logins never
    // wait for them.
    std::unique_ptr<AuthConnections> auth;
    std::unique_ptr<AuthConnections> work;
    std::unique_ptr<LoginGate> logins;     // where the logins' password checks run; locks itself
    // Connections of the sessions' role opened ahead of the logins ([Limits] SpareConnections).
    std::unique_ptr<SpareConnections> spares;
    BidEventRelay *bidEvents = nullptr;    // passes bidding events to the sessions that follow them
    // The answers of every session waiting for their clients (in clear and as TLS records):
    // past [Limits] MaxUnreadMB each session keeps no more than the frame it is sending.
    mutable std::atomic<qint64> unreadBytes = 0;
};

// One client connection, living in a thread of its own with its own socket and database
// connection, so that one client's long query never holds up another. Requests are handled
// in the order they arrive; nothing but Login and Ping is taken before a login is accepted.
class Session : public QObject, public FrameSink
{
    Q_OBJECT

public:
    // address: the peer's, already admitted as a pending connection by the registry (ticket).
    // behindBalancer: the connection came on the balancer's socket (address: the balancer, as
    // the log names it) and begins with its header naming the client, who is admitted (and
    // given its ticket) once it is read. Any other connection that begins with a header is
    // refused.
    Session(qintptr socketDescriptor, const QString &address, quint64 ticket, const ServerContext &context,
            bool behindBalancer = false);
    quint64 ticket() const { return m_ticket; }
    ~Session() override;

    // Takes over the socket; runs in the session's thread.
    void start();

    bool isLoggedIn() const { return m_loggedIn.loadAcquire(); }
    // The auction whose bidding events the session follows (0: none); readable from any thread.
    int bidAuction() const { return m_bidAuction.loadAcquire(); }
    void followBidding(int auctionId) { m_bidAuction.storeRelease(auctionId); }
    BidEventRelay *bidEvents() const { return m_context.bidEvents; }
    // Queues work into the session's thread; callable from any thread.
    void post(std::function<void(Session &)> work);
    // Stops the running statement; callable from any thread.
    void cancelQuery();

    // The rest runs in the session's thread.
    void sendCodedMessage(qint32 number, const QString &text);
    void sendBroadcast(const QString &text);
    void sendAnswer(quint32 requestId, qint32 number, const ParamList &answer);
    void acknowledgeSessionSettings(const ParamList &ack);
    // Sends what is pending, then ends the connection.
    // logged false: the caller has written the line (or counted it, as a refused login's).
    void close(const QString &reason, bool logged = true);
    // Closes the connection unless it has logged in by now (it gave way to a newer one).
    void evictIfPending();
    // The peer and, once known, the login name: for log lines.
    QString describe() const;
    // Whom the session is for and from where; readable from any thread once it is logged in
    // (fixed by the login).
    SessionAccess access() const;
    // The user may no longer work from here (disabled, access taken away, refused by a login
    // filter): the client is told why, and the session ends.
    void endForAccess(AccessRefusal refusal);

    // What the request handlers need; only while logged in.
    const ServerSettings &settings() const { return m_context.settings; }
    const LoginIdentity &identity() const { return m_identity; }
    const QString &peer() const { return m_peer; }
    AuthConnections &workConnections() const { return *m_context.work; }
    // Waits as the check throttle asks before a password of kind ("dpv", "password") is checked
    // for this session's user, and counts the outcome.
    void waitBeforeCheck(const QString &kind) const;
    void checked(const QString &kind, bool right) const;
    // The backend of the session's own connection (0 before it is open).
    int backendPid() const { return m_backendPid; }
    SqlService &sql() { return *m_sql; }
    // A connection of its own to the database as the session's role, for work that must not
    // join the client's open transaction (and vanish with its rollback).
    std::unique_ptr<PgConnection> openSeparateConnection() const;
    // The audit text of the session: kept, and handed to the database as the setting zelto.why
    // that audit triggers read.
    void setWhyString(const QString &text);
    // The one-time password has been replaced: the session may do its work.
    void passwordChanged();
    const QString &whyString() const { return m_whyString; }

    void sendFrame(FrameKind kind, quint32 requestId, const QByteArray &plainBody) override;
    bool isConnected() const override;

Q_SIGNALS:
    void finished();

private:
    void onReadyRead();
    void handleFrame(const Frame &frame);
    void handleRequest(const Frame &frame, const QByteArray &body);
    void handleLogin(quint32 requestId, const QByteArray &body);
    // The login's check is done (dbError: why the database could not be asked, for the log;
    // unavailable: what the user is told then, empty for the plain text); runs in the session's
    // thread.
    // How long a login's steps took, for the log line of the session's start (where a burst of
    // logins spends its time: the connection and its handshake, the queue of checks, the check,
    // the session's own database connection).
    struct LoginTimes
    {
        qint64 waitedMs = 0; // for a check thread
        qint64 checkMs = 0;  // the check itself: user looked up, password hashed, filters
    };
    void finishLogin(quint32 requestId, const LoginRequest &login, const LoginCheck &check, const QString &dbError,
                     const QString &unavailable, const LoginTimes &times);
    void handleCoded(const Frame &frame, const QByteArray &body);
    // logged false: the refusal adds no line of its own (the log has said why already).
    void refuseLogin(quint32 requestId, const QString &refusal, const QString &message, const QString &reason,
                     const ParamList &details = {}, bool logged = true);
    LockRules lockRules() const;
    void awaitPasswordChange();
    // Tells the program why its session ends (it shows the message and closes), then closes.
    void endWithMessage(const QString &message, const QString &reason);
    void openDatabase();
    std::unique_ptr<PgConnection> openRegisteredConnection(int *backendPid = nullptr) const;
    void forgetIdentity();
    void watchFirstBytes();
    void readFirstBytes();
    void stopWatchingFirstBytes();
    // Takes the connection over as a client's: TLS, the frames, the login time-out.
    void takeOver();
    void setKeepAlive();
    void endPending();
    QString databaseUser() const;
    void applyWhyString();
    void sendSessionSettings(const LoginRequest &login);
    void refuseBeforeLogin(const Frame &frame);
    // Closes a connection that has not logged in, with a line of the rate-limited refusal log.
    void closeBeforeLogin(const QString &reason);
    int loginFrameTimeoutMs() const;
    static bool allowedBeforePasswordChange(const Frame &frame, const QByteArray &body);
    void sendError(quint32 requestId, const QString &message);
    // What of its answers waits for the client, in clear and as TLS records.
    qint64 unreadBytes() const;
    // Brings the session's part of the server's unread answers up to date.
    void countUnread();
    // How much of its answers the session may leave waiting before it waits for its client.
    qint64 unreadAllowance() const;
    void finish();

    // While one lives, requests run in the session's thread: a finish() asked meanwhile waits
    // until the last one is gone.
    class Busy
    {
    public:
        explicit Busy(Session &session);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        Session &m_session;
    };

    qintptr m_descriptor;
    const ServerContext &m_context;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_loginTimer = nullptr;
    FrameReader m_reader;
    PayloadState m_payload;
    SessionSettings m_sessionSettings;
    QMutex m_sqlMutex; // m_sql is replaced in the session's thread and cancelled from others
    std::unique_ptr<SqlService> m_sql;
    QAtomicInteger<bool> m_loggedIn = false;
    QAtomicInt m_bidAuction = 0;
    LoginIdentity m_identity;
    QString m_loginName;
    // The client as the log names it ("address:port") and its address (throttles, filters).
    QString m_peer;
    QString m_address;
    bool m_behindBalancer = false;
    // The balancer that named the client, for the log (empty: the client connected itself).
    QString m_balancer;
    // The first bytes of a client's connection, while they are looked at.
    std::unique_ptr<ProxyHeader> m_firstBytes;
    QSocketNotifier *m_firstBytesNotifier = nullptr;
    QTimer *m_firstBytesTimer = nullptr;
    // What is left of the login's time when the first bytes came; 0: all of it (a balancer's client).
    int m_loginTimeLeftMs = 0;
    // The descriptor is the session's to close until a socket has taken it over.
    bool m_descriptorOwned = true;
    quint64 m_ticket = 0;
    bool m_pending = true;
    bool m_hasPlace = false;
    int m_backendPid = 0; // of the session's connection, whose identity the server registered
    QString m_whyString;
    // The session as a login's check, running in another thread, reaches it: cleared when the
    // session finishes, so a check that ends later has nobody to tell.
    struct LoginWaiter
    {
        QMutex mutex;
        Session *session = nullptr;
    };
    std::shared_ptr<LoginWaiter> m_loginWaiter;
    bool m_loginUnderWay = false;
    // The one login attempt of its user from its address the connection holds (shared with the
    // check while it runs).
    std::shared_ptr<LoginThrottle::Attempt> m_attempt;
    QTimer *m_passwordChangeTimer = nullptr;
    // Since the connection was taken (accepted, or handed over by a balancer).
    QElapsedTimer m_sinceTaken;
    qint64 m_loginFrameAtMs = 0; // on m_sinceTaken, when the client's Login came
    // Its part of the server's unread answers (ServerContext::unreadBytes).
    qint64 m_unreadCounted = 0;
    bool m_processing = false;
    int m_busy = 0;
    bool m_finishWhenIdle = false;
    bool m_closing = false;
    bool m_finished = false;
    QSet<qint32> m_droppedNumbers;
};
