#pragma once

#include "testclient.h"

#include <QVariant>

// The auctioneer's side of the bid tests, through the application server's session: a ticket for
// the bid server, a sale line's status, and the floor's bids.
namespace bidclerk {

inline QString ticket(TestClient &session)
{
    ParamList params;
    params.addNull(QStringLiteral("STICKET"), ParamType::String, ParamDirection::Output);
    return session.call(QStringLiteral("QUENDRIX.PKG_PL_BIDDING.ISSUE_TICKET"), params).values.asString("STICKET");
}

// The refusal of SETSALELINESTATUS, empty when it was taken.
inline QString setStatus(TestClient &session, int auctionId, int saleLine, int inventoryId, int status)
{
    ParamList params;
    params.add(QStringLiteral("NAUCTIONID"), qint64(auctionId));
    params.add(QStringLiteral("NSLID"), qint64(saleLine));
    params.add(QStringLiteral("NINVENTORYID"), qint64(inventoryId));
    params.add(QStringLiteral("NSTATUS"), qint64(status));
    return session.call(QStringLiteral("QUENDRIX.PKG_PL_BIDDING.SETSALELINESTATUS"), params).error;
}

// A floor bid of the auctioneer's console, under the console's own key when one is given:
// RRETVAL (-1 without an answer).
inline qint64 floorBid(TestClient &session, int auctionId, int inventoryId, double amount, int type, const QString &key = {})
{
    ParamList params;
    const QList<std::pair<QString, QVariant>> inputs = {
        {QStringLiteral("NBIDDERID"), qint64(1)},          {QStringLiteral("NALIASID"), qint64(1)},
        {QStringLiteral("NAUCTIONID"), qint64(auctionId)}, {QStringLiteral("NINVENTORYID"), qint64(inventoryId)},
        {QStringLiteral("NBIDAMT"), amount},               {QStringLiteral("NISBIDAGENT"), qint64(0)},
        {QStringLiteral("NISINTERNAL"), qint64(3)},        {QStringLiteral("SLOGINTERNAL"), QString()},
        {QStringLiteral("NVBID_TYPE"), qint64(type)}};
    for (const auto &[name, value] : inputs)
        params.add(name, value);
    params.addNull(QStringLiteral("RRETVAL"), ParamType::Integer, ParamDirection::Output);
    if (!key.isEmpty())
        params.add(QStringLiteral("SBIDKEY"), key);
    return session
        .call(key.isEmpty() ? QStringLiteral("QUENDRIX.PKG_PL_BIDDING.PL_PLACEBID") : QStringLiteral("QUENDRIX.PKG_PL_BIDDING.PL_PLACEBID_KEYED"),
              params)
        .values.asInteger("RRETVAL", -1);
}

} // namespace bidclerk
