#pragma once

#include <QString>
#include <QtGlobal>

class TdmMain;

// The reports and PDF pages the vehicle windows of this library ask the print engine for (which
// this library does not link).
class TInventoryPrints
{
public:
    // The yard layout report ("map.frf"): the map drawn into the JPEG file and the vehicles
    // (ids joined by commas) listed under it.
    virtual void CarsLayoutReport(TdmMain &dataModule, const QString &jpegFile, const QString &inventoryIds) = 0;
    // The lienholder payout report of the vehicles (ids joined by commas) under the title.
    virtual void LienPayoutReport(const QString &inventoryIds, const QString &title) = 0;
    // The comments report of the vehicles (ids joined by commas).
    virtual void CommentsReport(TdmMain &dataModule, const QString &inventoryIds) = 0;
    // Writes a page of the vehicle into the PDF path for the fax and mail window: the cover page
    // (with the address as its fax number) or a charges invoice of the charge types (numbers
    // joined by commas). The window checks that the file was made.
    virtual void WriteFaxCoverPage(int inventoryId, const QString &address, const QString &pdfPath) = 0;
    virtual void WriteChargesInvoice(int inventoryId, const QString &chargeTypes, const QString &pdfPath) = 0;
    // The PDF of a signature envelope's document: the form of the code filled for the vehicle
    // from the form's query, in the cache folder. The answer is the file's path, empty when the
    // form or its query is missing or the form could not be filled.
    virtual QString SignatureDocumentPdf(TdmMain &dataModule, qint64 inventoryId, qint64 envelopeId, qint64 documentId,
                                         const QString &code) = 0;

protected:
    ~TInventoryPrints() = default;
};
