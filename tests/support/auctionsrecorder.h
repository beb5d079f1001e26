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
// "reservations 2", "network payments 2", "network sale 21", "layout 21 2026-12-20", "console 2 Trucks
// viewer", "bidders 32", "fees SALE 21" with the mode, "call BUYER 21" with the behalf), and the test's own step (what the
// window would change) runs inside it. The dialogs answer what the test set: no bid, no sale line
// (Cancel), the network sale made, the console's choice none, the sale record not saved, the call
// not finished.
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
    // The console's answer (the sale line the clerk chose in it), the sale record saved, the
    // call finished.
    std::function<int(const TConsoleRun &run)> console = [](const TConsoleRun &) { return 0; };
    bool feesSaved = false;
    bool callDone = false;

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

    int RunSaleLineConsole(const TConsoleRun &run) override
    {
        record(QStringLiteral("console %1 %2%3%4%5")
                   .arg(run.SaleLineId)
                   .arg(run.Caption, run.Viewer ? QStringLiteral(" viewer") : QString(),
                        run.TakeOver ? QStringLiteral(" take over") : QString(), run.Auto ? QStringLiteral(" auto") : QString()));
        return console(run);
    }
    void ShowAuctionBidders(int auctionId) override { record(QStringLiteral("bidders %1").arg(auctionId)); }
    bool EditFees(const TWindowPlace &, qint64, qint64 inventoryId, qint64, const QString &mode) override
    {
        record(QStringLiteral("fees %1 %2").arg(mode).arg(inventoryId));
        return feesSaved;
    }
    bool EditCall(const TWindowPlace &, qint64, qint64 inventoryId, const QString &behalf) override
    {
        record(QStringLiteral("call %1 %2").arg(behalf).arg(inventoryId));
        return callDone;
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
