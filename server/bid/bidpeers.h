#pragma once

#include "bid/bidrooms.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The bidder counts of the other bid servers that serve the same auctions, as they tell them
// through the database (a notification per auction: "<server> <auction> <lanes>=<bidders>,..."
// with lanes "*" for all of them, else ids joined by '+'). A server tells its counts when they
// change and again every few seconds; one not heard from for kExpireMs counts no longer, so a
// server that died takes its bidders with it. Servers that take clients directly also tell the
// address they take them at ("<server> direct <host:port>"), so that each lane's bidders can be
// offered one server, the same whichever server they logged in on.
class BidPeers
{
public:
    BidPeers();

    const QString &id() const { return m_id; }
    static constexpr qint64 kExpireMs = 15'000;

    // What this server tells of its bidders: a payload per auction it has bidders in, and one
    // (with none) for each auction it had bidders in when it last told.
    QStringList announce(const QHash<int, QHash<BidRooms::Lanes, int>> &local);
    // Another server's payload; false for this server's own or a malformed one.
    bool take(const QByteArray &payload, qint64 nowMs);
    // Forgets servers not heard from in time; true when that changed the counts.
    bool expire(qint64 nowMs);
    // The other servers' bidders, summed.
    QHash<int, QHash<BidRooms::Lanes, int>> bidders() const;

    // What this server tells of the address it takes clients at directly.
    QString announceDirect(const QString &address) const { return m_id + QStringLiteral(" direct ") + address; }
    // Another server's address payload: true when that server was not known yet (it should hear
    // of this one soon too). Malformed payloads and this server's own are left.
    bool takeDirect(const QByteArray &payload, qint64 nowMs);
    // The server a follower of these lanes is offered: the lowest lane id picks one of the known
    // servers' addresses (own included), each server choosing alike; own for the whole auction.
    QString directFor(const BidRooms::Lanes &lanes, const QString &own) const;

private:
    struct Told
    {
        QHash<BidRooms::Lanes, int> bidders;
        qint64 atMs = 0;
    };
    QString m_id;
    QSet<int> m_announced;
    QHash<std::pair<QString, int>, Told> m_told; // by server and auction
    QHash<QString, std::pair<QString, qint64>> m_direct; // by server: its address, when told
};
