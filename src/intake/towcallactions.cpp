// The actions of the Tow Calls tab: the table of its menu entries with their enabling rules.
#include "intake/towcalls.h"

#include "contracts/accounting.h"
#include "contracts/inventory.h"
#include "intake/towboards.h"

#include "frame/bases/keptgrideditor.h"
#include "frame/bases/notavailable.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/flowlayout.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "intake/editcarstored.h"
#include "contracts/printing.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

// Turns one table of entries into shared QAction objects, then places those same objects in the
// top bar, the drop-down buttons and the row menus of the grids, so an action behaves alike
// wherever it shows. AddListActions gives the actions back in table order, and the slots array
// files them into the form's members by position. The layout work below uses those members and
// finds buttons by name, so it has to follow both steps. Handlers and enabling tests read the
// current call, row and check state when they run, not when the table is built.
void TfrmTowAssignments::buildActions()
{
    using R = TActionRule;
    // Gives back a test that keeps the dataset pointer and looks at it each time it is asked, so
    // an entry follows its rows as they open, close or run empty. The Active check comes first, so
    // a closed dataset is not asked for its rows.
    const auto has = [](TAstaClientDataSet *rows) { return [rows] { return rows->Active() && !rows->IsEmpty(); }; };
    // Looks the field up in whichever of the two call lists is current, and picks that list anew
    // on each call. The result is null when the list is closed or empty or lacks the column, so
    // callers have to check it before use.
    const auto callField = [this](const char *name) -> TField * {
        TAstaClientDataSet *rows = CurrentList == QLatin1String("HOLD") ? adsHolding : adsMaster;
        return rows->Active() && !rows->IsEmpty() ? rows->FindField(QLatin1String(name)) : nullptr;
    };
    // Builds the test for entries that set a date once: it passes with a current call whose date
    // column exists and is null. The closure keeps the bare char pointer and runs long after this
    // method returns, so the name has to be a string literal or live as long.
    const auto callDateEmpty = [this, callField](const char *name) {
        return [this, callField, name] {
            TField *field = callField(name);
            return CurrentCallId() > 0 && field && field->IsNull();
        };
    };
    // Zero stands for no item row or no such column. The entries that use it are enabled only
    // above zero, so an item without an inventory record cannot open the editor or the storage
    // invoice.
    const auto carInventory = [this] {
        TField *field = adsCars->Active() && !adsCars->IsEmpty() ? adsCars->FindField(QStringLiteral("inventory_id")) : nullptr;
        return field ? field->AsInteger() : 0;
    };
    // A preview of the current item of the current call.
    const auto preview = [this, has](const char *name, const QString &caption, void (TPrintingContract::*print)(qint64, qint64)) {
        // The report is passed as a pointer to a contract method, and the contract is fetched when
        // the entry is triggered. The call id and the item row are read at that moment too, so one
        // entry serves whatever row is current.
        return TListAction(name, caption, R::Custom, [this, print] {
                   (TSeam<TPrintingContract>::Get().*print)(CurrentCallId(), rowId(adsCars));
               })
            .Test(has(adsCars));
    };
    const QString showInvoices = QStringLiteral("Show Invoices");
    const QString changeUi = QStringLiteral("Change UI");
    const QString steps = QStringLiteral("Steps");
    // The order of this table is also the index order of the slots array below. An entry or
    // separator added, moved or dropped here needs the same change there, or the later members
    // point to the wrong actions.
    const QList<QAction *> a = AddListActions({
        TListAction("actAddFast", QStringLiteral("New Tow Call (Fast)..."), RunQuickEntry ? R::Always : R::Pending,
                    [this] {
                        // The rule and the hint were fixed when the table was built, so
                        // RunQuickEntry has to be set before that for the entry to be enabled as
                        // Always. The handler tests it again because calling an empty
                        // std::function throws. The list is re-read only when the entry returns
                        // true.
                        if (RunQuickEntry && RunQuickEntry())
                            actRefreshData->trigger();
                    })
            .Hint(RunQuickEntry ? QString() : NotAvailableHint(QStringLiteral("the quick tow-call entry")))
            .Key(Qt::CTRL | Qt::Key_F),
        TListAction("actEditCallDetail", QStringLiteral("Edit Call Detail..."), R::Custom, [this] { EditCallDetail(); })
            .Test(has(adsCars)),
        TListAction("actTowTruckStatus", QStringLiteral("Tow Truck Status..."), R::Always,
                    [this] {
                        // The truck board can mark steps and open the call editor, so the list is
                        // re-read after it closes, whatever Execute returns.
                        KeptGridEditor<TfrmTowTrucks>(this, dm()).Execute(0);
                        actRefreshData->trigger();
                    })
            .Button("btnTowTruckStatus"),
        TListAction("actTowDriverStatus", QStringLiteral("Tow Driver Status..."), R::Always,
                    [this] {
                        // Calls can be edited from the driver board as well, hence the same
                        // unconditional re-read.
                        KeptGridEditor<TfrmTowDrivers>(this, dm()).Execute(0);
                        actRefreshData->trigger();
                    })
            .Button("btnTowDriverStatus"),
        TListAction("actShowClosed", QStringLiteral("Show Closed Tow Calls"), R::Always,
                    [this] {
                        // The macro has to be set before RefreshList, which would otherwise run
                        // with the previous condition. The handler reads the member actShowClosed
                        // at the click, since that pointer is not yet assigned while the table is
                        // being built.
                        adsMaster->SetMacro(QStringLiteral("Closed"), TowCallRules::ClosedCondition(actShowClosed->isChecked()));
                        RefreshList(true);
                    }),
        TListAction("actShowHoldingGrid", QStringLiteral("Show Call Holding Grid"), R::Always,
                    [this] { ShowHoldingGrid(actShowHoldingGrid->isChecked()); })
            .Menu(changeUi),
        TListAction("actShowTrucksGrid", QStringLiteral("Show Trucks Grid"), R::Always,
                    [this] { ShowTrucksGrid(actShowTrucksGrid->isChecked()); })
            .Menu(changeUi),
        TListAction("actShowVehiclesGrid", QStringLiteral("Show Vehicles Grid"), R::Always,
                    [this] { ShowVehiclesGrid(actShowVehiclesGrid->isChecked()); })
            .Menu(changeUi),
        TListAction("actTruckDispatched", QStringLiteral("Set Dispatched"), R::Custom,
                    [this] { ToggleStep(adsTrucks, "dispatch_date"); })
            .Test(has(adsTrucks))
            .Menu(steps),
        TListAction("actTruckEnRoute", QStringLiteral("Set En-Route"), R::Custom,
                    [this] { ToggleStep(adsTrucks, "enroute_date"); })
            .Test(has(adsTrucks))
            .Menu(steps),
        TListAction("actTruckOnScene", QStringLiteral("Set On-Scene"), R::Custom,
                    [this] { ToggleStep(adsTrucks, "onscene_date"); })
            .Test(has(adsTrucks))
            .Menu(steps),
        TListAction("actTruckCleared", QStringLiteral("Set Cleared"), R::Custom,
                    [this] { ToggleStep(adsTrucks, "cleared_date"); })
            .Test(has(adsTrucks))
            .Menu(steps),
        TListAction("actCarInTow", QStringLiteral("Set In-Tow"), R::Custom, [this] { ToggleStep(adsCars, "intow_date"); })
            .Test(has(adsCars))
            .Menu(steps),
        TListAction("actCarArrived", QStringLiteral("Set Arrived"), R::Custom, [this] { ToggleStep(adsCars, "arrived_date"); })
            .Test(has(adsCars))
            .Menu(steps),
        TListAction("actCarCleared", QStringLiteral("Set Cleared"), R::Custom, [this] { ToggleStep(adsCars, "cleared_date"); })
            .Test(has(adsCars))
            .Menu(steps),
        TListAction::Separator(),
        TListAction("actCloseTowCall", QStringLiteral("Close Tow Call..."), R::Custom, [this] { CloseTowCall(); })
            .Test(callDateEmpty("closed_date"))
            .Button("btnCloseTowCall"),
        TListAction("actOpenTowCall", QStringLiteral("Open Tow Call..."), R::Custom, [this] { OpenTowCall(); })
            .Test([this, callField] {
                // The counterpart of callDateEmpty for the same column: with a current call and
                // the column present, exactly one of Open and Close is enabled. With no call or no
                // column both stay disabled.
                TField *field = callField("closed_date");
                return CurrentCallId() > 0 && field && !field->IsNull();
            })
            .Button("btnOpenTowCall"),
        TListAction("actCancelTowCall", QStringLiteral("Cancel Tow Call..."), R::Custom, [this] { CancelTowCall(); })
            .Test(callDateEmpty("cancel_date"))
            .Button("btnCancelTowCall"),
        TListAction("actDeleteTowCall", QStringLiteral("Delete Tow Call..."), R::Custom, [this] { DeleteTowCall(); })
            .Test([this] {
                // The selection is counted in the grid of the current list, because rows may still
                // be selected in the other one.
                TDBGrid *grid = CurrentList == QLatin1String("HOLD") ? gridHolding : gridMain;
                // Deleting works on the one current call, so the entry is off with several rows
                // selected as well as with none.
                return CurrentCallId() > 0 && grid->SelectedRows().size() == 1;
            }),
        TListAction::Separator(),
        TListAction("actCarOpenInventory", QStringLiteral("Edit Inventory Item..."), R::Custom,
                    [this, carInventory] {
                        if (!dm())
                            return;
                        // Applied changes are stored whatever button closes the editor.
                        TfrmEditCarStored(dm(), this).Execute(carInventory(), false);
                        // The result of Execute is not looked at, so the items are re-read even
                        // after a cancel.
                        refreshChild(adsCars);
                    })
            .Test([carInventory] { return carInventory() > 0; }),
        preview("actShowAutoClubInvoice", QStringLiteral("Auto Club Invoice..."), &TPrintingContract::AutoClubInvoice)
            .Menu(showInvoices),
        preview("actShowTowCallDetails", QStringLiteral("Tow Call Details..."), &TPrintingContract::TowCallDetails)
            .Menu(showInvoices),
        preview("actShowTowInvoice", QStringLiteral("Tow Invoice..."), &TPrintingContract::TowCallInvoice).Menu(showInvoices),
        TListAction("actShowStorageInvoice", QStringLiteral("Storage Invoice..."), R::Custom,
                    [carInventory] { TSeam<TPrintingContract>::Get().StorageInvoice(carInventory()); })
            .Test([carInventory] { return carInventory() > 0; })
            .Menu(showInvoices),
        TListAction("actDocManager", QStringLiteral("Document Manager..."), R::Custom,
                    [this] {
                        if (dm())
                            TSeam<TInventoryContract>::Get().TowCallDocuments({*dm(), this}, rowId(adsMaster));
                    })
            .Test([this] { return adsMaster->Active(); })
            .Key(Qt::CTRL | Qt::Key_D),
        TListAction("actScanChargesInvoice", QStringLiteral("Charges Invoice"), R::OnlyOne,
                    [this] { ScanCallDocument(rowId(adsMaster), QStringLiteral("ChargesInvoice")); })
            .Hint(QStringLiteral("To Scan Specific Documents For Selected Tow Call..."))
            .NotInMenu(),
        TListAction("actScanPaperFile", QStringLiteral("Paper File"), R::OnlyOne,
                    [this] { ScanCallDocument(rowId(adsMaster), QStringLiteral("PaperFile")); })
            .Hint(QStringLiteral("To Scan Specific Documents For Selected Tow Call..."))
            .NotInMenu(),
        TListAction("actEmailDocsAsPDF", QStringLiteral("E-Mail All Documents as PDF..."), R::Always,
                    [this] { EmailDocsAsPdf(); })
            .Menu(QStringLiteral("Reports")),
        TListAction("actQBSync", QStringLiteral("QuickBooks Sync..."), R::Always,
                    [this] {
                        if (dm())
                            TSeam<TAccountingContract>::Get().QuickBooksSync({*dm(), this}, dm()->Session.PoolId);
                    }),
        TListAction("actRefreshTrucks", QStringLiteral("Refresh Trucks"), R::Custom, [this] { refreshChild(adsTrucks); })
            .Test(has(adsTrucks))
            .NotInMenu(),
        TListAction("actRefreshCars", QStringLiteral("Refresh Details"), R::Custom, [this] { refreshChild(adsCars); })
            .Test(has(adsCars))
            .NotInMenu(),
        TListAction("actRefreshComments", QStringLiteral("Refresh Comments"), R::Custom, [this] { refreshChild(adsComments); })
            .Test([this] { return adsComments->Active(); })
            .NotInMenu(),
    });
    // Addresses of the members to fill, one per table entry. The two null entries, at indexes 15
    // and 20, stand for the separators and keep the rest aligned: actCloseTowCall is index 16 here
    // and in the table.
    QAction **const slots[] = {
        &actAddFast, &actEditCallDetail, &actTowTruckStatus, &actTowDriverStatus, &actShowClosed, &actShowHoldingGrid,
        &actShowTrucksGrid, &actShowVehiclesGrid, &actTruckDispatched, &actTruckEnRoute, &actTruckOnScene, &actTruckCleared,
        &actCarInTow, &actCarArrived, &actCarCleared, nullptr, &actCloseTowCall, &actOpenTowCall, &actCancelTowCall,
        &actDeleteTowCall, nullptr, &actCarOpenInventory, &actShowAutoClubInvoice, &actShowTowCallDetails, &actShowTowInvoice,
        &actShowStorageInvoice, &actDocManager, &actScanChargesInvoice, &actScanPaperFile, &actEmailDocsAsPDF, &actQBSync,
        &actRefreshTrucks, &actRefreshCars, &actRefreshComments,
    };
    // The loop is bounded by the slots, not by the returned list, so the table must yield at least
    // as many actions as there are slots.
    for (int i = 0; i < int(std::size(slots)); ++i) {
        if (slots[i])
            *slots[i] = a.at(i);
    }
    // These four have to be checkable before they are checked, as QAction ignores setChecked on an
    // action that is not. The start state is the three grids ticked and closed calls not ticked.
    for (QAction *toggle : {actShowClosed, actShowHoldingGrid, actShowTrucksGrid, actShowVehiclesGrid}) {
        toggle->setCheckable(true);
        toggle->setChecked(toggle != actShowClosed);
    }

    // "New Call" drops down both ways of taking a call, after the truck status; the scan button
    // drops down the call's scans and its documents.
    auto *top = static_cast<TFlowLayout *>(pnlTopInside->layout());
    // Makes a button whose menu lists shared actions, with a null in the list standing for a
    // separator. It only creates the button; the caller puts it into the layout at the place it
    // needs.
    const auto dropDown = [this](const char *name, const QString &text, const QString &hint, const QList<QAction *> &actions) {
        auto *button = Named(name, new QToolButton(pnlTopInside));
        button->setText(text);
        button->setToolTip(hint);
        // With InstantPopup a click anywhere on the button opens the menu, which suits a button
        // that has no action of its own.
        button->setPopupMode(QToolButton::InstantPopup);
        // QToolButton does not take ownership of a menu given to setMenu, so the button is made
        // its parent and deletes it.
        auto *menu = new QMenu(button);
        for (QAction *action : actions) {
            if (action)
                menu->addAction(action);
            else
                menu->addSeparator();
        }
        button->setMenu(menu);
        return button;
    };
    // The call buttons read Open, Close, Cancel in the top bar (the Action menu lists Close first).
    auto *openCall = findChild<QToolButton *>(QStringLiteral("btnOpenTowCall"));
    // Open is taken out before the index of Close is read, so the index is the one that counts
    // after the removal. With Close at 4 and Open at 5, Open goes in at 4 and Close moves to 5.
    top->removeWidget(openCall);
    top->insertWidget(top->indexOf(findChild<QToolButton *>(QStringLiteral("btnCloseTowCall"))), openCall);
    // actAdd is not in the table above, so it has to exist before this method runs; a null would
    // turn into a separator.
    QToolButton *newCall = dropDown("btnNewCall", QStringLiteral("New Call"), QString(), {actAdd, actAddFast});
    // Read after the move of the Open button, so it reflects the final places. With the truck
    // status button at 2, the new button goes in at 3.
    const int afterTruckStatus = top->indexOf(findChild<QToolButton *>(QStringLiteral("btnTowTruckStatus"))) + 1;
    top->insertWidget(afterTruckStatus, newCall);
    top->addWidget(dropDown("btnScan", QStringLiteral("Scan"), QStringLiteral("To Scan Specific Documents For Selected Tow Call..."),
                            {actScanChargesInvoice, actScanPaperFile, nullptr, actDocManager}));

    // The row menus of the grids.
    const auto rowMenu = [](QWidget *grid, const QList<QAction *> &actions) {
        // Under ActionsContextMenu Qt builds the right-click menu from the widget's own action
        // list, so the order of the list is the order of the menu.
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->addActions(actions);
    };
    // Both call grids get the same objects, and the close, open and cancel tests look at
    // CurrentList, so the menus fit the grid only while CurrentList names it.
    rowMenu(gridMain, {actAdd, actAddFast, actEdit, actCancelTowCall, actCloseTowCall, actOpenTowCall, actRefreshData});
    rowMenu(gridHolding, {actAdd, actAddFast, actEdit, actCancelTowCall, actCloseTowCall, actOpenTowCall, actRefreshData});
    // The vehicle's papers sit under "Show Invoices".
    auto *invoices = Named("actShowInvoices", new QAction(QStringLiteral("Show Invoices"), this));
    // The form is the parent of the submenu and of the action that carries it, so both last as
    // long as the grid that shows them.
    auto *invoiceMenu = Named("mnuShowInvoices", new QMenu(this));
    invoiceMenu->addActions({actShowAutoClubInvoice, actShowTowCallDetails, actShowTowInvoice, actShowStorageInvoice});
    invoices->setMenu(invoiceMenu);
    rowMenu(gridCars, {actEditCallDetail, actCarOpenInventory, actCarInTow, actCarArrived, actCarCleared, invoices, actRefreshCars});
    rowMenu(gridTrucks, {actEditCallDetail, actTruckDispatched, actTruckEnRoute, actTruckOnScene, actTruckCleared,
                         actRefreshTrucks});
    // actEditComments comes from outside this table too and must be created before this point.
    rowMenu(gridComments, {actEditComments, actRefreshComments});
}
