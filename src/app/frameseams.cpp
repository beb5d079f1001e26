#include "app/frameseams.h"

#include "frame/services/serviceseams.h"
#include "frame/tabs/frameregistry.h"
#include "printing/documents/invoices.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/usagesetting.h"

#include <QFileInfo>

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

} // namespace

void ProvideFrameSeams(TFrameRegistry &registry)
{
    static ScanPrinters scanPrinters;
    static CombinedPdfPrints combinedPdf;
    registry.ProvideSeam<TScanPrinters>(scanPrinters);
    registry.ProvideSeam<TCombinedPdfPrints>(combinedPdf);
}
