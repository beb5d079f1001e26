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
