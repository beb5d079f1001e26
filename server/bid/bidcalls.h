#pragma once

#include "biddatabase.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QThread;

// The internet bidders' bids go to the database here, off the server's thread: each of a few
// threads has a connection of its own and takes the bids of its share of the clients in the
// order they came. The server's thread goes on handing out events while a bid is in the
// database; the sale line's row lock there still orders the bids and judges each one, and each
// call still writes its one event.
class BidCalls
{
public:
    BidCalls(const DatabaseSettings &settings, int connections);
    ~BidCalls();
    BidCalls(const BidCalls &) = delete;
    BidCalls &operator=(const BidCalls &) = delete;

    struct Request
    {
        int bidderId = 0;
        int auctionId = 0;
        int inventoryId = 0;
        qint64 amount = 0;
        qint64 maximum = 0;
    };
    // The database's verdict, or empty with the error when it could not be asked.
    using Done = std::function<void(const std::optional<BidDatabase::Bid> &bid, const QString &error)>;
    // Runs the bid on the connection of that client (so that one client's bids keep their
    // order); done runs in context's thread. context must outlive this object.
    void place(quint64 clientId, const Request &request, QObject *context, Done done);

private:
    class Caller;
    struct Line
    {
        QThread *thread = nullptr;
        Caller *caller = nullptr;
    };
    QList<Line> m_lines;
};
