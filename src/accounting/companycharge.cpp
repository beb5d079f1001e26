/*
 * Edits one company A/R charge, vendor or buyer side, and deletes open ones through a stored
 * procedure. One form serves both sides: the constructor takes a Side record whose words and table
 * names are put into the SQL, the captions and the checks. PrepareData reads the row, LoadData
 * fills the lookups and the unbound boxes and decides whether the charge is locked, ValidateData
 * checks date and name, and PostAll writes one statement that repeats the ownership and open
 * checks in the database. The bound controls share the row of adsMaster; date, charge name and the
 * two amounts live in plain widgets until PostAll reads them.
 */
#include "accounting/companycharge.h"

#include "accounting/companypayment.h"
#include "common/zexception.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The vendor side: entities are pl_orgbox rows of type 1, a vehicle is tied to one by its
// filing_id, and the charge names come from default plans other than 'ADV'. The values are
// positional, so their order must follow the fields of Side.
TfrmEditCompanyCharge::TfrmEditCompanyCharge(QWidget *parent, TdmMain *dataModule)
    : TfrmEditCompanyCharge(parent, dataModule,
                            {"frmEditCompanyCharge", "Vendor Company A/R Charge", "VENDOR", 1, "Office Name", "filing_id",
                             "nvl(FP.isdefault, 0) <> 0 and upper(FP.plan_code) <> 'ADV'", "VFP", "pl_vfp", "pl_vfp_charge"})
{
}

// Both sides end here. The SQL texts must be complete before build() runs, because build() ties
// the controls to these datasets and takes its captions from m_side.
TfrmEditCompanyCharge::TfrmEditCompanyCharge(QWidget *parent, TdmMain *dataModule, const Side &side)
    : TfrmEditCompanyEntry(parent, dataModule)
    , adsCharges(Named("adsCharges", new TAstaClientDataSet(this)))
    , adsFilingEntities(Named("adsFilingEntities", new TAstaClientDataSet(this)))
    , adsInventory(Named("adsInventory", new TAstaClientDataSet(this)))
    , adsAuctions(Named("adsAuctions", new TAstaClientDataSet(this)))
    , adsSaleLines(Named("adsSaleLines", new TAstaClientDataSet(this)))
    , m_side(side)
{
    setObjectName(QLatin1String(side.objectName));
    setWindowTitle(QLatin1String(side.caption));
    // The amounts are also read as text so that the boxes show the database's exact decimals.
    // auto_type is worked out per row: on the vendor side migration_id 10004 gives 'FP-Sale Line',
    // and with a closed_id above 0 'Perf:FP-Sale Line'; 10007 matches no listed number, so it
    // gives 'Manual' when vfp_id is empty or 0 and 'VFP' otherwise. A key of the other side or of
    // another pool finds no row. The six texts go in with one arg() call, which replaces the
    // markers in a single pass.
    resize(560, 680);
    // Read only here: PostAll writes the row with its own checked statement.
    adsMaster->SetSQL(QStringLiteral("select CC.*, CC.amount::text as amount_text, CC.cost_amt::text as cost_text, "
                                     "%6case when CC.migration_id = 10001 then '%1' when CC.migration_id = 10002 then 'FP-Company' "
                                     "when CC.migration_id = 10003 then 'FP-Company Type' when CC.migration_id = 10004 then 'FP-Sale Line' "
                                     "when CC.migration_id = 10005 then 'FP-Yard' when CC.migration_id = 10006 then 'FP-Auction' "
                                     "when nvl(CC.vfp_id, 0) = 0 then 'Manual' else '%2' end as auto_type, "
                                     "PC.event_trigger, P.plan_code, P.plan_name, F.chargename as parent_name, "
                                     "A.the_date as auction_date, A.code as auction_code, I.sale_date "
                                     "from pl_company_charges CC left join %4 PC on PC.id = CC.vfp_charge_id "
                                     "left join %5 P on P.id = CC.vfp_id left join pl_fp_charge F on F.id = CC.fp_charge_id "
                                     "left join pl_auction A on A.id = CC.auction_id left join pl_inventory I on I.id = CC.inventory_id "
                                     "where CC.id = :Key and CC.pool_id = :pool_id and upper(CC.vendor_or_buyer) = '%3'")
                          .arg(side.entityType == 6 ? QStringLiteral("FP-Bidder") : QStringLiteral("FP-Office"),
                               QLatin1String(side.autoPlan), QLatin1String(side.side), QLatin1String(side.planChargeTable),
                               QLatin1String(side.planTable),
                               // A vendor's performance charge moved to its A/R says so.
                               qstrcmp(side.side, "VENDOR") == 0
                                   ? QStringLiteral("case when nvl(CC.closed_id, 0) <> 0 then 'Perf:' else '' end || ")
                                   : QString()));
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetDataType(ParamType::Integer);
    // The plan charges offered as names, limited by the side's own plan condition. Amount and cost
    // come as text, since chargePicked copies them straight into the boxes.
    adsCharges->SetSQL(QStringLiteral("select FPC.id, FPC.chargename, FPC.chargeamt::text as chargeamt, FPC.groupingname, "
                                      "FPC.reportingcolumn, FPC.income_acct, FPC.cost_acct, FPC.cost_amt::text as cost_amt "
                                      "from pl_fp_charge FPC join pl_fp FP on FP.id = FPC.fp_id "
                                      "where FP.vendor_domain_id = :domain_id and %1 order by FPC.chargename, FPC.id")
                           .arg(QLatin1String(side.planCondition)));
    // With filing_id 0 the list has a blank row (id 0) and then the company's offices or bidders
    // by name; with filing_id 42 the blank row drops out and entity 42 alone is left, so a preset
    // entity cannot be cleared. The ord column keeps the blank row on top.
    adsFilingEntities->SetSQL(QStringLiteral("select E.id, E.name, E.active, E.address1, E.city, E.state, E.zip from (select 0 as id, "
                                             "cast('' as varchar) as name, cast(null as integer) as active, cast('' as varchar) as address1, "
                                             "cast('' as varchar) as city, cast('' as varchar) as state, cast('' as varchar) as zip, 0 as ord "
                                             "where 0 = :filing_id union all select o.id, o.name, o.active, o.address1, o.city, o.state, o.zip, 1 "
                                             "from pl_orgbox o "
                                             "where o.company_id = :company_id and (0 = :filing_id or o.id = :filing_id) "
                                             "and o.type = %1) E order by E.ord, upper(E.name)")
                                  .arg(side.entityType));
    // The blank row is unconditional here, as a charge need not have a vehicle. A filing_id of 0
    // offers the vehicles of every entity of the company. The side names the vehicle column that
    // is compared, filing_id or buyer_id, while the parameter keeps the name filing_id on both
    // sides. Each vehicle carries its auction and sale line for the handler in build().
    adsInventory->SetSQL(QStringLiteral("select V.id, V.ctrl_num, V.vin, V.entity_name, V.auction_id, V.sale_line_id from (select 0 as id, "
                                        "cast('' as varchar) as ctrl_num, cast('' as varchar) as vin, cast('' as varchar) as entity_name, "
                                        "0 as auction_id, 0 as sale_line_id, 0 as ord "
                                        "union all select I.id, I.ctrl_num::varchar, I.vin::varchar, O.name::varchar, I.auction_id, "
                                        "I.vfp_saleline_id, 1 from pl_inventory I "
                                        "join pl_orgbox O on O.id = I.%1 where I.pool_id = :pool_id "
                                        "and (I.%1 = :filing_id or 0 = :filing_id) and O.company_id = :company_id "
                                        "and O.type = %2) V order by V.ord, V.ctrl_num")
                             .arg(QLatin1String(side.vehicleEntity))
                             .arg(side.entityType));
    adsAuctions->SetSQL(QStringLiteral("select X.id, X.code, X.the_date, X.type from (select 0 as id, cast('' as varchar) as code, "
                                       "cast(null as date) as the_date, cast(null as varchar) as type, 0 as ord union all "
                                       "select A.id, A.code, A.the_date::date, A.type::varchar, 1 from pl_auction A where A.pool_id = :pool_id) X "
                                       "order by X.ord, upper(X.code)"));
    // An auction_id of 0 turns the exists test off and offers every sale line of the pool; any
    // other value leaves those linked to that auction in pl_auction_sale_line, plus the blank row.
    adsSaleLines->SetSQL(QStringLiteral("select X.id, X.name from (select 0 as id, cast('' as varchar) as name, 0 as ord union all "
                                        "select S.id, S.name, 1 from pl_sale_line S where S.pool_id = :pool_id and (0 = :auction_id "
                                        "or exists (select 1 from pl_auction_sale_line L where L.auction_id = :auction_id "
                                        "and L.sale_line_id = S.id))) X order by X.ord, upper(X.name)"));
    // Every parameter of the five lookups is an id, so one loop can type them. It has to follow
    // the SetSQL calls, because it walks the parameters the datasets hold at that moment.
    for (TAstaClientDataSet *lookup : {adsCharges, adsFilingEntities, adsInventory, adsAuctions, adsSaleLines})
        for (TParam *param : lookup->Params())
            param->SetDataType(ParamType::Integer);
    build();
}

// Creates the controls and connects the handlers, once, from the constructor. No data is open yet;
// the bound controls get theirs when LoadData and PrepareData open the datasets.
void TfrmEditCompanyCharge::build()
{
    auto *layout = new QVBoxLayout(pnlClient);
    pnlInput = Named("pnlInput", new QWidget(pnlClient));
    layout->addWidget(pnlInput);
    layout->addStretch();
    auto *rows = new TFormRows(pnlInput);
    pnlInput->setLayout(rows);
    // The date, the charge name, the amount and the cost amount are not bound to adsMaster.
    // LoadData fills them and PostAll reads them back, so a change to one of them is not seen in
    // the row before saving.
    txtDate = rows->Add(QStringLiteral("Date"), Named("txtDate", new QDateEdit(pnlInput)));
    txtDate->setCalendarPopup(true);
    txtDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    cmbChargeDesc = rows->Add(QStringLiteral("Charge Name"), Named("cmbChargeDesc", new QComboBox(pnlInput)));
    txtAmount = rows->Add(QStringLiteral("Amount"), Named("txtAmount", new QLineEdit(pnlInput)));
    txtComments = rows->AddField<TDBEdit>(QStringLiteral("Comments"), "txtComments", adsMaster, QStringLiteral("comments"));
    txtComments->setMaxLength(50);
    // Holds the office on the vendor side and the bidder on the buyer side; both are kept in the
    // charge's filing_id, and only the caption and the list differ.
    cmbOffice = rows->AddField<TDBLookupCombo>(QLatin1String(m_side.entityName), "cmbOffice", adsMaster, QStringLiteral("filing_id"));
    cmbOffice->SetLookup(adsFilingEntities, QStringLiteral("id"), QStringLiteral("name"));
    cmbInventory = rows->AddField<TDBLookupCombo>(QStringLiteral("Stock #"), "cmbInventory", adsMaster, QStringLiteral("inventory_id"));
    cmbInventory->SetLookup(adsInventory, QStringLiteral("id"), QStringLiteral("ctrl_num"));
    cmbAuction = rows->AddField<TDBLookupCombo>(QStringLiteral("Auction Code"), "cmbAuction", adsMaster, QStringLiteral("auction_id"));
    cmbAuction->SetLookup(adsAuctions, QStringLiteral("id"), QStringLiteral("code"));
    cmbSaleLine = rows->AddField<TDBLookupCombo>(QStringLiteral("Sale Line Name"), "cmbSaleLine", adsMaster, QStringLiteral("sale_line_id"));
    cmbSaleLine->SetLookup(adsSaleLines, QStringLiteral("id"), QStringLiteral("name"));
    const QString entity = QLatin1String(m_side.entityName);
    cmbOffice->SetListColumns({{QStringLiteral("name"), entity}, {QStringLiteral("active"), QStringLiteral("Active")},
                               {QStringLiteral("address1"), QStringLiteral("Address")}, {QStringLiteral("city"), QStringLiteral("City")},
                               {QStringLiteral("state"), QStringLiteral("State")}, {QStringLiteral("zip"), QStringLiteral("ZIP")}});
    cmbInventory->SetListColumns({{QStringLiteral("ctrl_num"), QStringLiteral("Stock #")}, {QStringLiteral("vin"), QStringLiteral("VIN")},
                                  {QStringLiteral("entity_name"), entity}});
    cmbAuction->SetListColumns({{QStringLiteral("code"), QStringLiteral("Auction Code")}, {QStringLiteral("the_date"), QStringLiteral("Date")},
                                {QStringLiteral("type"), QStringLiteral("Auction Type")}});
    lblGroupingName = rows->AddField<TDBText>(QStringLiteral("Grouping Name"), "lblGroupingName", adsMaster, QStringLiteral("groupingname"));
    lblReportingColumn = rows->AddField<TDBText>(QStringLiteral("Reporting Column"), "lblReportingColumn", adsMaster,
                                                 QStringLiteral("reportingcolumn"));
    lblIncomeAccount = rows->AddField<TDBText>(QStringLiteral("Income Account"), "lblIncomeAccount", adsMaster, QStringLiteral("income_acct"));
    lblCostAccount = rows->AddField<TDBText>(QStringLiteral("Cost Account"), "lblCostAccount", adsMaster, QStringLiteral("cost_acct"));
    txtCostAmount = rows->Add(QStringLiteral("Cost Amount"), Named("txtCostAmount", new QLineEdit(pnlInput)));

    gbSourceData = Named("gbSourceData", new QGroupBox(QStringLiteral("Source Data"), pnlClient));
    // Position 1 puts the group between the input panel and the stretch added earlier. It is a
    // child of pnlClient, not of pnlInput, so disabling the input panel does not grey the source
    // data.
    layout->insertWidget(1, gbSourceData);
    auto *source = new TFormRows(gbSourceData);
    gbSourceData->setLayout(source);
    // Adds one display row bound to a field of adsMaster. Some of these fields, such as auto_type
    // and parent_name, exist only in the select and not in pl_company_charges, which is one reason
    // the row is written with a separate statement.
    const auto sourceText = [source, this](const QString &caption, const char *name, const char *field) {
        return source->AddField<TDBText>(caption, name, adsMaster, QLatin1String(field));
    };
    sourceText(QStringLiteral("Auto"), "lblAuto", "was_automatic");
    lblPlanChargeId = sourceText(QStringLiteral("%1 Charge Id").arg(QLatin1String(m_side.autoPlan)), "lblPlanChargeId", "vfp_charge_id");
    lblPlanChargeId->setToolTip(QStringLiteral("%1 Charge Id (Unique Charge Id for this %1)...").arg(QLatin1String(m_side.autoPlan)));
    lblCreatedBy = sourceText(QStringLiteral("Created By"), "lblCreatedBy", "auto_type");
    sourceText(QStringLiteral("Trigger Event"), "lblTriggerEvent", "event_trigger");
    sourceText(QStringLiteral("Parent Name"), "lblParentName", "parent_name");
    sourceText(QStringLiteral("VFP Code"), "lblPlanCode", "plan_code");
    sourceText(QStringLiteral("Auction ID"), "lblAuctionId", "auction_id");
    lblAuctionDate = sourceText(QStringLiteral("Auction Date"), "lblAuctionDate", "auction_date");
    lblAuctionDate->setToolTip(QStringLiteral("This is the date the car was actually sold..."));
    sourceText(QStringLiteral("Auction Code"), "lblAuctionCode", "auction_code");

    // activated is sent for the user's picks and not when code changes the index. LoadData can
    // therefore fill the list and select the stored name without the plan's amount replacing the
    // charge's own.
    connect(cmbChargeDesc, &QComboBox::activated, this, [this](int index) { chargePicked(index); });
    // A vehicle belongs to the entity: another entity clears it and offers its own vehicles.
    connect(cmbOffice, &QComboBox::activated, this, [this] {
        // The vehicle goes first, then the list is read again for the filing_id now in the row;
        // the pick must therefore have reached the master row before this handler runs.
        setMaster("inventory_id", QVariant());
        openVehicles();
    });
    // A vehicle brings its auction and sale line; another auction clears the sale line and
    // offers the auction's own.
    connect(cmbInventory, &QComboBox::activated, this, [this] {
        const qint64 vehicle = MasterInteger("inventory_id");
        // Choosing the blank vehicle (id 0) leaves the auction and sale line as they are, so they
        // can be set without a vehicle.
        if (vehicle <= 0 || !adsInventory->Locate(QStringLiteral("id"), vehicle))
            return;
        const QVariant auction = adsInventory->FieldByName(QStringLiteral("auction_id"))->Value();
        const QVariant saleLine = adsInventory->FieldByName(QStringLiteral("sale_line_id"))->Value();
        // The whole pool's sale lines are offered before the values are set, so the vehicle's sale
        // line is in the list even if its auction is not linked to it. Setting auction_id from
        // code does not run the auction handler below, which would clear the sale line again.
        openSaleLines(0);
        setMaster("auction_id", auction);
        setMaster("sale_line_id", saleLine);
    });
    connect(cmbAuction, &QComboBox::activated, this, [this] {
        setMaster("sale_line_id", QVariant());
        // With the blank auction this passes 0, which brings back all sale lines of the pool.
        openSaleLines(MasterInteger("auction_id"));
    });
}

// Reads the sale line list again for one auction, or for the whole pool with 0. Without a data
// module the pool is 0 as well.
void TfrmEditCompanyCharge::openSaleLines(qint64 auctionId)
{
    adsSaleLines->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    adsSaleLines->ParamByName(QStringLiteral("auction_id"))->SetValue(auctionId);
    OpenLookup(adsSaleLines);
}



// Writes one field of the charge row, and does nothing while the dataset is closed or has no such
// field. LoadData brings the row into insert or edit state before the handlers use this.
void TfrmEditCompanyCharge::setMaster(const char *field, const QVariant &value)
{
    if (TField *f = adsMaster->Active() ? adsMaster->FindField(QLatin1String(field)) : nullptr)
        f->SetValue(value);
}


// Reads the charge row before LoadData fills the form. Without a connection the dataset stays
// closed, which LoadData then treats as a charge that was not found.
void TfrmEditCompanyCharge::PrepareData()
{
    TfrmEditBase::PrepareData();
    if (DataModule() && DataModule()->DataConnection())
        adsMaster->SetConnection(DataModule()->DataConnection());
    adsMaster->Close();
    // A new charge asks for id 0 in place of Key: the dataset is opened for its columns, and
    // LoadData appends the row to it.
    adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(InsertMode ? QVariant(0) : Key);
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    if (adsMaster->Connection())
        adsMaster->Open();
}

// Fills the row just appended. The appended row does not come from the select, so auto_type has to
// be given by hand; 'Manual' is what the select yields for 10007 without a plan. PostAll writes
// the same 10007 and side as constants in its insert.
void TfrmEditCompanyCharge::SetNewRecordDefaults()
{
    setMaster("company_id", CompanyId);
    setMaster("filing_id", FilingId);
    setMaster("vendor_or_buyer", QLatin1String(m_side.side));
    setMaster("migration_id", 10007);
    setMaster("auto_type", QStringLiteral("Manual"));
}

// Offers the vehicles that fit the entity and company in the row, not the form's presets. LoadData
// calls it once the row is there, and the entity handler after each pick.
void TfrmEditCompanyCharge::openVehicles()
{
    adsInventory->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    adsInventory->ParamByName(QStringLiteral("filing_id"))->SetValue(MasterInteger("filing_id"));
    adsInventory->ParamByName(QStringLiteral("company_id"))->SetValue(MasterInteger("company_id"));
    OpenLookup(adsInventory);
}

// The order matters: the new row is appended first because the entity and vehicle lists take their
// company from it, the unbound boxes are filled next, and the lock is worked out and applied last.
// A missing charge is reported and leaves the input panel and OK disabled.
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
    // Gives an empty text for a missing row or field, so the boxes below are simply emptied when
    // no charge was found.
    const auto text = [this, found](const char *field) {
        const TField *f = found ? adsMaster->FindField(QLatin1String(field)) : nullptr;
        return f ? f->AsString() : QString();
    };
    adsFilingEntities->ParamByName(QStringLiteral("company_id"))->SetValue(MasterInteger("company_id"));
    // This is the form's preset and not the charge's own entity: opened without a preset, an
    // existing charge can still be moved to another office or bidder.
    adsFilingEntities->ParamByName(QStringLiteral("filing_id"))->SetValue(FilingId);
    OpenLookup(adsFilingEntities);
    openVehicles();
    adsAuctions->ParamByName(QStringLiteral("pool_id"))->SetValue(session ? session->PoolId : 0);
    OpenLookup(adsAuctions);
    // Starts with every sale line of the pool, so the stored one can be shown even when its
    // auction is not linked to it.
    openSaleLines(0);

    cmbChargeDesc->clear();
    const TField *name = adsCharges->Active() ? adsCharges->FindField(QStringLiteral("chargename")) : nullptr;
    // Each item keeps its row number in adsCharges as data, and chargePicked uses it to find the
    // plan charge again. The list must therefore be refilled whenever adsCharges is reopened.
    for (int row = 0; name && row < adsCharges->RecordCount(); ++row)
        cmbChargeDesc->addItem(adsCharges->CellValue(row, name->Index()).toString(), row);
    // A charge named otherwise (moved from a vehicle, or its plan changed) keeps its name.
    const QString current = text("charge_name");
    // The data of -1 marks a name without a plan charge; chargePicked ignores it, so picking it
    // again changes neither amounts nor accounts.
    if (!current.isEmpty() && cmbChargeDesc->findText(current) < 0)
        cmbChargeDesc->insertItem(0, current, -1);
    // Qt selects the first item added to an empty combo. For a new charge the name is empty,
    // findText normally gives -1, and the selection is removed, so the user has to choose a name
    // and ValidateData can tell that none was chosen.
    cmbChargeDesc->setCurrentIndex(cmbChargeDesc->findText(current));
    ShowComboColumns(cmbChargeDesc, adsCharges, QString(),
                     {{QStringLiteral("chargename"), QStringLiteral("Charge Name")}, {QStringLiteral("income_acct"), QStringLiteral("Income A/C")},
                      {QStringLiteral("cost_acct"), QStringLiteral("Cost A/C")}, {QStringLiteral("cost_amt"), QStringLiteral("Cost Amount")}});
    const TField *date = found ? adsMaster->FindField(QStringLiteral("date_time")) : nullptr;
    // A new charge, or one stored without a date, starts with today's date.
    txtDate->setDate(date && !date->IsNull() ? date->AsDateTime().date() : QDate::currentDate());
    txtAmount->setText(text("amount_text"));
    txtCostAmount->setText(text("cost_text"));

    // An existing charge is locked once it was made automatically or is on a receipt. With
    // was_automatic 0 and receipt_id 57 it is locked, with 0 in both it is open. A locked charge
    // still takes a new comment and cost amount, and PostAll chooses its statement by this flag.
    m_locked = !InsertMode && (MasterInteger("was_automatic") >= 1 || MasterInteger("receipt_id") >= 1);
    pnlInput->setEnabled(found);
    btnOk->setEnabled(found);
    if (!found) {
        m_invalid = QStringLiteral("There is no such charge.");
        Interaction().Inform(this, windowTitle(), m_invalid);
        return;
    }
    // The bound combos enable themselves with their field whenever the row changes state: they
    // are made read only first, then disabled once the row is being edited.
    for (TDBLookupCombo *combo : {cmbOffice, cmbInventory, cmbAuction, cmbSaleLine})
        combo->DataLink().SetReadOnly(m_locked);
    // A new row is already in insert state from Append.
    if (!InsertMode)
        adsMaster->Edit();
    // Comments and cost amount are left out on purpose: they are the two values a locked charge
    // may still change.
    for (QWidget *input : std::initializer_list<QWidget *>{txtDate, cmbChargeDesc, txtAmount, cmbOffice, cmbInventory, cmbAuction, cmbSaleLine})
        input->setEnabled(!m_locked);
}

// Takes over the values of the chosen plan charge: amount and cost go into the boxes, its id,
// grouping, reporting column and accounts into the row. The name itself is not written to the row,
// as PostAll reads it from the combo. Amounts typed before the pick are replaced.
void TfrmEditCompanyCharge::chargePicked(int index)
{
    const int row = cmbChargeDesc->itemData(index).toInt();
    // Stops for the -1 of a name kept from the charge and for a row number the list no longer has.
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

// Checks that a row exists and, unless it is locked, that it has a date and a name. A locked
// charge skips those two because its update does not write them. The amounts are not checked here;
// PostAll refuses unreadable ones. Of the two inputs the first one that fails gets the focus.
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
    }
    if (focus && focus->isEnabled())
        focus->setFocus();
    return !focus && m_invalid.isEmpty();
}

void TfrmEditCompanyCharge::ShowValidationMessages()
{
    // An empty date or charge name only takes the focus there.
    if (!m_invalid.isEmpty())
        Interaction().Error(this, windowTitle(), m_invalid);
}


// Reads the amounts first, so that bad text stops the save before a key is drawn or a statement
// runs. Then it picks one of three statements (insert, locked update, open update), binds the
// values and demands exactly one stored row. Failures are thrown as ZException.
void TfrmEditCompanyCharge::PostAll()
{
    if (adsMaster->isEditing())
        adsMaster->Post();
    const qint64 poolId = DataModule() ? DataModule()->Session.PoolId : 0;
    // Taken from the row, so an existing charge is checked against the company it belongs to and
    // not against the form's preset.
    const qint64 companyId = MasterInteger("company_id");
    // An amount box left empty stores no amount; text that is no amount is refused as its field
    // refuses it, and nothing is stored.
    const auto amountText = [](const QLineEdit *box, const QString &field) {
        // The empty text becomes NULL through nullif(:amount, '') in the statements, so a box left
        // blank is stored differently from a typed 0.
        if (box->text().trimmed().isEmpty())
            return QString();
        QString why;
        const std::optional<Money> amount = ReadAmount(box->text(), field, &why);
        if (!amount)
            throw ZException(why);
        return amount->toDecimalText();
    };
    const QString cost = amountText(txtCostAmount, QStringLiteral("Cost Amount"));
    // The amount of a locked charge is not read at all, since its update leaves the column alone;
    // its text can then not block saving a comment.
    const QString amount = m_locked ? QString() : amountText(txtAmount, QStringLiteral("Amount"));
    TAstaClientDataSet write(nullptr, adsMaster->Connection());
    // The office or bidder and the vehicle must be the company's, the auction and sale line the pool's.
    const QString owned =
        QStringLiteral("(:filing_id = 0 or exists (select 1 from pl_orgbox O where O.id = :filing_id and O.company_id = :company_id "
                       "and O.type = %1)) and (:inventory_id = 0 or exists (select 1 from pl_inventory I join pl_orgbox O "
                       "on O.id = I.%2 where I.id = :inventory_id and I.pool_id = :pool_id and O.company_id = :company_id)) "
                       "and (:auction_id = 0 or exists (select 1 from pl_auction A where A.id = :auction_id and A.pool_id = :pool_id)) "
                       "and (:sale_line_id = 0 or exists (select 1 from pl_sale_line S where S.id = :sale_line_id "
                       "and S.pool_id = :pool_id))")
            .arg(m_side.entityType)
            .arg(QLatin1String(m_side.vehicleEntity));
    // Shared by the insert, as two items of its select list, and by the open update, as the right
    // side of (auction_id, sale_line_id) = (...). The order must stay auction first, sale line
    // second. An id of 0 is stored as NULL, matching the 0 that the ownership test lets pass as
    // none.
    const QString vehicleColumns = QStringLiteral("nullif(:auction_id, 0), nullif(:sale_line_id, 0)");
    qint64 id = Key.toLongLong();
    if (InsertMode) {
        // The key is drawn beforehand, so it can be bound as :id and handed back in Key without
        // reading the new row.
        id = TdmMain::DrawKey(adsMaster->Connection(), QStringLiteral("seq_pl_company_charges"));
        // An insert from a select with a where clause: if the company does not exist or an
        // ownership test fails, the select yields no row and nothing is inserted. The row count at
        // the end turns that into an error.
        write.SetSQL(QStringLiteral("insert into pl_company_charges (id, company_id, filing_id, inventory_id, auction_id, sale_line_id, "
                                    "date_time, charge_name, amount, comments, migration_id, fp_charge_id, groupingname, "
                                    "reportingcolumn, income_acct, cost_acct, cost_amt, pool_id, vendor_or_buyer) "
                                    "select :id, :company_id, nullif(:filing_id, 0), nullif(:inventory_id, 0), %1, "
                                    "cast(:date_time as date), :charge_name, cast(nullif(:amount, '') as numeric), :comments, 10007, "
                                    "nullif(:fp_charge_id, 0), :groupingname, :reportingcolumn, :income_acct, :cost_acct, "
                                    "cast(nullif(:cost_amt, '') as numeric), :pool_id, '%2' "
                                    "where exists (select 1 from pl_company C where C.id = :company_id) and %3")
                         .arg(vehicleColumns, QLatin1String(m_side.side), owned));
    } else if (m_locked) {
        // Touches the comment and cost amount and nothing else, so it needs neither the ownership
        // tests nor the condition that the charge is open. Pool and side must still match.
        write.SetSQL(QStringLiteral("update pl_company_charges set comments = :comments, "
                                    "cost_amt = cast(nullif(:cost_amt, '') as numeric) where id = :id and pool_id = :pool_id "
                                    "and upper(vendor_or_buyer) = '%1'")
                         .arg(QLatin1String(m_side.side)));
    } else {
        // Only while the charge is still open and manual: a receipt or the fee calculation may
        // have taken it since it was read.
        write.SetSQL(QStringLiteral("update pl_company_charges set filing_id = nullif(:filing_id, 0), "
                                    "inventory_id = nullif(:inventory_id, 0), (auction_id, sale_line_id) = (%1), "
                                    "date_time = cast(:date_time as date), charge_name = :charge_name, "
                                    "amount = cast(nullif(:amount, '') as numeric), comments = :comments, fp_charge_id = nullif(:fp_charge_id, 0), "
                                    "groupingname = :groupingname, reportingcolumn = :reportingcolumn, income_acct = :income_acct, "
                                    "cost_acct = :cost_acct, cost_amt = cast(nullif(:cost_amt, '') as numeric) "
                                    "where id = :id and pool_id = :pool_id and company_id = :company_id "
                                    "and upper(vendor_or_buyer) = '%2' and nvl(receipt_id, 0) = 0 and nvl(was_automatic, 0) = 0 and %3")
                         .arg(vehicleColumns, QLatin1String(m_side.side), owned));
    }
    // The three statements name different parameters, and a value whose parameter is absent is
    // skipped. The locked update, for example, takes just id, pool_id, comments and cost_amt from
    // the common list below.
    const auto bind = [&write](const char *name, ParamType type, const QVariant &value) {
        if (TParam *param = write.FindParam(QLatin1String(name))) {
            param->SetDataType(type);
            param->SetValue(value);
        }
    };
    // An empty field gives an invalid QVariant, so that the grouping, reporting column and
    // accounts of a charge without a plan are passed on as having no value.
    const auto master = [this](const char *field) {
        const TField *f = adsMaster->FindField(QLatin1String(field));
        return f && !f->IsNull() ? f->Value() : QVariant();
    };
    bind("id", ParamType::Integer, id);
    bind("pool_id", ParamType::Integer, poolId);
    bind("company_id", ParamType::Integer, companyId);
    // For this and the other optional ids 0 means none: the ownership tests accept it and nullif
    // stores it as NULL. A vendor charge with filing_id 42 passes only if entity 42 is of type 1
    // and belongs to the company.
    bind("filing_id", ParamType::Integer, MasterInteger("filing_id"));
    bind("inventory_id", ParamType::Integer, MasterInteger("inventory_id"));
    bind("auction_id", ParamType::Integer, MasterInteger("auction_id"));
    bind("sale_line_id", ParamType::Integer, MasterInteger("sale_line_id"));
    // Sent as year-month-day, such as 2024-03-05, which the cast reads the same way whatever
    // format the box displays.
    bind("date_time", ParamType::String, txtDate->date().toString(Qt::ISODate));
    // Trimmed as in ValidateData, so the stored name is the one that was found not to be empty.
    bind("charge_name", ParamType::String, cmbChargeDesc->currentText().trimmed());
    // Amounts travel as their exact decimal text.
    bind("amount", ParamType::String, amount);
    bind("cost_amt", ParamType::String, cost);
    bind("comments", ParamType::String, master("comments").toString());
    bind("fp_charge_id", ParamType::Integer, MasterInteger("fp_charge_id"));
    bind("groupingname", ParamType::String, master("groupingname"));
    bind("reportingcolumn", ParamType::Integer, master("reportingcolumn"));
    bind("income_acct", ParamType::String, master("income_acct"));
    bind("cost_acct", ParamType::String, master("cost_acct"));
    // A count of 0 means that the where clause matched nothing, for example because a receipt took
    // the charge after it was read. The exception leaves before Key is changed or the change
    // announced.
    if (write.ExecSQL() != 1)
        throw ZException(QStringLiteral("The charge was not stored: it has been paid, changed or deleted meanwhile, "
                                        "or its %1 or vehicle is not the company's.")
                             .arg(m_side.entityType == 6 ? QStringLiteral("bidder") : QStringLiteral("office")));
    // For a new charge this hands the drawn id to the caller; for an existing one it is the same
    // number. The announcement follows the successful write and carries that id.
    Key = id;
    RecordChanges().Announce(QStringLiteral("pl_company_charges"), Key);
}

// The buyer side: entities are of type 6, a vehicle is tied to one by its buyer_id, and the names
// come from the plan with code 'BUYER'. The charge columns vfp_id and vfp_charge_id are joined to
// the pl_bfp and pl_bfp_charge tables here.
TfrmEditBuyerCompanyCharge::TfrmEditBuyerCompanyCharge(QWidget *parent, TdmMain *dataModule)
    : TfrmEditCompanyCharge(parent, dataModule,
                            {"frmEditBuyerCompanyCharge", "Buyer Company A/R Charge", "BUYER", 6, "Bidder Name", "buyer_id",
                             "upper(FP.plan_code) = 'BUYER'", "BFP", "pl_bfp", "pl_bfp_charge"})
{
}

// Has the stored procedure delete the charge and hands back its ORESULT text. A ZException becomes
// a text as well, so callers have one kind of answer to show; other exceptions pass through.
QString DeleteOpenARCharge(TDataConnection *connection, qint64 chargeId, const QString &side)
{
    try {
        TAstaClientDataSet call(nullptr, connection);
        call.SetStoredProcName(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.DELETE_AR_CHARGE"));
        call.AddParam(QStringLiteral("IID"), ParamDirection::Input, ParamType::Integer)->SetValue(chargeId);
        call.AddParam(QStringLiteral("ISIDE"), ParamDirection::Input, ParamType::String)->SetValue(side);
        // The output parameter is declared before the call, since the answer is read from it by
        // name afterwards.
        call.AddParam(QStringLiteral("ORESULT"), ParamDirection::Output, ParamType::String);
        call.ExecProc();
        return call.ParamByName(QStringLiteral("ORESULT"))->AsString();
    } catch (const ZException &e) {
        // An exception without a message gets a fixed text, so a failed call does not return an
        // empty string that could be taken for an empty answer of the procedure.
        return e.message().isEmpty() ? QStringLiteral("The charge was not deleted.") : e.message();
    }
}
