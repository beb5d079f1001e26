#pragma once

#include <QString>

class QImage;
class TdmMain;
class TfrmEditCar;

// The documents the car editor and the lien windows make for a vehicle, all of the print engine
// (which this library does not link).
class TCarEditorPrints
{
public:
    // The sticker set, the file label, the pickup order and the file label report of the
    // vehicle, printed on their printers.
    virtual void PrintCarStickers(int inventoryId) = 0;
    virtual void PrintFileLabel(TdmMain *dataModule, int inventoryId) = 0;
    virtual void PrintPickupOrder(int inventoryId) = 0;
    virtual void PrintFileLabelReport(int inventoryId) = 0;
    // Previews of the storage invoice, of a condition report (1 main, 2 seller, 3 buyer,
    // 4 internal) and of the letter of guarantee request to the vehicle's lienholder.
    virtual void PreviewStorageInvoice(int inventoryId) = 0;
    virtual void PreviewConditionReport(int report, int inventoryId) = 0;
    virtual void PreviewGuaranteeLetterRequest(int inventoryId) = 0;
    // The same letter mailed to the lienholder under the subject.
    virtual void EmailGuaranteeLetterRequest(int inventoryId, const QString &recipient, const QString &subject) = 0;
    // A picture of the editor on one page of the "DefaultReport" printer.
    virtual void PrintScreen(const QImage &screen) = 0;
    // The pickup order and the sticker set as PDF files in Base64, for the tow company's system;
    // empty when the PDF could not be made.
    virtual QString PickupOrderPdfBase64(int inventoryId) = 0;
    virtual QString StickersPdfBase64(int inventoryId) = 0;
    // Both PDFs mailed to the tow company under the subject.
    virtual void EmailPickupOrderAndStickers(int inventoryId, const QString &recipient, const QString &subject) = 0;

protected:
    ~TCarEditorPrints() = default;
};
