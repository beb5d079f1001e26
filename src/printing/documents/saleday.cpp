/*
 * Builds the papers for a vehicle's sale, release and moves, and prints or previews them. Most
 * start from vehicleDocument, which empties header, title and user name, and then add their keys;
 * the delivery ticket puts the names back, and the miscellaneous document bypasses the helper. The
 * gate pass also shares state with the report host: it arms a print comment there for the length
 * of its run. Block ticket and bill of sale may look up the vehicle's auction through the data
 * module first.
 */
#include "printing/documents/saleday.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"

namespace {

const QString kBuyerCopy1 = QStringLiteral("BuyerInvoiceCopy1");
const QString kBuyerCopy2 = QStringLiteral("BuyerInvoiceCopy2");

TdmMain *dataModule()
{
    // Null when there is no report host; VehicleAuctionId accepts that and answers 0.
    TfrmFRList *host = frmFRList();
    return host ? host->DataModule() : nullptr;
}

// The common shape of these documents: one layout keyed by its file name, header, title and
// user name passed empty unless the document sets them (the layouts then leave out "by ...").
TDocument vehicleDocument(const QString &layout, const QStringList &usages)
{
    TDocument document;
    document.Layout = layout;
    document.Usages = usages;
    // These are set to empty texts, not left unset. Callers that want other texts must assign or
    // append after this helper has returned.
    document.Memos = DocumentMemos(QString(), QString());
    document.Variables = DocumentPair(QStringLiteral("USERNAME"), QString());
    return document;
}

TDocument inventoryDocument(const QString &layout, qint64 inventoryId, const QStringList &usages)
{
    TDocument document = vehicleDocument(layout, usages);
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    return document;
}

// Block ticket and bill of sale take the auction as text; 0 or less means the vehicle's own.
TDocument auctionTextDocument(const QString &layout, int auctionId, int inventoryId, const QStringList &usages)
{
    // With auctionId 0 and a vehicle whose AUCTION_ID reads "812", the report gets the text "812".
    // When the lookup finds nothing, it gets "0" and still runs.
    if (auctionId <= 0)
        auctionId = VehicleAuctionId(dataModule(), inventoryId);
    TDocument document = vehicleDocument(layout, usages);
    // Sent as text, whereas PrintSaleReceipt passes its auction id as a number.
    document.Params.add(QStringLiteral("auction_id"), QString::number(auctionId));
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    return document;
}

} // namespace

qint64 GatePassCode(qint64 inventoryId)
{
    // Plain addition does the padding: id 1234 gives 450000001234. The 45 in front holds only for
    // ids from 0 to 9999999999, as the next one would carry into it and give 46. The sum needs 64
    // bits.
    return Q_INT64_C(450000000000) + inventoryId;
}

int VehicleAuctionId(TdmMain *dm, int inventoryId)
{
    if (!dm)
        return 0;
    bool ok = false;
    // The field arrives as text, so it is trimmed and converted: " 812 " gives 812, while an empty
    // or non-numeric text fails the conversion and counts as no auction.
    const int id = dm->GetFieldsById(inventoryId, QStringLiteral("PL_INVENTORY"), QStringLiteral("AUCTION_ID")).trimmed().toInt(&ok);
    return ok ? id : 0;
}

void PrintSaleReceipt(qint64 auctionId, qint64 inventoryId, bool print)
{
    TDocument document = vehicleDocument(QStringLiteral("SaleReceipt.frf"), {kBuyerCopy1, kBuyerCopy2});
    // The auction id is passed on as given; there is no fallback to the vehicle's own auction
    // here.
    document.Params.add(QStringLiteral("auction_id"), auctionId);
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    RunDocument(document, OutputForPrintFlag(print));
}

void PrintBlockTicket(int auctionId, int inventoryId, bool print)
{
    RunDocument(auctionTextDocument(QStringLiteral("BlockTicket.frf"), auctionId, inventoryId, {kBuyerCopy1, kBuyerCopy2}),
                OutputForPrintFlag(print));
}

void PrintBillOfSale(int auctionId, int inventoryId, bool print)
{
    RunDocument(auctionTextDocument(QStringLiteral("BillOfSale.frf"), auctionId, inventoryId,
                                    {QStringLiteral("InvoiceCopy1"), QStringLiteral("InvoiceCopy2")}),
                OutputForPrintFlag(print));
}

void PrintGatePass(qint64 inventoryId, bool print)
{
    TfrmFRList *host = frmFRList();
    // The print comment lives on the host, so without one the function leaves before anything is
    // built or armed.
    if (!host)
        return;
    TDocument document = inventoryDocument(QStringLiteral("GatePass.frf"), inventoryId, {kBuyerCopy1});
    // Appended, so that the empty USERNAME pair from vehicleDocument stays in place. Reading
    // through Variables relies on that helper having set it.
    document.Variables = *document.Variables + u',' + DocumentPair(QStringLiteral("CODE"), QString::number(GatePassCode(inventoryId)));

    // The comment is armed only while this run lasts, also when the run fails, so that no later
    // print of another document notes a gate pass on this vehicle.
    struct CommentArm
    {
        TfrmFRList *host;
        ~CommentArm()
        {
            host->PrintCommentCarId = 0;
            host->PrintCommentText.clear();
        }
    } arm{host};
    const TdmMain *dm = host->DataModule();
    // Filled only after arm exists: should building the text below throw, the destructor still
    // resets the vehicle id. RunDocument has to stay inside this scope, because the comment is
    // gone once arm is destroyed.
    host->PrintCommentCarId = inventoryId;
    // Without a data module both names are empty and the note keeps only its fixed words.
    host->PrintCommentText = QStringLiteral("Gate Pass was printed by %1 (%2)")
                                 .arg(dm ? dm->Session.LoginName : QString(), dm ? dm->Session.FullName : QString());
    RunDocument(document, OutputForPrintFlag(print));
}

void PrintMiscDoc(int inventoryId, bool print)
{
    // Starts from a bare TDocument because vehicleDocument would set memo and variable texts, if
    // only empty ones.
    TDocument document;
    document.Layout = QStringLiteral("MiscDoc.frf");
    // No memo or variable text at all: the layout keeps its own.
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    document.Usages = {QStringLiteral("MiscDocPrinter")};
    RunDocument(document, OutputForPrintFlag(print));
}

void PrintDeliveryTicket(int inventoryId, bool print)
{
    TDocument document = inventoryDocument(QStringLiteral("DeliveryTicket.frf"), inventoryId, {kBuyerCopy1});
    document.Title = QStringLiteral("Delivery Ticket");
    // Replaces the empty texts from vehicleDocument, and comes after Title because the memo text
    // is built from it.
    document.Memos = DocumentMemos(DocumentPoolName(), document.Title);
    document.Variables = DocumentPair(QStringLiteral("USERNAME"), DocumentFullName());
    RunDocument(document, OutputForPrintFlag(print));
}

void PrintRelocationTicket(int relocationId, bool print)
{
    TDocument document = vehicleDocument(QStringLiteral("RelocationTicket.frf"), {kBuyerCopy1});
    // The relocation id is the only key passed, which is why inventoryDocument does not fit here.
    document.Params.add(QStringLiteral("relocation_id"), relocationId);
    RunDocument(document, OutputForPrintFlag(print));
}
