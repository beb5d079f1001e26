#pragma once

#include <QString>

#include <optional>

class TfrmChildCarData;

// The windows the captions of a vehicle list's detail panel open that are no party editors (those
// are the parties contract's): the configuration's yards and the intake's address book. Each
// answers true when it closed with OK; the list reads the row again then.
class TVehicleDetailDoors
{
public:
    // The configuration editor on its yards page, at the yard.
    virtual bool EditYard(TfrmChildCarData &list, qint64 yardId) = 0;
    // The pool's address book at the pickup place of that phone (business or home).
    virtual bool EditAddress(TfrmChildCarData &list, const QString &phone, bool business) = 0;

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

// The inventory subsystem's windows of one vehicle or of the pool that a vehicle list opens.
class TVehicleListWindows
{
public:
    // The car editor; openMode 1 to 4 presets today in one of the title dates. True when the
    // vehicle was saved.
    virtual bool EditCar(TfrmChildCarData &list, qint64 inventoryId, int openMode) = 0;
    // The car editor on a new vehicle ("Add New Assignment..."): the new vehicle's id after OK,
    // else 0.
    virtual qint64 AddNewAssignment(TfrmChildCarData &list) = 0;
    virtual void EditComments(TfrmChildCarData &list, qint64 inventoryId) = 0;
    // The vehicle's events ("Events...").
    virtual void EditEvents(TfrmChildCarData &list, qint64 inventoryId) = 0;
    // True when the calculator was closed with OK.
    virtual bool ShowSettlementCalculator(TfrmChildCarData &list, qint64 inventoryId) = 0;
    // "Show Cars Layout": the vehicles (a comma list of ids) on the map of the yard.
    virtual void ShowCarsLayout(TfrmChildCarData &list, const QString &inventoryIds, qint64 yardId, const QString &yardName) = 0;
    // The signature envelopes of a vehicle, and those of the pool.
    virtual void ShowSignatureDocs(TfrmChildCarData &list, qint64 inventoryId) = 0;
    virtual void ShowAllSignatureDocs(TfrmChildCarData &list) = 0;
    // "All Lien Documents Status...": the pool's lien paperwork.
    virtual void ShowAllLienDocs(TfrmChildCarData &list) = 0;
    // "Get Lien Information...": true when it ended with OK.
    virtual bool ShowLienInformation(TfrmChildCarData &list, qint64 inventoryId) = 0;
    // The title barcode reader (modes "OTI", "OTO", "FTI") or the check-in reader ("VIN",
    // "TITLE"); the list is read again afterwards.
    virtual void ReadBarcodes(TfrmChildCarData &list, const QString &mode) = 0;
    // The stored documents of a vehicle and its parties (representative, office, bidder: 0 when
    // unknown), without the names of the comma list.
    virtual void ShowDocuments(TfrmChildCarData &list, qint64 inventoryId, qint64 representativeId, qint64 officeId,
                               qint64 bidderId, const QString &excludeList) = 0;

protected:
    ~TVehicleListWindows() = default;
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
    // The comments report of the vehicles (a comma list of ids).
    virtual void ShowCommentsReport(TfrmChildCarData &list, const QString &inventoryIds) = 0;
    // A label layout of the pool printed for the vehicles (a comma list of ids): its macro, its
    // query, its copies and its own "Skip Blank Lines".
    virtual void PrintMacroLabels(TfrmChildCarData &list, const QString &inventoryIds, const QString &macro, const QString &query,
                                  int copies, bool skipBlankLines) = 0;

protected:
    ~TVehicleListPrints() = default;
};
