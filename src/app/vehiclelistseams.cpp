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
#include "inventory/alliendocs.h"
#include "inventory/assuresigndocs.h"
#include "inventory/carcomments.h"
#include "inventory/carcommentsreport.h"
#include "inventory/careditor.h"
#include "inventory/carslayout.h"
#include "inventory/commentmanager.h"
#include "inventory/docmanager.h"
#include "inventory/inventoryevents.h"
#include "inventory/lieninformation.h"
#include "inventory/settlementcalculator.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/labels/labelprint.h"
#include "printing/labels/printcard.h"

#include <QPointer>


namespace {

TdmMain *dataModuleOf(TfrmChildCarData &list)
{
    return qobject_cast<TdmMain *>(list.DataModule());
}

// The captions of the detail panel open the address book and the configuration's yards, each over
// the list's data module.
class VehicleDetailDoors final : public TVehicleDetailDoors
{
public:
    bool EditYard(TfrmChildCarData &list, qint64 yardId) override
    {
        TdmMain *dm = dataModuleOf(list);
        return dm && EditPoolYard(&list, dm, int(yardId));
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

// The inventory subsystem's windows over the list's data module.
class VehicleListWindows final : public TVehicleListWindows
{
public:
    bool EditCar(TfrmChildCarData &list, qint64 inventoryId, int openMode) override
    {
        TdmMain *dm = dataModuleOf(list);
        return dm && OpenCarEditor(*dm, inventoryId, openMode) == 1;
    }

    qint64 AddNewAssignment(TfrmChildCarData &list) override
    {
        TdmMain *dm = dataModuleOf(list);
        qint64 id = 0;
        return dm && AddCarWithEditor(*dm, &id) == 1 ? id : 0;
    }

    void EditComments(TfrmChildCarData &list, qint64 inventoryId) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            EditCarComments(*dm, inventoryId);
    }

    void EditEvents(TfrmChildCarData &list, qint64 inventoryId) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            EditVehicleEvents(*dm, inventoryId, &list);
    }

    bool ShowSettlementCalculator(TfrmChildCarData &list, qint64 inventoryId) override
    {
        TdmMain *dm = dataModuleOf(list);
        return dm && ::ShowSettlementCalculator(*dm, inventoryId, &list);
    }

    void ShowCarsLayout(TfrmChildCarData &list, const QString &inventoryIds, qint64 yardId, const QString &yardName) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ::ShowCarsLayout(*dm, &list, inventoryIds, yardId, yardName);
    }

    void ShowSignatureDocs(TfrmChildCarData &list, qint64 inventoryId) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ShowSignatureDocuments(*dm, inventoryId, &list);
    }

    void ShowAllSignatureDocs(TfrmChildCarData &list) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ShowAllSignatureDocuments(*dm, &list);
    }

    void ShowAllLienDocs(TfrmChildCarData &list) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ShowAllLienDocuments(*dm, &list);
    }

    bool ShowLienInformation(TfrmChildCarData &list, qint64 inventoryId) override
    {
        TdmMain *dm = dataModuleOf(list);
        return dm && ::ShowLienInformation(*dm, inventoryId, &list) == 1;
    }

    void ReadBarcodes(TfrmChildCarData &list, const QString &mode) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return;
        if (mode == QLatin1String("VIN") || mode == QLatin1String("TITLE"))
            OpenCheckInReader(*dm, mode);
        else
            OpenTitleReader(*dm, mode);
        list.RefreshList(false);
    }

    void ShowDocuments(TfrmChildCarData &list, qint64 inventoryId, qint64 representativeId, qint64 officeId, qint64 bidderId,
                       const QString &excludeList) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ShowVehicleDocuments(*dm, inventoryId, representativeId, officeId, bidderId, excludeList);
    }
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

// The label prints and the comments report of the print engine.
class VehicleListPrints final : public TVehicleListPrints
{
public:
    void PrintCarLabel(TfrmChildCarData &list, qint64 inventoryId) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            PrintLabelForCar(dm, int(inventoryId), 0, 1);
    }

    void ShowCommentsReport(TfrmChildCarData &list, const QString &inventoryIds) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ShowCarCommentsReport(*dm, inventoryIds);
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
    void CommentManager(TdmMain &dm, qint64 vehicleId, qint64 vendorId, qint64 representativeId, qint64 officeId,
                        qint64 buyerCompanyId, qint64 bidderId) override
    {
        ShowCommentManager(dm, vehicleId, vendorId, representativeId, officeId, buyerCompanyId, bidderId);
    }
};

} // namespace

void ProvideVehicleListSeams(TFrameRegistry &registry)
{
    static VehicleDetailDoors detailDoors;
    static VehicleSaleWindows saleWindows;
    static VehicleListWindows listWindows;
    static VehicleIntakeWindows intakeWindows;
    static VehicleListPrints prints;
    static VehicleViewers viewers;
    registry.ProvideSeam<TVehicleDetailDoors>(detailDoors);
    registry.ProvideSeam<TVehicleSaleWindows>(saleWindows);
    registry.ProvideSeam<TVehicleListWindows>(listWindows);
    registry.ProvideSeam<TVehicleIntakeWindows>(intakeWindows);
    registry.ProvideSeam<TVehicleListPrints>(prints);
    registry.ProvideSeam<TVehicleViewers>(viewers);
}
