#pragma once

#include <QStringList>

class QWidget;
class TdmMain;

// The fee plan windows of the vendors and buyers subsystem that the configuration editor and the
// vendor fee plan list open, each for the key it names; the caller has checked the key is there.
class TFeePlanWindows
{
public:
    // The plan window of one vendor: a company id, or minus the vendor domain id for the
    // domain's global plans.
    virtual void VendorPlans(TdmMain *dataModule, QWidget *parent, int vendorId) = 0;
    // The global plan assignments of a pool.
    virtual void GlobalAssignments(TdmMain *dataModule, QWidget *parent, int poolId) = 0;
    // The buyer fee plans of a buyer domain.
    virtual void BuyerPlans(TdmMain *dataModule, QWidget *parent, int buyerDomainId) = 0;
    // The brackets of a buyer fee schedule, of a seller fee schedule, and the fees of a buyer
    // auto-fee set.
    virtual void BuyerSchedule(TdmMain *dataModule, QWidget *parent, int scheduleId) = 0;
    virtual void VendorSchedule(TdmMain *dataModule, QWidget *parent, int scheduleId) = 0;
    virtual void BuyerAutoFee(TdmMain *dataModule, QWidget *parent, int autoFeeSetId) = 0;

protected:
    ~TFeePlanWindows() = default;
};

// A fee plan window as a value a button keeps.
using TFeePlanWindow = void (TFeePlanWindows::*)(TdmMain *dataModule, QWidget *parent, int key);

// The workstation's printers as the printing library lists them, which the editor offers the
// pool's shared printers from.
class TConfigurationPrinters
{
public:
    virtual QStringList WorkstationPrinters() = 0;

protected:
    ~TConfigurationPrinters() = default;
};
