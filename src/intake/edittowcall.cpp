#include "intake/edittowcall.h"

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
#include "intake/towcharges.h"

#include <algorithm>

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The item query; a single item is re-read with its outer condition in place of "where 1=1".
const QString kItemsSql = QStringLiteral(
    "select row_number() over (order by TT.id) as item_num, TT.*, (TT.total_charges-TT.total_payments) as balance from ( "
    "select A.*, coalesce(A.vehicle_desc, concat_ws(' ',A.year,A.make,A.model,A.color)) as item_description, "
    "(select T.dispatch_truck from pl_tow_call_trucks T where T.id=A.pickup_tow_call_truck_id) as towing_truck, "
    "nvl((select sum(nvl(TCC.amount,0)) from pl_tow_call_charges TCC where TCC.tow_call_detail_id = A.id),0) as total_charges, "
    "nvl((select sum(nvl(TCP.amount,0)) from pl_tow_call_payments TCP where TCP.tow_call_detail_id = A.id),0) as total_payments "
    "from pl_tow_call_details A where A.tow_call_id = :id) TT ");
const QString kItemsOrder = QStringLiteral(" order by TT.id");

const QString kMovedCharges = QStringLiteral("Tow Vehicle/Item is moved to Zelto Inventory.\r\nYou cannot add/edit any charges!");
const QString kMovedPayments = QStringLiteral("Tow Vehicle/Item is moved to Zelto Inventory.\r\nYou cannot add/edit any payments!");

bool empty(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

std::optional<double> number(const QVariant &v)
{
    if (empty(v))
        return std::nullopt;
    return v.toDouble();
}

// An amount of a charge's formula, exactly; empty is nullopt. The formula's columns take any
// number of decimals: past the fourth they are rounded, as Money keeps amounts.
std::optional<Money> amountIn(const QVariant &v)
{
    if (empty(v))
        return std::nullopt;
    if (const std::optional<Money> exact = Money::fromVariant(v))
        return exact;
    return Money::fromDouble(v.toDouble());
}

QVariant numberValue(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

bool editing(const TAstaClientDataSet *data)
{
    return data->Active() && data->isEditing();
}

// The column of the item or truck an event name reads.
struct TEventSource
{
    const char *name;
    bool truck;
    const char *column;
};
const TEventSource kEvents[] = {
    {"Dispatch Date", true, "dispatch_date"}, {"En-Route Date", true, "enroute_date"}, {"On-Scene Date", true, "onscene_date"},
    {"In-Tow Date", false, "intow_date"},     {"Arrived Date", false, "arrived_date"}, {"Cleared Date", false, "cleared_date"},
};

} // namespace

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
                               QStringLiteral("select row_number() over (order by T.id) as truck_num, T.*, "
                                              "(select P.tfp_name from pl_tow_call_tfp P where P.id = T.vtp_id) as vtp_name "
                                              "from pl_tow_call_trucks T where T.tow_call_id = :id order by T.id"),
                               QStringLiteral("PL_TOW_CALL_TRUCKS"));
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
    // The picker shows each description with the truck it prices and its formula: the same plan
    // line comes once per truck that carries the plan.
    adsChargeDescriptions = IntakeData(this, "adsChargeDescriptions", QStringLiteral(
        "select D.*, concat(D.charge_name, ' (', D.dispatch_truck, ', ', D.charge_type, ')') as picker_text from ( "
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
    adsTFP_Valid = IntakeData(this, "adsTFP_Valid", QStringLiteral(
        "select TP.* from pl_tow_call_tfp TP where TP.vendor_id = :id and nvl(TP.active,0) <> 0 and trunc(sysdate()) "
        "between trunc(nvl(TP.startdate, sysdate()-1)) and trunc(nvl(TP.enddate, sysdate()+1)) order by TP.tow_truck_type, TP.id"));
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
    connect(adsTowCallCars, &TAstaClientDataSet::afterScroll, this, [this] {
        if (!m_readingCall)
            openItemDetails();
    });
    for (TAstaClientDataSet *data : {adsMaster, adsTowCallCars, adsTowCallTrucks, adsCharges, adsPayments})
        connect(data, &TAstaClientDataSet::stateChanged, this, &TfrmEditTowCall::updateActions);
    for (TAstaClientDataSet *data : {adsTowCallCars, adsTowCallTrucks, adsCharges, adsPayments})
        connect(data, &TAstaClientDataSet::afterScroll, this, &TfrmEditTowCall::updateActions);
    connect(adsCharges, &TAstaClientDataSet::afterScroll, this, &TfrmEditTowCall::showChargePanels);
    connect(adsCharges, &TAstaClientDataSet::afterOpen, this, &TfrmEditTowCall::showChargePanels);
    // Any change of the trucks changes the charge descriptions on offer.
    for (auto signal : {&TAstaClientDataSet::afterPost, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterDelete})
        connect(adsTowCallTrucks, signal, this, [this] {
            if (!m_readingCall)
                readChargeDescriptions();
        });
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
    connect(adsCharges, &TAstaClientDataSet::fieldChanged, this, [this](int column) {
        if (adsCharges->Field(column)->FieldName().compare(QLatin1String("charge_type"), Qt::CaseInsensitive) == 0)
            showChargePanels();
    });
    for (TAstaClientDataSet *data : {adsCharges, adsPayments})
        for (auto signal : {&TAstaClientDataSet::afterPost, &TAstaClientDataSet::afterDelete})
            connect(data, signal, this, [this] {
                updateTotals();
                refreshItemRow();
            });
}

// ---- Layout ------------------------------------------------------------------------------

void TfrmEditTowCall::buildHeader(QWidget *parent)
{
    TAstaClientDataSet *m = adsMaster;
    auto *columns = new QHBoxLayout(parent);
    auto *left = new TFormRows(parent);
    auto *right = new TFormRows(parent);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    left->AddField<TDBEdit>(QStringLiteral("Tow Call #"), "txtId", m, QStringLiteral("id"))->setReadOnly(true);
    left->AddField<TDBEdit>(QStringLiteral("Received By"), "txtReceivedBy", m, QStringLiteral("received_by"))->setReadOnly(true);
    left->AddField<TDBDateTimeEdit>(QStringLiteral("Received Date"), "dtpReceivedDate", m, QStringLiteral("received_date"));
    auto *cleared = left->AddField<TDBDateTimeEdit>(QStringLiteral("Cleared Date"), "dtpClearedDate", m, QStringLiteral("cleared_date"));
    auto *cancelled = left->AddField<TDBDateTimeEdit>(QStringLiteral("Cancel Date"), "dtpCancelDate", m, QStringLiteral("cancel_date"));
    actMarkCallCleared = Named("actMarkCallCleared", new QAction(QStringLiteral("Set Cleared"), this));
    actMarkCallCanceled = Named("actMarkCallCanceled", new QAction(QStringLiteral("Set Cancel"), this));
    auto *setCleared = Named("btnSetCleared", new QToolButton(parent));
    setCleared->setDefaultAction(actMarkCallCleared);
    auto *setCancel = Named("btnSetCancel", new QToolButton(parent));
    setCancel->setDefaultAction(actMarkCallCanceled);
    left->Add(QString(), new QWidget(parent))->setLayout(ButtonRow({setCleared, setCancel}));
    Q_UNUSED(cleared);
    Q_UNUSED(cancelled);
    cmbCallType = right->AddField<TDBLookupCombo>(QStringLiteral("Call Type"), "cmbCallType", m, QStringLiteral("call_type"));
    cmbCallType->SetLookup(adsCallType, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    right->AddField<TDBMemo>(QStringLiteral("Type of Tow Call/Description:"), "memCallDesc", m, QStringLiteral("call_desc"))
        ->setMaximumHeight(48);
    cmbVendor = right->AddField<TDBLookupCombo>(QStringLiteral("Customer"), "cmbVendor", m, QStringLiteral("vendor_id"));
    cmbVendor->SetLookup(adsVendor, QStringLiteral("id"), QStringLiteral("name"));
    for (QLabel *label : parent->findChildren<QLabel *>()) {
        if (label->buddy() == cmbVendor) {
            m_customerLabel = label;
            label->installEventFilter(this);
        }
    }
    right->AddField<TDBEdit>(QStringLiteral("Requested By"), "txtRequestedBy", m, QStringLiteral("requested_by"));
    right->AddField<TDBEdit>(QStringLiteral("Contact Phone"), "txtContactPhone", m, QStringLiteral("contact_phone"));
    connect(actMarkCallCleared, &QAction::triggered, this, [this] { toggleMark(adsMaster, "cleared_date", nullptr); });
    connect(actMarkCallCanceled, &QAction::triggered, this, [this] { toggleMark(adsMaster, "cancel_date", nullptr); });
}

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

    const std::pair<QAction *, const char *> truckMarks[] = {{actMarkTruckDispatched, "dispatch_date"},
                                                             {actMarkTruckEnRoute, "enroute_date"},
                                                             {actMarkTruckOnScene, "onscene_date"},
                                                             {actMarkTruckCleared, "cleared_date"}};
    for (const auto &[act, column] : truckMarks)
        connect(act, &QAction::triggered, this, [this, column = column] { toggleMark(adsTowCallTrucks, column, actRefreshTrucks); });
    connect(actMarkInTow, &QAction::triggered, this, [this] { toggleMark(adsTowCallCars, "intow_date", actRefreshCars); });
    connect(actMarkArrived, &QAction::triggered, this, [this] { toggleMark(adsTowCallCars, "arrived_date", actRefreshCars); });
    connect(actMarkCleared, &QAction::triggered, this, [this] { toggleMark(adsTowCallCars, "cleared_date", actRefreshCars); });
    connect(actRefreshCars, &QAction::triggered, this, [this] { refresh(adsTowCallCars); });
    connect(actRefreshTrucks, &QAction::triggered, this, [this] { refresh(adsTowCallTrucks); });
    connect(actRefreshCharges, &QAction::triggered, this, [this] { refresh(adsCharges); });
    connect(actRefreshPayments, &QAction::triggered, this, [this] { refresh(adsPayments); });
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
    connect(actSavePayment, &QAction::triggered, this, [this] {
        if (editing(adsPayments) && !PostPayment())
            return;
        refresh(adsTowCallCars);
        gridPayments->setFocus();
    });
    connect(actRefreshCarTotals, &QAction::triggered, this, &TfrmEditTowCall::refreshItemRow);
    connect(actClearPayeeId, &QAction::triggered, this, [this] {
        if (QMessageBox::question(this, windowTitle(), QStringLiteral("Are you sure you want to Clear Payee For This Car/Item?"),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes
            || !adsTowCallCars->Active() || adsTowCallCars->IsEmpty())
            return;
        setItem("invoice_orgbox_id", QVariant());
        adsTowCallCars->Post();
    });
    connect(actClearPayee, &QAction::triggered, this, [this] {
        if (QMessageBox::question(this, windowTitle(), QStringLiteral("Are you sure you want to Clear All Payee Info For This Car/Item?"),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes
            || !adsTowCallCars->Active() || adsTowCallCars->IsEmpty())
            return;
        for (const char *column : {"invoice_orgbox_id", "payee_name", "payee_address", "payee_city", "payee_state", "payee_zip"})
            setItem(column, QVariant());
        adsTowCallCars->Post();
    });
    connect(actDecodeVIN, &QAction::triggered, this, [this] {
        if (!DataModule())
            return;
        const ParamList answer = DataModule()->DecodeVin(txtVIN->text());
        QVariantMap values;
        for (const ParamItem &item : answer)
            values.insert(item.name(), answer.value(item.name()));
        ApplyVinDecode(values);
    });
}

QWidget *TfrmEditTowCall::buildVehicleTab()
{
    TAstaClientDataSet *i = adsTowCallCars;
    auto *page = Named("tshVehicle", new QWidget(this));
    auto *columns = new QHBoxLayout(page);
    auto *payee = new TFormRows(page);
    auto *vehicle = new TFormRows(page);
    columns->addLayout(payee, 1);
    columns->addLayout(vehicle, 1);
    cmbPayee = payee->AddField<TDBLookupCombo>(QStringLiteral("Payee"), "cmbPayee", i, QStringLiteral("invoice_orgbox_id"));
    cmbPayee->SetLookup(adsOffice, QStringLiteral("id"), QStringLiteral("name"));
    connect(cmbPayee, &QComboBox::activated, this, [this] { ChoosePayee(cmbPayee->KeyValue()); });
    payee->AddField<TDBEdit>(QStringLiteral("Invoice Id"), "txtInvoiceId", i, QStringLiteral("id"))->setReadOnly(true);
    payee->AddField<TDBDateEdit>(QStringLiteral("Date"), "dtpInvoiceDate", i, QStringLiteral("invoice_date"));
    payee->AddField<TDBEdit>(QStringLiteral("Invoice #"), "txtInvoiceNum", i, QStringLiteral("invoice_num"));
    payee->AddField<TDBEdit>(QStringLiteral("QuickBooks ID"), "txtQBInvoiceId", i, QStringLiteral("qb_invoice_id"));
    payee->AddField<TDBEdit>(QStringLiteral("Tow Call #"), "txtItemCallId", i, QStringLiteral("tow_call_id"))->setReadOnly(true);
    for (const auto &[caption, name, field] :
         {std::tuple{"Name", "txtPayeeName", "payee_name"}, std::tuple{"Address", "txtPayeeAddress", "payee_address"},
          std::tuple{"City", "txtPayeeCity", "payee_city"}, std::tuple{"State", "txtPayeeState", "payee_state"},
          std::tuple{"ZIP", "txtPayeeZip", "payee_zip"}})
        payee->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
    auto *clearId = Named("btnClearPayeeId", new QToolButton(page));
    clearId->setDefaultAction(actClearPayeeId);
    auto *clearAll = Named("btnClearPayee", new QToolButton(page));
    clearAll->setDefaultAction(actClearPayee);
    payee->Add(QString(), new QWidget(page))->setLayout(ButtonRow({clearId, clearAll}));
    // The item's papers; the storage invoice's action comes with the "Inventory" tab.
    QList<QWidget *> papers;
    for (const auto &[name, act] : {std::pair{"btnAutoClubInvoice", actAutoClubInvoice}, std::pair{"btnTowInvoice", actTowInvoice},
                                    std::pair{"btnStorageInvoice", static_cast<QAction *>(nullptr)},
                                    std::pair{"btnTowCallDetail", actTowCallDetail}}) {
        auto *b = Named(name, new QToolButton(page));
        if (act)
            b->setDefaultAction(act);
        else
            m_vehicleStorageInvoice = b;
        papers << b;
    }
    payee->Add(QString(), new QWidget(page))->setLayout(ButtonRow(papers));

    for (const auto &[caption, name, field] :
         {std::tuple{"Year", "txtYear", "year"}, std::tuple{"Make", "txtMake", "make"}, std::tuple{"Model", "txtModel", "model"},
          std::tuple{"License Plate", "txtPlate", "license_plate_num"}, std::tuple{"State", "txtPlateState", "license_plate_state"},
          std::tuple{"Body", "txtBody", "body_type"}, std::tuple{"Color", "txtColor", "color"}})
        vehicle->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
    txtVIN = vehicle->AddField<TDBEdit>(QStringLiteral("VIN"), "txtVIN", i, QStringLiteral("vin"));
    auto *decode = Named("btnDecodeVIN", new QToolButton(page));
    decode->setDefaultAction(actDecodeVIN);
    vehicle->Add(QString(), decode);
    connect(txtVIN, &QLineEdit::textChanged, this, [this](const QString &text) { actDecodeVIN->setEnabled(!text.isEmpty()); });
    actDecodeVIN->setEnabled(false);
    vehicle->AddField<TDBMemo>(QStringLiteral("Vehicle Notes"), "memVehicleDesc", i, QStringLiteral("vehicle_desc"))->setMaximumHeight(48);
    vehicle->AddField<TDBEdit>(QStringLiteral("Comments"), "txtTowPosition", i, QStringLiteral("tow_position"));
    return page;
}

QWidget *TfrmEditTowCall::buildRouteTab()
{
    TAstaClientDataSet *i = adsTowCallCars;
    auto *page = Named("tshRoute", new QWidget(this));
    auto *columns = new QHBoxLayout(page);
    auto *pickup = new TFormRows(page);
    auto *delivery = new TFormRows(page);
    columns->addLayout(pickup, 1);
    columns->addLayout(delivery, 1);
    for (const auto &[caption, name, field] :
         {std::tuple{"Pickup Name", "txtPickupName", "pickup_name"}, std::tuple{"Contact", "txtPickupContact", "pickup_contact"},
          std::tuple{"Phone #", "txtPickupPhone", "pickup_phone"}, std::tuple{"Address 1", "txtPickupAddress1", "pickup_address_1"},
          std::tuple{"Address 2", "txtPickupAddress2", "pickup_address_2"}, std::tuple{"City", "txtPickupCity", "pickup_city"},
          std::tuple{"State", "txtPickupState", "pickup_state"},
          std::tuple{"Zip", "txtPickupZip", "pickup_zip"}, std::tuple{"Pickup Odometer", "txtPickupMileage", "pickup_mileage"},
          std::tuple{"Notes", "txtPickupNotes", "pickup_notes"}, std::tuple{"X-Streets", "txtPickupXStreets", "pickup_xstreets"},
          std::tuple{"Directions", "txtPickupDirections", "pickup_directions"}, std::tuple{"Owner Phone", "txtOwnerPhone", "owner_phone"},
          std::tuple{"Owner Name", "txtOwnerName", "owner_name"}, std::tuple{"Claim #", "txtOwnerClaimNum", "owner_claim_num"}})
        pickup->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
    pickup->AddField<TDBDateEdit>(QStringLiteral("Date Of Loss:"), "dtpOwnerDol", i, QStringLiteral("owner_dol"));
    pickup->AddField<TDBLookupCombo>(QStringLiteral("County"), "cmbPickupCounty", i, QStringLiteral("pickup_county"))
        ->SetLookup(adsPickupCounty, QStringLiteral("county_code"), QStringLiteral("county_name"));
    // The item's marks: typed here when they were not marked at the time, or set and cleared.
    const auto mark = [i, page](TFormRows *rows, const QString &caption, const char *name, const char *field, const char *button,
                                QAction *act) {
        auto *holder = new QWidget(page);
        auto *line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        auto *date = Named(name, new TDBDateTimeEdit(holder));
        date->SetDataSource(i, QLatin1String(field));
        auto *set = Named(button, new QToolButton(holder));
        set->setDefaultAction(act);
        line->addWidget(date, 1);
        line->addWidget(set);
        rows->Add(caption, holder);
    };
    mark(pickup, QStringLiteral("In-Tow Date"), "dtpInTowDate", "intow_date", "btnSetInTow", actMarkInTow);
    auto *towing = pickup->AddField<TDBLookupCombo>(QStringLiteral("Towing Truck"), "cmbTowingTruck", i,
                                                    QStringLiteral("pickup_tow_call_truck_id"));
    towing->SetLookup(adsCallTrucks, QStringLiteral("id"), QStringLiteral("dispatch_truck"));
    mark(delivery, QStringLiteral("Arrived Date"), "dtpArrivedDate", "arrived_date", "btnSetArrived", actMarkArrived);
    mark(delivery, QStringLiteral("Cleared Date"), "dtpItemClearedDate", "cleared_date", "btnSetItemCleared", actMarkCleared);
    for (const auto &[caption, name, field] :
         {std::tuple{"Delivery Name", "txtDeliveryName", "delivery_name"}, std::tuple{"Contact", "txtDeliveryContact", "delivery_contact"},
          std::tuple{"Phone", "txtDeliveryPhone", "delivery_phone"}, std::tuple{"Address 1", "txtDeliveryAddress1", "delivery_address1"},
          std::tuple{"Address 2", "txtDeliveryAddress2", "delivery_address2"}, std::tuple{"City", "txtDeliveryCity", "delivery_city"},
          std::tuple{"State", "txtDeliveryState", "delivery_state"},
          std::tuple{"Zip", "txtDeliveryZip", "delivery_zip"}, std::tuple{"Delivery Odometer", "txtDeliveryMileage", "delivery_mileage"},
          std::tuple{"Tow Miles", "txtTowMiles", "tow_miles"}, std::tuple{"Tow Hours", "txtTowHours", "tow_time_hours"},
          std::tuple{"Tow Mins", "txtTowMins", "tow_time_mins"}, std::tuple{"Notes", "txtDeliveryNotes", "delivery_notes"},
          std::tuple{"Release Name", "txtReleaseName", "release_to_name"},
          std::tuple{"Release Address", "txtReleaseAddress", "release_to_address"},
          std::tuple{"Release Phone", "txtReleasePhone", "release_to_phone"},
          std::tuple{"Release License", "txtReleaseLicense", "release_to_driver_lic"},
          std::tuple{"Release Notes", "txtReleaseNotes", "release_to_notes"}})
        delivery->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
    delivery->AddField<TDBDateEdit>(QStringLiteral("Release Date"), "dtpReleaseDate", i, QStringLiteral("release_to_date"));
    delivery->AddField<TDBLookupCombo>(QStringLiteral("County"), "cmbDeliveryCounty", i, QStringLiteral("delivery_county"))
        ->SetLookup(adsDeliveryCounty, QStringLiteral("county_code"), QStringLiteral("county_name"));
    const auto buttons = [this, page](TFormRows *rows, bool side, const char *addresses, const char *zip, const char *map) {
        auto *book = NamedButton(page, addresses, QStringLiteral("Addresses"));
        auto *decode = NamedButton(page, zip, QStringLiteral("..."), QStringLiteral("Decode ZIP to the City and State"));
        auto *showMap = NamedButton(page, map, QStringLiteral("Show Map"));
        QList<QWidget *> row{book, decode, showMap};
        connect(book, &QPushButton::clicked, this, [this, side] { pickAddress(side); });
        connect(decode, &QPushButton::clicked, this, [this, side] { decodeZip(side); });
        connect(showMap, &QPushButton::clicked, this, [this, side] {
            ShowMap(DataModule(), itemValue(side ? "pickup_address_1" : "delivery_address1").toString(),
                    itemValue(side ? "pickup_city" : "delivery_city").toString(),
                    itemValue(side ? "pickup_state" : "delivery_state").toString(), QString());
        });
        if (side) {
            auto *directions = NamedButton(page, "btnShowDirections", QStringLiteral("Show Directions"));
            row << directions;
            connect(directions, &QPushButton::clicked, this, [this] {
                ShowDrivingDirections(DataModule(), itemValue("pickup_address_1").toString(), itemValue("pickup_city").toString(),
                                      itemValue("pickup_state").toString(), itemValue("delivery_address1").toString(),
                                      itemValue("delivery_city").toString(), itemValue("delivery_state").toString());
            });
        }
        rows->Add(QString(), new QWidget(page))->setLayout(ButtonRow(row));
    };
    buttons(pickup, true, "btnPickupAddresses", "btnPickupZip", "btnPickupMap");
    buttons(delivery, false, "btnDeliveryAddresses", "btnDeliveryZip", "btnDeliveryMap");
    return page;
}

QWidget *TfrmEditTowCall::buildChargesTab()
{
    TAstaClientDataSet *c = adsCharges;
    auto *page = Named("tshCharges", new QWidget(this));
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    layout->addLayout(left, 1);
    auto *actions = NamedToolButton(page, "btnChargeActions", QStringLiteral("Actions"));
    actions->setPopupMode(QToolButton::InstantPopup);
    auto *menu = Named("popCharges", new QMenu(actions));
    menu->addAction(actAddCharge);
    menu->addSeparator();
    menu->addActions({actRecalculate, actRecalculateAll});
    menu->addSeparator();
    menu->addAction(actTowInvoice);
    menu->addSeparator();
    menu->addActions({actRefreshCharges, actRefreshCallData});
    actions->setMenu(menu);
    navCharges = Named("navCharges", new TDBNavigator(page));
    navCharges->SetDataSet(c);
    navCharges->InsertStep = [this] { AddCharge(); };
    navCharges->PostStep = [this] { PostCharge(); };
    navCharges->RefreshStep = [this] { refresh(adsCharges); };
    left->addLayout(ButtonRow({actions, navCharges}));
    gridCharges = IntakeGrid(page, "gridCharges", c,
                          {{QStringLiteral("the_date"), QStringLiteral("Date")}, {QStringLiteral("charge_name"), QStringLiteral("Charge Name"), 24},
                           {QStringLiteral("charge_type"), QStringLiteral("Charge Type")}, {QStringLiteral("amount"), QStringLiteral("Amount")}});
    c->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    left->addWidget(gridCharges, 1);
    lblChargesTotal = Named("lblChargesTotal", new QLabel(page));
    left->addWidget(lblChargesTotal);

    pgcChargeData = Named("pgcChargeData", new QWidget(page));
    layout->addWidget(pgcChargeData, 1);
    auto *panel = new QVBoxLayout(pgcChargeData);
    auto *rows = new TFormRows(pgcChargeData);
    panel->addLayout(rows);
    cmbChargeDesc = rows->AddField<TDBLookupCombo>(QStringLiteral("Name"), "cmbChargeDesc", c, QStringLiteral("charge_id"));
    cmbChargeDesc->SetLookup(adsChargeDescriptions, QStringLiteral("id"), QStringLiteral("picker_text"));
    connect(cmbChargeDesc, &QComboBox::activated, this, [this] { PickChargeDescription(cmbChargeDesc->KeyValue()); });
    rows->AddField<TDBEdit>(QStringLiteral("Type"), "txtChargeType", c, QStringLiteral("charge_type"))->setReadOnly(true);
    rows->AddField<TDBDateTimeEdit>(QStringLiteral("Date"), "dtpChargeDate", c, QStringLiteral("the_date"));
    rows->AddField<TDBEdit>(QStringLiteral("Amount"), "txtAmount", c, QStringLiteral("amount"));
    auto *recalc = Named("btnRecalculate", new QToolButton(pgcChargeData));
    recalc->setDefaultAction(actRecalculate);
    rows->Add(QString(), recalc);
    cmbTruckDesc = rows->AddField<TDBLookupCombo>(QStringLiteral("Truck"), "cmbTruckDesc", c, QStringLiteral("tow_call_truck_id"));
    cmbTruckDesc->SetLookup(adsCallTrucks, QStringLiteral("id"), QStringLiteral("dispatch_truck"));
    rows->AddField<TDBEdit>(QStringLiteral("Notes"), "txtChargeComment", c, QStringLiteral("charge_comment"));

    // The formula's inputs: the measured boxes by type (editable only for the custom ones) and
    // the formula itself, read-only.
    const auto measures = [this, c](const char *name, bool time, bool custom) {
        auto *box = Named(name, new QWidget(pgcChargeData));
        auto *form = new TFormRows(box);
        box->setLayout(form);
        const auto field = [&](const char *caption, const char *column, bool editable) {
            auto *edit = Named(QByteArray(QByteArray(name) + column).constData(), new TDBEdit(box));
            edit->SetDataSource(c, QLatin1String(column));
            edit->setReadOnly(!(custom && editable));
            form->Add(QLatin1String(caption), edit);
        };
        field("From", "from_name", false);
        field("To", "to_name", false);
        if (time) {
            field("From Date", "from_date", true);
            field("To Date", "to_date", true);
            field("Hours", "delta_hours", true);
            field("Mins", "delta_mins", true);
        } else {
            field("From Miles", "from_miles", true);
            field("To Miles", "to_miles", true);
            field("Miles", "delta_miles", true);
        }
        return box;
    };
    pnlTime = measures("pnlTime", true, false);
    pnlCustomTime = measures("pnlCustomTime", true, true);
    pnlDistance = measures("pnlDistance", false, false);
    pnlCustomDistance = measures("pnlCustomDistance", false, true);
    for (QWidget *w : {pnlTime, pnlCustomTime, pnlDistance, pnlCustomDistance})
        panel->addWidget(w);
    pnlSteps = Named("pnlSteps", new QWidget(pgcChargeData));
    auto *steps = new TFormRows(pnlSteps);
    pnlSteps->setLayout(steps);
    for (const auto &[caption, name, field] :
         {std::tuple{"Fixed Amount", "txtFixedAmount", "fixed_amount"}, std::tuple{"Step/Inc.", "txtStepSize", "step_size"},
          std::tuple{"Step/Inc.Unit", "txtStepUnit", "step_unit"}, std::tuple{"Min.Steps/Incs", "txtStepMin", "step_min"},
          std::tuple{"Rate", "txtRate", "rate"}, std::tuple{"Rate Unit", "txtRateUnit", "rate_unit"},
          std::tuple{"Min. Amount", "txtMinAmount", "min_amount"}, std::tuple{"Max. Amount", "txtMaxAmount", "max_amount"},
          std::tuple{"Koeff", "txtKoeff", "koeff"}})
        steps->AddField<TDBEdit>(QLatin1String(caption), name, c, QLatin1String(field))->setReadOnly(true);
    panel->addWidget(pnlSteps);
    panel->addStretch(1);
    return page;
}

QWidget *TfrmEditTowCall::buildPaymentsTab()
{
    TAstaClientDataSet *p = adsPayments;
    auto *page = Named("tshPayments", new QWidget(this));
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    layout->addLayout(left, 1);
    navPayments = Named("navPayments", new TDBNavigator(page));
    navPayments->SetDataSet(p);
    navPayments->InsertStep = [this] { AddPayment(); };
    navPayments->PostStep = [this] { PostPayment(); };
    navPayments->RefreshStep = [this] { refresh(adsPayments); };
    auto *add = Named("btnAddPayment", new QToolButton(page));
    add->setDefaultAction(actAddPayment);
    left->addLayout(ButtonRow({add, navPayments}));
    gridPayments = IntakeGrid(page, "gridPayments", p,
                           {{QStringLiteral("the_date"), QStringLiteral("Date")}, {QStringLiteral("payment_type_name"), QStringLiteral("Payment Type")},
                            {QStringLiteral("num"), QStringLiteral("Document #")}, {QStringLiteral("amount"), QStringLiteral("Amount")},
                            {QStringLiteral("description"), QStringLiteral("Comments"), 24}});
    p->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    left->addWidget(gridPayments, 1);
    lblPaymentsTotal = Named("lblPaymentsTotal", new QLabel(page));
    left->addWidget(lblPaymentsTotal);
    auto *rows = new TFormRows(page);
    layout->addLayout(rows, 1);
    rows->AddField<TDBDateEdit>(QStringLiteral("Date"), "dtpPaymentDate", p, QStringLiteral("the_date"));
    rows->AddField<TDBLookupCombo>(QStringLiteral("Payment Type"), "cmbPaymentType", p, QStringLiteral("payment_type_id"))
        ->SetLookup(adsPaymentType, QStringLiteral("id"), QStringLiteral("name"));
    rows->AddField<TDBEdit>(QStringLiteral("Document #"), "txtPaymentNum", p, QStringLiteral("num"));
    rows->AddField<TDBEdit>(QStringLiteral("Amount"), "txtPaymentAmount", p, QStringLiteral("amount"));
    rows->AddField<TDBEdit>(QStringLiteral("Comments"), "txtPaymentDescription", p, QStringLiteral("description"));
    auto *save = Named("btnSavePayment", new QToolButton(page));
    save->setDefaultAction(actSavePayment);
    rows->Add(QString(), save);
    TAstaClientDataSet *i = adsTowCallCars;
    for (const auto &[caption, name, field] :
         {std::tuple{"Total Charges", "txtTotalCharges", "total_charges"}, std::tuple{"Total Payments", "txtTotalPayments", "total_payments"},
          std::tuple{"Current Balance", "txtBalance", "balance"}})
        rows->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field))->setReadOnly(true);
    auto *balance = Named("btnRefreshBalance", new QToolButton(page));
    balance->setDefaultAction(actRefreshCarTotals);
    rows->Add(QString(), balance);
    return page;
}

QWidget *TfrmEditTowCall::buildItems()
{
    auto *box = Named("pnlCars", new QWidget(this));
    auto *layout = new QVBoxLayout(box);
    navCars = Named("navCars", new TDBNavigator(box));
    navCars->SetDataSet(adsTowCallCars);
    navCars->InsertStep = [this] { AddItem(); };
    navCars->DeleteStep = [this] { DeleteItem(); };
    navCars->RefreshStep = [this] { refresh(adsTowCallCars); };
    QList<QWidget *> buttons{navCars};
    for (const auto &[name, act] : {std::pair{"btnCarInTow", actMarkInTow}, std::pair{"btnCarArrived", actMarkArrived},
                                    std::pair{"btnCarCleared", actMarkCleared}}) {
        auto *b = Named(name, new QToolButton(box));
        b->setDefaultAction(act);
        buttons << b;
    }
    layout->addLayout(ButtonRow(buttons));
    gridTowCallCars = IntakeGrid(box, "gridTowCallCars", adsTowCallCars,
                              {{QStringLiteral("item_num"), QStringLiteral("#")}, {QStringLiteral("item_description"), QStringLiteral("Vehicle/Item"), 24},
                               {QStringLiteral("towing_truck"), QStringLiteral("Towing Truck")}, {QStringLiteral("intow_date"), QStringLiteral("In-Tow Date")},
                               {QStringLiteral("arrived_date"), QStringLiteral("Arrived Date")},
                               {QStringLiteral("cleared_date"), QStringLiteral("Cleared Date")},
                               {QStringLiteral("total_charges"), QStringLiteral("$ Charges")},
                               {QStringLiteral("total_payments"), QStringLiteral("$ Payments")},
                               {QStringLiteral("balance"), QStringLiteral("$ Balance")}});
    adsTowCallCars->SetDisplayFormat({QStringLiteral("total_charges"), QStringLiteral("total_payments"), QStringLiteral("balance")},
                                     QStringLiteral("#,##0.00"));
    layout->addWidget(gridTowCallCars, 1);
    return box;
}

QWidget *TfrmEditTowCall::buildTrucks()
{
    auto *box = Named("pnlTrucks", new QWidget(this));
    auto *layout = new QVBoxLayout(box);
    navTrucks = Named("navTrucks", new TDBNavigator(box));
    navTrucks->SetDataSet(adsTowCallTrucks);
    navTrucks->InsertStep = [this] { AddTruck(); };
    navTrucks->DeleteStep = [this] { DeleteTruck(); };
    navTrucks->RefreshStep = [this] { refresh(adsTowCallTrucks); };
    QList<QWidget *> buttons{navTrucks};
    for (const auto &[name, act] : {std::pair{"btnTruckDispatched", actMarkTruckDispatched}, std::pair{"btnTruckEnRoute", actMarkTruckEnRoute},
                                    std::pair{"btnTruckOnScene", actMarkTruckOnScene}, std::pair{"btnTruckCleared", actMarkTruckCleared}}) {
        auto *b = Named(name, new QToolButton(box));
        b->setDefaultAction(act);
        buttons << b;
    }
    layout->addLayout(ButtonRow(buttons));
    auto *row = new TFormRows(box);
    auto *truck = row->AddField<TDBLookupCombo>(QStringLiteral("Truck"), "cmbTruck", adsTowCallTrucks, QStringLiteral("dispatch_truck"));
    truck->SetLookup(adsTruck, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    connect(truck, &QComboBox::activated, this, [this, truck] { ChooseTruck(truck->KeyValue().toString()); });
    row->AddField<TDBLookupCombo>(QStringLiteral("Driver"), "cmbDriver", adsTowCallTrucks, QStringLiteral("dispatch_driver"))
        ->SetLookup(adsDriver, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    row->AddField<TDBLookupCombo>(QStringLiteral("Vendor TFP Name"), "cmbTFP", adsTowCallTrucks, QStringLiteral("vtp_id"))
        ->SetLookup(adsTFP, QStringLiteral("id"), QStringLiteral("tfp_name"));
    // The truck's marks, typed when they were not marked at the time.
    for (const auto &[caption, name, field] :
         {std::tuple{"Dispatch Date", "dtpTruckDispatchDate", "dispatch_date"},
          std::tuple{"En-Route Date", "dtpTruckEnRouteDate", "enroute_date"},
          std::tuple{"On-Scene Date", "dtpTruckOnSceneDate", "onscene_date"},
          std::tuple{"Cleared Date", "dtpTruckClearedDate", "cleared_date"}})
        row->AddField<TDBDateTimeEdit>(QLatin1String(caption), name, adsTowCallTrucks, QLatin1String(field));
    layout->addLayout(row);
    gridTowCallTrucks = IntakeGrid(box, "gridTowCallTrucks", adsTowCallTrucks,
                                {{QStringLiteral("truck_num"), QStringLiteral("#")}, {QStringLiteral("dispatch_truck"), QStringLiteral("Truck")},
                                 {QStringLiteral("dispatch_driver"), QStringLiteral("Driver")},
                                 {QStringLiteral("vtp_name"), QStringLiteral("Vendor TFP Name")},
                                 {QStringLiteral("dispatch_date"), QStringLiteral("Dispatch Date")},
                                 {QStringLiteral("enroute_date"), QStringLiteral("En-Route Date")},
                                 {QStringLiteral("onscene_date"), QStringLiteral("On-Scene Date")},
                                 {QStringLiteral("cleared_date"), QStringLiteral("Cleared Date")}});
    layout->addWidget(gridTowCallTrucks, 1);
    return box;
}

// ---- Opening and reading -----------------------------------------------------------------

void TfrmEditTowCall::PrepareData()
{
    // The call's rows are read as the master opens, which the base does for a new call.
    if (TdmMain *dm = DataModule()) {
        for (TAstaClientDataSet *data : findChildren<TAstaClientDataSet *>(QString(), Qt::FindDirectChildrenOnly))
            data->SetConnection(dm->DataConnection());
    }
    TfrmEditData::PrepareData();
}

void SetNewTowCallDefaults(TdmMain *dm, TAstaClientDataSet *call)
{
    const QDateTime now = QDateTime::currentDateTime();
    call->FieldByName(QStringLiteral("id"))->SetValue(dm->NextSequenceValue(QStringLiteral("seq_pl_tow_call")));
    call->FieldByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    call->FieldByName(QStringLiteral("received_date"))->SetAsDateTime(now);
    call->FieldByName(QStringLiteral("created_date_local"))->SetAsDateTime(now);
    call->FieldByName(QStringLiteral("received_by"))->SetValue(dm->Session.LoginName);
}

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
    if (event->spontaneous())
        return;
    const QString pool = DataModule() ? DataModule()->Session.PoolCode : QString();
    for (TAstaClientDataSet *list : {adsDriver, adsTruck, adsCallType}) {
        list->ParamByName(QStringLiteral("domain_name"))->SetValue(pool);
        Reopen(list);
    }
    pgcTowCallCar->setCurrentIndex(0);
    cmbVendor->setFocus();
}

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
    for (TAstaClientDataSet *plans : {adsTFP, adsTFP_Valid}) {
        plans->ParamByName(QStringLiteral("id"))->SetValue(callValue("vendor_id"));
        Reopen(plans);
    }
    readChargeDescriptions();
    for (TAstaClientDataSet *data : {adsCallTrucks, adsTowCallTrucks, adsTowCallCars}) {
        data->ParamByName(QStringLiteral("id"))->SetValue(call);
        Reopen(data);
    }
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
        if (list->Active() && list->ParamByName(QStringLiteral("state"))->AsString() == code)
            continue;
        list->ParamByName(QStringLiteral("state"))->SetValue(code);
        Reopen(list);
    }
}

void TfrmEditTowCall::openItemDetails()
{
    readCounties();
    const QVariant item = itemValue("id");
    for (TAstaClientDataSet *data : {adsCharges, adsPayments}) {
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
    if (adsCallTrucks->Active())
        Reopen(adsCallTrucks);
}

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
    if (!item.isValid() || editing(adsTowCallCars))
        return;
    try {
        TAstaClientDataSet one;
        one.SetConnection(adsTowCallCars->Connection());
        one.SetSQL(kItemsSql + QStringLiteral("\r\nwhere TT.id=:item"));
        one.ParamByName(QStringLiteral("id"))->SetValue(callValue("id"));
        one.ParamByName(QStringLiteral("item"))->SetValue(item);
        one.Open();
        if (one.IsEmpty())
            return;
        QVariantList values;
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

void TfrmEditTowCall::updateTotals()
{
    const auto total = [this](const QString &table) {
        const QVariant item = itemValue("id");
        if (!item.isValid() || !DataModule())
            return QStringLiteral("0.00");
        const QString sum = DataModule()->GetSQLValue(
            QStringLiteral("select sum(nvl(C.amount,0)) as amt from %1 C where C.tow_call_detail_id=%2").arg(table).arg(item.toLongLong()));
        return Money::fromDecimalText(sum).value_or(Money()).format();
    };
    lblChargesTotal->setText(total(QStringLiteral("pl_tow_call_charges")));
    lblPaymentsTotal->setText(total(QStringLiteral("pl_tow_call_payments")));
}

void TfrmEditTowCall::updateActions()
{
    const bool items = adsTowCallCars->Active() && !adsTowCallCars->IsEmpty();
    const bool trucks = adsTowCallTrucks->Active() && !adsTowCallTrucks->IsEmpty();
    const bool charges = items && adsCharges->Active() && !adsCharges->IsEmpty();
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
                               || editing(adsPayments));
}

void TfrmEditTowCall::showChargePanels()
{
    const QString type = chargeValue("charge_type").toString();
    cmbTruckDesc->setEnabled(chargeValue("charge_id").toLongLong() <= 0);
    const std::pair<QWidget *, const char *> panels[] = {
        {pnlTime, "Time"}, {pnlCustomTime, "Custom Time"}, {pnlDistance, "Distance"}, {pnlCustomDistance, "Custom Distance"}};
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

void TfrmEditTowCall::setItem(const char *column, const QVariant &value)
{
    if (!adsTowCallCars->isEditing())
        adsTowCallCars->Edit();
    adsTowCallCars->FieldByName(QLatin1String(column))->SetValue(value);
}

void TfrmEditTowCall::setCharge(const char *column, const QVariant &value)
{
    if (!adsCharges->isEditing())
        adsCharges->Edit();
    adsCharges->FieldByName(QLatin1String(column))->SetValue(value);
}

// ---- Posting, checks and guards ----------------------------------------------------------

bool TfrmEditTowCall::PostTowCallData()
{
    for (TAstaClientDataSet *data : {adsMaster, adsTowCallCars, adsTowCallTrucks, adsCar})
        if (editing(data))
            data->Post();
    return (!editing(adsCharges) || PostCharge()) && (!editing(adsPayments) || PostPayment());
}

bool TfrmEditTowCall::postChecked(TAstaClientDataSet *dataSet, const QString &message)
{
    if (!message.isEmpty()) {
        QMessageBox::critical(this, windowTitle(), message);
        return false;
    }
    dataSet->Post();
    return true;
}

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
    return postChecked(adsCharges, ChargeCheckMessage());
}

bool TfrmEditTowCall::PostPayment()
{
    return postChecked(adsPayments, PaymentCheckMessage());
}

bool TfrmEditTowCall::ValidateData()
{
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
        // A refused charge or payment keeps the editor open with its message.
        const QString refused = editing(adsCharges) ? ChargeCheckMessage() : QString();
        const QString refusedPayment = editing(adsPayments) ? PaymentCheckMessage() : QString();
        if (!refused.isEmpty() || !refusedPayment.isEmpty())
            throw ZException(refused.isEmpty() ? refusedPayment : refused);
        PostTowCallData();
    } else {
        // Unposted rows are dropped; the call of a cancelled insert goes with everything under it.
        for (TAstaClientDataSet *data : {adsPayments, adsCharges, adsTowCallTrucks, adsTowCallCars})
            if (editing(data))
                data->Cancel();
    }
    TfrmEditData::FinishEdit(modalResult);
    for (TAstaClientDataSet *data : findChildren<TAstaClientDataSet *>(QString(), Qt::FindDirectChildrenOnly))
            if (data != adsMaster)
                data->Close();
}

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
    const qint64 id = DataModule()->NextSequenceValue(QStringLiteral("seq_pl_tow_call_trucks"));
    adsTowCallTrucks->Append();
    adsTowCallTrucks->FieldByName(QStringLiteral("id"))->SetValue(id);
    adsTowCallTrucks->FieldByName(QStringLiteral("tow_call_id"))->SetValue(callValue("id"));
}

void TfrmEditTowCall::AddCharge()
{
    if (!itemValue("id").isValid() || !PostTowCallData())
        return;
    const qint64 id = DataModule()->NextSequenceValue(QStringLiteral("seq_pl_tow_call_charges"));
    adsCharges->Append();
    adsCharges->FieldByName(QStringLiteral("id"))->SetValue(id);
    adsCharges->FieldByName(QStringLiteral("tow_call_detail_id"))->SetValue(itemValue("id"));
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
    adsPayments->FieldByName(QStringLiteral("the_date"))->SetAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    adsPayments->FieldByName(QStringLiteral("payment_type_id"))->SetValue(2);
    pgcTowCallCar->setCurrentIndex(3);
}

bool TfrmEditTowCall::DeleteItem()
{
    if (adsTowCallCars->RecordCount() <= 1) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("You Cannot Delete The Last Vehicle/Item!"));
        return false;
    }
    return navCars->DeleteRow();
}

bool TfrmEditTowCall::DeleteTruck()
{
    if (adsTowCallTrucks->RecordCount() <= 1) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("You Cannot Delete The Last Truck!"));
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
    const bool set = field->IsNull();
    if (set)
        field->SetAsDateTime(QDateTime::currentDateTime());
    else
        field->Clear();
    // The truck then current in the truck grid tows the item put in tow.
    if (dataSet == adsTowCallCars && QLatin1String(column) == QLatin1String("intow_date"))
        dataSet->FieldByName(QStringLiteral("pickup_tow_call_truck_id"))->SetValue(set ? truckValue("id") : QVariant());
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
    adsTowCallTrucks->FieldByName(QStringLiteral("dispatch_truck"))->SetValue(truck);
    if (!adsTruck->Locate(QStringLiteral("sdesc"), truck, Qt::CaseInsensitive))
        return;
    if (empty(truckValue("dispatch_driver")))
        adsTowCallTrucks->FieldByName(QStringLiteral("dispatch_driver"))->SetValue(IntakeValue(adsTruck, "svalue2"));
    if (empty(truckValue("vtp_id"))) {
        adsTFP_Valid->ParamByName(QStringLiteral("id"))->SetValue(callValue("vendor_id"));
        Reopen(adsTFP_Valid);
        const QString kind = IntakeValue(adsTruck, "svalue1").toString();
        for (adsTFP_Valid->First(); !adsTFP_Valid->Eof(); adsTFP_Valid->Next()) {
            const QVariant plan = IntakeValue(adsTFP_Valid, "id");
            if (IntakeValue(adsTFP_Valid, "tow_truck_type").toString() == kind && adsTFP->Locate(QStringLiteral("id"), plan)) {
                adsTowCallTrucks->FieldByName(QStringLiteral("vtp_id"))->SetValue(plan);
                break;
            }
        }
    }
    adsTowCallTrucks->Post();
}

void TfrmEditTowCall::ChoosePayee(const QVariant &officeId)
{
    if (!adsTowCallCars->Active() || adsTowCallCars->IsEmpty())
        return;
    setItem("invoice_orgbox_id", officeId);
    if (officeId.toLongLong() <= 0 || !adsOffice->Locate(QStringLiteral("id"), officeId))
        return;
    const std::pair<const char *, const char *> copies[] = {{"payee_name", "name"}, {"payee_address", "address1"},
                                                           {"payee_city", "city"},  {"payee_state", "state"},
                                                           {"payee_zip", "zip"}};
    for (const auto &[to, from] : copies)
        setItem(to, IntakeValue(adsOffice, from));
}

void TfrmEditTowCall::ApplyVinDecode(const QVariantMap &answer)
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

void writeTowItem(TAstaClientDataSet *item, const char *column, const QVariant &value)
{
    if (!item->isEditing())
        item->Edit();
    item->FieldByName(QLatin1String(column))->SetValue(value);
}

} // namespace

void ApplyTowItemVinDecode(QWidget *parent, TAstaClientDataSet *item, const QVariantMap &answer)
{
    if (!item->Active() || item->IsEmpty())
        return;
    const int code = answer.value(QStringLiteral("code")).toInt();
    const auto value = [&answer](const char *name) { return answer.value(QLatin1String(name)).toString(); };
    if (code == -1) {
        QMessageBox::critical(parent, parent->windowTitle(), QStringLiteral("VIN Decoder Error: ") + value("Message"));
        return;
    }
    if (code == 1) {
        const QString question = QStringLiteral("Check digit is invalid. Do you want to use the following values?\r\n\n")
            + QStringList{value("Model Year"), value("Make"), value("Model"), value("Body Type")}.join(QLatin1Char(' '));
        if (QMessageBox::question(parent, parent->windowTitle(), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
    } else if (code != 0) {
        return;
    }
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
    TfrmAddressBook book(&dm, parent);
    book.KeepData = true;
    if (book.PickAddress(dm.Session.PoolId) != 1)
        return;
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
    const QString side = pickup ? QStringLiteral("pickup_") : QStringLiteral("delivery_");
    QString city, county, state;
    if (!dm.DecodeZip(IntakeValue(item, (side + QStringLiteral("zip")).toLatin1().constData()).toString(), city, county, state)
        || city.isEmpty())
        return;
    writeTowItem(item, (side + QStringLiteral("city")).toLatin1().constData(), city);
    writeTowItem(item, (side + QStringLiteral("state")).toLatin1().constData(), state);
    writeTowItem(item, (side + QStringLiteral("county")).toLatin1().constData(), county);
}

// ---- Charges -----------------------------------------------------------------------------

void TfrmEditTowCall::PickChargeDescription(const QVariant &descriptionId)
{
    if (!adsCharges->Active() || !adsChargeDescriptions->Locate(QStringLiteral("id"), descriptionId))
        return;
    static const char *const cleared[] = {"amount", "notes", "charge_type", "charge_comment", "fixed_amount", "from_name", "to_name",
                                          "charge_name", "from_date", "from_miles", "to_date", "to_miles", "step_unit", "step_size",
                                          "step_min", "rate", "rate_unit", "koeff", "min_amount", "max_amount", "delta_miles",
                                          "delta_days", "delta_hours", "delta_mins", "tow_call_truck_id", "the_date"};
    for (const char *column : cleared)
        setCharge(column, QVariant());
    setCharge("charge_id", descriptionId);
    setCharge("the_date", QDateTime::currentDateTime());
    static const char *const copied[] = {"charge_name", "charge_type", "fixed_amount", "from_name", "to_name", "step_unit", "step_size",
                                         "step_min", "rate", "rate_unit", "koeff", "min_amount", "max_amount"};
    for (const char *column : copied)
        setCharge(column, IntakeValue(adsChargeDescriptions, column));
    setCharge("notes", IntakeValue(adsChargeDescriptions, "charge_comment"));
    // A plan line belongs to the truck carrying its plan; a global fee to the truck in view.
    const qint64 truck = IntakeValue(adsChargeDescriptions, "call_truck_id").toLongLong();
    setCharge("tow_call_truck_id", truck >= 1 ? QVariant(truck) : truckValue("id"));
    cmbTruckDesc->setEnabled(descriptionId.toLongLong() <= 0);
    LoadChargeCallData(chargeValue("tow_call_truck_id"));
    RecalcTowCallCharge();
}

void TfrmEditTowCall::LoadChargeCallData(const QVariant &truckId)
{
    if (!adsCharges->Active() || adsCharges->IsEmpty())
        return;
    if (!adsCharges->isEditing())
        adsCharges->Edit();
    if (!truckId.isValid() || !adsTowCallTrucks->Locate(QStringLiteral("id"), truckId))
        adsTowCallTrucks->First();
    const QString type = chargeValue("charge_type").toString();
    const auto clear = [this](std::initializer_list<const char *> columns) {
        for (const char *column : columns)
            setCharge(column, QVariant());
    };
    const auto eventValue = [this](const QString &name) -> QVariant {
        for (const TEventSource &e : kEvents)
            if (name == QLatin1String(e.name))
                return e.truck ? truckValue(e.column) : itemValue(e.column);
        return {};
    };
    const auto mileValue = [this](const QString &name) -> QVariant {
        if (name == QLatin1String("Pickup Mileage"))
            return itemValue("pickup_mileage");
        if (name == QLatin1String("Delivery Mileage"))
            return itemValue("delivery_mileage");
        return {};
    };
    const auto mapDates = [&] {
        setCharge("delta_hours", itemValue("tow_time_hours"));
        setCharge("delta_mins", itemValue("tow_time_mins"));
        setCharge("from_date", eventValue(chargeValue("from_name").toString()));
        setCharge("to_date", eventValue(chargeValue("to_name").toString()));
    };
    const auto mapMiles = [&] {
        setCharge("delta_miles", itemValue("tow_miles"));
        setCharge("from_miles", mileValue(chargeValue("from_name").toString()));
        setCharge("to_miles", mileValue(chargeValue("to_name").toString()));
    };
    const auto allEmpty = [this](std::initializer_list<const char *> columns) {
        return std::all_of(columns.begin(), columns.end(), [this](const char *c) { return empty(chargeValue(c)); });
    };
    if (type == QLatin1String("Global Fee") || type == QLatin1String("Flat Rate")) {
        clear({"from_date", "from_miles", "to_date", "to_miles", "delta_miles", "delta_hours", "delta_mins"});
    } else if (type == QLatin1String("Time")) {
        clear({"from_date", "from_miles", "to_date", "to_miles", "delta_miles", "delta_hours", "delta_mins"});
        mapDates();
    } else if (type == QLatin1String("Distance")) {
        clear({"from_date", "from_miles", "to_date", "to_miles", "delta_miles", "delta_hours", "delta_mins"});
        mapMiles();
    } else if (type == QLatin1String("Custom Time")) {
        clear({"from_miles", "to_miles", "delta_miles"});
        if (allEmpty({"delta_hours", "delta_mins", "from_date", "to_date"}))
            mapDates();
    } else if (type == QLatin1String("Custom Distance")) {
        clear({"from_date", "to_date", "delta_hours", "delta_mins"});
        if (allEmpty({"delta_miles", "from_miles", "to_miles"}))
            mapMiles();
    }
}

TTowCharge TfrmEditTowCall::chargeFormula() const
{
    TTowCharge c;
    c.ChargeType = chargeValue("charge_type").toString();
    c.StepUnit = chargeValue("step_unit").toString();
    c.RateUnit = chargeValue("rate_unit").toString();
    c.FixedAmount = amountIn(chargeValue("fixed_amount"));
    c.StepSize = number(chargeValue("step_size"));
    c.StepMin = number(chargeValue("step_min"));
    c.Rate = amountIn(chargeValue("rate"));
    c.MinAmount = amountIn(chargeValue("min_amount"));
    c.MaxAmount = amountIn(chargeValue("max_amount"));
    c.FromDate = chargeValue("from_date").toDateTime();
    c.ToDate = chargeValue("to_date").toDateTime();
    c.FromMiles = number(chargeValue("from_miles"));
    c.ToMiles = number(chargeValue("to_miles"));
    c.DeltaHours = number(chargeValue("delta_hours"));
    c.DeltaMins = number(chargeValue("delta_mins"));
    c.DeltaMiles = number(chargeValue("delta_miles"));
    return c;
}

void TfrmEditTowCall::RecalcTowCallCharge()
{
    if (!adsCharges->Active() || adsCharges->IsEmpty())
        return;
    for (TAstaClientDataSet *data : {adsMaster, adsTowCallCars, adsTowCallTrucks})
        if (editing(data))
            data->Post();
    TTowCharge c = chargeFormula();
    const TTowCharge before = c;
    RecalcTowCharge(c);
    setCharge("amount", QVariant::fromValue(c.Amount));
    if (c.DeltaHours != before.DeltaHours || c.DeltaMins != before.DeltaMins) {
        setCharge("delta_hours", numberValue(c.DeltaHours));
        setCharge("delta_mins", numberValue(c.DeltaMins));
    }
    if (c.DeltaMiles != before.DeltaMiles)
        setCharge("delta_miles", numberValue(c.DeltaMiles));
    if (editing(adsCharges))
        PostCharge();
}

bool TfrmEditTowCall::refreshCallDataEnabled() const
{
    return adsTowCallCars->Active() && !adsTowCallCars->IsEmpty() && adsCharges->Active() && !adsCharges->IsEmpty()
        && chargeValue("charge_type").toString() != QLatin1String("Flat Rate") && chargeValue("paid").toInt() == 0;
}

bool TfrmEditTowCall::recalculateEnabled() const
{
    const QString type = chargeValue("charge_type").toString();
    return adsTowCallCars->Active() && !adsTowCallCars->IsEmpty() && adsCharges->Active() && !adsCharges->IsEmpty()
        && type != QLatin1String("Flat Rate") && type != QLatin1String("Global Fee");
}

void TfrmEditTowCall::refreshCallData()
{
    if (!refreshCallDataEnabled() || !PostTowCallData())
        return;
    LoadChargeCallData(chargeValue("tow_call_truck_id"));
    if (editing(adsCharges))
        PostCharge();
}

void TfrmEditTowCall::recalculate()
{
    if (!recalculateEnabled())
        return;
    pgcChargeData->hide();
    refreshCallData();
    RecalcTowCallCharge();
    pgcChargeData->show();
}

void TfrmEditTowCall::recalculateAll()
{
    if (!adsTowCallCars->Active() || adsTowCallCars->IsEmpty() || !adsCharges->Active() || adsCharges->IsEmpty())
        return;
    gridCharges->setUpdatesEnabled(false);
    for (adsCharges->First(); !adsCharges->Eof(); adsCharges->Next())
        recalculate();
    adsCharges->First();
    gridCharges->setUpdatesEnabled(true);
    update();
}
