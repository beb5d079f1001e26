#include "app/subsystems.h"

#include "accounting/accountingwindows.h"
#include "auctions/auctionswindows.h"
#include "intake/intakewindows.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/config/configuration.h"
#include "inventory/carprints.h"
#include "inventory/pooldocs.h"
#include "inventory/inventorywindows.h"
#include "parties/partieswindows.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/towcalls.h"
#include "printing/documents/vehiclereports.h"
#include "printing/engine/renderedpage.h"
#include "printing/labels/labelprint.h"
#include "printing/routing/printerrouting.h"
#include "reports/reportswindows.h"

namespace {

// The car editor's documents come from the print engine.
void BindCarEditorPrints()
{
    TCarEditorPrints &prints = CarEditorPrints();
    prints.CarStickers = [](int id) { PrintCarStickers(id); };
    prints.FileLabel = [](TdmMain *dataModule, int id) { PrintFileLabel(dataModule, id); };
    prints.PickupOrder = [](int id) { PrintPickupOrder(id, false); };
    prints.FileLabelReport = [](int id) { PrintFileLabelReport(id, 1); };
    prints.StorageInvoice = [](int id) { PrintStorageInvoice(id, false); };
    prints.Screen = [](const QImage &screen) {
        // One landscape page whose picture fills it.
        RenderedPage page;
        page.size = QSizeF(279.4, 215.9);
        page.items << ImagePrimitive{QRectF(QPointF(5, 5), page.size - QSizeF(10, 10)), screen, QStringLiteral("picScreen")};
        PrintReportToUsages({page}, QStringLiteral("DefaultReport"));
    };
}

// The configuration editor's web pages open the web domain's documents.
void BindConfigurationDocuments()
{
    TfrmConfiguration::OpenDomainDocuments = [](TdmMain &dataModule, QWidget *parent, qint64 domainId) {
        ShowObjectDocuments(dataModule, QStringLiteral("Zelto.Domains"), domainId, parent);
    };
}

} // namespace

void RegisterSubsystems(TFrameRegistry &registry)
{
    RegisterReportsWindows(registry);
    RegisterInventoryWindows(registry);
    BindCarEditorPrints();
    BindConfigurationDocuments();
    RegisterIntakeWindows(registry);
    RegisterAuctionsWindows(registry);
    RegisterAccountingWindows(registry);
    RegisterPartiesWindows(registry);
}
