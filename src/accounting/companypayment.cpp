/*
 * Runs the windows that record or change one company payment, for the vendor side and, in a
 * derived class, the buyer side, with a Side record supplying the texts, lists and codes in which
 * they differ. PrepareData reads the payment into the master dataset, LoadData fills the lookups
 * around it and decides whether it may be changed, ValidateData checks the input and PostAll hands
 * it to a stored procedure. The master row carries the values between these steps, apart from the
 * amount, which stays as text in its own box. Lookups that depend on the company or its office
 * read them from the master row, so that row must be filled before they are opened.
 */
#include "accounting/companypayment.h"

#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ValidateData and PostAll both read the amount through here, so the value checked is the value
// sent. An unreadable text gives nullopt, which differs from a readable zero.
std::optional<QString> MoneyText(const QString &typed)
{
    const std::optional<Money> amount = ReadAmount(typed, QString(), nullptr);
    return amount ? std::optional<QString>(amount->toDecimalText()) : std::nullopt;
}

// The initializer fills Side by position, so its order must follow the struct's fields. The number
// after the side is the orgbox type used to list the offices.
TfrmEditCompanyPayment::TfrmEditCompanyPayment(QWidget *parent, TdmMain *dataModule)
    : TfrmEditCompanyPayment(parent, dataModule,
                             {"frmEditCompanyPayment", "Vendor Company A/R Payment", "VENDOR", 1, "vw_pl_company_vendor",
                              "1,2,3,4,8,9", "Vendor"})
{
}

// Prepares the queries and controls but opens no dataset; PrepareData and LoadData do that for
// each edit. m_side must be set before build() runs, because build() picks its captions from it.
TfrmEditCompanyPayment::TfrmEditCompanyPayment(QWidget *parent, TdmMain *dataModule, const Side &side)
    : TfrmEditCompanyEntry(parent, dataModule)
    , adsPaymentTypes(Named("adsPaymentTypes", new TAstaClientDataSet(this)))
    , adsCompanies(Named("adsCompanies", new TAstaClientDataSet(this)))
    , adsFilingEntities(Named("adsFilingEntities", new TAstaClientDataSet(this)))
    , m_side(side)
{
    setObjectName(QLatin1String(side.objectName));
    setWindowTitle(QLatin1String(side.caption));
    resize(520, 420);
    // Read only here: the server's function stores the payment.
    adsMaster->SetSQL(QStringLiteral("select CP.*, CP.amount::text as amount_text from pl_buyer_payment CP where CP.id = :Key"));
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    // The list goes into the SQL text because one parameter cannot stand for a whole "in" list. It
    // comes from the constants in Side, not from input.
    adsPaymentTypes->SetSQL(QStringLiteral("select id, name from pl_payment_type where id in (%1) order by id")
                                .arg(QLatin1String(side.paymentTypes)));
    // An id of 0 switches the second condition off and lists the whole domain; an id of 17 leaves
    // company 17 alone, and no row if it belongs to another domain.
    adsCompanies->SetSQL(QStringLiteral("select v.id, v.name, v.code, v.address, v.city, v.state, v.zip from %1 v where v.domain_id = :domain_id "
                                        "and (0 = :id or v.id = :id) order by upper(v.name)")
                             .arg(QLatin1String(side.companyView)));
    // The blank first row lets the user file the payment under the company itself, unless the
    // caller preset the entity.
    adsFilingEntities->SetSQL(QStringLiteral("select E.id, E.name, E.address1, E.city, E.state, E.zip from (select 0 as id, "
                                             "cast('' as varchar) as name, cast('' as varchar) as address1, cast('' as varchar) as city, "
                                             "cast('' as varchar) as state, cast('' as varchar) as zip, 0 as ord "
                                             "where 0 = :filing_id union all select o.id, o.name, o.address1, o.city, o.state, o.zip, 1 "
                                             "from pl_orgbox o "
                                             "where o.company_id = :company_id and (0 = :filing_id or o.id = :filing_id) "
                                             "and nvl(o.company_id, 0) <> 0 and o.type = %1) E order by E.ord, upper(E.name)")
                                  .arg(side.entityType));
    // This types every parameter of both lookups as an integer, so a text parameter added to
    // either query would need its own type set afterwards.
    for (TAstaClientDataSet *lookup : {adsCompanies, adsFilingEntities})
        for (TParam *param : lookup->Params())
            param->SetDataType(ParamType::Integer);
    build();
}

void TfrmEditCompanyPayment::build()
{
    auto *layout = new QVBoxLayout(pnlClient);
    pnlInput = Named("pnlInput", new QWidget(pnlClient));
    layout->addWidget(pnlInput);
    layout->addStretch();
    auto *rows = new TFormRows(pnlInput);
    pnlInput->setLayout(rows);
    // Orgbox type 6 is what marks the buyer side, here and again in LoadData where the domain is
    // chosen.
    const bool buyer = m_side.entityType == 6;
    cmbVendor = rows->AddField<TDBLookupCombo>(buyer ? QStringLiteral("Buyer Name") : QStringLiteral("Vendor Name"), "cmbVendor",
                                               adsMaster, QStringLiteral("company_id"));
    cmbVendor->SetLookup(adsCompanies, QStringLiteral("id"), QStringLiteral("name"));
    cmbFilingEntity = rows->AddField<TDBLookupCombo>(buyer ? QStringLiteral("Bidder Name") : QStringLiteral("Office Name"),
                                                     "cmbFilingEntity", adsMaster, QStringLiteral("orgbox_id"));
    cmbFilingEntity->SetLookup(adsFilingEntities, QStringLiteral("id"), QStringLiteral("name"));
    const QString entity = buyer ? QStringLiteral("Bidder Name") : QStringLiteral("Office Name");
    cmbVendor->SetListColumns({{QStringLiteral("name"), buyer ? QStringLiteral("Buyer Name") : QStringLiteral("Vendor Name")},
                               {QStringLiteral("code"), QStringLiteral("Code #")}, {QStringLiteral("address"), QStringLiteral("Address")},
                               {QStringLiteral("city"), QStringLiteral("City")}, {QStringLiteral("state"), QStringLiteral("State")},
                               {QStringLiteral("zip"), QStringLiteral("ZIP")}});
    cmbFilingEntity->SetListColumns({{QStringLiteral("name"), entity}, {QStringLiteral("address1"), QStringLiteral("Address")},
                                     {QStringLiteral("city"), QStringLiteral("City")}, {QStringLiteral("state"), QStringLiteral("State")},
                                     {QStringLiteral("zip"), QStringLiteral("ZIP")}});
    // This box is not bound to the master: LoadData fills it and PostAll reads it back, so a
    // change to the amount does not show in the master's fields.
    txtAmount = rows->Add(QStringLiteral("Amount"), Named("txtAmount", new QLineEdit(pnlInput)));
    lblOriginalAmount = rows->AddField<TDBText>(QStringLiteral("Original Amount"), "lblOriginalAmount", adsMaster,
                                                QStringLiteral("amount_original"));
    adsMaster->SetDisplayFormat({QStringLiteral("amount_original")}, QStringLiteral("#,##0.00"));
    cmbPaymentType = rows->AddField<TDBLookupCombo>(QStringLiteral("Payment Type"), "cmbPaymentType", adsMaster,
                                                    QStringLiteral("payment_type_id"));
    cmbPaymentType->SetLookup(adsPaymentTypes, QStringLiteral("id"), QStringLiteral("name"));
    lblPaidDate = rows->AddField<TDBText>(QStringLiteral("Paid Date"), "lblPaidDate", adsMaster, QStringLiteral("the_date"));
    txtDescription = rows->AddField<TDBEdit>(QStringLiteral("Description"), "txtDescription", adsMaster, QStringLiteral("description"));
    txtDescription->setMaxLength(100);
    txtDocNumber = rows->AddField<TDBEdit>(QStringLiteral("Document #"), "txtDocNumber", adsMaster, QStringLiteral("doc_number"));
    txtDocNumber->setMaxLength(64);
    lblTransactionType = rows->AddField<TDBText>(QStringLiteral("Transaction Type"), "lblTransactionType", adsMaster,
                                                 QStringLiteral("vendor_or_buyer"));
    lblTillNumber = rows->AddField<TDBText>(QStringLiteral("Till #"), "lblTillNumber", adsMaster, QStringLiteral("till_number"));
    lblCreatedDate = rows->AddField<TDBText>(QStringLiteral("Created Date"), "lblCreatedDate", adsMaster,
                                             QStringLiteral("created_date"));
    // QComboBox emits activated when the user picks an item, not when code sets one, so loading a
    // payment does not wipe its office. Picking the same company again does clear it.
    connect(cmbVendor, &QComboBox::activated, this, [this] { companyPicked(); });
}



// Takes the company from the master row, so company_id must be set first. With filingId 0 the list
// has the blank row and the company's offices; with 12 it has office 12 alone and no blank row.
// With no company yet, only the blank row comes back.
void TfrmEditCompanyPayment::OpenFilingEntities(qint64 filingId)
{
    adsFilingEntities->ParamByName(QStringLiteral("company_id"))->SetValue(MasterInteger("company_id"));
    adsFilingEntities->ParamByName(QStringLiteral("filing_id"))->SetValue(filingId);
    OpenLookup(adsFilingEntities);
}


// Calls TfrmEditBase's version directly, bypassing any step TfrmEditData may add, and does the
// connecting and opening itself. The master is closed first so that a reused window reads the row
// of the new Key.
void TfrmEditCompanyPayment::PrepareData()
{
    TfrmEditBase::PrepareData();
    if (DataModule() && DataModule()->DataConnection())
        adsMaster->SetConnection(DataModule()->DataConnection());
    adsMaster->Close();
    // For a new payment the query still runs, with key 0, because LoadData needs an open dataset
    // with its fields before it can append a row.
    adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(InsertMode ? QVariant(0) : Key);
    if (adsMaster->Connection())
        adsMaster->Open();
}

// Needs the row LoadData has just appended. The value 2 in complex lets the new row pass
// refusalOfShownRow. PostAll sends the payment type, company and office from here, but not type,
// pool_id, user_id, outgoing or complex. A CompanyId of 0 is allowed at this point; ValidateData
// later insists on a company.
void TfrmEditCompanyPayment::SetNewRecordDefaults()
{
    const auto set = [this](const char *field, const QVariant &value) { adsMaster->FieldByName(QLatin1String(field))->SetValue(value); };
    set("payment_type_id", 2);
    set("type", 4);
    set("vendor_or_buyer", QLatin1String(m_side.side));
    set("pool_id", DataModule() ? DataModule()->Session.PoolId : 0);
    set("user_id", DataModule() ? DataModule()->Session.UserId : 0);
    set("outgoing", 0);
    set("complex", 2);
    set("company_id", CompanyId);
    set("orgbox_id", FilingId);
}

// The first matching reason wins. The test for a missing row comes first because MasterInteger
// gives 0 without a row, which would otherwise be reported as a payment of the wrong kind. A new
// payment skips that test, but if the master could not be opened, complex still reads 0 and the
// window is refused.
QString TfrmEditCompanyPayment::refusalOfShownRow() const
{
    const QString noun = QLatin1String(m_side.companyNoun);
    const QString cannot = QStringLiteral("\r\n\r\nYou cannot change it!");
    if (!InsertMode && (!adsMaster->Active() || adsMaster->IsEmpty()))
        return QStringLiteral("There is no such payment.") + cannot;
    if (MasterInteger("receipt_id") > 0)
        return QStringLiteral("This Payment is ALREADY assigned: Something has been paid by it.") + cannot;
    if (MasterInteger("complex") != 2)
        return QStringLiteral("This Payment is NOT %1 Company Payment.").arg(noun) + cannot;
    const TField *amount = adsMaster->FindField(QStringLiteral("amount"));
    const TField *original = adsMaster->FindField(QStringLiteral("amount_original"));
    // A row with an original is refused only when its amount has changed: 200.00 out of an
    // original 500.00 is a piece, while 500.00 out of 500.00 can still be edited.
    if (MasterInteger("id_original") > 0 && amount && original && amount->AsString() != original->AsString())
        return QStringLiteral("This Payment is NOT Original Payment: It is a piece of the original payment.") + cannot;
    // Relies on LoadData having opened adsCompanies with the preset id, so an empty list means the
    // preset company was not found in the session's domain.
    if (CompanyId != 0 && adsCompanies->IsEmpty())
        return QStringLiteral("There is no such %1.").arg(noun.toLower()) + cannot;
    return QString();
}

// The order matters: the new row gets its defaults before the offices are read, since they depend
// on its company_id, and the companies are open before the refusal is worked out, since it checks
// that list.
void TfrmEditCompanyPayment::LoadData()
{
    const TSession *session = DataModule() ? &DataModule()->Session : nullptr;
    OpenLookup(adsPaymentTypes);
    adsCompanies->ParamByName(QStringLiteral("domain_id"))
        ->SetValue(session ? (m_side.entityType == 6 ? session->BuyerDomainId : session->VendorDomainId) : 0);
    adsCompanies->ParamByName(QStringLiteral("id"))->SetValue(CompanyId);
    OpenLookup(adsCompanies);
    if (InsertMode && adsMaster->Active()) {
        adsMaster->Append();
        SetNewRecordDefaults();
    }
    OpenFilingEntities(FilingId);
    // Uses the text the database made of the amount, so the figure shown does not pass through a
    // floating-point value.
    const TField *amount = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("amount_text"))
                                                                       : nullptr;
    txtAmount->setText(amount ? amount->AsString() : QString());

    m_refusal = refusalOfShownRow();
    // Both states are set on each load, so a refusal from an earlier payment does not linger in a
    // reused window. Disabling OK also stops F12, which checks that the button is enabled.
    btnOk->setEnabled(m_refusal.isEmpty());
    pnlInput->setEnabled(m_refusal.isEmpty());
    if (!m_refusal.isEmpty()) {
        Interaction().Inform(this, windowTitle(), m_refusal);
        return;
    }
    // Reached only when the payment may be changed, so a refused row is not put into edit mode. A
    // new row needs no Edit because Append has already opened it for input.
    if (!InsertMode)
        adsMaster->Edit();
}

// The office chosen before belongs to the former company, so it is reset to none. Reading with 0
// also brings back the blank row.
void TfrmEditCompanyPayment::companyPicked()
{
    adsMaster->FieldByName(QStringLiteral("orgbox_id"))->SetValue(0);
    OpenFilingEntities(0);
}

// Stops at the first failure and keeps its text in m_invalid for ShowValidationMessages. A refusal
// moves no focus, because the input panel is disabled then.
bool TfrmEditCompanyPayment::ValidateData()
{
    m_invalid.clear();
    QWidget *focus = nullptr;
    const std::optional<QString> amount = MoneyText(txtAmount->text());
    if (!m_refusal.isEmpty()) {
        m_invalid = m_refusal;
    } else if (MasterInteger("company_id") == 0) {
        m_invalid = QLatin1String(m_side.companyNoun) + QStringLiteral(" Company must be selected!");
        focus = cmbVendor;
    } else if (MasterInteger("payment_type_id") == 0) {
        m_invalid = QStringLiteral("Payment Type must be selected!");
        // The comparison relies on MoneyText writing two decimals: a typed "0" becomes "0.00" and
        // is rejected, while "0.5" becomes "0.50" and passes.
        focus = cmbPaymentType;
    } else if (!amount || *amount == QLatin1String("0.00")) {
        m_invalid = QStringLiteral("Payment Amount must be entered!");
        focus = txtAmount;
    }
    if (focus)
        focus->setFocus();
    return m_invalid.isEmpty();
}


void TfrmEditCompanyPayment::ShowValidationMessages()
{
    Interaction().Error(this, windowTitle(), m_invalid);
}

// Ends the master's edit, then passes the values to the stored procedure as parameters. A
// non-empty ORESULT is the server's refusal and is thrown, so Key stays as it was and no change is
// announced.
void TfrmEditCompanyPayment::PostAll()
{
    if (adsMaster->isEditing())
        adsMaster->Post();
    const auto text = [this](const char *field) {
        const TField *f = adsMaster->FindField(QLatin1String(field));
        return f ? f->AsString() : QString();
    };
    TAstaClientDataSet call(nullptr, adsMaster->Connection());
    call.SetStoredProcName(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.SAVE_COMPANY_PAYMENT"));
    const auto in = [&call](const char *name, ParamType type, const QVariant &value) {
        call.AddParam(QLatin1String(name), ParamDirection::Input, type)->SetValue(value);
    };
    // An id of 0 stands for a new payment; otherwise the key of the edited one is sent.
    in("IID", ParamType::Integer, InsertMode ? 0 : Key.toLongLong());
    in("ISIDE", ParamType::String, QLatin1String(m_side.side));
    in("ICOMPANY_ID", ParamType::Integer, MasterInteger("company_id"));
    in("IORGBOX_ID", ParamType::Integer, MasterInteger("orgbox_id"));
    in("IPAYMENT_TYPE_ID", ParamType::Integer, MasterInteger("payment_type_id"));
    // The amount travels as its decimal text, so the database stores exactly what was typed.
    in("IAMOUNT", ParamType::String, MoneyText(txtAmount->text()).value_or(QString()));
    in("IDESCRIPTION", ParamType::String, text("description"));
    in("IDOC_NUMBER", ParamType::String, text("doc_number"));
    // A virtual call: 0 on the vendor side, the chosen vehicle on the buyer side.
    in("IINVENTORY_ID", ParamType::Integer, InventoryId());
    call.AddParam(QStringLiteral("OID"), ParamDirection::Output, ParamType::Integer);
    call.AddParam(QStringLiteral("ORESULT"), ParamDirection::Output, ParamType::String);
    call.ExecProc();
    const QString refusal = call.ParamByName(QStringLiteral("ORESULT"))->AsString();
    if (!refusal.isEmpty())
        throw ZException(refusal);
    // For a new payment this replaces the empty key with the id the server assigned, and the
    // announcement below needs that id.
    Key = call.ParamByName(QStringLiteral("OID"))->AsInteger();
    RecordChanges().Announce(QStringLiteral("pl_buyer_payment"), Key);
}

// The base constructor has already built the form, so this one only adds the vehicle list and its
// row. The buyer's payment types also include 5.
TfrmEditBuyerCompanyPayment::TfrmEditBuyerCompanyPayment(QWidget *parent, TdmMain *dataModule)
    : TfrmEditCompanyPayment(parent, dataModule,
                             {"frmEditBuyerCompanyPayment", "Buyer Company A/R Payment", "BUYER", 6, "vw_pl_company_buyer",
                              "1,2,3,4,5,8,9", "Buyer"})
    , adsInventory(Named("adsInventory", new TAstaClientDataSet(this)))
{
    // The constant row with ord 0 sorts first and lets the user choose no vehicle. A filing_id of
    // 0 takes the vehicles of every bidder of the company, and the company condition still applies
    // when a bidder is given.
    adsInventory->SetSQL(QStringLiteral(
        "select V.id, V.ctrl_num, V.vin, V.bidder_name from (select 0 as id, cast('' as varchar) as ctrl_num, "
        "cast('' as varchar) as vin, cast('' as varchar) as bidder_name, 0 as ord union all "
        "select I.id, I.ctrl_num::varchar, I.vin::varchar, O.name::varchar, 1 from pl_inventory I join pl_orgbox O on O.id = I.buyer_id "
        "where I.pool_id = :pool_id and (I.buyer_id = :filing_id or 0 = :filing_id) and O.company_id = :company_id "
        "and O.type = 6) V order by V.ord, V.ctrl_num"));
    for (TParam *param : adsInventory->Params())
        param->SetDataType(ParamType::Integer);
    // The cast holds because build() installs a TFormRows as the layout of pnlInput; changing that
    // layout would break it.
    auto *rows = static_cast<TFormRows *>(pnlInput->layout());
    cmbInventory = rows->AddField<TDBLookupCombo>(QStringLiteral("Stock #"), "cmbInventory", adsMaster, QStringLiteral("inventory_id"));
    cmbInventory->SetLookup(adsInventory, QStringLiteral("id"), QStringLiteral("ctrl_num"));
    cmbInventory->SetListColumns({{QStringLiteral("ctrl_num"), QStringLiteral("Stock #")}, {QStringLiteral("vin"), QStringLiteral("VIN")},
                                  {QStringLiteral("bidder_name"), QStringLiteral("Bidder Name")}});
    // The vehicles follow the bidder shown, or every bidder of the company.
    connect(cmbVendor, &QComboBox::activated, this, [this] { openVehicles(); });
    // Qt calls slots in the order they were connected. On a company pick the base's companyPicked
    // therefore clears orgbox_id before openVehicles reads it, and the former bidder does not
    // filter the new list.
    connect(cmbFilingEntity, &QComboBox::activated, this, [this] { openVehicles(); });
}

// The stock number is a preset for one edit, like the company and office. It is cleared after the
// base call because LoadData needs it while the window runs.
int TfrmEditBuyerCompanyPayment::Execute(const QVariant &key, bool insert)
{
    const int result = TfrmEditCompanyPayment::Execute(key, insert);
    StockNumber.clear();
    return result;
}

// Reads the company and bidder from the master row, so a new pick must be stored there before this
// runs.
void TfrmEditBuyerCompanyPayment::openVehicles()
{
    adsInventory->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    adsInventory->ParamByName(QStringLiteral("filing_id"))->SetValue(MasterInteger("orgbox_id"));
    adsInventory->ParamByName(QStringLiteral("company_id"))->SetValue(MasterInteger("company_id"));
    OpenLookup(adsInventory);
}

// The base must load first: it fills the row openVehicles reads, works out the refusal and opens
// the row for input, without which inventory_id could not be set.
void TfrmEditBuyerCompanyPayment::LoadData()
{
    TfrmEditCompanyPayment::LoadData();
    openVehicles();
    if (!Refusal().isEmpty() || StockNumber.isEmpty() || !adsInventory->Active())
        return;
    const TField *id = adsInventory->FindField(QStringLiteral("id"));
    const TField *stock = adsInventory->FindField(QStringLiteral("ctrl_num"));
    // Looks for the preset stock number by exact text and takes the first match. Without a match
    // inventory_id keeps its value, and if either column is missing the loop does not start.
    for (int row = 0; id && stock && row < adsInventory->RecordCount(); ++row) {
        if (adsInventory->CellValue(row, stock->Index()).toString() == StockNumber) {
            adsMaster->FieldByName(QStringLiteral("inventory_id"))->SetValue(adsInventory->CellValue(row, id->Index()));
            break;
        }
    }
}

// PostAll sends this value as IINVENTORY_ID; the blank row of the list gives 0, the same as the
// vendor side.
qint64 TfrmEditBuyerCompanyPayment::InventoryId() const
{
    return MasterInteger("inventory_id");
}
