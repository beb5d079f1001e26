#include "app/intakeseams.h"

#include "frame/datamodule/dmmain.h"
#include "frame/tabs/frameregistry.h"
#include "intake/intakeseams.h"
#include "intake/towdeskseams.h"
#include "inventory/carcomments.h"
#include "inventory/careditor.h"
#include "inventory/docmanager.h"
#include "inventory/inventoryevents.h"
#include "inventory/towcallcomments.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/towcalls.h"
#include "printing/labels/labelprint.h"

#include <memory>

namespace {

class IntakePrints final : public TIntakePrints
{
public:
    void PreviewPickupOrder(int inventoryId) override { ::PreviewPickupOrder(inventoryId); }
    void PrintPickupOrder(int inventoryId, bool secondCopy) override { ::PrintPickupOrder(inventoryId, secondCopy); }
    void EmailPickupOrder(int inventoryId, const QString &recipient, const QString &name) override
    {
        ::EmailPickupOrder(inventoryId, recipient, name);
    }
    void PreviewInventorySheet(int inventoryId) override { ::PreviewInventorySheet(inventoryId); }
    void PrintInventorySheet(int inventoryId, bool secondCopy) override { ::PrintInventorySheet(inventoryId, secondCopy); }
    void EmailInventorySheet(int inventoryId, const QString &recipient, const QString &name) override
    {
        ::EmailInventorySheet(inventoryId, recipient, name);
    }
    void PreviewCarStickers(int inventoryId) override { ::PreviewCarStickers(inventoryId); }
    void PrintCarStickers(int inventoryId) override { ::PrintCarStickers(inventoryId); }
    void EmailCarStickers(int inventoryId, const QString &recipient, const QString &name) override
    {
        ::EmailCarStickers(inventoryId, recipient, name);
    }
    void EmailPickupOrderAndStickers(int inventoryId, const QString &recipient, const QString &name) override
    {
        ::EmailPickupOrderAndStickers(inventoryId, recipient, name);
    }
    void PrintFileLabel(TdmMain &dataModule, int inventoryId) override { ::PrintFileLabel(&dataModule, inventoryId); }
};

class IntakeCarWindows final : public TIntakeCarWindows
{
public:
    bool EditCar(TdmMain &dataModule, qint64 inventoryId) override { return ::OpenCarEditor(dataModule, inventoryId, 0) == 1; }
    void EditEvents(TdmMain &dataModule, qint64 inventoryId) override { EditVehicleEvents(dataModule, inventoryId); }
    void EditComments(TdmMain &dataModule, qint64 inventoryId) override { EditCarComments(dataModule, inventoryId); }

    void ShowDocuments(TdmMain &dataModule, qint64 inventoryId, qint64 representativeId, qint64 officeId, qint64 buyerId,
                       const QString &hidden) override
    {
        ShowVehicleDocuments(dataModule, inventoryId, representativeId, officeId, buyerId, hidden);
    }
};

class TowDeskPrints final : public TTowDeskPrints
{
public:
    void TowInvoice(int callId, int detailId) override { PrintTowCallInvoice(callId, detailId, false); }
    void AutoClubInvoice(int callId, int detailId) override { PrintAutoClubInvoice(callId, detailId, false); }
    void TowCallDetails(int callId, int detailId) override { PrintTowCallDetails(callId, detailId, false); }
    void StorageInvoice(int inventoryId) override { PrintStorageInvoice(inventoryId, false); }
};

class TowDeskWindows final : public TTowDeskWindows
{
public:
    void DocumentManager(TdmMain &dataModule, QWidget *parent, qint64 callId) override
    {
        TfrmDocManager manager(&dataModule, parent);
        manager.TowCallId = callId;
        manager.ShowDocuments(QString());
    }

    void EditCallComments(TdmMain &dataModule, QWidget *parent, qint64 callId) override
    {
        EditTowCallComments(dataModule, parent, callId);
    }
};

} // namespace

void ProvideIntakeSeams(TFrameRegistry &registry)
{
    static IntakePrints prints;
    static IntakeCarWindows carWindows;
    static TowDeskPrints towPrints;
    static TowDeskWindows towWindows;
    registry.ProvideSeam<TIntakePrints>(prints);
    registry.ProvideSeam<TIntakeCarWindows>(carWindows);
    registry.ProvideSeam<TTowDeskPrints>(towPrints);
    registry.ProvideSeam<TTowDeskWindows>(towWindows);
}
