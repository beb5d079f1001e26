#pragma once

#include <QString>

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
    // The buyer company with its bidder in focus.
    virtual bool EditBuyer(TfrmChildCarData &list, qint64 companyId, qint64 bidderId) = 0;
    // The bidder of the buyer company.
    virtual bool EditBidder(TfrmChildCarData &list, qint64 companyId, qint64 bidderId) = 0;

protected:
    ~TVehicleDetailDoors() = default;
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
