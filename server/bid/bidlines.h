#pragma once

#include "bid/biddatabase.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QThread;

// Database work off the server's event thread: each of a few threads has a connection of its
// own and does the work of its share of the clients in the order it came (the work of one key,
// a client's, always takes the same line). The event thread goes on handing out events while
// a login, a registration, a catch-up read or a bid is in the database.
class BidLines
{
public:
    // name: the threads' names ("bid-db") and how the connections show in the database;
    // own: the server's own time-outs for each line's connection, so that a lock a session holds
    // fails one step rather than stopping a line.
    BidLines(const DatabaseSettings &settings, int lines, const QString &name, const ServerLimits *own = nullptr);
    ~BidLines();
    BidLines(const BidLines &) = delete;
    BidLines &operator=(const BidLines &) = delete;

    // Runs work on the line of that key; done runs in context's thread with its result, or
    // without one and with the error when the database could not be asked. context must
    // outlive this object.
    template<typename Result>
    void post(quint64 key, std::function<Result(BidDatabase &)> work, QObject *context,
              std::function<void(const std::optional<Result> &result, const QString &error)> done)
    {
        run(key, [work = std::move(work), context, done = std::move(done)](BidDatabase &database) {
            std::optional<Result> result;
            QString error;
            try {
                result = work(database);
            } catch (const EDatabaseError &problem) {
                error = problem.message();
            }
            QMetaObject::invokeMethod(context, [done, result = std::move(result), error] { done(result, error); },
                                      Qt::QueuedConnection);
        });
    }
    // Work whose outcome nobody waits for (a failure goes to the log).
    void post(quint64 key, std::function<void(BidDatabase &)> work, const QString &what);

private:
    void run(quint64 key, std::function<void(BidDatabase &)> job);

    class Line;
    struct Thread
    {
        QThread *thread = nullptr;
        Line *line = nullptr;
    };
    QList<Thread> m_threads;
};
