#include "inventory/inventorywindows.h"

#include "auctions/bidenter.h"
#include "auctions/buildsalelines.h"
#include "frame/tabs/frameregistry.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/carcomments.h"
#include "inventory/careditor.h"
#include "inventory/alliendocs.h"
#include "inventory/lieninformation.h"
#include "inventory/assuresigndocs.h"
#include "inventory/carslayout.h"
#include "inventory/mapeditor.h"
#include "frame/mainwindow/mainwindow.h"
#include "intake/emptyassignments.h"
#include "frame/startup/handheldmode.h"
#include "frame/services/scanning.h"
#include "inventory/faxscannedfiles.h"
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
    TfrmMain::EditYardMap = [](TfrmMain &window, TdmMain &dataModule, int yardId, bool defaultYard) {
        ::EditYardMap(&window, dataModule, yardId, defaultYard);
    };
    TfrmBuildSaleLines::OpenCarEditor() = [](TdmMain &dataModule, qint64 inventoryId) { ::OpenCarEditor(dataModule, inventoryId, 0); };
    TfrmBidEnter::OpenCarEditor() = [](TdmMain &dataModule, qint64 inventoryId) { ::OpenCarEditor(dataModule, inventoryId, 0); };
    TfrmCreateEmptyAssignments::OpenCarEditor = [](TdmMain &dataModule, qint64 inventoryId) {
        ::OpenCarEditor(dataModule, inventoryId, 0);
    };
    TfrmCreateEmptyAssignments::OpenEvents = [](TdmMain &dataModule, qint64 inventoryId) {
        EditVehicleEvents(dataModule, inventoryId);
    };
    // "Prompt For E-Fax/E-Mail after Scan": the scanned pages go to the fax and mail window.
    TScanService::DefaultOfferFaxOrMail() = [](TdmMain *dataModule, int vehicleId, const QString &documentType,
                                               const QStringList &files) {
        TfrmFaxScannedCarFiles window(dataModule);
        window.DocType = documentType;
        window.Files = files;
        window.Execute(vehicleId, false);
    };
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        TfrmHandHeldMode::OpenCheckInReader() = [dataModule](const QString &mode, QWidget *) {
            if (dataModule)
                OpenCheckInReader(*dataModule, mode);
        };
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
