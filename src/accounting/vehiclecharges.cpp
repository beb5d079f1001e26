#include "accounting/vehiclecharges.h"

#include "frame/bases/listonly.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The charge types of a vehicle: filter caption and type id.
const QList<std::pair<const char *, int>> kVehicleChargeTypes = {
    {"Advance Charges", 5}, {"Tow Charges", 50}, {"Auction Charges", 6}};

const QString kBilledVehicleQuestion = QStringLiteral(
    "The Vehicle IS SOLD and VENDOR IS BILLED!\r\n\r\nChanging any charge(s) may cause WRONG PROCEED RESULT!\r\nIf you have to "
    "change/insert/delete any charge(s), you must fix the results as well.\r\n\r\nDo You Really Want to procced?");

} // namespace

TfrmEditCharge::TfrmEditCharge(QWidget *parent)
    : QDialog(parent)
    , edDate(Named("edDate", new QDateEdit(this)))
    , cmbChargeType(Named("cmbChargeType", new QComboBox(this)))
    , edChargeName(Named("edChargeName", new QLineEdit(this)))
    , edAmount(Named("edAmount", new QDoubleSpinBox(this)))
    , btnOk(NamedButton(this, "btnOk", QStringLiteral("OK")))
    , btnCancel(NamedButton(this, "btnCancel", QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmEditCharge"));
    setWindowTitle(QStringLiteral("Edit Charge"));
    edDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    edDate->setCalendarPopup(true);
    for (const auto &[caption, type] : kVehicleChargeTypes)
        cmbChargeType->addItem(QLatin1String(caption), type);
    edChargeName->setMaxLength(100);
    // The column's range: numeric(12, 2); credits are negative amounts.
    edAmount->setDecimals(2);
    edAmount->setRange(-9999999999.99, 9999999999.99);
    edAmount->setGroupSeparatorShown(true);
    auto *rows = new TFormRows(this);
    rows->Add(QStringLiteral("Date"), edDate);
    rows->Add(QStringLiteral("Charge Type"), cmbChargeType);
    rows->Add(QStringLiteral("Charge Name"), edChargeName);
    rows->Add(QStringLiteral("Amount"), edAmount);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(ButtonRow({}, {btnOk, btnCancel}));
    btnOk->setDefault(true);
    btnOk->setShortcut(Qt::Key_F12);
    connect(btnOk, &QPushButton::clicked, this, &TfrmEditCharge::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditCharge::reject);
    // Another type starts the charge over: its name and amount belong to the old type.
    connect(cmbChargeType, &QComboBox::activated, this, [this] {
        edChargeName->clear();
        edAmount->setValue(0);
    });
}

void TfrmEditCharge::Load(const QDate &date, int typeId, const QString &name, double amount)
{
    edDate->setDate(date.isValid() ? date : QDate::currentDate());
    cmbChargeType->setCurrentIndex(cmbChargeType->findData(typeId));
    edChargeName->setText(name);
    edAmount->setValue(amount);
    if (typeId == 0) {
        cmbChargeType->setFocus();
    } else {
        edAmount->setFocus();
        edAmount->selectAll();
    }
}

int TfrmEditCharge::ChargeTypeId() const
{
    return cmbChargeType->currentIndex() < 0 ? 0 : cmbChargeType->currentData().toInt();
}

void TfrmEditCharge::accept()
{
    if (ChargeTypeId() == 0) {
        cmbChargeType->setFocus();
        return;
    }
    if (edChargeName->text().trimmed().isEmpty()) {
        edChargeName->setFocus();
        return;
    }
    QDialog::accept();
}

TfrmEditCharges::TfrmEditCharges(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsCar(Named("adsCar", new TAstaClientDataSet(this)))
    , adsCharge(Named("adsCharge", new TAstaClientDataSet(this)))
    , btnAddCharge(NamedButton(pnlTop, "btnAddCharge", QStringLiteral("Add Charge..."), QStringLiteral("Add a charge")))
    , btnEditCharge(NamedButton(pnlTop, "btnEditCharge", QStringLiteral("Edit Charge..."), QStringLiteral("Edit the charge")))
    , btnDeleteCharge(NamedButton(pnlTop, "btnDeleteCharge", QStringLiteral("Delete Charge..."), QStringLiteral("Delete the charge")))
    , actAddCharge(Named("actAddCharge", new QAction(QStringLiteral("Add Charge..."), this)))
    , actEditCharge(Named("actEditCharge", new QAction(QStringLiteral("Edit Charge..."), this)))
    , actDeleteCharge(Named("actDeleteCharge", new QAction(QStringLiteral("Delete Charge..."), this)))
    , frmEditCharge(new TfrmEditCharge(this))
{
    setObjectName(QStringLiteral("frmEditCharges"));
    setWindowTitle(QStringLiteral("Charges"));
    resize(860, 460);
    adsMaster->SetSQL(QStringLiteral(
        "select C.id, C.inventory_id, C.charge_date, C.charge_type_id, decode(C.charge_type_id, 5, 'Advance Charges', 6, 'Auction Charges', "
        "50, 'Tow Charges') as charge_type_name, C.charge_name, C.amount, "
        "case when nvl(C.closed_id, 0) <> 0 then 'Perf:VFP' end as auto_type "
        "from pl_inventory_charges C where C.inventory_id = :id order by C.charge_type_id, C.charge_date desc, C.charge_name"));
    adsCar->SetSQL(QStringLiteral("select nvl(I.vfp_id, 0) as vfp_id, (select P.id from pl_vfp P where P.id = I.vfp_id) as real_vfp_id, "
                                  "I.sale_date, I.vendor_billed_date from pl_inventory I where I.id = :id"));
    adsCar->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    SequenceName = QStringLiteral("seq_pl_inventory_charges");
    SetColumns({{QStringLiteral("charge_date"), QStringLiteral("Date")},
                {QStringLiteral("charge_type_name"), QStringLiteral("Charge Type")},
                {QStringLiteral("charge_name"), QStringLiteral("Charge Name")},
                {QStringLiteral("amount"), QStringLiteral("Amount")},
                {QStringLiteral("auto_type"), QStringLiteral("Created By")}});
    ShowListOnly(this);
    lblFooter = Named("lblFooter", new QLabel(pnlBottom));
    static_cast<QHBoxLayout *>(pnlBottom->layout())->insertWidget(0, lblFooter);
    ShowError = [this](const QString &text) { QMessageBox::critical(this, QStringLiteral("Error"), text); };
    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    for (QPushButton *button : {btnAddCharge, btnEditCharge, btnDeleteCharge})
        top->addWidget(button);
    actAddCharge->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actEditCharge->setShortcut(Qt::Key_F2);
    actDeleteCharge->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    addActions({actAddCharge, actEditCharge, actDeleteCharge});
    connect(actAddCharge, &QAction::triggered, this, &TfrmEditCharges::AddCharge);
    connect(actEditCharge, &QAction::triggered, this, &TfrmEditCharges::EditCharge);
    connect(actDeleteCharge, &QAction::triggered, this, &TfrmEditCharges::DeleteCharge);
    connect(btnAddCharge, &QPushButton::clicked, actAddCharge, &QAction::trigger);
    connect(btnEditCharge, &QPushButton::clicked, actEditCharge, &QAction::trigger);
    connect(btnDeleteCharge, &QPushButton::clicked, actDeleteCharge, &QAction::trigger);
    connect(Grid, &QAbstractItemView::doubleClicked, actEditCharge, &QAction::trigger);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditCharges::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, &TfrmEditCharges::updateActions);
    connect(cmbFilter, &QComboBox::activated, this, &TfrmEditCharges::UpdateFooter);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditCharges::UpdateFooter);
    ReloadFilters();
}

void TfrmEditCharges::AddFilters()
{
    TfrmEditGrid::AddFilters();
    for (const auto &[caption, type] : kVehicleChargeTypes)
        AddFilter(QLatin1String(caption), QStringLiteral("CHARGE_TYPE_ID=%1").arg(type));
}

int TfrmEditCharges::Execute(int inventoryId)
{
    PlanId = 0;
    VendorNotBilled = true;
    TdmMain *dm = DataModule();
    if (dm) {
        adsCar->SetConnection(dm->DataConnection());
        adsCar->Close();
        adsCar->ParamByName(QStringLiteral("id"))->SetValue(inventoryId);
        adsCar->Open();
        if (!adsCar->IsEmpty()) {
            const qint64 plan = adsCar->FieldByName(QStringLiteral("vfp_id"))->AsInteger();
            if (plan != 0 && plan == adsCar->FieldByName(QStringLiteral("real_vfp_id"))->AsInteger())
                PlanId = plan;
            VendorNotBilled = adsCar->FieldByName(QStringLiteral("vendor_billed_date"))->IsNull();
        }
    }
    if (PlanId == 0) {
        ShowError(QStringLiteral("The Vehicle DOES NOT HAVE Correct Vendor Fee Plan SET!\r\nPlease, Check Vendor Fee Plan TAB on Car "
                                 "Edit Screen."));
        return ModalResult::Cancel;
    }
    adsMaster->Close();
    return TfrmEditGrid::Execute(inventoryId);
}

void TfrmEditCharges::UpdateFooter()
{
    lblFooter->clear();
    if (!adsMaster->Connection() || Id <= 0)
        return;
    const int index = cmbFilter->currentIndex();
    const int type = index > 0 && index <= kVehicleChargeTypes.size() ? kVehicleChargeTypes.at(index - 1).second : 0;
    adsTemp->SetConnection(adsMaster->Connection());
    adsTemp->Close();
    // adsTemp also serves the sequence of new charges: the footer's query is set each time.
    adsTemp->SetSQL(QStringLiteral("select count(1) as cnt, sum(amount) as amt from pl_inventory_charges where inventory_id = :id "
                                   "and (0 = :type_id or charge_type_id = :type_id)"));
    for (TParam *param : adsTemp->Params())
        param->SetDataType(ParamType::Integer);
    adsTemp->ParamByName(QStringLiteral("id"))->SetValue(Id);
    adsTemp->ParamByName(QStringLiteral("type_id"))->SetValue(type);
    adsTemp->Open();
    const QLocale locale;
    const TField *count = adsTemp->FieldByName(QStringLiteral("cnt"));
    const TField *sum = adsTemp->FieldByName(QStringLiteral("amt"));
    lblFooter->setText(QStringLiteral("Charges: %1, Amount: $%2")
                           .arg(locale.toString(count->AsInteger()), locale.toString(sum->IsNull() ? 0.0 : sum->AsFloat(), 'f', 2)));
    adsTemp->Close();
}

bool TfrmEditCharges::confirmBilledChange()
{
    return VendorNotBilled
           || QMessageBox::question(this, QStringLiteral("Confirmation"), kBilledVehicleQuestion, QMessageBox::Yes | QMessageBox::No)
                  == QMessageBox::Yes;
}

void TfrmEditCharges::bindEditedCharge()
{
    adsCharge->ParamByName(QStringLiteral("charge_type_id"))->SetValue(frmEditCharge->ChargeTypeId());
    adsCharge->ParamByName(QStringLiteral("charge_name"))->SetValue(frmEditCharge->edChargeName->text().trimmed());
    adsCharge->ParamByName(QStringLiteral("amount"))->SetValue(frmEditCharge->edAmount->value());
    adsCharge->ParamByName(QStringLiteral("charge_date"))->SetValue(frmEditCharge->edDate->date().startOfDay());
}

qint64 TfrmEditCharges::runChargeStatement()
{
    qint64 rows = -1;
    adsCharge->SetConnection(adsMaster->Connection());
    attempt([this, &rows] { rows = adsCharge->ExecSQL(); });
    return rows;
}

void TfrmEditCharges::AddCharge()
{
    if (!adsMaster->Active() || !confirmBilledChange())
        return;
    frmEditCharge->Load(QDate::currentDate(), 0, QString(), 0);
    if (frmEditCharge->exec() != QDialog::Accepted)
        return;
    qint64 id = 0;
    if (!attempt([this, &id] { id = NextSequenceValue(SequenceName); }))
        return;
    adsCharge->SetSQL(QStringLiteral("insert into pl_inventory_charges (id, inventory_id, charge_type_id, charge_name, amount, charge_date) "
                                     "values (:id, :inventory_id, :charge_type_id, :charge_name, :amount, :charge_date)"));
    adsCharge->ParamByName(QStringLiteral("id"))->SetValue(id);
    adsCharge->ParamByName(QStringLiteral("inventory_id"))->SetValue(Id);
    bindEditedCharge();
    if (runChargeStatement() < 0)
        return;
    actRefreshGridExecute();
    adsMaster->Locate(IdFieldName, id);
}

void TfrmEditCharges::EditCharge()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty() || !confirmBilledChange())
        return;
    const qint64 id = adsMaster->FieldByName(IdFieldName)->AsInteger();
    frmEditCharge->Load(adsMaster->FieldByName(QStringLiteral("charge_date"))->AsDateTime().date(),
                        int(adsMaster->FieldByName(QStringLiteral("charge_type_id"))->AsInteger()),
                        adsMaster->FieldByName(QStringLiteral("charge_name"))->AsString(),
                        adsMaster->FieldByName(QStringLiteral("amount"))->AsFloat());
    if (frmEditCharge->exec() != QDialog::Accepted)
        return;
    adsCharge->SetSQL(QStringLiteral("update pl_inventory_charges set charge_type_id = :charge_type_id, charge_name = :charge_name, "
                                     "amount = :amount, charge_date = :charge_date where id = :id"));
    bindEditedCharge();
    adsCharge->ParamByName(QStringLiteral("id"))->SetValue(id);
    // A charge another session deleted meanwhile is not there to change: say so.
    if (runChargeStatement() == 0)
        refuse(QStringLiteral("The charge was not saved: it is no longer there."));
    actRefreshGridExecute();
}

void TfrmEditCharges::DeleteCharge()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty() || !confirmBilledChange())
        return;
    if (QMessageBox::question(this, QStringLiteral("Delete Record ..."), QStringLiteral(" Do you really want to delete this charge?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    adsCharge->SetSQL(QStringLiteral("delete from pl_inventory_charges where id = :id"));
    adsCharge->ParamByName(QStringLiteral("id"))->SetValue(adsMaster->FieldByName(IdFieldName)->AsInteger());
    runChargeStatement();
    actRefreshGridExecute();
}

void TfrmEditCharges::updateActions()
{
    const bool open = adsMaster->Active();
    const bool row = open && !adsMaster->IsEmpty();
    actAddCharge->setEnabled(open);
    actEditCharge->setEnabled(row);
    actDeleteCharge->setEnabled(row);
    btnAddCharge->setEnabled(open);
    btnEditCharge->setEnabled(row);
    btnDeleteCharge->setEnabled(row);
}
