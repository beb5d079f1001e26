// The actions of the Tow Calls tab: the table of its menu entries with their enabling rules.
#include "intake/towcalls.h"

#include "intake/towboards.h"

#include "frame/bases/notavailable.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QAction>

void TfrmTowAssignments::buildActions()
{
    using R = TActionRule;
    const auto has = [](TAstaClientDataSet *rows) { return [rows] { return rows->Active() && !rows->IsEmpty(); }; };
    const auto callField = [this](const char *name) -> TField * {
        TAstaClientDataSet *rows = CurrentList == QLatin1String("HOLD") ? adsHolding : adsMaster;
        return rows->Active() && !rows->IsEmpty() ? rows->FindField(QLatin1String(name)) : nullptr;
    };
    const auto callDateEmpty = [this, callField](const char *name) {
        return [this, callField, name] {
            TField *field = callField(name);
            return CurrentCallId() > 0 && field && field->IsNull();
        };
    };
    const auto carInventory = [this] {
        TField *field = adsCars->Active() && !adsCars->IsEmpty() ? adsCars->FindField(QStringLiteral("inventory_id")) : nullptr;
        return field ? field->AsInteger() : 0;
    };
    // A door another library binds at start: disabled with its hint while unbound.
    const auto door = [](const char *name, const QString &caption, bool bound, const QString &what,
                         std::function<bool()> test, std::function<void()> run) {
        return bound ? TListAction(name, caption, R::Custom, std::move(run)).Test(std::move(test))
                     : TListAction(name, caption, R::Pending).Hint(NotAvailableHint(what));
    };
    const auto preview = [this, has, door](const char *name, const QString &caption,
                                           const std::function<void(int, int)> &print) {
        return door(name, caption, bool(print), QStringLiteral("the tow-call invoices"), has(adsCars), [this, print] {
            print(int(CurrentCallId()), int(rowId(adsCars)));
        });
    };
    const TTowDeskDoors &doors = TowDeskDoors();
    const QString showInvoices = QStringLiteral("Show Invoices");
    const QString changeUi = QStringLiteral("Change UI");
    const QString steps = QStringLiteral("Steps");
    const QList<QAction *> a = AddListActions({
        TListAction("actAddFast", QStringLiteral("New Tow Call (Fast)..."), RunQuickEntry ? R::Always : R::Pending,
                    [this] {
                        if (RunQuickEntry && RunQuickEntry())
                            actRefreshData->trigger();
                    })
            .Hint(RunQuickEntry ? QString() : NotAvailableHint(QStringLiteral("the quick tow-call entry")))
            .Key(Qt::CTRL | Qt::Key_F),
        TListAction("actEditCallDetail", QStringLiteral("Edit Call Detail..."), R::Custom, [this] { EditCallDetail(); })
            .Test(has(adsCars)),
        TListAction("actTowTruckStatus", QStringLiteral("Tow Truck Status..."), R::Always,
                    [this] {
                        TfrmTowTrucks(dm(), this).Execute(0);
                        actRefreshData->trigger();
                    })
            .Button("btnTowTruckStatus"),
        TListAction("actTowDriverStatus", QStringLiteral("Tow Driver Status..."), R::Always,
                    [this] {
                        TfrmTowDrivers(dm(), this).Execute(0);
                        actRefreshData->trigger();
                    })
            .Button("btnTowDriverStatus"),
        TListAction("actShowClosed", QStringLiteral("Show Closed Tow Calls"), R::Always,
                    [this] {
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
        TListAction("actTruckEnRoute", QStringLiteral("Set En-Route"), R::Custom, [this] { ToggleStep(adsTrucks, "enroute_date"); })
            .Test(has(adsTrucks))
            .Menu(steps),
        TListAction("actTruckOnScene", QStringLiteral("Set On-Scene"), R::Custom, [this] { ToggleStep(adsTrucks, "onscene_date"); })
            .Test(has(adsTrucks))
            .Menu(steps),
        TListAction("actTruckCleared", QStringLiteral("Set Cleared"), R::Custom, [this] { ToggleStep(adsTrucks, "cleared_date"); })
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
                TField *field = callField("closed_date");
                return CurrentCallId() > 0 && field && !field->IsNull();
            })
            .Button("btnOpenTowCall"),
        TListAction("actCancelTowCall", QStringLiteral("Cancel Tow Call..."), R::Custom, [this] { CancelTowCall(); })
            .Test(callDateEmpty("cancel_date"))
            .Button("btnCancelTowCall"),
        TListAction("actDeleteTowCall", QStringLiteral("Delete Tow Call..."), R::Custom, [this] { DeleteTowCall(); })
            .Test([this] {
                TDBGrid *grid = CurrentList == QLatin1String("HOLD") ? gridHolding : gridMain;
                return CurrentCallId() > 0 && grid->SelectedRows().size() == 1;
            }),
        TListAction::Separator(),
        door("actCarOpenInventory", QStringLiteral("Edit Inventory Item..."), bool(doors.EditCarStored),
             QStringLiteral("the stored-vehicle editor"), [carInventory] { return carInventory() > 0; },
             [this, carInventory] {
                 if (dm() && TowDeskDoors().EditCarStored(*dm(), this, carInventory()))
                     refreshChild(adsCars);
             }),
        preview("actShowAutoClubInvoice", QStringLiteral("Auto Club Invoice..."), doors.AutoClubInvoice).Menu(showInvoices),
        preview("actShowTowCallDetails", QStringLiteral("Tow Call Details..."), doors.TowCallDetails).Menu(showInvoices),
        preview("actShowTowInvoice", QStringLiteral("Tow Invoice..."), doors.TowInvoice).Menu(showInvoices),
        door("actShowStorageInvoice", QStringLiteral("Storage Invoice..."), bool(doors.StorageInvoice),
             QStringLiteral("the storage invoice"), [carInventory] { return carInventory() > 0; },
             [carInventory] { TowDeskDoors().StorageInvoice(int(carInventory())); })
            .Menu(showInvoices),
        door("actDocManager", QStringLiteral("Document Manager..."), bool(doors.DocumentManager),
             QStringLiteral("the document manager"), [this] { return adsMaster->Active(); },
             [this] {
                 if (dm())
                     TowDeskDoors().DocumentManager(*dm(), this, rowId(adsMaster));
             })
            .Key(Qt::CTRL | Qt::Key_D),
        TListAction("actScanChargesInvoice", QStringLiteral("Charges Invoice"), R::OnlyOne,
                    [this] { ScanCallDocument(rowId(adsMaster), QStringLiteral("ChargesInvoice")); })
            .Hint(QStringLiteral("To Scan Specific Documents For Selected Tow Call..."))
            .Menu(QStringLiteral("Scan")),
        TListAction("actScanPaperFile", QStringLiteral("Paper File"), R::OnlyOne,
                    [this] { ScanCallDocument(rowId(adsMaster), QStringLiteral("PaperFile")); })
            .Hint(QStringLiteral("To Scan Specific Documents For Selected Tow Call..."))
            .Menu(QStringLiteral("Scan")),
        TListAction("actEmailDocsAsPDF", QStringLiteral("E-Mail All Documents as PDF..."), R::Always, [this] { EmailDocsAsPdf(); })
            .Menu(QStringLiteral("Reports")),
        door("actQBSync", QStringLiteral("QuickBooks Sync..."), bool(doors.QuickBooksSync), QStringLiteral("the accounting import"),
             [] { return true; },
             [this] {
                 if (dm())
                     TowDeskDoors().QuickBooksSync(*dm(), this, dm()->Session.PoolId);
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
    QAction **const slots[] = {
        &actAddFast, &actEditCallDetail, &actTowTruckStatus, &actTowDriverStatus, &actShowClosed, &actShowHoldingGrid,
        &actShowTrucksGrid, &actShowVehiclesGrid, &actTruckDispatched, &actTruckEnRoute, &actTruckOnScene, &actTruckCleared,
        &actCarInTow, &actCarArrived, &actCarCleared, nullptr, &actCloseTowCall, &actOpenTowCall, &actCancelTowCall,
        &actDeleteTowCall, nullptr, &actCarOpenInventory, &actShowAutoClubInvoice, &actShowTowCallDetails, &actShowTowInvoice,
        &actShowStorageInvoice, &actDocManager, &actScanChargesInvoice, &actScanPaperFile, &actEmailDocsAsPDF, &actQBSync,
        &actRefreshTrucks, &actRefreshCars, &actRefreshComments,
    };
    for (int i = 0; i < int(std::size(slots)); ++i) {
        if (slots[i])
            *slots[i] = a.at(i);
    }
    for (QAction *toggle : {actShowClosed, actShowHoldingGrid, actShowTrucksGrid, actShowVehiclesGrid}) {
        toggle->setCheckable(true);
        toggle->setChecked(toggle != actShowClosed);
    }

    // The row menus of the grids.
    const auto rowMenu = [](QWidget *grid, const QList<QAction *> &actions) {
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->addActions(actions);
    };
    rowMenu(gridMain, {actAdd, actAddFast, actEdit, actCancelTowCall, actCloseTowCall, actOpenTowCall, actRefreshData});
    rowMenu(gridHolding, {actAdd, actAddFast, actEdit, actCancelTowCall, actCloseTowCall, actOpenTowCall, actRefreshData});
    rowMenu(gridCars, {actEditCallDetail, actCarOpenInventory, actCarInTow, actCarArrived, actCarCleared,
                       actShowAutoClubInvoice, actShowTowCallDetails, actShowTowInvoice, actShowStorageInvoice, actRefreshCars});
    rowMenu(gridTrucks, {actEditCallDetail, actTruckDispatched, actTruckEnRoute, actTruckOnScene, actTruckCleared,
                         actRefreshTrucks});
    rowMenu(gridComments, {actEditComments, actRefreshComments});
}
