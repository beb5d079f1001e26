/*
 * Builds and runs the window that edits one tow call with its items, trucks, charges and payments.
 * Opening the master record triggers openCall, which reads the lists and rows for that call;
 * moving to another item then rereads its charges and payments through openItemDetails. Adding or
 * rereading rows first goes through PostTowCallData, so pending edits are written before lists
 * change under them. The flag m_readingCall silences the scroll and post handlers while the call
 * is being read. Totals come from the server, so they follow posts and deletes, not typing. The
 * free functions at the end fill an item from a VIN, an address or a ZIP code for whichever
 * dataset they are given.
 */
#include "intake/edittowcall.h"
#include "intake/towcallrules.h"

#include "common/zexception.h"
#include "frame/bases/mdichilddata.h"
#include "frame/bases/notavailable.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/mapslinks.h"
#include "intake/intakeeditor.h"
#include "intake/intakeservices.h"
#include "intake/towcallvalues.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The item query; a single item is re-read with its outer condition in place of "where 1=1".
// An item without notes is described as its invoice describes it: year, make, model and colour
// joined by single blanks, a blank kept for each part that is missing.
const QString kItemsSql = QStringLiteral(
    "select row_number() over (order by TT.id) as item_num, TT.*, (TT.total_charges-TT.total_payments) as balance from ( "
    "select A.*, coalesce(nullif(trim(A.vehicle_desc),''), concat_ws(' ',coalesce(cast(A.year as varchar),''),coalesce(A.make,''),"
    "coalesce(A.model,''),coalesce(A.color,''))) as item_description, "
    "(select T.dispatch_truck from pl_tow_call_trucks T where T.id=A.pickup_tow_call_truck_id) as towing_truck, "
    "nvl((select sum(nvl(TCC.amount,0)) from pl_tow_call_charges TCC where TCC.tow_call_detail_id = A.id),0) as total_charges, "
    "nvl((select sum(nvl(TCP.amount,0)) from pl_tow_call_payments TCP where TCP.tow_call_detail_id = A.id),0) as total_payments "
    "from pl_tow_call_details A where A.tow_call_id = :id) TT ");
// Kept apart from kItemsSql so that a condition can go between the two. The order is the same as
// the one item_num is counted in, so the numbers run 1, 2, 3 down the list.
const QString kItemsOrder = QStringLiteral(" order by TT.id");

// These two texts are shown by the charge and payment checks when the item's inventory_id is above
// zero; they block the post of a charge or a payment, not edits of the item itself.
const QString kMovedCharges = QStringLiteral("Tow Vehicle/Item is moved to Zelto Inventory.\r\nYou cannot add/edit any charges!");
const QString kMovedPayments = QStringLiteral("Tow Vehicle/Item is moved to Zelto Inventory.\r\nYou cannot add/edit any payments!");

using TowCallValues::editing;
using TowCallValues::empty;

} // namespace

// The order here matters: datasets come first because the pages and the handlers below use them,
// actions come before the bottom bar that shows them, and the signals are connected last, when
// everything the handlers touch exists.
TfrmEditTowCall::TfrmEditTowCall(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditTowCall"));
    setWindowTitle(QStringLiteral("Tow Call"));
    resize(1180, 820);
    adsMaster->SetSQL(QStringLiteral("select a.* from pl_tow_call a where a.id = :key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_TOW_CALL");
    adsMaster->PrimeFields = {QStringLiteral("ID")};

    adsTowCallCars = IntakeData(this, "adsTowCallCars", kItemsSql + QStringLiteral("where 1=1") + kItemsOrder,
                             QStringLiteral("PL_TOW_CALL_DETAILS"));
    adsTowCallTrucks = IntakeData(this, "adsTowCallTrucks",
                               // The plan's name is looked up among the caller's plans (adsTFP): a plan of
                               // another caller shows none.
                               QStringLiteral("select row_number() over (order by T.id) as truck_num, T.*, "
                                              "cast(null as text) as vtp_name "
                                              "from pl_tow_call_trucks T where T.tow_call_id = :id order by T.id"),
                               QStringLiteral("PL_TOW_CALL_TRUCKS"));
    // A second reading of the call's trucks, without a table to write to and with the plan name
    // taken straight from the plan table. It shows saved rows only, so refresh and
    // readChargeDescriptions reopen it after the trucks change.
    adsCallTrucks = IntakeData(this, "adsCallTrucks",
                            QStringLiteral("select row_number() over (order by T.id) as truck_num, T.*, "
                                           "(select P.tfp_name from pl_tow_call_tfp P where P.id = T.vtp_id) as tfp_name "
                                           "from pl_tow_call_trucks T where T.tow_call_id = :id order by T.id"));
    adsCharges = IntakeData(this, "adsCharges",
                         QStringLiteral("select C.* from pl_tow_call_charges C where C.tow_call_detail_id = :id "
                                        "order by C.the_date, C.charge_name"),
                         QStringLiteral("PL_TOW_CALL_CHARGES"));
    adsPayments = IntakeData(this, "adsPayments",
                          QStringLiteral("select P.*, PT.name as payment_type_name from pl_tow_call_payments P "
                                         "left join pl_payment_type PT on PT.id = P.payment_type_id "
                                         "where P.tow_call_detail_id = :id order by P.the_date, P.payment_type_id, P.num"),
                          QStringLiteral("PL_TOW_CALL_PAYMENTS"));
    // The same plan line comes once per truck that carries the plan; the picker's columns tell
    // them apart.
    adsChargeDescriptions = IntakeData(this, "adsChargeDescriptions", QStringLiteral(
        "select D.* from ( "
        "select (10000000000*t.id+a.id) as id, a.charge_name, a.charge_type, a.charge_comment, a.fixed_amount, "
        "a.from_name, a.to_name, a.step_unit, a.step_size, a.step_min, a.rate, a.rate_unit, "
        "a.koeff, a.min_amount, a.max_amount, 0 as global, a.tow_call_tfp_id, t.id as call_truck_id, t.dispatch_truck "
        "from pl_tow_call_tfp_detail a, pl_tow_call_tfp p, pl_tow_call_trucks t "
        "where a.tow_call_tfp_id = p.id and p.id = t.vtp_id and t.tow_call_id = :call_id "
        "union "
        "select ((-1)*FPC.id) as id, FPC.chargename as charge_name, 'Global Fee' as charge_type, "
        "'' as charge_comment, FPC.chargeamt as fixed_amount, '' as from_name, '' as to_name, "
        "'' as step_unit, null as step_size, null as step_min, null as rate, '' as rate_unit, "
        "1 as koeff, null as min_amount, null as max_amount, 1 as global, 0 as tow_call_tfp_id, "
        "0 as call_truck_id, '<Any Truck>' as dispatch_truck "
        "from pl_fp_charge FPC, pl_fp FP "
        "where FP.id = FPC.fp_id and FP.vendor_domain_id = :vendor_domain_id and upper(FP.plan_code) = 'TOW') D "
        "order by nvl(global,0), nvl(call_truck_id,0), upper(charge_name)"));
    adsVendor = IntakeData(this, "adsVendor", QStringLiteral("select v.* from vw_pl_company_vendor v where v.domain_id = "
                                                          ":vendor_domain_id order by upper(name)"));
    adsOffice = IntakeData(this, "adsOffice", QStringLiteral("select a.* from vw_pl_vendor_orgbox a where a.type = 1 and "
                                                          "a.domain_id = :domain_id order by upper(a.name)"));
    adsTFP = IntakeData(this, "adsTFP", QStringLiteral("select * from pl_tow_call_tfp where vendor_id = :id"));
    // Plans that can be used today. A missing start date counts as yesterday and a missing end
    // date as tomorrow, so open-ended plans pass; trunc compares whole days, so a plan that ends
    // today is still offered. The order by type and id decides which plan ChooseTruck finds first.
    adsTFP_Valid = IntakeData(this, "adsTFP_Valid", QStringLiteral(
        "select TP.* from pl_tow_call_tfp TP where TP.vendor_id = :id and nvl(TP.active,0) <> 0 and trunc(sysdate()) "
        "between trunc(nvl(TP.startdate, sysdate()-1)) and trunc(nvl(TP.enddate, sysdate()+1)) order by TP.tow_truck_type, TP.id"));
    // open_calls counts the truck's rows in calls of this pool without a cleared date, matching
    // names without regard to case or outer blanks. ChooseTruck reads svalue1 as the type to match
    // with a plan's tow_truck_type and svalue2 as the driver.
    adsTruck = IntakeData(this, "adsTruck", QStringLiteral(
        "select S.sdesc, S.svalue1, S.svalue2, (select count(*) from pl_tow_call_trucks T, pl_tow_call C, pl_pool P "
        "where upper(trim(T.dispatch_truck)) = upper(trim(S.sdesc)) and C.id = T.tow_call_id and C.cleared_date is null "
        "and P.id = C.pool_id and P.code = :domain_name) as open_calls "
        "from qx_string S where S.stringtype = 46 and S.skey = :domain_name order by upper(S.sdesc)"));
    adsDriver = IntakeData(this, "adsDriver", QStringLiteral("select sdesc from qx_string where stringtype = 13 and skey = "
                                                          ":domain_name order by upper(sdesc)"));
    adsCallType = IntakeData(this, "adsCallType", QStringLiteral("select sdesc from qx_string where stringtype = 47 and skey = "
                                                              ":domain_name order by upper(sdesc)"));
    adsPaymentType = IntakeData(this, "adsPaymentType", QStringLiteral("select a.id, a.name from pl_payment_type a where a.id in "
                                                                    "(1,2,3,4,8) order by a.id"));
    // One query text serves both sides, but each side has its own dataset and state parameter,
    // since an item may be picked up in one state and delivered in another.
    const QString counties = QStringLiteral("select statecode, county_code, county_name from v_pl_state_county where "
                                            "(upper(statecode)=upper(:state)) order by county_name");
    adsPickupCounty = IntakeData(this, "adsPickupCounty", counties);
    adsDeliveryCounty = IntakeData(this, "adsDeliveryCounty", counties);
    for (TAstaClientDataSet *list : {adsPickupCounty, adsDeliveryCounty})
        list->ParamByName(QStringLiteral("state"))->SetDataType(ParamType::String);
    adsTFP->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    adsTFP_Valid->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);

    auto *layout = new QVBoxLayout(pnlClient);
    auto *header = new QWidget(pnlClient);
    buildHeader(header);
    layout->addWidget(header);
    auto *split = new QSplitter(Qt::Vertical, pnlClient);
    layout->addWidget(split, 1);
    pgcTowCallCar = Named("pgcTowCallCar", new QTabWidget(split));
    buildActions();
    buildPreviewActions();
    // The order of the tabs is relied on by number: showEvent goes to 0, AddCharge to 2 and
    // AddPayment to 3. A tab put in between needs those numbers changed too.
    pgcTowCallCar->addTab(buildVehicleTab(), QStringLiteral("Vehicle"));
    pgcTowCallCar->addTab(buildRouteTab(), QStringLiteral("Route"));
    pgcTowCallCar->addTab(buildChargesTab(), QStringLiteral("Tow Charges"));
    pgcTowCallCar->addTab(buildPaymentsTab(), QStringLiteral("Payments"));
    pgcTowCallCar->addTab(buildInventoryTab(), QStringLiteral("Inventory"));
    auto *lower = new QSplitter(Qt::Horizontal, split);
    lower->addWidget(buildItems());
    lower->addWidget(buildTrucks());

    // The bottom bar: save, and the documents of the towing desk.
    auto *save = Named("btnSaveTowCall", new QToolButton(pnlBottom));
    save->setDefaultAction(actSaveTowCall);
    auto *scan = Named("btnScan", new QToolButton(pnlBottom));
    scan->setText(QStringLiteral("Scan"));
    scan->setPopupMode(QToolButton::InstantPopup);
    scan->setMenu(new QMenu(scan));
    auto *autoClub = Named("btnAutoClubInvoices", new QToolButton(pnlBottom));
    autoClub->setDefaultAction(actAllAutoClubInvoices);
    auto *details = Named("btnTowCallDetails", new QToolButton(pnlBottom));
    details->setDefaultAction(actAllTowCallDetails);
    // The buttons are placed by hand from left to right with gaps of 4. With widths 120, 50, 120
    // and 120 they start at 4, 128, 182 and 306.
    int x = 4;
    for (QWidget *w : {static_cast<QWidget *>(save), static_cast<QWidget *>(scan), static_cast<QWidget *>(autoClub),
                       static_cast<QWidget *>(details)}) {
        w->setGeometry(x, 4, w == scan ? 50 : 120, 25);
        x += w->width() + 4;
    }
    BindDocumentButtons(scan->menu());
    buildMenus();

    // Reading the call and moving between items.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditTowCall::openCall);
    // Scrolls caused by openCall filling the list are ignored, because openCall reads the details
    // itself once at its end. Without the flag the charges and payments could be read before the
    // call's other rows are there.
    connect(adsTowCallCars, &TAstaClientDataSet::afterScroll, this, [this] {
        if (!m_readingCall)
            openItemDetails();
    });
    // The same six datasets decide in updateActions whether saving is possible. A dataset added to
    // one of the two lists belongs in the other as well, or the save button would not follow its
    // edits.
    for (TAstaClientDataSet *data : {adsMaster, adsTowCallCars, adsTowCallTrucks, adsCharges, adsPayments, adsCar})
        connect(data, &TAstaClientDataSet::stateChanged, this, &TfrmEditTowCall::updateActions);
    // A charge's and a payment's checks hold for every post, a move to another row included.
    adsCharges->CheckBeforePost = [this] { return passes(ChargeCheckMessage()); };
    adsPayments->CheckBeforePost = [this] { return passes(PaymentCheckMessage()); };
    for (TAstaClientDataSet *data : {adsTowCallCars, adsTowCallTrucks, adsCharges, adsPayments})
        connect(data, &TAstaClientDataSet::afterScroll, this, &TfrmEditTowCall::updateActions);
    connect(adsCharges, &TAstaClientDataSet::afterScroll, this, &TfrmEditTowCall::showChargePanels);
    connect(adsCharges, &TAstaClientDataSet::afterOpen, this, &TfrmEditTowCall::showChargePanels);
    // Any change of the trucks changes the charge descriptions on offer.
    for (auto signal : {&TAstaClientDataSet::afterPost, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterDelete})
        connect(adsTowCallTrucks, signal, this, [this] {
            // openCall reads the descriptions itself before it opens the trucks, so the scrolls of
            // that opening must not read them again.
            if (!m_readingCall)
                readChargeDescriptions();
        });
    // Plans belong to a caller, so a new caller makes both plan lists stale. They are reread as
    // soon as the field changes, before the call is posted, because the truck's plan name and
    // ChooseTruck look in them.
    connect(adsMaster, &TAstaClientDataSet::fieldChanged, this, [this](int column) {
        if (adsMaster->Field(column)->FieldName().compare(QLatin1String("vendor_id"), Qt::CaseInsensitive) == 0) {
            readChargeDescriptions();
            for (TAstaClientDataSet *plans : {adsTFP, adsTFP_Valid}) {
                plans->ParamByName(QStringLiteral("id"))->SetValue(callValue("vendor_id"));
                Reopen(plans);
            }
        }
    });
    // Each side's county list follows its state.
    connect(adsTowCallCars, &TAstaClientDataSet::fieldChanged, this, [this](int column) {
        const QString name = adsTowCallCars->Field(column)->FieldName().toLower();
        if (name == QLatin1String("pickup_state") || name == QLatin1String("delivery_state"))
            readCounties();
    });
    // The user can change the type without leaving the row, so no scroll would come to switch the
    // measuring panels.
    connect(adsCharges, &TAstaClientDataSet::fieldChanged, this, [this](int column) {
        if (adsCharges->Field(column)->FieldName().compare(QLatin1String("charge_type"), Qt::CaseInsensitive) == 0)
            showChargePanels();
    });
    // The sums are taken from the stored rows, so they are read again only once a row has been
    // written or removed. updateTotals sets the two labels, and refreshItemRow brings the item's
    // own totals and balance into the grid.
    for (TAstaClientDataSet *data : {adsCharges, adsPayments})
        for (auto signal : {&TAstaClientDataSet::afterPost, &TAstaClientDataSet::afterDelete})
            connect(data, signal, this, [this] {
                updateTotals();
                refreshItemRow();
            });
}

// The captions given to the mark actions are only their starting texts; updateActions switches
// each between "Set" and "Clear" according to its date.
void TfrmEditTowCall::buildActions()
{
    const auto action = [this](const char *name, const QString &caption) { return Named(name, new QAction(caption, this)); };
    actMarkTruckDispatched = action("actMarkTruckDispatched", QStringLiteral("Set Dispatched"));
    actMarkTruckEnRoute = action("actMarkTruckEnRoute", QStringLiteral("Set En-Route"));
    actMarkTruckOnScene = action("actMarkTruckOnScene", QStringLiteral("Set On-Scene"));
    actMarkTruckCleared = action("actMarkTruckCleared", QStringLiteral("Set Cleared"));
    actMarkInTow = action("actMarkInTow", QStringLiteral("Set In-Tow"));
    actMarkArrived = action("actMarkArrived", QStringLiteral("Set Arrived"));
    actMarkCleared = action("actMarkCleared", QStringLiteral("Set Cleared"));
    actRefreshCars = action("actRefreshCars", QStringLiteral("Refresh Cars"));
    actRefreshTrucks = action("actRefreshTrucks", QStringLiteral("Refresh Trucks"));
    actRefreshCharges = action("actRefreshCharges", QStringLiteral("Refresh Charges"));
    actRefreshPayments = action("actRefreshPayments", QStringLiteral("Refresh Payments"));
    actSaveTowCall = action("actSaveTowCall", QStringLiteral("Save Tow Call"));
    actAddCharge = action("actAddCharge", QStringLiteral("Add Charge"));
    actRecalculate = action("actRecalculate", QStringLiteral("Recalculate"));
    actRecalculateAll = action("actRecalculateAll", QStringLiteral("Recalculate All"));
    actRefreshCallData = action("actRefreshCallData", QStringLiteral("Refresh Call Data"));
    actAddPayment = action("actAddPayment", QStringLiteral("Add Payment"));
    actSavePayment = action("actSavePayment", QStringLiteral("Save Payment"));
    actRefreshCarTotals = action("actRefreshCarTotals", QStringLiteral("Refresh Balance"));
    actClearPayeeId = action("actClearPayeeId", QStringLiteral("Clear..."));
    actClearPayee = action("actClearPayee", QStringLiteral("Clear..."));
    actDecodeVIN = action("actDecodeVIN", QStringLiteral("..."));
    WholeCaptions({actClearPayeeId, actClearPayee, actDecodeVIN});

    const std::pair<QAction *, const char *> truckMarks[] = {{actMarkTruckDispatched, "dispatch_date"},
                                                             {actMarkTruckEnRoute, "enroute_date"},
                                                             {actMarkTruckOnScene, "onscene_date"},
                                                             {actMarkTruckCleared, "cleared_date"}};
    // The column is copied by an init-capture, since C++17 does not let a lambda capture a
    // structured binding by name. The copied pointer stays valid because it points to a string
    // literal.
    for (const auto &[act, column] : truckMarks)
        connect(act, &QAction::triggered, this, [this, column = column] { toggleMark(adsTowCallTrucks, column, actRefreshTrucks); });
    connect(actMarkInTow, &QAction::triggered, this, [this] { toggleMark(adsTowCallCars, "intow_date", actRefreshCars); });
    connect(actMarkArrived, &QAction::triggered, this, [this] { toggleMark(adsTowCallCars, "arrived_date", actRefreshCars); });
    connect(actMarkCleared, &QAction::triggered, this, [this] { toggleMark(adsTowCallCars, "cleared_date", actRefreshCars); });
    connect(actRefreshCars, &QAction::triggered, this, [this] { refresh(adsTowCallCars); });
    connect(actRefreshTrucks, &QAction::triggered, this, [this] { refresh(adsTowCallTrucks); });
    connect(actRefreshCharges, &QAction::triggered, this, [this] { refresh(adsCharges); });
    connect(actRefreshPayments, &QAction::triggered, this, [this] { refresh(adsPayments); });
    // A refused charge or payment stops here, before the rereads, so the row that was refused
    // keeps its typed values on screen.
    connect(actSaveTowCall, &QAction::triggered, this, [this] {
        if (!PostTowCallData())
            return;
        refresh(adsTowCallTrucks);
        refresh(adsTowCallCars);
    });
    connect(actAddCharge, &QAction::triggered, this, &TfrmEditTowCall::AddCharge);
    connect(actRecalculate, &QAction::triggered, this, &TfrmEditTowCall::recalculate);
    connect(actRecalculateAll, &QAction::triggered, this, &TfrmEditTowCall::recalculateAll);
    connect(actRefreshCallData, &QAction::triggered, this, &TfrmEditTowCall::refreshCallData);
    connect(actAddPayment, &QAction::triggered, this, &TfrmEditTowCall::AddPayment);
    // Only a payment being edited is posted; with none pending the action just rereads. If the
    // check refuses the payment, the focus stays where it is so that it can be corrected.
    connect(actSavePayment, &QAction::triggered, this, [this] {
        if (editing(adsPayments) && !PostPayment())
            return;
        refresh(adsTowCallCars);
        gridPayments->setFocus();
    });
    connect(actRefreshCarTotals, &QAction::triggered, this, &TfrmEditTowCall::refreshItemRow);
    // Removes only the link to the office. The payee's name and address, copied into the item by
    // ChoosePayee, stay as they are; actClearPayee is the one that empties them too.
    connect(actClearPayeeId, &QAction::triggered, this, [this] {
        if (!Interaction().AskYesNo(this, windowTitle(),
                                    QStringLiteral("Are you sure you want to Clear Payee For This Car/Item?")) ||
            !adsTowCallCars->Active() || adsTowCallCars->IsEmpty())
            return;
        setItem("invoice_orgbox_id", QVariant());
        adsTowCallCars->Post();
    });
    connect(actClearPayee, &QAction::triggered, this, [this] {
        if (!Interaction().AskYesNo(this, windowTitle(),
                                    QStringLiteral("Are you sure you want to Clear All Payee Info For This Car/Item?")) ||
            !adsTowCallCars->Active() || adsTowCallCars->IsEmpty())
            return;
        // These are the link and the five columns that ChoosePayee fills. A column added to its
        // copies must be added here, or it would survive the clearing.
        for (const char *column : {"invoice_orgbox_id", "payee_name", "payee_address", "payee_city", "payee_state", "payee_zip"})
            setItem(column, QVariant());
        adsTowCallCars->Post();
    });
    connect(actDecodeVIN, &QAction::triggered, this, [this] {
        if (!DataModule())
            return;
        ApplyVinDecode(DataModule()->DecodeVin(txtVIN->text()));
    });
}

// ---- Opening and reading -----------------------------------------------------------------

void TfrmEditTowCall::PrepareData()
{
    // The call's rows are read as the master opens, which the base does for a new call.
    if (TdmMain *dm = DataModule()) {
        // Every dataset that is a direct child of the editor gets the connection, so a new one
        // needs no entry here. FinishEdit finds the datasets to close by the same search.
        for (TAstaClientDataSet *data : findChildren<TAstaClientDataSet *>(QString(), Qt::FindDirectChildrenOnly))
            data->SetConnection(dm->DataConnection());
    }
    // Comes last because opening the master runs openCall at once, which opens the other datasets
    // and needs their connections set.
    TfrmEditData::PrepareData();
}

// Fills a new call's row without posting it. The id is drawn from the sequence now and not left to
// the insert, because items and trucks store it in tow_call_id.
void SetNewTowCallDefaults(TdmMain *dm, TAstaClientDataSet *call)
{
    // One reading of the clock serves both dates, so the received and the created time of a new
    // call are equal.
    const QDateTime now = QDateTime::currentDateTime();
    call->FieldByName(QStringLiteral("id"))->SetValue(dm->NextSequenceValue(QStringLiteral("seq_pl_tow_call")));
    call->FieldByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    call->FieldByName(QStringLiteral("received_date"))->SetAsDateTime(now);
    call->FieldByName(QStringLiteral("created_date_local"))->SetAsDateTime(now);
    call->FieldByName(QStringLiteral("received_by"))->SetValue(dm->Session.LoginName);
}

// Returns one line for each missing entry, and an empty list when the header is complete. Both the
// stored value and the text on screen must be there: a vendor id of 812 whose box shows nothing
// still counts as not selected. A null id converts to 0 and is refused too.
QStringList TowCallHeaderProblems(const QVariant &vendorId, const QString &vendorText, const QVariant &callType,
                                  const QString &callTypeText)
{
    QStringList problems;
    if (vendorId.toLongLong() == 0 || vendorText.isEmpty())
        problems << QStringLiteral(" - Caller/Vendor must be selected!");
    if (empty(callType) || callTypeText.isEmpty())
        problems << QStringLiteral(" - Call Type must be selected!");
    return problems;
}

void TfrmEditTowCall::SetNewRecordDefaults()
{
    SetNewTowCallDefaults(DataModule(), adsMaster);
}

void TfrmEditTowCall::showEvent(QShowEvent *event)
{
    TfrmEditData::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is restored
    // after being minimised. Rereading then would also throw the user back to the first tab.
    if (event->spontaneous())
        return;
    const QString pool = DataModule() ? DataModule()->Session.PoolCode : QString();
    // These lists depend on the pool and not on the call, so they are read on showing the window
    // and are not part of openCall.
    for (TAstaClientDataSet *list : {adsDriver, adsTruck, adsCallType}) {
        list->ParamByName(QStringLiteral("domain_name"))->SetValue(pool);
        Reopen(list);
    }
    pgcTowCallCar->setCurrentIndex(0);
    cmbVendor->setFocus();
}

// Runs each time the master has opened, for a new call as well as a stored one. It reads the lists
// first and the call's own rows after them, then the details of the current item.
void TfrmEditTowCall::openCall()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    m_readingCall = true;
    const QVariant call = callValue("id");
    const int domain = dm->Session.VendorDomainId;
    Reopen(adsPaymentType);
    adsOffice->ParamByName(QStringLiteral("domain_id"))->SetValue(domain);
    Reopen(adsOffice);
    adsVendor->ParamByName(QStringLiteral("vendor_domain_id"))->SetValue(domain);
    Reopen(adsVendor);
    // The plans are read before the trucks below, since a truck row carries only vtp_id and its
    // plan name is looked up in adsTFP.
    for (TAstaClientDataSet *plans : {adsTFP, adsTFP_Valid}) {
        plans->ParamByName(QStringLiteral("id"))->SetValue(callValue("vendor_id"));
        Reopen(plans);
    }
    readChargeDescriptions();
    for (TAstaClientDataSet *data : {adsCallTrucks, adsTowCallTrucks, adsTowCallCars}) {
        data->ParamByName(QStringLiteral("id"))->SetValue(call);
        Reopen(data);
    }
    // The flag is dropped only after the last list is open. From here on scrolls count again, and
    // the details are read once for the item the list stands on.
    m_readingCall = false;
    openItemDetails();
    updateActions();
}

void TfrmEditTowCall::readCounties()
{
    const std::pair<TAstaClientDataSet *, const char *> sides[] = {{adsPickupCounty, "pickup_state"},
                                                                  {adsDeliveryCounty, "delivery_state"}};
    for (const auto &[list, state] : sides) {
        const QString code = itemValue(state).toString().trimmed();
        // A side whose state has not changed keeps its list, so editing the pickup state does not
        // query the delivery counties. The comparison minds case though the query does not: going
        // from "FL" to "fl" reads the same counties again.
        if (list->Active() && list->ParamByName(QStringLiteral("state"))->AsString() == code)
            continue;
        list->ParamByName(QStringLiteral("state"))->SetValue(code);
        Reopen(list);
    }
}

// Brings everything that hangs on the current item in line with it. It is called at the end of
// openCall and on each later scroll of the items.
void TfrmEditTowCall::openItemDetails()
{
    readCounties();
    const QVariant item = itemValue("id");
    for (TAstaClientDataSet *data : {adsCharges, adsPayments}) {
        // With no current item the key becomes 0, so that both lists are still reopened and do not
        // go on showing the rows of the item before.
        data->ParamByName(QStringLiteral("id"))->SetValue(item.isValid() ? item : QVariant(0));
        Reopen(data);
    }
    updateTotals();
    readInventoryCar();
    updateActions();
}

void TfrmEditTowCall::readChargeDescriptions()
{
    if (!DataModule() || !adsMaster->Active())
        return;
    adsChargeDescriptions->ParamByName(QStringLiteral("call_id"))->SetValue(callValue("id"));
    adsChargeDescriptions->ParamByName(QStringLiteral("vendor_domain_id"))->SetValue(DataModule()->Session.VendorDomainId);
    Reopen(adsChargeDescriptions);
    // On the first reading this list is still closed and has no call id yet; openCall opens it a
    // little later with the right one.
    if (adsCallTrucks->Active())
        Reopen(adsCallTrucks);
}

// Rereads a list without losing edits or the user's place. The id is noted first, pending rows are
// posted, and after the reopening the same row is found again; if it is gone, the list goes to its
// first row. A refused post leaves the list untouched.
void TfrmEditTowCall::refresh(TAstaClientDataSet *dataSet)
{
    const QVariant id = IntakeValue(dataSet, "id");
    if (!PostTowCallData())
        return;
    Reopen(dataSet);
    if (!id.isValid() || !dataSet->Locate(QStringLiteral("id"), id))
        dataSet->First();
    if (dataSet == adsTowCallTrucks)
        Reopen(adsCallTrucks);
}

// The current item's totals come back from the server without writing the item.
void TfrmEditTowCall::refreshItemRow()
{
    const QVariant item = itemValue("id");
    // An item being edited is left alone, because replacing its row with the server's values would
    // wipe out what has been typed.
    if (!item.isValid() || editing(adsTowCallCars))
        return;
    try {
        TAstaClientDataSet one;
        one.SetConnection(adsTowCallCars->Connection());
        // The filter works before row_number is counted, so the one row that comes back has
        // item_num 1 even if it is the third item of the call. That is why the first value is put
        // back below.
        one.SetSQL(kItemsSql + QStringLiteral("\r\nwhere TT.id=:item"));
        one.ParamByName(QStringLiteral("id"))->SetValue(callValue("id"));
        one.ParamByName(QStringLiteral("item"))->SetValue(item);
        one.Open();
        // An item that is not stored on the server gives no row; the grid then keeps what it
        // shows.
        if (one.IsEmpty())
            return;
        QVariantList values;
        // The values are matched by column name but stored in the grid's column order, which
        // ReplaceCurrentRow needs. A column the answer lacks keeps its present value.
        for (int c = 0; c < adsTowCallCars->FieldCount(); ++c) {
            const TField *field = one.FindField(adsTowCallCars->Field(c)->FieldName());
            values << (field ? field->Value() : adsTowCallCars->Field(c)->Value());
        }
        // The row number is the item's place in the whole call, not in this one-row answer.
        values[0] = adsTowCallCars->Field(0)->Value();
        adsTowCallCars->ReplaceCurrentRow(values);
    } catch (const ZException &) {
        // The totals stay as they were; the next refresh reads them again.
    }
}

// The sums are asked from the server, so a charge or payment still being typed is not counted
// until it is posted. Without an item both labels read 0.00.
void TfrmEditTowCall::updateTotals()
{
    const auto total = [this](const QString &table) {
        const QVariant item = itemValue("id");
        if (!item.isValid() || !DataModule())
            return QStringLiteral("0.00");
        // A table name cannot be bound as a parameter, so it is put into the text; it is one of
        // the two literals passed below, and the item id goes in as a number.
        const QString sum = DataModule()->GetSQLValue(
            QStringLiteral("select sum(nvl(C.amount,0)) as amt from %1 C where C.tow_call_detail_id=%2").arg(table).arg(item.toLongLong()));
        // An item without rows has a null sum, which is no decimal text, and so is shown as zero.
        return Money::fromDecimalText(sum).value_or(Money()).format();
    };
    lblChargesTotal->setText(total(QStringLiteral("pl_tow_call_charges")));
    lblPaymentsTotal->setText(total(QStringLiteral("pl_tow_call_payments")));
}

// Sets captions and enabled states from the current rows alone, so it can be called at any moment
// and as often as needed. It is tied to state changes and scrolls, and methods that change data
// call it directly too.
void TfrmEditTowCall::updateActions()
{
    const bool items = adsTowCallCars->Active() && !adsTowCallCars->IsEmpty();
    const bool trucks = adsTowCallTrucks->Active() && !adsTowCallTrucks->IsEmpty();
    const bool charges = items && adsCharges->Active() && !adsCharges->IsEmpty();
    // The caption tells what a click will do: an item without arrived_date offers "Set Arrived",
    // one that has it offers "Clear Arrived". toggleMark makes the same choice from the same date.
    const auto caption = [](QAction *act, const QVariant &date, const QString &what) {
        act->setText((empty(date) ? QStringLiteral("Set ") : QStringLiteral("Clear ")) + what);
    };
    caption(actMarkCallCleared, callValue("cleared_date"), QStringLiteral("Cleared"));
    caption(actMarkCallCanceled, callValue("cancel_date"), QStringLiteral("Cancel"));
    caption(actMarkTruckDispatched, truckValue("dispatch_date"), QStringLiteral("Dispatched"));
    caption(actMarkTruckEnRoute, truckValue("enroute_date"), QStringLiteral("En-Route"));
    caption(actMarkTruckOnScene, truckValue("onscene_date"), QStringLiteral("On-Scene"));
    caption(actMarkTruckCleared, truckValue("cleared_date"), QStringLiteral("Cleared"));
    caption(actMarkInTow, itemValue("intow_date"), QStringLiteral("In-Tow"));
    caption(actMarkArrived, itemValue("arrived_date"), QStringLiteral("Arrived"));
    caption(actMarkCleared, itemValue("cleared_date"), QStringLiteral("Cleared"));
    for (QAction *act : {actMarkTruckDispatched, actMarkTruckEnRoute, actMarkTruckOnScene, actMarkTruckCleared})
        act->setEnabled(trucks);
    for (QAction *act : {actMarkInTow, actMarkArrived, actMarkCleared, actAddCharge, actAddPayment, actRefreshCarTotals})
        act->setEnabled(items);
    actRecalculateAll->setEnabled(charges);
    actRecalculate->setEnabled(recalculateEnabled());
    actRefreshCallData->setEnabled(refreshCallDataEnabled());
    updatePreviewActions();
    actSaveTowCall->setEnabled(editing(adsMaster) || editing(adsTowCallCars) || editing(adsTowCallTrucks) || editing(adsCharges)
                               || editing(adsPayments) || editing(adsCar));
}

void TfrmEditTowCall::showChargePanels()
{
    const QString type = chargeValue("charge_type").toString();
    // The truck can be chosen only while charge_id is null, zero or negative; a positive one locks
    // the box.
    cmbTruckDesc->setEnabled(chargeValue("charge_id").toLongLong() <= 0);
    const std::pair<QWidget *, const char *> panels[] = {
        {pnlTime, "Time"}, {pnlCustomTime, "Custom Time"}, {pnlDistance, "Distance"}, {pnlCustomDistance, "Custom Distance"}};
    // The type equals at most one of the four names, so at most one panel shows. The step fields
    // are shared by all four and appear with any of them; for a type such as "Global Fee"
    // everything here is hidden.
    bool measured = false;
    for (const auto &[panel, name] : panels) {
        panel->setVisible(type == QLatin1String(name));
        measured = measured || type == QLatin1String(name);
    }
    pnlSteps->setVisible(measured);
    updateActions();
}

// ---- Values ------------------------------------------------------------------------------

QVariant TfrmEditTowCall::callValue(const char *column) const
{
    return IntakeValue(adsMaster, column);
}

QVariant TfrmEditTowCall::itemValue(const char *column) const
{
    return IntakeValue(adsTowCallCars, column);
}

QVariant TfrmEditTowCall::truckValue(const char *column) const
{
    return IntakeValue(adsTowCallTrucks, column);
}

QVariant TfrmEditTowCall::chargeValue(const char *column) const
{
    return IntakeValue(adsCharges, column);
}

// Changes one column and leaves the row in edit mode, so several calls make up one pending change.
// Posting is up to the caller or to the next PostTowCallData.
void TfrmEditTowCall::setItem(const char *column, const QVariant &value)
{
    if (!adsTowCallCars->isEditing())
        adsTowCallCars->Edit();
    adsTowCallCars->FieldByName(QLatin1String(column))->SetValue(value);
}

// Works on the charge row as setItem does on the item; the change stays pending, and the charge
// checks run only when it is posted.
void TfrmEditTowCall::setCharge(const char *column, const QVariant &value)
{
    if (!adsCharges->isEditing())
        adsCharges->Edit();
    adsCharges->FieldByName(QLatin1String(column))->SetValue(value);
}

// ---- Posting, checks and guards ----------------------------------------------------------

bool TfrmEditTowCall::PostTowCallData()
{
    // The call, items and trucks are written first because charges store the ids of an item and a
    // truck, and payments the id of an item.
    for (TAstaClientDataSet *data : {adsMaster, adsTowCallCars, adsTowCallTrucks, adsCar})
        if (editing(data))
            data->Post();
    // A dataset that is not being edited counts as done. If the charge is refused, the payment is
    // not tried, and false tells the caller not to reread or append anything.
    return (!editing(adsCharges) || PostCharge()) && (!editing(adsPayments) || PostPayment());
}

// Turns a check's text into a yes or no for CheckBeforePost: an empty text passes silently, any
// other is shown to the user and refuses the post.
bool TfrmEditTowCall::passes(const QString &message)
{
    if (message.isEmpty())
        return true;
    Interaction().Error(this, windowTitle(), message);
    return false;
}

// Only EAbort is turned into false, since it stands for a quiet stop whose message the check has
// already shown. Any other exception, such as a database error, goes on to the caller.
bool TfrmEditTowCall::postChecked(TAstaClientDataSet *dataSet)
{
    try {
        dataSet->Post();
    } catch (const EAbort &) {
        return false;
    }
    return true;
}

// Each test overwrites the text of the one before, so the last rule broken is the one reported.
// With both date and truck empty the user reads "Truck cannot be empty."; the inventory text
// appears only when all four fields are filled. The order of the tests is thus their priority.
QString TfrmEditTowCall::ChargeCheckMessage() const
{
    QString message;
    if (itemValue("inventory_id").toLongLong() > 0)
        message = kMovedCharges;
    if (empty(chargeValue("the_date")))
        message = QStringLiteral("Charge Date cannot be empty.");
    if (empty(chargeValue("charge_name")))
        message = QStringLiteral("Charge Name cannot be empty.");
    if (empty(chargeValue("charge_type")))
        message = QStringLiteral("Charge Type cannot be empty.");
    if (empty(chargeValue("tow_call_truck_id")))
        message = QStringLiteral("Truck cannot be empty.");
    return message;
}

// Follows the same last-one-wins order as the charge check, so a missing amount hides the other
// texts. A null amount converts to 0 and is refused like a typed 0, while a negative amount
// passes.
QString TfrmEditTowCall::PaymentCheckMessage() const
{
    QString message;
    if (itemValue("inventory_id").toLongLong() > 0)
        message = kMovedPayments;
    if (empty(IntakeValue(adsPayments, "the_date")))
        message = QStringLiteral("Payment Date cannot be empty.");
    if (empty(IntakeValue(adsPayments, "num")))
        message = QStringLiteral("Document Number cannot be empty.");
    if (IntakeValue(adsPayments, "amount").toDouble() == 0)
        message = QStringLiteral("Amount cannot be empty.");
    return message;
}

bool TfrmEditTowCall::PostCharge()
{
    return postChecked(adsCharges);
}

bool TfrmEditTowCall::PostPayment()
{
    return postChecked(adsPayments);
}

bool TfrmEditTowCall::ValidateData()
{
    // The base check is run first and its result kept, not returned at once, so that the user gets
    // its messages and the header's problems together.
    bool valid = TfrmEditData::ValidateData();
    const QStringList problems =
        TowCallHeaderProblems(callValue("vendor_id"), cmbVendor->currentText(), callValue("call_type"), cmbCallType->currentText());
    for (const QString &problem : problems)
        AddValidationMessage(problem);
    return valid && problems.isEmpty();
}

void TfrmEditTowCall::FinishEdit(int modalResult)
{
    if (modalResult != ModalResult::Cancel) {
        // A refused charge or payment keeps the editor open with its message, said before
        // anything is written.
        for (TAstaClientDataSet *data : {adsCharges, adsPayments})
            if (editing(data) && !data->CheckBeforePost())
                throw EAbort();
        // Runs after both checks above have passed and before the base finishes the edit, so the
        // rows under the call are written while all datasets are still open.
        PostTowCallData();
    } else {
        // Unposted rows are dropped; the call of a cancelled insert goes with everything under it.
        for (TAstaClientDataSet *data : {adsPayments, adsCharges, adsTowCallTrucks, adsTowCallCars})
            if (editing(data))
                data->Cancel();
    }
    // The base goes first because it still deals with the master. Only then are the other datasets
    // closed; adsMaster is left out of that loop.
    TfrmEditData::FinishEdit(modalResult);
    for (TAstaClientDataSet *data : findChildren<TAstaClientDataSet *>(QString(), Qt::FindDirectChildrenOnly))
            if (data != adsMaster)
                data->Close();
}

// Pending rows are posted before the new one is appended, and a refusal there cancels the adding.
// The new item itself stays unposted, for the user to fill in.
void TfrmEditTowCall::AddItem()
{
    if (!PostTowCallData())
        return;
    const qint64 id = DataModule()->NextSequenceValue(QStringLiteral("seq_pl_tow_call_details"));
    adsTowCallCars->Append();
    adsTowCallCars->FieldByName(QStringLiteral("id"))->SetValue(id);
    adsTowCallCars->FieldByName(QStringLiteral("tow_call_id"))->SetValue(callValue("id"));
    // The payee defaults to the caller's first office by name.
    const qint64 caller = callValue("vendor_id").toLongLong();
    for (int row = 0; caller > 0 && row < adsOffice->RecordCount(); ++row) {
        // adsOffice is sorted by name, so the first match is the office wanted and the loop ends
        // there. A call without a caller skips the loop and leaves the payee empty.
        if (adsOffice->CellValue(row, adsOffice->FieldByName(QStringLiteral("vendor_id"))->Index()).toLongLong() == caller) {
            ChoosePayee(adsOffice->CellValue(row, adsOffice->FieldByName(QStringLiteral("id"))->Index()));
            break;
        }
    }
}

void TfrmEditTowCall::AddTruck()
{
    if (!PostTowCallData())
        return;
    // The id is drawn before the row is appended, so the truck can be referred to by charges and
    // by an item's pickup_tow_call_truck_id.
    const qint64 id = DataModule()->NextSequenceValue(QStringLiteral("seq_pl_tow_call_trucks"));
    adsTowCallTrucks->Append();
    adsTowCallTrucks->FieldByName(QStringLiteral("id"))->SetValue(id);
    adsTowCallTrucks->FieldByName(QStringLiteral("tow_call_id"))->SetValue(callValue("id"));
}

void TfrmEditTowCall::AddCharge()
{
    // A charge hangs on an item, so without a current item nothing happens.
    if (!itemValue("id").isValid() || !PostTowCallData())
        return;
    const qint64 id = DataModule()->NextSequenceValue(QStringLiteral("seq_pl_tow_call_charges"));
    adsCharges->Append();
    adsCharges->FieldByName(QStringLiteral("id"))->SetValue(id);
    adsCharges->FieldByName(QStringLiteral("tow_call_detail_id"))->SetValue(itemValue("id"));
    // The truck that is current in the truck grid is proposed. If there is none the field stays
    // empty, and the check refuses the charge until a truck is chosen.
    adsCharges->FieldByName(QStringLiteral("tow_call_truck_id"))->SetValue(truckValue("id"));
    adsCharges->FieldByName(QStringLiteral("koeff"))->SetValue(1);
    pgcTowCallCar->setCurrentIndex(2);
    cmbChargeDesc->setFocus();
}

void TfrmEditTowCall::AddPayment()
{
    if (!itemValue("id").isValid() || !PostTowCallData())
        return;
    TdmMain *dm = DataModule();
    const qint64 id = dm->NextSequenceValue(QStringLiteral("seq_pl_tow_call_payments"));
    adsPayments->Append();
    adsPayments->FieldByName(QStringLiteral("id"))->SetValue(id);
    adsPayments->FieldByName(QStringLiteral("tow_call_detail_id"))->SetValue(itemValue("id"));
    adsPayments->FieldByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    adsPayments->FieldByName(QStringLiteral("user_id"))->SetValue(dm->Session.UserId);
    // Only the day counts, so the time is set to midnight. The number and the amount are left
    // empty on purpose of the check: the payment cannot be posted until the user has typed both.
    adsPayments->FieldByName(QStringLiteral("the_date"))->SetAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    // The value must be one of the ids that adsPaymentType reads (1, 2, 3, 4, 8), or the type
    // would not be found in that list.
    adsPayments->FieldByName(QStringLiteral("payment_type_id"))->SetValue(2);
    pgcTowCallCar->setCurrentIndex(3);
    // The new payment is typed from its date on.
    if (QWidget *date = findChild<QWidget *>(QStringLiteral("dtpPaymentDate")))
        date->setFocus();
}

bool TfrmEditTowCall::DeleteItem()
{
    // Keeps at least one item under the call. The count is that of the loaded list, and the
    // refusal comes before the navigator is asked to delete.
    if (adsTowCallCars->RecordCount() <= 1) {
        Interaction().Error(this, windowTitle(), QStringLiteral("You Cannot Delete The Last Vehicle/Item!"));
        return false;
    }
    return navCars->DeleteRow();
}

bool TfrmEditTowCall::DeleteTruck()
{
    // The same rule as for items. A deletion that goes through fires afterDelete, which rereads
    // the charge descriptions, so lines offered through that truck's plan disappear.
    if (adsTowCallTrucks->RecordCount() <= 1) {
        Interaction().Error(this, windowTitle(), QStringLiteral("You Cannot Delete The Last Truck!"));
        return false;
    }
    return navTrucks->DeleteRow();
}

// ---- Marks, trucks, payee, decodes, addresses --------------------------------------------

void TfrmEditTowCall::toggleMark(TAstaClientDataSet *dataSet, const char *column, QAction *after)
{
    if (!dataSet->Active() || dataSet->IsEmpty())
        return;
    if (!dataSet->isEditing())
        dataSet->Edit();
    TField *field = dataSet->FieldByName(QLatin1String(column));
    // The present value decides the direction: an empty date is stamped, a filled one is cleared.
    // The result is remembered because the truck link below must go the same way.
    const bool set = field->IsNull();
    if (set)
        field->SetAsDateTime(TowCallRules::StepStamp(QDateTime::currentDateTime()));
    else
        field->Clear();
    // The truck then current in the truck grid tows the item put in tow.
    if (dataSet == adsTowCallCars && QLatin1String(column) == QLatin1String("intow_date"))
        dataSet->FieldByName(QStringLiteral("pickup_tow_call_truck_id"))->SetValue(set ? truckValue("id") : QVariant());
    // The refresh action passed here posts the row and rereads the list, so the mark is saved at
    // once. Without an action the mark stays a pending edit.
    if (after)
        after->trigger();
    updateActions();
}

void TfrmEditTowCall::ChooseTruck(const QString &truck)
{
    if (!adsTowCallTrucks->Active() || adsTowCallTrucks->IsEmpty())
        return;
    if (!adsTowCallTrucks->isEditing())
        adsTowCallTrucks->Edit();
    // The name is stored even if the list of trucks does not know it; in that case the method
    // stops after this, with the row still in edit mode and neither driver nor plan filled in.
    adsTowCallTrucks->FieldByName(QStringLiteral("dispatch_truck"))->SetValue(truck);
    if (!adsTruck->Locate(QStringLiteral("sdesc"), truck, Qt::CaseInsensitive))
        return;
    // A driver already entered is kept; the truck's usual one is filled in only when the field is
    // empty.
    if (empty(truckValue("dispatch_driver")))
        adsTowCallTrucks->FieldByName(QStringLiteral("dispatch_driver"))->SetValue(IntakeValue(adsTruck, "svalue2"));
    // The test is on the name and not on vtp_id, so a plan that is not among the current caller's
    // plans counts as none and is replaced if a fitting one is found.
    if (truckPlanName().trimmed().isEmpty()) {
        adsTFP_Valid->ParamByName(QStringLiteral("id"))->SetValue(callValue("vendor_id"));
        Reopen(adsTFP_Valid);
        const QString kind = IntakeValue(adsTruck, "svalue1").toString();
        // Takes the first plan of the truck's type that adsTFP also holds. The list is sorted by
        // type and id, so of two fitting plans 12 and 30 the truck gets 12. If none fits, vtp_id
        // stays as it was.
        for (adsTFP_Valid->First(); !adsTFP_Valid->Eof(); adsTFP_Valid->Next()) {
            const QVariant plan = IntakeValue(adsTFP_Valid, "id");
            if (IntakeValue(adsTFP_Valid, "tow_truck_type").toString() == kind && adsTFP->Locate(QStringLiteral("id"), plan)) {
                adsTowCallTrucks->FieldByName(QStringLiteral("vtp_id"))->SetValue(plan);
                break;
            }
        }
    }
    // Posting also fires afterPost, which rereads the charge descriptions, so the lines of the
    // plan just assigned are on offer straight away.
    adsTowCallTrucks->Post();
}

// Searches by row number and not with Locate, so the current row of adsTFP does not move. No plan,
// a closed list or a plan not in it all give an empty name.
QString TfrmEditTowCall::truckPlanName() const
{
    const QVariant plan = truckValue("vtp_id");
    const TField *id = adsTFP->Active() && !empty(plan) ? adsTFP->FindField(QStringLiteral("id")) : nullptr;
    for (int row = 0; id && row < adsTFP->RecordCount(); ++row)
        if (adsTFP->CellValue(row, id->Index()).toLongLong() == plan.toLongLong())
            return adsTFP->CellValue(row, adsTFP->FieldByName(QStringLiteral("tfp_name"))->Index()).toString();
    return QString();
}

void TfrmEditTowCall::ChoosePayee(const QVariant &officeId)
{
    if (!adsTowCallCars->Active() || adsTowCallCars->IsEmpty())
        return;
    setItem("invoice_orgbox_id", officeId);
    // An office id of zero or one not in the list changes only the link; the payee texts already
    // in the item stay.
    if (officeId.toLongLong() <= 0 || !adsOffice->Locate(QStringLiteral("id"), officeId))
        return;
    const std::pair<const char *, const char *> copies[] = {{"payee_name", "name"}, {"payee_address", "address1"},
                                                           {"payee_city", "city"},  {"payee_state", "state"},
                                                           {"payee_zip", "zip"}};
    // The office's name and address are copied, not looked up later, so a change of the office
    // afterwards does not reach this item until it is chosen again.
    for (const auto &[to, from] : copies)
        setItem(to, IntakeValue(adsOffice, from));
}

void TfrmEditTowCall::ApplyVinDecode(const ParamList &answer)
{
    ApplyTowItemVinDecode(this, adsTowCallCars, answer);
}

void TfrmEditTowCall::pickAddress(bool pickup)
{
    if (DataModule())
        PickTowItemAddress(this, *DataModule(), adsTowCallCars, pickup);
}

void TfrmEditTowCall::decodeZip(bool pickup)
{
    if (DataModule())
        DecodeTowItemZip(*DataModule(), adsTowCallCars, pickup);
}

namespace {

// Does for any item dataset what setItem does for the editor's own, which lets the functions below
// work without the editor. The row is left unposted.
void writeTowItem(TAstaClientDataSet *item, const char *column, const QVariant &value)
{
    if (!item->isEditing())
        item->Edit();
    item->FieldByName(QLatin1String(column))->SetValue(value);
}

} // namespace

// Code -1 shows the decoder's error, 1 asks the user before using the values, 0 uses them
// directly, and any other code leaves the item unchanged. The values are written but not posted.
void ApplyTowItemVinDecode(QWidget *parent, TAstaClientDataSet *item, const ParamList &answer)
{
    if (!item->Active() || item->IsEmpty())
        return;
    // The answer's names are read in any case: a failed request answers "Code".
    const int code = answer.value(QStringLiteral("code")).toInt();
    const auto value = [&answer](const char *name) { return answer.value(QLatin1String(name)).toString(); };
    if (code == -1) {
        Interaction().Error(parent, parent->windowTitle(), QStringLiteral("VIN Decoder Error: ") + value("Message"));
        return;
    }
    if (code == 1) {
        const QString question = QStringLiteral("Check digit is invalid. Do you want to use the following values?\r\n\n")
            + QStringList{value("Model Year"), value("Make"), value("Model"), value("Body Type")}.join(QLatin1Char(' '));
        if (!Interaction().AskYesNo(parent, parent->windowTitle(), question))
            return;
    } else if (code != 0) {
        return;
    }
    // The year is a column that kItemsSql has to cast to text, so "N/A" would not fit it. The item
    // then keeps its year, while make, model and body type are still taken from the answer.
    if (value("Model Year").trimmed().toUpper() != QLatin1String("N/A"))
        writeTowItem(item, "year", value("Model Year"));
    writeTowItem(item, "make", value("Make"));
    writeTowItem(item, "model", value("Model"));
    writeTowItem(item, "body_type", value("Body Type"));
}

void PickTowItemAddress(QWidget *parent, TdmMain &dm, TAstaClientDataSet *item, bool pickup)
{
    if (!item->Active() || item->IsEmpty())
        return;
    TfrmAddressBook &book = AddressBookWindow(dm);
    book.KeepData = true;
    // Any result but 1 means no address was picked, and the item is not even put into edit mode.
    if (book.PickAddress(dm.Session.PoolId) != 1)
        return;
    // The two sides differ in more than the prefix: the column is pickup_address_1 but
    // delivery_address1, and only the pickup side has cross streets and directions. In both lists
    // the state comes before the county, so in the editor the county list has already followed the
    // new state when the county is written.
    if (pickup) {
        const std::pair<const char *, QString> values[] = {
            {"pickup_name", book.GetName()},     {"pickup_contact", book.GetContact()},
            {"pickup_address_1", book.GetAddress()}, {"pickup_city", book.GetCity()},
            {"pickup_state", book.GetState()},   {"pickup_zip", book.GetZip()},
            {"pickup_county", book.GetCounty()}, {"pickup_phone", book.GetPhoneBusiness()},
            {"pickup_xstreets", book.GetXStreets()}, {"pickup_directions", book.GetDirections()}};
        for (const auto &[column, v] : values)
            writeTowItem(item, column, v);
    } else {
        const std::pair<const char *, QString> values[] = {
            {"delivery_name", book.GetName()},      {"delivery_contact", book.GetContact()},
            {"delivery_address1", book.GetAddress()}, {"delivery_city", book.GetCity()},
            {"delivery_state", book.GetState()},    {"delivery_zip", book.GetZip()},
            {"delivery_county", book.GetCounty()},  {"delivery_phone", book.GetPhoneBusiness()}};
        for (const auto &[column, v] : values)
            writeTowItem(item, column, v);
    }
}

void DecodeTowItemZip(TdmMain &dm, TAstaClientDataSet *item, bool pickup)
{
    if (!item->Active() || item->IsEmpty())
        return;
    // With pickup set the columns become pickup_zip, pickup_city, pickup_state and pickup_county.
    // The Latin-1 copies made below are temporaries that live until the end of each statement,
    // long enough for the call that reads their pointer.
    const QString side = pickup ? QStringLiteral("pickup_") : QStringLiteral("delivery_");
    QString city, county, state;
    // An unknown ZIP code, or an answer without a city, leaves the city, state and county the user
    // typed.
    if (!dm.DecodeZip(IntakeValue(item, (side + QStringLiteral("zip")).toLatin1().constData()).toString(), city, county, state)
        || city.isEmpty())
        return;
    writeTowItem(item, (side + QStringLiteral("city")).toLatin1().constData(), city);
    writeTowItem(item, (side + QStringLiteral("state")).toLatin1().constData(), state);
    writeTowItem(item, (side + QStringLiteral("county")).toLatin1().constData(), county);
}
