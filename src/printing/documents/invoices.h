#pragma once

#include <QList>
#include <QString>

// The money documents of one vehicle: the seller's charges invoice, the cover page of faxed
// papers, the final, remittance and network invoices of a sold vehicle, the seller's
// confirmation letter, and any single-vehicle layout written to a PDF file.

// charges: the charge type ids joined by commas ("5,50" advance, "6" auction, "5,6,50" all).
// print true prints both invoice copies; false with a PDF path writes the file; else previews.
void PrintChargesInvoice(qint64 inventoryId, const QString &charges, bool print, const QString &pdfPath);
// The invoice as a PDF in the cache folder, handed to the mail program under the subject.
void EmailChargesInvoice(qint64 inventoryId, const QString &subject, const QString &charges, const QString &recipient);
// The fax number goes to the layout as CUR_FAX; the mode is that of the charges invoice.
void PrintFaxCoverPage(qint64 inventoryId, const QString &faxNumber, bool print, const QString &pdfPath);
// printKind: below 1 previews under the title, 1 prints the first invoice copy, 2 both copies,
// 3 mails the PDF to the recipient with the title as subject; anything else only selects the
// first copy's printer.
void PrintFinalInvoice(qint64 inventoryId, const QString &title, int printKind, const QString &recipient);
void PrintRemittanceInvoice(qint64 inventoryId, const QString &title, int printKind, const QString &recipient);
// The invoice of a vehicle sold for another pool: kinds 0 to 2 as above; 3 is not mailed and,
// like any other kind, only selects the first copy's printer.
void PrintNetworkInvoice(qint64 inventoryId, const QString &title, int printKind);
// The letter that confirms the sale to the seller, signed with the user's full name; kinds as the
// final invoice.
void PrintConfirmationLetter(qint64 inventoryId, const QString &title, int printKind, const QString &recipient);
// Writes the layout of that name, run for the vehicle, to the PDF path.
void ExportCarReportToPdf(qint64 inventoryId, const QString &pdfPath, const QString &layoutFile);
// The final invoices of the vehicles of a payment run, to both invoice copies, one vehicle after
// the other in the order given (the run's invoice order).
void PrintRunFinalInvoices(const QList<qint64> &inventoryIds);
