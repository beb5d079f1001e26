#pragma once

#include <QStringList>

class TdmMain;

// The printer routing's answer for the scanning tool, which is told the workstation's report
// printer (a tool other than scanimage prints a cover sheet there).
class TScanPrinters
{
public:
    // The printer of usage "DefaultReport" at this workstation; empty when it has none.
    virtual QString DefaultReportPrinter() = 0;

protected:
    ~TScanPrinters() = default;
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
