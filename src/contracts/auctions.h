#pragma once

#include "contracts/windowplace.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>

// What the bid dialog hands back after OK: the bidder, its text (company, ", #", code), the
// amount and the "Bid Watch" tick.
struct TBidChoice
{
    qint64 BidderId = 0;
    QString BidderText;
    qint64 Amount = 0;
    int BidWatch = 0;
};

// What the assignment dialog hands back after OK: the sale line, its text and the typed run
// number (0 when blank).
struct TSaleLineChoice
{
    qint64 AuctionId = 0;
    qint64 SaleLineId = 0;
    QString Text;
    int RunNumber = 0;
};

// How the sale-day menu asks for a sale line's live bidding console: the line, as viewer or
// auctioneer, taking the line over from another client (the clerk said so) or not, and run by the
// auto-auctioneer or by the clerk.
struct TConsoleRun
{
    int SaleLineId = 0;
    QString Caption;
    bool Viewer = false;
    bool TakeOver = false;
    bool Auto = false;
};

// What the frame and the other subsystems may open of the auctions subsystem: the bid and
// assignment dialogs, the auction windows of a vehicle and of the pool. Each window runs modal at
// its place and returns when it is closed.
class TAuctionsContract
{
public:
    // The bid dialog by bidder name or by buyer number, preset to a bidder (0 none); nothing on
    // Cancel.
    virtual std::optional<TBidChoice> ChooseBid(const TWindowPlace &place, qint64 inventoryId, bool byBuyerNumber,
                                                qint64 bidderId) = 0;
    // The assignment dialog preset to a sale line: (0, 0) future auctions, (-1, -1) past ones
    // too; nothing on Cancel.
    virtual std::optional<TSaleLineChoice> ChooseSaleLine(const TWindowPlace &place, qint64 inventoryId, qint64 auctionId,
                                                          qint64 saleLineId) = 0;
    // The auctions the vehicle was offered in ("Car Auctions").
    virtual void CarAuctions(const TWindowPlace &place, qint64 inventoryId) = 0;
    // Picks one of the pool's auctions and reviews all its vehicles.
    virtual void ReviewAuction(const TWindowPlace &place, int poolId) = 0;
    // The run number reservations, one window for the data module's life over the place's
    // parent: its day, auction and sale line stay from one opening to the next.
    virtual void RunNumberReservation(const TWindowPlace &place, int poolId) = 0;
    virtual void NetworkCarsPayment(const TWindowPlace &place, int poolId) = 0;
    // The network sale dialog; true when the vehicle was sold.
    virtual bool SellAsNetworkVehicle(const TWindowPlace &place, qint64 inventoryId) = 0;
    // "Available Run #(s)" for the vehicle on the date: the run number it was placed at, empty
    // for none.
    virtual QString AssignBySaleLineLayout(const TWindowPlace &place, qint64 inventoryId, const QDate &date) = 0;
    // The live bidding console of a sale line of the active auction (its sale-line items and its
    // auto-auctioneer) and the on-line bidder history of an auction ("VB Bidders"), one of each
    // for the program's life over the main window, made once it has its data module (before
    // that they open nothing). The console answers the sale line the clerk chose in it before
    // closing it (0: none).
    virtual int RunSaleLineConsole(const TConsoleRun &run) = 0;
    virtual void ShowAuctionBidders(int auctionId) = 0;
    // The sale record of a vehicle in an auction, with the buyer's company and the groups the
    // mode opens ("SALE", "FEES", "DELIVERY"); true when it was saved.
    virtual bool EditFees(const TWindowPlace &place, qint64 auctionId, qint64 inventoryId, qint64 buyerCompanyId,
                          const QString &mode) = 0;
    // The call editor of one sale, on behalf of "VENDOR", "BUYER" or "BOTH"; true when it
    // finished the call.
    virtual bool EditCall(const TWindowPlace &place, qint64 auctionId, qint64 inventoryId, const QString &behalf) = 0;

protected:
    ~TAuctionsContract() = default;
};
