#pragma once

#include <QStringList>

class TdmMain;

// The window that faxes or mails a vehicle's freshly scanned files ("Prompt For E-Fax/E-Mail after
// Scan"), of the vehicle subsystem; the files are the scanned pages, already stored.
class TScanWindows
{
public:
    virtual void FaxOrMailScannedFiles(TdmMain *dataModule, int vehicleId, const QString &documentType, const QStringList &files) = 0;

protected:
    ~TScanWindows() = default;
};

// The print engine's first page of a vehicle's combined PDF.
class TCombinedPdfPrints
{
public:
    // Renders the vehicle's final invoice into the PDF file; false when it could not.
    virtual bool FinalInvoicePdf(qint64 inventoryId, const QString &pdfPath) = 0;

protected:
    ~TCombinedPdfPrints() = default;
};
