#pragma once

#include <QImage>

#include <functional>

class TdmMain;

// The documents the car editor prints for its vehicle. The program binds them to the print
// engine (which this library does not link); unbound, the editor says printing is not there.
struct TCarEditorPrints
{
    std::function<void(int inventoryId)> CarStickers;
    std::function<void(TdmMain *dataModule, int inventoryId)> FileLabel;
    std::function<void(int inventoryId)> PickupOrder;
    std::function<void(int inventoryId)> FileLabelReport;
    std::function<void(int inventoryId)> StorageInvoice;
    // Previews of the condition report (1 main, 2 seller, 3 buyer, 4 internal) and of the letter
    // of guarantee request to the vehicle's lienholder.
    std::function<void(int report, int inventoryId)> CRReport;
    std::function<void(int inventoryId)> GuaranteeLetterRequest;
    // The same letter mailed to the lienholder.
    std::function<void(int inventoryId, const QString &recipient, const QString &subject)> GuaranteeLetterEmail;
    // A picture of the editor on one page of the "DefaultReport" printer.
    std::function<void(const QImage &screen)> Screen;
    // The pickup order and the sticker set as PDF files in Base64, for the tow company's system;
    // empty when the PDF could not be made.
    std::function<QString(int inventoryId)> PickupOrderPdfBase64, StickersPdfBase64;
    // Both PDFs mailed to the tow company under the subject.
    std::function<void(int inventoryId, const QString &recipient, const QString &subject)> PickupOrderAndStickersEmail;
};

TCarEditorPrints &CarEditorPrints();
