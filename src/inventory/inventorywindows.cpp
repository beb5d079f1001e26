#include "inventory/inventorywindows.h"

#include "frame/tabs/frameregistry.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/carcomments.h"
#include "inventory/careditor.h"

void RegisterInventoryWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmLocate>("TfrmLocate");
    registry.AddTabWindow<TfrmActive>("TfrmActive");
    registry.AddTabWindow<TfrmTitles>("TfrmTitles");
    registry.AddTabWindow<TfrmWorkflow>("TfrmWorkflow");
    TfrmChildCarData::OpenCarEditor = [](TfrmChildCarData &list, qint64 inventoryId, int openMode) {
        auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule());
        return dataModule && OpenCarEditor(*dataModule, inventoryId, openMode) == 1;
    };
    TfrmChildCarData::OpenCarComments = [](TfrmChildCarData &list, qint64 inventoryId) {
        if (auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule()))
            EditCarComments(*dataModule, inventoryId);
    };
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        window.AddMenuEntries({{QStringLiteral("mnuTools"), QStringLiteral("itmCarPhotosDaemon"),
                                QStringLiteral("Car Photos Daemon"), {}, {}, {},
                                [&window, dataModule] { ShowCarPhotosDaemon(*dataModule, &window); }}});
    });
}
