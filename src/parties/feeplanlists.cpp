/*
 * Builds the windows that edit fee schedules, sale line performance rows, a pool's default fee
 * plans and the automatic buyer fees. The detail windows share a grid base that limits writing to
 * privileged users and ties new rows to the id the window was opened for. The global window shows
 * one tab for each level, and each tab edits the same five assignments through lookup delegates
 * that display a plan's name but store its id. Its datasets are registered in the constructor, get
 * their connection and parameters in PrepareData, and have their grids and buttons adjusted to the
 * user's rights in LoadData. The auto fee window follows the same order with a single list of
 * schedules.
 */
#include "parties/feeplanlists.h"

#include "parties/feeplanhelpers.h"

#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

// Derived classes pass the column that points to the parent row, then set the SQL, the table and
// the sequence themselves. Their SQL has to name its parameter :id, because new rows take the
// parent's id from it.
TfrmFeePlanDetailGrid::TfrmFeePlanDetailGrid(QWidget *parent, TdmMain *dataModule, const QString &keyField)
    : TfrmEditGrid(parent, dataModule)
    , m_keyField(keyField)
{
    adsMaster->PrimeFields = {QStringLiteral("id")};
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, [this] {
        // The parameter that selected the rows also fills the link column, so a row added here
        // belongs to the list on screen. A query without an :id parameter leaves the column
        // untouched.
        if (TParam *parentId = adsMaster->FindParam(QStringLiteral("id")))
            adsMaster->FieldByName(m_keyField)->SetValue(parentId->Value());
    });
}

int TfrmFeePlanDetailGrid::Execute(int id)
{
    // Fee plans are the administrators' to write (the server refuses anyone else): others see
    // the rows without the means to change them.
    const bool privileged = DataModule() && DataModule()->IsPrivilegedUser();
    // The rights are worked out at each call and set before the base class runs the window. A
    // missing data module counts as not privileged.
    Grid->SetEditable(privileged);
    for (QAction *button : {nbInsert, nbDelete, nbPost, nbCancel})
        button->setVisible(privileged);
    return TfrmEditGrid::Execute(id);
}

// Execute takes the id of a sale line here, not of a performance row. It selects the rows and is
// written to sale_line_id in new ones.
TfrmSaleLineVFP::TfrmSaleLineVFP(QWidget *parent, TdmMain *dataModule)
    : TfrmFeePlanDetailGrid(parent, dataModule, QStringLiteral("sale_line_id"))
{
    setObjectName(QStringLiteral("frmSaleLineVFP"));
    setWindowTitle(QStringLiteral("Sale Line Performance VFP"));
    resize(900, 420);
    adsMaster->SetSQL(QStringLiteral("select * from pl_vfp_sale_line where sale_line_id=:id order by upper(parent_name)"));
    adsMaster->UpdateTableName = QStringLiteral("pl_vfp_sale_line");
    SequenceName = QStringLiteral("seq_pl_vfp_sale_line");
    SetColumns({{QStringLiteral("parent_name"), QStringLiteral("Charge Name (Parent)"), 30},
                {QStringLiteral("threshold_type_1"), QStringLiteral("Items Type")},
                {QStringLiteral("threshold_type_2"), QStringLiteral("Items Groupping")},
                {QStringLiteral("threshold"), QStringLiteral("Threshold")},
                {QStringLiteral("if_less_flag"), QStringLiteral("Coeff. (If Less)")},
                {QStringLiteral("if_equal_flag"), QStringLiteral("Coeff. (If Equal)")},
                {QStringLiteral("if_greater_flag"), QStringLiteral("Coeff. (If Greater)")}});
    // These columns are named as flags but hold numbers, shown with four decimals: 1.5 appears as
    // 1.5000.
    adsMaster->SetDisplayFormat({QStringLiteral("if_less_flag"), QStringLiteral("if_equal_flag"), QStringLiteral("if_greater_flag")},
                                QStringLiteral("#,##0.0000"));
    // The row holds the number and the grid shows the text, so 1 reads "Sold Sale Line Items".
    // Renumbering an entry would change what existing rows say.
    SetGridPickList(Grid, QStringLiteral("threshold_type_1"),
                    {{0, QStringLiteral("Total Sale Line Items")},
                     {1, QStringLiteral("Sold Sale Line Items")},
                     {2, QStringLiteral("No-Sale Sale Line Items")},
                     {3, QStringLiteral("Not Auction Sale Line Items")}});
    SetGridPickList(Grid, QStringLiteral("threshold_type_2"),
                    {{0, QStringLiteral("Seller Company")}, {1, QStringLiteral("Seller Office")}, {2, QStringLiteral("Seller Rep.")}});
}

// Hands the buyer tables to the shared constructor below and adds just the window's own name and
// title.
TfrmEditBuyerFeeSchedule::TfrmEditBuyerFeeSchedule(QWidget *parent, TdmMain *dataModule)
    : TfrmEditBuyerFeeSchedule(parent, dataModule, QStringLiteral("pl_buyer_fee_schedule"), QStringLiteral("seq_pl_buyer_sch_details"))
{
    setObjectName(QStringLiteral("frmEditBuyerFeeSchedule"));
    setWindowTitle(QStringLiteral("Buyer Fee Schedule"));
}

// Shared by the buyer and vendor windows, which differ in their tables. The sequence is passed
// separately because its name cannot be derived from the table's.
TfrmEditBuyerFeeSchedule::TfrmEditBuyerFeeSchedule(QWidget *parent, TdmMain *dataModule, const QString &table,
                                                   const QString &sequence)
    : TfrmFeePlanDetailGrid(parent, dataModule, QStringLiteral("schedule_id"))
{
    resize(520, 420);
    // The details table is the schedule's name plus a suffix: pl_buyer_fee_schedule gives
    // pl_buyer_fee_schedule_details. Sorting by min_amount lists the bands from the lowest
    // upwards.
    adsMaster->SetSQL(QStringLiteral("select * from %1_details where schedule_id = :id order by min_amount").arg(table));
    adsMaster->UpdateTableName = table + QStringLiteral("_details");
    SequenceName = sequence;
    SetColumns({{QStringLiteral("min_amount"), QStringLiteral("Min. Amount")},
                {QStringLiteral("max_amount"), QStringLiteral("Max. Amount")},
                {QStringLiteral("fee"), QStringLiteral("Fee")}});
    adsMaster->SetDisplayFormat({QStringLiteral("min_amount"), QStringLiteral("max_amount")}, QStringLiteral("#,##0.00"));
    // Fees show one decimal more than the amounts: 2.5 appears as 2.500 here and as 2.50 in the
    // amount columns.
    adsMaster->SetDisplayFormat({QStringLiteral("fee")}, QStringLiteral("#,##0.000"));
}

// Inherits the buyer window's columns and formats, so a change to the shared constructor affects
// both windows.
TfrmEditVendorFeeSchedule::TfrmEditVendorFeeSchedule(QWidget *parent, TdmMain *dataModule)
    : TfrmEditBuyerFeeSchedule(parent, dataModule, QStringLiteral("pl_vendor_fee_schedule"), QStringLiteral("seq_pl_vendor_sch_details"))
{
    setObjectName(QStringLiteral("frmEditVendorFeeSchedule"));
    setWindowTitle(QStringLiteral("Vendor Fee Schedule"));
}

namespace {

// The plan names beside the assignment ids of a level's row (alias R), as stored.
QString assignmentNames()
{
    // Each name comes from its own subquery, so a row without a plan, or whose plan no longer
    // exists, stays in the result with a null name. The aliases have to match the nameField
    // entries of kAssignments, by which the grids find the columns.
    return QStringLiteral(
        "(select V.plan_name from pl_vfp V where V.id = R.vfp_id) as vfp_name, "
        "(select V.plan_name from pl_vfp V where V.id = R.non_vehicle_vfp_id) as non_vehicle_vfp_name, "
        "(select B.plan_name from pl_bfp B where B.id = R.bfp_id) as bfp_name, "
        "(select B.plan_name from pl_bfp B where B.id = R.non_vehicle_bfp_id) as non_vehicle_bfp_name, "
        "(select A.name from pl_buyer_auto_fee A where A.id = R.buyer_auto_fee_id) as buyer_auto_fee_name");
}

// Each assignment: its id field, the name field beside it and the captions of both.
struct TAssignment
{
    const char *idField;
    const char *nameField;
    const char *caption;
};

// The order matters: addLevel pairs the entry at each position with the dataset at the same
// position in its choices array. An entry added or moved here needs the same change there.
constexpr TAssignment kAssignments[] = {
    {"vfp_id", "vfp_name", "Vehicle Items VFP"},
    {"non_vehicle_vfp_id", "non_vehicle_vfp_name", "Non-Vehicle Items VFP"},
    {"bfp_id", "bfp_name", "Vehicle Items BFP"},
    {"non_vehicle_bfp_id", "non_vehicle_bfp_name", "Non-Vehicle Items BFP"},
    {"buyer_auto_fee_id", "buyer_auto_fee_name", "Auto Fee Schedule"},
};

QList<TListColumn> assignmentColumns()
{
    // Gives two columns for each assignment, first the id and then the name, such as "Vehicle
    // Items VFP" followed by "Vehicle Items VFP Name".
    QList<TListColumn> columns;
    for (const TAssignment &a : kAssignments)
        columns.append({{QLatin1String(a.idField), QLatin1String(a.caption)},
                        {QLatin1String(a.nameField), QLatin1String(a.caption) + QStringLiteral(" Name"), 20}});
    return columns;
}

// The name column of an assignment: shows the name of the row's id and chooses among the
// level's choices, storing the chosen plan's id in the id column. The id itself is never typed,
// so only what the choices offer can be assigned.
class TAssignmentDelegate : public TDBGridLookupDelegate
{
public:
    // The base class looks rows up by id. m_idField names the column that holds that id in the
    // edited row, which is not the column this delegate is installed on.
    TAssignmentDelegate(TAstaClientDataSet *choices, QString displayField, QString idField, QObject *parent)
        : TDBGridLookupDelegate(choices, QStringLiteral("id"), std::move(displayField), parent)
        , m_idField(std::move(idField))
    {
    }

    // The cell being edited holds a name, so the base class is given the id cell of the same row
    // to find the current choice.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        TDBGridLookupDelegate::setEditorData(editor, idIndex(index));
    }

    // Writes to the id cell and leaves the name cell as it was read. Until the row is read again
    // the name column can therefore be out of date, which is why initStyleOption works out its
    // text from the id.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        TDBGridLookupDelegate::setModelData(editor, model, idIndex(index));
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        TDBGridLookupDelegate::initStyleOption(option, index);
        // A plan the choices lack (assigned before, or of another kind) keeps the name read with the row.
        const QVariant id = idIndex(index).data(Qt::EditRole);
        // An emptied id clears the text, although the row may still hold the old name. DisplayOf
        // answers with the id itself when the choices lack it: "17" for id 17 is not taken as a
        // name, while "Gold" replaces the text.
        if (id.isNull())
            option->text.clear();
        else if (const QString name = DisplayOf(id); name != id.toString())
            option->text = name;
    }

private:
    // Finds the id cell in the same row, relying on a model column having the number of its field.
    // With another kind of model, such as a proxy, or without the id field, the given index comes
    // back unchanged.
    QModelIndex idIndex(const QModelIndex &index) const
    {
        const auto *model = qobject_cast<const TDataSetModel *>(index.model());
        const TField *field = model && model->DataSet() ? model->DataSet()->FindField(m_idField) : nullptr;
        return field ? index.sibling(index.row(), field->Index()) : index;
    }

    QString m_idField;
};

// The plans a level may be given, by name: the vendor domain's global plans, the buyer domain's
// plans (parameter "domain"), for vehicle or for non-vehicle items.
const QString kGlobalVendorPlans = QStringLiteral("pl_vfp where vendor_id = 0 - :domain");
// Both texts end inside a where clause, and planChoices continues them with "and". A replacement
// needs a condition of its own.
const QString kBuyerPlans = QStringLiteral("pl_bfp where buyer_domain_id = :domain");

// The empty table name marks the list as one to choose from, not to write back. With nonVehicle
// false the condition reads nvl(not_vehicle_flag, 0) = 0, so a plan with a null flag is offered
// for vehicle items.
TAstaClientDataSet *planChoices(QObject *owner, const char *name, const QString &plans, bool nonVehicle)
{
    return FeePlanData(owner, name,
                       QStringLiteral("select id, plan_name from %1 and nvl(not_vehicle_flag, 0) %2 0 order by upper(plan_name)")
                           .arg(plans, nonVehicle ? QStringLiteral("<>") : QStringLiteral("=")),
                       QString());
}

} // namespace

// The three level datasets each write back to their own table, while the five choice lists have
// none. The choices have to exist before addLevel runs, since it hands them to the delegates of
// each grid.
TfrmEditGlobalFP::TfrmEditGlobalFP(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , pgcLevels(Named("pgcLevels", new QTabWidget(pnlClient)))
    , adsYards(FeePlanData(this, "adsYards",
                         QStringLiteral("select R.*, %1 from pl_location R where R.pool_id = :pool order by upper(R.name)")
                             .arg(assignmentNames()),
                         QStringLiteral("pl_location")))
    , adsSaleLines(FeePlanData(this, "adsSaleLines",
                             QStringLiteral("select R.*, %1 from pl_sale_line R where R.pool_id = :pool order by upper(R.name)")
                                 .arg(assignmentNames()),
                             QStringLiteral("pl_sale_line")))
    , adsTypes(FeePlanData(this, "adsTypes",
                         QStringLiteral("select R.*, T.name as type_name, %1 from pl_company_type_fp R "
                                        "left join pl_company_type T on T.id = R.type_id where R.pool_id = :pool "
                                        "order by T.name, R.id")
                             .arg(assignmentNames()),
                         QStringLiteral("pl_company_type_fp")))
    , adsVFPs(planChoices(this, "adsVFPs", kGlobalVendorPlans, false))
    , adsNonVehicleVFPs(planChoices(this, "adsNonVehicleVFPs", kGlobalVendorPlans, true))
    , adsBFPs(planChoices(this, "adsBFPs", kBuyerPlans, false))
    , adsNonVehicleBFPs(planChoices(this, "adsNonVehicleBFPs", kBuyerPlans, true))
    , adsAutoFees(FeePlanData(this, "adsAutoFees",
                            QStringLiteral("select id, name from pl_buyer_auto_fee where pool_id = :pool order by upper(name)"), QString()))
    , actAddTypes(new QAction(QStringLiteral("Add Company Types"), this))
    , actSaleLineVFP(new QAction(QStringLiteral("Sale Line Performance VFP..."), this))
{
    setObjectName(QStringLiteral("frmEditGlobalFP"));
    setWindowTitle(QStringLiteral("Edit Global FP"));
    resize(1000, 560);
    // The auction level is the pool's own row, so the master dataset serves as the first tab and
    // needs no separate query.
    adsMaster->SetSQL(QStringLiteral("select R.*, %1 from pl_pool R where R.id = :Key").arg(assignmentNames()));
    adsMaster->UpdateTableName = QStringLiteral("pl_pool");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    // The choices open first, so each level's names show as its rows arrive.
    for (TAstaClientDataSet *data : {adsVFPs, adsNonVehicleVFPs, adsBFPs, adsNonVehicleBFPs, adsAutoFees, adsYards, adsSaleLines, adsTypes})
        RegisterDataSet(data);

    auto *layout = new QVBoxLayout(pnlClient);
    layout->addWidget(pgcLevels);
    grdPool = addLevel("tshPool", QStringLiteral("Auction Level"), adsMaster, "grdPool",
                       {{QStringLiteral("id"), QStringLiteral("ID")}, {QStringLiteral("code"), QStringLiteral("Code")},
                        {QStringLiteral("name"), QStringLiteral("Name"), 24}});
    grdYards = addLevel("tshYards", QStringLiteral("Yard Level"), adsYards, "grdYards",
                        {{QStringLiteral("short_name"), QStringLiteral("Code")}, {QStringLiteral("name"), QStringLiteral("Name"), 24}});
    grdSaleLines = addLevel("tshSaleLines", QStringLiteral("Sale Line Level"), adsSaleLines, "grdSaleLines",
                            {{QStringLiteral("sale_line_prefix"), QStringLiteral("Prefix")},
                             {QStringLiteral("name"), QStringLiteral("Name"), 24}});
    grdTypes = addLevel("tshTypes", QStringLiteral("Company Type Level"), adsTypes, "grdTypes",
                        {{QStringLiteral("type_name"), QStringLiteral("Name"), 24}, {QStringLiteral("type_id"), QStringLiteral("Type")}});

    actAddTypes->setObjectName(QStringLiteral("actAddTypes"));
    actSaleLineVFP->setObjectName(QStringLiteral("actSaleLineVFP"));
    auto *bar = Named("tbGlobalFP", new QToolBar(pnlClient));
    bar->addAction(actAddTypes);
    bar->addAction(actSaleLineVFP);
    // Position 0 puts the toolbar above the tabs, which are already in the layout.
    layout->insertWidget(0, bar);
    grdSaleLines->addAction(actSaleLineVFP);
    // With this policy the grid's context menu is made of its own actions, here the sale line one
    // added just before.
    grdSaleLines->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(actAddTypes, &QAction::triggered, this, &TfrmEditGlobalFP::actAddTypesExecute);
    connect(actSaleLineVFP, &QAction::triggered, this, &TfrmEditGlobalFP::actSaleLineVFPExecute);
}

// Builds one tab with its navigator and grid, and installs the handler that sets up the columns
// after each opening. The keys are the level's own leading columns, and the assignment columns
// follow them.
TDBGrid *TfrmEditGlobalFP::addLevel(const char *pageName, const QString &caption, TAstaClientDataSet *data, const char *gridName,
                                    const QList<TListColumn> &keys)
{
    auto *page = Named(pageName, new QWidget(pgcLevels));
    auto *pageLayout = new QVBoxLayout(page);
    // The level's rows belong to their own windows: the navigator moves, posts, cancels and
    // re-reads them, it neither adds nor removes any.
    const QByteArray navigatorName = QByteArray("nav").append(QByteArray(gridName).mid(3));
    auto *navigator = Named(navigatorName.constData(), new TDBNavigator(page));
    navigator->SetDataSet(data);
    navigator->nbInsert->setVisible(false);
    navigator->nbDelete->setVisible(false);
    pageLayout->addWidget(navigator);
    auto *grid = Named(gridName, new TDBGrid(page));
    grid->SetDataSet(data);
    grid->SetEditable(true);
    pageLayout->addWidget(grid);
    pgcLevels->addTab(page, caption);
    BindWhyStringHint(grid);
    // In the same order as kAssignments, because the loop below uses one index for both.
    TAstaClientDataSet *const choices[] = {adsVFPs, adsNonVehicleVFPs, adsBFPs, adsNonVehicleBFPs, adsAutoFees};
    QList<std::pair<QString, TAssignmentDelegate *>> delegates;
    for (int i = 0; i < int(std::size(kAssignments)); ++i) {
        // The auto fee query returns its text as name, while the four plan queries return
        // plan_name.
        const QString display = choices[i] == adsAutoFees ? QStringLiteral("name") : QStringLiteral("plan_name");
        // The grid is the parent and deletes the delegates, since setting a delegate on a column
        // does not pass ownership to the view. They are created once here and set again after each
        // opening.
        delegates.append({QLatin1String(kAssignments[i].nameField),
                          new TAssignmentDelegate(choices[i], display, QLatin1String(kAssignments[i].idField), grid)});
        // A plan added or renamed elsewhere shows when its choices are read again.
        connect(choices[i], &TAstaClientDataSet::afterOpen, grid->viewport(), qOverload<>(&QWidget::update));
    }
    const QList<TListColumn> columns = keys + assignmentColumns();
    // Keys and ids are shown; a plan is chosen by its name.
    connect(data, &TAstaClientDataSet::afterOpen, grid, [data, grid, columns, keys, delegates] {
        // Runs after each opening because it looks the fields up in the dataset just read. The
        // lambda holds copies of the lists, as the locals of addLevel are gone by then. A field
        // the query does not return is skipped.
        for (const TListColumn &key : keys)
            if (TField *field = data->FindField(key.field))
                field->ReadOnly = true;
        for (const TAssignment &a : kAssignments)
            if (TField *field = data->FindField(QLatin1String(a.idField)))
                field->ReadOnly = true;
        ApplyListColumns(data, grid, columns);
        // The column number is the position of the field in the result, so it is looked up anew
        // instead of being stored.
        for (const auto &[name, delegate] : delegates)
            if (const TField *field = data->FindField(name))
                grid->setItemDelegateForColumn(field->Index(), delegate);
    });
    return grid;
}

// Binds what the registered datasets need before they open. Without a connection they keep the one
// they had, but the parameters are still set.
void TfrmEditGlobalFP::PrepareData()
{
    TfrmEditData::PrepareData();
    for (TAstaClientDataSet *data : {adsVFPs, adsNonVehicleVFPs, adsBFPs, adsNonVehicleBFPs, adsAutoFees, adsYards, adsSaleLines, adsTypes})
        if (DataModule() && DataModule()->DataConnection())
            data->SetConnection(DataModule()->DataConnection());
    // The window's key is the pool's id, so the auto fees, yards, sale lines and company types are
    // those of the pool being edited.
    for (TAstaClientDataSet *data : {adsAutoFees, adsYards, adsSaleLines, adsTypes})
        data->ParamByName(QStringLiteral("pool"))->SetValue(Key);
    const TSession *session = DataModule() ? &DataModule()->Session : nullptr;
    // The session's domain is bound as it is and negated in the SQL: domain 4 selects the plans
    // with vendor_id -4. Without a data module the domain is 0.
    for (TAstaClientDataSet *data : {adsVFPs, adsNonVehicleVFPs})
        data->ParamByName(QStringLiteral("domain"))->SetValue(session ? session->VendorDomainId : 0);
    // Buyer plans are compared with the domain directly, so domain 4 selects buyer_domain_id 4.
    for (TAstaClientDataSet *data : {adsBFPs, adsNonVehicleBFPs})
        data->ParamByName(QStringLiteral("domain"))->SetValue(session ? session->BuyerDomainId : 0);
}

// Applies the user's rights after the base class has loaded. Navigators are found through the
// window's children, so one on a tab added later is covered too, whereas a new grid has to be
// added to the list here.
void TfrmEditGlobalFP::LoadData()
{
    TfrmEditData::LoadData();
    // The assignments are the administrators' to write (the server refuses anyone else).
    const bool privileged = DataModule() && DataModule()->IsPrivilegedUser();
    actAddTypes->setEnabled(actAddTypes->isVisible() && privileged);
    for (TDBGrid *grid : {grdPool, grdYards, grdSaleLines, grdTypes})
        grid->SetEditable(privileged);
    for (TDBNavigator *navigator : findChildren<TDBNavigator *>())
        for (QAction *button : {navigator->nbPost, navigator->nbCancel})
            button->setVisible(privileged);
}

void TfrmEditGlobalFP::actAddTypesExecute()
{
    // The server adds a row for each company type the pool lacks, and refuses a user who may not.
    try {
        // Pending edits of the company types are stored before the rows are read again. If that
        // raises a ZException, the server function is not called and the message is shown.
        PostDataSets({adsTypes});
        TAstaClientDataSet add(this);
        add.SetConnection(adsTypes->Connection());
        add.SetSQL(QStringLiteral("select added from pl_add_company_types()"));
        // Opening the query is what runs the server function. Its answer is not used, because the
        // refresh that follows shows the new rows.
        add.Open();
        RefreshDataSet(adsTypes);
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
    }
}

// Opens the performance rows of the sale line that is current in the grid, and does nothing when
// there is none. The window is a local object and is destroyed when the method returns.
void TfrmEditGlobalFP::actSaleLineVFPExecute()
{
    if (!adsSaleLines->Active() || adsSaleLines->IsEmpty())
        return;
    TfrmSaleLineVFP lines(this, DataModule());
    lines.Execute(adsSaleLines->FieldByName(QStringLiteral("id"))->AsInteger());
}

// Lays out two groups of the same nine fees, one for vehicle and one for non-vehicle items, all
// bound to the one master row.
TfrmEditBuyerAutoFee::TfrmEditBuyerAutoFee(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsSchedules(FeePlanData(this, "adsSchedules",
                               QStringLiteral("select id, name from pl_buyer_fee_schedule where pool_id = :pool order by upper(name)"),
                               QString()))
{
    setObjectName(QStringLiteral("frmEditBuyerAutoFee"));
    setWindowTitle(QStringLiteral("Edit Buyer Auto Fee"));
    resize(760, 420);
    adsMaster->SetSQL(QStringLiteral("select * from pl_buyer_auto_fee where id = :Key"));
    adsMaster->UpdateTableName = QStringLiteral("pl_buyer_auto_fee");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    RegisterDataSet(adsSchedules);
    struct Row
    {
        const char *label;
        const char *vehicle;
        const char *nonVehicle;
        const char *hint;
    };
    // Each entry gives a label and its field for both kinds of item. The hint has a second role:
    // an entry with one holds a schedule's id and is picked from a list, while one without is
    // typed in. A new schedule entry therefore needs a hint to get its combo.
    const Row rows[] = {
        {"Draft Fee", "auto_draft_fee", "auto_non_draft_fee", nullptr},
        {"Misc. Fee", "auto_misc_fee", "auto_non_misc_fee", nullptr},
        {"Gate Fee", "auto_gate_fee", "auto_non_gate_fee", nullptr},
        {"Load Fee", "auto_load_fee", "auto_non_load_fee", nullptr},
        {"Title Fee", "auto_title_fee", "auto_non_title_fee", nullptr},
        {"Buyer Fee", "buyer_fee_schedule_id", "buyer_non_fee_schedule_id", "Overrides Buyer Fee Schedule assigned on Sale Line Level..."},
        {"Internet Fee", "internet_fee_schedule_id", "internet_non_fee_schedule_id",
         "Overrides Internet Fee Schedule assigned on Sale Line Level..."},
        {"BC(VB) Fee", "bc_fee_schedule_id", "bc_non_fee_schedule_id", "Overrides BC(VB) Fee Schedule assigned on Sale Line Level..."},
        {"Sales Tax Fee", "tax_fee_schedule_id", "tax_non_fee_schedule_id",
         "Overrides Sales Tax Fee Schedule assigned on Sale Line Level..."},
    };
    auto *columns = new QHBoxLayout(pnlClient);
    // The flag beside each caption picks the field column of the table above, so both groups come
    // from the same rows.
    for (const auto &[caption, vehicle] : {std::pair{"Automatic Vehicle Item Buyer Fees On Sale Event", true},
                                           std::pair{"Automatic Non-Vehicle Item Buyer Fees On Sale Event", false}}) {
        auto *group = new QGroupBox(QLatin1String(caption), pnlClient);
        auto *form = new TFormRows(group);
        for (const Row &row : rows) {
            const char *field = vehicle ? row.vehicle : row.nonVehicle;
            // The control's name comes from its field, as in "dbe_auto_draft_fee". Field names
            // differ between the two groups, which keeps the control names distinct.
            const QByteArray name = QByteArray("dbe_") + field;
            if (row.hint) {
                auto *combo = form->AddField<TDBLookupCombo>(QLatin1String(row.label), name.constData(), adsMaster, QLatin1String(field));
                combo->SetLookup(adsSchedules, QStringLiteral("id"), QStringLiteral("name"));
                combo->setToolTip(QLatin1String(row.hint));
            } else {
                form->AddField<TDBEdit>(QLatin1String(row.label), name.constData(), adsMaster, QLatin1String(field));
            }
        }
        group->setLayout(form);
        columns->addWidget(group);
    }
}

// Binds the schedules before the base class prepares its part, so they are ready whenever the
// registered datasets open. Without a data module pool 0 is bound.
void TfrmEditBuyerAutoFee::PrepareData()
{
    if (DataModule() && DataModule()->DataConnection())
        adsSchedules->SetConnection(DataModule()->DataConnection());
    adsSchedules->ParamByName(QStringLiteral("pool"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    TfrmEditData::PrepareData();
}

void TfrmEditBuyerAutoFee::SetNewRecordDefaults()
{
    // The id is taken first, so the editor opens the row it has just stored.
    adsMaster->FieldByName(QStringLiteral("id"))
        ->SetValue(TdmMain::DrawKey(adsMaster->Connection(), QStringLiteral("seq_pl_buyer_auto_fee")));
    // The same pool that filters the schedule list, so the combos of a new row offer schedules of
    // the pool it belongs to.
    adsMaster->FieldByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    adsMaster->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("New Auto Fee"));
}

// Needs a data module, which is dereferenced without a test. The session's pool id goes in as the
// key, from which the pool's row and its levels are selected.
void ShowGlobalFeePlans(QWidget *parent, TdmMain *dataModule)
{
    TfrmEditGlobalFP levels(parent, dataModule);
    levels.Execute(dataModule->Session.PoolId, false);
}
