#pragma once

#include "frame/bases/mdichilddata.h"

#include <QtGlobal>

#include <functional>

class QWidget;
class TdmMain;

// The company account windows of the accounting subsystem that the party and vehicle windows
// open.
class TCompanyAccountDoors
{
public:
    enum Window {
        VendorCharges,        // "Vendor Company A/R Charges"
        VendorPayments,       // "Vendor Company A/R Payments"
        VendorComplexPayment, // "Vendor Complex Payment"
        BuyerCharges,         // "Buyer Company A/R Charges"
        BuyerPayments,        // "Buyer Company A/R Payments"
        AddVendorPayment,     // "Vendor Company A/R Payment", a new one
        AddBuyerPayment,      // "Buyer Company A/R Payment", a new one
    };

    // The company's window; subject is the office of a vendor window or the bidder of a buyer
    // one (0: all of the company), inventoryId the vehicle it was opened from (0: none). A new
    // payment's editor takes company 0 when the user picks the company in it.
    virtual void Open(TdmMain *dataModule, QWidget *parent, Window window, qint64 companyId, qint64 subject,
                      qint64 inventoryId) = 0;

protected:
    ~TCompanyAccountDoors() = default;
};

// A list action that opens a company account window, enabled while the test holds.
inline TListAction CompanyAccountAction(const char *name, const QString &caption, std::function<bool()> test,
                                        std::function<void()> open)
{
    return TListAction(name, caption, TActionRule::Custom, std::move(open)).Test(std::move(test)).Hint(caption);
}
