/*
 * Connects the accounting windows to the rest of the program in three ways: a contract object
 * through which others open them, tab windows registered by name, and menu entries of the main
 * window. RegisterAccountingWindows hands all of these to the registry. The menu callbacks receive
 * a main window and a data module, which may be null, and a window is made only when its entry is
 * chosen. Windows opened from the menus work on the session's pool, those of the contract on the
 * ids the caller passes.
 */
#include "accounting/accountingwindows.h"
#include "frame/bases/keptgrideditor.h"

#include "accounting/accountingtab.h"
#include "accounting/advancesaleprocess.h"
#include "accounting/advancevendorselection.h"
#include "accounting/buyerpayments.h"
#include "accounting/caraccountingdata.h"
#include "accounting/companyaccountingdata.h"
#include "accounting/companyaccounts.h"
#include "accounting/checkregisters.h"
#include "accounting/dealers.h"
#include "accounting/paymentprocesses.h"
#include "accounting/quickbooks.h"
#include "accounting/carfloorplan.h"
#include "accounting/internalcharges.h"
#include "accounting/vehiclecharges.h"
#include "accounting/vehiclepayments.h"
#include "contracts/accounting.h"
#include "accounting/deficit.h"
#include "accounting/opentills.h"
#include "accounting/towrunprocesses.h"
#include "accounting/towruns.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"

#include <QDateTime>

#include <type_traits>

namespace {

// A menu action that opens a window of the pool of the login, modal, made for this use.
template <typename TWindow>
std::function<void()> openFor(TfrmMainBase &window, TdmMain *dataModule)
{
    // The action keeps a reference to the main window and a copy of the data module pointer, so
    // both objects must outlive the menu entry. The pool is not copied: it is read from the
    // session at each click, so a pool changed in the session is followed.
    return [&window, dataModule] {
        if (!dataModule)
            return;
        // A local object: the window is destroyed as soon as Execute returns, and the next click
        // starts with a new one.
        TWindow opened(&window, dataModule);
        // The grid editors take the pool alone, the other windows a second argument as well. With
        // if constexpr the branch not chosen is not compiled for that window class, so a class
        // needs only the Execute of its own kind; a plain if would demand both.
        if constexpr (std::is_base_of_v<TfrmEditGrid, TWindow>)
            opened.Execute(dataModule->Session.PoolId);
        else
            opened.Execute(dataModule->Session.PoolId, false);
    };
}

// What the frame and the other subsystems open of this one.
class AccountingContract final : public TAccountingContract
{
public:
    // The contract carries 64-bit ids, but this window's Execute is given an int: the cast expects
    // an inventory id within the int range. The same holds for the other methods here that cast.
    // No null test is needed as in the menu actions, since the place holds a data module itself
    // and not a pointer that may be empty.
    void Charges(const TWindowPlace &place, qint64 inventoryId) override
    {
        KeptGridEditor<TfrmEditCharges>(place.Parent, &place.DataModule).Execute(int(inventoryId));
    }

    void Payments(const TWindowPlace &place, qint64 inventoryId) override
    {
        KeptGridEditor<TfrmEditChecks>(place.Parent, &place.DataModule).Execute(int(inventoryId));
    }

    void InternalCharges(const TWindowPlace &place, qint64 inventoryId, qint64 chargeId, TInternalChargeScan scan) override
    {
        TfrmEditInternalCharges window(place.Parent, &place.DataModule);
        // Without a scan neither the charge to open nor a date is preset, and chargeId is ignored.
        if (scan != TInternalChargeScan::None) {
            // The presets must be in place before Execute, which runs the window. The conditional
            // picks the member to assign to: a pickup scan sets the pickup date to the present
            // time, any other scan the delivery date, and the other of the two stays as it was.
            window.OpenChargeId = chargeId;
            (scan == TInternalChargeScan::Pickup ? window.PresetPickupDate : window.PresetDeliveryDate) =
                QDateTime::currentDateTime();
        }
        window.Execute(int(inventoryId));
    }

    bool FloorPlan(const TWindowPlace &place, qint64 inventoryId) override
    {
        // True only when the window ended with Ok, so a caller can tell a confirmed floor plan
        // from a closed window. The temporary window lives until the comparison is done.
        return TfrmEditCarFloorPlan(place.Parent, &place.DataModule).Execute(inventoryId, false) == ModalResult::Ok;
    }

    void AccountingData(const TWindowPlace &place, qint64 inventoryId) override
    {
        TfrmAccountingData(place.Parent, &place.DataModule).Execute(int(inventoryId));
    }

    void CompanyAccount(const TWindowPlace &place, AccountWindow window, qint64 companyId, qint64 subject,
                        qint64 inventoryId) override
    {
        // The opener takes the data module before the parent, the reverse of the window
        // constructors used around it.
        OpenCompanyAccountWindow(&place.DataModule, place.Parent, window, companyId, subject, inventoryId);
    }

    void VendorAccountingData(const TWindowPlace &place, qint64 companyId) override
    {
        TfrmVendorAccountingData(place.Parent, &place.DataModule).Execute(int(companyId));
    }

    void BuyerAccountingData(const TWindowPlace &place, qint64 companyId) override
    {
        TfrmBuyerAccountingData(place.Parent, &place.DataModule).Execute(int(companyId));
    }

    void BuyerDesk(const TWindowPlace &place, qint64 bidderId) override
    {
        // The bidder id is passed on in its full 64 bits, without the cast of the neighbouring
        // methods.
        TfrmBuyerPayments(place.Parent, &place.DataModule).Execute(bidderId, false);
    }

    void QuickBooksSync(const TWindowPlace &place, int poolId) override
    {
        // The pool is the caller's, not read from the session as the menu actions do.
        TfrmQuickBooks(place.Parent, &place.DataModule).Execute(poolId, false);
    }
};

} // namespace

// Ends without a run in three cases: no data module, a dialog not confirmed, or input that cannot
// start one. Only the last shows a message, since the user asked for a run and would otherwise see
// nothing happen.
void StartAdvanceVendorPayment(TdmMain *dataModule, QWidget *parent)
{
    if (!dataModule)
        return;
    TfrmAdvanceVendorSelection dialog(parent, dataModule);
    if (dialog.Execute(dataModule->Session.PoolId, false) != ModalResult::Ok)
        return;
    // A run needs a positive first check number and at least one vendor: 0 with three vendors is
    // refused, and so is 1001 with none.
    if (dialog.StartCheck <= 0 || dialog.VendorIds.isEmpty()) {
        MessageOrError(parent)(QStringLiteral("Cannot Start Advance Vendor Payment Process with This Input Data!!!"), true);
        return;
    }
    // The choices are read from the closed dialog, which is a local and still exists until this
    // call returns.
    RunAdvanceVendorPayment(dataModule, dialog.StartCheck, dialog.VendorIds, dialog.ItemCode, dialog.DpvCode, dialog.YardCode, parent);
}

void RegisterAccountingWindows(TFrameRegistry &registry)
{
    // Static, so that the object outlives this call: the registry is handed the object itself
    // here, and callers use it later, when their windows open.
    static AccountingContract contract;
    // Registered under the abstract contract type, so other subsystems can ask for it without
    // knowing this class or the window headers.
    registry.ProvideSeam<TAccountingContract>(contract);
    registry.AddTabWindow<TfrmDeficit>("TfrmDeficit");
    registry.AddTabWindow<TfrmAccounting>("TfrmAccounting");
    RegisterCheckRegisters(registry);
    RegisterDealerWindows(registry);
    // "Advanced Vendor Company Payment...": the vendors and the starting check number, then the run.
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        window.AddMenuEntries({{QStringLiteral("mnuAdvancedVendorChecks"), QStringLiteral("actAdvancePaymentNew"),
                                QStringLiteral("Advanced Vendor Company Payment..."),
                                QStringLiteral("Pay the selected vendors for their sold vehicles that are due, in one run of checks"),
                                {}, {}, [&window, dataModule] { StartAdvanceVendorPayment(dataModule, &window); }},
                               // "Todays Tills...": the pool's tills of a date, closed and accepted.
                               {QStringLiteral("Auctions1"), QStringLiteral("actCloseTills"), QStringLiteral("Todays Tills..."),
                                QStringLiteral("Close and accept the cashiers' tills and print their bank deposits"), {}, {},
                                [&window, dataModule] {
                                    // The pointer was copied when the entry was made, so a null
                                    // then leaves the entry without effect on every click.
                                    if (dataModule)
                                        KeptGridEditor<TfrmOpenTills>(&window, dataModule).Execute(dataModule->Session.PoolId);
                                }}});
    });
    // The towing-company payment and yard reimbursement runs: each run's window, its undo and its
    // check printing, for the login's pool.
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        const QString tow = QStringLiteral("mnuTowCompanyPayment");
        const QString yard = QStringLiteral("mnuAuctionYardReimbursment");
        // Each menu gets the same three steps in the same order: pay, undo, print. openFor
        // supplies the null test and the session's pool for all six, so a new run window needs
        // only its class named here.
        window.AddMenuEntries(
            {{tow, QStringLiteral("actAdvanceTowerPayment"), QStringLiteral("Advanced Tow Company Payment..."),
              QStringLiteral("Pay the towing companies for their delivered tows, one check per company"), {}, {},
              openFor<TfrmAdvanceTowerSelection>(window, dataModule)},
             {tow, QStringLiteral("actUndoAdvanceTowerPayment"), QStringLiteral("Undo Advanced Tow Company Payment..."),
              QStringLiteral("List the towing company payment runs and undo one"), {}, {},
              openFor<TfrmUndoAdvTowPayment>(window, dataModule)},
             {tow, QStringLiteral("actTowCheckPrinting"), QStringLiteral("Tow Company Check Printing..."),
              QStringLiteral("Print the checks and check reports of the towing company payment runs"), {}, {},
              openFor<TfrmTowChecksPrinting>(window, dataModule)},
             {yard, QStringLiteral("actAdvanceReimbursment"), QStringLiteral("Advanced Auction Yard Reimbursment..."),
              QStringLiteral("Reimburse the yards the sold vehicles were towed to, one check per yard"), {}, {},
              openFor<TfrmAdvanceYardSelection>(window, dataModule)},
             {yard, QStringLiteral("actUndoAdvanceReimbursment"), QStringLiteral("Undo Advanced Auction Yard Reimbursment..."),
              QStringLiteral("List the yard reimbursement runs and undo one"), {}, {},
              openFor<TfrmUndoAdvReimbursmentPayment>(window, dataModule)},
             {yard, QStringLiteral("actReimbursmentCheckPrinting"), QStringLiteral("Reimbursment Check Printing..."),
              QStringLiteral("Print the checks and check reports of the yard reimbursement runs"), {}, {},
              openFor<TfrmReimbursmentChecksPrinting>(window, dataModule)}});
    });
    // The payment processes: the undo of an advance run (the restricted twin for every user it is
    // shown to, the old one for privileged users only, its rule kept from the menu table) and
    // check printing, each for the login's pool.
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        // One handler for both undo entries below: they differ in name, caption and menu, while
        // the window and its pool are the same. A change here changes both.
        const auto undo = [&window, dataModule] {
            if (dataModule)
                TfrmUndoAdvVendorPayment(&window, dataModule).Execute(dataModule->Session.PoolId);
        };
        const QString hint = QStringLiteral("List the advance vendor payment runs and undo one");
        window.AddMenuEntries({{QStringLiteral("mnuAdvancedVendorChecks"), QStringLiteral("actUndoAdvancePaymentRestricted"),
                                QStringLiteral("Undo Advanced Vendor Company Payment..."), hint, {}, {}, undo},
                               {QString(), QStringLiteral("actUndoAdvancePayment"), QStringLiteral("Undo Advance Vendor Payment Old..."),
                                hint, {}, {}, undo},
                               {QStringLiteral("mnuAdvancedVendorChecks"), QStringLiteral("actChecksPrinting"),
                                QStringLiteral("Vendor Check Printing..."),
                                QStringLiteral("List the payment processes that paid vendors and print their checks"), {}, {},
                                [&window, dataModule] {
                                    // The window is a temporary, destroyed at the end of this
                                    // statement, after Execute has returned.
                                    if (dataModule)
                                        TfrmChecksPrinting(&window, dataModule).Execute(dataModule->Session.PoolId);
                                }}});
    });
}
