#pragma once

#include <QString>

#include <optional>

class TfrmChildCarData;

// The editors the captions of a vehicle list's detail panel open, of the subsystems that own the
// parties and yards. Each answers true when its editor closed with OK; the list reads the row
// again then.
class TVehicleDetailDoors
{
public:
    // The configuration editor on its yards page, at the yard.
    virtual bool EditYard(TfrmChildCarData &list, qint64 yardId) = 0;
    // The vendor company of the login's vendor domain.
    virtual bool EditVendor(TfrmChildCarData &list, qint64 vendorId) = 0;
    // A vendor entity (office, representative, ...) of the vendor company, by its orgbox type.
    virtual bool EditVendorOrgbox(TfrmChildCarData &list, qint64 orgboxId, int type, qint64 vendorId) = 0;
    // The pool's address book at the pickup place of that phone (business or home).
    virtual bool EditAddress(TfrmChildCarData &list, const QString &phone, bool business) = 0;
    // The buyer company with its bidder in focus.
    virtual bool EditBuyer(TfrmChildCarData &list, qint64 companyId, qint64 bidderId) = 0;
    // The bidder of the buyer company.
    virtual bool EditBidder(TfrmChildCarData &list, qint64 companyId, qint64 bidderId) = 0;

protected:
    ~TVehicleDetailDoors() = default;
};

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

// The auctions subsystem's windows that a vehicle list's sale actions open.
class TVehicleSaleWindows
{
public:
    // The bid dialog by bidder name or by buyer number, preset to a bidder (0 none); nothing on
    // Cancel.
    virtual std::optional<TBidChoice> ChooseBid(TfrmChildCarData &list, qint64 inventoryId, bool byBuyerNumber,
                                                qint64 bidderId) = 0;
    // The assignment dialog preset to a sale line: (0, 0) future auctions, (-1, -1) past ones
    // too; nothing on Cancel.
    virtual std::optional<TSaleLineChoice> ChooseSaleLine(TfrmChildCarData &list, qint64 inventoryId, qint64 auctionId,
                                                          qint64 saleLineId) = 0;
    // The auctions the vehicle was offered in.
    virtual void CarAuctions(TfrmChildCarData &list, qint64 inventoryId) = 0;
    // Picks one of the pool's auctions and reviews all its vehicles.
    virtual void ReviewAuction(TfrmChildCarData &list, int poolId) = 0;
    virtual void RunNumberReservation(TfrmChildCarData &list, int poolId) = 0;
    virtual void NetworkCarsPayment(TfrmChildCarData &list, int poolId) = 0;
    // The network sale dialog; true when the vehicle was sold (the list reads the row again).
    virtual bool SellAsNetworkVehicle(TfrmChildCarData &list, qint64 inventoryId) = 0;

protected:
    ~TVehicleSaleWindows() = default;
};

// The intake subsystem's windows that a vehicle list opens.
class TVehicleIntakeWindows
{
public:
    // The new assignment wizard: the new vehicle's id after OK, else 0.
    virtual qint64 NewAssignmentWizard(TfrmChildCarData &list) = 0;
    // The empty assignments window for the dealer company, first making count placeholder
    // vehicles of it.
    virtual void EmptyAssignments(TfrmChildCarData &list, qint64 dealerId, const QString &dealerName, int count) = 0;
    // The acceptance editor; true when it saved.
    virtual bool AcceptAssignment(TfrmChildCarData &list, qint64 inventoryId) = 0;
    // The pickup schedule of a yard the user chooses, and the schedule's settings.
    virtual void PickupSchedule(TfrmChildCarData &list) = 0;
    virtual void PickupScheduleSettings(TfrmChildCarData &list) = 0;

protected:
    ~TVehicleIntakeWindows() = default;
};

// The print engine's documents that a vehicle list asks for.
class TVehicleListPrints
{
public:
    // "Print Label..." of one vehicle.
    virtual void PrintCarLabel(TfrmChildCarData &list, qint64 inventoryId) = 0;
    // A label layout of the pool printed for the vehicles (a comma list of ids): its macro, its
    // query, its copies and its own "Skip Blank Lines".
    virtual void PrintMacroLabels(TfrmChildCarData &list, const QString &inventoryIds, const QString &macro, const QString &query,
                                  int copies, bool skipBlankLines) = 0;

protected:
    ~TVehicleListPrints() = default;
};
