#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;
class TdmMain;

// The editors of other subsystems that the buyer payment desk opens for one of the buyer's
// vehicles: the sale record and the will call of the auctions subsystem, the vehicle editor of
// the inventory. Each runs modally over the parent; the desk reads its rows again afterwards.
class TBuyerDeskWindows
{
public:
    // The vehicle editor; true when it saved.
    virtual bool EditVehicle(TdmMain &dataModule, qint64 inventoryId, QWidget *parent) = 0;

protected:
    ~TBuyerDeskWindows() = default;
};
