#include "inventory/inventorywindows.h"

#include "frame/tabs/frameregistry.h"
#include "inventory/careditor.h"

void RegisterInventoryWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmLocate>("TfrmLocate");
    registry.AddTabWindow<TfrmActive>("TfrmActive");
    registry.AddTabWindow<TfrmTitles>("TfrmTitles");
    registry.AddTabWindow<TfrmWorkflow>("TfrmWorkflow");
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        window.AddMenuEntries({{QStringLiteral("mnuTools"), QStringLiteral("itmCarPhotosDaemon"),
                                QStringLiteral("Car Photos Daemon"), {}, {}, {},
                                [&window, dataModule] { ShowCarPhotosDaemon(*dataModule, &window); }}});
    });
}
