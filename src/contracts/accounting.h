#pragma once

#include "contracts/windowplace.h"

#include <QtGlobal>

// How the internal charges window opens: by itself, or on a record whose pickup or delivery date
// a scanned label presets to now.
enum class TInternalChargeScan { None, Pickup, Delivery };

// What the frame and the other subsystems may open of the accounting subsystem. Each window runs
// modal at its place and returns when it is closed; the caller reads the vehicle again afterwards
// where it shows its figures.
class TAccountingContract
{
public:
    // The vehicle's charges.
    virtual void Charges(const TWindowPlace &place, qint64 inventoryId) = 0;
    // The vehicle's vendor payments (its checks).
    virtual void Payments(const TWindowPlace &place, qint64 inventoryId) = 0;
    // The vehicle's internal charges; with a record id and a scan's kind it opens that record
    // with its pickup or delivery date preset to now.
    virtual void InternalCharges(const TWindowPlace &place, qint64 inventoryId, qint64 chargeId, TInternalChargeScan scan) = 0;
    // The vehicle's floor plan payment editor; true when it was saved.
    virtual bool FloorPlan(const TWindowPlace &place, qint64 inventoryId) = 0;
    // The vehicle's accounting journal.
    virtual void AccountingData(const TWindowPlace &place, qint64 inventoryId) = 0;

protected:
    ~TAccountingContract() = default;
};
