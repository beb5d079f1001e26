#pragma once

#include "contracts/auctions.h"
#include "frame/tabs/seam.h"

#include <QStringList>

#include <functional>
#include <optional>

// The auctions subsystem as the frame and the other subsystems see it, provided while the
// recorder lives: each window asked for is a line in `asked` ("name 21 0" and "num 21 41" for the
// bid dialog by bidder name or buyer number with the preset bidder, "line 23 0/0" for the
// assignment dialog with its preset auction and sale line, "auctions 21", "review 2",
// "reservations 2", "network payments 2", "network sale 21", "layout 21 2026-12-20"), and the test's own step (what the
// window would change) runs inside it. The dialogs answer what the test set: no bid, no sale line
// (Cancel), the network sale made.
class AuctionsRecorder final : public TAuctionsContract
{
public:
    QStringList asked;
    std::function<void(const QString &request)> whileAsked;
    std::optional<TBidChoice> bid;
    std::optional<TSaleLineChoice> saleLine;
    bool networkSold = true;
    // The run number the sale-line layout placed the vehicle at (empty: none).
    QString runNumber;

    AuctionsRecorder() = default;
    AuctionsRecorder(const AuctionsRecorder &) = delete;
    AuctionsRecorder &operator=(const AuctionsRecorder &) = delete;

    std::optional<TBidChoice> ChooseBid(const TWindowPlace &, qint64 inventoryId, bool byBuyerNumber, qint64 bidderId) override
    {
        record(QStringLiteral("%1 %2 %3").arg(byBuyerNumber ? QStringLiteral("num") : QStringLiteral("name")).arg(inventoryId).arg(bidderId));
        return bid;
    }
    std::optional<TSaleLineChoice> ChooseSaleLine(const TWindowPlace &, qint64 inventoryId, qint64 auctionId, qint64 saleLineId) override
    {
        record(QStringLiteral("line %1 %2/%3").arg(inventoryId).arg(auctionId).arg(saleLineId));
        return saleLine;
    }
    void CarAuctions(const TWindowPlace &, qint64 inventoryId) override { record(QStringLiteral("auctions %1").arg(inventoryId)); }
    void ReviewAuction(const TWindowPlace &, int poolId) override { record(QStringLiteral("review %1").arg(poolId)); }
    void RunNumberReservation(const TWindowPlace &, int poolId) override { record(QStringLiteral("reservations %1").arg(poolId)); }
    void NetworkCarsPayment(const TWindowPlace &, int poolId) override { record(QStringLiteral("network payments %1").arg(poolId)); }
    bool SellAsNetworkVehicle(const TWindowPlace &, qint64 inventoryId) override
    {
        record(QStringLiteral("network sale %1").arg(inventoryId));
        return networkSold;
    }

    QString AssignBySaleLineLayout(const TWindowPlace &, qint64 inventoryId, const QDate &date) override
    {
        record(QStringLiteral("layout %1 %2").arg(inventoryId).arg(date.toString(Qt::ISODate)));
        return runNumber;
    }

private:
    void record(const QString &request)
    {
        asked << request;
        if (whileAsked)
            whileAsked(request);
    }

    TSeamScope<TAuctionsContract> m_scope{*this};
};
