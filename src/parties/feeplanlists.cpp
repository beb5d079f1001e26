#include "parties/feeplanlists.h"

#include "parties/feeplanhelpers.h"

#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TfrmFeePlanDetailGrid::TfrmFeePlanDetailGrid(QWidget *parent, TdmMain *dataModule, const QString &keyField)
    : TfrmEditGrid(parent, dataModule)
    , m_keyField(keyField)
{
    adsMaster->PrimeFields = {QStringLiteral("id")};
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, [this] {
        if (TParam *parentId = adsMaster->FindParam(QStringLiteral("id")))
            adsMaster->FieldByName(m_keyField)->SetValue(parentId->Value());
    });
}

TfrmSaleLineVFP::TfrmSaleLineVFP(QWidget *parent, TdmMain *dataModule)
    : TfrmFeePlanDetailGrid(parent, dataModule, QStringLiteral("sale_line_id"))
{
    setObjectName(QStringLiteral("frmSaleLineVFP"));
    setWindowTitle(QStringLiteral("Sale Line Performance VFP"));
    resize(900, 420);
    adsMaster->SetSQL(QStringLiteral("select * from pl_vfp_sale_line where sale_line_id=:id order by upper(parent_name)"));
    adsMaster->UpdateTableName = QStringLiteral("pl_vfp_sale_line");
    SequenceName = QStringLiteral("seq_pl_vfp_sale_line");
    Grid->setToolTip(QStringLiteral("Items Type: 0 Total Sale Line Items, 1 Sold Sale Line Items, 2 No-Sale Sale Line Items, "
                                    "3 Not Auction Sale Line Items\nItems Groupping: 0 Seller Company, 1 Seller Office, "
                                    "2 Seller Rep."));
    SetColumns({{QStringLiteral("parent_name"), QStringLiteral("Charge Name (Parent)"), 30},
                {QStringLiteral("threshold_type_1"), QStringLiteral("Items Type")},
                {QStringLiteral("threshold_type_2"), QStringLiteral("Items Groupping")},
                {QStringLiteral("threshold"), QStringLiteral("Threshold")},
                {QStringLiteral("if_less_flag"), QStringLiteral("Coeff. (If Less)")},
                {QStringLiteral("if_equal_flag"), QStringLiteral("Coeff. (If Equal)")},
                {QStringLiteral("if_greater_flag"), QStringLiteral("Coeff. (If Greater)")}});
    adsMaster->SetDisplayFormat({QStringLiteral("if_less_flag"), QStringLiteral("if_equal_flag"), QStringLiteral("if_greater_flag")},
                                QStringLiteral("#,##0.0000"));
}

TfrmEditBuyerFeeSchedule::TfrmEditBuyerFeeSchedule(QWidget *parent, TdmMain *dataModule)
    : TfrmEditBuyerFeeSchedule(parent, dataModule, QStringLiteral("pl_buyer_fee_schedule"), QStringLiteral("seq_pl_buyer_sch_details"))
{
    setObjectName(QStringLiteral("frmEditBuyerFeeSchedule"));
    setWindowTitle(QStringLiteral("Buyer Fee Schedule"));
}

TfrmEditBuyerFeeSchedule::TfrmEditBuyerFeeSchedule(QWidget *parent, TdmMain *dataModule, const QString &table,
                                                   const QString &sequence)
    : TfrmFeePlanDetailGrid(parent, dataModule, QStringLiteral("schedule_id"))
{
    resize(520, 420);
    adsMaster->SetSQL(QStringLiteral("select * from %1_details where schedule_id = :id order by min_amount").arg(table));
    adsMaster->UpdateTableName = table + QStringLiteral("_details");
    SequenceName = sequence;
    SetColumns({{QStringLiteral("min_amount"), QStringLiteral("Min. Amount")},
                {QStringLiteral("max_amount"), QStringLiteral("Max. Amount")},
                {QStringLiteral("fee"), QStringLiteral("Fee")}});
    adsMaster->SetDisplayFormat({QStringLiteral("min_amount"), QStringLiteral("max_amount")}, QStringLiteral("#,##0.00"));
    adsMaster->SetDisplayFormat({QStringLiteral("fee")}, QStringLiteral("#,##0.000"));
}

TfrmEditVendorFeeSchedule::TfrmEditVendorFeeSchedule(QWidget *parent, TdmMain *dataModule)
    : TfrmEditBuyerFeeSchedule(parent, dataModule, QStringLiteral("pl_vendor_fee_schedule"), QStringLiteral("seq_pl_vendor_sch_details"))
{
    setObjectName(QStringLiteral("frmEditVendorFeeSchedule"));
    setWindowTitle(QStringLiteral("Vendor Fee Schedule"));
}

namespace {

// The plan names beside the assignment ids of a level's row (alias R), read only.
QString assignmentNames()
{
    return QStringLiteral(
        "(select V.plan_name from pl_vfp V where V.id = R.vfp_id) as vfp_name, "
        "(select V.plan_name from pl_vfp V where V.id = R.non_vehicle_vfp_id) as non_vehicle_vfp_name, "
        "(select B.plan_name from pl_bfp B where B.id = R.bfp_id) as bfp_name, "
        "(select B.plan_name from pl_bfp B where B.id = R.non_vehicle_bfp_id) as non_vehicle_bfp_name, "
        "(select A.name from pl_buyer_auto_fee A where A.id = R.buyer_auto_fee_id) as buyer_auto_fee_name");
}

const QStringList kNameFields = {QStringLiteral("vfp_name"), QStringLiteral("non_vehicle_vfp_name"), QStringLiteral("bfp_name"),
                                 QStringLiteral("non_vehicle_bfp_name"), QStringLiteral("buyer_auto_fee_name")};

QList<TListColumn> assignmentColumns()
{
    return {{QStringLiteral("vfp_id"), QStringLiteral("Vehicle Items VFP")},
            {QStringLiteral("vfp_name"), QStringLiteral("Vehicle Items VFP Name"), 20},
            {QStringLiteral("non_vehicle_vfp_id"), QStringLiteral("Non-Vehicle Items VFP")},
            {QStringLiteral("non_vehicle_vfp_name"), QStringLiteral("Non-Vehicle Items VFP Name"), 20},
            {QStringLiteral("bfp_id"), QStringLiteral("Vehicle Items BFP")},
            {QStringLiteral("bfp_name"), QStringLiteral("Vehicle Items BFP Name"), 20},
            {QStringLiteral("non_vehicle_bfp_id"), QStringLiteral("Non-Vehicle Items BFP")},
            {QStringLiteral("non_vehicle_bfp_name"), QStringLiteral("Non-Vehicle Items BFP Name"), 20},
            {QStringLiteral("buyer_auto_fee_id"), QStringLiteral("Auto Fee Schedule")},
            {QStringLiteral("buyer_auto_fee_name"), QStringLiteral("Auto Fee Schedule Name"), 20}};
}

} // namespace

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
    , actAddTypes(new QAction(QStringLiteral("Add Company Types"), this))
    , actSaleLineVFP(new QAction(QStringLiteral("Sale Line Performance VFP..."), this))
{
    setObjectName(QStringLiteral("frmEditGlobalFP"));
    setWindowTitle(QStringLiteral("Edit Global FP"));
    resize(1000, 560);
    adsMaster->SetSQL(QStringLiteral("select R.*, %1 from pl_pool R where R.id = :Key").arg(assignmentNames()));
    adsMaster->UpdateTableName = QStringLiteral("pl_pool");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    for (TAstaClientDataSet *data : {adsYards, adsSaleLines, adsTypes})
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
    layout->insertWidget(0, bar);
    grdSaleLines->addAction(actSaleLineVFP);
    grdSaleLines->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(actAddTypes, &QAction::triggered, this, &TfrmEditGlobalFP::actAddTypesExecute);
    connect(actSaleLineVFP, &QAction::triggered, this, &TfrmEditGlobalFP::actSaleLineVFPExecute);
}

TDBGrid *TfrmEditGlobalFP::addLevel(const char *pageName, const QString &caption, TAstaClientDataSet *data, const char *gridName,
                                    const QList<TListColumn> &keys)
{
    auto *page = Named(pageName, new QWidget(pgcLevels));
    auto *grid = Named(gridName, new TDBGrid(page));
    grid->SetDataSet(data);
    (new QVBoxLayout(page))->addWidget(grid);
    pgcLevels->addTab(page, caption);
    BindWhyStringHint(grid);
    const QList<TListColumn> columns = keys + assignmentColumns();
    // The names are read with the row; a new choice shows its name after the next reading.
    connect(data, &TAstaClientDataSet::afterOpen, grid, [data, grid, columns] {
        for (const QString &name : kNameFields)
            if (TField *field = data->FindField(name))
                field->ReadOnly = true;
        for (const TListColumn &key : columns.mid(0, columns.size() - 10))
            if (TField *field = data->FindField(key.field))
                field->ReadOnly = true;
        ApplyListColumns(data, grid, columns);
    });
    return grid;
}

void TfrmEditGlobalFP::PrepareData()
{
    TfrmEditData::PrepareData();
    for (TAstaClientDataSet *data : {adsYards, adsSaleLines, adsTypes}) {
        if (DataModule() && DataModule()->DataConnection())
            data->SetConnection(DataModule()->DataConnection());
        data->ParamByName(QStringLiteral("pool"))->SetValue(Key);
    }
}

void TfrmEditGlobalFP::LoadData()
{
    TfrmEditData::LoadData();
    actAddTypes->setEnabled(actAddTypes->isVisible() && DataModule() && DataModule()->IsPrivilegedUser());
}

void TfrmEditGlobalFP::actAddTypesExecute()
{
    // The server adds a row for each company type the pool lacks, and refuses a user who may not.
    try {
        PostDataSets({adsTypes});
        TAstaClientDataSet add(this);
        add.SetConnection(adsTypes->Connection());
        add.SetSQL(QStringLiteral("select added from pl_add_company_types()"));
        add.Open();
        RefreshDataSet(adsTypes);
    } catch (const ZException &error) {
        QMessageBox::critical(this, QStringLiteral("Error"), error.message());
    }
}

void TfrmEditGlobalFP::actSaleLineVFPExecute()
{
    if (!adsSaleLines->Active() || adsSaleLines->IsEmpty())
        return;
    TfrmSaleLineVFP lines(this, DataModule());
    lines.Execute(adsSaleLines->FieldByName(QStringLiteral("id"))->AsInteger());
}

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
    for (const auto &[caption, vehicle] : {std::pair{"Automatic Vehicle Item Buyer Fees On Sale Event", true},
                                           std::pair{"Automatic Non-Vehicle Item Buyer Fees On Sale Event", false}}) {
        auto *group = new QGroupBox(QLatin1String(caption), pnlClient);
        auto *form = new TFormRows(group);
        for (const Row &row : rows) {
            const char *field = vehicle ? row.vehicle : row.nonVehicle;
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
        ->SetValue(ServerValue(adsMaster, QStringLiteral("select nextval('seq_pl_buyer_auto_fee') as id"), {}, QStringLiteral("id")));
    adsMaster->FieldByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    adsMaster->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("New Auto Fee"));
}

void ShowGlobalFeePlans(QWidget *parent, TdmMain *dataModule)
{
    TfrmEditGlobalFP levels(parent, dataModule);
    levels.Execute(dataModule->Session.PoolId, false);
}
