#include "app/frameseams.h"

#include "frame/barcode/barcodeseams.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/services/serviceseams.h"
#include "frame/tabs/frameregistry.h"
#include "intake/pickedup.h"
#include "printing/documents/invoices.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/usagesetting.h"

#include <QFileInfo>
#include <QPointer>

namespace {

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
class SessionWindows final : public TBarcodeWindows
{
public:
    void Bind(TfrmMainBase &window, TdmMain *dataModule)
    {
        m_window = &window;
        m_dataModule = dataModule;
    }

    int MarkPickedUp(qint64 inventoryId, bool keys) override
    {
        if (!m_dataModule)
            return 0;
        return TfrmPickedUp::MarkPickedUp(m_dataModule, inventoryId, keys, m_window);
    }

private:
    QPointer<TfrmMainBase> m_window;
    QPointer<TdmMain> m_dataModule;
};

} // namespace

void ProvideFrameSeams(TFrameRegistry &registry)
{
    static ScanPrinters scanPrinters;
    static CombinedPdfPrints combinedPdf;
    static SessionWindows session;
    registry.ProvideSeam<TScanPrinters>(scanPrinters);
    registry.ProvideSeam<TCombinedPdfPrints>(combinedPdf);
    registry.ProvideSeam<TBarcodeWindows>(session);
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) { session.Bind(window, dataModule); });
}
