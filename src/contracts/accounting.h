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
    // The company account windows.
    enum AccountWindow {
        VendorCharges, // "Vendor Company A/R Charges"
        VendorPayments, // "Vendor Company A/R Payments"
        VendorComplexPayment, // "Vendor Complex Payment"
        BuyerCharges, // "Buyer Company A/R Charges"
        BuyerPayments, // "Buyer Company A/R Payments"
        AddVendorPayment, // "Vendor Company A/R Payment", a new one
        AddBuyerPayment, // "Buyer Company A/R Payment", a new one
    };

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
    // A company's account window; subject is the office of a vendor window or the bidder of a
    // buyer one (0: all of the company), inventoryId the vehicle it was opened from (0: none). A
    // new payment's editor takes company 0 when the user picks the company in it.
    virtual void CompanyAccount(const TWindowPlace &place, AccountWindow window, qint64 companyId, qint64 subject,
                                qint64 inventoryId) = 0;
    // The accounting journal of a vendor company ("Vendor Accounting Data") and of a buyer company
    // ("Buyer Accounting Data"), with the period actions of its side.
    virtual void VendorAccountingData(const TWindowPlace &place, qint64 companyId) = 0;
    virtual void BuyerAccountingData(const TWindowPlace &place, qint64 companyId) = 0;
    // The payment desk of a buyer (a bidder's orgbox id).
    virtual void BuyerDesk(const TWindowPlace &place, qint64 bidderId) = 0;
    // The accounting import of the pool's settled vehicles and tow calls ("QuickBooks Sync...").
    virtual void QuickBooksSync(const TWindowPlace &place, int poolId) = 0;

protected:
    ~TAccountingContract() = default;
};
