/*
 * Builds one window for an internal charge and its lines and turns it into variants by a few
 * flags. The variants' constructors set TypeId where they have one and go through Configure; the
 * caller then clears and fills the public members and runs the window. PrepareData binds the lines
 * to Key, LoadData fills the lookups and empty dates, ValidateData checks the boxes the flags
 * require, and AfterFinishEdit hands the yard and dates back through the same members. Line edits
 * pass through adsLines, whose signals supply the record's key and the accounts.
 */
#include "accounting/internalchargeeditors.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kAccountWidth = 100;

} // namespace

// The data sets are children of the window, so Qt deletes them with it. The signal handlers
// connected here use the boxes and the grid, and Configure reaches into them too, so a variant may
// call it only after this constructor has run.
TfrmEditInternalChargeBase::TfrmEditInternalChargeBase(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsYards(Named("adsYards", new TAstaClientDataSet(this)))
    , adsTowers(Named("adsTowers", new TAstaClientDataSet(this)))
    , adsLineNames(Named("adsLineNames", new TAstaClientDataSet(this)))
    , adsLines(Named("adsLines", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditInternalChargeBase"));
    setWindowTitle(QStringLiteral("Edit Internal Charge"));
    resize(760, 560);
    // The record with the sum of its lines (read, never written: only changed fields are).
    adsMaster->SetSQL(QStringLiteral("select R.*, (select sum(C.amount) from pl_inventory_internal_charges C where C.internal_id = R.id) "
                                     "as amount, (select Y.name from pl_location Y where Y.id = R.source_yard_id) as source_yard_name "
                                     "from pl_inventory_internal R where R.id = :Key"));
    adsMaster->UpdateTableName = QStringLiteral("pl_inventory_internal");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    // A yard without a network_pool counts as 0 and sorts among the zeros; within a group the
    // order is by name, regardless of case.
    adsYards->SetSQL(QStringLiteral("select Y.id, Y.name, Y.short_name, Y.city, Y.state, Y.zip, Y.network_pool, Y.default_location "
                                    "from pl_location Y where Y.pool_id = :pool_id order by nvl(Y.network_pool, 0), upper(Y.name)"));
    adsTowers->SetSQL(QStringLiteral("select C.id, C.name, C.city, C.state, C.zip from pl_company C where C.company_type_id = 13 "
                                     "and C.domain_id = :domain_id order by upper(C.name)"));
    // For kind 1 this returns the names whose trimmed svalue is '1' or '0'. The comparison is
    // between texts, which is why loadLookups passes the kind as a string.
    adsLineNames->SetSQL(QStringLiteral("select S.sdesc, S.svalue1, S.svalue2 from qx_string S where S.stringtype = 26 "
                                        "and upper(S.skey) = upper(:skey) and trim(S.svalue) in (:kind, '0') order by upper(S.sdesc)"));
    adsLines->SetSQL(QStringLiteral("select * from pl_inventory_internal_charges where internal_id = :internal_id order by id"));
    adsLines->UpdateTableName = QStringLiteral("pl_inventory_internal_charges");
    adsLines->PrimeFields = {QStringLiteral("id")};
    // This is only a first connection: PrepareData replaces it with the data module's when there
    // is one.
    for (TAstaClientDataSet *dataSet : {adsYards, adsTowers, adsLineNames, adsLines})
        dataSet->SetConnection(adsMaster->Connection());
    // Lines still being typed go with the record on OK.
    RegisterDataSet(adsLines);

    auto *record = Named("grpRecord", new QGroupBox(QStringLiteral("Charge Info"), pnlClient));
    auto *rows = new TFormRows(record);
    txtSourceYard = rows->AddField<TDBText>(QStringLiteral("From Yard"), "txtSourceYard", adsMaster, QStringLiteral("source_yard_name"));
    cmbDestYard = rows->AddField<TDBLookupCombo>(QStringLiteral("To Yard"), "cmbDestYard", adsMaster, QStringLiteral("dest_yard_id"));
    cmbDestYard->SetLookup(adsYards, QStringLiteral("id"), QStringLiteral("name"));
    cmbTower = rows->AddField<TDBLookupCombo>(QStringLiteral("Tow Company"), "cmbTower", adsMaster, QStringLiteral("tower_id"));
    cmbTower->SetLookup(adsTowers, QStringLiteral("id"), QStringLiteral("name"));
    cmbDestYard->SetListColumns({{QStringLiteral("name"), QStringLiteral("Yard Name")}, {QStringLiteral("short_name"), QStringLiteral("Short Name")},
                                 {QStringLiteral("city"), QStringLiteral("City")}, {QStringLiteral("network_pool"), QStringLiteral("Network")},
                                 {QStringLiteral("default_location"), QStringLiteral("Default")}});
    cmbTower->SetListColumns({{QStringLiteral("name"), QStringLiteral("Name")}, {QStringLiteral("city"), QStringLiteral("City")},
                              {QStringLiteral("state"), QStringLiteral("State")}, {QStringLiteral("zip"), QStringLiteral("ZIP")}});
    edRequestDate = rows->AddField<TDBDateTimeEdit>(QStringLiteral("Request Date"), "edRequestDate", adsMaster, QStringLiteral("request_date"));
    edPickupDate = rows->AddField<TDBDateTimeEdit>(QStringLiteral("Pickup Date"), "edPickupDate", adsMaster, QStringLiteral("pickup_date"));
    edDeliveryDate =
        rows->AddField<TDBDateTimeEdit>(QStringLiteral("Delivery Date"), "edDeliveryDate", adsMaster, QStringLiteral("delivery_date"));
    edComments = rows->AddField<TDBEdit>(QStringLiteral("Comments"), "edComments", adsMaster, QStringLiteral("comments"));
    edComments->setMaxLength(128);
    record->setLayout(rows);

    grpPaid = Named("grpPaid", new QGroupBox(QStringLiteral("Payment Info"), pnlClient));
    auto *paid = new TFormRows(grpPaid);
    // The three payment boxes get no field here, because their columns depend on the variant;
    // Configure binds them and shows the group.
    edPaidDate = paid->Add(QStringLiteral("Date"), Named("edPaidDate", new TDBDateTimeEdit(grpPaid)));
    edPaidDocument = paid->Add(QStringLiteral("Document #"), Named("edPaidDocument", new TDBEdit(grpPaid)));
    edPaidDocument->setMaxLength(128);
    edPaidComments = paid->Add(QStringLiteral("Comment"), Named("edPaidComments", new TDBEdit(grpPaid)));
    edPaidComments->setMaxLength(128);
    lblPaymentId = paid->Add(QStringLiteral("Payment ID"), Named("lblPaymentId", new QLabel(grpPaid)));
    lblAmount = paid->Add(QStringLiteral("Amount"), Named("lblAmount", new QLabel(grpPaid)));
    grpPaid->setLayout(paid);
    grpPaid->hide();

    auto *lines = Named("grpLines", new QGroupBox(QStringLiteral("Charges"), pnlClient));
    gridLines = Named("gridLines", new TDBGrid(lines));
    gridLines->SetDataSet(adsLines);
    // A line's name, amount and comment are typed into their cells.
    gridLines->SetTypingEdits(true);
    gridLines->ShowColumns({{QStringLiteral("charge_name"), QStringLiteral("Charge Name")},
                            {QStringLiteral("amount"), QStringLiteral("Amount")},
                            {QStringLiteral("comments"), QStringLiteral("Comments")}});
    adsLines->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    // Names and comments are read whole; the widths hold each time the lines are read.
    connect(adsLines, &TAstaClientDataSet::afterOpen, gridLines, [this] {
        gridLines->SetColumnWidthsInChars(
            {{QStringLiteral("charge_name"), 28}, {QStringLiteral("amount"), 12}, {QStringLiteral("comments"), 44}});
    });
    navLines = Named("navLines", new TDBNavigator(lines));
    navLines->SetDataSet(adsLines);
    navLines->SequenceName = QStringLiteral("seq_pl_inventory_internal_chs");
    auto *linesLayout = new QVBoxLayout(lines);
    linesLayout->addWidget(navLines);
    linesLayout->addWidget(gridLines, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(record, 3);
    top->addWidget(grpPaid, 2);
    auto *layout = new QVBoxLayout(pnlClient);
    layout->addLayout(top);
    layout->addWidget(lines, 1);

    // A new line takes the record's key at once. The lines query selects by internal_id, so a line
    // without it would not come back when the lines are read again.
    connect(adsLines, &TAstaClientDataSet::newRecord, this, [this] {
        adsLines->FieldByName(QStringLiteral("internal_id"))->SetValue(Key);
    });
    // The accounts are set on each post rather than when the name is typed, so a line that is
    // renamed later gets the accounts of its new name.
    connect(adsLines, &TAstaClientDataSet::beforePost, this, &TfrmEditInternalChargeBase::setLineAccounts);
    // The total comes from the record's own query and is written when the record is opened. Lines
    // typed since then are not in it until the record is read again.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        const TField *amount = adsMaster->IsEmpty() ? nullptr : adsMaster->FindField(QStringLiteral("amount"));
        lblAmount->setText(amount && !amount->IsNull() ? amount->AsMoney().format() : QStringLiteral("0.00"));
    });
}

// Stores the flags for LoadData and ValidateData and applies them to the boxes. It has to run
// before the record is opened, since the payment id is shown by a handler of that event, and only
// once per window, since each call with a payment group connects another such handler.
void TfrmEditInternalChargeBase::Configure(const QString &caption, bool recordEditable, bool linesEditable, bool needsTower, TPaidGroup paid)
{
    setWindowTitle(caption);
    m_recordEditable = recordEditable;
    m_linesEditable = linesEditable;
    m_needsTower = needsTower;
    m_paid = paid;
    for (TFieldDataLink *link : {&cmbDestYard->DataLink(), &cmbTower->DataLink(), &edRequestDate->DataLink(), &edPickupDate->DataLink(),
                                 &edDeliveryDate->DataLink(), &edComments->DataLink()})
        link->SetReadOnly(!recordEditable);
    // The box is greyed out only where the record is editable but needs no tow company, as in the
    // dates editor. In a read-only record it stays enabled, and its data link, set read only
    // above, keeps the value from changing.
    cmbTower->setEnabled(needsTower || !recordEditable);
    gridLines->SetEditable(linesEditable);
    // Hiding these four actions leaves the navigator's other buttons in place, so the lines can
    // still be browsed.
    for (QAction *button : {navLines->nbInsert, navLines->nbDelete, navLines->nbPost, navLines->nbCancel})
        button->setVisible(linesEditable);
    grpPaid->setVisible(paid != TPaidGroup::None);
    if (paid == TPaidGroup::None)
        return;
    // Payment and reimbursement share the same boxes; only the title and the four columns behind
    // them differ, so a window can show one of the two but not both.
    const bool payment = paid == TPaidGroup::Payment;
    grpPaid->setTitle(payment ? QStringLiteral("Payment Info") : QStringLiteral("Reimbursment Info"));
    edPaidDate->SetDataSource(adsMaster, payment ? QStringLiteral("paid_date") : QStringLiteral("reimbursment_date"));
    edPaidDocument->SetDataSource(adsMaster, payment ? QStringLiteral("paid_document") : QStringLiteral("reimbursment_document"));
    edPaidComments->SetDataSource(adsMaster, payment ? QStringLiteral("paid_comments") : QStringLiteral("reimbursment_comment"));
    const QString paymentId = payment ? QStringLiteral("paid_payment_id") : QStringLiteral("reimbursment_payment_id");
    // The payment id is a plain label without a data link, so it is filled by hand on each
    // opening; an empty record or a null id clears it.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this, paymentId] {
        const TField *id = adsMaster->IsEmpty() ? nullptr : adsMaster->FindField(paymentId);
        lblPaymentId->setText(id && !id->IsNull() ? id->AsString() : QString());
    });
}

// TypeId is left alone on purpose of its role: it belongs to the kind of editor, set in the
// constructor, and not to a single call. Call this before filling the members, or their new values
// are lost.
void TfrmEditInternalChargeBase::ClearMembers()
{
    InventoryId = 0;
    YardId = 0;
    PickupDate = QDateTime();
    DeliveryDate = QDateTime();
}

// The connections are set before the base prepares the record, and the lines' parameter after it,
// when Key has its value for this run.
void TfrmEditInternalChargeBase::PrepareData()
{
    for (TAstaClientDataSet *dataSet : {adsYards, adsTowers, adsLineNames, adsLines})
        dataSet->SetConnection(DataModule() ? DataModule()->DataConnection() : adsMaster->Connection());
    TfrmEditData::PrepareData();
    adsLines->ParamByName(QStringLiteral("internal_id"))->SetValue(Key);
}

// Fills the yard, tow company and line name lists for the session's pool, vendor domain and login
// domain. TypeId is read here, so it has to be set before LoadData. Without a data module there is
// no session and the lists stay unfilled.
void TfrmEditInternalChargeBase::loadLookups()
{
    if (!DataModule())
        return;
    const TSession &session = DataModule()->Session;
    // Each list is closed before its parameters change, so that Open runs the query again with the
    // new values.
    adsYards->Close();
    adsYards->ParamByName(QStringLiteral("pool_id"))->SetValue(session.PoolId);
    adsYards->Open();
    adsTowers->Close();
    adsTowers->ParamByName(QStringLiteral("domain_id"))->SetValue(session.VendorDomainId);
    adsTowers->Open();
    adsLineNames->Close();
    adsLineNames->ParamByName(QStringLiteral("skey"))->SetValue(DataModule()->LoginDomain());
    adsLineNames->ParamByName(QStringLiteral("kind"))->SetValue(QString::number(TypeId));
    adsLineNames->Open();
    QStringList names;
    for (adsLineNames->First(); !adsLineNames->Eof(); adsLineNames->Next())
        names << adsLineNames->FieldByName(QStringLiteral("sdesc"))->AsString();
    // The grid gets a plain list of names, while adsLineNames stays open because setLineAccounts
    // looks the chosen name up in it.
    SetGridPickList(gridLines, QStringLiteral("charge_name"), names);
}

// The lookups come first, so the combo boxes already have their lists when the record is loaded.
// The presets come last, since they have to see which dates the loaded record lacks.
void TfrmEditInternalChargeBase::LoadData()
{
    loadLookups();
    TfrmEditData::LoadData();
    // Presets fill only empty dates: a date already set is never overwritten.
    if (!m_recordEditable || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    const std::pair<QDateTime, const char *> presets[] = {{PickupDate, "pickup_date"}, {DeliveryDate, "delivery_date"}};
    for (const auto &[preset, field] : presets) {
        // An invalid preset means that the caller gave none. With a valid pickup preset on a
        // record that has a pickup date but no delivery date, neither field changes unless a
        // delivery preset is given as well.
        if (!preset.isValid() || !empty(adsMaster->FieldByName(QLatin1String(field))))
            continue;
        // The record enters edit mode only when a date is really filled, so opening it without a
        // usable preset leaves it unchanged.
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        adsMaster->FieldByName(QLatin1String(field))->SetValue(preset);
    }
}

// Gives a new record its id, vehicle, yards and request date. InventoryId and YardId must have
// been set by the caller before this runs.
void TfrmEditInternalChargeBase::SetNewRecordDefaults()
{
    TfrmEditData::SetNewRecordDefaults();
    // The id is drawn from the sequence here, before the record is stored, rather than read back
    // afterwards.
    const qint64 id = TdmMain::DrawKey(adsMaster->Connection(), QStringLiteral("seq_pl_inventory_internal"));
    // Source and destination both start as the vehicle's yard, and the user changes the
    // destination. A YardId of 0 is stored as null, not as a yard numbered 0. The invalid QTime in
    // the request date makes it midnight of the current day.
    const auto set = [this](const char *field, const QVariant &value) { adsMaster->FieldByName(QLatin1String(field))->SetValue(value); };
    set("id", id);
    set("inventory_id", InventoryId);
    set("dest_yard_id", YardId > 0 ? QVariant(YardId) : QVariant());
    set("source_yard_id", YardId > 0 ? QVariant(YardId) : QVariant());
    set("request_date", QDateTime(QDate::currentDate(), QTime()));
    // An editor without a kind leaves type_id out instead of storing 0.
    if (TypeId > 0)
        set("type_id", TypeId);
}

// A field that does not exist counts as empty too, and so does a text of blanks only.
bool TfrmEditInternalChargeBase::empty(const TField *field)
{
    return !field || field->IsNull() || field->AsString().trimmed().isEmpty();
}

// Checks the required boxes in a fixed order and stops at the first empty one, so the user is led
// through them one at a time. Request date and destination yard are required in every variant,
// even where they are read only; the rest depends on Configure.
bool TfrmEditInternalChargeBase::ValidateData()
{
    // With no record there is nothing to check, and the window is not held open.
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return true;
    // Clearing the messages goes with the empty ShowValidationMessages: the moved focus is the
    // whole answer to the user.
    const auto refuse = [this](QWidget *box) {
        ValidationMessages.clear();
        box->setFocus();
        return false;
    };
    const auto field = [this](const char *name) { return adsMaster->FieldByName(QLatin1String(name)); };
    if (empty(field("request_date")))
        return refuse(edRequestDate);
    if (empty(field("dest_yard_id")))
        return refuse(cmbDestYard);
    if (m_needsTower && empty(field("tower_id")))
        return refuse(cmbTower);
    // Payment and reimbursement use the same box for their date, so both checks send the focus to
    // edPaidDate.
    if (m_paid == TPaidGroup::Payment && empty(field("paid_date")))
        return refuse(edPaidDate);
    if (m_paid == TPaidGroup::Reimbursement && empty(field("reimbursment_date")))
        return refuse(edPaidDate);
    return true;
}

// Returns the edited values to the caller through the members that carried the presets in. YardId
// therefore changes its meaning here, from the vehicle's yard to the record's destination, and a
// caller that needs the old one has to keep it.
void TfrmEditInternalChargeBase::AfterFinishEdit()
{
    TfrmEditData::AfterFinishEdit();
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    const auto date = [this](const char *name) {
        const TField *field = adsMaster->FieldByName(QLatin1String(name));
        // A null date becomes an invalid QDateTime, the same sign for "none" that the presets use.
        return field->IsNull() ? QDateTime() : field->AsDateTime();
    };
    YardId = adsMaster->FieldByName(QStringLiteral("dest_yard_id"))->AsInteger();
    PickupDate = date("pickup_date");
    DeliveryDate = date("delivery_date");
}

// Runs before a line is posted and copies the two accounts stored with its name. The search moves
// the cursor of adsLineNames, which does no harm as the pick list was copied from it earlier.
void TfrmEditInternalChargeBase::setLineAccounts()
{
    const QString name = adsLines->FieldByName(QStringLiteral("charge_name"))->AsString();
    // A name typed freely, with no match in the list, leaves the account fields as they are.
    if (!adsLineNames->Active() || !adsLineNames->Locate(QStringLiteral("sdesc"), name))
        return;
    // Both accounts are cut to kAccountWidth, so a value of 120 characters is stored as its first
    // 100.
    adsLines->FieldByName(QStringLiteral("internal_account"))
        ->SetValue(adsLineNames->FieldByName(QStringLiteral("svalue1"))->AsString().left(kAccountWidth));
    adsLines->FieldByName(QStringLiteral("internal_account_class"))
        ->SetValue(adsLineNames->FieldByName(QStringLiteral("svalue2"))->AsString().left(kAccountWidth));
}

TfrmEditInternalTowCharge::TfrmEditInternalTowCharge(QWidget *parent, TdmMain *dataModule)
    : TfrmEditInternalChargeBase(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditInternalTowCharge"));
    // The kind does two jobs: it is stored as type_id of a new record and it selects the line
    // names offered.
    TypeId = 1;
    Configure(QStringLiteral("Edit Internal Tow In Charge"), true, true, true, TPaidGroup::None);
}

// Adds the members that only this variant has, so a second use of the editor cannot carry over
// amounts or a tow company from the first.
void TfrmEditInternalTowCharge::ClearMembers()
{
    TfrmEditInternalChargeBase::ClearMembers();
    TowerId = 0;
    RequestDate = QDateTime();
    TowFee = Money();
    AdvCharges = Money();
}

// Runs after the base, whose defaults it refines: the request date falls back to midnight of the
// current day when the caller gave none, while pickup and delivery dates without a value are set
// to null.
void TfrmEditInternalTowCharge::SetNewRecordDefaults()
{
    TfrmEditInternalChargeBase::SetNewRecordDefaults();
    const auto set = [this](const char *field, const QVariant &value) { adsMaster->FieldByName(QLatin1String(field))->SetValue(value); };
    set("tower_id", TowerId > 0 ? QVariant(TowerId) : QVariant());
    if (RequestDate.isValid())
        set("request_date", RequestDate);
    set("pickup_date", PickupDate.isValid() ? QVariant(PickupDate) : QVariant());
    set("delivery_date", DeliveryDate.isValid() ? QVariant(DeliveryDate) : QVariant());
}

// The two lines are inserted directly, one statement each, and not through adsLines, so
// setLineAccounts does not run for them. The base call must come first, because the lines need the
// record's Key.
void TfrmEditInternalTowCharge::PrepareData()
{
    TfrmEditInternalChargeBase::PrepareData();
    // An existing record is left alone; otherwise each opening would add the copied lines again.
    if (!InsertMode || Key.isNull())
        return;
    // The vehicle's tow fee and the advance charges the yard pays the tow company become the
    // new record's first lines, once the record is stored.
    const std::tuple<Money, const char *, const char *> copies[] = {
        {TowFee, "Tow Fee", "Tow Fee Copied From the Vehicle Record"},
        {AdvCharges, "Advanced Charges", "Adv.Charges Copied From the Vehicle Adv.Charges"}};
    QStringList failures;
    for (const auto &[amount, name, comment] : copies) {
        // A zero amount gives no line: with a tow fee of 75.00 and no advance charges, only "Tow
        // Fee" is inserted.
        if (amount.isZero())
            continue;
        TAstaClientDataSet line(nullptr, adsMaster->Connection());
        line.SetSQL(QStringLiteral("insert into pl_inventory_internal_charges (internal_id, charge_name, amount, comments) "
                                   "values (:id, :name, :amount, :text)"));
        line.ParamByName(QStringLiteral("id"))->SetValue(Key);
        line.ParamByName(QStringLiteral("name"))->SetValue(QLatin1String(name));
        line.ParamByName(QStringLiteral("amount"))->SetAsMoney(amount);
        line.ParamByName(QStringLiteral("text"))->SetValue(QLatin1String(comment));
        try {
            // A statement that reports anything but one row counts as a failure just like an
            // exception. Either way the loop goes on, so one bad line does not cost the other.
            if (line.ExecSQL() != 1)
                failures << QStringLiteral("%1: not stored").arg(QLatin1String(name));
        } catch (const ZException &error) {
            failures << QStringLiteral("%1: %2").arg(QLatin1String(name), error.message());
        }
    }
    // The record stays without the line that failed; the user hears which.
    if (!failures.isEmpty())
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("A copied charge line could not be stored:\n") + failures.join(QLatin1Char('\n')));
}

TfrmEditInternalRelocationCharge::TfrmEditInternalRelocationCharge(QWidget *parent, TdmMain *dataModule)
    : TfrmEditInternalChargeBase(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditInternalRelocationCharge"));
    // Only the kind and the caption set this editor apart from the tow out editor: all is editable
    // and the tow company is required.
    TypeId = 2;
    Configure(QStringLiteral("Edit Internal Relocation Charge"), true, true, true, TPaidGroup::None);
}

TfrmEditInternalTowOutCharge::TfrmEditInternalTowOutCharge(QWidget *parent, TdmMain *dataModule)
    : TfrmEditInternalChargeBase(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditInternalTowOutCharge"));
    // Kind 3 has to agree with the type switch in the charges window, which picks this class for
    // such records.
    TypeId = 3;
    Configure(QStringLiteral("Edit Internal Tow Out Charge"), true, true, true, TPaidGroup::None);
}

// TypeId stays 0, since this editor opens stored records and neither creates them nor edits lines.
// As the record is not editable, LoadData ignores date presets here, while ValidateData still
// insists on the payment date.
TfrmEditInternalPayment::TfrmEditInternalPayment(QWidget *parent, TdmMain *dataModule)
    : TfrmEditInternalChargeBase(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditInternalPayment"));
    Configure(QStringLiteral("Edit Payment Info"), false, false, false, TPaidGroup::Payment);
}

// The mirror of the payment editor: the same boxes are bound to the reimbursement columns, and the
// required date is reimbursment_date.
TfrmEditInternalReimbursment::TfrmEditInternalReimbursment(QWidget *parent, TdmMain *dataModule)
    : TfrmEditInternalChargeBase(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditInternalReimbursment"));
    Configure(QStringLiteral("Edit Reimbursment Info"), false, false, false, TPaidGroup::Reimbursement);
}

// The payment editor already locks the record and its lines; locking the three payment boxes as
// well leaves nothing to change. The caption is set after the base constructor, which would
// otherwise leave its own.
TfrmViewInternalCharge::TfrmViewInternalCharge(QWidget *parent, TdmMain *dataModule)
    : TfrmEditInternalPayment(parent, dataModule)
{
    setObjectName(QStringLiteral("frmViewInternalCharge"));
    setWindowTitle(QStringLiteral("View Internal Charge"));
    for (TFieldDataLink *link : {&edPaidDate->DataLink(), &edPaidDocument->DataLink(), &edPaidComments->DataLink()})
        link->SetReadOnly(true);
}

// The record stays editable, so date presets apply, but the tow company box is disabled and not
// required, and the lines cannot be changed.
TfrmEditInternalChargeDates::TfrmEditInternalChargeDates(QWidget *parent, TdmMain *dataModule)
    : TfrmEditInternalChargeBase(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditInternalChargeDates"));
    Configure(QStringLiteral("Edit Internal Charge Dates"), true, false, false, TPaidGroup::None);
}
