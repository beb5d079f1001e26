#include "app/vehiclelistseams.h"

#include "auctions/auctionswindows.h"
#include "auctions/bidfor.h"
#include "auctions/carauctions.h"
#include "auctions/networkcarspayment.h"
#include "auctions/reviewsaleline.h"
#include "auctions/runnumberreservation.h"
#include "auctions/sellnetworkvehicle.h"
#include "frame/bases/childcardata.h"
#include "frame/bases/vehicledocuments.h"
#include "frame/bases/vehiclelistseams.h"
#include "frame/config/configmenus.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/dmmain.h"
#include "frame/lookups/partnerupdates.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/tabs/frameregistry.h"
#include "intake/emptyassignments.h"
#include "intake/intakeservices.h"
#include "intake/intakewindows.h"
#include "intake/pickupschedule.h"
#include "intake/pickupschedulesettings.h"
#include "parties/buyereditor.h"
#include "parties/buyerorgbox.h"
#include "parties/vendoreditor.h"
#include "parties/vendororgbox.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/labels/labelprint.h"
#include "printing/labels/printcard.h"

#include <QPointer>

#include <memory>

namespace {

TdmMain *dataModuleOf(TfrmChildCarData &list)
{
    return qobject_cast<TdmMain *>(list.DataModule());
}

// The captions of the detail panel open the party editors, the address book and the
// configuration's yards, each over the list's data module.
class VehicleDetailDoors final : public TVehicleDetailDoors
{
public:
    bool EditYard(TfrmChildCarData &list, qint64 yardId) override
    {
        TdmMain *dm = dataModuleOf(list);
        return dm && EditPoolYard(&list, dm, int(yardId));
    }

    bool EditVendor(TfrmChildCarData &list, qint64 vendorId) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return false;
        TfrmEditVendor editor(&list, dm);
        editor.DomainId = dm->Session.VendorDomainId;
        return editor.Execute(vendorId, false) == 1;
    }

    bool EditVendorOrgbox(TfrmChildCarData &list, qint64 orgboxId, int type, qint64 vendorId) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return false;
        const std::unique_ptr<TfrmEditVendorOrgbox> editor = NewVendorEntityEditor(type, &list, dm);
        editor->PresetType = type;
        editor->DomainId = dm->Session.VendorDomainId;
        editor->CompanyId = vendorId;
        return editor->Execute(orgboxId, false) == 1;
    }

    bool EditAddress(TfrmChildCarData &list, const QString &phone, bool business) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return false;
        TfrmAddressBook book(dm, &list);
        (business ? book.PresetPhoneBusiness : book.PresetPhoneHome) = phone;
        return book.Execute(dm->Session.PoolId) == 1;
    }

    bool EditBuyer(TfrmChildCarData &list, qint64 companyId, qint64 bidderId) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return false;
        TfrmEditBuyer editor(&list, dm);
        editor.DomainId = dm->Session.BuyerDomainId;
        editor.FocusBidderId = bidderId;
        return editor.Execute(companyId, false) == 1;
    }

    bool EditBidder(TfrmChildCarData &list, qint64 companyId, qint64 bidderId) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return false;
        TfrmEditBuyerOrgbox editor(&list, dm);
        editor.DomainId = dm->Session.BuyerDomainId;
        editor.CompanyId = companyId;
        editor.PresetType = 6;
        return editor.Execute(bidderId, false) == 1;
    }
};

// The bid and assignment dialogs and the auction windows of the auctions subsystem, and the
// buyer's payment desk.
class VehicleSaleWindows final : public TVehicleSaleWindows
{
public:
    std::optional<TBidChoice> ChooseBid(TfrmChildCarData &list, qint64 inventoryId, bool byBuyerNumber, qint64 bidderId) override
    {
        TfrmBidFor dialog(dataModuleOf(list), &list);
        const int result = byBuyerNumber ? dialog.BidForBuyerNumber(inventoryId, bidderId) : dialog.BidForBidder(inventoryId, bidderId);
        if (result != 1)
            return std::nullopt;
        return TBidChoice{dialog.BidderId, dialog.BidderCaption, dialog.BidAmount, dialog.BidWatch};
    }

    std::optional<TSaleLineChoice> ChooseSaleLine(TfrmChildCarData &list, qint64 inventoryId, qint64 auctionId,
                                                  qint64 saleLineId) override
    {
        TfrmBidFor dialog(dataModuleOf(list), &list);
        if (dialog.AssignToAuction(inventoryId, auctionId, saleLineId, 0) != 1)
            return std::nullopt;
        return TSaleLineChoice{dialog.AuctionId, dialog.SaleLineId, dialog.AuctionSaleLineText, dialog.RunNumber};
    }

    void CarAuctions(TfrmChildCarData &list, qint64 inventoryId) override
    {
        TfrmCarAuctions(dataModuleOf(list), &list).Execute(int(inventoryId));
    }

    void ReviewAuction(TfrmChildCarData &list, int poolId) override
    {
        TdmMain *dataModule = dataModuleOf(list);
        QString name;
        const int auctionId = SelectIDFromQuery(dataModule, QStringLiteral("Review Auction"),
                                                QStringLiteral(" select id, concat(the_date,'  -  ',type,'  -  ',code) as name  "
                                                               "from pl_auction where pool_id=%1 order by the_date desc")
                                                    .arg(poolId),
                                                name, &list);
        if (auctionId != 0)
            TfrmReviewSaleLine(dataModule, &list).Execute(auctionId);
    }

    void RunNumberReservation(TfrmChildCarData &list, int poolId) override
    {
        // One window for the main window's life: its day, auction and sale line stay from one
        // opening to the next.
        TdmMain *dataModule = dataModuleOf(list);
        if (!m_reservation || m_reservationModule != dataModule) {
            delete m_reservation;
            m_reservation = new TfrmRunNumberReservation(dataModule, list.window());
            m_reservationModule = dataModule;
        }
        m_reservation->Execute(poolId);
    }

    void NetworkCarsPayment(TfrmChildCarData &list, int poolId) override
    {
        TfrmNetworkCarsPayment(dataModuleOf(list), &list).Execute(poolId);
    }

    bool SellAsNetworkVehicle(TfrmChildCarData &list, qint64 inventoryId) override
    {
        TfrmSellAsNetworkVehicle dialog(dataModuleOf(list), &list);
        return dialog.Execute(inventoryId, false) == ModalResult::Ok;
    }

private:
    QPointer<TfrmRunNumberReservation> m_reservation;
    QPointer<TdmMain> m_reservationModule;
};

// The intake subsystem's wizard, editors and pickup schedule.
class VehicleIntakeWindows final : public TVehicleIntakeWindows
{
public:
    qint64 NewAssignmentWizard(TfrmChildCarData &list) override { return RunNewAssignmentWizard(dataModuleOf(list), list.window()); }

    void EmptyAssignments(TfrmChildCarData &list, qint64 dealerId, const QString &dealerName, int count) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return;
        TfrmCreateEmptyAssignments window(dm, &list);
        window.DealerName = dealerName;
        window.AssignmentCount = count;
        window.Execute(int(dealerId));
    }

    bool AcceptAssignment(TfrmChildCarData &list, qint64 inventoryId) override
    {
        return RunAcceptAssignment(dataModuleOf(list), list.window(), inventoryId);
    }

    void PickupSchedule(TfrmChildCarData &list) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return;
        QString name;
        const int yard = SelectIDFromQuery(dm, QStringLiteral("Select Auction Yard"),
                                           QStringLiteral("select id as id, name as name from pl_location where pool_id=%1 and "
                                                          "nvl(network_pool,0)=0 order by upper(name)")
                                               .arg(dm->Session.PoolId),
                                           name, &list);
        if (yard != 0)
            TfrmPickupSchedule(dm, &list).Execute(yard);
    }

    void PickupScheduleSettings(TfrmChildCarData &list) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            TfrmPickupScheduleConfig(dm, &list).Execute(dm->Session.PoolId);
    }
};

// The label prints of the print engine.
class VehicleListPrints final : public TVehicleListPrints
{
public:
    void PrintCarLabel(TfrmChildCarData &list, qint64 inventoryId) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            PrintLabelForCar(dm, int(inventoryId), 0, 1);
    }

    void PrintMacroLabels(TfrmChildCarData &list, const QString &inventoryIds, const QString &macro, const QString &query, int copies,
                          bool skipBlankLines) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ::PrintMacroLabels(dm, inventoryIds, macro, query, copies, skipBlankLines);
    }
};

class VehicleViewers final : public TVehicleViewers
{
public:
    void IncomingPartnerUpdates(TdmMain &dm, QWidget *parent, const QString &partnerStock) override
    {
        TfrmCopartUpdates(parent, &dm).ExecuteFor(partnerStock);
    }
    void OutgoingPartnerUpdates(TdmMain &dm, QWidget *parent, qint64 inventoryId) override
    {
        TfrmToCopartUpdates(parent, &dm).Execute(int(inventoryId));
    }
};

} // namespace

void ProvideVehicleListSeams(TFrameRegistry &registry)
{
    static VehicleDetailDoors detailDoors;
    static VehicleSaleWindows saleWindows;
    static VehicleIntakeWindows intakeWindows;
    static VehicleListPrints prints;
    static VehicleViewers viewers;
    registry.ProvideSeam<TVehicleDetailDoors>(detailDoors);
    registry.ProvideSeam<TVehicleSaleWindows>(saleWindows);
    registry.ProvideSeam<TVehicleIntakeWindows>(intakeWindows);
    registry.ProvideSeam<TVehicleListPrints>(prints);
    registry.ProvideSeam<TVehicleViewers>(viewers);
}
