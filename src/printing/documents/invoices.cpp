/*
 * Fills a TDocument for each kind of money document and hands it to RunDocument, which does the
 * loading and the output. The single-vehicle documents start from vehicleInvoice and differ in
 * layout, texts and extra parameters; the payment run builds its own document because it takes a
 * list of vehicles. The caller's print flag, PDF path or print kind is translated into a
 * DocumentOutput first, so no procedure here prints or mails by itself.
 */
#include "printing/documents/invoices.h"

#include "printing/documents/documentflow.h"

namespace {

// The order matters: outputs that use only the first usage print on, or select the printer of,
// InvoiceCopy1.
const QStringList kInvoiceCopies{QStringLiteral("InvoiceCopy1"), QStringLiteral("InvoiceCopy2")};

// A vehicle's money document: its one parameter, header, title and user texts as given.
TDocument vehicleInvoice(const QString &layout, qint64 inventoryId, const QString &header = QString(),
                         const QString &title = QString(), const QString &userName = QString())
{
    TDocument document;
    document.Layout = layout;
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    document.Title = title;
    // The title is kept out of the layout's memo, which gets an empty one, and travels only in
    // document.Title. Memos and Variables are set even when their values are empty, so the layout
    // receives blank texts instead of none.
    document.Memos = DocumentMemos(header, QString());
    document.Variables = DocumentPair(QStringLiteral("USERNAME"), userName);
    document.Usages = kInvoiceCopies;
    return document;
}

// The charges invoice with its charge types; empty layout when the list is refused.
TDocument chargesInvoice(qint64 inventoryId, const QString &charges, const QString &title = QString())
{
    // A refused list has already been shown to the user. The default document has an empty Layout,
    // which callers must test before RunDocument.
    if (!AcceptIdList(QStringLiteral("charge types"), charges))
        return {};
    TDocument document = vehicleInvoice(QStringLiteral("ChargesInvoice.frf"), inventoryId, QString(), title);
    // Blanks are removed before the list becomes a parameter: "5, 50" arrives as "5,50".
    document.Params.add(QStringLiteral("charges"), CompactIdList(charges));
    return document;
}

void runFinalKind(const QString &layout, qint64 inventoryId, const QString &title, int printKind, const QString &recipient)
{
    // Mailing is allowed here, so kind 3 sends the PDF to the recipient; for the other kinds the
    // recipient has no effect.
    RunDocument(vehicleInvoice(layout, inventoryId, QString(), title), OutputForPrintKind(printKind, true), QString(),
                recipient);
}

} // namespace

void PrintChargesInvoice(qint64 inventoryId, const QString &charges, bool print, const QString &pdfPath)
{
    const TDocument document = chargesInvoice(inventoryId, charges);
    if (!document.Layout.isEmpty())
        RunDocument(document, OutputForPdfPath(print, pdfPath), pdfPath);
}

void EmailChargesInvoice(qint64 inventoryId, const QString &subject, const QString &charges, const QString &recipient)
{
    const TDocument document = chargesInvoice(inventoryId, charges, subject);
    if (!document.Layout.isEmpty())
        RunDocument(document, DocumentOutput::Mail, QString(), recipient);
}

void PrintFaxCoverPage(qint64 inventoryId, const QString &faxNumber, bool print, const QString &pdfPath)
{
    TDocument document = vehicleInvoice(QStringLiteral("CoverPage.frf"), inventoryId, DocumentPoolName(), QString(),
                                        DocumentFullName());
    // Appends to the USERNAME pair instead of replacing it, so the layout gets both. Dereferencing
    // is valid because vehicleInvoice sets Variables in every case.
    document.Variables = *document.Variables + u',' + DocumentPair(QStringLiteral("CUR_FAX"), faxNumber);
    RunDocument(document, OutputForPdfPath(print, pdfPath), pdfPath);
}

void PrintFinalInvoice(qint64 inventoryId, const QString &title, int printKind, const QString &recipient)
{
    runFinalKind(QStringLiteral("FinalInvoice.frf"), inventoryId, title, printKind, recipient);
}

void PrintRemittanceInvoice(qint64 inventoryId, const QString &title, int printKind, const QString &recipient)
{
    runFinalKind(QStringLiteral("RemittanceInvoice.frf"), inventoryId, title, printKind, recipient);
}

void PrintNetworkInvoice(qint64 inventoryId, const QString &title, int printKind)
{
    // With mailing disallowed, kind 3 falls to printer selection only, which is why no recipient
    // is taken.
    RunDocument(vehicleInvoice(QStringLiteral("NetworkInvoice.frf"), inventoryId, QString(), title),
                OutputForPrintKind(printKind, false));
}

void PrintConfirmationLetter(qint64 inventoryId, const QString &title, int printKind, const QString &recipient)
{
    // Unlike the invoices above, the letter shows the pool name as header and the user's full
    // name.
    RunDocument(vehicleInvoice(QStringLiteral("ConfirmationLetter.frf"), inventoryId, DocumentPoolName(), title,
                               DocumentFullName()),
                OutputForPrintKind(printKind, true), QString(), recipient);
}

void ExportCarReportToPdf(qint64 inventoryId, const QString &pdfPath, const QString &layoutFile)
{
    RunDocument(vehicleInvoice(layoutFile, inventoryId), DocumentOutput::Pdf, pdfPath);
}

void PrintRunFinalInvoices(const QList<qint64> &inventoryIds)
{
    QStringList ids;
    for (const qint64 id : inventoryIds)
        ids << QString::number(id);
    TDocument document;
    document.Layout = QStringLiteral("FinalInvoiceForAllCarsNew.frf");
    // Vehicles 12, 7 and 30 become "12,7,30": neither sorted nor freed of duplicates, since the
    // caller's order is the print order. The text is built from numbers, so it needs no
    // AcceptIdList check.
    document.Params.add(QStringLiteral("inventory_ids"), ids.join(QLatin1Char(',')));
    document.Memos = DocumentMemos(QString(), QString());
    document.Variables = DocumentPair(QStringLiteral("USERNAME"), QString());
    document.Usages = kInvoiceCopies;
    RunDocument(document, DocumentOutput::PrintAll);
}
