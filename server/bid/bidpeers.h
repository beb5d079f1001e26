#pragma once

#include "bidrooms.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The bidder counts of the other bid servers that serve the same auctions, as they tell them
// through the database (a notification per auction: "<server> <auction> <lanes>=<bidders>,..."
// with lanes "*" for all of them, else ids joined by '+'). A server tells its counts when they
// change and again every few seconds; one not heard from for kExpireMs counts no longer, so a
// server that died takes its bidders with it.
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

private:
    struct Told
    {
        QHash<BidRooms::Lanes, int> bidders;
        qint64 atMs = 0;
    };
    QString m_id;
    QSet<int> m_announced;
    QHash<std::pair<QString, int>, Told> m_told; // by server and auction
};
