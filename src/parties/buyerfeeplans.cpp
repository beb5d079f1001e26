#include "parties/buyerfeeplans.h"

#include "common/zexception.h"
#include "frame/bases/mdichilddata.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "printing/dialogs/selectdialogs.h"

#include <QAction>
#include <QMessageBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct TFormulaPage
{
    const char *type;
    const char *caption;
    QList<std::pair<const char *, const char *>> settings; // label, field of the charge
    QList<TListColumn> table;                               // calculation columns; empty: none
};

// The formula types of buyer charges, each with its page: the charge's settings and the
// columns of its calculation table.
const QList<TFormulaPage> &formulaPages()
{
    static const QList<TFormulaPage> pages = {
        {"TOW", "Tow",
         {{"Tow Calculation (0 Fixed Fee, 1 Tow Plan by Delivery Location, 2 Formula)", "simple_use_tow_amount"},
          {"Tow Fee To Charge / Base Amount $:", "chargeamt"}, {"Per Mile $:", "simple_amt"}, {"Towout Plan:", "towout_plan_id"}},
         {}},
        {"FIXED", "Fixed Fee", {{"Fixed Fee Amount to Charge:", "chargeamt"}}, {}},
        {"COMMISSION", "Commission",
         {{"Amount", "simple_amt"}, {"$ or %", "simple_dollarpct"}, {"Minimum", "simple_mindollar"}, {"Maximum", "simple_maxdollar"}},
         {}},
        {"STORAGE", "Storage",
         {{"Start Date", "simple_date1name"}, {"Stop Date", "simple_date2name"}, {"Maximum", "simple_maxdollar"}},
         {{QStringLiteral("free_days"), QStringLiteral("Free Days")},
          {QStringLiteral("additional_feeperday"), QStringLiteral("Additional Fee Per Day")}}},
        {"TITLE", "Title", {},
         {{QStringLiteral("statecode"), QStringLiteral("State Code")}, {QStringLiteral("titlecode"), QStringLiteral("Title Type")},
          {QStringLiteral("nicb_type"), QStringLiteral("NICB Type")}, {QStringLiteral("fee"), QStringLiteral("Fee")}}},
        {"SLIDING", "Sliding", {},
         {{QStringLiteral("maxbid"), QStringLiteral("Max.Bid")}, {QStringLiteral("fee"), QStringLiteral("Fee")},
          {QStringLiteral("feetype"), QStringLiteral("Fee Type ($ or %)")}}},
        {"SALELINE", "Sale Line", {},
         {{QStringLiteral("saleline_id"), QStringLiteral("Sale Line")}, {QStringLiteral("fee"), QStringLiteral("Fee")},
          {QStringLiteral("yard_id"), QStringLiteral("Auction Yard")}, {QStringLiteral("startingbid"), QStringLiteral("Starting Bid")}}},
        {"SALELINE2", "Sale Line 2", {},
         {{QStringLiteral("saleline_id"), QStringLiteral("Sale Line")}, {QStringLiteral("fee"), QStringLiteral("Fee")},
          {QStringLiteral("yard_id"), QStringLiteral("Auction Yard")}, {QStringLiteral("startingbid"), QStringLiteral("Sale Amount")}}},
    };
    return pages;
}

TAstaClientDataSet *detailData(QObject *owner, const char *name, const QString &sql, const QString &table)
{
    auto *data = new TAstaClientDataSet(owner);
    data->setObjectName(QLatin1String(name));
    data->SetSQL(sql);
    data->UpdateTableName = table;
    data->PrimeFields = {QStringLiteral("id")};
    return data;
}

TDBGrid *gridOver(QWidget *parent, const char *name, TAstaClientDataSet *data, const QList<TListColumn> &columns)
{
    auto *grid = Named(name, new TDBGrid(parent));
    grid->SetDataSet(data);
    QObject::connect(data, &TAstaClientDataSet::afterOpen, grid, [data, grid, columns] { ApplyListColumns(data, grid, columns); });
    return grid;
}

QVariant current(TAstaClientDataSet *data, const char *field)
{
    return data->Active() && !data->IsEmpty() ? data->FieldByName(QLatin1String(field))->Value() : QVariant();
}

} // namespace

TfrmBFP::TfrmBFP(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsFees(detailData(this, "adsFees", QStringLiteral("select * from pl_bfp_fee where bfp_id = :plan order by id"),
                         QStringLiteral("pl_bfp_fee")))
    , adsFeeRates(detailData(this, "adsFeeRates", QStringLiteral("select * from pl_bfp_fee_calc where bfp_fee_id = :fee order by id"),
                             QStringLiteral("pl_bfp_fee_calc")))
    , adsCharges(detailData(this, "adsCharges",
                            QStringLiteral("select C.*, P.chargename as parent_name, P.groupingname, P.reportingcolumn, "
                                           "P.income_acct, P.cost_acct, P.cost_amt from pl_bfp_charge C "
                                           "left join pl_fp_charge P on P.id = C.fp_charge_id where C.bfp_id = :plan "
                                           "order by upper(C.chargename)"),
                            QStringLiteral("pl_bfp_charge")))
    , adsChargeCalc(detailData(this, "adsChargeCalc",
                               QStringLiteral("select * from pl_bfp_charge_calc where bfp_charge_id = :charge "
                                              "order by nicb_type, titlecode, statecode, yard_id, saleline_id, startingbid, maxbid"),
                               QStringLiteral("pl_bfp_charge_calc")))
    , pgcFormula(Named("pgcFormula", new QTabWidget(pnlClient)))
{
    setObjectName(QStringLiteral("frmBFP"));
    setWindowTitle(QStringLiteral("Buyer Fee Plan Configuration"));
    resize(1100, 700);
    adsMaster->SetSQL(QStringLiteral("select * from pl_bfp where buyer_domain_id = :Key order by plan_code"));
    adsMaster->UpdateTableName = QStringLiteral("pl_bfp");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    for (TAstaClientDataSet *data : {adsFees, adsFeeRates, adsCharges, adsChargeCalc})
        RegisterDataSet(data);

    auto *layout = new QVBoxLayout(pnlClient);
    auto *bar = Named("tbBFP", new QToolBar(pnlClient));
    const auto action = [this, bar](const char *name, const QString &caption) {
        auto *a = Named(name, bar->addAction(caption));
        return a;
    };
    actAddBFP = action("actAddBFP", QStringLiteral("Add Fee Plan"));
    actDeleteBFP = action("actDeleteBFP", QStringLiteral("Delete Fee Plan"));
    actRefreshBFP = action("actRefreshBFP", QStringLiteral("Refresh Fee Plans"));
    bar->addSeparator();
    actAddBFPCharge = action("actAddBFPCharge", QStringLiteral("Add Charge"));
    actDeleteBFPCharge = action("actDeleteBFPCharge", QStringLiteral("Delete Charge"));
    actRefreshBFPCharges = action("actRefreshBFPCharges", QStringLiteral("Refresh Charges"));
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Vertical, pnlClient);
    layout->addWidget(split);
    grdPlans = gridOver(split, "grdPlans", adsMaster,
                        {{QStringLiteral("plan_code"), QStringLiteral("Plan Code")}, {QStringLiteral("plan_name"), QStringLiteral("Plan Name"), 24},
                         {QStringLiteral("description"), QStringLiteral("Description"), 30},
                         {QStringLiteral("isdefault"), QStringLiteral("Default")}, {QStringLiteral("not_vehicle_flag"), QStringLiteral("Non-Vehicle")}});
    auto *pages = Named("pgcBFP", new QTabWidget(split));
    auto *feesPage = Named("tshFees", new QWidget(pages));
    auto *fees = new QVBoxLayout(feesPage);
    grdFees = gridOver(feesPage, "grdFees", adsFees,
                       {{QStringLiteral("fee_name"), QStringLiteral("Fee Name"), 14}, {QStringLiteral("description"), QStringLiteral("Description"), 20},
                        {QStringLiteral("not_calculated"), QStringLiteral("Not Used")}, {QStringLiteral("fixed_amount"), QStringLiteral("Fixed Fee")},
                        {QStringLiteral("min_amount"), QStringLiteral("Min.")}, {QStringLiteral("max_amount"), QStringLiteral("Max.")},
                        {QStringLiteral("date_start"), QStringLiteral("Start Date +"), 20},
                        {QStringLiteral("date_start_plus_periods"), QStringLiteral("Periods #")},
                        {QStringLiteral("period_name"), QStringLiteral("Period Name"), 14},
                        {QStringLiteral("date_end"), QStringLiteral("End Date"), 14}, {QStringLiteral("include_last_date"), QStringLiteral("Last Day")}});
    grdFeeRates = gridOver(feesPage, "grdFeeRates", adsFeeRates,
                           {{QStringLiteral("period_name"), QStringLiteral("Period Name"), 14},
                            {QStringLiteral("free_periods"), QStringLiteral("Free Periods #")},
                            {QStringLiteral("unit_amount"), QStringLiteral("Fee Units #")}, {QStringLiteral("unit_name"), QStringLiteral("Unit Name")},
                            {QStringLiteral("description"), QStringLiteral("Description"), 24}});
    fees->addWidget(grdFees);
    fees->addWidget(grdFeeRates);
    pages->addTab(feesPage, QStringLiteral("Fees"));

    auto *chargesPage = Named("tshARCharges", new QWidget(pages));
    auto *charges = new QVBoxLayout(chargesPage);
    grdCharges = gridOver(chargesPage, "grdCharges", adsCharges,
                          {{QStringLiteral("not_allowed_flag"), QStringLiteral("N/A")}, {QStringLiteral("blocked_flag"), QStringLiteral("Block")},
                           {QStringLiteral("formula_type"), QStringLiteral("Formula Type")},
                           {QStringLiteral("event_trigger"), QStringLiteral("Event Trigger"), 14},
                           {QStringLiteral("chargename"), QStringLiteral("Charge Name"), 20},
                           {QStringLiteral("groupingname"), QStringLiteral("Grouping")}, {QStringLiteral("chargeamt"), QStringLiteral("Amount")},
                           {QStringLiteral("reportingcolumn"), QStringLiteral("Report")},
                           {QStringLiteral("income_acct"), QStringLiteral("Income Account")},
                           {QStringLiteral("cost_acct"), QStringLiteral("Cost Account")}, {QStringLiteral("cost_amt"), QStringLiteral("Cost Amount")},
                           {QStringLiteral("estimated_charge"), QStringLiteral("Estimated")}});
    charges->addWidget(grdCharges);
    for (const TFormulaPage &formula : formulaPages()) {
        auto *page = new QWidget(pgcFormula);
        page->setObjectName(QStringLiteral("tsh") + QString::fromLatin1(formula.type).remove(QLatin1Char(' ')));
        auto *rows = new TFormRows(page);
        for (const auto &[label, field] : formula.settings)
            rows->AddField<TDBEdit>(QLatin1String(label), QByteArray("dbe_").append(field).constData(), adsCharges, QLatin1String(field));
        page->setLayout(rows);
        pgcFormula->addTab(page, QLatin1String(formula.caption));
        m_formulaPages.insert(QLatin1String(formula.type), page);
    }
    pgcFormula->setStyleSheet(QStringLiteral("QTabBar::tab { width: 150px; }"));
    charges->addWidget(pgcFormula);
    grdChargeCalc = Named("grdChargeCalc", new TDBGrid(chargesPage));
    grdChargeCalc->SetDataSet(adsChargeCalc);
    charges->addWidget(grdChargeCalc);
    pages->addTab(chargesPage, QStringLiteral("A/R Charges"));

    // Parent columns are read with the charge; the charge's own columns are edited.
    connect(adsCharges, &TAstaClientDataSet::afterOpen, this, [this] {
        for (const char *name : {"parent_name", "groupingname", "reportingcolumn", "income_acct", "cost_acct", "cost_amt"})
            if (TField *field = adsCharges->FindField(QLatin1String(name)))
                field->ReadOnly = true;
    });
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmBFP::reopenDetails);
    connect(adsFees, &TAstaClientDataSet::afterScroll, this, [this] {
        adsFeeRates->ParamByName(QStringLiteral("fee"))->SetValue(current(adsFees, "id"));
        RefreshDataSet(adsFeeRates);
    });
    connect(adsCharges, &TAstaClientDataSet::afterScroll, this, &TfrmBFP::chargeMoved);
    connect(adsCharges, &TAstaClientDataSet::afterPost, this, &TfrmBFP::chargeMoved);
    connect(adsFeeRates, &TAstaClientDataSet::newRecord, this,
            [this] { adsFeeRates->FieldByName(QStringLiteral("bfp_fee_id"))->SetValue(current(adsFees, "id")); });
    connect(adsChargeCalc, &TAstaClientDataSet::newRecord, this,
            [this] { adsChargeCalc->FieldByName(QStringLiteral("bfp_charge_id"))->SetValue(current(adsCharges, "id")); });
    connect(actAddBFP, &QAction::triggered, this, &TfrmBFP::actAddBFPExecute);
    connect(actDeleteBFP, &QAction::triggered, this, &TfrmBFP::actDeleteBFPExecute);
    connect(actRefreshBFP, &QAction::triggered, this, &TfrmBFP::actRefreshBFPExecute);
    connect(actAddBFPCharge, &QAction::triggered, this, &TfrmBFP::actAddBFPChargeExecute);
    connect(actDeleteBFPCharge, &QAction::triggered, this, &TfrmBFP::actDeleteBFPChargeExecute);
    connect(actRefreshBFPCharges, &QAction::triggered, this, [this] { RefreshDataSet(adsCharges); });
}

void TfrmBFP::PrepareData()
{
    TfrmEditData::PrepareData();
    for (TAstaClientDataSet *data : {adsFees, adsFeeRates, adsCharges, adsChargeCalc})
        if (DataModule() && DataModule()->DataConnection())
            data->SetConnection(DataModule()->DataConnection());
    adsFees->ParamByName(QStringLiteral("plan"))->SetValue(QVariant());
    adsCharges->ParamByName(QStringLiteral("plan"))->SetValue(QVariant());
    adsFeeRates->ParamByName(QStringLiteral("fee"))->SetValue(QVariant());
    adsChargeCalc->ParamByName(QStringLiteral("charge"))->SetValue(QVariant());
}

void TfrmBFP::LoadData()
{
    TfrmEditData::LoadData();
    reopenDetails();
}

void TfrmBFP::reopenDetails()
{
    const QVariant plan = current(adsMaster, "id");
    adsFees->ParamByName(QStringLiteral("plan"))->SetValue(plan);
    adsCharges->ParamByName(QStringLiteral("plan"))->SetValue(plan);
    RefreshDataSet(adsFees);
    RefreshDataSet(adsCharges);
    adsFeeRates->ParamByName(QStringLiteral("fee"))->SetValue(current(adsFees, "id"));
    RefreshDataSet(adsFeeRates);
    chargeMoved();
    grdPlans->setToolTip(plan.isValid() ? QStringLiteral("BFP ID: %1...").arg(plan.toInt()) : QString());
}

// Only the page of the charge's formula type shows; an empty or misspelt type shows none.
void TfrmBFP::chargeMoved()
{
    const QString type = current(adsCharges, "formula_type").toString().trimmed().toUpper();
    pgcFormula->setVisible(false);
    int shown = -1;
    for (int i = 0; i < pgcFormula->count(); ++i) {
        const bool match = m_formulaPages.value(type) == pgcFormula->widget(i);
        pgcFormula->setTabVisible(i, match);
        if (match)
            shown = i;
    }
    if (shown >= 0)
        pgcFormula->setCurrentIndex(shown);
    pgcFormula->setVisible(shown >= 0);
    m_shownType = shown >= 0 ? type : QString();
    QList<TListColumn> columns;
    for (const TFormulaPage &formula : formulaPages())
        if (QLatin1String(formula.type) == type)
            columns = formula.table;
    grdChargeCalc->setVisible(!columns.isEmpty());
    adsChargeCalc->ParamByName(QStringLiteral("charge"))->SetValue(current(adsCharges, "id"));
    RefreshDataSet(adsChargeCalc);
    if (!columns.isEmpty() && adsChargeCalc->Active())
        ApplyListColumns(adsChargeCalc, grdChargeCalc, columns);
}

void TfrmBFP::fail(const QString &message)
{
    LastMessage = message;
    QMessageBox::critical(this, QStringLiteral("Error"), message);
}

// Runs one server function of the plans and reads one value of its answer; false (shown) when
// the server refused or failed.
bool TfrmBFP::serverStep(const QString &sql, const QString &valueField, QVariant *value)
{
    try {
        PostDataSets(DataSets);
        TAstaClientDataSet step(this);
        step.SetConnection(adsMaster->Connection());
        step.SetSQL(sql);
        step.Open();
        if (value && !step.IsEmpty())
            *value = step.FieldByName(valueField)->Value();
        return true;
    } catch (const ZException &error) {
        fail(error.message());
        return false;
    }
}

void TfrmBFP::actAddBFPExecute()
{
    LastMessage.clear();
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("Do you really want to ADD a new Buyer Fee Plan?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QVariant id;
    if (!serverStep(QStringLiteral("select new_id from pl_add_bfp()"), QStringLiteral("new_id"), &id))
        return;
    RefreshDataSet(adsMaster);
    adsMaster->Locate(QStringLiteral("id"), id);
    reopenDetails();
}

void TfrmBFP::actDeleteBFPExecute()
{
    LastMessage.clear();
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("Do you really want to DELETE this Buyer Fee Plan?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QVariant refusal;
    if (!serverStep(QStringLiteral("select error_message from pl_delete_bfp(%1)").arg(adsMaster->FieldByName(QStringLiteral("id"))->AsInteger()),
                    QStringLiteral("error_message"), &refusal))
        return;
    if (!refusal.toString().isEmpty())
        fail(refusal.toString());
    actRefreshBFPExecute();
}

void TfrmBFP::actRefreshBFPExecute()
{
    const QVariant plan = current(adsMaster, "id");
    RefreshDataSet(adsMaster);
    if (plan.isValid())
        adsMaster->Locate(QStringLiteral("id"), plan);
    reopenDetails();
    grdPlans->setFocus();
}

void TfrmBFP::actAddBFPChargeExecute()
{
    LastMessage.clear();
    if (!adsMaster->Active() || adsMaster->IsEmpty() || !DataModule())
        return;
    QString name;
    const int parent = SelectIDFromQuery(
        DataModule(), QStringLiteral("Add New Charge: Select Plan Charge"),
        QStringLiteral(" select id, chargename as name from pl_fp_charge  where fp_id=(select FP.id from pl_fp FP"
                       "               where FP.plan_code='BUYER'               and FP.vendor_domain_id=%1"
                       "               limit 1)  order by upper(chargename)")
            .arg(DataModule()->Session.VendorDomainId),
        name, this);
    if (parent <= 0)
        return;
    try {
        PostDataSets(DataSets);
    } catch (const ZException &error) {
        fail(error.message());
        return;
    }
    ParamList params;
    params.add(QStringLiteral("plan"), adsMaster->FieldByName(QStringLiteral("id"))->Value());
    params.add(QStringLiteral("parent"), parent);
    if (!DataModule()->ExecSQL(QStringLiteral("insert into pl_bfp_charge (fp_charge_id, bfp_id, chargename, chargeamt) "
                                              "select id, :plan, chargename, chargeamt from pl_fp_charge where id = :parent"),
                               params)) {
        fail(DataModule()->LastSQLError());
        return;
    }
    RefreshDataSet(adsCharges);
    chargeMoved();
}

void TfrmBFP::actDeleteBFPChargeExecute()
{
    LastMessage.clear();
    if (!adsCharges->Active() || adsCharges->IsEmpty())
        return;
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("Do you really want to DELETE this change?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The charge's calculation rows go with it.
    try {
        adsCharges->Delete();
    } catch (const ZException &error) {
        fail(error.message());
    }
    chargeMoved();
}

void ShowBuyerFeePlans(QWidget *parent, TdmMain *dataModule)
{
    TfrmBFP plans(parent, dataModule);
    plans.Execute(dataModule->Session.BuyerDomainId, false);
}
