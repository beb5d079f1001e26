#include "app/frameseams.h"

#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/menus/yardmapseams.h"
#include "frame/services/serviceseams.h"
#include "frame/startup/handheldseams.h"
#include "frame/tabs/frameregistry.h"
#include "inventory/careditor.h"
#include "inventory/faxscannedfiles.h"
#include "inventory/mapeditor.h"
#include "printing/documents/invoices.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/usagesetting.h"

#include <QFileInfo>
#include <QPointer>

namespace {

class YardMapWindows final : public TYardMapWindows
{
public:
    void EditYardMap(QWidget *parent, TdmMain &dataModule, int yardId, bool defaultYard) override
    {
        ::EditYardMap(parent, dataModule, yardId, defaultYard);
    }
};

// "Prompt For E-Fax/E-Mail after Scan": the scanned pages go to the fax and mail window.
class ScanWindows final : public TScanWindows
{
public:
    void FaxOrMailScannedFiles(TdmMain *dataModule, int vehicleId, const QString &documentType, const QStringList &files) override
    {
        TfrmFaxScannedCarFiles window(dataModule);
        window.DocType = documentType;
        window.Files = files;
        window.Execute(vehicleId, false);
    }
};

// The printer set for usage "DefaultReport" at this workstation, read without selecting it: a
// scan neither changes the routing's current printer nor offers the printer set-up.
class ScanPrinters final : public TScanPrinters
{
public:
    QString DefaultReportPrinter() override
    {
        PrinterRouting &routing = printerRouting();
        const TPrinterUsageSetting usage = TPrinterUsageSetting::read(routing.PrinterKey(), QStringLiteral("DefaultReport"));
        if (!usage.Enabled || usage.PrinterName.isEmpty() || !routing.backend().hasPrinter(usage.PrinterName))
            return QString();
        return usage.PrinterName;
    }
};

class CombinedPdfPrints final : public TCombinedPdfPrints
{
public:
    bool FinalInvoicePdf(qint64 inventoryId, const QString &pdfPath) override
    {
        ExportCarReportToPdf(int(inventoryId), pdfPath, QStringLiteral("FinalInvoice.frf"));
        return QFileInfo(pdfPath).isFile();
    }
};

// The windows that work for the program's session over the main window, once it has its data
// module; before that they do nothing.
class SessionWindows final : public THandHeldWindows
{
public:
    void Bind(TfrmMainBase &window, TdmMain *dataModule)
    {
        m_window = &window;
        m_dataModule = dataModule;
    }

    void OpenCheckInReader(const QString &mode, QWidget *) override
    {
        if (m_dataModule)
            ::OpenCheckInReader(*m_dataModule, mode);
    }

private:
    QPointer<TfrmMainBase> m_window;
    QPointer<TdmMain> m_dataModule;
};

} // namespace

void ProvideFrameSeams(TFrameRegistry &registry)
{
    static YardMapWindows yardMaps;
    static ScanWindows scans;
    static ScanPrinters scanPrinters;
    static CombinedPdfPrints combinedPdf;
    static SessionWindows session;
    registry.ProvideSeam<TYardMapWindows>(yardMaps);
    registry.ProvideSeam<TScanWindows>(scans);
    registry.ProvideSeam<TScanPrinters>(scanPrinters);
    registry.ProvideSeam<TCombinedPdfPrints>(combinedPdf);
    registry.ProvideSeam<THandHeldWindows>(session);
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) { session.Bind(window, dataModule); });
}
