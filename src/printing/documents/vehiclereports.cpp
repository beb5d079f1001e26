/*
 * Prepares reports on single vehicles and on auction bidding. The label and condition-style
 * reports share photoReport, which sets pictures, extra data sets and the printer usage and lets
 * the caller's mode choose the output. The bidding and rerun reports pass through loggedReport,
 * which marks the run for logging and always previews. The car view page completes its title only
 * after its data has been loaded, and the lienholder report checks its id list before it starts.
 */
#include "printing/documents/vehiclereports.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"

namespace {

const QString kDefaultReport = QStringLiteral("DefaultReport");

void photoReport(const QString &layout, const QString &title, int inventoryId, int mode, int pictures, bool second,
                 bool third)
{
    TDocument document = TitledDocument(layout, title);
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    document.WithSecond = second;
    document.WithThird = third;
    document.PictureCount = pictures;
    document.Usages = {kDefaultReport};
    // The mode is turned into an output by the same function as for checks, so it is a number with
    // several meanings and not a print flag.
    RunDocument(document, OutputForCheckMode(mode));
}

void loggedReport(TDocument document)
{
    // The document was taken by value, so the mark is set on this copy and the caller's own stays
    // unmarked.
    document.LogRun = true;
    RunDocument(document, DocumentOutput::Preview);
}

} // namespace

void PrintFileLabelReport(int inventoryId, int mode)
{
    photoReport(QStringLiteral("FileLabelReport.frf"), QStringLiteral("File Label Report"), inventoryId, mode, 3, false, false);
}

void PrintCRMainReport(int inventoryId, int mode)
{
    // The last three arguments are the picture count and the switches for second and third: 12
    // pictures with both here, against 3 with neither on the file label.
    photoReport(QStringLiteral("CR_Main.frf"), QStringLiteral("CR Main Report"), inventoryId, mode, 12, true, true);
}

void PrintCRSellerReport(int inventoryId, int mode)
{
    photoReport(QStringLiteral("CR_Seller.frf"), QStringLiteral("CR Seller Report"), inventoryId, mode, 1, true, true);
}

void PrintCRBuyerReport(int inventoryId, int mode)
{
    // Takes the second but not the third, while the seller's report takes both and the internal
    // one neither; each of these three asks for one picture.
    photoReport(QStringLiteral("CR_Buyer.frf"), QStringLiteral("CR Buyer Report"), inventoryId, mode, 1, true, false);
}

void PrintCRInternalReport(int inventoryId, int mode)
{
    photoReport(QStringLiteral("CR_Internal.frf"), QStringLiteral("CR Internal Report"), inventoryId, mode, 1, false, false);
}

void PrintCarViewPage(int auctionId, int inventoryId, int mode)
{
    // The title is empty for now because the stock number is known only once the query has run;
    // AfterQuery below fills it in.
    TDocument document = TitledDocument(QStringLiteral("CarView1Page.frf"), QString());
    document.Params.add(QStringLiteral("auction_id"), auctionId);
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    document.PictureCount = 6;
    document.Usages = {kDefaultReport};
    // The title carries the stock number of the report's first row.
    document.AfterQuery = [](TDocument &doc, TfrmFRList *host) {
        QString stock;
        // A closed or empty data set, or one without a ctrl_num field, leaves stock empty and the
        // title reads "Car # View". With ctrl_num "A123" it reads "Car #A123 View".
        if (host->adsMaster->Active() && !host->adsMaster->IsEmpty()) {
            host->adsMaster->First();
            if (const TField *field = host->adsMaster->FindField(QStringLiteral("ctrl_num")))
                stock = field->AsString();
        }
        // Title and memos are both renewed, in this order: the memo text made by TitledDocument
        // still holds the empty title, and the new one is built from doc.Title.
        doc.Title = QStringLiteral("Car #%1 View").arg(stock);
        doc.Memos = DocumentMemos(DocumentPoolName(), doc.Title);
    };
    RunDocument(document, OutputForCheckMode(mode));
}

void PrintClerksListWithOnlineBids()
{
    TfrmFRList *host = frmFRList();
    const TdmMain *dm = host ? host->DataModule() : nullptr;
    // The auction is the one active in the session, not a choice of the caller. Without a host or
    // data module the id is 0 and the caption empty, and the report is still run.
    const int auctionId = dm ? dm->Session.ActiveAuctionId : 0;
    const QString caption = dm ? dm->Session.ActiveAuctionCaption : QString();
    TDocument document = TitledDocument(QStringLiteral("CarsForAuctionWithOnLineBids.frf"),
                                        QStringLiteral("Clerks List for Auction #%1 - %2").arg(auctionId).arg(caption));
    document.Params.add(QStringLiteral("auction_id"), auctionId);
    loggedReport(document);
}

void PrintBiddingHistory(int inventoryId, const QString &title)
{
    TDocument document = TitledDocument(QStringLiteral("BiddingHistory.frf"), title);
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    loggedReport(document);
}

void PrintOnlineBidding(int poolId, int auctionId, const QString &auctionText)
{
    TDocument document = TitledDocument(QStringLiteral("OnlineBidding.frf"), QStringLiteral("Online Bidding for Auction %1").arg(auctionText));
    // The pool is the caller's here, whereas the rerun report below uses DocumentPoolId().
    document.Params.add(QStringLiteral("pool_id"), poolId);
    document.Params.add(QStringLiteral("auction_id"), auctionId);
    document.Params.add(QStringLiteral("start_date"), QString());
    loggedReport(document);
}

void PrintCarRerunReport(int inventoryId, const QString &title)
{
    TDocument document = TitledDocument(QStringLiteral("CarRerunReport.frf"), title);
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(QStringLiteral("inventory_id"), inventoryId);
    loggedReport(document);
}

void PrintLienholderReport(const QString &inventoryIds, const QString &title)
{
    // The list is checked as it was given and compacted only for the parameter; a refused list
    // ends the call before a document exists.
    if (!AcceptIdList(QStringLiteral("vehicles"), inventoryIds))
        return;
    TDocument document = TitledDocument(QStringLiteral("LienholderReport.frf"), title);
    document.Params.add(QStringLiteral("inventory_ids"), CompactIdList(inventoryIds));
    document.Usages = {QStringLiteral("DefaultReport")};
    // Run directly and not through loggedReport, so LogRun is not set for this report.
    RunDocument(document, DocumentOutput::Preview);
}
