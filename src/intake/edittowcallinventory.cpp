// The tow-call editor's "Inventory" tab: moving the current item into the pool's inventory,
// opening that vehicle and unlinking it again.
#include "intake/edittowcall.h"

#include "common/zexception.h"
#include "contracts/accounting.h"
#include "contracts/inventory.h"
#include "contracts/parties.h"
#include "contracts/printing.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "intake/editcarstored.h"
#include "intake/intakeeditor.h"
#include "intake/towcalls.h"
#include "frame/datamodule/vendorfees.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Asks a yes/no question under the title of the window it belongs to. CreateInventory and
// ClearInventory put it last in their conditions, so the user is asked only after the tests before
// it have passed.
bool askedYes(QWidget *parent, const QString &question)
{
    return Interaction().AskYesNo(parent, parent->windowTitle(), question);
}

} // namespace

// The order of building matters here. The actions and adsCar come first, because
// buildInventoryPanel binds its boxes to adsCar and gives actDecodeInventoryVIN to a button. The
// signals and the first updateInventoryActions come last, because that method reaches into
// pnlInventory. adsTowCallCars must exist before the call, since both the panel and the signals
// use it.
QWidget *TfrmEditTowCall::buildInventoryTab()
{
    auto *page = Named("tshInventory", new QWidget(this));
    auto *layout = new QVBoxLayout(page);
    // The editor owns the actions, not the page, and buildMenus puts some of them into the grids'
    // popup menus as well. The name given here also becomes part of the button's name further
    // down.
    const auto action = [this](const char *name, const QString &caption) { return Named(name, new QAction(caption, this)); };
    actCreateInventory = action("actCreateInventory", QStringLiteral("Add To Inventory..."));
    actOpenInventory = action("actOpenInventory", QStringLiteral("Open Inventory"));
    actClearInventory = action("actClearInventory", QStringLiteral("Clear Inventory..."));
    actStorageInvoice = action("actStorageInvoice", QStringLiteral("Storage Invoice..."));
    // buildVehicleTab leaves its storage invoice button without an action and keeps it in this
    // member, because the action is made only here. The vehicle page therefore has to be built
    // before this one; when no button was left, the step is skipped.
    if (m_vehicleStorageInvoice)
        m_vehicleStorageInvoice->setDefaultAction(actStorageInvoice);
    actDecodeInventoryVIN = action("actDecodeInventoryVIN", QStringLiteral("..."));
    WholeCaptions({actDecodeInventoryVIN});
    actDecodeInventoryVIN->setToolTip(QStringLiteral("Decode VIN to Year, Make, Model, Body Type, Engine, Type, Class, Transmission "
                                                     "and Trim Level"));
    connect(actDecodeInventoryVIN, &QAction::triggered, this, &TfrmEditTowCall::decodeInventoryVin);
    // One dataset serves every item: readInventoryCar closes it, puts another vehicle's id into
    // the parameter and opens it again.
    adsCar = IntakeData(this, "adsCar", StoredVehicleSql(QStringLiteral("id")), QStringLiteral("PL_INVENTORY"));
    adsCar->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    // The data module is asked for at each decode, not once while the page is built. Without one
    // the result is an empty list instead of a call through a null pointer.
    DecodeVin = [this](const QString &vin) { return DataModule() ? DataModule()->DecodeVin(vin) : ParamList(); };
    // The vehicle's charges and payments open the accounting side's windows.
    actCarCharges = action("actCarCharges", QStringLiteral("Charges..."));
    actCarPayments = action("actCarPayments", QStringLiteral("Payments..."));
    QList<QWidget *> buttons;
    // The order of this list is the order of the buttons on the page. Each button takes its
    // caption and enabled state from its action, so updateInventoryActions has to switch only the
    // actions.
    const QList<QAction *> inventoryActions{actCreateInventory, actCarCharges,    actStorageInvoice,
                                            actCarPayments,     actClearInventory, actOpenInventory};
    WholeCaptions(inventoryActions);
    for (QAction *a : inventoryActions) {
        // The first three letters of the action's name are replaced: "actCarCharges" gives
        // "btnCarCharges". An action added to the list needs the same three-letter prefix, or its
        // button gets a cut name.
        auto *button = Named(qPrintable(QStringLiteral("btn") + a->objectName().mid(3)), new QToolButton(page));
        button->setDefaultAction(a);
        buttons << button;
    }
    auto *group = Named("gbInventoryActions", new QGroupBox(QStringLiteral("Actions"), page));
    auto *actions = new QHBoxLayout(group);
    actions->addLayout(ButtonRow(buttons));
    actions->addWidget(new QLabel(QStringLiteral("Current Balance:"), page));
    auto *balance = Named("txtInventoryBalance", new TDBText(page));
    // The balance is a column of the vehicle's row, so it changes on screen only when
    // readInventoryCar reads that row again.
    balance->SetDataSource(adsCar, QStringLiteral("fin_result"));
    actions->addWidget(balance);
    actions->addStretch(1);
    layout->addWidget(group);
    layout->addWidget(buildInventoryPanel(page));
    layout->addStretch(1);

    connect(actCreateInventory, &QAction::triggered, this, [this] { CreateInventory(); });
    connect(actClearInventory, &QAction::triggered, this, [this] { ClearInventory(); });
    // The tow call is posted before the vehicle's window opens, and a failed post stops the step
    // with the editor as it was. The vehicle's id is read after the post, from the current item.
    connect(actOpenInventory, &QAction::triggered, this, [this] {
        if (!PostTowCallData() || !DataModule())
            return;
        TfrmEditCarStored(DataModule(), this).Execute(ItemInventoryId(), false);
        refresh(adsTowCallCars);
        // The item usually still points to the same vehicle, so a plain call would return at its
        // first test and keep the values from before the window was opened. True forces the
        // reading.
        readInventoryCar(true);
    });
    // The vehicle's id is not tested here; updateInventoryActions enables this action only while
    // the current item has a linked vehicle. The same holds for the payments below.
    connect(actCarCharges, &QAction::triggered, this, [this] {
        if (!PostTowCallData() || !DataModule())
            return;
        TSeam<TAccountingContract>::Get().Charges({*DataModule(), this}, ItemInventoryId());
        // The balance under the buttons follows the charges.
        readInventoryCar(true);
    });
    connect(actCarPayments, &QAction::triggered, this, [this] {
        if (!PostTowCallData() || !DataModule())
            return;
        TSeam<TAccountingContract>::Get().Payments({*DataModule(), this}, ItemInventoryId());
        readInventoryCar(true);
    });
    connect(actStorageInvoice, &QAction::triggered, this, [this] {
        // The id is taken before the post and kept, so the fees and the invoice are about the
        // vehicle that was current at the click, whatever the post does to the item's row.
        const int vehicle = int(ItemInventoryId());
        // The post stands before the test of the id, so pending edits are stored even when there
        // turns out to be no vehicle to invoice.
        if (!PostTowCallData() || !DataModule() || vehicle <= 0)
            return;
        // The invoice shows the vehicle's fees as its plan prices them today.
        if (RecalcVendorFees(*DataModule(), vehicle, this))
            TSeam<TPrintingContract>::Get().StorageInvoice(vehicle);
    });
    // Two signals are needed: afterScroll covers a move to another item, afterOpen a list that was
    // read again. Both can change whether the current item has a vehicle.
    for (auto signal : {&TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterOpen})
        connect(adsTowCallCars, signal, this, &TfrmEditTowCall::updateInventoryActions);
    // Sets the first state by hand, as no signal has come yet. With the item list still closed,
    // the six actions and the panel start disabled.
    updateInventoryActions();
    return page;
}

// Builds two columns of rows over adsCar, with the short helpers below making one kind of row
// each. The group box is kept in pnlInventory so that updateInventoryActions can switch all of its
// boxes at once; placing it in a layout is left to the caller.
QWidget *TfrmEditTowCall::buildInventoryPanel(QWidget *page)
{
    pnlInventory = Named("pnlInventory", new QGroupBox(QStringLiteral("Inventory Vehicle"), page));
    auto *columns = new QHBoxLayout(pnlInventory);
    auto *left = new TFormRows(pnlInventory);
    auto *right = new TFormRows(pnlInventory);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    TAstaClientDataSet *car = adsCar;
    const auto shown = [car](TFormRows *rows, const QString &caption, const char *name, const char *field) {
        rows->AddField<TDBText>(caption, name, car, QLatin1String(field));
    };
    const auto edit = [car](TFormRows *rows, const QString &caption, const char *name, const char *field) {
        return rows->AddField<TDBEdit>(caption, name, car, QLatin1String(field));
    };
    // The caption goes on the box itself and the row's own label stays empty. Read-only is set on
    // the data link, so a locked flag still follows the vehicle's value. Legal Hold and
    // Arbitration are locked this way; the other flags can be changed here.
    const auto flag = [car](TFormRows *rows, const char *name, const char *field, const QString &caption, bool readOnly) {
        auto *box = rows->AddField<TDBCheckBox>(QString(), name, car, QLatin1String(field));
        box->setText(caption);
        box->DataLink().SetReadOnly(readOnly);
    };
    // A row with an empty caption continues the one above it: the address lines stand under
    // "Customer:" and the yard's name under "Yard:".
    for (const auto &[caption, name, field] :
         {std::tuple{"Stock #:", "txtInvCtrlNum", "ctrl_num"}, std::tuple{"Alt. Stock #:", "txtInvAltStockNum", "alt_stock_num"},
          std::tuple{"Customer:", "txtInvVendorName", "vendor_name"}, std::tuple{"", "txtInvVendorAddress", "vendor_address"},
          std::tuple{"", "txtInvVendorCsz", "vendor_csz"}, std::tuple{"Yard:", "txtInvYardShortName", "yard_short_name"},
          std::tuple{"", "txtInvYardName", "yard_name"}, std::tuple{"Off Lot:", "txtInvOffLotDate", "offlot_date"}})
        shown(left, QLatin1String(caption), name, field);
    flag(left, "chkInvLegalHold", "legal_hold", QStringLiteral("Legal Hold"), true);
    flag(left, "chkInvArbitration", "arbitration_flag", QStringLiteral("Arbitration"), true);
    left->AddField<TDBDateEdit>(QStringLiteral("Pickup Date:"), "dtpInvPickupDate", car, QStringLiteral("pickup_date"));
    auto *decode = Named("btnDecodeInventoryVIN", new QToolButton(pnlInventory));
    decode->setDefaultAction(actDecodeInventoryVIN);
    // The box accepts up to 20 characters, more than the 17 of a standard VIN.
    AddFieldWithButton(left, QStringLiteral("VIN:"), "txtInvVIN", car, QStringLiteral("vin"), decode)->setMaxLength(20);
    for (const auto &[caption, name, field] :
         {std::tuple{"Year:", "txtInvYear", "year"}, std::tuple{"Make:", "txtInvMake", "make"}, std::tuple{"Model:", "txtInvModel", "model"},
          std::tuple{"Engine:", "txtInvEngine", "engine"}, std::tuple{"Plate #:", "txtInvPlate", "license_plate_num"},
          std::tuple{"State:", "txtInvPlateState", "license_plate_state"}, std::tuple{"Body Type:", "txtInvBodyType", "body_type"},
          std::tuple{"Transmission:", "txtInvTransmission", "transmission"}, std::tuple{"Trim Level:", "txtInvTrimLevel", "trim_level"},
          std::tuple{"Car Class:", "txtInvClass", "class"}, std::tuple{"Color:", "txtInvColor", "color"}})
        edit(left, QLatin1String(caption), name, field);

    edit(right, QStringLiteral("Mileage:"), "txtInvMileage", "mileage_current");
    right->AddField<TDBComboBox>(QStringLiteral("Odometer:"), "cmbInvOdometerType", car, QStringLiteral("odometer_type"))
        ->SetItems({QStringLiteral("Analog"), QStringLiteral("Digital")});
    flag(right, "chkInvMileageActual", "mileage_actual", QStringLiteral("Actual"), false);
    flag(right, "chkInvMileageExceeds", "mileage_exceeds", QStringLiteral("Exceeds"), false);
    flag(right, "chkInvMileageExempt", "mileage_exempt", QStringLiteral("Exempt"), false);
    right->AddField<TDBComboBox>(QStringLiteral("Car Type:"), "cmbInvType", car, QStringLiteral("type"))->SetItems(StoredCarTypes());
    for (const auto &[caption, name, field] :
         {std::tuple{"Insured:", "txtInvInsured", "insured"}, std::tuple{"Claimant:", "txtInvClaimant", "claimant"},
          std::tuple{"Claim #:", "txtInvClaimNum", "claim_num"}})
        edit(right, QLatin1String(caption), name, field);
    right->AddField<TDBDateEdit>(QStringLiteral("Moved To Lot:"), "dtpInvMovedToLot", car, QStringLiteral("moved_to_lot_date"));
    right->AddField<TDBDateEdit>(QStringLiteral("Return Request:"), "dtpInvReturnRequest", car, QStringLiteral("return_request_date"));
    edit(right, QStringLiteral("Police Report #:"), "txtInvPoliceReportNum", "police_report_num");
    flag(right, "chkInvRepoCar", "repo_car", QStringLiteral("Repo Car"), false);
    flag(right, "chkInvDealerCar", "dealer_car", QStringLiteral("Dealer Car"), false);
    // This flag belongs to the tow call's item, not to the vehicle, so it is bound to
    // adsTowCallCars and is stored with the item. It still sits in pnlInventory and is disabled
    // with it while the item has no vehicle.
    right->AddField<TDBCheckBox>(QString(), "chkInvPoliceRequireRelease", adsTowCallCars, QStringLiteral("police_require_release"))
        ->setText(QStringLiteral("Require Police Release"));
    return pnlInventory;
}

// Brings adsCar in line with the current item. If the item points to vehicle 812 and adsCar is
// already open on 812, a call with false returns at once, while true posts, closes and reads 812
// again. For an item without a vehicle the dataset ends up closed.
void TfrmEditTowCall::readInventoryCar(bool again)
{
    const qint64 vehicle = ItemInventoryId();
    // The test for a positive id keeps an item without a vehicle from counting as already read; it
    // has to go on to the Close below.
    if (!again && adsCar->Active() && adsCar->ParamByName(QStringLiteral("id"))->Value().toLongLong() == vehicle && vehicle > 0)
        return;
    // The parameter still holds the previous vehicle here, so the edits are stored for the vehicle
    // they were typed for. This has to happen before Close and before the parameter changes.
    if (adsCar->Active() && adsCar->isEditing())
        adsCar->Post();
    adsCar->Close();
    if (vehicle <= 0 || !DataModule())
        return;
    adsCar->ParamByName(QStringLiteral("id"))->SetValue(vehicle);
    adsCar->Open();
    // The format is set after each Open, on the field found in the result just read. It affects
    // the display only: 1234.5 shows as 1,234.50.
    if (TField *balance = adsCar->FindField(QStringLiteral("fin_result")))
        balance->DisplayFormat = QStringLiteral("#,##0.00");
}

// Decodes the VIN of the linked vehicle, read from the dataset instead of the box. Spaces around
// it are cut and letters made capital, so " 1ab " is sent as "1AB". An empty VIN ends the step
// without a message.
void TfrmEditTowCall::decodeInventoryVin()
{
    const QString vin = IntakeValue(adsCar, "vin").toString().trimmed().toUpper();
    if (vin.isEmpty() || !DataModule())
        return;
    // The error is turned into a message here because this runs as a slot, and an exception must
    // not travel on through Qt's signal handling.
    try {
        DecodeVinIntoRow(this, *DataModule(), adsCar, DecodeVin, vin, ItemInventoryId(), true, QStringLiteral("Duplicate Found"));
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
    }
}

// Fills the menu it is given with the two scans and the document manager. The call's id is fetched
// by callId at the moment of the click, so the entries follow whichever call is open then.
void TfrmEditTowCall::BindDocumentButtons(QMenu *scans)
{
    const auto callId = [this] { return IntakeValue(adsMaster, "id").toLongLong(); };
    // The handlers keep the bare pointer to this text after the loop has ended. That works because
    // string literals live as long as the program; a text built at run time would have to be
    // captured as a QString.
    for (const char *type : {"ChargesInvoice", "PaperFile"}) {
        const bool paper = QString::fromLatin1(type) == QLatin1String("PaperFile");
        QAction *item = scans->addAction(paper ? QStringLiteral("Paper File") : QStringLiteral("Charges Invoice"));
        item->setObjectName(paper ? QStringLiteral("actScanPaperFile") : QStringLiteral("actScanChargesInvoice"));
        connect(item, &QAction::triggered, this, [this, type, callId] {
            // The post comes first and the id is read after it, so the scan is attached to a call
            // whose edits are stored.
            if (DataModule() && PostTowCallData())
                ScanTowCallDocument(*DataModule(), callId(), QLatin1String(type));
        });
    }
    scans->addSeparator();
    QAction *manager = scans->addAction(QStringLiteral("Document Manager"));
    manager->setObjectName(QStringLiteral("actDocManager"));
    manager->setShortcut(Qt::CTRL | Qt::Key_D);
    // Unlike the scans, the document manager opens without posting, so edits in progress stay
    // pending in the editor.
    connect(manager, &QAction::triggered, this, [this, callId] {
        if (DataModule())
            TSeam<TInventoryContract>::Get().TowCallDocuments({*DataModule(), this}, callId());
    });
}

namespace {

// A preview of the call's papers: its action, caption, the print it asks for and whether it
// covers every item of the call.
struct TPreview
{
    // Names a member of the editor without needing an editor. buildPreviewActions stores the new
    // action through it and updatePreviewActions reads it back, so the table can be constant and
    // shared by all editors.
    QAction *TfrmEditTowCall::*action;
    const char *name;
    const char *caption;
    // Two rows may name the same print and differ only in allItems; the handler then passes 0 as
    // the detail id for the whole call.
    void (TPrintingContract::*print)(qint64 callId, qint64 detailId);
    bool allItems;
};
// Both loops below run over this table, so a new preview needs a member in the editor and one row
// here. The exception for actAllTowInvoices in updatePreviewActions is made by hand.
const TPreview kPreviews[] = {
    {&TfrmEditTowCall::actTowInvoice, "actTowInvoice", "Tow Invoice...", &TPrintingContract::TowCallInvoice, false},
    {&TfrmEditTowCall::actAllTowInvoices, "actAllTowInvoices", "All Tow Invoices...", &TPrintingContract::TowCallInvoice, true},
    {&TfrmEditTowCall::actAutoClubInvoice, "actAutoClubInvoice", "AutoClub Invoice...", &TPrintingContract::AutoClubInvoice, false},
    {&TfrmEditTowCall::actAllAutoClubInvoices, "actAllAutoClubInvoices", "AutoClub Invoices...",
     &TPrintingContract::AutoClubInvoice, true},
    {&TfrmEditTowCall::actTowCallDetail, "actTowCallDetail", "Tow Call Detail...", &TPrintingContract::TowCallDetails, false},
    {&TfrmEditTowCall::actAllTowCallDetails, "actAllTowCallDetails", "Tow Call Details...", &TPrintingContract::TowCallDetails,
     true},
};

} // namespace

// Has to run before the pages and menus that use these actions, because they take the pointers at
// the time they are built. updatePreviewActions also needs it first, as it uses each pointer
// without a test.
void TfrmEditTowCall::buildPreviewActions()
{
    for (const TPreview &preview : kPreviews) {
        QAction *act = Named(preview.name, new QAction(QLatin1String(preview.caption), this));
        WholeCaptions({act});
        this->*preview.action = act;
        connect(act, &QAction::triggered, this, [this, preview] {
            if (!PostTowCallData())
                return;
            const int call = int(IntakeValue(adsMaster, "id").toLongLong());
            // With call 57 and item 3 current, a single preview asks for (57, 3) and its
            // counterpart for all items asks for (57, 0). Both ids are read after the post.
            const int item = preview.allItems ? 0 : int(IntakeValue(adsTowCallCars, "id").toLongLong());
            // A preview of one item does nothing without an item; a preview of the whole call
            // needs only the call's id.
            if (call > 0 && (preview.allItems || item > 0))
                (TSeam<TPrintingContract>::Get().*preview.print)(call, item);
        });
    }
}

void TfrmEditTowCall::updatePreviewActions()
{
    const bool open = adsMaster->Active() && !adsMaster->IsEmpty();
    const bool items = open && adsTowCallCars->Active() && !adsTowCallCars->IsEmpty();
    for (const TPreview &preview : kPreviews) {
        QAction *act = this->*preview.action;
        // The call's tow invoices can be shown before it has an item; the others need one.
        act->setEnabled(act == actAllTowInvoices ? open : items);
        // Qt's default tooltip drops the dots at the end of an action's text. Setting it
        // explicitly shows the caption whole.
        act->setToolTip(act->text());
    }
}

// Runs after the grids and pages are built, since it needs the three grids and also the actions
// made by buildInventoryTab. The menus hold the same action objects as the buttons, so both are
// enabled and disabled together.
void TfrmEditTowCall::buildMenus()
{
    // A null in the list means a separator. An action whose pointer is still null would therefore
    // appear as a line in the menu, without any error.
    const auto attach = [this](TDBGrid *grid, const char *name, const QList<QAction *> &actions) {
        auto *menu = Named(name, new QMenu(grid));
        for (QAction *act : actions) {
            if (act)
                menu->addAction(act);
            else
                menu->addSeparator();
        }
        // Both updates are needed, because the popup of the item list mixes the editor's own
        // actions with those of the inventory tab.
        AttachGridPopup(grid, menu, [this] {
            updateActions();
            updateInventoryActions();
        });
        return menu;
    };
    popCars = attach(gridTowCallCars, "popCars",
                     {actMarkInTow, actMarkArrived, actMarkCleared, nullptr, actAutoClubInvoice, actTowCallDetail, actTowInvoice,
                      actAllTowInvoices, actStorageInvoice, nullptr, actOpenInventory, nullptr, actRefreshCars});
    popTrucks = attach(gridTowCallTrucks, "popTrucks",
                       {actMarkTruckDispatched, actMarkTruckEnRoute, actMarkTruckOnScene, actMarkTruckCleared, nullptr,
                        actAllTowInvoices, nullptr, actRefreshTrucks});
    popPayments = attach(gridPayments, "popPayments",
                         {actAddPayment, nullptr, actTowInvoice, nullptr, actRefreshPayments, actRefreshCallData});
}

// A label has no double-click signal, so buildHeader installs the editor as event filter on the
// customer's label. Events of other watched objects go on to the base class.
bool TfrmEditTowCall::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_customerLabel && event->type() == QEvent::MouseButtonDblClick) {
        const qint64 caller = IntakeValue(adsMaster, "vendor_id").toLongLong();
        if (caller > 0 && DataModule())
            TSeam<TPartiesContract>::Get().EditVendor({*DataModule(), this}, caller);
        // The double click counts as handled even when the call has no caller yet and nothing was
        // opened.
        return true;
    }
    return TfrmEditData::eventFilter(watched, event);
}

// An empty link converts to 0, and the code here takes 0 or less as "no vehicle".
qint64 TfrmEditTowCall::ItemInventoryId() const
{
    return IntakeValue(adsTowCallCars, "inventory_id").toLongLong();
}

// Adding and the linked actions exclude each other. An item without a vehicle can only be added,
// an item with one can be opened, charged, invoiced or cleared but not added again, and without
// items all are off.
void TfrmEditTowCall::updateInventoryActions()
{
    const bool items = adsTowCallCars->Active() && !adsTowCallCars->IsEmpty();
    const bool linked = items && ItemInventoryId() > 0;
    actCreateInventory->setEnabled(items && !linked);
    for (QAction *action : {actOpenInventory, actStorageInvoice, actCarCharges, actCarPayments}) {
        action->setEnabled(linked);
        action->setToolTip(action->text());
    }
    actClearInventory->setEnabled(linked);
    // The panel edits the linked vehicle itself, whether or not its editor can be opened.
    pnlInventory->setEnabled(linked);
}

// Reads the call again after the server has changed it and returns to the same item. adsCar is
// closed first, so the panel does not go on showing a vehicle the item may no longer have.
// Reopening can move the item list off its row, hence the Locate; an invalid id skips it. The
// actions are updated last, for the row finally reached.
void TfrmEditTowCall::rereadCall(const QVariant &itemId)
{
    adsCar->Close();
    Reopen(adsMaster);
    if (itemId.isValid())
        adsTowCallCars->Locate(QStringLiteral("id"), itemId);
    updateInventoryActions();
}

// Success is judged by the item read back from the server: true means that it now has an inventory
// id. A refused question, a failed post or a missing link gives false.
bool TfrmEditTowCall::CreateInventory()
{
    TdmMain *dm = DataModule();
    // The test of the action repeats the rule of updateInventoryActions, so a direct call cannot
    // add an item that is already linked.
    if (!dm || !actCreateInventory->isEnabled()
        || !askedYes(this, QStringLiteral("Are you sure you want to add this vehicle/item to Inventory?")))
        return false;
    // The procedure works on the server from the item's id alone, so what the user has typed must
    // be stored before it runs.
    if (!PostTowCallData())
        return false;
    const QVariant item = IntakeValue(adsTowCallCars, "id");
    TAstaClientDataSet move(nullptr, dm->DataConnection());
    move.SetStoredProcName(QStringLiteral("PL_TOWCALL_TO_INVENTORY"));
    move.AddParam(QStringLiteral("ITOW_CALL_DETAIL_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(item);
    // The message is kept instead of shown at once, because the call has to be reread whether or
    // not the procedure failed.
    QString failure;
    try {
        move.ExecProc();
    } catch (const ZException &e) {
        failure = e.message();
    }
    rereadCall(item);
    // The link decides, not the exception. Without a link the user sees the server's message if
    // there was one, otherwise the general text.
    if (ItemInventoryId() <= 0) {
        Interaction().Error(this, windowTitle(),
                            failure.isEmpty() ? QStringLiteral("Inventory Items Was Not Created! Please Try Again...") : failure);
        return false;
    }
    if (askedYes(this, QStringLiteral("Do You Want To Open Car Edit Screen To Verify All Information?")))
        TfrmEditCarStored(dm, this).Execute(ItemInventoryId(), false);
    // rereadCall closed adsCar, so the panel has to be filled again, after the vehicle's window so
    // that changes made there are included.
    readInventoryCar(true);
    return true;
}

// Removes only the link and leaves the vehicle in inventory, as the first question tells the user.
// Two confirmations are asked, with the post between them.
bool TfrmEditTowCall::ClearInventory()
{
    TdmMain *dm = DataModule();
    if (!dm || !actClearInventory->isEnabled()
        || !askedYes(this, QStringLiteral("Are you sure you want to clear Link to Inventory Item?\r\n"
                                          "(Inventory Item should be deleted manually)")))
        return false;
    // The second question comes after a successful post, so answering no keeps the link but the
    // pending edits are already stored.
    if (!PostTowCallData()
        || !askedYes(this, QStringLiteral("Are You Really Sure YouWant To Do This?\r\n(It Cannot Be Undone)")))
        return false;
    const QVariant item = IntakeValue(adsTowCallCars, "id");
    ParamList params;
    params.add(QStringLiteral("id"), item);
    // The link and the moved charges change together on the server, or not at all.
    const bool done = dm->ExecSQL(QStringLiteral("select pl_tow_call_clear_inventory(:id)"), params);
    if (!done)
        Interaction().Warn(this, windowTitle(), dm->LastSQLError());
    // The call is reread after a failure too, so the screen shows what the server really holds.
    // The item's id was saved above because reopening can change the current row.
    rereadCall(item);
    return done;
}
