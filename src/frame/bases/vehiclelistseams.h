#pragma once

#include <QString>

class TfrmChildCarData;

// The windows the captions of a vehicle list's detail panel open that are no party editors (those
// are the parties contract's): the configuration's yards and the intake's address book. Each
// answers true when it closed with OK; the list reads the row again then.
class TVehicleDetailDoors
{
public:
    // The configuration editor on its yards page, at the yard.
    virtual bool EditYard(TfrmChildCarData &list, qint64 yardId) = 0;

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
