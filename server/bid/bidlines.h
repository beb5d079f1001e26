#pragma once

#include "bid/biddatabase.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class DatabaseOutage;
class QThread;

// Why a piece of database work found no answer.
struct BidFailure
{
    QString message;     // the database's words, or the server's own
    QByteArray sqlState; // empty when no database error came
    // The database's condition as users are told it, when it failed as a whole ("is out of disk
    // space", "has stopped"); empty for a statement's own error. The server's outage line tells
    // of such a failure once: where the work was asked for, it is not logged again.
    QString told;

    bool isOutage() const { return !told.isEmpty(); }
    // A lock or statement time-out of the server's own connection (a session held the row).
    bool timedOut() const { return sqlState == "55P03" || sqlState == "57014"; }
    // For the log: the code, with the database's words where they may be logged.
    QString logText() const;
};

// Database work off the server's event thread: each of a few threads has a connection of its
// own and does the work of its share of the clients in the order it came (the work of one key,
// a client's, always takes the same line). The event thread goes on handing out events while
// a login, a registration, a catch-up read or a bid is in the database.
class BidLines
{
public:
    // name: the threads' names ("bid-db") and how the connections show in the database;
    // own: the server's own time-outs for each line's connection, so that a lock a session holds
    // fails one step rather than stopping a line; outage: the server's view of its database, told
    // how each piece of work went (none when null).
    BidLines(const DatabaseSettings &settings, int lines, const QString &name, const ServerLimits *own = nullptr,
             DatabaseOutage *outage = nullptr);
    ~BidLines();
    BidLines(const BidLines &) = delete;
    BidLines &operator=(const BidLines &) = delete;

    // Runs work on the line of that key; done runs in context's thread with its result, or
    // without one and with the error when the database could not be asked. context must
    // outlive this object.
    template<typename Result>
    void post(quint64 key, std::function<Result(BidDatabase &)> work, QObject *context,
              std::function<void(const std::optional<Result> &result, const BidFailure &failure)> done)
    {
        run(key, [this, work = std::move(work), context, done = std::move(done)](BidDatabase &database) {
            std::optional<Result> result;
            BidFailure failure;
            if (attempt(database, [&] { result = work(database); }, &failure)) {
                QMetaObject::invokeMethod(context, [done, result = std::move(result)] { done(result, BidFailure()); },
                                          Qt::QueuedConnection);
            } else {
                QMetaObject::invokeMethod(context, [done, failure] { done(std::nullopt, failure); }, Qt::QueuedConnection);
            }
        });
    }
    // Work whose outcome nobody waits for (a failure goes to the log).
    void post(quint64 key, std::function<void(BidDatabase &)> work, const QString &what);

private:
    void run(quint64 key, std::function<void(BidDatabase &)> job);
    // Does the work and tells the outage how it went; false with *failure when it failed.
    bool attempt(BidDatabase &database, const std::function<void()> &work, BidFailure *failure);

    DatabaseOutage *m_outage;

    class Line;
    struct Thread
    {
        QThread *thread = nullptr;
        Line *line = nullptr;
    };
    QList<Thread> m_threads;
};
