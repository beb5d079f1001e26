/*
 * Keeps what other servers last told, with the time it came, and writes this server's own
 * payloads. announce() turns local counts into text that take() reads back on the other side, and
 * takeDirect() does the same for addresses. Both drop payloads that carry this server's id, so its
 * own bidders are not counted twice. expire() has to be called with the same clock as the take
 * functions; bidders() and directFor() use whatever is held at that moment and check no times
 * themselves.
 */
#include "bid/bidpeers.h"

#include "common/hostport.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr qsizetype kMaxPayload = 7000;

// Lanes {3, 8} become "3+8"; a comma would not do, as it already separates the entries of a
// payload.
QString lanesText(const BidRooms::Lanes &lanes)
{
    if (lanes.isEmpty())
        return QStringLiteral("*");
    QStringList ids;
    for (const int lane : lanes)
        ids.append(QString::number(lane));
    return ids.join(QLatin1Char('+'));
}

} // namespace

// Setting bit 60 keeps the first hex digit from being 0, so the id is always 16 digits long and
// never empty.
BidPeers::BidPeers()
    : m_id(QString::number(QRandomGenerator::system()->generate64() | (quint64(1) << 60), 16))
{
}

QStringList BidPeers::announce(const QHash<int, QHash<BidRooms::Lanes, int>> &local)
{
    QStringList payloads;
    QSet<int> told;
    for (auto auction = local.cbegin(); auction != local.cend(); ++auction) {
        QStringList entries;
        for (auto room = auction->cbegin(); room != auction->cend(); ++room)
            entries.append(lanesText(room.key()) + QLatin1Char('=') + QString::number(room.value()));
        QString payload = m_id + QLatin1Char(' ') + QString::number(auction.key()) + QLatin1Char(' ') + entries.join(QLatin1Char(','));
        // So many rooms that they do not fit: the bidders are told as following every lane.
        if (payload.size() > kMaxPayload) {
            // Rooms of 40 and 25 bidders become " *=65": the total stays right, but these bidders
            // now count for every lane of the auction.
            int all = 0;
            for (const int bidders : *auction)
                all += bidders;
            payload = m_id + QLatin1Char(' ') + QString::number(auction.key()) + QStringLiteral(" *=") + QString::number(all);
        }
        payloads.append(payload);
        told.insert(auction.key());
    }
    // An auction that has lost its last bidder gets one payload with nothing after its number,
    // which makes take() drop the entry at once. As m_announced is replaced below, this is told
    // only once.
    for (const int auctionId : std::as_const(m_announced)) {
        if (!told.contains(auctionId))
            payloads.append(m_id + QLatin1Char(' ') + QString::number(auctionId) + QLatin1Char(' '));
    }
    m_announced = told;
    return payloads;
}

bool BidPeers::takeDirect(const QByteArray &payload, qint64 nowMs)
{
    const QList<QByteArray> parts = payload.split(' ');
    if (parts.size() != 3 || parts.at(1) != "direct" || parts.at(0).isEmpty() || QString::fromLatin1(parts.at(0)) == m_id)
        return false;
    const QString address = QString::fromUtf8(parts.at(2));
    if (!ParseHostPort(address))
        return false;
    const QString server = QString::fromLatin1(parts.at(0));
    const bool known = m_direct.contains(server);
    // A known server is written again too: that renews its time and takes over a changed address.
    m_direct.insert(server, {address, nowMs});
    return !known;
}

QString BidPeers::directFor(const BidRooms::Lanes &lanes, const QString &own) const
{
    if (lanes.isEmpty() || m_direct.isEmpty())
        return own;
    QStringList addresses{own};
    for (const auto &[address, atMs] : m_direct)
        addresses.append(address);
    // Sorting gives servers that know the same addresses the same list, whatever the hash order.
    // With 3 addresses, lanes {7, 9} pick index 7 % 3 = 1.
    addresses.sort();
    addresses.removeDuplicates();
    const int lane = *std::min_element(lanes.cbegin(), lanes.cend());
    return addresses.at(int(quint32(lane) % quint32(addresses.size())));
}

bool BidPeers::take(const QByteArray &payload, qint64 nowMs)
{
    const QList<QByteArray> parts = payload.split(' ');
    // A payload that ends in a space still splits into three parts, the last one empty; that is
    // the form for no bidders.
    if (parts.size() != 3 || parts.at(0).isEmpty() || QString::fromLatin1(parts.at(0)) == m_id)
        return false;
    bool ok = false;
    const int auctionId = parts.at(1).toInt(&ok);
    if (!ok || auctionId <= 0)
        return false;
    QHash<BidRooms::Lanes, int> bidders;
    for (const QByteArray &entry : parts.at(2).split(',')) {
        if (entry.isEmpty())
            continue;
        const qsizetype equals = entry.indexOf('=');
        const int count = equals < 0 ? -1 : entry.mid(equals + 1).toInt(&ok);
        BidRooms::Lanes lanes;
        const QByteArray lanesPart = equals < 0 ? QByteArray() : entry.left(equals);
        // An entry such as "3+8=12" needs a count of 0 or more and at least one lane; only "*" may
        // stand for the empty set. One bad entry turns down the whole payload and leaves the
        // earlier counts in place.
        if (!ok || count < 0 || (lanesPart != "*" && !BidRooms::parseLanes(QString::fromLatin1(lanesPart).replace(QLatin1Char('+'), QLatin1Char(',')), &lanes))
            || (lanesPart != "*" && lanes.isEmpty()))
            return false;
        bidders[lanes] += count;
    }
    const std::pair<QString, int> key{QString::fromLatin1(parts.at(0)), auctionId};
    if (bidders.isEmpty()) {
        m_told.remove(key);
        return true;
    }
    // A payload replaces all that this server told of the auction before; nothing is added to the
    // old counts.
    m_told.insert(key, {bidders, nowMs});
    return true;
}

bool BidPeers::expire(qint64 nowMs)
{
    m_direct.removeIf([nowMs](const auto &told) { return nowMs - told.value().second > kExpireMs; });
    // Only dropped counts make the result true; an address that ran out changes no bidder count.
    return m_told.removeIf([nowMs](const auto &told) { return nowMs - told.value().atMs > kExpireMs; }) > 0;
}

QHash<int, QHash<BidRooms::Lanes, int>> BidPeers::bidders() const
{
    QHash<int, QHash<BidRooms::Lanes, int>> sum;
    for (auto told = m_told.cbegin(); told != m_told.cend(); ++told) {
        QHash<BidRooms::Lanes, int> &auction = sum[told.key().second];
        for (auto room = told->bidders.cbegin(); room != told->bidders.cend(); ++room)
            auction[room.key()] += room.value();
    }
    return sum;
}
