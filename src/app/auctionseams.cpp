/*
 * Gives the auction windows their prints through one static object handed to the registry. Sticker
 * requests go straight to the print functions, while the bidding report first asks which auction
 * to print.
 */
#include "app/auctionseams.h"

#include "auctions/auctionseams.h"
#include "auctions/auctionswindows.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/frameregistry.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/vehiclereports.h"

#include <algorithm>

namespace {

class AuctionPrints final : public TAuctionPrints
{
public:
    // The leading :: reaches the free function; without it the name would find this method, which
    // would call itself. The id is narrowed and has to fit an int.
    void PreviewCarStickers(qint64 inventoryId) override { ::PreviewCarStickers(int(inventoryId)); }
    void PrintCarStickers(qint64 inventoryId) override { ::PrintCarStickers(int(inventoryId)); }

    void InternetBiddingReport(TfrmAuctions &list) override
    {
        // Without a TdmMain behind the list there is neither a pool nor a connection to ask, so
        // nothing is shown.
        auto *dataModule = qobject_cast<TdmMain *>(list.DataModule());
        if (!dataModule)
            return;
        const QString auctions = QStringLiteral(" select id, concat(the_date, '  -  ', code) as name  from pl_auction  "
                                                "where pool_id=%1 order by the_date desc")
                                     .arg(dataModule->Session.PoolId);
        QString auction;
        const int auctionId = SelectIDFromQuery(dataModule, QStringLiteral("Start Auction: Select Auction"), auctions, auction,
                                                &list);
        // An id of 0 stands for no auction chosen, and nothing is printed.
        if (auctionId != 0)
            PrintOnlineBidding(dataModule->Session.PoolId, auctionId, auction);
    }
};

} // namespace

void ProvideAuctionSeams(TFrameRegistry &registry)
{
    static AuctionPrints prints;
    registry.ProvideSeam<TAuctionPrints>(prints);
}
