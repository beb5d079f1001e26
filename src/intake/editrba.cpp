/*
 * Runs the window for rule-based vehicle assignment plans and the three dialogs that edit a plan,
 * a location rule and a vehicle rule. The dialogs share a base that derives its select, update
 * table and id sequence from one table name, and they add just their own controls. In the window,
 * opening the plan list or moving in it leads to openDetails, which reloads the selected plan's
 * rules and yards and then re-evaluates the buttons. Plans and rules are added, edited and deleted
 * through addOrEdit and remove, driven by a TRuleKind record for each list. A plan's yards are
 * edited in place through the navigator, the two boxes and the grid, all on one dataset. Execute
 * has to give the datasets their connection and domain before the base window runs.
 */
#include "intake/editrba.h"

#include "frame/bases/listonly.h"
#include "frame/bases/mdichilddata.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "intake/intakeeditor.h"
#include "frame/interaction/interaction.h"

#include <QToolButton>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Comma-separated vocabulary handed to EditCheckedList for both the "In State(s)" and the "Not In
// State(s)" columns, so a change here alters both lists.
const QString kStates = QStringLiteral("AA,AK,AL,AR,AZ,CA,CO,CT,DC,DE,FL,GA,HI,IA,ID,IL,IN,KS,KY,LA,MA,MD,ME,MI,MN,MO,MS,MT,NC,ND,NE,"
                                       "NH,NJ,NM,NV,NY,OH,OK,OR,PA,RI,SC,SD,TN,TX,UT,VA,VT,WA,WI,WV,WY");
// Shared in the same way by the NICB and Not NICB lists. The words are the vocabulary offered
// against text already stored in nicb_list and not_nicb_list, so rewording one does not change
// rows saved earlier.
const QString kNicbTypes = QStringLiteral("Vehicle,Boat,Motorcycle,Trailer,Constraction,Farm,Snowmobile,Parts,Other");

} // namespace

// ---- Record editors ----------------------------------------------------------------------

TfrmRBARecordEditor::TfrmRBARecordEditor(TdmMain *dataModule, QWidget *parent, const char *name, const QString &caption,
                                         const QString &table)
    : TfrmEditData(parent, dataModule)
    , m_table(table)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    // The lower-case table name drives everything: "pl_rba" gives the select by :key here, the
    // update table PL_RBA below and the sequence seq_pl_rba in SetNewRecordDefaults. A new record
    // editor therefore needs a table with an id column and a sequence of the matching name.
    adsMaster->SetSQL(QStringLiteral("select * from %1 where id=:key").arg(table));
    adsMaster->UpdateTableName = table.toUpper();
    adsMaster->PrimeFields = {QStringLiteral("ID")};
}

// Fills a new record for whichever of the three tables this editor serves. RbaId and VendorId are
// read here, so the caller must set them before it runs the editor, as addOrEdit does.
void TfrmRBARecordEditor::SetNewRecordDefaults()
{
    adsMaster->FieldByName(QStringLiteral("id"))->SetValue(DataModule()->NextSequenceValue(QStringLiteral("seq_") + m_table));
    // FindField is tested because one routine serves tables with different columns; a table
    // lacking the column just skips the step. For a rule this is the link that makes it appear
    // under its plan.
    if (TField *plan = adsMaster->FindField(QStringLiteral("pl_rba_id")))
        plan->SetValue(RbaId);
    // With no particular vendor the plan belongs to the whole domain, stored as the negated domain
    // id: VendorId 0 in domain 12 gives -12. That is the id of the " @ALL" row in the vendor
    // lookup and of the '@All' row in the plans query, so all three have to keep the same
    // convention.
    if (TField *vendor = adsMaster->FindField(QStringLiteral("vendor_id")))
        vendor->SetValue(VendorId > 0 ? VendorId : -qint64(DataModule()->Session.VendorDomainId));
}

// Adds a text box with an Edit button beside it, both working on one comma-list column. The box is
// bound to the field, so the list can be typed as well as picked from the vocabulary.
void TfrmRBARecordEditor::addCheckedList(TFormRows *rows, const QString &caption, const char *name, const char *field,
                                         const QString &vocabulary)
{
    auto *box = new QWidget(pnlClient);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    auto *edit = Named(name, new TDBEdit(box));
    edit->SetDataSource(adsMaster, QLatin1String(field));
    // The button's name is built by dropping the first three characters of the box's name:
    // "txtInStates" becomes "btnEditInStates". Names passed in need a three-letter prefix for this
    // to come out right.
    auto *button = NamedButton(box, QByteArray(QByteArray("btnEdit") + QByteArray(name).mid(3)).constData(), QStringLiteral("Edit"));
    line->addWidget(edit, 1);
    line->addWidget(button);
    rows->Add(caption, box);
    // The lambda keeps the field pointer itself, not a copy of the text, so callers must pass a
    // string that outlives the dialog; the string literals used here do.
    connect(button, &QPushButton::clicked, this, [this, field, vocabulary] {
        // A record that is merely being browsed is put into edit mode before its field is written.
        // One already being edited or inserted keeps its state and its other pending values.
        if (adsMaster->state() == TDataSet::dsBrowse)
            adsMaster->Edit();
        TField *list = adsMaster->FieldByName(QLatin1String(field));
        list->SetValue(EditCheckedList(list->AsString(), vocabulary));
    });
}

// Builds the plan dialog. The vendor list is declared here but gets its connection and its domain
// in PrepareData, so nothing in the constructor may rely on its rows.
TfrmEditRBAData::TfrmEditRBAData(TdmMain *dataModule, QWidget *parent)
    : TfrmRBARecordEditor(dataModule, parent, "frmEditRBAData", QStringLiteral("RBA Data"), QStringLiteral("pl_rba"))
    , adsVendors(new TAstaClientDataSet(this))
{
    adsVendors->setObjectName(QStringLiteral("adsVendors"));
    // " @ALL" sorts first and stands for every vendor of the domain.
    adsVendors->SetSQL(QStringLiteral("select * from ( select (-1)*(:vendor_domain_id) as id,' @ALL' as name from dual union "
                                      "select v.id, v.name from vw_pl_company_vendor v where v.domain_id = :vendor_domain_id ) V "
                                      "order by upper(name)"));
    TAstaClientDataSet *m = adsMaster;
    auto *rows = new TFormRows(pnlClient);
    pnlClient->setLayout(rows);
    // The vendor shows in its box and is chosen in the lookup dialog over the domain's vendors.
    QToolButton *lookup = LookupDialogButton(pnlClient, "btnVendorLookup");
    auto *vendor = AddWithButton(rows, QStringLiteral("Vendor"), Named("cmbVendor", new TDBLookupCombo(pnlClient)), lookup);
    vendor->SetDataSource(m, QStringLiteral("vendor_id"));
    vendor->SetLookup(adsVendors, QStringLiteral("id"), QStringLiteral("name"));
    // The box shows the vendor's name for the stored id but does not write it; the change is made
    // by the lookup button's handler below, straight into vendor_id.
    vendor->DataLink().SetReadOnly(true);
    connect(lookup, &QToolButton::clicked, this, [this] {
        const QVariant chosen = PickInLookupDialog(this, "dlgVendorLookup", QStringLiteral("Vendor"), adsVendors, QStringLiteral("id"),
                                                   QStringLiteral("name"), {{QStringLiteral("name"), QStringLiteral("Vendor")}},
                                                   IntakeValue(adsMaster, "vendor_id"));
        // An invalid result carries no vendor, so the field keeps its value. The dataset is
        // checked as well, since a closed one has no record to put the choice into.
        if (!chosen.isValid() || !adsMaster->Active())
            return;
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        adsMaster->FieldByName(QStringLiteral("vendor_id"))->SetValue(chosen);
    });
    rows->AddField<TDBDateEdit>(QStringLiteral("Start/Effective Date"), "dtpStartDate", m, QStringLiteral("startdate"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Stop/End Date"), "dtpEndDate", m, QStringLiteral("enddate"));
    // The plans window sorts by this column within a vendor, so a change here can also move the
    // plan in the list after a refresh.
    rows->AddField<TDBEdit>(QStringLiteral("Matching Order"), "txtMatchingOrder", m, QStringLiteral("matching_order"))
        ->setToolTip(QStringLiteral("0 - The Highest Priority, 99 - The Lowest Priority..."));
    rows->AddField<TDBEdit>(QStringLiteral("RBA Plan Code"), "txtPlanCode", m, QStringLiteral("plan_code"))->setMaxLength(16);
    rows->AddField<TDBEdit>(QStringLiteral("RBA Plan Name"), "txtPlanName", m, QStringLiteral("plan_name"));
    rows->AddField<TDBCheckBox>(QString(), "chkActive", m, QStringLiteral("active"))->setText(QStringLiteral("Active Plan"));
    resize(460, 300);
}

// Opens the vendor list once the base has prepared the record. The one domain parameter serves
// both halves of the union: for domain 12 it yields the " @ALL" row with id -12 and the vendors
// whose domain_id is 12. Without a data module the list is left unopened.
void TfrmEditRBAData::PrepareData()
{
    TfrmRBARecordEditor::PrepareData();
    if (TdmMain *dm = DataModule()) {
        adsVendors->SetConnection(dm->DataConnection());
        adsVendors->ParamByName(QStringLiteral("vendor_domain_id"))->SetValue(dm->Session.VendorDomainId);
        Reopen(adsVendors);
    }
}

// Builds the location rule dialog. Criteria come in pairs, a list to include and a list to
// exclude, each stored in its own column; states are picked from a fixed vocabulary, while
// counties, cities and ZIPs are free text.
TfrmEditRBALocationData::TfrmEditRBALocationData(TdmMain *dataModule, QWidget *parent)
    : TfrmRBARecordEditor(dataModule, parent, "frmEditRBALocationData", QStringLiteral("RBA Location Data"),
                          QStringLiteral("pl_rba_location"))
{
    auto *rows = new TFormRows(pnlClient);
    pnlClient->setLayout(rows);
    addCheckedList(rows, QStringLiteral("In State(s)"), "txtInStates", "instate_list", kStates);
    addCheckedList(rows, QStringLiteral("Not In State(s)"), "txtNotInStates", "not_instate_list", kStates);
    // Each tuple is caption, control name and column. A further criterion needs a tuple here and a
    // column of that name in pl_rba_location, since the dialog selects the whole row.
    for (const auto &[caption, name, field] :
         {std::tuple{"In County(s)", "txtInCounties", "incounty_list"}, std::tuple{"Not In County(s)", "txtNotInCounties", "not_incounty_list"},
          std::tuple{"In City(s)", "txtInCities", "incity_list"}, std::tuple{"Not In City(s)", "txtNotInCities", "not_incity_list"},
          std::tuple{"In ZIP(s)", "txtInZips", "inzip_list"}, std::tuple{"Not In ZIP(s)", "txtNotInZips", "not_inzip_list"}})
        rows->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(field));
    resize(560, 320);
}

// Builds the vehicle rule dialog: three numeric ranges, two checked lists of NICB types, and
// free-text lists of makes and models.
TfrmEditRBAVehicleData::TfrmEditRBAVehicleData(TdmMain *dataModule, QWidget *parent)
    : TfrmRBARecordEditor(dataModule, parent, "frmEditRBAVehicleData", QStringLiteral("RBA Vehicle Data"),
                          QStringLiteral("pl_rba_vehicle"))
{
    TAstaClientDataSet *m = adsMaster;
    auto *rows = new TFormRows(pnlClient);
    pnlClient->setLayout(rows);
    // Every tuple makes one row holding two boxes. The second item is no full control name but the
    // ending that both boxes share.
    for (const auto &[caption, name, minField, maxField] :
         {std::tuple{"Age of Vehicle (Years)", "Age", "agemin", "agemax"}, std::tuple{"ACV of Vehicle", "ACV", "acvmin", "acvmax"},
          std::tuple{"Mileage of Vehicle", "Mileage", "mileage_min", "mileage_max"}}) {
        auto *range = new QWidget(pnlClient);
        auto *line = new QHBoxLayout(range);
        line->setContentsMargins(0, 0, 0, 0);
        for (const auto &[label, prefix, field] : {std::tuple{"Minimum:", "txtMin", minField}, std::tuple{"Maximum:", "txtMax", maxField}}) {
            // Joins prefix and ending into the control name: "txtMin" and "Age" give "txtMinAge",
            // bound to agemin, and "txtMax" gives "txtMaxAge", bound to agemax. The column names
            // are listed in full because they do not follow one pattern (agemin, but mileage_min).
            auto *edit = Named(QByteArray(QByteArray(prefix) + QByteArray(name)).constData(), new TDBEdit(range));
            edit->SetDataSource(m, QLatin1String(field));
            line->addWidget(new QLabel(QLatin1String(label), range));
            line->addWidget(edit, 1);
        }
        rows->Add(QLatin1String(caption), range);
    }
    addCheckedList(rows, QStringLiteral("NICB Type"), "txtNicb", "nicb_list", kNicbTypes);
    addCheckedList(rows, QStringLiteral("Not NICB Type"), "txtNotNicb", "not_nicb_list", kNicbTypes);
    for (const auto &[caption, name, field, hint] :
         {std::tuple{"Make", "txtMakes", "make_list", "Comma delimited list of Makes"},
          std::tuple{"Not Make", "txtNotMakes", "not_make_list", "Comma delimited list of Makes"},
          std::tuple{"Model", "txtModels", "model_list", "Comma delimited list of Models"},
          std::tuple{"Not Model", "txtNotModels", "not_model_list", "Comma delimited list of Models"}})
        rows->AddField<TDBEdit>(QLatin1String(caption), name, m, QLatin1String(field))->setToolTip(QLatin1String(hint));
    resize(560, 340);
}

// ---- The plans window --------------------------------------------------------------------

TfrmEditRBA::TfrmEditRBA(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditRBA"));
    setWindowTitle(QStringLiteral("Rule Based Assignment Plans (RBA)"));
    resize(1000, 720);
    // The inner union adds an '@All' row whose id is the negated domain id, so that plans kept for
    // the whole domain survive the join: in domain 12 a plan with vendor_id -12 matches it. An :id
    // of 0 lists the plans of all vendors in the domain; an :id of 57 lists that vendor's alone,
    // without the domain-wide ones. The '@All' row has no code and sorts as '0'.
    adsMaster->SetSQL(QStringLiteral(
        "select a.*,c.code as vendor_code,c.name as vendor_name from pl_rba a,( select id,code,domain_id,name from pl_company "
        "where domain_id=:domain_id union select (-1)*(:domain_id),null,(1)*(:domain_id),'@All' from dual ) C where "
        "c.id=a.vendor_id and c.domain_id=:domain_id and (a.vendor_id=:id or 0=:id) order by nvl(c.code,'0'),a.vendor_id,"
        "a.matching_order"));
    adsMaster->ParamByName(QStringLiteral("domain_id"))->SetDataType(ParamType::Integer);
    adsMaster->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    SetColumns({{QStringLiteral("vendor_code"), QStringLiteral("Code")}, {QStringLiteral("vendor_name"), QStringLiteral("Vendor Name"), 24},
                {QStringLiteral("active"), QStringLiteral("Active")}, {QStringLiteral("matching_order"), QStringLiteral("Order")},
                {QStringLiteral("startdate"), QStringLiteral("Start Date")}, {QStringLiteral("enddate"), QStringLiteral("End Date")},
                {QStringLiteral("plan_code"), QStringLiteral("RBA Code")}, {QStringLiteral("plan_name"), QStringLiteral("RBA Plan Name"), 24}});
    ShowListOnly(this);

    const auto data = [this](const char *name, const QString &sql) { return IntakeData(this, name, sql); };
    // The :master_id of this and the next two queries is the current plan's id, set by openDetails
    // each time the plan changes.
    adsLocations = data("adsLocations", QStringLiteral("select * from pl_rba_location where pl_rba_id=:master_id order by id"));
    adsVehicles = data("adsVehicles", QStringLiteral("select * from pl_rba_vehicle where pl_rba_id=:master_id order by id"));
    adsPlanYards = data("adsPlanYards", QStringLiteral("select * from pl_rba_yard where pl_rba_id=:master_id order by seq_order"));
    // The yards are edited directly in this window, not through a record editor, so their dataset
    // needs its own update table and key here. The two rule lists do without, as their rows are
    // changed by the dialogs and by a delete statement.
    adsPlanYards->UpdateTableName = QStringLiteral("PL_RBA_YARD");
    adsPlanYards->PrimeFields = {QStringLiteral("ID")};
    // Id 0 is offered as '<Any>', so a plan yard can be stored without naming a particular one.
    // Sorting by nvl(network_pool,0) puts yards with no network value in the same group as those
    // with 0, and '<Any>' belongs to that group too.
    adsYards = data("adsYards", QStringLiteral(
        "select * from ( select 0 as id,'<Any>' as name,'' as short_name,0 as network_pool from dual union select id,name,"
        "short_name,network_pool from pl_location where pool_id in (select id from pl_pool where vendor_domain_id=:domain) ) Y "
        "order by nvl(network_pool,0),upper(name)"));

    const auto grid = &IntakeGrid;
    const auto action = [this](const char *name, const QString &caption) { return Named(name, new QAction(caption, this)); };
    const auto bar = [](QWidget *parent, const char *name, const QList<QAction *> &actions) {
        WholeCaptions(actions);
        auto *b = Named(name, new QToolBar(parent));
        b->addActions(actions);
        return b;
    };
    // Several actions share a caption such as "Add...", so the object name is what tells them
    // apart. The plans' own refresh, actRefreshGrid, is not created here but inherited.
    actAddRBA = action("actAddRBA", QStringLiteral("Add..."));
    actEditRBA = action("actEditRBA", QStringLiteral("Edit..."));
    actDeleteRBA = action("actDeleteRBA", QStringLiteral("Delete..."));
    actAddLocation = action("actAddLocation", QStringLiteral("Add..."));
    actEditLocation = action("actEditLocation", QStringLiteral("Edit..."));
    actDeleteLocation = action("actDeleteLocation", QStringLiteral("Delete..."));
    actRefreshLocation = action("actRefreshLocation", QStringLiteral("Refresh"));
    actAddVehicle = action("actAddVehicle", QStringLiteral("Add..."));
    actEditVehicle = action("actEditVehicle", QStringLiteral("Edit..."));
    actDeleteVehicle = action("actDeleteVehicle", QStringLiteral("Delete..."));
    actRefreshVehicle = action("actRefreshVehicle", QStringLiteral("Refresh"));
    actRefreshPlanYards = action("actRefreshPlanYards", QStringLiteral("Refresh"));

    // The cast is unchecked: a layout on the centre panel must be a box layout. A panel with no
    // layout is tolerated by the two tests on top, and then neither the toolbar nor the splitter
    // is placed in it.
    auto *top = static_cast<QBoxLayout *>(pnlCenter->layout());
    auto *plansBar = bar(pnlCenter, "tbPlans", {actAddRBA, actEditRBA, actDeleteRBA, actRefreshGrid});
    if (top)
        top->insertWidget(0, plansBar);
    // A splitter takes in widgets created with it as parent, in order of creation. The rules panel
    // is made first and so stands on the left, the yards panel on the right.
    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *rules = new QWidget(split);
    auto *rulesLayout = new QVBoxLayout(rules);
    grdLocations = grid(rules, "grdLocations", adsLocations,
                        {{QStringLiteral("instate_list"), QStringLiteral("In States")},
                         {QStringLiteral("not_instate_list"), QStringLiteral("Not In States")},
                         {QStringLiteral("incity_list"), QStringLiteral("In Cities")},
                         {QStringLiteral("not_incity_list"), QStringLiteral("Not In Cities")},
                         {QStringLiteral("inzip_list"), QStringLiteral("In ZIPs")}, {QStringLiteral("not_inzip_list"), QStringLiteral("Not In ZIPs")}});
    grdVehicles = grid(rules, "grdVehicles", adsVehicles,
                       {{QStringLiteral("acvmin"), QStringLiteral("ACV Min")}, {QStringLiteral("acvmax"), QStringLiteral("ACV Max")},
                        {QStringLiteral("agemin"), QStringLiteral("AGE Min")}, {QStringLiteral("agemax"), QStringLiteral("AGE Max")},
                        {QStringLiteral("nicb_list"), QStringLiteral("NICB List")}, {QStringLiteral("make_list"), QStringLiteral("Make List")},
                        {QStringLiteral("model_list"), QStringLiteral("Model List")}});
    rulesLayout->addWidget(new QLabel(QStringLiteral("Location Rules"), rules));
    rulesLayout->addWidget(bar(rules, "tbLocations", {actAddLocation, actEditLocation, actDeleteLocation, actRefreshLocation}));
    rulesLayout->addWidget(grdLocations, 1);
    rulesLayout->addWidget(new QLabel(QStringLiteral("Vehicle Rules"), rules));
    rulesLayout->addWidget(bar(rules, "tbVehicles", {actAddVehicle, actEditVehicle, actDeleteVehicle, actRefreshVehicle}));
    rulesLayout->addWidget(grdVehicles, 1);
    auto *yards = new QWidget(split);
    auto *yardsLayout = new QVBoxLayout(yards);
    navPlanYards = Named("navPlanYards", new TDBNavigator(yards));
    navPlanYards->SetDataSet(adsPlanYards);
    // Names the sequence for new yard rows, following the same "seq_" plus table name pattern that
    // the record editors use.
    navPlanYards->SequenceName = QStringLiteral("seq_pl_rba_yard");
    // The navigator's refresh is routed through the action so that both ways of refreshing post a
    // pending row first.
    navPlanYards->RefreshStep = [this] { actRefreshPlanYards->trigger(); };
    yardsLayout->addWidget(new QLabel(QStringLiteral("Qualified Yards"), yards));
    auto *yardsBar = bar(yards, "tbPlanYards", {actRefreshPlanYards});
    yardsBar->addWidget(navPlanYards);
    yardsLayout->addWidget(yardsBar);
    // This box, the order box below and the grid are bound to the same dataset, so they show and
    // change the same current row.
    auto *yard = Named("cmbPlanYard", new TDBLookupCombo(yards));
    yard->SetDataSource(adsPlanYards, QStringLiteral("yard_id"));
    yard->SetLookup(adsYards, QStringLiteral("id"), QStringLiteral("name"));
    yard->SetListColumns({{QStringLiteral("name"), QStringLiteral("Yard Name")}, {QStringLiteral("short_name"), QStringLiteral("Short Name")},
                          {QStringLiteral("network_pool"), QStringLiteral("Network")}});
    auto *order = Named("txtPlanYardOrder", new TDBEdit(yards));
    order->SetDataSource(adsPlanYards, QStringLiteral("seq_order"));
    auto *yardRow = new TFormRows(yards);
    yardRow->Add(QStringLiteral("Yard Name"), yard);
    yardRow->Add(QStringLiteral("Order"), order);
    yardsLayout->addLayout(yardRow);
    grdPlanYards = grid(yards, "grdPlanYards", adsPlanYards,
                        {{QStringLiteral("yard_id"), QStringLiteral("Yard Name")}, {QStringLiteral("seq_order"), QStringLiteral("Order")}});
    // The plan's yards are also chosen and ordered in the grid itself; the column stores the
    // yard's id and shows its name.
    grdPlanYards->SetEditable(true);
    // The names come from adsYards, which openDetails opens before the plan's yards so that the
    // ids can be resolved. A stored yard_id of 0 shows as "<Any>".
    SetGridKeyLookup(grdPlanYards, QStringLiteral("yard_id"), QStringLiteral("yard_id"), adsYards, QStringLiteral("id"), QStringLiteral("name"))
        ->ListColumns = {{QStringLiteral("name"), QStringLiteral("Yard Name")}, {QStringLiteral("short_name"), QStringLiteral("Short Name")},
                         {QStringLiteral("network_pool"), QStringLiteral("Network")}};
    yardsLayout->addWidget(grdPlanYards, 1);
    if (top)
        top->addWidget(split, 1);

    // Ties each list to its dataset, grid, table name and editor factory, which is all that
    // addOrEdit and remove know about it. The grids must exist by now, because their pointers are
    // copied here. The factory hands over a new editor that addOrEdit owns.
    m_plans = {adsMaster, Grid, QStringLiteral("pl_rba"), [this] { return new TfrmEditRBAData(DataModule(), this); }};
    m_locations = {adsLocations, grdLocations, QStringLiteral("pl_rba_location"),
                   [this] { return new TfrmEditRBALocationData(DataModule(), this); }};
    m_vehicles = {adsVehicles, grdVehicles, QStringLiteral("pl_rba_vehicle"),
                  [this] { return new TfrmEditRBAVehicleData(DataModule(), this); }};
    // Each grid's menu holds what its buttons do: Add, Edit, Delete and Refresh.
    for (const auto &[kind, add, edit, del, refresh] :
         {std::tuple{&m_plans, actAddRBA, actEditRBA, actDeleteRBA, actRefreshGrid},
          std::tuple{&m_locations, actAddLocation, actEditLocation, actDeleteLocation, actRefreshLocation},
          std::tuple{&m_vehicles, actAddVehicle, actEditVehicle, actDeleteVehicle, actRefreshVehicle}}) {
        // The pointer to the member record is captured, not a copy of the record, and the members
        // live as long as the window. The init-capture gives the structured binding a plain
        // variable that the lambda can hold.
        connect(add, &QAction::triggered, this, [this, kind = kind] { addOrEdit(*kind, true); });
        connect(edit, &QAction::triggered, this, [this, kind = kind] { addOrEdit(*kind, false); });
        connect(del, &QAction::triggered, this, [this, kind = kind] { remove(*kind); });
        // A double-click takes the same path as the Edit button; addOrEdit itself returns when
        // there is no record with a positive id.
        connect(kind->grid, &QAbstractItemView::doubleClicked, edit, &QAction::trigger);
        kind->grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        kind->grid->addActions({add, edit, del, refresh});
    }
    connect(actRefreshLocation, &QAction::triggered, this, [this] { Reopen(adsLocations); });
    connect(actRefreshVehicle, &QAction::triggered, this, [this] { Reopen(adsVehicles); });
    connect(actRefreshPlanYards, &QAction::triggered, this, [this] {
        // A yard row still being edited is posted before the list is read again, so a refresh does
        // not drop it. Moving to another plan behaves differently: openDetails cancels such a row.
        if (adsPlanYards->isEditing())
            navPlanYards->PostRow();
        Reopen(adsPlanYards);
    });
    // Both signals are needed: opening the list establishes a current plan and scrolling changes
    // it, and in either case the details must follow.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditRBA::openDetails);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditRBA::openDetails);
    // Links a new yard row to the current plan. Without it the row would not match the :master_id
    // condition and would be missing after the next refresh.
    connect(adsPlanYards, &TAstaClientDataSet::newRecord, this,
            [this] { adsPlanYards->FieldByName(QStringLiteral("pl_rba_id"))->SetValue(IntakeValue(adsMaster, "id")); });
    // The buttons depend on whether the rule lists are empty and on their current rows, so opening
    // or moving in either updates them. The yards are left out because no button state depends on
    // them.
    for (TAstaClientDataSet *d : {adsLocations, adsVehicles})
        for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll})
            connect(d, signal, this, &TfrmEditRBA::UpdateActions);
    ReloadFilters();
}

// Adds two choices to the inherited filters, splitting plans on the ACTIVE column: a plan with 1
// falls under the first and a plan with 0 under the second.
void TfrmEditRBA::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Active RBAs"), QStringLiteral("ACTIVE<>0"));
    AddFilter(QStringLiteral("Not Active RBAs"), QStringLiteral("ACTIVE=0"));
}

// Prepares the datasets and then lets the base window run. The order matters, because the plans
// query needs its connection and domain before it is opened.
int TfrmEditRBA::Execute(int vendorId)
{
    if (TdmMain *dm = DataModule()) {
        // The search stops at direct children, so datasets belonging to a dialog or panel inside
        // the window are not touched. A dataset added later must have this window as its parent to
        // be connected here.
        for (TAstaClientDataSet *d : findChildren<TAstaClientDataSet *>(QString(), Qt::FindDirectChildrenOnly))
            d->SetConnection(dm->DataConnection());
        adsMaster->ParamByName(QStringLiteral("domain_id"))->SetValue(dm->Session.VendorDomainId);
    }
    return TfrmEditGrid::Execute(vendorId);
}

// Reloads everything that hangs on the current plan. It runs on each opening of the plan list and
// each move within it.
void TfrmEditRBA::openDetails()
{
    const QVariant plan = IntakeValue(adsMaster, "id");
    if (TdmMain *dm = DataModule()) {
        adsYards->ParamByName(QStringLiteral("domain"))->SetValue(dm->Session.VendorDomainId);
        Reopen(adsYards);
    }
    for (TAstaClientDataSet *d : {adsLocations, adsVehicles, adsPlanYards}) {
        // A pending change belongs to the plan being left, so it is discarded before the parameter
        // moves on; an unposted yard row is lost at this point.
        if (d->isEditing())
            d->Cancel();
        // With no current plan the key becomes 0, so the lists are still reopened and do not go on
        // showing the previous plan's rows.
        d->ParamByName(QStringLiteral("master_id"))->SetValue(plan.isValid() ? plan : QVariant(0));
        Reopen(d);
    }
    UpdateActions();
}

// Derives all the button states from the datasets as they stand. Example: a plan with no location
// rules and one vehicle rule can be edited but not deleted; once that vehicle rule is removed, its
// Delete button goes off and the plan's goes on.
void TfrmEditRBA::UpdateActions()
{
    const bool plan = adsMaster->Active() && !adsMaster->IsEmpty();
    actAddRBA->setEnabled(true);
    actEditRBA->setEnabled(plan && IntakeValue(adsMaster, "id").toLongLong() > 0);
    // A plan goes only once its rules are gone; its yards do not hold it.
    actDeleteRBA->setEnabled(plan && adsLocations->Active() && adsLocations->IsEmpty() && adsVehicles->Active()
                             && adsVehicles->IsEmpty());
    for (const auto &[d, add, edit, del] : {std::tuple{adsLocations, actAddLocation, actEditLocation, actDeleteLocation},
                                            std::tuple{adsVehicles, actAddVehicle, actEditVehicle, actDeleteVehicle}}) {
        const bool row = d->Active() && !d->IsEmpty();
        // A new rule needs a plan to belong to, but no existing rule, so Add stays available on an
        // empty list.
        add->setEnabled(plan);
        edit->setEnabled(row && IntakeValue(d, "id").toLongLong() > 0);
        del->setEnabled(row && plan);
    }
}

// Runs the editor for one kind of record and rereads its list after OK. Any other result leaves
// the lists as they are.
void TfrmEditRBA::addOrEdit(const TRuleKind &kind, bool add)
{
    const QVariant id = IntakeValue(kind.data, "id");
    // An absent id converts to 0, so this one test covers both an empty list and an id that is not
    // positive. Adding does not need a current row.
    if (!add && id.toLongLong() <= 0)
        return;
    // The factory's editor is owned here and destroyed on every return, even though it also has
    // the window as its Qt parent; otherwise each use would leave one more dialog and its datasets
    // behind until the window closes.
    std::unique_ptr<TfrmRBARecordEditor> editor(kind.editor());
    // The plan id comes from the plan list whichever kind is edited, since a rule needs its
    // parent's id and not that of the rule selected beside it.
    editor->RbaId = IntakeValue(adsMaster, "id").toLongLong();
    editor->VendorId = Id;
    if (editor->Execute(add ? QVariant() : id, add) != ModalResult::Ok)
        return;
    // Plans are reread through the window's own refresh action, and the reopened list brings the
    // details along through openDetails. For a rule, its own list is enough.
    if (kind.data == adsMaster)
        actRefreshGrid->trigger();
    else
        Reopen(kind.data);
    UpdateActions();
}

// Deletes the current record of a list after asking. The kind supplies the table, so a location
// rule with id 42 gives "delete from pl_rba_location where id=42"; no row or a No answer ends it
// before any statement is run.
void TfrmEditRBA::remove(const TRuleKind &kind)
{
    const QVariant id = IntakeValue(kind.data, "id");
    if (!id.isValid() || !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do you want to Delete this record?")))
        return;
    // A refused delete leaves the row, which the refreshed list then shows, and says why.
    if (!DataModule()->ExecSQL(QStringLiteral("delete from %1 where id=%2").arg(kind.table).arg(id.toLongLong())))
        Interaction().Error(this, QStringLiteral("Error"), DataModule()->LastSQLError());
    if (kind.data == adsMaster)
        actRefreshGrid->trigger();
    else
        Reopen(kind.data);
    // Deleting a plan's last rule is what makes the plan itself deletable, so the buttons are
    // worked out again here.
    UpdateActions();
}
