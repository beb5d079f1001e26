#include "accounting/companycharge.h"

#include "accounting/companypayment.h"
#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEditCompanyCharge::TfrmEditCompanyCharge(QWidget *parent, TdmMain *dataModule)
    : TfrmEditCompanyCharge(parent, dataModule,
                            {"frmEditCompanyCharge", "Vendor Company A/R Charge", "VENDOR", 1, "Office Name", "filing_id",
                             "nvl(FP.isdefault, 0) <> 0 and upper(FP.plan_code) <> 'ADV'", "VFP"})
{
}

TfrmEditCompanyCharge::TfrmEditCompanyCharge(QWidget *parent, TdmMain *dataModule, const Side &side)
    : TfrmEditCompanyEntry(parent, dataModule)
    , adsCharges(Named("adsCharges", new TAstaClientDataSet(this)))
    , adsFilingEntities(Named("adsFilingEntities", new TAstaClientDataSet(this)))
    , adsInventory(Named("adsInventory", new TAstaClientDataSet(this)))
    , m_side(side)
{
    setObjectName(QLatin1String(side.objectName));
    setWindowTitle(QLatin1String(side.caption));
    resize(540, 460);
    // Read only here: PostAll writes the row with its own checked statement.
    adsMaster->SetSQL(QStringLiteral("select CC.*, CC.amount::text as amount_text, CC.cost_amt::text as cost_text, "
                                     "case when CC.migration_id = 10001 then '%1' when CC.migration_id = 10002 then 'FP-Company' "
                                     "when CC.migration_id = 10003 then 'FP-Company Type' when CC.migration_id = 10004 then 'FP-Sale Line' "
                                     "when CC.migration_id = 10005 then 'FP-Yard' when CC.migration_id = 10006 then 'FP-Auction' "
                                     "when nvl(CC.vfp_id, 0) = 0 then 'Manual' else '%2' end as auto_type "
                                     "from pl_company_charges CC where CC.id = :Key and CC.pool_id = :pool_id "
                                     "and upper(CC.vendor_or_buyer) = '%3'")
                          .arg(side.entityType == 6 ? QStringLiteral("FP-Bidder") : QStringLiteral("FP-Office"),
                               QLatin1String(side.autoPlan), QLatin1String(side.side)));
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetDataType(ParamType::Integer);
    adsCharges->SetSQL(QStringLiteral("select FPC.id, FPC.chargename, FPC.chargeamt::text as chargeamt, FPC.groupingname, "
                                      "FPC.reportingcolumn, FPC.income_acct, FPC.cost_acct, FPC.cost_amt::text as cost_amt "
                                      "from pl_fp_charge FPC join pl_fp FP on FP.id = FPC.fp_id "
                                      "where FP.vendor_domain_id = :domain_id and %1 order by FPC.chargename, FPC.id")
                           .arg(QLatin1String(side.planCondition)));
    adsFilingEntities->SetSQL(QStringLiteral("select E.id, E.name from (select 0 as id, cast('' as varchar) as name, 0 as ord "
                                             "where 0 = :filing_id union all select o.id, o.name, 1 from pl_orgbox o "
                                             "where o.company_id = :company_id and (0 = :filing_id or o.id = :filing_id) "
                                             "and o.type = %1) E order by E.ord, upper(E.name)")
                                  .arg(side.entityType));
    adsInventory->SetSQL(QStringLiteral("select V.id, V.ctrl_num from (select 0 as id, cast('' as varchar) as ctrl_num, 0 as ord "
                                        "union all select I.id, I.ctrl_num::varchar, 1 from pl_inventory I "
                                        "join pl_orgbox O on O.id = I.%1 where I.pool_id = :pool_id "
                                        "and (I.%1 = :filing_id or 0 = :filing_id) and O.company_id = :company_id "
                                        "and O.type = %2) V order by V.ord, V.ctrl_num")
                             .arg(QLatin1String(side.vehicleEntity))
                             .arg(side.entityType));
    for (TAstaClientDataSet *lookup : {adsCharges, adsFilingEntities, adsInventory})
        for (TParam *param : lookup->Params())
            param->SetDataType(ParamType::Integer);
    build();
}

void TfrmEditCompanyCharge::build()
{
    auto *layout = new QVBoxLayout(pnlClient);
    pnlInput = Named("pnlInput", new QWidget(pnlClient));
    layout->addWidget(pnlInput);
    layout->addStretch();
    auto *rows = new TFormRows(pnlInput);
    pnlInput->setLayout(rows);
    txtDate = rows->Add(QStringLiteral("Date"), Named("txtDate", new QDateEdit(pnlInput)));
    txtDate->setCalendarPopup(true);
    txtDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    cmbChargeDesc = rows->Add(QStringLiteral("Charge Name"), Named("cmbChargeDesc", new QComboBox(pnlInput)));
    txtAmount = rows->Add(QStringLiteral("Amount"), Named("txtAmount", new QLineEdit(pnlInput)));
    txtComments = rows->AddField<TDBEdit>(QStringLiteral("Comments"), "txtComments", adsMaster, QStringLiteral("comments"));
    txtComments->setMaxLength(50);
    cmbOffice = rows->AddField<TDBLookupCombo>(QLatin1String(m_side.entityName), "cmbOffice", adsMaster, QStringLiteral("filing_id"));
    cmbOffice->SetLookup(adsFilingEntities, QStringLiteral("id"), QStringLiteral("name"));
    cmbInventory = rows->AddField<TDBLookupCombo>(QStringLiteral("Stock #"), "cmbInventory", adsMaster, QStringLiteral("inventory_id"));
    cmbInventory->SetLookup(adsInventory, QStringLiteral("id"), QStringLiteral("ctrl_num"));
    lblGroupingName = rows->AddField<TDBText>(QStringLiteral("Grouping Name"), "lblGroupingName", adsMaster, QStringLiteral("groupingname"));
    lblIncomeAccount = rows->AddField<TDBText>(QStringLiteral("Income Account"), "lblIncomeAccount", adsMaster, QStringLiteral("income_acct"));
    lblCostAccount = rows->AddField<TDBText>(QStringLiteral("Cost Account"), "lblCostAccount", adsMaster, QStringLiteral("cost_acct"));
    txtCostAmount = rows->Add(QStringLiteral("Cost Amount"), Named("txtCostAmount", new QLineEdit(pnlInput)));
    lblCreatedBy = rows->AddField<TDBText>(QStringLiteral("Created By"), "lblCreatedBy", adsMaster, QStringLiteral("auto_type"));
    connect(cmbChargeDesc, &QComboBox::activated, this, [this](int index) { chargePicked(index); });
    // A vehicle belongs to the entity: another entity clears it and offers its own vehicles.
    connect(cmbOffice, &QComboBox::activated, this, [this] {
        setMaster("inventory_id", QVariant());
        openVehicles();
    });
}



void TfrmEditCompanyCharge::setMaster(const char *field, const QVariant &value)
{
    if (TField *f = adsMaster->Active() ? adsMaster->FindField(QLatin1String(field)) : nullptr)
        f->SetValue(value);
}


void TfrmEditCompanyCharge::PrepareData()
{
    TfrmEditBase::PrepareData();
    if (DataModule() && DataModule()->DataConnection())
        adsMaster->SetConnection(DataModule()->DataConnection());
    adsMaster->Close();
    adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(InsertMode ? QVariant(0) : Key);
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    if (adsMaster->Connection())
        adsMaster->Open();
}

void TfrmEditCompanyCharge::SetNewRecordDefaults()
{
    setMaster("company_id", CompanyId);
    setMaster("filing_id", FilingId);
    setMaster("vendor_or_buyer", QLatin1String(m_side.side));
    setMaster("migration_id", 10007);
    setMaster("auto_type", QStringLiteral("Manual"));
}

void TfrmEditCompanyCharge::openVehicles()
{
    adsInventory->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    adsInventory->ParamByName(QStringLiteral("filing_id"))->SetValue(MasterInteger("filing_id"));
    adsInventory->ParamByName(QStringLiteral("company_id"))->SetValue(MasterInteger("company_id"));
    OpenLookup(adsInventory);
}

void TfrmEditCompanyCharge::LoadData()
{
    const TSession *session = DataModule() ? &DataModule()->Session : nullptr;
    // The fee plans' charges belong to the pool's vendor domain on both sides.
    adsCharges->ParamByName(QStringLiteral("domain_id"))->SetValue(session ? session->VendorDomainId : 0);
    OpenLookup(adsCharges);
    m_invalid.clear();
    if (InsertMode && adsMaster->Active()) {
        adsMaster->Append();
        SetNewRecordDefaults();
    }
    const bool found = adsMaster->Active() && !adsMaster->IsEmpty();
    const auto text = [this, found](const char *field) {
        const TField *f = found ? adsMaster->FindField(QLatin1String(field)) : nullptr;
        return f ? f->AsString() : QString();
    };
    adsFilingEntities->ParamByName(QStringLiteral("company_id"))->SetValue(MasterInteger("company_id"));
    adsFilingEntities->ParamByName(QStringLiteral("filing_id"))->SetValue(FilingId);
    OpenLookup(adsFilingEntities);
    openVehicles();

    cmbChargeDesc->clear();
    const TField *name = adsCharges->Active() ? adsCharges->FindField(QStringLiteral("chargename")) : nullptr;
    for (int row = 0; name && row < adsCharges->RecordCount(); ++row)
        cmbChargeDesc->addItem(adsCharges->CellValue(row, name->Index()).toString(), row);
    // A charge named otherwise (moved from a vehicle, or its plan changed) keeps its name.
    const QString current = text("charge_name");
    if (!current.isEmpty() && cmbChargeDesc->findText(current) < 0)
        cmbChargeDesc->insertItem(0, current, -1);
    cmbChargeDesc->setCurrentIndex(cmbChargeDesc->findText(current));
    const TField *date = found ? adsMaster->FindField(QStringLiteral("date_time")) : nullptr;
    txtDate->setDate(date && !date->IsNull() ? date->AsDateTime().date() : QDate::currentDate());
    txtAmount->setText(text("amount_text"));
    txtCostAmount->setText(text("cost_text"));

    m_locked = !InsertMode && (MasterInteger("was_automatic") >= 1 || MasterInteger("receipt_id") >= 1);
    for (QWidget *input : std::initializer_list<QWidget *>{txtDate, cmbChargeDesc, txtAmount, cmbOffice, cmbInventory})
        input->setEnabled(!m_locked);
    pnlInput->setEnabled(found);
    btnOk->setEnabled(found);
    if (!found) {
        m_invalid = QStringLiteral("There is no such charge.");
        QMessageBox::information(this, windowTitle(), m_invalid);
        return;
    }
    if (!InsertMode)
        adsMaster->Edit();
}

void TfrmEditCompanyCharge::chargePicked(int index)
{
    const int row = cmbChargeDesc->itemData(index).toInt();
    if (row < 0 || row >= adsCharges->RecordCount())
        return;
    const auto cell = [this, row](const char *field) {
        const TField *f = adsCharges->FindField(QLatin1String(field));
        return f ? adsCharges->CellValue(row, f->Index()) : QVariant();
    };
    txtAmount->setText(cell("chargeamt").toString());
    txtCostAmount->setText(cell("cost_amt").toString());
    setMaster("fp_charge_id", cell("id"));
    for (const char *field : {"groupingname", "reportingcolumn", "income_acct", "cost_acct"})
        setMaster(field, cell(field));
}

bool TfrmEditCompanyCharge::ValidateData()
{
    m_invalid.clear();
    QWidget *focus = nullptr;
    if (!adsMaster->Active() || adsMaster->IsEmpty()) {
        m_invalid = QStringLiteral("There is no such charge.");
    } else if (!m_locked && !txtDate->date().isValid()) {
        focus = txtDate;
    } else if (!m_locked && cmbChargeDesc->currentText().trimmed().isEmpty()) {
        focus = cmbChargeDesc;
    } else if (!m_locked && !MoneyText(txtAmount->text())) {
        m_invalid = QStringLiteral("Amount must be entered!");
        focus = txtAmount;
    } else if (!txtCostAmount->text().trimmed().isEmpty() && !MoneyText(txtCostAmount->text())) {
        m_invalid = QStringLiteral("Cost Amount is not an amount!");
        focus = txtCostAmount;
    }
    if (focus && focus->isEnabled())
        focus->setFocus();
    return !focus && m_invalid.isEmpty();
}

void TfrmEditCompanyCharge::ShowValidationMessages()
{
    // An empty date or charge name only takes the focus there.
    if (!m_invalid.isEmpty())
        QMessageBox::critical(this, windowTitle(), m_invalid);
}


void TfrmEditCompanyCharge::PostAll()
{
    if (adsMaster->isEditing())
        adsMaster->Post();
    const qint64 poolId = DataModule() ? DataModule()->Session.PoolId : 0;
    const qint64 companyId = MasterInteger("company_id");
    const QString cost = txtCostAmount->text().trimmed().isEmpty() ? QString() : MoneyText(txtCostAmount->text()).value_or(QString());
    TAstaClientDataSet write(nullptr, adsMaster->Connection());
    // The office or bidder and the vehicle must be the company's, in the pool.
    const QString owned =
        QStringLiteral("(:filing_id = 0 or exists (select 1 from pl_orgbox O where O.id = :filing_id and O.company_id = :company_id "
                       "and O.type = %1)) and (:inventory_id = 0 or exists (select 1 from pl_inventory I join pl_orgbox O "
                       "on O.id = I.%2 where I.id = :inventory_id and I.pool_id = :pool_id and O.company_id = :company_id))")
            .arg(m_side.entityType)
            .arg(QLatin1String(m_side.vehicleEntity));
    const QString vehicleColumns = QStringLiteral("(select I.auction_id from pl_inventory I where I.id = :inventory_id), "
                                                  "(select I.vfp_saleline_id from pl_inventory I where I.id = :inventory_id)");
    qint64 id = Key.toLongLong();
    if (InsertMode) {
        TAstaClientDataSet next(nullptr, adsMaster->Connection());
        next.SetSQL(QStringLiteral("select nextval('seq_pl_company_charges') as nextid"));
        next.Open();
        id = next.FieldByName(QStringLiteral("nextid"))->AsInteger();
        write.SetSQL(QStringLiteral("insert into pl_company_charges (id, company_id, filing_id, inventory_id, auction_id, sale_line_id, "
                                    "date_time, charge_name, amount, comments, migration_id, fp_charge_id, groupingname, "
                                    "reportingcolumn, income_acct, cost_acct, cost_amt, pool_id, vendor_or_buyer) "
                                    "select :id, :company_id, nullif(:filing_id, 0), nullif(:inventory_id, 0), %1, "
                                    "cast(:date_time as date), :charge_name, cast(:amount as numeric), :comments, 10007, "
                                    "nullif(:fp_charge_id, 0), :groupingname, :reportingcolumn, :income_acct, :cost_acct, "
                                    "cast(nullif(:cost_amt, '') as numeric), :pool_id, '%2' "
                                    "where exists (select 1 from pl_company C where C.id = :company_id) and %3")
                         .arg(vehicleColumns, QLatin1String(m_side.side), owned));
    } else if (m_locked) {
        write.SetSQL(QStringLiteral("update pl_company_charges set comments = :comments, "
                                    "cost_amt = cast(nullif(:cost_amt, '') as numeric) where id = :id and pool_id = :pool_id "
                                    "and upper(vendor_or_buyer) = '%1'")
                         .arg(QLatin1String(m_side.side)));
    } else {
        // Only while the charge is still open and manual: a receipt or the fee calculation may
        // have taken it since it was read.
        write.SetSQL(QStringLiteral("update pl_company_charges set filing_id = nullif(:filing_id, 0), "
                                    "inventory_id = nullif(:inventory_id, 0), (auction_id, sale_line_id) = (select %1), "
                                    "date_time = cast(:date_time as date), charge_name = :charge_name, "
                                    "amount = cast(:amount as numeric), comments = :comments, fp_charge_id = nullif(:fp_charge_id, 0), "
                                    "groupingname = :groupingname, reportingcolumn = :reportingcolumn, income_acct = :income_acct, "
                                    "cost_acct = :cost_acct, cost_amt = cast(nullif(:cost_amt, '') as numeric) "
                                    "where id = :id and pool_id = :pool_id and company_id = :company_id "
                                    "and upper(vendor_or_buyer) = '%2' and nvl(receipt_id, 0) = 0 and nvl(was_automatic, 0) = 0 and %3")
                         .arg(vehicleColumns, QLatin1String(m_side.side), owned));
    }
    const auto bind = [&write](const char *name, ParamType type, const QVariant &value) {
        if (TParam *param = write.FindParam(QLatin1String(name))) {
            param->SetDataType(type);
            param->SetValue(value);
        }
    };
    const auto master = [this](const char *field) {
        const TField *f = adsMaster->FindField(QLatin1String(field));
        return f && !f->IsNull() ? f->Value() : QVariant();
    };
    bind("id", ParamType::Integer, id);
    bind("pool_id", ParamType::Integer, poolId);
    bind("company_id", ParamType::Integer, companyId);
    bind("filing_id", ParamType::Integer, MasterInteger("filing_id"));
    bind("inventory_id", ParamType::Integer, MasterInteger("inventory_id"));
    bind("date_time", ParamType::String, txtDate->date().toString(Qt::ISODate));
    bind("charge_name", ParamType::String, cmbChargeDesc->currentText().trimmed());
    // Amounts travel as their exact decimal text.
    bind("amount", ParamType::String, MoneyText(txtAmount->text()).value_or(QString()));
    bind("cost_amt", ParamType::String, cost);
    bind("comments", ParamType::String, master("comments").toString());
    bind("fp_charge_id", ParamType::Integer, MasterInteger("fp_charge_id"));
    bind("groupingname", ParamType::String, master("groupingname"));
    bind("reportingcolumn", ParamType::Integer, master("reportingcolumn"));
    bind("income_acct", ParamType::String, master("income_acct"));
    bind("cost_acct", ParamType::String, master("cost_acct"));
    if (write.ExecSQL() != 1)
        throw ZException(QStringLiteral("The charge was not stored: it has been paid, changed or deleted meanwhile, "
                                        "or its %1 or vehicle is not the company's.")
                             .arg(m_side.entityType == 6 ? QStringLiteral("bidder") : QStringLiteral("office")));
    Key = id;
    RecordChanges().Announce(QStringLiteral("pl_company_charges"), Key);
}

TfrmEditBuyerCompanyCharge::TfrmEditBuyerCompanyCharge(QWidget *parent, TdmMain *dataModule)
    : TfrmEditCompanyCharge(parent, dataModule,
                            {"frmEditBuyerCompanyCharge", "Buyer Company A/R Charge", "BUYER", 6, "Bidder Name", "buyer_id",
                             "upper(FP.plan_code) = 'BUYER'", "BFP"})
{
}
