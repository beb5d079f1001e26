#pragma once

#include "common/zexception.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <memory>

// An error the database reported. The message goes to the client as it is; the log gets only
// the SQLSTATE, since database messages may quote the values of bound parameters.
class PgError : public EDatabaseError
{
public:
    PgError(QString message, QByteArray sqlState, bool unsent = false)
        : EDatabaseError(std::move(message))
        , m_sqlState(std::move(sqlState))
        , m_unsent(unsent)
    {
    }

    const QByteArray &sqlState() const { return m_sqlState; }
    // The statement never reached the database: its connection had been ended before it was sent
    // (the database restarted or crashed since the connection was last used). Nothing of it ran,
    // so it may be sent again on a new connection, and the error says nothing of the database now.
    bool unsent() const { return m_unsent; }

private:
    QByteArray m_sqlState;
    bool m_unsent = false;
};

// The database's last words to a connection it ends unasked, as they come through libpq's
// notice receiver between statements (a FATAL, or the warning a backend ended by an immediate
// shutdown or a crash sends): kept in words and state, not printed. Other notices (RAISE NOTICE
// in a function a client calls) are dropped.
struct PgEndedWords
{
    QString words;
    QByteArray state;

    // Installs the receiver on connection, writing into this (which must outlive it).
    void receiveFrom(PGconn *connection);
    bool isEmpty() const { return words.isEmpty(); }
    void clear() { words.clear(); state.clear(); }
};

struct PgResultFree
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using PgResultPtr = std::unique_ptr<PGresult, PgResultFree>;

// The values bound to $1, $2, ... of one statement: a type (0 lets the database infer it), the
// text or binary value, or NULL.
class BoundParams
{
public:
    void add(Oid type, const QByteArray &value, bool binary = false);
    void addNull(Oid type);
    int count() const { return int(m_types.size()); }
    Oid type(int index) const { return m_types.at(index); }
    const QByteArray &value(int index) const { return m_values.at(index); }
    bool isNull(int index) const { return m_nulls.at(index); }
    bool isBinary(int index) const { return m_formats.at(index) == 1; }

private:
    friend class PgConnection;

    QList<Oid> m_types;
    QList<QByteArray> m_values;
    QList<bool> m_nulls;
    QList<int> m_formats;
};

// One libpq connection, used by one thread at a time (cancel() excepted). Every statement goes
// through the extended protocol, so a text holds exactly one statement.
class PgConnection
{
public:
    struct Options
    {
        QString host;
        int port = 0;
        QString database;
        QString user;
        QString applicationName = QStringLiteral("zelto-appserver");
        // The zone of "today" and of sysdate(); the server machine's own zone when empty.
        QString timeZone = QString();
        // More run-time settings of the connection, as name=value (the server's own values).
        QStringList settings = {};
        // How long connecting may take (0: libpq's own wait, without end).
        int connectTimeoutSeconds = 0;
        // How long exec() waits for the database's answer (0: as long as it takes). A database
        // that does not answer in time (frozen, its machine gone) fails the statement with
        // "The database did not answer ...", and the connection is not used again.
        int answerTimeoutMs = 0;
    };

    // Connects with search_path, date style, encoding and the given settings set (and set again
    // once connected, so that no role or database setting replaces them); raises PgError on
    // failure, or when the role carries settings of its own.
    explicit PgConnection(const Options &options);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Runs one statement and returns its whole result; a database error raises PgError.
    PgResultPtr exec(const QString &sql, const BoundParams &params = {});
    // Sets a run-time setting of this connection by SET (sessions may call no function that
    // changes one): name is the server's own, value any text (cut at a NUL).
    void setRunTimeSetting(const QString &name, const QString &value);

    // Streams a query row by row: send it, then take results until nextResult() gives null.
    // A result with an error status is returned, not raised; raise it with throwIfFailed().
    // A COPY (which no client may start) is left at once and raised as an error; notifications
    // are dropped as they come.
    void sendQuery(const QString &sql, const BoundParams &params);
    PgResultPtr nextResult();
    // Reads and drops what is left of a streamed query, so the next statement can start.
    void discardResults();

    // Inside an explicit transaction (or a failed one that still needs its ROLLBACK).
    bool inTransaction() const;
    bool isUsable() const;
    // Whether the database has not ended this connection while it lay idle, by what arrived on
    // it meanwhile (its last words and the end of the stream), without a round trip. exec() and
    // sendQuery() look first and raise an unsent() error for a connection found ended.
    bool stillOpen();
    // Asks the database to stop the running statement; callable from any thread.
    void cancel();
    // The server process of this connection, known to the library without a round trip.
    int backendPid() const { return PQbackendPID(m_connection); }

    static void throwIfFailed(const PGresult *result, PGconn *connection = nullptr);

private:
    void enforceSettings(const QList<std::pair<QString, QString>> &settings);
    QString setStatement(const QString &name, const QString &value) const;
    static bool isCopy(const PGresult *result);
    [[noreturn]] static void throwCopyRefused();
    void leaveCopy(ExecStatusType status);
    void dropNotifications();
    // Raises the unsent() error of a connection the database ended while it lay idle.
    void requireOpen();
    // Waits for the answer to what was sent, at most until the answer time-out has passed.
    void awaitAnswer(const QDeadlineTimer &deadline);

    PGconn *m_connection = nullptr;
    int m_answerTimeoutMs = 0;
    bool m_unanswered = false; // a statement went unanswered: the connection is out of step
    // The database's last words to this connection when it ended it unasked (a FATAL between
    // statements: "terminating connection due to administrator command"), and their code.
    PgEndedWords m_ended;
    PGcancel *m_cancel = nullptr;
};
