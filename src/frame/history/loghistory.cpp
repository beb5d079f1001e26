/*
 * Shows the change history of a vehicle or a company in a grid, under a read-only header of the
 * record itself. Loading resets both filters to their first entry and builds one SQL statement
 * from the filter values and two virtual text fragments, which is then run with the record's key
 * as parameter. Choosing a filter entry repeats only the history part. The company window reuses
 * all of this and replaces the header fields, the type choices and the two fragments. The choice
 * lists, the labels and the raw type names must agree with each other, because rows are matched by
 * these texts alone.
 */
#include "frame/history/loghistory.h"

#include "frame/bases/mdichilddata.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// What the filter values are compared with: the labels below, upper-cased, letter for letter.
const QList<THistoryChoice> OperationChoices = {
    {QStringLiteral("All"), QStringLiteral("'INSERT','EDIT','DELETE','OTHER'")},
    {QStringLiteral("Insert"), QStringLiteral("'INSERT'")},
    {QStringLiteral("Edit"), QStringLiteral("'EDIT'")},
    {QStringLiteral("Delete"), QStringLiteral("'DELETE'")},
    {QStringLiteral("Other"), QStringLiteral("'OTHER'")},
};

// The second text of each entry must equal, in upper case, a label that TfrmLogHistory::TypeLabel
// produces. "All" is a full list and not an absent filter, so a label added there but not here
// would hide its rows even under "All". The shown text may differ: "Others" stands for the label
// 'OTHER'.
const QList<THistoryChoice> VehicleTypeChoices = {
    {QStringLiteral("All"),
     QStringLiteral("'INVENTORY','CHARGES','CHECKS','COMMENTS','AUCTIONS','OTHER','INTERNAL CHARGES'")},
    {QStringLiteral("Inventory"), QStringLiteral("'INVENTORY'")},
    {QStringLiteral("Charges"), QStringLiteral("'CHARGES'")},
    {QStringLiteral("Internal Charges"), QStringLiteral("'INTERNAL CHARGES'")},
    {QStringLiteral("Checks"), QStringLiteral("'CHECKS'")},
    {QStringLiteral("Comments"), QStringLiteral("'COMMENTS'")},
    {QStringLiteral("Auctions"), QStringLiteral("'AUCTIONS'")},
    {QStringLiteral("Others"), QStringLiteral("'OTHER'")},
};

// The counterpart for TfrmLogHistoryCompany::TypeLabel, with the same rule: a new label needs its
// own entry and a place in "All". "All" has to stay first, since LoadData selects index 0.
const QList<THistoryChoice> CompanyTypeChoices = {
    {QStringLiteral("All"), QStringLiteral("'COMPANY','ON ACCOUNT','DELIVERY ADDRESS','TOW AGREEMENT','VFP','LICENSE',"
                                           "'OTHER','COMMENTS','A/R CHARGES'")},
    {QStringLiteral("Company"), QStringLiteral("'COMPANY'")},
    {QStringLiteral("Comments"), QStringLiteral("'COMMENTS'")},
    {QStringLiteral("On Account"), QStringLiteral("'ON ACCOUNT'")},
    {QStringLiteral("Delivery Address"), QStringLiteral("'DELIVERY ADDRESS'")},
    {QStringLiteral("Tow Agreement"), QStringLiteral("'TOW AGREEMENT'")},
    {QStringLiteral("VFP"), QStringLiteral("'VFP'")},
    {QStringLiteral("License"), QStringLiteral("'LICENSE'")},
    {QStringLiteral("A/R Charges"), QStringLiteral("'A/R CHARGES'")},
    {QStringLiteral("Others"), QStringLiteral("'OTHER'")},
};

// The values travel as item data, which HistorySql reads back through currentData. Clearing first
// lets a descendant replace a list that is already filled, and the first entry added becomes the
// current one.
void fillChoices(QComboBox *combo, const QList<THistoryChoice> &choices)
{
    combo->clear();
    for (const THistoryChoice &choice : choices)
        combo->addItem(choice.Text, choice.Values);
}

// The header's read-only field of the record.
void addField(TFormRows *rows, const QString &caption, const char *name, TAstaClientDataSet *dataSet,
              const QString &field)
{
    rows->AddField<TDBEdit>(caption, name, dataSet, field)->DataLink().SetReadOnly(true);
}

// Two read-only fields of the record side by side under one caption ("Year/Color").
void addPair(TFormRows *rows, const QString &caption, TAstaClientDataSet *dataSet, const char *name,
             const QString &field, const char *otherName, const QString &otherField)
{
    // Both edits are children of this plain widget, so the form sees a single control in the row.
    // The margins are set to zero to keep the pair from being indented inside its row.
    auto *pair = new QWidget(rows->Owner());
    auto *layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    // Goes over control name and field together: for "Year/Color" first dbYear with year, then
    // dbColor with color, which is also their order from left to right.
    for (const auto &[control, bound] : {std::pair{name, field}, std::pair{otherName, otherField}}) {
        auto *edit = Named(control, new TDBEdit(pair));
        edit->SetDataSource(dataSet, bound);
        edit->DataLink().SetReadOnly(true);
        layout->addWidget(edit);
    }
    rows->Add(caption, pair);
}

} // namespace

TfrmLogHistory::TfrmLogHistory(QWidget *parent, TdmMain *dataModule)
    : TfrmLogHistory(parent, dataModule, true)
{
}

// The header is chosen by a flag because a virtual call made while this constructor runs would not
// reach the descendant's override. The panel pnlClient comes from the base class, which is
// complete before the members here are created on it.
TfrmLogHistory::TfrmLogHistory(QWidget *parent, TdmMain *dataModule, bool withVehicleHeader)
    : TfrmEditData(parent, dataModule)
    , adsTransLog(new TAstaClientDataSet(this))
    , cmbOper(Named("cmbOper", new QComboBox(pnlClient)))
    , cmbType(Named("cmbType", new QComboBox(pnlClient)))
    , gridHistory(Named("gridHistory", new TDBGrid(pnlClient)))
    , pnlHeader(Named("pnlHeader", new QWidget(pnlClient)))
{
    setObjectName(QStringLiteral("frmLogHistory"));
    setWindowTitle(QStringLiteral("Logging History"));
    adsMaster->SetSQL(QStringLiteral("select * from pl_inventory where id=:Key"));
    adsTransLog->setObjectName(QStringLiteral("adsTransLog"));
    gridHistory->SetDataSet(adsTransLog);
    fillChoices(cmbOper, OperationChoices);
    fillChoices(cmbType, VehicleTypeChoices);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Operation:"), pnlClient));
    filters->addWidget(cmbOper);
    filters->addWidget(new QLabel(QStringLiteral("Type:"), pnlClient));
    filters->addWidget(cmbType);
    filters->addStretch(1);
    auto *layout = new QVBoxLayout(pnlClient);
    layout->addWidget(pnlHeader);
    layout->addLayout(filters);
    layout->addWidget(gridHistory, 1);
    // Set whether or not the vehicle fields follow, and before them: addVehicleFields and the
    // company constructor both fetch this layout back from the panel and add rows to it.
    pnlHeader->setLayout(new TFormRows(pnlHeader));
    if (withVehicleHeader)
        addVehicleFields();
    BindWhyStringHint(gridHistory);
    resize(800, 560);

    // The activated signal comes only from a choice by the user, so the index resets in LoadData
    // do not each start a query. Choosing the entry that is already current does emit it and so
    // reads the history again. The call is virtual, so an override of LoadLogHistory is used too.
    connect(cmbOper, &QComboBox::activated, this, [this] { LoadLogHistory(); });
    connect(cmbType, &QComboBox::activated, this, [this] { LoadLogHistory(); });
}

void TfrmLogHistory::addVehicleFields()
{
    // The cast is not checked; it holds because the constructor gives pnlHeader a TFormRows and
    // nothing else here replaces it.
    auto *rows = static_cast<TFormRows *>(pnlHeader->layout());
    addPair(rows, QStringLiteral("Control #/Id"), adsMaster, "dbCtrlNum", QStringLiteral("ctrl_num"), "dbId",
            QStringLiteral("id"));
    addField(rows, QStringLiteral("VIN"), "dbVin", adsMaster, QStringLiteral("vin"));
    addPair(rows, QStringLiteral("Year/Color"), adsMaster, "dbYear", QStringLiteral("year"), "dbColor",
            QStringLiteral("color"));
    addPair(rows, QStringLiteral("Make/Model"), adsMaster, "dbMake", QStringLiteral("make"), "dbModel",
            QStringLiteral("model"));
    addField(rows, QStringLiteral("Loss Date"), "dbLossDate", adsMaster, QStringLiteral("loss_date"));
    addField(rows, QStringLiteral("Call Date"), "dbCallDate", adsMaster, QStringLiteral("call_date"));
    addField(rows, QStringLiteral("Release Date"), "dbReleaseDate", adsMaster, QStringLiteral("release_date"));
    addField(rows, QStringLiteral("Pickup Date"), "dbPickupDate", adsMaster, QStringLiteral("pickup_date"));
}

// Only changes the list and does not read the history. The values given must match the labels of
// the same class's TypeLabel.
void TfrmLogHistory::SetTypeChoices(const QList<THistoryChoice> &choices)
{
    fillChoices(cmbType, choices);
}

// Turns the raw type into the label that both the grid and the type filter use. Several raw names
// may share a label: 'INVENTORY' and 'PL_INVENTORY' both become 'Inventory'. Comparing in upper
// case makes the stored spelling irrelevant.
QString TfrmLogHistory::TypeLabel() const
{
    return QStringLiteral("case when upper(fk_type) in ('INVENTORY','PL_INVENTORY') then 'Inventory'"
                          " when upper(fk_type) in ('CHARGE','PL_INVENTORY_CHARGES') then 'Charges'"
                          " when upper(fk_type) in ('CHECK','PL_VENDOR_PAYMENT') then 'Checks'"
                          " when upper(fk_type)='PL_INVENTORY_COMMENT' then 'Comments'"
                          " when upper(fk_type)='PL_AUCTION_INVENTORY' then 'Auctions'"
                          " when upper(fk_type)='PL_INVENTORY_INTERNAL' then 'Internal Charges'"
                          " else 'Other' end");
}

// Raw type names, not labels, and in upper case because they are compared with upper(fk_type). A
// name added to TypeLabel has to be added here as well, or its rows are dropped before they get a
// label.
QString TfrmLogHistory::TrailTypes() const
{
    return QStringLiteral("'INVENTORY','PL_INVENTORY','CHARGE','PL_INVENTORY_CHARGES','CHECK','PL_VENDOR_PAYMENT',"
                          "'PL_INVENTORY_COMMENT','PL_AUCTION_INVENTORY','PL_INVENTORY_INTERNAL'");
}

// The inner select limits the trail to the key and the raw types and replaces edittype and fk_type
// by labels; the outer one filters on those labels, which the inner where could not do, as the
// names still mean the raw columns there. A row with 'UPD' and 'PL_INVENTORY_CHARGES' becomes
// 'Edit' and 'Charges' and passes the filters 'EDIT' and 'CHARGES'. Both combos need a current
// entry, otherwise an empty "in ()" results.
QString TfrmLogHistory::HistorySql() const
{
    // The filter values are fixed texts of this window; the record's key is bound.
    return QStringLiteral(
               "select * from (select ddate, userid, upper(username) as username, whystring, ipaddress,"
               " case when upper(edittype) in ('EDIT','UPD') then 'Edit'"
               " when upper(edittype) in ('ADD','INS') then 'Insert'"
               " when upper(edittype)='DEL' then 'Delete' else 'Other' end as edittype,"
               " %1 as fk_type, fk_id, altkey, notes, pool_id, upper(appname) as appname, macaddress"
               " from pl_translog where inventory_id = :Key and upper(fk_type) in (%2)) h"
               " where Upper(h.edittype) in (%3) and Upper(h.fk_type) in (%4)"
               " order by ddate desc,fk_type,edittype,username")
        .arg(TypeLabel(), TrailTypes(), cmbOper->currentData().toString(), cmbType->currentData().toString());
}

void TfrmLogHistory::LoadData()
{
    // The base loads first. The filters must be reset before LoadLogHistory, because the statement
    // is built from whatever the combos hold at that moment.
    TfrmEditData::LoadData();
    cmbOper->setCurrentIndex(0);
    cmbType->setCurrentIndex(0);
    LoadLogHistory();
}

void TfrmLogHistory::LoadLogHistory()
{
    // Closed before connection and statement change, since this also runs on every filter choice,
    // when the previous result is still open.
    adsTransLog->Close();
    // Without a data module or its connection the dataset keeps the connection it already has.
    if (DataModule() && DataModule()->DataConnection())
        adsTransLog->SetConnection(DataModule()->DataConnection());
    adsTransLog->SetSQL(HistorySql());
    // Has to follow SetSQL, as the parameter belongs to the statement just set. It is filled on
    // every read, and a Key that does not convert to a number is sent as 0.
    adsTransLog->ParamByName(QStringLiteral("Key"))->SetValue(Key.toLongLong());
    adsTransLog->Open();
    // Applied after each Open. The field names are the column names of the inner select in
    // HistorySql, so renaming one there means renaming it here; edittype and fk_type hold the
    // labels, not the raw codes.
    ApplyListColumns(adsTransLog, gridHistory,
                     {{QStringLiteral("ddate"), QStringLiteral("Date"), 20},
                      {QStringLiteral("username"), QStringLiteral("User"), 12},
                      {QStringLiteral("edittype"), QStringLiteral("Operation"), 9},
                      {QStringLiteral("fk_type"), QStringLiteral("Type"), 16},
                      {QStringLiteral("whystring"), QStringLiteral("Window"), 24},
                      {QStringLiteral("notes"), QStringLiteral("Notes"), 30},
                      {QStringLiteral("altkey"), QStringLiteral("Key"), 10},
                      {QStringLiteral("fk_id"), QStringLiteral("Record #"), 8},
                      {QStringLiteral("userid"), QStringLiteral("User #"), 6},
                      {QStringLiteral("ipaddress"), QStringLiteral("IP Address"), 15},
                      {QStringLiteral("macaddress"), QStringLiteral("MAC Address"), 14},
                      {QStringLiteral("appname"), QStringLiteral("Program"), 12},
                      {QStringLiteral("pool_id"), QStringLiteral("Pool #"), 6}});
    // Takes the focus off the combo after a choice, so the arrow keys move through the rows
    // instead of changing the filter.
    gridHistory->setFocus();
}

void TfrmLogHistory::AfterFinishEdit()
{
    TfrmEditData::AfterFinishEdit();
    adsTransLog->Close();
}

// Passing false leaves the header rows empty for the company fields below. By this point the base
// constructor has already set the vehicle statement, title and type choices, so each of them is
// set again here.
TfrmLogHistoryCompany::TfrmLogHistoryCompany(QWidget *parent, TdmMain *dataModule)
    : TfrmLogHistory(parent, dataModule, false)
{
    setObjectName(QStringLiteral("frmLogHistoryCompany"));
    setWindowTitle(QStringLiteral("Logging Company History"));
    adsMaster->SetSQL(QStringLiteral("select * from pl_company where id=:Key"));
    SetTypeChoices(CompanyTypeChoices);
    auto *rows = static_cast<TFormRows *>(pnlHeader->layout());
    addField(rows, QStringLiteral("Company #"), "dbCode", adsMaster, QStringLiteral("code"));
    addField(rows, QStringLiteral("Name"), "dbName", adsMaster, QStringLiteral("name"));
    addField(rows, QStringLiteral("Address 1"), "dbAddress", adsMaster, QStringLiteral("address"));
    addField(rows, QStringLiteral("Address 2"), "dbAddress2", adsMaster, QStringLiteral("address2"));
    addField(rows, QStringLiteral("Company ID"), "dbId", adsMaster, QStringLiteral("id"));
    addPair(rows, QStringLiteral("Phone/FAX"), adsMaster, "dbPhone", QStringLiteral("phone"), "dbFax",
            QStringLiteral("fax"));
    addField(rows, QStringLiteral("City"), "dbCity", adsMaster, QStringLiteral("city"));
    addField(rows, QStringLiteral("State"), "dbState", adsMaster, QStringLiteral("state"));
    addField(rows, QStringLiteral("Zip"), "dbZip", adsMaster, QStringLiteral("zip"));
    addField(rows, QStringLiteral("E-Mail"), "dbEmail", adsMaster, QStringLiteral("email"));
}

// Here each raw name has a label of its own. For example 'PL_COMPANY_SHIPTO' becomes 'Delivery
// Address', which in upper case is the value behind that entry in CompanyTypeChoices.
QString TfrmLogHistoryCompany::TypeLabel() const
{
    return QStringLiteral("case upper(fk_type) when 'PL_COMPANY_CHARGES' then 'A/R Charges'"
                          " when 'PL_COMPANY' then 'Company' when 'PL_COMPANY_ONACCOUNT' then 'On Account'"
                          " when 'PL_COMPANY_COMMENT' then 'Comments' when 'PL_COMPANY_SHIPTO' then 'Delivery Address'"
                          " when 'PL_TOW_AGREEMENT_DETAIL' then 'Tow Agreement' when 'PL_VFP' then 'VFP'"
                          " when 'PL_LICENSE' then 'License' else 'Other' end");
}

// The same eight names that TypeLabel tests; the two lists have to change together. HistorySql
// picks up both overrides by virtual call when the history is read, so nothing has to be passed to
// the base.
QString TfrmLogHistoryCompany::TrailTypes() const
{
    return QStringLiteral("'PL_COMPANY','PL_COMPANY_ONACCOUNT','PL_COMPANY_CHARGES','PL_COMPANY_SHIPTO',"
                          "'PL_COMPANY_COMMENT','PL_TOW_AGREEMENT_DETAIL','PL_VFP','PL_LICENSE'");
}
