/*
 * Edits the fee plans of one vendor in a window: a grid of plans on top, and below it pages for
 * offices and tow fees, plan details and two lists of charges. adsMaster holds the plans, and its
 * current row drives the rest: a scroll runs reopenDetails, which gives the plan's id to the
 * office and tow queries and to both charge lists. PrepareData must have set connections,
 * parameters and rights before those sets are read. Edits to the plan or an office row set
 * PlanModified, from which updateActions enables Save and Cancel. The procedures across vendors
 * share one path: confirm, then any prompts, then runProcedure, which posts open edits before it
 * calls the server.
 */
#include "parties/vendorfeeplans.h"

#include "parties/feeplanchoices.h"
#include "parties/feeplancharges.h"
#include "parties/feeplanhelpers.h"

#include "common/zexception.h"
#include "frame/config/configlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/ucl/ucl.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/feeplans.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One line typed in a box, starting from text; false when cancelled.
bool promptLine(QWidget *parent, const QString &caption, const QString &label, QString &text)
{
    const std::optional<QString> typed = Interaction().PromptLine(parent, caption, label, text);
    // text is written only when the box is accepted, so a cancelled prompt leaves the caller's
    // starting value in place. An accepted empty line still returns true, which is why callers
    // that need a code test for a blank one themselves.
    if (typed)
        text = *typed;
    return typed.has_value();
}

} // namespace

// Both charge lists take Lookups in their constructors, so it has to be initialised before them.
// C++ initialises members in the order the class declares them, not in the order written here, so
// that order in the class must be kept. EditList and PrintPlans are held as callables, and
// editList and the print actions go through them rather than calling the dialogs directly.
TfrmVFP::TfrmVFP(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , chkShowActive(Named("chkShowActive", new QCheckBox(QStringLiteral("Show Only Active Plans"), pnlClient)))
    , Lookups(new TFeePlanLookups(this))
    , adsPlanTowPlans(FeePlanData(this, "adsPlanTowPlans",
                                  QStringLiteral("select 0 as id, '<Use Table Below>' as towname from dual union all "
                                                 "select id, towname from pl_tow_plan where vendor_domain_id = :domain "
                                                 "and nvl(active, 0) <> 0"),
                                  QString()))
    , adsVendorOffices(
          FeePlanData(this, "adsVendorOffices",
                      QStringLiteral("select id, name, active from pl_orgbox where company_id = :vendor and type = 1 "
                                     "order by upper(name)"),
                      QString()))
    , adsOffices(FeePlanData(this, "adsOffices",
                             QStringLiteral("select O.*, B.name as office_name from pl_vfp_office O "
                                            "left join pl_orgbox B on B.id = O.office_id where O.vfp_id = :plan "
                                            "order by O.vfp_id, O.office_id"),
                             QStringLiteral("pl_vfp_office")))
    , adsTow(
          FeePlanData(this, "adsTow",
                      QStringLiteral("select * from pl_vfp_tow_detail where vfp_id = :plan order by statecode, county, zip, id"),
                      QStringLiteral("pl_vfp_tow_detail")))
    , lstVehicleCharges(new TFeePlanChargeList(this, TFeePlanChargeList::Kind::VendorVehicle, Lookups))
    , lstPerformanceCharges(new TFeePlanChargeList(this, TFeePlanChargeList::Kind::VendorPerformance, Lookups))
    , EditList([](const QString &current, const QString &items) { return EditCheckedList(current, items); })
    , PrintPlans([](const QString &ids) { PrintVFPReport(ids); })
{
    setObjectName(QStringLiteral("frmVFP"));
    setWindowTitle(QStringLiteral("Vendor Fee Plan Configuration"));
    resize(1150, 760);
    // With :active = 0 the first half of the condition lets all plans through. With 1 only plans
    // whose flag is set remain, and a null flag counts as inactive: nvl turns it into 0, and 0 <>
    // 0 is false. The order puts the lowest matching_order first, which is the highest priority,
    // then sorts by code regardless of case; id settles ties so the order is stable.
    adsMaster->SetSQL(QStringLiteral("select * from pl_vfp where vendor_id = :Key and (:active = 0 or nvl(active, 0) <> 0) "
                                     "order by matching_order, upper(plan_code), id"));
    adsMaster->UpdateTableName = QStringLiteral("pl_vfp");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    // These six detail sets are listed again in PrepareData, once for the connection and once for
    // the read-only state. A set added here belongs in those lists too.
    for (TAstaClientDataSet *data : {adsOffices, adsTow, lstVehicleCharges->Charges, lstVehicleCharges->Calc,
                                     lstPerformanceCharges->Charges, lstPerformanceCharges->Calc})
        RegisterDataSet(data);
    lstVehicleCharges->setObjectName(QStringLiteral("tshVehicleCharges"));
    lstPerformanceCharges->setObjectName(QStringLiteral("tshPerformanceCharges"));

    auto *layout = new QVBoxLayout(pnlClient);
    auto *bar = Named("tbVFP", new QToolBar(pnlClient));
    // The actions have the window as parent, so they live as long as it does, and the same action
    // can be put on the bar or in a menu without either owning it.
    const auto action = [this](const char *name, const QString &caption) { return Named(name, new QAction(caption, this)); };
    actAddVFP = action("actAddVFP", QStringLiteral("Add Fee Plan"));
    actSaveVFP = action("actSaveVFP", QStringLiteral("Save Fee Plan"));
    actCancelVFP = action("actCancelVFP", QStringLiteral("Cancel Changes"));
    actDeleteVFP = action("actDeleteVFP", QStringLiteral("Delete Fee Plan"));
    actRefreshVFP = action("actRefreshVFP", QStringLiteral("Refresh Fee Plans"));
    actCopyToAllVendors = action("actCopyToAllVendors", QStringLiteral("Copy To ALL Vendors..."));
    actCopyToAllWithCode = action("actCopyToAllWithCode", QStringLiteral("Copy To ALL Vendors with VFP Code..."));
    actCopyFrom = action("actCopyFrom", QStringLiteral("Copy Charges From VFP ID..."));
    actCopyFromModel = action("actCopyFromModel", QStringLiteral("Copy VFPs From VFP Vendor Model..."));
    actRenameVFPs = action("actRenameVFPs", QStringLiteral("Rename VFP for ALL Vendors..."));
    actDeactivateVFPs = action("actDeactivateVFPs", QStringLiteral("Deactivate VFP for ALL Vendors..."));
    for (QAction *a : {actAddVFP, actSaveVFP, actCancelVFP, actDeleteVFP, actRefreshVFP})
        bar->addAction(a);
    // A drop-down button of the bar: its actions in groups, a separator between groups.
    const auto dropDown = [bar](const char *name, const QString &caption, const QList<QList<QAction *>> &groups) {
        auto *button = Named(name, new QToolButton(bar));
        button->setText(caption);
        // The button has no action of its own, so a click anywhere on it opens the menu.
        button->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(button);
        for (const QList<QAction *> &group : groups) {
            // Testing for an empty menu keeps a separator from being its first entry: the four
            // groups of btnProcedures get three separators, the two of btnPrint get one.
            if (!menu->isEmpty())
                menu->addSeparator();
            menu->addActions(group);
        }
        button->setMenu(menu);
        bar->addWidget(button);
        return button;
    };
    btnProcedures = dropDown("btnProcedures", QStringLiteral("VFP Procedures"),
                             {{actCopyToAllVendors, actCopyToAllWithCode}, {actCopyFrom, actCopyFromModel}, {actRenameVFPs}, {actDeactivateVFPs}});
    actPrintVFP = action("actPrintVFP", QStringLiteral("Print Current VFP"));
    actPrintVendorVFP = action("actPrintVendorVFP", QStringLiteral("Print Current Vendor VFP(s)"));
    actPrintAllVFP = action("actPrintAllVFP", QStringLiteral("Print All VFP"));
    btnPrint = dropDown("btnPrint", QStringLiteral("Print VFP"), {{actPrintVFP, actPrintVendorVFP}, {actPrintAllVFP}});
    bar->addWidget(chkShowActive);
    layout->addWidget(bar);

    // A QSplitter takes its child widgets as panes in the order they are created. planArea comes
    // first and is the upper pane; pgcVFP, created further down with the same parent, is the lower
    // one. Swapping the two creations would swap the panes.
    auto *split = new QSplitter(Qt::Vertical, pnlClient);
    layout->addWidget(split);
    auto *planArea = new QWidget(split);
    auto *planLayout = new QVBoxLayout(planArea);
    planLayout->setContentsMargins(0, 0, 0, 0);
    grdPlans = FeePlanGrid(planArea, "grdPlans", adsMaster,
                           {{QStringLiteral("plan_code"), QStringLiteral("Fee Plan Code")},
                            {QStringLiteral("plan_name"), QStringLiteral("Fee Plan Name"), 24},
                            {QStringLiteral("matching_order"), QStringLiteral("Matching Order")}, {QStringLiteral("active"), QStringLiteral("Active Plan")},
                            {QStringLiteral("startdate"), QStringLiteral("Start/Effective Date")},
                            {QStringLiteral("enddate"), QStringLiteral("Stop/End Date")},
                            {QStringLiteral("agemin"), QStringLiteral("Age Min.")}, {QStringLiteral("agemax"), QStringLiteral("Age Max.")},
                            {QStringLiteral("acvmin"), QStringLiteral("ACV Min.")}, {QStringLiteral("acvmax"), QStringLiteral("ACV Max.")},
                            {QStringLiteral("instate_list"), QStringLiteral("In State(s)"), 16},
                            {QStringLiteral("notinstate_list"), QStringLiteral("Not In State(s)"), 16},
                            {QStringLiteral("nicb_list"), QStringLiteral("NICB Salvage Type(s)"), 16},
                            {QStringLiteral("not_vehicle_flag"), QStringLiteral("Non-Vehicle Items")},
                            {QStringLiteral("only_manual"), QStringLiteral("Manual Only VFP")},
                            {QStringLiteral("tow_plan_id"), QStringLiteral("Tow Plan")},
                            {QStringLiteral("plan_charge_notes"), QStringLiteral("VFP/Dispatch Notes"), 20}});
    // This text stands until reopenDetails runs, which replaces it with the current plan's id or
    // clears it. The same hint is on the Matching Order box of the Plan Details page, where it
    // stays.
    grdPlans->setToolTip(QStringLiteral("Matching Order: 0 - The Highest Priority, 99 - The Lowest Priority..."));
    planLayout->addWidget(grdPlans);
    // The state and salvage-type lists are picked from their check lists.
    auto *listButtons = new QHBoxLayout;
    const auto listButton = [planArea, listButtons](const char *name, const QString &caption) {
        auto *button = NamedButton(planArea, name, QStringLiteral("Edit"));
        listButtons->addWidget(new QLabel(caption, planArea));
        listButtons->addWidget(button);
        return button;
    };
    btnEditInStates = listButton("btnEditInStates", QStringLiteral("In State(s)"));
    btnEditNotInStates = listButton("btnEditNotInStates", QStringLiteral("Not In State(s)"));
    btnEditNicb = listButton("btnEditNicb", QStringLiteral("NICB Salvage Type(s)"));
    listButtons->addStretch();
    planLayout->addLayout(listButtons);
    // The row with id 0 is made up by the query, so a plan holding 0 shows '<Use Table Below>'
    // instead of a number. The query leaves out inactive tow plans, so a plan still pointing at
    // one finds no name for it here.
    SetGridLookup(grdPlans, QStringLiteral("tow_plan_id"), adsPlanTowPlans, QStringLiteral("id"), QStringLiteral("towname"));
    SetGridCheckBoxes(grdPlans, {QStringLiteral("active"), QStringLiteral("not_vehicle_flag"), QStringLiteral("only_manual")});
    auto *pages = Named("pgcVFP", new QTabWidget(split));
    auto *areas = Named("tshOfficesAndTow", new QWidget(pages));
    auto *areaLayout = new QVBoxLayout(areas);
    grdOffices = FeePlanGrid(areas, "grdOffices", adsOffices,
                             {{QStringLiteral("office_id"), QStringLiteral("VFP Only For Office(s)"), 24},
                              {QStringLiteral("vfp_id"), QStringLiteral("VFP Id")}});
    grdOffices->setToolTip(QStringLiteral("no entries means VFP may be applied for all offices of the Vendor"));
    grdTow = FeePlanGrid(areas, "grdTow", adsTow,
                         {{QStringLiteral("statecode"), QStringLiteral("State")}, {QStringLiteral("county"), QStringLiteral("County"), 16},
                          {QStringLiteral("zip"), QStringLiteral("ZIP")}, {QStringLiteral("fee"), QStringLiteral("Fee")},
                          {QStringLiteral("destination_location_id"), QStringLiteral("Yard")}});
    // A fee of 1234.5 is shown as 1,234.50, and one of 0 as 0.00.
    adsTow->SetDisplayFormat({QStringLiteral("fee")}, QStringLiteral("#,##0.00"));
    // The query for this list reads the offices of the vendor without a test on their active flag,
    // so an office that has since become inactive still has a name here.
    SetGridLookup(grdOffices, QStringLiteral("office_id"), adsVendorOffices, QStringLiteral("id"), QStringLiteral("name"));
    SetGridPickList(grdTow, QStringLiteral("statecode"), StateCodes(), QStringLiteral("<Any>"));
    SetGridLookup(grdTow, QStringLiteral("destination_location_id"), Lookups->Yards, QStringLiteral("id"), QStringLiteral("name"));
    // The counties of the row's state, and those of no state.
    SetGridLookup(grdTow, QStringLiteral("county"), Lookups->Counties, QStringLiteral("county_name"), QStringLiteral("county_name"))->Offer =
        [this](int row) {
            // The state is read at the time a county is offered, so the list follows a state just
            // changed in the row. Trimming and upper-casing both sides lets 'ny ' match 'NY'.
            const QString state = CurrentValue(adsTow, "statecode").toString().trimmed().toUpper();
            const QString countyState =
                Lookups->Counties->CellValue(row, Lookups->Counties->FieldByName(QStringLiteral("statecode"))->Index()).toString().trimmed().toUpper();
            // For a row in NY, a county of NY is offered and one of NJ is not, while counties with
            // a blank or XX state are offered in both cases. With no state in the row only the
            // latter remain; the test that state is not empty makes that rule explicit.
            return countyState.isEmpty() || countyState == QLatin1String("XX") || (!state.isEmpty() && countyState == state);
        };
    // Rows are added, deleted, posted and re-read with each table's navigator.
    navOffices = Named("navOffices", new TDBNavigator(areas));
    navOffices->SetDataSet(adsOffices);
    navOffices->SequenceName = QStringLiteral("seq_pl_vfp_office");
    // An office row needs a stored plan, and one office at a time.
    navOffices->InsertStep = [this] {
        // Returning before InsertRow means the navigator's insert does nothing. An invalid id
        // means there is no current plan, and a null one converts to 0, so both are refused along
        // with negative ids. The office test looks only at the current row: while its office_id is
        // still null, no further row is started.
        const QVariant plan = CurrentValue(adsMaster, "id");
        if (!plan.isValid() || plan.toLongLong() <= 0
            || (adsOffices->Active() && !adsOffices->IsEmpty() && CurrentValue(adsOffices, "office_id").isNull()))
            return;
        navOffices->InsertRow();
    };
    navTow = Named("navTow", new TDBNavigator(areas));
    navTow->SetDataSet(adsTow);
    navTow->SequenceName = QStringLiteral("seq_pl_vfp_tow_detail");
    areaLayout->addWidget(navOffices);
    areaLayout->addWidget(grdOffices);
    areaLayout->addWidget(navTow);
    areaLayout->addWidget(grdTow);
    pages->addTab(areas, QStringLiteral("Offices and Tow"));
    pages->addTab(planDetailsPage(pages), QStringLiteral("Plan Details"));
    pages->addTab(lstVehicleCharges, QStringLiteral("Vehicle Charges"));
    pages->addTab(lstPerformanceCharges, QStringLiteral("Performance Charges"));

    // office_name comes from the joined pl_orgbox and is not a column of pl_vfp_office, and vfp_id
    // is filled in from the current plan when a row is added, so neither is meant for typing. The
    // flags are set after an open, when the result's fields are there to be found; a field that is
    // not found is passed over.
    connect(adsOffices, &TAstaClientDataSet::afterOpen, this, [this] {
        for (const char *shown : {"office_name", "vfp_id"})
            if (TField *field = adsOffices->FindField(QLatin1String(shown)))
                field->ReadOnly = true;
    });
    // This link keeps the lower pages on the plan selected above. The slot takes no arguments and
    // reads the current row itself, which lets other methods call it directly after they have
    // moved or re-read the list.
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmVFP::reopenDetails);
    connect(adsOffices, &TAstaClientDataSet::newRecord, this,
            [this] { adsOffices->FieldByName(QStringLiteral("vfp_id"))->SetValue(CurrentValue(adsMaster, "id")); });
    // A new tow row starts in the area and yard of the row it was added from; only the fee is new.
    connect(adsTow, &TAstaClientDataSet::newRecord, this, [this] {
        // The link to the plan is set here because the tow query selects by vfp_id: a row stored
        // without it would not come back when the table is read again.
        adsTow->FieldByName(QStringLiteral("vfp_id"))->SetValue(CurrentValue(adsMaster, "id"));
        // By now the new row is the current one, so the earlier row's values can no longer be read
        // from adsTow; they come from the copy rememberTowRow took. After a row for NJ, Bergen, a
        // ZIP and a yard, the next one starts with those four values and an empty fee.
        for (const auto &[field, value] : std::as_const(m_towDefaults))
            adsTow->FieldByName(field)->SetValue(value);
    });
    // What the current row holds when a row is added: kept as rows become current and as a row
    // is stored (adding a row first stores the one being filled in); nothing in an empty table.
    const auto rememberTowRow = [this] {
        // The list is cleared before the test, so moving to a plan without tow rows also drops the
        // values remembered from the plan before. Otherwise its first row would start with another
        // plan's area and yard.
        m_towDefaults.clear();
        if (!adsTow->Active() || adsTow->IsEmpty())
            return;
        for (const char *field : {"destination_location_id", "statecode", "county", "zip"})
            m_towDefaults.append({QLatin1String(field), CurrentValue(adsTow, field)});
    };
    // The four signals cover the ways the current row or its content changes: moving, storing,
    // opening for another plan, and deleting. Without afterPost, a state typed into a new row
    // would not be carried on, since the copy would date from when the row became current.
    for (auto signal : {&TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterPost, &TAstaClientDataSet::afterOpen,
                        &TAstaClientDataSet::afterDelete})
        connect(adsTow, signal, this, rememberTowRow);
    // The window is one for the whole run: the plan list follows the check box as it was last set.
    static bool showOnlyActive = false;
    // The box is set before toggled is connected. The other way round, restoring a checked box
    // would run a refresh while the window is still being built and its data sets have not been
    // given a connection by PrepareData.
    chkShowActive->setChecked(showOnlyActive);
    connect(chkShowActive, &QCheckBox::toggled, this, [this](bool on) {
        // The choice is stored in the static, so the next window opened in this run starts with
        // it, and the list is then read again with the new filter.
        showOnlyActive = on;
        actRefreshVFPExecute();
    });
    connect(actAddVFP, &QAction::triggered, this, &TfrmVFP::actAddVFPExecute);
    connect(actDeleteVFP, &QAction::triggered, this, &TfrmVFP::actDeleteVFPExecute);
    connect(actSaveVFP, &QAction::triggered, this, &TfrmVFP::actSaveVFPExecute);
    connect(actCancelVFP, &QAction::triggered, this, &TfrmVFP::actCancelVFPExecute);
    // Entering edit of the plan or of an office row marks the plan modified; a post or cancel
    // of the last edit clears it.
    for (TAstaClientDataSet *data : {adsMaster, adsOffices})
        connect(data, &TAstaClientDataSet::stateChanged, this, [this] {
            // The flag is worked out from both sets each time instead of being switched on and
            // off. If an office row is posted while the plan itself is still in edit, the flag
            // stays true and Save stays enabled. Tow rows and charges do not count, as
            // actSaveVFPExecute posts only these two sets.
            PlanModified = adsMaster->isEditing() || adsOffices->isEditing();
            updateActions();
        });
    connect(actRefreshVFP, &QAction::triggered, this, &TfrmVFP::actRefreshVFPExecute);
    connect(btnEditInStates, &QPushButton::clicked, this, [this] { editList("instate_list", StateCodes()); });
    connect(btnEditNotInStates, &QPushButton::clicked, this, [this] { editList("notinstate_list", StateCodes()); });
    connect(btnEditNicb, &QPushButton::clicked, this, [this] { editList("nicb_list", FeePlanValues::NicbTypes); });
    // PrintPlans takes a comma list of ids, and a single id is such a list with one entry.
    connect(actPrintVFP, &QAction::triggered, this, [this] { PrintPlans(CurrentValue(adsMaster, "id").toString()); });
    // The query has no test on the active flag, so the vendor's inactive plans are printed as
    // well, whatever the check box above the grid says.
    connect(actPrintVendorVFP, &QAction::triggered, this, [this] {
        printSelected(QStringLiteral("select id from pl_vfp where vendor_id = :key order by id"), CurrentValue(adsMaster, "vendor_id"));
    });
    // Without a data module the key is an invalid QVariant, which printSelected takes as a reason
    // to do nothing.
    connect(actPrintAllVFP, &QAction::triggered, this, [this] {
        printSelected(QStringLiteral("select id from pl_vfp where vendor_id in (select id from pl_company where domain_id = :key) order by id"),
                      DataModule() ? QVariant(DataModule()->Session.VendorDomainId) : QVariant());
    });

    // The procedures across the vendors: each one's confirmations, prompts and call.
    const auto plan = [this] { return CurrentValue(adsMaster, "id"); };
    // The conditions are joined by &&, so the first refusal or cancelled prompt ends the chain and
    // nothing reaches the server. confirm comes first because it also makes sure there is a
    // current plan for plan() to read.
    connect(actCopyToAllVendors, &QAction::triggered, this, [this, plan] {
        int type = 0;
        if (confirm({QStringLiteral("You are about to copy this VFP to all Vendors. It will replace their existing VFP (if any) with "
                                    "this one.\nThe Replacement will be done by VFP CODE.\nIt is better to use this function to deploy "
                                    "newly created VFP (VFP code never used before)!\n\nDo You Really Want To COPY This Vendor Fee Plan "
                                    "To ALL Vendors?"),
                     QStringLiteral("Are You REALLY Sure You Want To COPY This Vendor Fee Plan To ALL Vendors?")})
            && companyType(type))
            runProcedure(QStringLiteral("select result from usp_pl_copy_vfp_to_all(:aid, :atype)"),
                         {{QStringLiteral("aid"), plan()}, {QStringLiteral("atype"), type}}, AfterProcedure::Beep);
    });
    // The steps run in order: both questions, the code, the company type. A code of blanks only
    // stops the chain before the type is asked for, and the code goes to the server without
    // surrounding spaces.
    connect(actCopyToAllWithCode, &QAction::triggered, this, [this, plan] {
        int type = 0;
        QString code;
        if (confirm({QStringLiteral(
                         "You are about to copy this VFP to all Vendors with a specific VFP code. \nIt will create new VFPs "
                         "for ALL Vendors with then selected VFP code.\nIt is better to use this function for mass update "
                         "of existing VFP!\n\nDo You Really Want To COPY This Vendor Fee Plan To ALL Vendors?"),
                     QStringLiteral("Are You REALLY Sure You Want To COPY This Vendor Fee Plan To ALL Vendors?")}) &&
            promptLine(this, QStringLiteral("Select..."), QStringLiteral("If there is VFP code"), code) &&
            !code.trimmed().isEmpty() && companyType(type))
            runProcedure(QStringLiteral("select result from usp_pl_copy_vfp_to_all_code(:aid, :aoldcode, :atype)"),
                         {{QStringLiteral("aid"), plan()}, {QStringLiteral("aoldcode"), code.trimmed()}, {QStringLiteral("atype"), type}},
                         AfterProcedure::Beep);
    });
    connect(actCopyFrom, &QAction::triggered, this, [this, plan] {
        static QString lastId; // offered again for the rest of the run
        QString typed = lastId;
        bool number = false;
        if (!confirm({QStringLiteral("Do You Really Want To Copy the Existing VFP to This Vendor?")}) ||
            !promptLine(this, QStringLiteral("Enter VFP ID"), QStringLiteral("VFP ID"), typed))
            return;
        // toInt accepts only a whole number that fits an int, so '12a', an empty line or a number
        // that is too large leaves number false. Zero and negative ids are refused as well, and
        // the handler ends without a call.
        const int source = typed.trimmed().toInt(&number);
        if (!number || source <= 0)
            return;
        // The id is remembered only once it has passed the check, so a mistyped one is not offered
        // next time. It is kept before the call runs, so it is offered again even if the call
        // fails.
        lastId = typed.trimmed();
        // The current plan is the destination and the typed id the source. The parameter name
        // asourse_id is spelled the same in the SQL and in the list, and the two have to stay
        // alike for the value to be bound. The refresh afterwards reads the plan's charges again.
        runProcedure(QStringLiteral("select result from usp_pl_copy_vfp_from(:asourse_id, :adest_id)"),
                     {{QStringLiteral("asourse_id"), source}, {QStringLiteral("adest_id"), plan()}}, AfterProcedure::RefreshAndBeep);
    });
    // The model vendor's plans go to this plan's vendor (the routine takes the vendor, as the
    // vendor company editor's copy for a new company does); nothing follows the call.
    connect(actCopyFromModel, &QAction::triggered, this, [this] {
        // The handler uses DataModule() and the pool query without testing them. It relies on
        // updateActions, which enables this action only when the module is there, the query is
        // open and vfp_model_vendor_id holds a value; loosening that condition means adding the
        // tests here.
        if (confirm({QStringLiteral("You are about to copy all VFPs from VFP Vendor Model. \nIt will add them to this Vendor VFPs as "
                                    "new entries.\n\nDo You Really Want To COPY all VFPs from VFP Vendor Model?")}))
            runProcedure(QStringLiteral("select result from usp_pl_copy_vfp_to_one(:asid, :adid)"),
                         {{QStringLiteral("asid"), DataModule()->qryPool->FieldByName(QStringLiteral("vfp_model_vendor_id"))->Value()},
                          {QStringLiteral("adid"), CurrentValue(adsMaster, "vendor_id")}},
                         AfterProcedure::Nothing);
    });
    // Rename takes the same steps as the copy by code, but refreshes afterwards, because the
    // current plan's own code may have changed and with it the order of the list.
    connect(actRenameVFPs, &QAction::triggered, this, [this, plan] {
        int type = 0;
        QString code;
        if (confirm(
                {QStringLiteral("You are about to rename the selected VFP for all Vendors. \n\nDo You Really Want To RENAME This "
                                "Vendor Fee Plan For ALL Vendors?"),
                 QStringLiteral("Are You REALLY Sure You Want To RENAME This Vendor Fee Plan For ALL Vendors?")}) &&
            promptLine(this, QStringLiteral("Select..."), QStringLiteral("New VFP code"), code) && !code.trimmed().isEmpty() &&
            companyType(type))
            runProcedure(QStringLiteral("select result from usp_pl_rename_vfp_for_all(:aid, :anewcode, :atype)"),
                         {{QStringLiteral("aid"), plan()}, {QStringLiteral("anewcode"), code.trimmed()}, {QStringLiteral("atype"), type}},
                         AfterProcedure::RefreshAndBeep);
    });
    // The refresh matters here because the list may be filtered: with Show Only Active Plans
    // checked, a plan that has just lost its active flag is no longer selected by the query.
    connect(actDeactivateVFPs, &QAction::triggered, this, [this, plan] {
        int type = 0;
        if (confirm({QStringLiteral("You are about to deactivate this VFP for all Vendors.\n\nDo You Really Want To DEACTIVATE This "
                                    "Vendor Fee Plan For ALL Vendors?"),
                     QStringLiteral("Are You REALLY sure You Want To DEACTIVATE This Vendor Fee Plan For ALL Vendors?")})
            && companyType(type))
            runProcedure(QStringLiteral("select result from usp_pl_deactivate_vfp_for_all(:aid, :atype)"),
                         {{QStringLiteral("aid"), plan()}, {QStringLiteral("atype"), type}}, AfterProcedure::RefreshAndBeep);
    });
}

// The plan's settings the grid has no room for: how it is matched (with the hints the grid
// cannot give), its DPV contract terms (whether a vehicle of the plan is flagged for a direct
// purchase review, on which event, and by which formula) and the comments the intake and car
// windows show beside the chosen plan.
QWidget *TfrmVFP::planDetailsPage(QWidget *parent)
{
    auto *page = Named("tshDPV", new QWidget(parent));
    auto *rows = new TFormRows(page);
    page->setLayout(rows);
    // The fields of this page are bound to adsMaster, the same set as the grid. Typing here edits
    // the grid's current row, sets PlanModified through the state change, and is stored by the
    // same Save.
    rows->AddField<TDBEdit>(QStringLiteral("Matching Order"), "edtMatchingOrder", adsMaster, QStringLiteral("matching_order"))
        ->setToolTip(QStringLiteral("0 - The Highest Priority, 99 - The Lowest Priority..."));
    rows->AddField<TDBDateEdit>(QStringLiteral("Start/Effective Date"), "edtStartDate", adsMaster, QStringLiteral("startdate"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Stop/End Date"), "edtEndDate", adsMaster, QStringLiteral("enddate"));
    rows->Add(QString(), new QLabel(QStringLiteral("(Based on the Called In Date)"), page));
    auto *manual = rows->AddField<TDBCheckBox>(QString(), "chkOnlyManual", adsMaster, QStringLiteral("only_manual"));
    manual->setText(QStringLiteral("Manual Only VFP"));
    manual->setToolTip(QStringLiteral("If it is checked, it cannot be selected AUTOMATICALLY..."));
    chkDPVSuggest = rows->AddField<TDBCheckBox>(QString(), "chkDPVSuggest", adsMaster, QStringLiteral("dpv_suggest_flag"));
    chkDPVSuggest->setText(QStringLiteral("DPV (Driect Purchase Vehicle) - Contract Car?"));
    cmbDPVEvent = rows->AddField<TDBComboBox>(QStringLiteral("Flag For Review When"), "cmbDPVEvent", adsMaster,
                                              QStringLiteral("dpv_suggest_event"));
    cmbDPVEvent->SetItems(DPVEvents());
    cmbDPVStyle = rows->AddField<TDBComboBox>(QStringLiteral("Amount Formula"), "cmbDPVStyle", adsMaster, QStringLiteral("dpv_style"));
    cmbDPVStyle->SetItems(DPVStyles());
    edtDPVAmount = rows->AddField<TDBEdit>(QStringLiteral("Amount"), "edtDPVAmount", adsMaster, QStringLiteral("dpv_amt"));
    edtDPVAmount->setToolTip(QStringLiteral("The flat amount, or the percentage of the ACV, book or salvage value"));
    memVFPComments = rows->AddField<TDBMemo>(QStringLiteral("VFP Comments:"), "memVFPComments", adsMaster, QStringLiteral("vfp_comments"));
    // Rows are numbered from 0, so rowCount() is the number of the row after the last one in use.
    // Giving that empty row the stretch lets it take the spare height and keeps the fields
    // together at the top.
    rows->setRowStretch(rows->rowCount(), 1);
    return page;
}

// The list is built on the first call and kept for the rest of the run, so the returned reference
// stays valid for callers.
const QStringList &TfrmVFP::DPVEvents()
{
    static const QStringList events{QStringLiteral("Picked Up"), QStringLiteral("Original Title In"), QStringLiteral("Final Title In")};
    return events;
}

// The style decides how dpv_amt is read. With '$ FlatRate' it is an amount of money; with the
// other three it is a percentage, so 20 with '%ACV' means 20 percent of the ACV.
const QStringList &TfrmVFP::DPVStyles()
{
    static const QStringList styles{QStringLiteral("$ FlatRate"), QStringLiteral("%ACV"), QStringLiteral("%BOOK"),
                                    QStringLiteral("%SALVAGE")};
    return styles;
}

// type is written even when the text is refused: toInt gives 0 for text that is not a number, and
// '-1' leaves -1. As 0 also means all company types, a caller must go by the returned value and
// not by type. ' 3 ' gives 3 and true; an empty line gives 0 and false.
bool TfrmVFP::ParseCompanyType(const QString &text, int &type)
{
    bool ok = false;
    type = text.trimmed().toInt(&ok);
    return ok && type >= 0;
}

void TfrmVFP::PrepareData()
{
    TfrmEditData::PrepareData();
    for (TAstaClientDataSet *data : {adsOffices, adsTow, lstVehicleCharges->Charges, lstVehicleCharges->Calc,
                                     lstPerformanceCharges->Charges, lstPerformanceCharges->Calc})
        if (DataModule() && DataModule()->DataConnection())
            data->SetConnection(DataModule()->DataConnection());
    // Only privileged users may change plans. The flag is handed to the charge lists, and further
    // down it decides whether the seven data sets are shown read-only; updateActions asks the same
    // question for the buttons.
    const bool privileged = DataModule() && DataModule()->IsPrivilegedUser();
    for (TFeePlanChargeList *list : {lstVehicleCharges, lstPerformanceCharges}) {
        // The lists get their module, the plan set and the right to write here, before
        // reopenDetails first hands them a plan to show.
        list->DataModule = DataModule();
        list->PlanData = adsMaster;
        list->Writable = privileged;
    }
    if (!privileged)
        ShowFeePlansReadOnly(this, {adsMaster, adsOffices, adsTow, lstVehicleCharges->Charges, lstVehicleCharges->Calc,
                                    lstPerformanceCharges->Charges, lstPerformanceCharges->Calc});
    Lookups->Open(DataModule(), QStringLiteral("VENDOR"));
    if (DataModule() && DataModule()->DataConnection()) {
        // The parameters are set before the loop opens the two lists, since the queries select by
        // them.
        adsPlanTowPlans->ParamByName(QStringLiteral("domain"))->SetValue(DataModule()->Session.VendorDomainId);
        adsVendorOffices->ParamByName(QStringLiteral("vendor"))->SetValue(Key);
        for (TAstaClientDataSet *data : {adsPlanTowPlans, adsVendorOffices}) {
            data->SetConnection(DataModule()->DataConnection());
            // Each list has its own try, so a failure to read the tow plans does not keep the
            // offices from being read, and neither stops the window from opening. Closing first
            // makes a repeated call read again with the current parameters.
            try {
                data->Close();
                data->Open();
            } catch (const ZException &) {
                // Without the list its column shows the stored ids.
            }
        }
    }
    // The filter has to be in place before the plans are read; the box already carries the choice
    // restored by the constructor.
    adsMaster->ParamByName(QStringLiteral("active"))->SetValue(chkShowActive->isChecked() ? 1 : 0);
    // Until a plan is current the parameter is null, and in SQL a comparison with null is never
    // true, so the two queries select no rows. reopenDetails then puts the real id in.
    for (TAstaClientDataSet *data : {adsOffices, adsTow})
        data->ParamByName(QStringLiteral("plan"))->SetValue(QVariant());
    // Global plans (a negative vendor id) have no offices.
    grdOffices->setVisible(Key.toInt() > 0);
    navOffices->setVisible(Key.toInt() > 0);
    QString vendor;
    // Only a positive key is looked up as a company. For a global plan, or when the query fails,
    // vendor stays empty and the caption simply carries no name. confirm and the delete message
    // use this caption as the title of their boxes.
    if (Key.toInt() > 0 && adsMaster->Connection()) {
        try {
            vendor = ServerValue(adsMaster, QStringLiteral("select name from pl_company where id = :id"), {{QStringLiteral("id"), Key}},
                                 QStringLiteral("name"))
                         .toString();
        } catch (const ZException &) {
            // The caption only names the vendor.
        }
    }
    setWindowTitle(QStringLiteral("Vendor Fee Plan Configuration: %1...").arg(vendor));
}

void TfrmVFP::LoadData()
{
    // reopenDetails is called directly so that the lower pages and the buttons are right without
    // depending on a scroll signal. It comes after PlanModified is cleared because it ends in
    // updateActions, which reads that flag.
    TfrmEditData::LoadData();
    PlanModified = false;
    reopenDetails();
}

void TfrmVFP::actSaveVFPExecute()
{
    // Clearing the message first means that after the call an empty LastMessage stands for a save
    // without error.
    LastMessage.clear();
    // A toolbar click leaves the focus where it was: the edit or memo being typed in writes its
    // text when it loses the focus, so it loses it before the post, not after.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // The office rows first: the plan's post must not find a detail row still open.
    try {
        PostDataSets({adsOffices, adsMaster});
    } catch (const ZException &error) {
        // On a failed post the method leaves before PlanModified is cleared, so the edit still
        // counts as unsaved and the user can correct it and save again, or cancel.
        fail(error.message());
        return;
    }
    PlanModified = false;
    updateActions();
}

// Only edits not yet posted are dropped. Office rows already stored through their navigator stay,
// as do tow rows and charges, which are not part of this pair of sets.
void TfrmVFP::actCancelVFPExecute()
{
    CancelDataSets({adsOffices, adsMaster});
    PlanModified = false;
    updateActions();
}

// Brings everything below the grid in line with the current plan. It is the slot for a scroll and
// is also called after loading, adding and refreshing. Without a current plan the id is invalid,
// so the detail queries get no plan to match and the grid's tooltip is cleared.
void TfrmVFP::reopenDetails()
{
    const QVariant plan = CurrentValue(adsMaster, "id");
    for (TAstaClientDataSet *data : {adsOffices, adsTow}) {
        data->ParamByName(QStringLiteral("plan"))->SetValue(plan);
        RefreshDataSet(data);
    }
    lstVehicleCharges->SetPlan(plan);
    lstPerformanceCharges->SetPlan(plan);
    grdPlans->setToolTip(plan.isValid() ? QStringLiteral("VFP ID: %1...").arg(plan.toInt()) : QString());
    updateActions();
}

// Puts the plan in edit and replaces its comma list with what the check-list picker returns.
void TfrmVFP::editList(const char *field, const QStringList &items)
{
    // Without a current plan there is no list to change, so the picker is not opened at all.
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    TField *list = adsMaster->FieldByName(QLatin1String(field));
    const QString current = list->AsString();
    const QString chosen = EditList(current, items.join(QLatin1Char(',')));
    // An unchanged list ends here, before the plan is touched. Otherwise merely opening the picker
    // would put the plan in edit and mark it modified.
    if (chosen == current)
        return;
    // Edit is called only from browse. A plan already being edited or inserted stays in that state
    // and keeps its other unsaved values. The new list is not posted here: it waits for Save, and
    // Cancel drops it.
    if (adsMaster->state() == TDataSet::dsBrowse)
        adsMaster->Edit();
    list->SetValue(chosen);
}

// Prints the plans the query selects (its one parameter: key); the ids go to the report.
void TfrmVFP::printSelected(const QString &sql, const QVariant &key)
{
    if (!adsMaster->Connection() || !key.isValid())
        return;
    QStringList ids;
    try {
        // A data set of its own is used for the ids, so the cursor in adsMaster stays put and no
        // scroll reopens the details while the rows are walked through.
        TAstaClientDataSet plans;
        plans.SetConnection(adsMaster->Connection());
        plans.SetSQL(sql);
        plans.ParamByName(QStringLiteral("key"))->SetValue(key);
        plans.Open();
        for (plans.First(); !plans.Eof(); plans.Next())
            ids.append(plans.FieldByName(QStringLiteral("id"))->AsString());
    } catch (const ZException &error) {
        fail(error.message());
        return;
    }
    // Plans 4 and 9 go to the report as '4,9'. When the query finds nothing, no report is started.
    if (!ids.isEmpty())
        PrintPlans(ids.join(QLatin1Char(',')));
}

// Derives the enabled state of the buttons from the current row, the user's rights and
// PlanModified. It keeps no state, so it can be called at any time, and has to be called after one
// of these changes, as reopenDetails, Save, Cancel and the state handler do.
void TfrmVFP::updateActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    actPrintVFP->setEnabled(row);
    actPrintVendorVFP->setEnabled(row);
    const bool privileged = DataModule() && DataModule()->IsPrivilegedUser();
    // Deleting a plan and copying charges into one are the administrators' (the server refuses
    // anyone else), so no one else is offered them.
    actDeleteVFP->setEnabled(row && privileged);
    actAddVFP->setEnabled(privileged);
    actSaveVFP->setEnabled(privileged && PlanModified);
    // Cancel depends only on there being something to cancel, while Save also needs the right to
    // write.
    actCancelVFP->setEnabled(PlanModified);
    for (QAction *a : {actCopyToAllVendors, actCopyToAllWithCode, actRenameVFPs, actDeactivateVFPs})
        a->setEnabled(row && privileged);
    actCopyFrom->setEnabled(row && privileged);
    // model is null when there is no data module, when the pool query is closed or when it lacks
    // the field. The test on model further down then leaves the action disabled.
    const TField *model = DataModule() && DataModule()->qryPool->Active() ? DataModule()->qryPool->FindField(QStringLiteral("vfp_model_vendor_id"))
                                                                        : nullptr;
    // The model vendor's plans must not be copied onto the model vendor itself, which would add
    // its own plans a second time. If the model is vendor 7, the action is disabled on plans of
    // vendor 7 and available on those of vendor 8.
    actCopyFromModel->setEnabled(row && privileged && model && !model->Value().isNull()
                                 && model->AsInteger() != CurrentValue(adsMaster, "vendor_id").toLongLong());
}

// Errors caught in this window come through here, so the text is both shown and kept in
// LastMessage, where it can still be read after the box is closed.
void TfrmVFP::fail(const QString &message)
{
    LastMessage = message;
    Interaction().Error(this, QStringLiteral("Error"), message);
}

// Returns true only when there is a current plan and all the questions are answered with yes,
// asked in the given order up to the first no. The delete and the six procedures begin with it, so
// the code after it can count on a plan row and on a LastMessage that holds nothing from an
// earlier action.
bool TfrmVFP::confirm(const QStringList &boxes)
{
    LastMessage.clear();
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return false;
    for (const QString &text : boxes)
        if (!Interaction().AskYesNo(this, windowTitle(), text))
            return false;
    return true;
}

// Only a whole number of 0 or more goes to the server; anything else runs nothing.
bool TfrmVFP::companyType(int &type)
{
    // A cancelled prompt returns false and leaves type as the caller set it. The callers start
    // with 0, which is also a valid answer for all companies, so only the returned value tells the
    // two apart.
    QString text;
    return promptLine(this, QStringLiteral("Enter Company Type"), QStringLiteral("Company Type (0-To All)"), text) &&
        ParseCompanyType(text, type);
}

bool TfrmVFP::runProcedure(const QString &sql, const QList<std::pair<QString, QVariant>> &params, AfterProcedure after)
{
    // The questions and prompts have just closed over this window. repaint draws it at once,
    // before the server call holds up the event loop and leaves their traces on the screen.
    repaint();
    try {
        // Open edits are stored first, because the routine works on what the server holds and
        // would miss them otherwise. If a post fails, the exception skips the call, so the routine
        // does not run on half of the user's changes.
        PostDataSets(DataSets);
        ServerValue(adsMaster, sql, params, QStringLiteral("result"));
    } catch (const ZException &error) {
        fail(error.message());
        return false;
    }
    // RefreshAndBeep does both steps, Beep only the sound, and Nothing neither. None of them runs
    // after an error, since the method has already returned false.
    if (after == AfterProcedure::RefreshAndBeep)
        actRefreshVFPExecute();
    if (after != AfterProcedure::Nothing)
        QApplication::beep();
    return true;
}

void TfrmVFP::actAddVFPExecute()
{
    LastMessage.clear();
    if (!DataModule())
        return;
    QString name;
    // The default plans are listed first and the one named 'Advance Charges' is left out, whatever
    // its case. rpad brings the code to exactly ten characters, padding a short one and cutting a
    // long one, so the names after it line up. A result of 0 or less is taken as no choice.
    const int fp = SelectIDFromQuery(
        DataModule(), QStringLiteral("Add New Fee Plan: Select Fee Plan"),
        QStringLiteral(" select id, concat(rpad(nvl(plan_code,''),10),' \t ',plan_name) as name from pl_fp  where vendor_domain_id=%1 and "
                       "upper(plan_name)<>'ADVANCE CHARGES' order by nvl(isdefault,0) desc,upper(plan_code),upper(plan_name)")
            .arg(DataModule()->Session.VendorDomainId),
        name, this);
    if (fp <= 0)
        return;
    QVariant id;
    try {
        PostDataSets(DataSets);
        // The key is drawn before the insert because the row is written by a plain SQL statement
        // and not through adsMaster; the id is needed afterwards to find the new plan in the list.
        // If the insert then fails, the number is simply left unused.
        id = TdmMain::DrawKey(adsMaster->Connection(), QStringLiteral("seq_pl_vfp"));
    } catch (const ZException &error) {
        fail(error.message());
        return;
    }
    ParamList params;
    params.add(QStringLiteral("id"), id);
    params.add(QStringLiteral("vendor"), Key);
    params.add(QStringLiteral("fp"), fp);
    // In the select, :id is the new plan's key while the bare id is that of the chosen pl_fp row,
    // which becomes fp_id. With key 500, fee plan 12 and vendor 7 the new row is 500, 12, 7, 0,
    // then the code and name of plan 12, and 1. The new plan thus starts active and with the
    // highest priority, 0.
    if (!DataModule()->ExecSQL(QStringLiteral("insert into pl_vfp (id, fp_id, vendor_id, matching_order, plan_code, plan_name, active) "
                                              "select :id, id, :vendor, 0, plan_code, plan_name, 1 from pl_fp where id = :fp"),
                               params)) {
        // ExecSQL reports a failure by returning false, so its message is fetched from the module
        // instead of from an exception.
        fail(DataModule()->LastSQLError());
        return;
    }
    // The list has to be read again first, since adsMaster knows nothing of a row inserted past
    // it. The new plan is active, so it passes the filter of the check box and can be located.
    RefreshDataSet(adsMaster);
    adsMaster->Locate(QStringLiteral("id"), id);
    reopenDetails();
}

void TfrmVFP::actDeleteVFPExecute()
{
    if (!confirm({QStringLiteral("Do you really want to DELETE this Vendor Fee Plan?")}))
        return;
    QString refusal;
    try {
        // Open edits are posted before the delete, so that none is left pending when the list is
        // read again.
        PostDataSets(DataSets);
        refusal = ServerValue(adsMaster, QStringLiteral("select error_message from pl_delete_vfp(:id)"),
                              {{QStringLiteral("id"), CurrentValue(adsMaster, "id")}}, QStringLiteral("error_message"))
                      .toString();
    } catch (const ZException &error) {
        fail(error.message());
        return;
    }
    // The server routine answers with a text when it will not delete the plan, and with an empty
    // one when it has. Such a refusal is shown as information, unlike a failed call, which goes
    // through fail as an error.
    if (!refusal.isEmpty()) {
        LastMessage = refusal;
        Interaction().Box(this, QMessageBox::Information, windowTitle(), refusal, QMessageBox::Yes);
    }
    // The list is read again after a refusal too. After a real delete the old id is no longer
    // there to be located, and the details follow the row that is then current.
    actRefreshVFPExecute();
}

void TfrmVFP::actRefreshVFPExecute()
{
    PlanModified = false;
    // The id is taken before the list is read again, because that loses the position. If the plan
    // has meanwhile been deleted or filtered out, it is not found again, and reopenDetails works
    // with the row that is current instead.
    const QVariant plan = CurrentValue(adsMaster, "id");
    adsMaster->ParamByName(QStringLiteral("active"))->SetValue(chkShowActive->isChecked() ? 1 : 0);
    RefreshDataSet(adsMaster);
    if (plan.isValid())
        adsMaster->Locate(QStringLiteral("id"), plan);
    reopenDetails();
    // The focus goes back to the plans, so the keyboard works in the list again after a click on
    // the toolbar or the check box.
    grdPlans->setFocus();
}

void OpenVendorPlanWindow(TdmMain *dataModule, QWidget *parent, int vendorId)
{
    // The window is a local object, so it and its data sets are destroyed when Execute returns;
    // nothing may keep a pointer to it beyond that.
    TfrmVFP plans(parent, dataModule);
    plans.Execute(vendorId, false);
}
