/*
 * Runs the two dialogs that add and edit a row of pl_vendor_payment, on top of one table of
 * payment kinds that also supplies texts to the payment list. The shared base builds the boxes and
 * checks the input, while each dialog decides which row the master data set holds. PrepareData
 * opens that data set by its Key parameter, and LoadData relies on it being open to append a new
 * row or start editing the found one. The caller of the add dialog must set the vehicle, type and
 * amount first, because LoadData and SetNewRecordDefaults read them.
 */
#include "accounting/vehiclepaymenteditors.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QDate>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <functional>

const QList<TVendorPaymentKind> &VendorPaymentKinds()
{
    // The numbers are the values stored in the payment's type column. Each network kind runs
    // opposite to its vehicle counterpart: 1 is outgoing and 11 incoming, 2 incoming and 12
    // outgoing, 3 incoming and 13 outgoing.
    static const QList<TVendorPaymentKind> kinds = {
        {1, "Proceeds From Sale", false, "Add Outgoing Proceed Result Payment"},
        {2, "Advanced Charges", true, "Add Incoming Advanced Charges Payment"},
        {3, "Loss On Sale", true, "Add Incoming LOS Result Payment"},
        {11, "Network Proceeds", true, "Add Incoming Network Proceed Result Payment"},
        {12, "Network Adv.Charges", false, "Add Outgoing Network Advanced Charges Payment"},
        {13, "Network Loss On Sale", false, "Add Outgoing Network LOS Result Payment"},
    };
    return kinds;
}

const TVendorPaymentKind *VendorPaymentKind(int type)
{
    // The loop refers to the elements of the static list itself, so the returned pointer stays
    // valid after the call. A copied loop variable would leave it dangling.
    for (const TVendorPaymentKind &kind : VendorPaymentKinds())
        if (kind.type == type)
            return &kind;
    return nullptr;
}

bool ValidPaymentDocNumber(const QString &number)
{
    // Only ASCII digits pass. "0012345678" is accepted with its ten characters, while an empty
    // text, "12-34" or eleven digits fail. Blanks around the number are trimmed before the match,
    // so callers must trim again before they store it.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    return digits.match(number.trimmed()).hasMatch();
}

namespace {

bool emptyText(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

TfrmVendorPaymentEditor::TfrmVendorPaymentEditor(QWidget *parent, TdmMain *dataModule, Layout layout)
    : TfrmEditCompanyEntry(parent, dataModule)
    , adsPaymentTypes(Named("adsPaymentTypes", new TAstaClientDataSet(this)))
{
    resize(460, 250);
    adsMaster->SetSQL(QStringLiteral("select P.* from pl_vendor_payment P where P.id = :Key"));
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    adsMaster->UpdateTableName = QStringLiteral("pl_vendor_payment");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    adsPaymentTypes->SetSQL(QStringLiteral("select id, name from pl_payment_type where id in (1, 2, 3, 4, 5, 8, 9) order by id"));

    // The rows in the order the editor lays them out: the add editor puts what the payment is
    // for before its amount, the edit editor the amount after the number.
    auto *panel = new QWidget(pnlClient);
    auto *rows = new TFormRows(panel);
    panel->setLayout(rows);
    // Each entry creates one row when called, so the map's own order doesn't matter. The lambdas
    // capture the constructor's locals by reference and must not outlive it.
    const QHash<QString, std::function<void()>> row = {
        {QStringLiteral("number"),
         [&] {
             edtDocNumber = rows->AddField<TDBEdit>(QStringLiteral("Document #:"), "edtDocNumber", adsMaster, QStringLiteral("num"));
             edtDocNumber->setMaxLength(10);
         }},
        {QStringLiteral("date"),
         [&] { edtDate = rows->AddField<TDBDateEdit>(QStringLiteral("Payment Date:"), "edtDate", adsMaster, QStringLiteral("the_date")); }},
        {QStringLiteral("amount"),
         [&] {
             edtAmount = rows->AddField<TDBEdit>(QStringLiteral("Amount:"), "edtAmount", adsMaster, QStringLiteral("amount"));
             edtAmount->setAccessibleName(QStringLiteral("Amount"));
         }},
        {QStringLiteral("description"),
         [&] {
             edtDescription = rows->AddField<TDBEdit>(QStringLiteral("Description:"), "edtDescription", adsMaster, QStringLiteral("description"));
             edtDescription->setMaxLength(100);
         }},
        {QStringLiteral("for"), [&] { txtPaymentFor = rows->Add(QStringLiteral("Payment For:"), Named("txtPaymentFor", new QLabel(panel))); }},
        {QStringLiteral("type"),
         [&] {
             cmbPaymentType = rows->AddField<TDBLookupCombo>(QStringLiteral("Payment Type:"), "cmbPaymentType", adsMaster,
                                                             QStringLiteral("payment_type_id"));
             cmbPaymentType->SetLookup(adsPaymentTypes, QStringLiteral("id"), QStringLiteral("name"));
         }}};
    // Both lists must name all six rows. A name left out would leave its widget pointer unset for
    // ValidateData and LoadData, and a name the map doesn't know would yield an empty function,
    // which throws when called.
    const QStringList order = layout == Layout::Edit
                                  ? QStringList{QStringLiteral("number"), QStringLiteral("amount"), QStringLiteral("date"),
                                                QStringLiteral("description"), QStringLiteral("for"), QStringLiteral("type")}
                                  : QStringList{QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("for"),
                                                QStringLiteral("amount"), QStringLiteral("description"), QStringLiteral("type")};
    for (const QString &name : order)
        row.value(name)();
    auto *column = new QVBoxLayout(pnlClient);
    column->addWidget(panel);
    column->addStretch(1);
}

bool TfrmVendorPaymentEditor::ValidateData()
{
    // The message of an earlier attempt is dropped first, otherwise ShowValidationMessages would
    // repeat it when this attempt fails merely because a box is empty.
    m_invalid.clear();
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return false;
    QWidget *focus = nullptr;
    // The first failing check wins and decides the focus. The digits check comes last, so its
    // message appears only once nothing is missing. A disabled payment type is not checked, which
    // is how the edit dialog gets past that test.
    if (emptyText(edtDocNumber->text()))
        focus = edtDocNumber;
    else if (adsMaster->FieldByName(QStringLiteral("the_date"))->IsNull())
        focus = edtDate;
    else if (emptyText(edtAmount->text()))
        focus = edtAmount;
    else if (cmbPaymentType->isEnabled() && MasterInteger("payment_type_id") == 0)
        focus = cmbPaymentType;
    else if (!ValidPaymentDocNumber(edtDocNumber->text())) {
        m_invalid = QStringLiteral("Payment Document # must be digits only, at most 10.");
        focus = edtDocNumber;
    }
    // Nothing was refused, so the number is known to be one to ten digits, which fits a 64-bit
    // integer: "0012345" is stored as "12345" and "000" as "0".
    if (!focus) {
        // The number is kept as the whole number it is: leading zeros go.
        adsMaster->FieldByName(QStringLiteral("num"))->SetValue(QString::number(edtDocNumber->text().trimmed().toLongLong()));
        return TfrmEditCompanyEntry::ValidateData();
    }
    focus->setFocus();
    return false;
}

// Depends on ValidateData having run before, since that is where m_invalid is filled, and only for
// a malformed document number.
void TfrmVendorPaymentEditor::ShowValidationMessages()
{
    // An empty box says nothing: the focus on it tells what is missing.
    if (!m_invalid.isEmpty())
        Interaction().Warn(this, windowTitle(), m_invalid);
}

TfrmInsertResultCheck::TfrmInsertResultCheck(QWidget *parent, TdmMain *dataModule)
    : TfrmVendorPaymentEditor(parent, dataModule, Layout::Add)
{
    setObjectName(QStringLiteral("frmInsertResultCheck"));
    setWindowTitle(QStringLiteral("Add Vendor Payment"));
}

void TfrmInsertResultCheck::PrepareData()
{
    // The qualified call goes straight to TfrmEditBase, so the connection and the key are set here
    // by hand.
    TfrmEditBase::PrepareData();
    if (DataModule() && DataModule()->DataConnection())
        adsMaster->SetConnection(DataModule()->DataConnection());
    adsMaster->Close();
    // Key 0 is not meant to find a payment. The query is opened so that LoadData has an open data
    // set with the table's fields to append to.
    adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(0);
    if (adsMaster->Connection())
        adsMaster->Open();
}

void TfrmInsertResultCheck::LoadData()
{
    OpenLookup(adsPaymentTypes);
    const TVendorPaymentKind *kind = VendorPaymentKind(Type);
    setWindowTitle(kind ? QLatin1String(kind->addCaption) : QStringLiteral("Add Vendor Payment"));
    txtPaymentFor->setText(kind ? QLatin1String(kind->text) : QString());
    // Without an open data set no row is appended, and ValidateData then refuses OK because it
    // tests the same state.
    if (adsMaster->Active()) {
        adsMaster->Append();
        SetNewRecordDefaults();
    }
    // The preset reads with its cents, as a check shows it.
    edtAmount->setText(Amount.rounded().toDecimalText());
    edtDocNumber->setFocus();
}

// Must run after Append, as it writes into the current row. The direction comes from the kind, not
// from the user: type 2 stores incoming 1, type 1 stores 0. A filled manually_entered is what
// makes the payment list show the row as not automatic.
void TfrmInsertResultCheck::SetNewRecordDefaults()
{
    const TVendorPaymentKind *kind = VendorPaymentKind(Type);
    const auto set = [this](const char *field, const QVariant &value) { adsMaster->FieldByName(QLatin1String(field))->SetValue(value); };
    set("inventory_id", InventoryId);
    set("type", Type);
    set("incoming", kind && kind->incoming ? 1 : 0);
    set("the_date", QDateTime(QDate::currentDate(), QTime()));
    adsMaster->FieldByName(QStringLiteral("amount"))->SetAsMoney(Amount.rounded());
    set("description", kind ? QLatin1String(kind->text) : QString());
    set("payment_type_id", 2);
    set("manually_entered", QDateTime::currentDateTime());
    set("pool_id", DataModule() ? DataModule()->Session.PoolId : 0);
    set("user_id", DataModule() ? DataModule()->Session.UserId : 0);
}

TfrmEditCheck::TfrmEditCheck(QWidget *parent, TdmMain *dataModule)
    : TfrmVendorPaymentEditor(parent, dataModule, Layout::Edit)
{
    setObjectName(QStringLiteral("frmEditCheck"));
    setWindowTitle(QStringLiteral("Edit Vendor Payment"));
    // Only an open payment is edited here; a receipt's payment changes with its receipt.
    adsMaster->SetSQL(QStringLiteral("select P.* from pl_vendor_payment P where P.id = :Key and coalesce(P.receipt_id, 0) = 0"));
    // The parameter was typed for the base class's statement, so the type is given again after the
    // SQL is replaced.
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);
    // Disabling the box also takes the payment type out of ValidateData's required fields, so an
    // old payment without one can still be saved.
    cmbPaymentType->setEnabled(false);
}

void TfrmEditCheck::keyPressEvent(QKeyEvent *event)
{
    // Here F12 is OK from any box of the form, the amount box the editor opens in included;
    // what was typed into the box counts, as when the box is left for the OK button.
    if (event->key() == Qt::Key_F12) {
        if (auto *box = qobject_cast<QLineEdit *>(focusWidget()))
            Q_EMIT box->editingFinished();
        // LoadData disables OK when no open payment was found, so F12 must respect that state. The
        // key is consumed either way and doesn't reach the base class.
        if (btnOk->isEnabled())
            btnOk->click();
        return;
    }
    TfrmVendorPaymentEditor::keyPressEvent(event);
}

void TfrmEditCheck::PrepareData()
{
    TfrmEditBase::PrepareData();
    if (DataModule() && DataModule()->DataConnection())
        adsMaster->SetConnection(DataModule()->DataConnection());
    adsMaster->Close();
    // The statement also demands an empty or zero receipt_id, so a payment put on a receipt since
    // the list was read comes back as no row.
    adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(Key);
    if (adsMaster->Connection())
        adsMaster->Open();
}

void TfrmEditCheck::LoadData()
{
    OpenLookup(adsPaymentTypes);
    const bool found = adsMaster->Active() && !adsMaster->IsEmpty();
    const int type = int(MasterInteger("type"));
    // Only types 1 to 3 are looked up, and these are in the kinds table, so the pointer can be
    // used without a null test. Network types such as 11 read "Other".
    txtPaymentFor->setText(type >= 1 && type <= 3 ? QLatin1String(VendorPaymentKind(type)->text) : QStringLiteral("Other"));
    btnOk->setEnabled(found);
    if (!found) {
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("This payment is no longer open: a receipt holds it or it is gone."));
        return;
    }
    // The row is put into edit state before the user reaches a box, and the amount is selected so
    // that typing replaces it.
    adsMaster->Edit();
    edtAmount->setFocus();
    edtAmount->selectAll();
}
