#pragma once

// A database session of its own backend (so its own lease) for the tests of the sale judge: a
// console or clerk of a pool, logged in as the session role and registered as the application
// server does, or (user 0) the bid server's login role. Statements run at once (run) or are sent
// and finished later (send, finish), so that a test can hold one session's transaction open
// while another waits on its lock.
#include "core/pgconnection.h"
#include "testdb.h"

#include <memory>

class Session
{
public:
    Session(TestDb &db, int userId, int poolId = 91)
    {
        PgConnection::Options options;
        options.host = db.host();
        options.port = db.port();
        options.database = db.name();
        options.user = userId > 0 ? QStringLiteral("zelto_session_user") : QStringLiteral("postgres");
        options.applicationName = QStringLiteral("tst_salejudge");
        m_db = std::make_unique<PgConnection>(options);
        if (userId > 0)
            db.exec(QStringLiteral("SELECT quendrix.register_session(%1, %2, 'user%2', %3, 'P%3', 7, false)").arg(pid()).arg(userId).arg(poolId));
        else
            run(QStringLiteral("SET ROLE zelto_auth"));
    }

    // Runs the statement: its first value, or "error: " and the database's message.
    QString run(const QString &sql)
    {
        try {
            return firstValue(m_db->exec(sql).get());
        } catch (const PgError &e) {
            return QStringLiteral("error: ") + e.message();
        }
    }
    // Sends the statement without waiting for it; finish() takes its outcome, as run() gives it.
    void send(const QString &sql) { m_db->sendQuery(sql, {}); }
    QString finish()
    {
        QString outcome;
        while (PgResultPtr result = m_db->nextResult()) {
            if (!outcome.isEmpty())
                continue;
            try {
                PgConnection::throwIfFailed(result.get());
                outcome = firstValue(result.get());
            } catch (const PgError &e) {
                outcome = QStringLiteral("error: ") + e.message();
            }
        }
        return outcome;
    }
    int pid() const { return m_db->backendPid(); }

private:
    static QString firstValue(const PGresult *result)
    {
        // A statement without a result, or a function without one (void), is "ok".
        if (PQntuples(result) < 1 || PQnfields(result) < 1 || PQftype(result, 0) == kVoidType)
            return QStringLiteral("ok");
        return PQgetisnull(result, 0, 0) ? QStringLiteral("null") : QString::fromUtf8(PQgetvalue(result, 0, 0));
    }

    static constexpr Oid kVoidType = 2278;
    std::unique_ptr<PgConnection> m_db;
};

// The three sessions of a sale day (user 1, the auctioneer of lane 951; user 2, the clerk; the bid
// server), each opened and registered when a function first uses it: most functions need one or
// two of the three, and a session is a backend the cluster starts and ends.
class SaleDaySessions
{
public:
    // The sessions open in the database the test's db holds when each is first used.
    explicit SaleDaySessions(const std::unique_ptr<TestDb> &db)
        : m_db(db)
    {
    }
    Session &console() { return opened(m_console, 1); }
    Session &clerk() { return opened(m_clerk, 2); }
    Session &bidServer() { return opened(m_bidServer, 0); }
    // Ends the sessions, the bid server's first, before their database goes.
    void close()
    {
        m_bidServer.reset();
        m_clerk.reset();
        m_console.reset();
    }

private:
    Session &opened(std::unique_ptr<Session> &session, int userId)
    {
        if (!session)
            session = std::make_unique<Session>(*m_db, userId);
        return *session;
    }

    const std::unique_ptr<TestDb> &m_db;
    std::unique_ptr<Session> m_console;
    std::unique_ptr<Session> m_clerk;
    std::unique_ptr<Session> m_bidServer;
};
