#include "app/configseams.h"

#include "frame/config/configseams.h"
#include "frame/tabs/frameregistry.h"
#include "parties/buyerfeeplans.h"
#include "parties/feeplanlists.h"
#include "parties/vendorfeeplans.h"
#include "printing/routing/printerrouting.h"

namespace {

class FeePlanWindows final : public TFeePlanWindows
{
public:
    void VendorPlans(TdmMain *dataModule, QWidget *parent, int vendorId) override { OpenVendorPlanWindow(dataModule, parent, vendorId); }
    void GlobalAssignments(TdmMain *dataModule, QWidget *parent, int) override { ShowGlobalFeePlans(parent, dataModule); }
    void BuyerPlans(TdmMain *dataModule, QWidget *parent, int) override { ShowBuyerFeePlans(parent, dataModule); }
    void BuyerSchedule(TdmMain *dataModule, QWidget *parent, int scheduleId) override
    {
        TfrmEditBuyerFeeSchedule(parent, dataModule).Execute(scheduleId);
    }
    void VendorSchedule(TdmMain *dataModule, QWidget *parent, int scheduleId) override
    {
        TfrmEditVendorFeeSchedule(parent, dataModule).Execute(scheduleId);
    }
    void BuyerAutoFee(TdmMain *dataModule, QWidget *parent, int autoFeeSetId) override
    {
        TfrmEditBuyerAutoFee(parent, dataModule).Execute(autoFeeSetId, false);
    }
};

class ConfigurationPrinters final : public TConfigurationPrinters
{
public:
    QStringList WorkstationPrinters() override
    {
        QStringList names;
        for (const PrinterInfo &printer : printerRouting().backend().printers())
            names << printer.name;
        return names;
    }
};

} // namespace

void ProvideConfigurationSeams(TFrameRegistry &registry)
{
    static FeePlanWindows feePlans;
    static ConfigurationPrinters printers;
    registry.ProvideSeam<TFeePlanWindows>(feePlans);
    registry.ProvideSeam<TConfigurationPrinters>(printers);
}
