/*
 * Runs a few threads, each with one Caller moved into it, and posts every bid to a Caller as a
 * queued call. The verdict or the error returns as a second queued call into the context's thread.
 */
#include "bidcalls.h"

#include <QThread>

class BidCalls::Caller : public QObject
{
public:
    explicit Caller(const DatabaseSettings &settings)
        : database(settings)
    {
    }
    // Connects at the first bid, and so in the line's own thread, because BidDatabase opens its
    // connection only when needed.
    BidDatabase database;
};

BidCalls::BidCalls(const DatabaseSettings &settings, int connections)
{
    // At least one line is made, since place() takes a remainder by their number.
    for (int i = 0; i < qMax(1, connections); ++i) {
        Line line{new QThread, new Caller(settings)};
        line.thread->setObjectName(QStringLiteral("bid-db-%1").arg(i + 1));
        line.caller->moveToThread(line.thread);
        line.thread->start();
        m_lines.append(line);
    }
}

BidCalls::~BidCalls()
{
    // The bids under way finish first; the connections close in their own threads.
    for (const Line &line : std::as_const(m_lines)) {
        Caller *caller = line.caller;
        // Must come before quit(): without a running event loop this blocking call would never
        // return.
        QMetaObject::invokeMethod(caller, [caller] { delete caller; }, Qt::BlockingQueuedConnection);
        line.thread->quit();
        line.thread->wait();
        delete line.thread;
    }
}

void BidCalls::place(quint64 clientId, const Request &request, QObject *context, Done done)
{
    Caller *caller = m_lines.at(int(clientId % quint64(m_lines.size()))).caller;
    QMetaObject::invokeMethod(
        caller,
        [caller, request, context, done = std::move(done)] {
            std::optional<BidDatabase::Bid> bid;
            QString error;
            try {
                bid = caller->database.placeBid(request.bidderId, request.auctionId, request.inventoryId, request.amount,
                                                request.maximum);
            } catch (const EDatabaseError &problem) {
                error = problem.message();
            }
            QMetaObject::invokeMethod(context, [done, bid, error] { done(bid, error); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
