/*
 * Prepares the buyer reports: id texts are checked first, then a titled document gets its named
 * parameters and goes to RunDocument for a preview. The two purchased-vehicle lists add their
 * auctions themselves and leave buyers, paid filter and title to a shared last step. Address
 * labels take another path: they run no query and preview a copy of rows the caller already holds.
 * Since a refused text returns before the document is built, it never reaches a parameter.
 */
#include "printing/documents/buyerlists.h"

#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"

#include <QVariant>

namespace {

// A buyer list under the pool's name, signed with the user's full name.
TDocument buyerList(const QString &layout, const QString &title)
{
    return TitledDocument(layout, title);
}

// The purchased-vehicle lists: the auctions (already in the parameter list), the buyers and the
// selection. Without a selection the list has no paid filter; the parameter then goes as null,
// since the server refuses a statement with a parameter that has no value.
void runPurchasedList(TDocument document, const QString &buyerIds, const QString &selection)
{
    document.Params.add(QStringLiteral("buyer_id"), CompactIdList(buyerIds));
    if (selection == QLatin1String("ALL")) {
        document.Params.add(QStringLiteral("paid"), 1);
        document.Title = QStringLiteral("Buyer All Purchased Vehicles List");
    } else if (selection == QLatin1String("UNPAID")) {
        document.Params.add(QStringLiteral("paid"), 0);
        document.Title = QStringLiteral("Buyer Unpaid Purchased Vehicles List");
    } else {
        document.Params.add(QStringLiteral("paid"), QVariant());
    }
    // TitledDocument has already written its memos from the empty title the callers passed, so
    // they are built again here. Without this the page header would lack the title chosen above.
    document.Memos = DocumentMemos(DocumentPoolName(), document.Title);
    RunDocument(document, DocumentOutput::Preview);
}

// The buyers of a list: ids joined by commas; no id at all is a list of nobody (an auction
// nobody bought at), whose document has no rows.
bool acceptBuyers(const QString &buyerIds)
{
    // AcceptIdList refuses an empty text, so the empty case has to be let through before it is
    // asked. "" passes without a message, while "12,,7" is refused with one.
    return buyerIds.trimmed().isEmpty() || AcceptIdList(QStringLiteral("buyers"), buyerIds);
}

} // namespace

void PrintBuyerSoldCars(const QString &auctionIds, const QString &buyerIds, const QString &selection)
{
    // Auctions are checked first and a refusal stops the test, so two bad lists give one message.
    // An empty auction list is refused, unlike an empty buyer list.
    if (!AcceptIdList(QStringLiteral("auctions"), auctionIds) || !acceptBuyers(buyerIds))
        return;
    TDocument document = buyerList(QStringLiteral("BuyerSoldCars.frf"), QString());
    document.Params.add(QStringLiteral("auction_id"), CompactIdList(auctionIds));
    runPurchasedList(document, buyerIds, selection);
}

void PrintBuyerCarList(int auctionId, const QString &buyerIds, const QString &selection)
{
    if (!acceptBuyers(buyerIds))
        return;
    TDocument document = buyerList(QStringLiteral("BuyerCarList.frf"), QString());
    // The auction is a single number here, so it needs no id list check and goes to the same
    // parameter name as the list in PrintBuyerSoldCars.
    document.Params.add(QStringLiteral("auction_id"), auctionId);
    runPurchasedList(document, buyerIds, selection);
}

void PrintBuyerBidList(int auctionId, const QString &buyerIds)
{
    if (!acceptBuyers(buyerIds))
        return;
    TDocument document = buyerList(QStringLiteral("BuyerBidList.frf"), QStringLiteral("Buyer Reconciliation Report"));
    document.Params.add(QStringLiteral("auction_id"), auctionId);
    document.Params.add(QStringLiteral("buyer_id"), CompactIdList(buyerIds));
    RunDocument(document, DocumentOutput::Preview);
}

void PrintBuyerCarsPurchased(const QString &startDate, const QString &endDate, const QString &paidCondition,
                             const QString &buyerIds)
{
    // The condition arrives as SQL text, so it must equal one of these four character for
    // character: "nvl(I.is_paid,0) = 1", with spaces around the sign, is refused. A new condition
    // has to be added here before callers can use it.
    static const QStringList conditions{QStringLiteral("1=1"), QStringLiteral("nvl(I.is_paid,0)=1"),
                                        QStringLiteral("nvl(I.is_paid,0)=0"), QStringLiteral("1=0")};
    if (!conditions.contains(paidCondition)) {
        TfrmFRList *host = frmFRList();
        if (host)
            host->ShowError(QStringLiteral("The paid condition \"%1\" is not one of the fixed ones; nothing was printed.")
                                .arg(paidCondition));
        return;
    }
    if (!acceptBuyers(buyerIds))
        return;
    // The dates appear in the title exactly as the caller wrote them, and the same texts go out as
    // parameters below.
    TDocument document = buyerList(QStringLiteral("BuyerCarsPurchased.frf"),
                                   QStringLiteral("Vehicles Sold to Buyer from %1 to %2").arg(startDate, endDate));
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(QStringLiteral("start_date"), startDate);
    document.Params.add(QStringLiteral("end_date"), endDate);
    document.Params.add(QStringLiteral("ispaid"), paidCondition);
    document.Params.add(QStringLiteral("buyer_ids"), CompactIdList(buyerIds));
    RunDocument(document, DocumentOutput::Preview);
}

void PrintBuyerCalls(const QString &buyerIds)
{
    // Calls AcceptIdList directly, so an empty buyer list is refused with a message here instead
    // of giving a document without rows.
    if (!AcceptIdList(QStringLiteral("buyers"), buyerIds))
        return;
    TDocument document = buyerList(QStringLiteral("BuyerCalls.frf"), QStringLiteral("List of All Buyer Open Calls"));
    document.Params.add(QStringLiteral("buyer_id"), CompactIdList(buyerIds));
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    RunDocument(document, DocumentOutput::Preview);
}

void PrintBuyerAddressLabels(const QString &title, const QString &variables, int layoutCode, TAstaClientDataSet *buyers,
                             const QList<int> &shownRows)
{
    // An unknown code leaves the layout name empty, and the preview step then skips the search for
    // a layout file.
    TDocument document = buyerList(layoutCode == 210   ? QStringLiteral("buyeraddresslabel2x10.frf")
                                   : layoutCode == 310 ? QStringLiteral("buyeraddresslabel3x10.frf")
                                                       : QString(),
                                   title);
    // Replaces the user name pair that TitledDocument put in, so the caller's text must hold every
    // variable the labels need.
    document.Variables = variables;
    PreviewDataSetCopy(document, buyers, shownRows);
}

void PrintBuyerBids(int bidderId)
{
    TDocument document = buyerList(QStringLiteral("BuyerBids.frf"), QStringLiteral("Buyer Online Bids"));
    document.Params.add(QStringLiteral("pool_id"), DocumentPoolId());
    document.Params.add(QStringLiteral("bidder_id"), bidderId);
    RunDocument(document, DocumentOutput::Preview);
}
