#include "app/auctionseams.h"

#include "auctions/auctionseams.h"
#include "auctions/auctionswindows.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/dmmain.h"
#include "frame/history/loghistory.h"
#include "frame/tabs/frameregistry.h"
#include "inventory/carcomments.h"
#include "inventory/careditor.h"
#include "inventory/editcarqa.h"
#include "parties/buyereditor.h"
#include "parties/buyerorgbox.h"
#include "parties/feeplanlists.h"
#include "parties/vendoreditor.h"
#include "parties/vendororgbox.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/vehiclereports.h"


#include <QDialog>

#include <algorithm>

namespace {

class AuctionVehicleWindows final : public TAuctionVehicleWindows
{
public:
    bool EditCar(TdmMain &dataModule, qint64 inventoryId, QWidget *) override
    {
        return ::OpenCarEditor(dataModule, inventoryId, 0) == 1;
    }

    QWidget *ShowCar(TdmMain &dataModule, qint64 inventoryId, QWidget *parent) override
    {
        TfrmEditCarAssignment *editor = CarEditor(dataModule);
        if (!editor || editor->isVisible())
            return nullptr;
        // A window of the caller's while it is shown, so that the caller's modality does not
        // shut it out; the data module's again once the caller is done.
        const Qt::WindowFlags flags = editor->windowFlags();
        editor->setParent(parent, flags);
        if (auto *caller = qobject_cast<QDialog *>(parent))
            QObject::connect(caller, &QDialog::finished, editor, [editor, flags] {
                editor->hide();
                editor->setParent(nullptr, flags);
            }, Qt::SingleShotConnection);
        editor->ExecuteModeless(inventoryId, false);
        return editor;
    }

    void EditComments(TdmMain &dataModule, qint64 inventoryId, QWidget *parent) override
    {
        TfrmEditCarComments(parent, &dataModule).Execute(int(inventoryId));
    }

    void ChangeHistory(TdmMain &dataModule, qint64 inventoryId, QWidget *parent) override
    {
        TfrmLogHistory(parent, &dataModule).Execute(inventoryId, false);
    }
};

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
    static AuctionVehicleWindows vehicleWindows;
    static AuctionDeskWindows deskWindows;
    static AuctionPrints prints;
    registry.ProvideSeam<TAuctionVehicleWindows>(vehicleWindows);
    registry.ProvideSeam<TAuctionDeskWindows>(deskWindows);
    registry.ProvideSeam<TAuctionPrints>(prints);
}
