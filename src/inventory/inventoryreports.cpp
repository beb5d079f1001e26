/*
 * Connects the inventory windows to the printing code: each class here implements an abstract
 * print interface, mostly by passing the call on to a free print function.
 * RegisterInventoryReports hands one object of each class to the registry, and the windows print
 * through those interfaces. The objects hold no state, so calls do not depend on one another. More
 * than forwarding happens in the choice of condition report, the screen print and the filled
 * signature document.
 */
#include "inventory/inventoryreports.h"

#include "frame/services/pdfformservice.h"
#include "frame/tabs/frameregistry.h"
#include "inventory/carcommentsreport.h"
#include "inventory/careditorseams.h"
#include "inventory/carslayoutreport.h"
#include "inventory/checkinseams.h"
#include "inventory/inventoryseams.h"
#include "inventory/signaturesend.h"
#include "printing/documents/documentflow.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/invoices.h"
#include "printing/documents/towcalls.h"
#include "printing/documents/vehiclereports.h"
#include "printing/engine/renderedpage.h"
#include "printing/host/frlist.h"
#include "printing/labels/labelprint.h"
#include "printing/preview/frpreview.h"
#include "printing/routing/printerrouting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

class CarEditorPrints final : public TCarEditorPrints
{
public:
    // The leading :: is needed wherever a method shares its name with the free function; without
    // it the call would find the method itself, and here it would recurse without end.
    void PrintCarStickers(int inventoryId) override { ::PrintCarStickers(inventoryId); }
    void PrintFileLabel(TdmMain *dataModule, int inventoryId) override { ::PrintFileLabel(dataModule, inventoryId); }
    void PrintPickupOrder(int inventoryId) override { ::PrintPickupOrder(inventoryId, false); }
    void PrintFileLabelReport(int inventoryId) override { ::PrintFileLabelReport(inventoryId, 1); }
    void PreviewStorageInvoice(int inventoryId) override { ::PrintStorageInvoice(inventoryId, false); }

    void PreviewConditionReport(int report, int inventoryId) override
    {
        // Here 1 is the main report, 2 the seller's, 3 the buyer's, and other numbers give the
        // internal one. CheckInPrints numbers them differently, so a number must not be carried
        // from one interface to the other.
        switch (report) {
        case 1:
            PrintCRMainReport(inventoryId, 0);
            break;
        case 2:
            PrintCRSellerReport(inventoryId, 0);
            break;
        case 3:
            PrintCRBuyerReport(inventoryId, 0);
            break;
        default:
            PrintCRInternalReport(inventoryId, 0);
            break;
        }
    }

    void PreviewGuaranteeLetterRequest(int inventoryId) override { ::PreviewGuaranteeLetterRequest(inventoryId); }

    void EmailGuaranteeLetterRequest(int inventoryId, const QString &recipient, const QString &subject) override
    {
        ::EmailGuaranteeLetterRequest(inventoryId, recipient, subject);
    }

    void PrintScreen(const QImage &screen) override
    {
        // One landscape page whose picture fills it.
        RenderedPage page;
        page.size = QSizeF(279.4, 215.9);
        // The picture keeps a margin of 5 on each side: it starts at (5, 5) and measures 269.4 by
        // 205.9 on the 279.4 by 215.9 page.
        page.items << ImagePrimitive{QRectF(QPointF(5, 5), page.size - QSizeF(10, 10)), screen, QStringLiteral("picScreen")};
        // Shown, with the report printer of the workstation proposed for its print.
        SelectPrinterForUsage(QStringLiteral("DefaultReport"));
        // The shared preview is used when there is one. The local one is the fallback and lives
        // only until this method returns.
        TfrmFRPreview localPreview;
        TfrmFRPreview *preview = frmFRPreview() ? frmFRPreview() : &localPreview;
        preview->ShowReport({page});
    }

    QString PickupOrderPdfBase64(int inventoryId) override { return GetPickupOrderPdfBase64(inventoryId); }
    QString StickersPdfBase64(int inventoryId) override { return GetStickersPdfBase64(inventoryId); }

    void EmailPickupOrderAndStickers(int inventoryId, const QString &recipient, const QString &subject) override
    {
        ::EmailPickupOrderAndStickers(inventoryId, recipient, subject);
    }
};

class CheckInPrints final : public TCheckInPrints
{
public:
    void PreviewCarStickers(int inventoryId) override { ::PreviewCarStickers(inventoryId); }
    void PrintCarStickers(int inventoryId) override { ::PrintCarStickers(inventoryId); }

    void ConditionReport(int kind, int inventoryId, bool preview) override
    {
        // The print functions take 0 for a preview and 1 for a print.
        const int mode = preview ? 0 : 1;
        // Kind 1 is the seller's report and 2 the buyer's; other values fall back to the main
        // report. In CarEditorPrints 2 means the seller's.
        if (kind == 1)
            PrintCRSellerReport(inventoryId, mode);
        else if (kind == 2)
            PrintCRBuyerReport(inventoryId, mode);
        else
            PrintCRMainReport(inventoryId, mode);
    }
};

class InventoryPrints final : public TInventoryPrints
{
public:
    void CarsLayoutReport(TdmMain &dataModule, const QString &jpegFile, const QString &inventoryIds) override
    {
        ShowCarsLayoutReport(dataModule, jpegFile, inventoryIds);
    }

    void LienPayoutReport(const QString &inventoryIds, const QString &title) override
    {
        PrintLienholderReport(inventoryIds, title);
    }

    void CommentsReport(TdmMain &dataModule, const QString &inventoryIds) override
    {
        ShowCarCommentsReport(dataModule, inventoryIds);
    }

    void WriteFaxCoverPage(int inventoryId, const QString &address, const QString &pdfPath) override
    {
        PrintFaxCoverPage(inventoryId, address, false, pdfPath);
    }

    void WriteChargesInvoice(int inventoryId, const QString &chargeTypes, const QString &pdfPath) override
    {
        PrintChargesInvoice(inventoryId, chargeTypes, false, pdfPath);
    }

    // Fills the form of a document code with the vehicle's data and returns the path of the PDF
    // written. Each failure, be it a missing list of reports, form, query or output, gives an
    // empty string, so the caller has one thing to test.
    QString SignatureDocumentPdf(TdmMain &dataModule, qint64 inventoryId, qint64 envelopeId, qint64 documentId,
                                 const QString &code) override
    {
        TfrmFRList *reports = frmFRList();
        // Form and query are a pair named after the code: "ABC" needs both ABC.pdf and ABC.sdq. If
        // either is not found, nothing is created on disk.
        const QString form = reports ? reports->FindReportFile(code + QStringLiteral(".pdf")) : QString();
        const QString query = reports ? reports->FindReportFile(code + QStringLiteral(".sdq")) : QString();
        if (form.isEmpty() || query.isEmpty())
            return QString();
        const QString output =
            TSignatureSender::DocumentPdfPath(QCoreApplication::applicationDirPath(), envelopeId, documentId, code);
        // The folder has to exist before the merge writes into it.
        QDir().mkpath(QFileInfo(output).path());
        TPdfFormService service(&dataModule);
        // Filling comes first, as the merge works on what the service has filled; if filling
        // yields nothing, the merge is skipped.
        if (service.FillAssureSignPdfForm(QString::number(inventoryId), form, query).isEmpty() || !service.MergePdfForms(output))
            return QString();
        return QFileInfo::exists(output) ? output : QString();
    }
};

} // namespace

void RegisterInventoryReports(TFrameRegistry &registry)
{
    // Static objects live until the program ends, so references handed to the registry stay valid
    // after this function returns. A second call would provide the same three objects again.
    static CarEditorPrints carEditor;
    static CheckInPrints checkIn;
    static InventoryPrints inventory;
    registry.ProvideSeam<TCarEditorPrints>(carEditor);
    registry.ProvideSeam<TCheckInPrints>(checkIn);
    registry.ProvideSeam<TInventoryPrints>(inventory);
}
