// What the frame and the other subsystems open of the auctions subsystem, beside the windows it
// opens.
#include "auctions/auctionswindows.h"
#include "frame/bases/keptgrideditor.h"

#include "auctions/bidfor.h"
#include "auctions/carauctions.h"
#include "auctions/editcall.h"
#include "auctions/editfees.h"
#include "auctions/networkcarspayment.h"
#include "auctions/reviewsaleline.h"
#include "auctions/runnumberreservation.h"
#include "auctions/salelinelayout.h"
#include "auctions/sellnetworkvehicle.h"
#include "auctions/vbbidders.h"
#include "auctions/virtualbidding.h"
#include "auctions/virtualbiddingwholecars.h"
#include "contracts/auctions.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainbase.h"
#include "contracts/printing.h"
#include "frame/tabs/frameregistry.h"
#include "frame/tabs/seam.h"

#include <QPointer>

namespace {

// The members hold what outlives a call: the run-number reservation window and what Bind sets.
// Until Bind has run, RunSaleLineConsole answers 0 and ShowAuctionBidders does nothing.
class AuctionsContract final : public TAuctionsContract
{
public:
    std::optional<TBidChoice> ChooseBid(const TWindowPlace &place, qint64 inventoryId, bool byBuyerNumber, qint64 bidderId) override
    {
        TfrmBidFor dialog(&place.DataModule, place.Parent);
        const int result = byBuyerNumber ? dialog.BidForBuyerNumber(inventoryId, bidderId) : dialog.BidForBidder(inventoryId, bidderId);
        // Only a result of 1 carries a choice; with any other the caller gets nothing. The dialog
        // lives on the stack, so its fields are copied out before the method returns.
        if (result != 1)
            return std::nullopt;
        return TBidChoice{dialog.BidderId, dialog.BidderCaption, dialog.BidAmount, dialog.BidWatch};
    }

    std::optional<TSaleLineChoice> ChooseSaleLine(const TWindowPlace &place, qint64 inventoryId, qint64 auctionId,
                                                  qint64 saleLineId) override
    {
        TfrmBidFor dialog(&place.DataModule, place.Parent);
        if (dialog.AssignToAuction(inventoryId, auctionId, saleLineId, 0) != 1)
            return std::nullopt;
        return TSaleLineChoice{dialog.AuctionId, dialog.SaleLineId, dialog.AuctionSaleLineText, dialog.RunNumber};
    }

    void CarAuctions(const TWindowPlace &place, qint64 inventoryId) override
    {
        KeptGridEditor<TfrmCarAuctions>(place.Parent, &place.DataModule).Execute(int(inventoryId));
    }

    void ReviewAuction(const TWindowPlace &place, int poolId) override
    {
        // The pool id goes into the SQL as text, which an int can do without quoting: pool 7 gives
        // "where pool_id=7". The auctions come newest first, named by date, type and code.
        const qint64 auctionId = TSeam<TPrintingContract>::Get().SelectIdFromQuery(
            place, QStringLiteral("Review Auction"),
            QStringLiteral(" select id, concat(the_date,'  -  ',type,'  -  ',code) as name  "
                           "from pl_auction where pool_id=%1 order by the_date desc")
                .arg(poolId));
        // An id of 0 stands for no choice. The window is a temporary that lives until Execute
        // returns.
        if (auctionId != 0)
            TfrmReviewSaleLine(&place.DataModule, place.Parent).Execute(auctionId);
    }

    void RunNumberReservation(const TWindowPlace &place, int poolId) override
    {
        // The window is made anew when it has been destroyed or when the call comes with another
        // data module. A first call finds a null pointer and builds; a second with the same module
        // reuses the window, even for another pool or parent; one with another module deletes it
        // first.
        if (!m_reservation || m_reservationModule != &place.DataModule) {
            delete m_reservation;
            m_reservation = new TfrmRunNumberReservation(&place.DataModule, place.Parent);
            m_reservationModule = &place.DataModule;
        }
        m_reservation->Execute(poolId);
    }

    void NetworkCarsPayment(const TWindowPlace &place, int poolId) override
    {
        KeptGridEditor<TfrmNetworkCarsPayment>(place.Parent, &place.DataModule).Execute(poolId);
    }

    bool SellAsNetworkVehicle(const TWindowPlace &place, qint64 inventoryId) override
    {
        TfrmSellAsNetworkVehicle dialog(&place.DataModule, place.Parent);
        return dialog.Execute(inventoryId, false) == ModalResult::Ok;
    }

    QString AssignBySaleLineLayout(const TWindowPlace &place, qint64 inventoryId, const QDate &date) override
    {
        return AssignToAuctionByLayout(place.DataModule, inventoryId, date, place.Parent);
    }

    // The consoles and the bidder history of the main window, made once it has its data module.
    void Bind(TfrmMainBase &window, TdmMain *dataModule)
    {
        m_dataModule = dataModule;
        m_console = new TfrmVirtualBidding(dataModule, &window);
        // Pools that auction whole cars run their clerks' consoles by the user setting VBSCREEN.
        m_wholeCars = new TfrmVirtualBiddingWholeCars(dataModule, &window);
        m_bidders = new TfrmVBBidders(&window, dataModule);
    }

    int RunSaleLineConsole(const TConsoleRun &run) override
    {
        // Bind sets the data module before the console, so a console that exists also means
        // m_dataModule can be read below.
        if (!m_console)
            return 0;
        // The auto-auctioneer runs the salvage console only (the menu tells a whole-car clerk).
        TfrmVirtualBidding *chosen = m_dataModule->Session.VBScreenKind == 2 && !run.Auto ? m_wholeCars : m_console;
        // Kind 2 with Auto off gives the whole-car console; kind 2 with Auto on, or another kind,
        // gives the salvage one. The chosen console's result goes back unchanged.
        return chosen->RunForSaleLine(run);
    }

    void ShowAuctionBidders(int auctionId) override
    {
        if (m_bidders)
            m_bidders->Execute(auctionId);
    }

    bool EditFees(const TWindowPlace &place, qint64 auctionId, qint64 inventoryId, qint64 buyerCompanyId,
                  const QString &mode) override
    {
        TfrmEditFees fees(place.Parent, &place.DataModule);
        // The ids and the mode have to be in place before Execute, whose own arguments name
        // neither the sale nor the buyer.
        fees.SetAuctionID(auctionId);
        fees.SetInventoryID(inventoryId);
        fees.SetBuyerCompanyID(buyerCompanyId);
        fees.Mode = mode;
        return fees.Execute(0, false) == ModalResult::Ok;
    }

    bool EditCall(const TWindowPlace &place, qint64 auctionId, qint64 inventoryId, const QString &behalf) override
    {
        TfrmEditCall call(&place.DataModule, place.Parent);
        call.SetAuctionID(auctionId);
        call.SetInventoryID(inventoryId);
        call.SetBehalf(behalf);
        return call.Execute(0, false) == ModalResult::Ok;
    }

private:
    QPointer<TfrmRunNumberReservation> m_reservation;
    // A QPointer turns null when its module is destroyed, so a new module that happens to get the
    // same address is not taken for the old one.
    QPointer<TdmMain> m_reservationModule;
    TdmMain *m_dataModule = nullptr;
    TfrmVirtualBidding *m_console = nullptr;
    TfrmVirtualBiddingWholeCars *m_wholeCars = nullptr;
    TfrmVBBidders *m_bidders = nullptr;
};

} // namespace

void ProvideAuctionsContract(TFrameRegistry &registry)
{
    // A static object lives to the end of the program, so the registry's reference stays valid and
    // the lambda can use it without capturing it. Bind waits for the hook because its windows need
    // the main window and the data module.
    static AuctionsContract contract;
    registry.ProvideSeam<TAuctionsContract>(contract);
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) { contract.Bind(window, dataModule); });
}
