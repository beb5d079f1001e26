#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The operations the barcode dispatcher calls on the windows of the other subsystems. A window
// that takes scans implements the interface of its kind next to its Qt base; the dispatcher
// finds it by a cast, so the frame names none of those windows. A route whose window does not
// implement its interface (yet) tells the user that the current form does not support the code.

// A vehicle list (the vehicle-list base of the tab windows).
class IBarcodeVehicleList
{
public:
    virtual ~IBarcodeVehicleList() = default;
    // The list's find filter becomes field = value (kind 1: equals) and the list is re-read.
    virtual void SetFieldFilter(const QString &fieldName, const QString &value, int kind, int minLength) = 0;
    virtual void ClearFilter() = 0;
    // The caption of the sub-filter button, and a click on the sub-filter item of that caption.
    virtual QString SubFilterCaption() const = 0;
    virtual void SelectSubFilter(const QString &caption) = 0;
    // True when the current row then has that id.
    virtual bool LocateCar(qint64 inventoryId) = 0;
    // The id of the current row; nothing when the list has none.
    virtual std::optional<qint64> CurrentId() const = 0;
    // Open the current vehicle's internal charges on the charge with the date preset to now.
    virtual void EditInternalChargePickup(qint64 chargeId) = 0;
    virtual void EditInternalChargeDelivery(qint64 chargeId) = 0;
    // Runs the list's action of that name ("actMarkOffLot", "actSetRowSlotNoRefresh").
    virtual void RunAction(const QString &actionName) = 0;
};

// The open car editor.
class IBarcodeCarEditor
{
public:
    virtual ~IBarcodeCarEditor() = default;
    // Switches the editor to that vehicle; raises when it cannot.
    virtual void OpenCarBySearch(qint64 inventoryId) = 0;
};

// Buyer sign-in.
class IBarcodeBuyerSignIn
{
public:
    virtual ~IBarcodeBuyerSignIn() = default;
    virtual void ProcessBadge(qint64 badgeId) = 0;
    // A scanned card with its check number (-1: none); readers that test it override this.
    virtual void ProcessBadgeCard(qint64 badgeId, int check) { Q_UNUSED(check) ProcessBadge(badgeId); }
    virtual void LocateBuyer(qint64 orgboxId) = 0;
};

// The Buyers list.
class IBarcodeBuyerList
{
public:
    virtual ~IBarcodeBuyerList() = default;
    virtual void LocateBadge(qint64 badgeId) = 0;
    virtual void LocateBadgeCard(qint64 badgeId, int check) { Q_UNUSED(check) LocateBadge(badgeId); }
    virtual void LocateBuyer(qint64 orgboxId) = 0;
};

// Sale-line building.
class IBarcodeSaleLineBuilder
{
public:
    virtual ~IBarcodeSaleLineBuilder() = default;
    // position -1: at the end of the selected sale line.
    virtual void AddVehicleToSaleLine(qint64 inventoryId, int position) = 0;
};

// Bid entry.
class IBarcodeBidEntry
{
public:
    virtual ~IBarcodeBidEntry() = default;
    virtual void LocateVehicle(qint64 inventoryId) = 0;
    virtual void OpenAuction(qint64 auctionId) = 0;
    // Shows bid entry for the auction (its keyed execute) starting at the vehicle.
    virtual void ExecuteAuction(qint64 auctionId, qint64 startInventoryId) = 0;
};
