/*
 * Builds and runs the editor for the charges of one fee plan: a charge grid, header fields, one
 * settings tab per formula type and a grid of calculation rows. One class serves three kinds of
 * list; the kind picks the tables, the trigger filter, the formula pages and the columns. SetPlan
 * stores the plan and calls Refresh, which reads Charges, and chargeMoved then shows the page of
 * the current charge and reads its rows into Calc. Edits reach Charges through bound controls, and
 * chargeFieldChanged applies what follows from them. Modified and RefreshNeeded describe the
 * current charge and are reset whenever chargeMoved runs, so code that needs them must read them
 * before posting or moving.
 */
#include "parties/feeplancharges.h"

#include "parties/feeplanchoices.h"
#include "parties/feeplanhelpers.h"

#include "common/zexception.h"
#include "frame/bases/mdichilddata.h"
#include "frame/config/configlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "printing/dialogs/selectdialogs.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One settings tab. A field may occur twice in settings, as chargeamt does for the tow formulas,
// so the label is needed to tell two rows of one page apart.
struct TFormulaPage
{
    // Compared with the charge's formula_type after that is trimmed and upper-cased, so the text
    // here must be upper case without outer spaces.
    const char *type;
    const char *caption;
    QList<std::pair<const char *, const char *>> settings; // label, field of the charge
    QList<TListColumn> table;                               // calculation columns; empty: none
};

// Both sale line formulas keep their threshold in the startingbid column; the caption is the one
// thing that differs between them.
QList<TListColumn> saleLineColumns(const QString &startCaption)
{
    return {{QStringLiteral("saleline_id"), QStringLiteral("Sale Line")}, {QStringLiteral("fee"), QStringLiteral("Fee")},
            {QStringLiteral("yard_id"), QStringLiteral("Auction Yard")}, {QStringLiteral("startingbid"), startCaption}};
}

// Every formula type in the order the lists offer them: vendor vehicle charges the first 13,
// buyer charges the first 8, performance charges only the last.
const QList<TFormulaPage> &formulaPages()
{
    // Built once, on the first call. pagesOf cuts this list by position, so inserting, removing or
    // moving an entry changes which formulas a list offers unless the numbers there change too.
    static const QList<TFormulaPage> pages = {
        {"TOW", "Tow",
         {{"Tow Calculation", "simple_use_tow_amount"}, {"Tow Fee To Charge:", "chargeamt"}, {"Tow Plan:", "towout_plan_id"},
          {"Base Amount $:", "chargeamt"}, {"Per Mile $:", "simple_amt"}},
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
        {"SALELINE", "Sale Line", {}, saleLineColumns(QStringLiteral("Starting Bid"))},
        {"SALELINE2", "Sale Line 2", {}, saleLineColumns(QStringLiteral("Sale Amount"))},
        {"MINIMUM RETURN", "Minimum Return", {{"Amount", "simple_amt"}, {"$ or %ACV", "simple_dollarpct"}}, {}},
        {"FIXED RETURN", "Fixed Return", {{"Amount", "simple_amt"}, {"$ or %ACV", "simple_dollarpct"}}, {}},
        {"PRIME RUN #", "Prime Run #", {{"Prime Run # Amount", "chargeamt"}}, {}},
        {"REGULAR RUN #", "Regular Run #", {{"Regular Run # Amount", "chargeamt"}}, {}},
        {"TOW OUT", "Tow Out",
         {{"Tow Calculation", "simple_use_tow_amount"}, {"Tow Fee To Charge:", "chargeamt"}, {"Towout Plan:", "towout_plan_id"},
          {"Base Amount $:", "chargeamt"}, {"Per Mile $:", "simple_amt"}},
         {}},
        {"NO SHOW", "No Show",
         {{"No Show Fee (Premium Run #)", "simple_maxdollar"}, {"No Show Fee (Regular Run #)", "simple_mindollar"}},
         {}},
    };
    return pages;
}

// Slices the 14 pages by position: mid(0, 8) runs from TOW to SALELINE2, mid(0, 13) goes on to TOW
// OUT, and mid(13) leaves NO SHOW. The pick lists, the tabs and the calculation columns are taken
// from this one result, so they agree on what a kind offers.
QList<TFormulaPage> pagesOf(TFeePlanChargeList::Kind kind)
{
    switch (kind) {
    case TFeePlanChargeList::Kind::VendorVehicle: return formulaPages().mid(0, 13);
    case TFeePlanChargeList::Kind::Buyer: return formulaPages().mid(0, 8);
    case TFeePlanChargeList::Kind::VendorPerformance: return formulaPages().mid(13);
    }
    // Reached when the value matches no enumerator; an empty list gives the callers' loops nothing
    // to do.
    return {};
}

// Spliced into the SQL with "in" for the performance list and "not in" for the vehicle list.
// Sharing one text keeps the two lists complementary, so a vendor charge falls into exactly one of
// them.
const QString kPerformanceTriggers = QStringLiteral("('Close Sale Line', 'Close Auction')");

// The tow calculation options of a tow formula: the vendor's tow charge may also take the fee
// from its own plan's pickup-county table.
QList<std::pair<QString, QString>> towOptions(bool vendorTow)
{
    const QString formula = QStringLiteral("Use Formula: Fee = $Base + Miles * ($PerMile + $FuelSurcharge)");
    // The stored numbers do not mean the same in both lists: the formula is option 3 for the
    // vendor's tow and option 2 elsewhere, and the tow plan is 2 or 1. towRules tests these same
    // numbers, so both places must change together.
    if (vendorTow)
        return {{QStringLiteral("0"), QStringLiteral("Fixed Fee")},
                {QStringLiteral("1"), QStringLiteral("Bring In Fee from the VFP Tow Plan (Based on Pickup Location)")},
                {QStringLiteral("2"), QStringLiteral("Bring In Fee from the Tow Plan (Based on Pickup Location)")},
                {QStringLiteral("3"), formula}};
    return {{QStringLiteral("0"), QStringLiteral("Fixed Fee")},
            {QStringLiteral("1"), QStringLiteral("Bring In Fee from the Tow Plan (Based on Delivery Location)")},
            {QStringLiteral("2"), formula}};
}

// Trims and ignores case on the stored side alone, so b must be given without padding. A null
// trigger arrives as an empty text and matches none of the names asked for.
bool sameText(const QString &a, const char *b)
{
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// The datasets and widgets get this widget as parent, so Qt deletes them with it. The lookups are
// only borrowed: they must not be null, since the constructor already reads their datasets, and
// they must outlive this widget because later edits use them again.
TFeePlanChargeList::TFeePlanChargeList(QWidget *parent, Kind kind, TFeePlanLookups *lookups)
    : QWidget(parent)
    , ListKind(kind)
    , Charges(new TAstaClientDataSet(this))
    , Calc(new TAstaClientDataSet(this))
    , grdCharges(Named("grdCharges", new TDBGrid(this)))
    , grdCalc(Named("grdCalc", new TDBGrid(this)))
    , pgcFormula(Named("pgcFormula", new QTabWidget(this)))
    , tbCharges(Named("tbCharges", new QToolBar(this)))
    , pnlCharge(Named("pnlCharge", new QWidget(this)))
    , dbeParentName(nullptr)
    , m_lookups(lookups)
{
    const bool buyer = kind == Kind::Buyer;
    // Both vendor kinds work on the vfp tables; what separates them is the trigger filter below.
    const QString prefix = buyer ? QStringLiteral("bfp") : QStringLiteral("vfp");
    // The "is null" test is needed because in SQL a null compared by "not in" yields null, not
    // true. Without it a charge that has no trigger yet would appear in neither vendor list.
    const QString rows = kind == Kind::Buyer ? QString()
        : kind == Kind::VendorPerformance   ? QStringLiteral(" and C.event_trigger in %1").arg(kPerformanceTriggers)
                                            : QStringLiteral(" and (C.event_trigger is null or C.event_trigger not in %1)").arg(kPerformanceTriggers);
    Charges->setObjectName(QStringLiteral("adsCharges"));
    // Vendor charges also name their charge type.
    const QString typeOfCharge = buyer ? QString()
                                       : QStringLiteral(", case when C.ar_charge is null or C.ar_charge = 0 then 'Car' "
                                                        "when C.ar_charge = 1 then 'A/R' when C.ar_charge = 2 then 'Car-A/R' "
                                                        "else 'Unknown' end as type_of_charge");
    // The three texts go in with one arg call, by number and not by place: %3 (the charge type
    // column) stands before %2 (the trigger filter). For buyers both are empty, which leaves a
    // plain select by plan.
    Charges->SetSQL(QStringLiteral("select C.*, P.chargename as parent_name, P.groupingname, P.reportingcolumn, P.income_acct, "
                                   "P.cost_acct, P.cost_amt%3 from pl_%1_charge C left join pl_fp_charge P on P.id = C.fp_charge_id "
                                   "where C.%1_id = :plan%2 order by upper(C.chargename)")
                        .arg(prefix, rows, typeOfCharge));
    // The select joins the parent charge table, so the table that takes the updates and its key
    // are named explicitly.
    Charges->UpdateTableName = QStringLiteral("pl_%1_charge").arg(prefix);
    Charges->PrimeFields = {QStringLiteral("id")};
    Calc->setObjectName(QStringLiteral("adsCalc"));
    Calc->SetSQL(QStringLiteral("select * from pl_%1_charge_calc where %1_charge_id = :charge "
                                "order by nicb_type, titlecode, statecode, yard_id, saleline_id, startingbid, maxbid")
                     .arg(prefix));
    Calc->UpdateTableName = QStringLiteral("pl_%1_charge_calc").arg(prefix);
    Calc->PrimeFields = {QStringLiteral("id")};
    Calc->SetDisplayFormat({QStringLiteral("fee")}, QStringLiteral("#,##0.00"));
    grdCharges->SetDataSet(Charges);
    grdCalc->SetDataSet(Calc);

    // The row is picked by int(kind), so the rows must follow the order of the enumerators.
    // Reordering the enum without this table would give the actions another list's names.
    const char *names[3][5] = {
        {"actAddVFPCharge", "actSaveVFPCharge", "actCancelVFPCharge", "actDeleteVFPCharge", "actRefreshVFPCharges"},
        {"actAddPerfCharge", "actSavePerfCharge", "actCancelPerfCharge", "actDeletePerfCharge", "actRefreshPerfCharges"},
        {"actAddBFPCharge", "actSaveBFPCharge", "actCancelBFPCharge", "actDeleteBFPCharge", "actRefreshBFPCharges"}};
    const auto &actionNames = names[int(kind)];
    actAdd = Named(actionNames[0], tbCharges->addAction(QStringLiteral("Add Charge")));
    actSave = Named(actionNames[1], tbCharges->addAction(QStringLiteral("Save Charge")));
    actCancel = Named(actionNames[2], tbCharges->addAction(QStringLiteral("Cancel Changes")));
    actDelete = Named(actionNames[3], tbCharges->addAction(QStringLiteral("Delete Charge")));
    actRefresh = Named(actionNames[4], tbCharges->addAction(QStringLiteral("Refresh Charges")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbCharges);
    layout->addWidget(grdCharges);
    buildHeader();
    layout->addWidget(pnlCharge);
    for (const TFormulaPage &formula : pagesOf(kind)) {
        auto *page = new QWidget(pgcFormula);
        // Spaces and # are dropped to give a plain object name: "PRIME RUN #" becomes tshPRIMERUN
        // and "TOW OUT" becomes tshTOWOUT.
        page->setObjectName(QStringLiteral("tsh") + QString::fromLatin1(formula.type).remove(QLatin1Char(' ')).remove(QLatin1Char('#')));
        auto *fields = new TFormRows(page);
        const QString type = QLatin1String(formula.type);
        for (const auto &[label, field] : formula.settings)
            addSetting(fields, type, QLatin1String(label), QLatin1String(field));
        // Vendor storage has two more rows than buyer storage, and the check box needs its own
        // text, so they are added here and not through the shared formula table.
        if (type == QLatin1String("STORAGE") && !buyer) {
            addSetting(fields, type, QStringLiteral("Step Type:"), QStringLiteral("simple_storage_step"));
            fields->AddField<TDBCheckBox>(QString(), "chkExemptIfPrepaid", Charges, QStringLiteral("simple_exemptifprepaid"))
                ->setText(QStringLiteral("Exempt If Prepaid Advance Charges"));
        }
        page->setLayout(fields);
        pgcFormula->addTab(page, QLatin1String(formula.caption));
        // Keyed by formula type, so that chargeMoved can find the page without relying on the tab
        // order.
        m_formulaPages.insert(QLatin1String(formula.type), page);
    }
    pgcFormula->setStyleSheet(QStringLiteral("QTabBar::tab { width: 150px; }"));
    layout->addWidget(pgcFormula);
    navCalc = Named("navCalc", new TDBNavigator(this));
    navCalc->SetDataSet(Calc);
    navCalc->SequenceName = QStringLiteral("seq_pl_%1_charge_calc").arg(prefix);
    layout->addWidget(navCalc);
    layout->addWidget(grdCalc);

    // Each list's columns: the vendor lists show the performance flag, the vehicle and buyer
    // lists the estimate, the vendor lists the charge type.
    QList<TListColumn> columns = {{QStringLiteral("not_allowed_flag"), QStringLiteral("N/A")},
                                  {QStringLiteral("blocked_flag"), QStringLiteral("Block")}};
    // The middle columns are appended in display order, so the columns that depend on the kind
    // must be added at these points and not collected at the end.
    if (!buyer)
        columns.append({QStringLiteral("performance_flag"), QStringLiteral("Perf.")});
    columns.append({{QStringLiteral("formula_type"), QStringLiteral("Formula Type")},
                    {QStringLiteral("event_trigger"), QStringLiteral("Event Trigger"), 14},
                    {QStringLiteral("chargename"), QStringLiteral("Charge Name"), 20},
                    {QStringLiteral("groupingname"), QStringLiteral("Grouping")},
                    {QStringLiteral("chargeamt"), QStringLiteral("Amount")},
                    {QStringLiteral("reportingcolumn"), kind == Kind::VendorVehicle ? QStringLiteral("Report.") : QStringLiteral("Report")},
                    {QStringLiteral("income_acct"), QStringLiteral("Income Account")},
                    {QStringLiteral("cost_acct"), QStringLiteral("Cost Account")},
                    {QStringLiteral("cost_amt"), QStringLiteral("Cost Amount")}});
    if (kind != Kind::VendorPerformance)
        columns.append({QStringLiteral("estimated_charge"), buyer ? QStringLiteral("Estimated") : QStringLiteral("Estim.")});
    if (!buyer)
        columns.append({QStringLiteral("type_of_charge"), kind == Kind::VendorVehicle ? QStringLiteral("Charge Type")
                                                                                     : QStringLiteral("Type of Charge")});
    grdCharges->SetEditable(true);
    grdCalc->SetEditable(true);
    QStringList types;
    // The grid offers the same formula types as the combo box in buildHeader, both taken from
    // pagesOf. A type outside this list would have no page to show.
    for (const TFormulaPage &formula : pagesOf(kind))
        types.append(QLatin1String(formula.type));
    SetGridPickList(grdCharges, QStringLiteral("formula_type"), types);
    SetGridPickList(grdCharges, QStringLiteral("event_trigger"),
                    kind == Kind::Buyer               ? FeePlanValues::BuyerTriggers
                    : kind == Kind::VendorPerformance ? FeePlanValues::PerformanceTriggers
                                                      : FeePlanValues::VendorTriggers);
    SetGridCheckBoxes(grdCharges, {QStringLiteral("not_allowed_flag"), QStringLiteral("blocked_flag"), QStringLiteral("estimated_charge"),
                                   QStringLiteral("performance_flag")});
    SetGridPickList(grdCalc, QStringLiteral("statecode"), StateCodes(), QStringLiteral("<Any>"));
    SetGridPickList(grdCalc, QStringLiteral("nicb_type"), FeePlanValues::NicbTypes, QStringLiteral("<Any>"));
    SetGridPickList(grdCalc, QStringLiteral("feetype"), QStringList{QStringLiteral("$"), QStringLiteral("%")});
    // These three columns store a code or id and show the name from the shared lookup datasets.
    SetGridLookup(grdCalc, QStringLiteral("titlecode"), m_lookups->TitleTypes, QStringLiteral("code"), QStringLiteral("name"));
    SetGridLookup(grdCalc, QStringLiteral("saleline_id"), m_lookups->SaleLines, QStringLiteral("id"), QStringLiteral("name"));
    SetGridLookup(grdCalc, QStringLiteral("yard_id"), m_lookups->Yards, QStringLiteral("id"), QStringLiteral("name"));
    // Parent columns are read with the charge; the charge's own columns are edited.
    connect(Charges, &TAstaClientDataSet::afterOpen, this, [this, columns] {
        // These columns come from the join or are computed in the select, so there is nothing in
        // the charge table to write them to. The null test matters for buyers, whose query has no
        // type_of_charge. The lambda holds its own copy of columns, since it runs long after the
        // constructor's local is gone.
        for (const char *name : {"parent_name", "groupingname", "reportingcolumn", "income_acct", "cost_acct", "cost_amt", "type_of_charge"})
            if (TField *field = Charges->FindField(QLatin1String(name)))
                field->ReadOnly = true;
        ApplyListColumns(Charges, grdCharges, columns);
    });
    // Moving to another row brings up that charge's page and calculation rows.
    connect(Charges, &TAstaClientDataSet::afterScroll, this, &TFeePlanChargeList::chargeMoved);
    // A post can change the formula type, so the page is chosen anew here too. This also clears
    // RefreshNeeded, which is why actSaveExecute copies that flag before it posts.
    connect(Charges, &TAstaClientDataSet::afterPost, this, &TFeePlanChargeList::chargeMoved);
    connect(Charges, &TAstaClientDataSet::fieldChanged, this, &TFeePlanChargeList::chargeFieldChanged);
    // Calc is filtered by the charge id, so a new row must carry the current charge's id or it
    // would not come back on the next read.
    connect(Calc, &TAstaClientDataSet::newRecord, this, [this, prefix] {
        Calc->FieldByName(prefix + QStringLiteral("_charge_id"))->SetValue(CurrentValue(Charges, "id"));
    });
    // Entering edit marks the charge modified.
    connect(Charges, &TAstaClientDataSet::stateChanged, this, [this] {
        // Leaving the edit state does not clear the flag here; chargeMoved, Save, Cancel and
        // Refresh do that.
        if (Charges->isEditing())
            Modified = true;
        updateActions();
    });
    // Delete depends on whether the list has a row, so opening and deleting must update the
    // actions even when no edit takes place.
    connect(Charges, &TAstaClientDataSet::afterOpen, this, &TFeePlanChargeList::updateActions);
    connect(Charges, &TAstaClientDataSet::afterDelete, this, &TFeePlanChargeList::updateActions);
    connect(actAdd, &QAction::triggered, this, &TFeePlanChargeList::actAddExecute);
    connect(actSave, &QAction::triggered, this, &TFeePlanChargeList::actSaveExecute);
    connect(actCancel, &QAction::triggered, this, &TFeePlanChargeList::actCancelExecute);
    connect(actDelete, &QAction::triggered, this, &TFeePlanChargeList::actDeleteExecute);
    connect(actRefresh, &QAction::triggered, this, [this] {
        Refresh();
        grdCharges->setFocus();
    });
    // No plan is set yet, so this gives the actions their first state before anything is read.
    updateActions();
}

// The charge's own fields. Every list edits formula, trigger, name and comment and the three
// flags; the vehicle and buyer lists add the estimate, the event name and the buyback program;
// the vendor vehicle list the charge type and the performance flag.
void TFeePlanChargeList::buildHeader()
{
    const bool buyer = ListKind == Kind::Buyer;
    const QString tree = buyer ? QStringLiteral("BFP") : QStringLiteral("VFP");
    auto *fields = new TFormRows(pnlCharge);
    pnlCharge->setLayout(fields);
    QStringList types;
    for (const TFormulaPage &formula : pagesOf(ListKind))
        types.append(QLatin1String(formula.type));
    // Bound to the same dataset as the grid, so a change made in either place passes through
    // chargeFieldChanged.
    fields->AddField<TDBComboBox>(QStringLiteral("Formula Type"), "dbcFormulaType", Charges, QStringLiteral("formula_type"))->SetItems(types);
    fields->AddField<TDBComboBox>(QStringLiteral("Event Trigger"), "dbcEventTrigger", Charges, QStringLiteral("event_trigger"))
        ->SetItems(buyer                                 ? FeePlanValues::BuyerTriggers
                   : ListKind == Kind::VendorPerformance ? FeePlanValues::PerformanceTriggers
                                                         : FeePlanValues::VendorTriggers);
    fields->AddField<TDBEdit>(QStringLiteral("Charge Name"), "dbeChargeName", Charges, QStringLiteral("chargename"));
    fields->AddField<TDBEdit>(QStringLiteral("Charge Comment"), "dbeChargeComment", Charges, QStringLiteral("charge_comment"));
    // The name belongs to the parent charge and is read through the join, so it is shown but
    // cannot be typed. The edit is kept in dbeParentName because chargeMoved puts the ids of the
    // plan and the charge in its tooltip.
    auto *parent = fields->AddField<TDBEdit>(QStringLiteral("Parent Charge"), "dbeParentName", Charges, QStringLiteral("parent_name"));
    parent->setReadOnly(true);
    dbeParentName = parent;
    // Adds a check box with its caption on the box itself, leaving the row label empty. It
    // captures the locals by reference, so it must not be kept beyond this method.
    const auto check = [&](const char *name, const QString &field, const QString &caption, const QString &hint = QString()) {
        auto *box = fields->AddField<TDBCheckBox>(QString(), name, Charges, field);
        box->setText(caption);
        box->setToolTip(hint);
        return box;
    };
    check("chkNotAllowed", QStringLiteral("not_allowed_flag"), QStringLiteral("Not Allowed"),
          QStringLiteral("Blocks every charge of this parent generated on upper level of %1 tree...").arg(tree));
    check("chkBlocked", QStringLiteral("blocked_flag"), QStringLiteral("Blocked"),
          QStringLiteral("Blocks every charge of this parent generated on any (upper and lower) level of %1 tree...").arg(tree));
    check("chkShowZero", QStringLiteral("show_zero"), QStringLiteral("Create even if $0.00"));
    // The performance list ends here, so m_eventName and m_buybackProgram are not assigned for it.
    // The code that uses them tests for null first.
    if (ListKind == Kind::VendorPerformance)
        return;
    check("chkEstimated", QStringLiteral("estimated_charge"), buyer ? QStringLiteral("Estimated Charge") : QStringLiteral("Estimated"));
    auto *event = fields->AddField<TDBLookupCombo>(QStringLiteral("Event Name"), "dbcEventName", Charges, QStringLiteral("event_code"));
    // The charge stores svalue and the user sees sdesc; chargeFieldChanged searches by the same
    // svalue to name the charge.
    event->SetLookup(m_lookups->Events, QStringLiteral("svalue"), QStringLiteral("sdesc"));
    m_eventName = event;
    // Left without items here, because the programs are read through the data module; SetPlan
    // fills the list.
    m_buybackProgram =
        fields->AddField<TDBComboBox>(QStringLiteral("Buyback Program"), "dbcBuybackProgram", Charges, QStringLiteral("buyback_program"));
    if (buyer)
        return;
    // The values match the case expression in the constructor's query, which turns 0 into Car, 1
    // into A/R and 2 into Car-A/R for the grid. A new value needs a branch there as well, or the
    // grid shows Unknown.
    fields->AddField<TDBValueCombo>(QStringLiteral("Charge Type"), "dbcChargeType", Charges, QStringLiteral("ar_charge"))
        ->SetValues({{QStringLiteral("0"), QStringLiteral("Car Charge")},
                     {QStringLiteral("1"), QStringLiteral("A/R Charge")},
                     {QStringLiteral("2"), QStringLiteral("Car-A/R Charge")}});
    check("chkPerformance", QStringLiteral("performance_flag"), QStringLiteral("Performance Charge (Calculated on Sale Line Close Event)"),
          QStringLiteral("Look at Sale Line Performance VFP Configuration Screen..."));
}

// Save and Cancel while the charge has edits; Delete while the list has a row.
void TFeePlanChargeList::updateActions()
{
    actAdd->setEnabled(Writable);
    // Save needs write access, a visible action and pending edits. Cancel asks for pending edits
    // alone, so an edit can still be dropped when Writable is false.
    actSave->setEnabled(Writable && actSave->isVisible() && Modified);
    actCancel->setEnabled(Modified);
    // Active is tested first, so a dataset that has not been opened is not asked whether it is
    // empty.
    actDelete->setEnabled(Writable && actDelete->isVisible() && Charges->Active() && !Charges->IsEmpty());
}

// A setting of the charge: the tow plan with its clear button, the tow option, the dollar or
// percent marker and the storage events and step choose from their lists; the rest are typed.
void TFeePlanChargeList::addSetting(TFormRows *fields, const QString &type, const QString &label, const QString &field)
{
    // The tow formula's base amount is the fixed fee's field under another caption.
    const QByteArray name = label == QLatin1String("Base Amount $:") ? QByteArray("dbe_base_chargeamt")
                                                                     : QByteArray("dbe_").append(field.toLatin1());
    const bool buyer = ListKind == Kind::Buyer;
    // The rows of a tow formula show by its calculation option.
    const auto keepTowRow = qScopeGuard([&] {
        // The guard runs when addSetting returns, after whichever branch below has added its row,
        // so the branches need no bookkeeping of their own. The prefix test covers both TOW and
        // TOW OUT. The option combo is left out: it must stay visible, or the user could not
        // choose another option.
        if (!type.startsWith(QLatin1String("TOW")) || field == QLatin1String("simple_use_tow_amount"))
            return;
        const int row = fields->rowCount() - 1; // the row just added
        // The label decides between the two chargeamt rows: "Tow Fee To Charge:" is the fixed fee,
        // while "Base Amount $:" and "Per Mile $:" belong to the formula. Renaming the first label
        // in formulaPages without changing it here would put the fixed fee among the formula rows.
        TTowRow tow{type, field == QLatin1String("towout_plan_id") ? TowPlan : label == QLatin1String("Tow Fee To Charge:") ? TowFixed
                                                                                                                         : TowFormula,
                    {}};
        // Takes each widget in the row, so that the caption disappears together with its editor;
        // empty cells are passed over.
        for (int column = 0; column < fields->columnCount(); ++column)
            if (QLayoutItem *item = fields->itemAtPosition(row, column); item && item->widget())
                tow.widgets << item->widget();
        m_towRows << tow;
    });
    if (field == QLatin1String("towout_plan_id")) {
        // The buyer's plan is captioned as a towout plan even on its TOW page, overriding the
        // label from the formula table. Just the vendor's TOW page keeps "Tow Plan:".
        const bool towOut = buyer || type == QLatin1String("TOW OUT");
        auto *combo = Named(name.constData(), new TDBLookupCombo(fields->Owner()));
        combo->SetDataSource(Charges, field);
        combo->SetLookup(m_lookups->TowPlans, QStringLiteral("id"), QStringLiteral("towname"));
        auto *clear = NamedButton(fields->Owner(), towOut ? "btnClearTowoutPlan" : "btnClearTowPlan",
                                  towOut ? QStringLiteral("Clear Towout Plan") : QStringLiteral("Clear Tow Plan"));
        // The field name is captured by value, because the click comes after this method's
        // arguments are gone.
        connect(clear, &QPushButton::clicked, this, [this, field] { ClearFieldAndPost(Charges, field); });
        fields->Add(towOut ? QStringLiteral("Towout Plan:") : label, WithButton(fields->Owner(), combo, clear));
    } else if (field == QLatin1String("simple_use_tow_amount")) {
        fields->AddField<TDBValueCombo>(label, name.constData(), Charges, field)
            ->SetValues(towOptions(!buyer && type == QLatin1String("TOW")));
    } else if (field == QLatin1String("simple_dollarpct")) {
        // MINIMUM RETURN and FIXED RETURN store "%ACV" as their percent marker, COMMISSION a plain
        // "%".
        const bool acv = type.endsWith(QLatin1String("RETURN"));
        fields->AddField<TDBComboBox>(label, name.constData(), Charges, field)
            ->SetItems({QStringLiteral("$"), acv ? QStringLiteral("%ACV") : QStringLiteral("%")});
    } else if (field == QLatin1String("simple_date1name") || field == QLatin1String("simple_date2name")) {
        fields->AddField<TDBComboBox>(label, name.constData(), Charges, field)
            ->SetItems(buyer ? FeePlanValues::BuyerStorageEvents : FeePlanValues::VendorStorageEvents);
    } else if (field == QLatin1String("simple_storage_step")) {
        fields->AddField<TDBComboBox>(label, name.constData(), Charges, field)->SetItems(FeePlanValues::StorageSteps);
    } else {
        auto *edit = fields->AddField<TDBEdit>(label, name.constData(), Charges, field);
        // Matches the PRIME RUN # and REGULAR RUN # pages.
        if (type.endsWith(QLatin1String("RUN #")))
            edit->setToolTip(QStringLiteral("Clear to use default value"));
    }
}

// The tow formulas' rows for the charge's calculation option: the fixed fee (option 0), the tow
// plan (vendor tow 2, otherwise 1; the vendor's option 1 takes the fee from its own plan's
// pickup-county table and needs nothing more) or the base amount and per-mile rate (vendor tow
// 3, otherwise 2).
void TFeePlanChargeList::towRules()
{
    const QVariant stored = CurrentValue(Charges, "simple_use_tow_amount");
    // A charge with no stored option counts as a fixed fee, so its amount row shows instead of
    // none.
    const int option = stored.isNull() ? 0 : stored.toInt();
    for (const TTowRow &tow : std::as_const(m_towRows)) {
        const bool vendorTow = ListKind != Kind::Buyer && tow.type == QLatin1String("TOW");
        // Each row is judged by its own page's numbering. With option 2 the vendor's TOW page
        // shows the tow plan, while TOW OUT shows the base amount and the per-mile rate. With
        // option 1 on the vendor's TOW page no row matches and just the option combo remains.
        const bool shown = tow.kind == TowFixed ? option == 0
                         : tow.kind == TowPlan  ? option == (vendorTow ? 2 : 1)
                                                : option == (vendorTow ? 3 : 2);
        for (QWidget *widget : tow.widgets)
            widget->setVisible(shown);
    }
}

// Entry point for showing a plan. It reads the list on each call, even for the plan already shown,
// and an invalid id is stored as it is; actAddExecute then refuses to add.
void TFeePlanChargeList::SetPlan(const QVariant &planId)
{
    m_plan = planId;
    // The pool's buyback programs are known once the owner has its data module.
    if (!m_buybackOffered && DataModule && ListKind != Kind::VendorPerformance) {
        // Set before the query, so the programs are read once for this widget and not on each
        // change of plan.
        m_buybackOffered = true;
        const QStringList programs = FeePlanValues::BuybackPrograms(DataModule);
        if (m_buybackProgram)
            static_cast<TDBComboBox *>(m_buybackProgram)->SetItems(programs);
    }
    Refresh();
}

// Reads the list again for the stored plan and tries to return to the charge that was current. The
// call to chargeMoved at the end brings the page, the tooltip and the calculation rows into line
// even if that charge is no longer in the list.
void TFeePlanChargeList::Refresh()
{
    Modified = false;
    // Taken before the read, since afterwards the current row may be another one.
    const QVariant charge = CurrentValue(Charges, "id");
    Charges->ParamByName(QStringLiteral("plan"))->SetValue(m_plan);
    RefreshDataSet(Charges);
    if (charge.isValid())
        Charges->Locate(QStringLiteral("id"), charge);
    chargeMoved();
}

// Only the page of the charge's formula type shows; an empty or misspelt type shows none.
// The event name is chosen only for "Event Finished", the buyback program only for
// "Buyback Purchased".
void TFeePlanChargeList::triggerRules()
{
    // Locks both the field and its control: the field for edits that bypass the control, the
    // control so that the user sees it is unavailable. Fields exist only while the dataset is
    // open, hence the Active tests, while the controls are set in either case.
    const QString trigger = CurrentValue(Charges, "event_trigger").toString();
    if (TField *event = Charges->Active() ? Charges->FindField(QStringLiteral("event_code")) : nullptr)
        event->ReadOnly = !sameText(trigger, "Event Finished");
    if (TField *program = Charges->Active() ? Charges->FindField(QStringLiteral("buyback_program")) : nullptr)
        program->ReadOnly = !sameText(trigger, "Buyback Purchased");
    if (m_eventName)
        m_eventName->setEnabled(sameText(trigger, "Event Finished"));
    if (m_buybackProgram)
        m_buybackProgram->setEnabled(sameText(trigger, "Buyback Purchased"));
}

// Brings everything below the grid in line with the current charge. It runs after a scroll or a
// post, and is called directly by Refresh, Add and Delete. The two flags are reset because they
// speak of the charge just left or just saved.
void TFeePlanChargeList::chargeMoved()
{
    triggerRules();
    Modified = false;
    RefreshNeeded = false;
    const bool buyer = ListKind == Kind::Buyer;
    dbeParentName->setToolTip(QStringLiteral("%1 ID: %2\n%1 Charge ID: %3\nFP Charge ID: %4")
                                  .arg(buyer ? QStringLiteral("BFP") : QStringLiteral("VFP"), m_plan.toString(),
                                       CurrentValue(Charges, "id").toString(), CurrentValue(Charges, "fp_charge_id").toString()));
    updateActions();
    // Normalised as the keys of m_formulaPages are written, so " sliding" still finds the SLIDING
    // page.
    const QString type = CurrentValue(Charges, "formula_type").toString().trimmed().toUpper();
    // Hidden while the tabs are switched, so that pages made current along the way do not appear.
    pgcFormula->setVisible(false);
    int shown = -1;
    for (int i = 0; i < pgcFormula->count(); ++i) {
        // An unknown type yields a null pointer, which equals no page; shown then stays -1 and the
        // whole tab control remains hidden.
        const bool match = m_formulaPages.value(type) == pgcFormula->widget(i);
        pgcFormula->setTabVisible(i, match);
        if (match)
            shown = i;
    }
    if (shown >= 0)
        pgcFormula->setCurrentIndex(shown);
    pgcFormula->setVisible(shown >= 0);
    m_shownType = shown >= 0 ? type : QString();
    // Stays empty for a formula without a calculation table, such as FIXED, and that hides the
    // grid and its navigator below.
    QList<TListColumn> columns;
    for (const TFormulaPage &formula : pagesOf(ListKind))
        if (QLatin1String(formula.type) == m_shownType)
            columns = formula.table;
    // Vendor storage counts in steps of the chosen step type, buyer storage in days.
    if (m_shownType == QLatin1String("STORAGE") && ListKind != Kind::Buyer)
        columns = {{QStringLiteral("free_days"), QStringLiteral("Free Steps")},
                   {QStringLiteral("additional_feeperday"), QStringLiteral("Additional Fee Per Step")}};
    towRules();
    grdCalc->setVisible(!columns.isEmpty());
    navCalc->setVisible(!columns.isEmpty());
    // Calc is read even when its grid is hidden, so it does not keep the rows of the charge shown
    // before.
    Calc->ParamByName(QStringLiteral("charge"))->SetValue(CurrentValue(Charges, "id"));
    RefreshDataSet(Calc);
    // Columns are applied after the read because they need an open dataset.
    if (!columns.isEmpty() && Calc->Active())
        ApplyListColumns(Calc, grdCalc, columns);
}

// A new trigger drops the event name unless it is "Event Finished"; a vendor vehicle charge
// also drops its buyback program unless it is "Buyback Purchased" (a buyer charge keeps it).
// A chosen event or buyback program names the charge.
void TFeePlanChargeList::chargeFieldChanged(int column)
{
    // Ignores an index that names no column before it is used to fetch the field.
    if (column < 0 || column >= Charges->FieldCount())
        return;
    const QString name = Charges->Field(column)->FieldName().toLower();
    const QVariant value = Charges->Field(column)->Value();
    // The formula decides the page and the trigger decides which vendor list holds the charge.
    // Neither is acted on while typing; the flag makes Save read the list again.
    if (name == QLatin1String("formula_type") || name == QLatin1String("event_trigger"))
        RefreshNeeded = true;
    // The tow rows follow the option at once, without waiting for a post.
    if (name == QLatin1String("simple_use_tow_amount"))
        towRules();
    // The performance list has neither an event name nor a buyback program, so the rules below do
    // not concern it.
    if (ListKind == Kind::VendorPerformance)
        return;
    if (name == QLatin1String("event_trigger")) {
        const QString trigger = value.toString();
        // Setting null here cannot rename the charge should it raise fieldChanged again, because
        // the event_code branch below passes over empty values.
        if (!sameText(trigger, "Event Finished"))
            Charges->FieldByName(QStringLiteral("event_code"))->SetValue(QVariant());
        if (ListKind == Kind::VendorVehicle && !sameText(trigger, "Buyback Purchased"))
            Charges->FieldByName(QStringLiteral("buyback_program"))->SetValue(QVariant());
        triggerRules();
    } else if (name == QLatin1String("event_code") && !value.toString().trimmed().isEmpty()) {
        TAstaClientDataSet *events = m_lookups->Events;
        // Locate moves the cursor of the lookup dataset, which is shared through m_lookups. If the
        // event is not found, the charge keeps its name.
        if (events->Active() && events->Locate(QStringLiteral("svalue"), value))
            Charges->FieldByName(QStringLiteral("chargename"))->SetValue(events->FieldByName(QStringLiteral("sdesc"))->Value());
    } else if (name == QLatin1String("buyback_program") && !value.isNull() && !value.toString().trimmed().isEmpty()) {
        // The final % has no digit after it, so arg leaves it in place: a program of 5 gives
        // "Buyback Program 5%".
        Charges->FieldByName(QStringLiteral("chargename"))->SetValue(QStringLiteral("Buyback Program %1%").arg(value.toString().trimmed()));
    }
}

// Keeps the message as well as showing it. Add, Save and Delete clear LastMessage first, so a text
// found there after one of them tells that it failed.
void TFeePlanChargeList::fail(const QString &message)
{
    LastMessage = message;
    Interaction().Error(this, QStringLiteral("Error"), message);
}

// Adds a charge as a copy of a parent charge the user picks. The row is inserted by SQL and not
// through the dataset, so the list must be read again before the new charge can be selected.
void TFeePlanChargeList::actAddExecute()
{
    LastMessage.clear();
    if (!DataModule || !m_plan.isValid())
        return;
    const bool buyer = ListKind == Kind::Buyer;
    // Buyers choose from the plan coded BUYER of the session's vendor domain; vendors choose from
    // the parent plan that their own plan points to through fp_id.
    const QString parents =
        buyer ? QStringLiteral(" select id, chargename as name from pl_fp_charge  where fp_id=(select FP.id from pl_fp FP"
                               "               where FP.plan_code='BUYER'               and FP.vendor_domain_id=%1"
                               "               limit 1)  order by upper(chargename)")
                    .arg(DataModule->Session.VendorDomainId)
              : QStringLiteral(" select id, chargename as name from pl_fp_charge  where fp_id=(select fp_id from pl_vfp where id=%1)"
                               "  order by upper(chargename)")
                    .arg(m_plan.toInt());
    QString name;
    const int parent = SelectIDFromQuery(DataModule, QStringLiteral("Add New Charge: Select Plan Charge"), parents, name, this);
    // No parent chosen ends the action quietly. The returned name is not used, as the insert
    // copies it from the parent row.
    if (parent <= 0)
        return;
    try {
        // Pending edits of the plan and of the current charge are posted before the insert,
        // because Refresh reads the list again at the end. If either post is refused, nothing is
        // added and the edit stays open.
        if (PlanData && PlanData->isEditing())
            PlanData->Post();
        if (Charges->isEditing())
            Charges->Post();
    } catch (const ZException &error) {
        fail(error.message());
        return;
    }
    // The id is drawn before the insert, so that the same number can find the new row afterwards.
    const qint64 id = DataModule->NextSequenceValue(buyer ? QStringLiteral("seq_pl_bfp_charge") : QStringLiteral("seq_pl_vfp_charge"));
    // Name and amount are copied from the parent inside the insert. Vendor charges start with tow
    // option 0, the fixed fee. A performance charge must also get its trigger here: without 'Close
    // Sale Line' it would fail this list's filter and turn up among the vehicle charges. It starts
    // as an A/R charge with the performance flag set.
    const QString insert =
        buyer ? QStringLiteral("insert into pl_bfp_charge (id, fp_charge_id, bfp_id, chargename, chargeamt) "
                               "select :id, id, :plan, chargename, chargeamt from pl_fp_charge where id = :parent")
        : ListKind == Kind::VendorVehicle
            ? QStringLiteral("insert into pl_vfp_charge (id, fp_charge_id, vfp_id, chargename, chargeamt, simple_use_tow_amount) "
                             "select :id, id, :plan, chargename, chargeamt, 0 from pl_fp_charge where id = :parent")
            : QStringLiteral("insert into pl_vfp_charge (id, fp_charge_id, vfp_id, chargename, chargeamt, simple_use_tow_amount, "
                             "event_trigger, ar_charge, performance_flag) "
                             "select :id, id, :plan, chargename, chargeamt, 0, 'Close Sale Line', 1, 1 from pl_fp_charge where id = :parent");
    ParamList params;
    params.add(QStringLiteral("id"), id);
    params.add(QStringLiteral("plan"), m_plan);
    params.add(QStringLiteral("parent"), parent);
    // The id is tested first, so a failed sequence call never reaches the insert.
    if (id <= 0 || !DataModule->ExecSQL(insert, params)) {
        fail(DataModule->LastSQLError());
        return;
    }
    Refresh();
    // Refresh has gone back to the charge that was current before, so the move to the new one
    // comes after it.
    if (Charges->Locate(QStringLiteral("id"), id))
        chargeMoved();
}

// Posts the charge; a changed formula type or trigger reads the list again and returns to the
// charge (which may have left it for the other vendor list). A refused post keeps the edit.
void TFeePlanChargeList::actSaveExecute()
{
    LastMessage.clear();
    // Copied before the post, since afterPost runs chargeMoved, which clears the flag. Testing
    // RefreshNeeded further down would find it false after a successful post.
    const bool refresh = RefreshNeeded;
    if (Charges->isEditing()) {
        try {
            Charges->Post();
        } catch (const ZException &error) {
            fail(error.message());
            return;
        }
    }
    Modified = false;
    if (refresh)
        Refresh();
    RefreshNeeded = false;
    updateActions();
}

// Drops the pending edit and resets both flags without reading the list again. The formula page
// needs no switching back, as a changed type does not alter it until the charge is posted.
void TFeePlanChargeList::actCancelExecute()
{
    if (Charges->isEditing())
        Charges->Cancel();
    Modified = false;
    RefreshNeeded = false;
    updateActions();
}

void TFeePlanChargeList::actDeleteExecute()
{
    LastMessage.clear();
    if (!Charges->Active() || Charges->IsEmpty())
        return;
    // Any answer but yes leaves the charge and its pending state as they were.
    if (!Interaction().AskYesNo(this, window()->windowTitle(), QStringLiteral("Do you really want to DELETE this change?")))
        return;
    // The charge's calculation rows go with it.
    try {
        Charges->Delete();
    } catch (const ZException &error) {
        fail(error.message());
    }
    // Runs after a refused delete too, so the page and the calculation rows match whichever charge
    // is now current.
    chargeMoved();
}
