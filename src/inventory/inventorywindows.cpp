#include "inventory/inventorywindows.h"

#include "auctions/bidenter.h"
#include "auctions/buildsalelines.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/carcomments.h"
#include "inventory/careditor.h"
#include "inventory/alliendocs.h"
#include "inventory/lieninformation.h"
#include "inventory/assuresigndocs.h"
#include "inventory/carslayout.h"
#include "intake/emptyassignments.h"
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
    TfrmChildCarData::OpenCarEditor = [](TfrmChildCarData &list, qint64 inventoryId, int openMode) {
        auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule());
        return dataModule && OpenCarEditor(*dataModule, inventoryId, openMode) == 1;
    };
    TfrmChildCarData::AddNewAssignment = [](TfrmChildCarData &list) -> qint64 {
        auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule());
        qint64 id = 0;
        return dataModule && AddCarWithEditor(*dataModule, &id) == 1 ? id : 0;
    };
    TfrmChildCarData::OpenCarComments = [](TfrmChildCarData &list, qint64 inventoryId) {
        if (auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule()))
            EditCarComments(*dataModule, inventoryId);
    };
    TfrmChildCarData::OpenEvents = [](TfrmChildCarData &list, qint64 inventoryId) {
        if (auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule()))
            EditVehicleEvents(*dataModule, inventoryId, &list);
    };
    TfrmChildCarData::OpenSettlementCalculator = [](TfrmChildCarData &list, qint64 inventoryId) {
        if (auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule()))
            ShowSettlementCalculator(*dataModule, inventoryId, &list);
    };
    TfrmChildCarData::ShowCarsLayout = [](TfrmChildCarData &list, const QString &ids, qint64 yardId, const QString &yardName) {
        if (auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule()))
            ::ShowCarsLayout(*dataModule, &list, ids, yardId, yardName);
    };
    TfrmChildCarData::OpenSignatureDocs = [](TfrmChildCarData &list, qint64 inventoryId) {
        if (auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule()))
            ShowSignatureDocuments(*dataModule, inventoryId, &list);
    };
    TfrmChildCarData::OpenAllSignatureDocs = [](TfrmChildCarData &list) {
        if (auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule()))
            ShowAllSignatureDocuments(*dataModule, &list);
    };
    TfrmChildCarData::OpenLienInformation = [](TfrmChildCarData &list, qint64 inventoryId) {
        auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule());
        return dataModule && ShowLienInformation(*dataModule, inventoryId, &list) == 1;
    };
    TfrmChildCarData::OpenAllLienDocs = [](TfrmChildCarData &list) {
        if (auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule()))
            ShowAllLienDocuments(*dataModule, &list);
    };
    TfrmChildCarData::OpenBarcodeReader = [](TfrmChildCarData &list, const QString &mode) {
        auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule());
        if (!dataModule)
            return;
        if (mode == QLatin1String("VIN") || mode == QLatin1String("TITLE"))
            OpenCheckInReader(*dataModule, mode);
        else
            OpenTitleReader(*dataModule, mode);
        list.RefreshList(false);
    };
    TfrmChildCarData::OpenDocuments = [](TfrmChildCarData &list, qint64 inventoryId, qint64 representativeId,
                                         qint64 officeId, qint64 bidderId, const QString &excludeList) {
        if (auto *dataModule = dynamic_cast<TdmMain *>(list.DataModule()))
            ShowVehicleDocuments(*dataModule, inventoryId, representativeId, officeId, bidderId, excludeList);
    };
    TfrmBuildSaleLines::OpenCarEditor() = [](TdmMain &dataModule, qint64 inventoryId) { ::OpenCarEditor(dataModule, inventoryId, 0); };
    TfrmBidEnter::OpenCarEditor() = [](TdmMain &dataModule, qint64 inventoryId) { ::OpenCarEditor(dataModule, inventoryId, 0); };
    TfrmCreateEmptyAssignments::OpenCarEditor = [](TdmMain &dataModule, qint64 inventoryId) {
        ::OpenCarEditor(dataModule, inventoryId, 0);
    };
    TfrmCreateEmptyAssignments::OpenEvents = [](TdmMain &dataModule, qint64 inventoryId) {
        EditVehicleEvents(dataModule, inventoryId);
    };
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
