#include "inventory/inventorywindows.h"

#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/carcomments.h"
#include "inventory/careditor.h"
#include "inventory/alliendocs.h"
#include "inventory/lieninformation.h"
#include "inventory/assuresigndocs.h"
#include "inventory/carslayout.h"
#include "inventory/docmanager.h"
#include "inventory/inventoryevents.h"
#include "inventory/settlementcalculator.h"
#include "inventory/pooldocs.h"

void RegisterInventoryWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmLocate>("TfrmLocate");
    registry.AddTabWindow<TfrmActive>("TfrmActive");
    registry.AddTabWindow<TfrmTitles>("TfrmTitles");
    registry.AddTabWindow<TfrmWorkflow>("TfrmWorkflow");
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        const QString tools = QStringLiteral("mnuTools");
        window.AddMenuEntries({
            {tools, QStringLiteral("itmCarPhotosDaemon"), QStringLiteral("Car Photos Daemon"), {}, {}, {},
             [&window, dataModule] { ShowCarPhotosDaemon(*dataModule, &window); }},
            {tools, QStringLiteral("actDomainDocs"), QStringLiteral("Domain Documents..."), {}, {}, {},
             [&window, dataModule] { ShowDomainDocuments(*dataModule, &window); }},
            {tools, QStringLiteral("actPoolDocs"), QStringLiteral("Auction Documents..."), {}, {}, {},
             [&window, dataModule] { ShowPoolDocuments(*dataModule, &window); }},
        });
    });
}
