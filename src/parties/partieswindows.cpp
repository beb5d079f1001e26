#include "parties/partieswindows.h"

#include "frame/config/vfplist.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "parties/feeplanlists.h"

void RegisterPartiesWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmBuyers>("TfrmBuyers");
    registry.AddTabWindow<TfrmInsCompanies>("TfrmInsCompanies");
    registry.AddTabWindow<TfrmDealers>("TfrmDealers");

    // The global plan assignments open from the Tools menu and from the VFP list.
    TfrmEditVFP::OpenGlobalAssignments = [](TdmMain *dataModule, QWidget *parent, int) { ShowGlobalFeePlans(parent, dataModule); };
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        window.AddMenuEntries({{QStringLiteral("mnuTools"), QStringLiteral("actAssignGlobalFP"), QStringLiteral("Assign Global FPs..."),
                                {}, {}, {}, [&window, dataModule] { ShowGlobalFeePlans(&window, dataModule); }}});
    });
}
