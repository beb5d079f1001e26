#include "parties/partieswindows.h"

#include "frame/config/vfplist.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "parties/buyerfeeplans.h"
#include "parties/feeplanlists.h"
#include "parties/vendorfeeplans.h"

void RegisterPartiesWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmBuyers>("TfrmBuyers");
    registry.AddTabWindow<TfrmInsCompanies>("TfrmInsCompanies");
    registry.AddTabWindow<TfrmDealers>("TfrmDealers");

    // The buyer plans and the global plan assignments open from the Tools menu, the
    // assignments also from the VFP list.
    TfrmEditVFP::OpenVendorPlans = OpenVendorPlanWindow;
    TfrmEditVFP::OpenGlobalAssignments = [](TdmMain *dataModule, QWidget *parent, int) { ShowGlobalFeePlans(parent, dataModule); };
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        window.AddMenuEntries({{QStringLiteral("mnuTools"), QStringLiteral("actAssignGlobalFP"), QStringLiteral("Assign Global FPs..."),
                                {}, {}, {}, [&window, dataModule] { ShowGlobalFeePlans(&window, dataModule); }},
                               {QStringLiteral("mnuTools"), QStringLiteral("actBFP"), QStringLiteral("Buyer Fee Plans (BFP)..."), {}, {}, {},
                                [&window, dataModule] { ShowBuyerFeePlans(&window, dataModule); }}});
    });
}
