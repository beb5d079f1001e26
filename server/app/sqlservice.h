#pragma once

#include "common/frame.h"
#include "common/zexception.h"
#include "core/pgconnection.h"

#include <memory>

// Where a streamed result goes: the session's connection to its client.
class FrameSink
{
public:
    virtual ~FrameSink() = default;
    virtual void sendFrame(FrameKind kind, quint32 requestId, const QByteArray &plainBody) = 0;
    // False once the client has gone, so a long query can stop early.
    virtual bool isConnected() const = 0;
};

// Raised when the client went away while its result was being sent.
class ClientGone : public ZException
{
public:
    ClientGone()
        : ZException(QStringLiteral("The client closed the connection"))
    {
    }
};

// The name of the item that makes a SqlExec idempotent: a client-made key (a UUID) under which
// the server records the statement's outcome in the same transaction.
inline constexpr QLatin1StringView kRequestKeyItem("__RequestKey");

// Runs one session's SQL, procedure calls and transactions in its database connection.
// Outside an explicit transaction each statement commits on its own; inside one, a failing
// statement is undone alone (as the client's SQL dialect expects) and the transaction goes on.
// Errors raise EDatabaseError (PgError when the database said so).
class SqlService
{
public:
    explicit SqlService(std::unique_ptr<PgConnection> connection);
    ~SqlService();

    // Streams the rows as ResultSetHeader, ResultSetChunk..., ResultSetEnd frames; the first
    // rows go out while the query still runs. On an error after the header the caller sends
    // Error, which the client takes as the end of the result.
    void query(quint32 requestId, const SqlStatement &statement, FrameSink &sink);
    qint64 exec(const SqlStatement &statement);
    ParamList call(const ProcCall &call);
    void begin();
    // With a request key the key is recorded in the transaction itself, so it exists exactly
    // when the transaction committed and a client whose answer was lost can ask.
    void commit(const QString &requestKey = QString());
    void rollback();
    // Whether a transaction committed under that key.
    bool committed(const QString &requestKey);
    // Runs one statement of the server's own ($1, $2, ... parameters) in the session's
    // connection; inside the client's open transaction a failure is undone alone.
    PgResultPtr execOwn(const QString &sql, const BoundParams &params);
    // Sets a run-time setting of the session's connection (the server's own name).
    void setSetting(const QString &name, const QString &value);

    PgConnection &connection() { return *m_db; }
    // How long a database-defined export may run, in seconds (0: no limit of its own).
    void setExportTimeout(int seconds) { m_exportTimeout = seconds; }

private:
    template<typename Work>
    auto atomically(Work work) -> decltype(work());
    void stream(quint32 requestId, const QString &sql, const BoundParams &params, FrameSink &sink);
    // The query of the session's pool's export named by the statement's kStoredExportItem, in a
    // read-only transaction of its own with the export time-out.
    void queryStoredExport(quint32 requestId, const SqlStatement &statement, FrameSink &sink);
    // A text the client read from the database and names by the statement's kStoredQueryItem:
    // read-only, under the export time-out, inside the client's transaction as well.
    void queryStoredText(quint32 requestId, const SqlStatement &statement, FrameSink &sink);
    // Streams the statement in a read-only transaction of its own, or a read-only savepoint of
    // the client's open transaction, with the export time-out.
    void streamReadOnly(quint32 requestId, const QString &sql, const BoundParams &params, FrameSink &sink);
    qint64 run(const QString &sql, const BoundParams &params);

    std::unique_ptr<PgConnection> m_db;
    int m_exportTimeout = 300;
};
