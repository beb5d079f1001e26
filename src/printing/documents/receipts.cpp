/*
 * Assembles the documents of money received and sends them to print or preview. The print
 * functions choose layout, key and title; the helpers turn these into a TDocument, and RunDocument
 * does the output. Receipts let the caller's print flag choose between printer and preview, while
 * the on-account histories and the deposit reports are previewed whatever the caller wants.
 */
#include "printing/documents/receipts.h"

#include "printing/documents/documentflow.h"

namespace {

const QString kInvoiceCopy1 = QStringLiteral("InvoiceCopy1");

// A document of one key with the title as report title and caption; the header and user name
// are the pool's and the user's unless the document passes them empty.
TDocument keyedDocument(const QString &layout, const QString &key, qint64 id, const QString &title, bool withNames = true)
{
    TDocument document = TitledDocument(layout, title);
    document.Params.add(key, id);
    // This has to follow TitledDocument, since both assignments replace the whole memo and
    // variable texts. The title is passed again so that only the header and the user name become
    // empty.
    if (!withNames) {
        document.Memos = DocumentMemos(QString(), title);
        document.Variables = DocumentPair(QStringLiteral("USERNAME"), QString());
    }
    return document;
}

void printComplexReceipt(const QString &layout, qint64 receiptId, bool print, bool withNames)
{
    TDocument document = keyedDocument(layout, QStringLiteral("receipt_id"), receiptId, QString(), withNames);
    // The same usage listed twice is intended: one entry stands for one run, so removing the
    // second would drop a printout.
    document.Usages = {kInvoiceCopy1, kInvoiceCopy1};
    RunDocument(document, OutputForPrintFlag(print));
}

// The three deposit reports differ only in layout and in the word for who the money came from,
// which goes into the title alone. The date is neither parsed nor checked here: the same text
// fills the title and start_date.
void previewDeposit(const QString &layout, const QString &from, const QString &date, qint64 till)
{
    TDocument document =
        TitledDocument(layout, QStringLiteral("Simplified Bank Deposit With Till #s from %1 on %2").arg(from, date));
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(QStringLiteral("start_date"), date);
    document.Params.add(QStringLiteral("till"), till);
    RunDocument(document, DocumentOutput::Preview);
}

} // namespace

void PrintBuyerCarsForReceipt(qint64 receiptId, bool print)
{
    TDocument document = keyedDocument(QStringLiteral("BuyerCarsForReceipt.frf"), QStringLiteral("receipt_id"), receiptId, QString());
    document.WithSecond = true;
    // Two different usages, unlike the complex receipts, so the two copies can go to different
    // printers.
    document.Usages = {QStringLiteral("BuyerInvoiceCopy1"), QStringLiteral("BuyerInvoiceCopy2")};
    RunDocument(document, OutputForPrintFlag(print));
}

void PrintSellerComplexReceipt(qint64 receiptId, bool print)
{
    // The false empties the header and the user name on the seller's receipt; the buyer's keeps
    // both.
    printComplexReceipt(QStringLiteral("SellerComplexReceipt.frf"), receiptId, print, false);
}

void PrintBuyerComplexReceipt(qint64 receiptId, bool print)
{
    printComplexReceipt(QStringLiteral("BuyerComplexReceipt.frf"), receiptId, print, true);
}

void PrintAllOnAccountTrans(qint64 companyId, const QString &title)
{
    RunDocument(keyedDocument(QStringLiteral("AllOnAccountTrans.frf"), QStringLiteral("company_id"), companyId, title),
                DocumentOutput::Preview);
}

void PrintAllBidderOnAccountTrans(qint64 bidderId, const QString &title)
{
    // Keyed by bidder_id, where the history above takes a company_id; the two ids are not
    // interchangeable, and nothing here would notice a mix-up.
    RunDocument(keyedDocument(QStringLiteral("AllBidderOnAccountTrans.frf"), QStringLiteral("bidder_id"), bidderId, title),
                DocumentOutput::Preview);
}

void PrintVendorDepositWithTills(const QString &date, qint64 till)
{
    previewDeposit(QStringLiteral("VendorDepositForBankWithTills.frf"), QStringLiteral("Vendors"), date, till);
}

void PrintBuyerDepositWithTills(const QString &date, qint64 till)
{
    previewDeposit(QStringLiteral("BuyerDepositForBankWithTills.frf"), QStringLiteral("Buyers"), date, till);
}

void PrintFloorPlanDepositWithTills(const QString &date, qint64 till)
{
    previewDeposit(QStringLiteral("FloorPlanDepositForBankWithTills.frf"), QStringLiteral("Floor Plans"), date, till);
}
