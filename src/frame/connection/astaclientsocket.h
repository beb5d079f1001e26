#pragma once

#include "common/frame.h"
#include "common/paramlist.h"
#include "common/payload.h"
#include "common/resultset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class QSslSocket;
class QTimer;

// Error codes of the error event. A connection that was up and is lost for any reason other than
// Close() reports ConnectionAborted, which is what the interrupted-statement rule looks for.
namespace SocketError {
inline constexpr int ConnectionAborted = 10053;
inline constexpr int TimedOut = 10060;
inline constexpr int ConnectionRefused = 10061;
inline constexpr int HostUnreachable = 10065;
inline constexpr int HostNotFound = 11001;
} // namespace SocketError

// Hands an exception that an event handler caught to the application-wide handler (or the log
// when the application has none), so that it never travels further up an event.
void ReportEventHandlerError(const QString &message);

// A statement that was on its way when the connection broke: sent again, with the same request
// key, after the next accepted login so the server applies it at most once.
struct TInterruptedSql
{
    QString sql;
    ParamList params; // includes the string item __RequestKey
};

// The client's one connection to the application server: TLS (or, for local tests of the bare
// protocol, plain TCP) carrying length-prefixed frames whose bodies pass the session's payload
// wrapping. Server events are handed out through signals from the event loop, never from inside
// the socket's own read handler, so a handler may wait for answers (nested event loops) freely.
// Calls that expect an answer wait in a local event loop and throw on an error frame, a lost
// connection or a time-out.
class TAstaClientSocket : public QObject
{
    Q_OBJECT

public:
    explicit TAstaClientSocket(QObject *parent = nullptr);
    ~TAstaClientSocket() override;

    // The server: Host when set, else Address.
    QString Host;
    QString Address;
    int Port = 9201;
    // What the login announces.
    QString AppName;
    QString AppVersion;
    QString UserName;
    QString Password;
    // Sent with the login (the workstation's adapter addresses).
    ParamList LoginParams;
    // Compression is left to the compress hooks (the session settings consult it).
    bool CompressionUserDefined = true;

    // TLS is on unless switched off for local tests of the bare protocol. With a certificate
    // file the server must present that certificate (or one it signed); without one the
    // system's certificate authorities decide.
    bool UseTLS = true;
    QString CertificateFile;
    // Reads [General] UseTLS and ServerCertificate of the program's INI file.
    void ReadIniSettings();

    // How long a call waits without hearing from the server, and how often an idle session
    // pings. Attempts to connect give up after ConnectTimeout.
    int RequestTimeout = 120000;
    int KeepAliveInterval = 60000;
    int ConnectTimeout = 15000;

    // Raises customConnect (whose handler sets the properties above), then connects; Close()
    // called from that handler cancels the attempt. The login follows the connection.
    void Open();
    // Drops the connection at once; a connection that was up reports disconnected.
    void Close();
    // Connected (and, with TLS, encrypted).
    bool Active() const;
    // Between Open() and the end of the connection (connecting, logging in or logged in).
    bool Busy() const;
    bool LoggedIn() const { return m_loggedIn; }
    QString RemoteAddress() const;
    // The certificate the server presented on this connection (null without TLS).
    QSslCertificate PeerCertificate() const;
    // The local port of the connection (0 when none), which a balancer in between knows it by.
    quint16 LocalPort() const;
    // The server's explanation of the last rejected login.
    QString LastLoginMessage() const { return m_loginMessage; }
    // The details of the last login's verdict (empty before one).
    const ParamList &LastLoginDetails() const { return m_loginDetails; }
    // Why the last login was refused: only a wrong user or password and a user locked after
    // too many of them are final; a full server, a database that cannot check logins at the
    // moment or a server busy with other logins (which names when to come back) pass, and the
    // client tries again.
    enum class LoginRefusal { None, Password, Locked, ServerFull, Unavailable, Busy };
    LoginRefusal LastLoginRefusal() const { return m_loginRefusal; }
    // The server's session limit that a ServerFull refusal named (0 when it did not).
    int LastLoginMaxUsers() const { return m_loginMaxUsers; }
    // The seconds after which a Busy refusal asked to be tried again (0 when it did not).
    int LastLoginRetryAfter() const { return m_loginRetryAfter; }
    // The last accepted login used a one-time password: the server allows nothing but its change.
    bool MustChangePassword() const { return m_mustChangePassword; }
    // The refusal a verdict's details name; a refused verdict without one is a wrong password.
    static LoginRefusal RefusalOf(const ParamList &details);

    // The wrapping state of this connection; the session settings change it.
    PayloadState &payloadState() { return m_payload; }
    const PayloadState &payloadState() const { return m_payload; }

    // One-way messages.
    void SendCodedMessage(int number, const QString &text);
    void SendCodedParamList(int number, const ParamList &params);
    // A request: waits for the server's answer list.
    ParamList SendGetCodedParamList(int number, const ParamList &params);

    // Runs a statement; returns the rows it touched. A request key (__RequestKey) is added
    // unless the parameters carry one already, so a resend is applied at most once.
    qint64 ExecSQL(const QString &sql, const ParamList &params = {});
    // Runs a query, handing out the columns first and then the rows chunk by chunk as they
    // arrive; returns the row count the server reported. With onChunk, each chunk goes to it as
    // the body it came in, undecoded, instead of to onRows.
    using HeaderCallback = std::function<void(const QList<ColumnDesc> &columns)>;
    using RowsCallback = std::function<void(QList<QVariantList> &rows)>;
    using ChunkCallback = std::function<void(const QByteArray &body)>;
    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                     const RowsCallback &onRows, const ChunkCallback &onChunk = {});
    // Calls a stored procedure; returns its output values by name.
    ParamList CallProc(const QString &name, const ParamList &params);
    // The server's transaction commands themselves (datasets nest their scopes above this).
    // A transaction lives and dies with its connection: once the connection is lost, every
    // statement, call and commit of it fails (nothing of it is resent or run outside it), and
    // the rollback only forgets it. A commit whose answer was lost waits up to
    // CommitResolveTimeout for the session to come back and asks the server whether the
    // commit's key committed: it returns when it did and fails when it did not.
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_inTransaction; }
    int CommitResolveTimeout = 120000;

    // The statement cut off by the last lost connection, once.
    std::optional<TInterruptedSql> TakeInterruptedSql();
    bool HasInterruptedSql() const { return m_interrupted.has_value(); }

    static QString RequestKeyItem();

Q_SIGNALS:
    void customConnect();
    void connected();
    void disconnected();
    void error(int code, const QString &message);
    void loginAttempt(bool verified);
    void codedMessage(int number, const QString &text);
    void codedParamList(int number, const ParamList &params);
    void serverBroadcast(const QString &text);
    void readProgress(qint64 expected, qint64 received);

private:
    struct Waiter;

    void onConnected();
    void onEncrypted();
    void onSocketError();
    void onSocketDisconnected();
    void onSslErrors(const QList<QSslError> &errors);
    void onReadyRead();
    void onKeepAlive();

    void startSession();
    void connectionLost(int code, const QString &message);
    void failWaiters(const QString &message);
    void handleFrame(Frame frame);
    void sendFrame(FrameKind kind, quint32 requestId, const QByteArray &body);
    quint32 nextRequestId();
    // Sends a request and waits until its last answer frame; frames are given to onFrame as
    // they come, which returns true once the answer is complete. An error frame throws
    // EDatabaseError for database calls, ZException for the others.
    void request(FrameKind kind, quint32 id, const QByteArray &body, bool databaseCall,
                 const std::function<bool(const Frame &)> &onFrame);
    void requireActive() const;

    // Server events go out one by one from the event loop.
    void post(std::function<void()> event);
    void dispatchEvents();

    QSslSocket *m_socket;
    QTimer *m_keepAlive;
    QTimer *m_connectTimer;
    FrameReader m_reader;
    PayloadState m_payload;
    QList<QSslCertificate> m_pinned;
    quint32 m_lastRequestId = 0;
    quint32 m_loginRequestId = 0;
    bool m_opening = false;
    bool m_sessionUp = false; // connected, and so a loss counts as aborted
    bool m_loggedIn = false;
    bool m_closing = false;
    QString m_loginMessage;
    ParamList m_loginDetails;
    // The transaction the client opened, and the connection (by its count) it belongs to.
    bool m_inTransaction = false;
    int m_sessionCount = 0;
    int m_transactionSession = 0;
    void requireLiveTransaction() const;
    bool resolveLostCommit(const QString &key);
    LoginRefusal m_loginRefusal = LoginRefusal::None;
    int m_loginMaxUsers = 0;
    int m_loginRetryAfter = 0;
    bool m_mustChangePassword = false;
    std::map<quint32, Waiter *> m_waiters;
    // SqlExec statements waiting for their result, by request id.
    std::map<quint32, TInterruptedSql> m_execsInFlight;
    std::optional<TInterruptedSql> m_interrupted;
    QList<std::function<void()>> m_events;
    bool m_dispatchScheduled = false;
};
