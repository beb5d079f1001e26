#include "app/auctionseams.h"

#include "auctions/auctionseams.h"
#include "auctions/auctionswindows.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/frameregistry.h"
#include "parties/buyereditor.h"
#include "parties/buyerorgbox.h"
#include "parties/feeplanlists.h"
#include "parties/vendoreditor.h"
#include "parties/vendororgbox.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/vehiclereports.h"

#include <algorithm>

namespace {

class AuctionDeskWindows final : public TAuctionDeskWindows
{
public:
    void EditParty(TdmMain &dataModule, QWidget *parent, TAuctionParty party, qint64 key, qint64 companyId, qint64 bidderId) override
    {
        const int vendors = dataModule.Session.VendorDomainId;
        const int buyers = dataModule.Session.BuyerDomainId;
        // An office is of type 1, a representative of type 3, a bidder of type 6.
        const auto orgbox = [&](TfrmEditOrgbox &editor, int domain, int type) {
            editor.PresetType = type;
            editor.SetDomainId(domain);
            editor.SetCompanyId(companyId);
            editor.Execute(key, false);
        };
        switch (party) {
        case TAuctionParty::SellerCompany: {
            TfrmEditVendor editor(parent, &dataModule);
            editor.DomainId = vendors;
            editor.Execute(key, false);
            break;
        }
        case TAuctionParty::SellerOffice: {
            TfrmEditVendorOffice editor(parent, &dataModule);
            orgbox(editor, vendors, 1);
            break;
        }
        case TAuctionParty::SellerRepresentative: {
            TfrmEditVendorAdjuster editor(parent, &dataModule);
            orgbox(editor, vendors, 3);
            break;
        }
        case TAuctionParty::BuyerCompany: {
            TfrmEditBuyer editor(parent, &dataModule);
            editor.DomainId = buyers;
            editor.FocusBidderId = bidderId;
            editor.Execute(key, false);
            break;
        }
        case TAuctionParty::BuyerBidder: {
            TfrmEditBuyerOrgbox editor(parent, &dataModule);
            orgbox(editor, buyers, TfrmEditBuyerOrgbox::kBidderType);
            break;
        }
        }
    }

    void SaleLinePerformancePlan(TdmMain &dataModule, QWidget *parent, qint64 saleLineId) override
    {
        TfrmSaleLineVFP(parent, &dataModule).Execute(int(saleLineId));
    }
};

class AuctionPrints final : public TAuctionPrints
{
public:
    void PreviewCarStickers(qint64 inventoryId) override { ::PreviewCarStickers(int(inventoryId)); }
    void PrintCarStickers(qint64 inventoryId) override { ::PrintCarStickers(int(inventoryId)); }

    void InternetBiddingReport(TfrmAuctions &list) override
    {
        auto *dataModule = qobject_cast<TdmMain *>(list.DataModule());
        if (!dataModule)
            return;
        const QString auctions = QStringLiteral(" select id, concat(the_date, '  -  ', code) as name  from pl_auction  "
                                                "where pool_id=%1 order by the_date desc")
                                     .arg(dataModule->Session.PoolId);
        QString auction;
        const int auctionId = SelectIDFromQuery(dataModule, QStringLiteral("Start Auction: Select Auction"), auctions, auction,
                                                &list);
        if (auctionId != 0)
            PrintOnlineBidding(dataModule->Session.PoolId, auctionId, auction);
    }
};

} // namespace

void ProvideAuctionSeams(TFrameRegistry &registry)
{
    static AuctionDeskWindows deskWindows;
    static AuctionPrints prints;
    registry.ProvideSeam<TAuctionDeskWindows>(deskWindows);
    registry.ProvideSeam<TAuctionPrints>(prints);
}
