#pragma once

#include "common/paramlist.h"
#include "core/bidevents.h"
#include "core/eventlistener.h"
#include "core/pgconnection.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <memory>
#include <optional>

class Session;
struct ServerContext;

// Passes the bidding events of an auction to the sessions that follow it over their main
// connection (list 2221, allowed for an auction of the session's own pool), as list 2210 in the
// order of the auction's event numbers, from the next event on. It lives in the server's main
// thread and only posts to the sessions. An event too large for its notification, or missed
// while the database was away, is read from the database.
class BidEventRelay : public QObject
{
    Q_OBJECT

public:
    explicit BidEventRelay(const ServerContext &context, QObject *parent = nullptr);
    ~BidEventRelay() override;

    void start() { m_listener.start(); }
    // A session follows the auction from the event after lastSeq on; callable from any thread.
    void watch(int auctionId, qint64 lastSeq);

private:
    void takeEvent(int auctionId, qint64 seq, const QJsonObject &params);
    void catchUp(int auctionId);
    void pass(int auctionId, qint64 seq, const QJsonObject &params);
    PgResultPtr read(const QString &sql, const BoundParams &params);

    const ServerContext &m_context;
    EventListener m_listener;
    std::unique_ptr<PgConnection> m_db;
    // The auctions someone follows and the last event passed on.
    QHash<int, qint64> m_lastSeq;
};

// List 2221 on the main connection: AuctionID follows that auction's events when it is one of
// the session's pool, nothing follows none. Answered with list 2221: AuctionID, Registered 0/1
// and, when refused, Message.
std::optional<ParamList> followBidding(Session &session, qint32 number, quint32 requestId, const ParamList &params);
