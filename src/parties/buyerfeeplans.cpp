/*
 * Builds and runs the window that keeps a buyer domain's fee plans, with the plans on top, the
 * current plan's fields under them, and its fees, rates and A/R charges on two tabs below. The
 * queries form a chain: the current plan's id selects the fees and the current fee's id selects
 * the rates, and reopenDetails passes a change of plan down it and on to the charge list. Edits to
 * a plan or a fee set a mark, which updateActions combines with the user's privilege to enable the
 * actions. Plans are added and deleted by server functions run through serverStep, after which the
 * plans are read again.
 */
#include "parties/buyerfeeplans.h"

#include "parties/feeplanchoices.h"
#include "parties/feeplancharges.h"
#include "parties/feeplanhelpers.h"
#include "parties/feeplanlists.h"

#include "common/zexception.h"
#include "frame/bases/mdichilddata.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>


// lstCharges takes Lookups as a constructor argument, and members are initialized in the order the
// class declares them, so Lookups has to stay declared before lstCharges.
TfrmBFP::TfrmBFP(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsFees(FeePlanData(this, "adsFees", QStringLiteral("select * from pl_bfp_fee where bfp_id = :plan order by id"),
                         QStringLiteral("pl_bfp_fee")))
    , adsFeeRates(FeePlanData(this, "adsFeeRates", QStringLiteral("select * from pl_bfp_fee_calc where bfp_fee_id = :fee order by id"),
                             QStringLiteral("pl_bfp_fee_calc")))
    , Lookups(new TFeePlanLookups(this))
    , lstCharges(new TFeePlanChargeList(this, TFeePlanChargeList::Kind::Buyer, Lookups))
{
    setObjectName(QStringLiteral("frmBFP"));
    setWindowTitle(QStringLiteral("Buyer Fee Plan Configuration"));
    resize(1100, 700);
    // The plans are limited to one domain, whose id ShowBuyerFeePlans passes to Execute.
    adsMaster->SetSQL(QStringLiteral("select * from pl_bfp where buyer_domain_id = :Key order by plan_code"));
    adsMaster->UpdateTableName = QStringLiteral("pl_bfp");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    // PrepareData gives these same four data sets their connection and names them again for the
    // read-only case, so a further detail set has to be added in all three places.
    for (TAstaClientDataSet *data : {adsFees, adsFeeRates, lstCharges->Charges, lstCharges->Calc})
        RegisterDataSet(data);

    auto *layout = new QVBoxLayout(pnlClient);
    auto *bar = Named("tbBFP", new QToolBar(pnlClient));
    const auto action = [bar](const char *name, const QString &caption) {
        auto *a = Named(name, bar->addAction(caption));
        return a;
    };
    actAddBFP = action("actAddBFP", QStringLiteral("Add Fee Plan"));
    actSaveBFP = action("actSaveBFP", QStringLiteral("Save Fee Plan"));
    actCancelBFP = action("actCancelBFP", QStringLiteral("Cancel Changes"));
    actDeleteBFP = action("actDeleteBFP", QStringLiteral("Delete Fee Plan"));
    actRefreshBFP = action("actRefreshBFP", QStringLiteral("Refresh Fee Plans"));
    bar->addSeparator();
    actAssignGLOBALBFP = action("actAssignGLOBALBFP", QStringLiteral("Assign Global BFPs..."));
    layout->addWidget(bar);
    // Held as a callable member that can be replaced from outside; the action tests it for empty
    // before calling it.
    OpenGlobalAssignments = [this] {
        if (DataModule())
            ShowGlobalFeePlans(this, DataModule());
    };

    auto *split = new QSplitter(Qt::Vertical, pnlClient);
    layout->addWidget(split);
    grdPlans = FeePlanGrid(split, "grdPlans", adsMaster,
                        {{QStringLiteral("plan_code"), QStringLiteral("Plan Code")}, {QStringLiteral("plan_name"), QStringLiteral("Plan Name"), 24},
                         {QStringLiteral("description"), QStringLiteral("Description"), 30},
                         {QStringLiteral("isdefault"), QStringLiteral("Default")}, {QStringLiteral("not_vehicle_flag"), QStringLiteral("Non-Vehicle")}});
    // The current plan's own fields; open only while the domain has a plan.
    pnlPlan = Named("pnlPlan", new QWidget(split));
    auto *planRows = new TFormRows(pnlPlan);
    pnlPlan->setLayout(planRows);
    // This edit is kept in a member because actAddBFPExecute puts the focus in it and
    // reopenDetails gives it the plan's tooltip; the other plan fields are reached through their
    // data binding alone.
    edtPlanCode = planRows->AddField<TDBEdit>(QStringLiteral("Code"), "edtPlanCode", adsMaster, QStringLiteral("plan_code"));
    planRows->AddField<TDBEdit>(QStringLiteral("Name"), "edtPlanName", adsMaster, QStringLiteral("plan_name"));
    planRows->AddField<TDBEdit>(QStringLiteral("Notes"), "edtDescription", adsMaster, QStringLiteral("description"));
    planRows->AddField<TDBCheckBox>(QString(), "chkIsDefault", adsMaster, QStringLiteral("isdefault"))->setText(QStringLiteral("Default BFP"));
    planRows->AddField<TDBCheckBox>(QString(), "chkNotVehicle", adsMaster, QStringLiteral("not_vehicle_flag"))
        ->setText(QStringLiteral("Non-Vehicle Items"));
    auto *pages = Named("pgcBFP", new QTabWidget(split));
    auto *feesPage = Named("tshFees", new QWidget(pages));
    auto *fees = new QVBoxLayout(feesPage);
    grdFees = FeePlanGrid(feesPage, "grdFees", adsFees,
                       {{QStringLiteral("fee_name"), QStringLiteral("Fee Name"), 14}, {QStringLiteral("description"), QStringLiteral("Description"), 20},
                        {QStringLiteral("not_calculated"), QStringLiteral("Not Used")}, {QStringLiteral("fixed_amount"), QStringLiteral("Fixed Fee")},
                        {QStringLiteral("min_amount"), QStringLiteral("Min.")}, {QStringLiteral("max_amount"), QStringLiteral("Max.")},
                        {QStringLiteral("date_start"), QStringLiteral("Start Date +"), 20},
                        {QStringLiteral("date_start_plus_periods"), QStringLiteral("Periods #")},
                        {QStringLiteral("period_name"), QStringLiteral("Period Name"), 14},
                        {QStringLiteral("date_end"), QStringLiteral("End Date"), 14}, {QStringLiteral("include_last_date"), QStringLiteral("Last Day")}});
    grdFeeRates = FeePlanGrid(feesPage, "grdFeeRates", adsFeeRates,
                           {{QStringLiteral("period_name"), QStringLiteral("Period Name"), 14},
                            {QStringLiteral("free_periods"), QStringLiteral("Free Periods #")},
                            {QStringLiteral("unit_amount"), QStringLiteral("Fee Units #")}, {QStringLiteral("unit_name"), QStringLiteral("Unit Name")},
                            {QStringLiteral("description"), QStringLiteral("Description"), 24}});
    SetGridCheckBoxes(grdPlans, {QStringLiteral("isdefault"), QStringLiteral("not_vehicle_flag")});
    SetGridCheckBoxes(grdFees, {QStringLiteral("not_calculated"), QStringLiteral("include_last_date")});
    SetGridPickList(grdFees, QStringLiteral("date_start"), FeePlanValues::FeeStarts);
    SetGridPickList(grdFees, QStringLiteral("period_name"), FeePlanValues::FeePeriods);
    SetGridPickList(grdFees, QStringLiteral("date_end"), FeePlanValues::FeeEnds);
    SetGridPickList(grdFeeRates, QStringLiteral("period_name"), FeePlanValues::RatePeriods);
    SetGridPickList(grdFeeRates, QStringLiteral("unit_name"), QStringList{QStringLiteral("$"), QStringLiteral("%")});
    auto *feeBar = Named("tbFees", new QToolBar(feesPage));
    actSaveFee = Named("actSaveFee", feeBar->addAction(QStringLiteral("Save Fee")));
    actCancelFee = Named("actCancelFee", feeBar->addAction(QStringLiteral("Cancel Changes")));
    actRefreshFee = Named("actRefreshFee", feeBar->addAction(QStringLiteral("Refresh Fees")));
    // Only the rates get a navigator. The fee toolbar saves, cancels and refreshes, and has no
    // action that adds or deletes a fee.
    navFeeRates = Named("navFeeRates", new TDBNavigator(feesPage));
    navFeeRates->SetDataSet(adsFeeRates);
    navFeeRates->SequenceName = QStringLiteral("seq_pl_bfp_fee_calc");
    fees->addWidget(feeBar);
    fees->addWidget(grdFees);
    fees->addWidget(navFeeRates);
    fees->addWidget(grdFeeRates);
    pages->addTab(feesPage, QStringLiteral("Fees"));

    // The charge list was created in the initializer list, before the tab widget existed, with the
    // window as its parent; here it moves under the tabs.
    lstCharges->setObjectName(QStringLiteral("tshARCharges"));
    lstCharges->setParent(pages);
    pages->addTab(lstCharges, QStringLiteral("A/R Charges"));

    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmBFP::reopenDetails);
    // The parameter has to be set before the refresh, or the rates of the previously current fee
    // would be read again.
    connect(adsFees, &TAstaClientDataSet::afterScroll, this, [this] {
        adsFeeRates->ParamByName(QStringLiteral("fee"))->SetValue(CurrentValue(adsFees, "id"));
        RefreshDataSet(adsFeeRates);
    });
    // A new rate is tied to the current fee. The rates are selected by bfp_fee_id, so a row saved
    // without it would be missing from the next read.
    connect(adsFeeRates, &TAstaClientDataSet::newRecord, this,
            [this] { adsFeeRates->FieldByName(QStringLiteral("bfp_fee_id"))->SetValue(CurrentValue(adsFees, "id")); });
    connect(actAddBFP, &QAction::triggered, this, &TfrmBFP::actAddBFPExecute);
    connect(actDeleteBFP, &QAction::triggered, this, &TfrmBFP::actDeleteBFPExecute);
    connect(actRefreshBFP, &QAction::triggered, this, &TfrmBFP::actRefreshBFPExecute);
    connect(actSaveBFP, &QAction::triggered, this, &TfrmBFP::actSaveBFPExecute);
    connect(actCancelBFP, &QAction::triggered, this, &TfrmBFP::actCancelBFPExecute);
    connect(actSaveFee, &QAction::triggered, this, &TfrmBFP::actSaveFeeExecute);
    connect(actCancelFee, &QAction::triggered, this, &TfrmBFP::actCancelFeeExecute);
    connect(actRefreshFee, &QAction::triggered, this, &TfrmBFP::actRefreshFeeExecute);
    connect(actAssignGLOBALBFP, &QAction::triggered, this, [this] {
        if (OpenGlobalAssignments)
            OpenGlobalAssignments();
    });
    // Entering edit marks the plan or the fee modified; its post or cancel clears the mark.
    connect(adsMaster, &TAstaClientDataSet::stateChanged, this, [this] {
        PlanModified = adsMaster->isEditing();
        updateActions();
    });
    connect(adsFees, &TAstaClientDataSet::stateChanged, this, [this] {
        FeeModified = adsFees->isEditing();
        updateActions();
    });
    // Whether there is a plan or a fee at all can change with each opening, without any edit, so
    // the actions are judged again then too.
    for (TAstaClientDataSet *data : {adsMaster, adsFees})
        connect(data, &TAstaClientDataSet::afterOpen, this, &TfrmBFP::updateActions);
    updateActions();
}

// Saving needs the privilege, a current row and its mark; cancelling needs no privilege, so an
// edit once begun can be given up. For example, an unprivileged user with a plan and a fee loaded
// and nothing edited is left with Refresh Fees as the only action enabled here.
void TfrmBFP::updateActions()
{
    const bool plan = adsMaster->Active() && !adsMaster->IsEmpty();
    const bool fee = adsFees->Active() && !adsFees->IsEmpty();
    const bool privileged = DataModule() && DataModule()->IsPrivilegedUser();
    actSaveBFP->setEnabled(privileged && plan && PlanModified);
    actCancelBFP->setEnabled(plan && PlanModified);
    // Plans are the administrators' to write (the server refuses anyone else), so no one else is
    // offered to add, save or delete them.
    actAddBFP->setEnabled(privileged);
    actDeleteBFP->setEnabled(plan && privileged);
    actSaveFee->setEnabled(privileged && fee && FeeModified);
    actCancelFee->setEnabled(fee && FeeModified);
    actRefreshFee->setEnabled(fee);
}

// Returns true when nothing is being edited, so a save with no pending edit counts as done.
// LastMessage is cleared first and afterwards holds text only if this post failed. Exceptions
// other than ZException pass through to the caller.
bool TfrmBFP::post(TAstaClientDataSet *data)
{
    LastMessage.clear();
    if (!data->isEditing())
        return true;
    try {
        data->Post();
        return true;
    } catch (const ZException &error) {
        fail(error.message());
        return false;
    }
}

void TfrmBFP::actSaveBFPExecute()
{
    // After a failed post the mark is left as it is here, so the user can correct the row and save
    // again, or cancel.
    if (post(adsMaster)) {
        PlanModified = false;
        updateActions();
    }
}

void TfrmBFP::actCancelBFPExecute()
{
    if (adsMaster->isEditing())
        adsMaster->Cancel();
    PlanModified = false;
    updateActions();
}

void TfrmBFP::actSaveFeeExecute()
{
    if (post(adsFees)) {
        FeeModified = false;
        updateActions();
    }
}

void TfrmBFP::actCancelFeeExecute()
{
    if (adsFees->isEditing())
        adsFees->Cancel();
    FeeModified = false;
    updateActions();
}

// The fees and their rates read again, on the same fee.
void TfrmBFP::actRefreshFeeExecute()
{
    // The id is taken before the fees are read again, so that Locate can return to it. It is not
    // valid when there is no current fee, and the search is then skipped.
    const QVariant fee = CurrentValue(adsFees, "id");
    FeeModified = false;
    adsFeeRates->Close();
    RefreshDataSet(adsFees);
    if (fee.isValid())
        adsFees->Locate(QStringLiteral("id"), fee);
    // The id is read afresh instead of reusing the remembered one: if that fee is gone, the rates
    // follow whichever fee is current now.
    adsFeeRates->ParamByName(QStringLiteral("fee"))->SetValue(CurrentValue(adsFees, "id"));
    RefreshDataSet(adsFeeRates);
    updateActions();
    grdFees->setFocus();
}

void TfrmBFP::PrepareData()
{
    TfrmEditData::PrepareData();
    for (TAstaClientDataSet *data : {adsFees, adsFeeRates, lstCharges->Charges, lstCharges->Calc})
        if (DataModule() && DataModule()->DataConnection())
            data->SetConnection(DataModule()->DataConnection());
    lstCharges->DataModule = DataModule();
    lstCharges->PlanData = adsMaster;
    // The same privilege test as in updateActions, applied to the charge list and, when it fails,
    // to the grids and fields of all five data sets.
    lstCharges->Writable = DataModule() && DataModule()->IsPrivilegedUser();
    if (!lstCharges->Writable)
        ShowFeePlansReadOnly(this, {adsMaster, adsFees, adsFeeRates, lstCharges->Charges, lstCharges->Calc});
    Lookups->Open(DataModule(), QStringLiteral("BUYER"));
    // Until a plan and a fee are known both parameters are null, and an SQL comparison with null
    // matches no row, so the details start empty.
    adsFees->ParamByName(QStringLiteral("plan"))->SetValue(QVariant());
    adsFeeRates->ParamByName(QStringLiteral("fee"))->SetValue(QVariant());
}

void TfrmBFP::LoadData()
{
    TfrmEditData::LoadData();
    // The marks are cleared before the details are read, and updateActions comes last because it
    // looks at both the marks and the data sets.
    PlanModified = false;
    FeeModified = false;
    reopenDetails();
    updateActions();
}

// Brings everything below the plans in line with the current plan. With no plan the id is not
// valid: it still goes to the fees and the charge list, so that they don't keep the former plan's
// rows, the tooltips are emptied and the plan's fields are disabled.
void TfrmBFP::reopenDetails()
{
    const QVariant plan = CurrentValue(adsMaster, "id");
    adsFees->ParamByName(QStringLiteral("plan"))->SetValue(plan);
    RefreshDataSet(adsFees);
    // This has to follow the refresh of the fees; read earlier, the id would be that of a fee of
    // the former plan.
    adsFeeRates->ParamByName(QStringLiteral("fee"))->SetValue(CurrentValue(adsFees, "id"));
    RefreshDataSet(adsFeeRates);
    lstCharges->SetPlan(plan);
    // A plan with id 12 shows "BFP ID: 12...".
    grdPlans->setToolTip(plan.isValid() ? QStringLiteral("BFP ID: %1...").arg(plan.toInt()) : QString());
    edtPlanCode->setToolTip(grdPlans->toolTip());
    pnlPlan->setEnabled(plan.isValid());
}

// The text is kept in LastMessage as well as shown, so it can still be read after the dialog
// closes; the next post, add or delete clears it.
void TfrmBFP::fail(const QString &message)
{
    LastMessage = message;
    Interaction().Error(this, QStringLiteral("Error"), message);
}

// Posts the window's edits, then runs one server function of the plans and reads one value of
// its answer; false (shown) when the server refused or failed.
bool TfrmBFP::serverStep(const QString &sql, const QString &valueField, QVariant *value)
{
    try {
        // Posting stands inside the same try, so an edit that cannot be saved is reported and the
        // server function is not run. On failure the caller's value is left untouched.
        PostDataSets(DataSets);
        const QVariant answer = ServerValue(adsMaster, sql, {}, valueField);
        if (value)
            *value = answer;
        return true;
    } catch (const ZException &error) {
        fail(error.message());
        return false;
    }
}

void TfrmBFP::actAddBFPExecute()
{
    LastMessage.clear();
    if (!Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do you really want to ADD a new Buyer Fee Plan?")))
        return;
    QVariant id;
    if (!serverStep(QStringLiteral("select new_id from pl_add_bfp()"), QStringLiteral("new_id"), &id))
        return;
    // The server created the row, so the plans have to be read again before it can be located by
    // the id it returned. If it is not among them, found is false and the focus stays where it is.
    RefreshDataSet(adsMaster);
    const bool found = adsMaster->Locate(QStringLiteral("id"), id);
    reopenDetails();
    // The new plan is named first.
    if (found) {
        edtPlanCode->setFocus();
        edtPlanCode->selectAll();
    }
}

void TfrmBFP::actDeleteBFPExecute()
{
    LastMessage.clear();
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    if (!Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do you really want to DELETE this Buyer Fee Plan?")))
        return;
    QVariant refusal;
    // For plan 12 the statement is "select error_message from pl_delete_bfp(12)". Since serverStep
    // posts first, pending edits are saved even though the plan is about to be deleted.
    if (!serverStep(QStringLiteral("select error_message from pl_delete_bfp(%1)").arg(adsMaster->FieldByName(QStringLiteral("id"))->AsInteger()),
                    QStringLiteral("error_message"), &refusal))
        return;
    // A refusal can come in two ways: as an exception, which serverStep has already shown before
    // returning false, or as text in error_message, shown here. After the second the plans are
    // still read again, and a plan that was kept is located once more.
    if (!refusal.toString().isEmpty())
        fail(refusal.toString());
    actRefreshBFPExecute();
}

void TfrmBFP::actRefreshBFPExecute()
{
    PlanModified = false;
    FeeModified = false;
    // Remembered before the read to restore the position. After a delete this id may no longer
    // exist; Locate then finds nothing, and reopenDetails works with whichever plan is current.
    const QVariant plan = CurrentValue(adsMaster, "id");
    RefreshDataSet(adsMaster);
    if (plan.isValid())
        adsMaster->Locate(QStringLiteral("id"), plan);
    reopenDetails();
    grdPlans->setFocus();
}

// The window is a local object, so it is destroyed as soon as Execute returns. dataModule is
// dereferenced for the domain id and must not be null, although the window's own methods do check
// for that.
void ShowBuyerFeePlans(QWidget *parent, TdmMain *dataModule)
{
    TfrmBFP plans(parent, dataModule);
    plans.Execute(dataModule->Session.BuyerDomainId, false);
}
