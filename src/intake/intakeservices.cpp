#include "intake/intakeservices.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/slidepanel.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"
#include "frame/services/mapslinks.h"
#include "frame/bases/listonly.h"
#include "frame/bases/listprompts.h"
#include "intake/intakeeditor.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// ---- Grid windows --------------------------------------------------------------------------

namespace {

// A Cancel button beside the grid window's Ok, closing without a choice.
QPushButton *addCancel(TfrmEditGrid *window)
{
    auto *cancel = NamedButton(window->pnlBottom, "btnCancel", QStringLiteral("Cancel"));
    window->pnlBottom->layout()->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
    return cancel;
}

} // namespace

// ---- TfrmAddressBook -----------------------------------------------------------------------

TfrmAddressBook::TfrmAddressBook(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmAddressBook"));
    setWindowTitle(QStringLiteral("Address Book"));
    resize(820, 480);
    adsMaster->SetSQL(QStringLiteral("select * from pl_address_book where pool_id=:id order by upper(name)"));
    SetColumns({{QStringLiteral("name"), QStringLiteral("Name")},
                {QStringLiteral("contact"), QStringLiteral("Contact")},
                {QStringLiteral("city"), QStringLiteral("City")},
                {QStringLiteral("state"), QStringLiteral("State")},
                {QStringLiteral("county"), QStringLiteral("County")},
                {QStringLiteral("zip"), QStringLiteral("ZIP")},
                {QStringLiteral("phone_business"), QStringLiteral("Phone Business")},
                {QStringLiteral("phone_home"), QStringLiteral("Phone Home")},
                {QStringLiteral("address"), QStringLiteral("Address")},
                {QStringLiteral("fax"), QStringLiteral("FAX")},
                {QStringLiteral("federal_tax_id"), QStringLiteral("Federal Tax ID")},
                {QStringLiteral("code"), QStringLiteral("Code")}});
    // An entry keeps its id when edited; a new one takes the next of the sequence.
    adsMaster->UpdateTableName = QStringLiteral("pl_address_book");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    SequenceName = QStringLiteral("seq_pl_addressbook");
    Grid->SetEditable(false);
    auto *rows = new TFormRows(pnlEdit);
    pnlEdit->setLayout(rows);
    rows->Add(QStringLiteral("Location Type:"), LocationTypeBox(pnlEdit, adsMaster));
    for (const auto &[caption, name, field] :
         {std::tuple{"Name:", "edtName", "name"}, std::tuple{"Contact:", "edtContact", "contact"},
          std::tuple{"Code:", "edtCode", "code"}, std::tuple{"Address:", "edtAddress", "address"},
          std::tuple{"City:", "edtCity", "city"}, std::tuple{"State:", "edtState", "state"}, std::tuple{"ZIP:", "edtZip", "zip"},
          std::tuple{"Phone Business:", "edtPhoneBusiness", "phone_business"},
          std::tuple{"Phone Home:", "edtPhoneHome", "phone_home"}, std::tuple{"FAX:", "edtFax", "fax"},
          std::tuple{"Tax ID:", "edtTaxId", "federal_tax_id"}, std::tuple{"Cross Streets:", "edtXStreets", "xstreets"},
          std::tuple{"Directions:", "edtDirections", "directions"}})
        rows->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(field));
    findChild<TDBEdit *>(QStringLiteral("edtState"))->setMaxLength(2);
    auto *zip = NamedButton(pnlEdit, "btnDecodeZip", QStringLiteral("..."), QStringLiteral("Decode ZIP to the City and State"));
    auto *findZip = NamedButton(pnlEdit, "btnFindZip", QStringLiteral("Find ZIP - Internet"),
                                QStringLiteral("To Find Address Book Entry ZIP on the Internet Web Site..."));
    rows->Add(QString(), new QWidget(pnlEdit))->setLayout(ButtonRow({zip, findZip}));
    btnCancel = addCancel(this);
    // Cancel leaves without storing what is being typed.
    disconnect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (adsMaster->isEditing())
            adsMaster->Cancel();
        reject();
    });
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, [this] {
        adsMaster->FieldByName(QStringLiteral("pool_id"))->SetValue(Id);
        adsMaster->FieldByName(QStringLiteral("business_location"))->SetValue(1);
    });
    const auto field = [this](const char *name) { return adsMaster->FieldByName(QLatin1String(name)); };
    connect(zip, &QPushButton::clicked, this, [this, field] {
        QString city, county, state;
        if (!DataModule() || !DataModule()->DecodeZip(field("zip")->AsString(), city, county, state) || city.isEmpty())
            return;
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        field("city")->SetValue(city);
        field("county")->SetValue(county);
        field("state")->SetValue(state);
    });
    connect(findZip, &QPushButton::clicked, this, [this, field] {
        ShowMap(DataModule(), field("address")->AsString(), field("city")->AsString(), field("state")->AsString(), QString());
    });
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (PickFlag)
            btnOk->click();
    });
    ReloadFilters();
}

void TfrmAddressBook::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Business"), QStringLiteral("business_location=1"));
    AddFilter(QStringLiteral("Residence"), QStringLiteral("business_location=0"));
}

int TfrmAddressBook::PickAddress(int poolId)
{
    PickFlag = true;
    const int result = Execute(poolId);
    PickFlag = false;
    return result == ModalResult::Ok && adsMaster->Active() && !adsMaster->IsEmpty() ? ModalResult::Ok : ModalResult::Cancel;
}

int TfrmAddressBook::Execute(int poolId)
{
    const int result = TfrmEditGrid::Execute(poolId);
    PresetPhoneBusiness.clear();
    PresetPhoneHome.clear();
    return result;
}

void TfrmAddressBook::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    btnCancel->setVisible(PickFlag);
    btnOk->setToolTip(QStringLiteral("OK for Pool #%1...").arg(Id));
    if (!adsMaster->Active())
        return;
    if (!PresetPhoneHome.isEmpty())
        adsMaster->Locate(QStringLiteral("phone_home"), PresetPhoneHome);
    else if (!PresetPhoneBusiness.isEmpty())
        adsMaster->Locate(QStringLiteral("phone_business"), PresetPhoneBusiness);
}

QString TfrmAddressBook::value(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

int TfrmAddressBook::GetBusinessLocation() const
{
    return value("business_location").toInt();
}

// ---- TfrmPickupSchedule --------------------------------------------------------------------

TfrmPickupSchedule::TfrmPickupSchedule(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
    , dtpDate(Named("dtpDate", new QDateEdit(pnlTop)))
    , speStartSlot(Named("speStartSlot", new QSpinBox(pnlTop)))
    , speEndSlot(Named("speEndSlot", new QSpinBox(pnlTop)))
{
    setObjectName(QStringLiteral("frmPickupSchedule"));
    setWindowTitle(QStringLiteral("Pickup Schedule"));
    resize(700, 460);
    adsMaster->SetSQL(QStringLiteral("select I.id, I.ctrl_num, I.year, I.make, I.model, I.location_city, "
                                     "I.sched_pickup_start_time, I.sched_pickup_end_time from pl_inventory I where "
                                     "I.location_id=:id and trunc(I.sched_pickup_date)=:day order by "
                                     "I.sched_pickup_start_time, I.ctrl_num"));
    adsMaster->ParamByName(QStringLiteral("day"))->SetDataType(ParamType::DateTime);
    SetColumns({{QStringLiteral("sched_pickup_start_time"), QStringLiteral("From")},
                {QStringLiteral("sched_pickup_end_time"), QStringLiteral("To")},
                {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                {QStringLiteral("year"), QStringLiteral("Year")},
                {QStringLiteral("make"), QStringLiteral("Make")},
                {QStringLiteral("model"), QStringLiteral("Model")},
                {QStringLiteral("location_city"), QStringLiteral("City")}});
    ShowListOnly(this);
    btnCancel = addCancel(this);
    dtpDate->setDate(QDate::currentDate());
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    for (QSpinBox *slot : {speStartSlot, speEndSlot}) {
        slot->setRange(0, 23);
        slot->setSuffix(QStringLiteral(":00"));
    }
    auto *top = pnlTop->layout();
    top->addWidget(new QLabel(QStringLiteral("Day:"), pnlTop));
    top->addWidget(dtpDate);
    top->addWidget(new QLabel(QStringLiteral("From:"), pnlTop));
    top->addWidget(speStartSlot);
    top->addWidget(new QLabel(QStringLiteral("To:"), pnlTop));
    top->addWidget(speEndSlot);
    connect(dtpDate, &QDateEdit::dateChanged, this, &TfrmPickupSchedule::showDay);
    connect(speStartSlot, &QSpinBox::valueChanged, this, [this](int start) {
        if (speEndSlot->value() < start)
            speEndSlot->setValue(start);
    });
}

void TfrmPickupSchedule::showDay()
{
    adsMaster->ParamByName(QStringLiteral("day"))->SetValue(dtpDate->date().startOfDay());
    if (isVisible())
        actRefreshGridExecute();
}

int TfrmPickupSchedule::run(int yardId, bool pick)
{
    for (QWidget *control : std::initializer_list<QWidget *>{speStartSlot, speEndSlot, btnCancel})
        control->setVisible(pick);
    adsMaster->ParamByName(QStringLiteral("day"))->SetValue(dtpDate->date().startOfDay());
    return TfrmEditGrid::Execute(yardId);
}

int TfrmPickupSchedule::FindPickupTime(int yardId, QDate &date, int &startSlot, int &endSlot)
{
    dtpDate->setDate(date.isValid() ? date : QDate::currentDate());
    speStartSlot->setValue(qBound(0, startSlot, 23));
    speEndSlot->setValue(qBound(0, endSlot, 23));
    if (run(yardId, true) != ModalResult::Ok) {
        date = QDate();
        startSlot = endSlot = 0;
        return 0;
    }
    date = dtpDate->date();
    startSlot = speStartSlot->value();
    endSlot = qMax(speEndSlot->value(), startSlot);
    return 1;
}

int TfrmPickupSchedule::Execute(int yardId)
{
    return run(yardId, false);
}

// ---- TfrmAcceptAssignment ------------------------------------------------------------------

TfrmAcceptAssignment::TfrmAcceptAssignment(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmAcceptAssignment"));
    setWindowTitle(QStringLiteral("Accept Assignment"));
    resize(440, 300);
    adsMaster->SetSQL(QStringLiteral("select * from pl_inventory where id = :key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    auto *rows = new TFormRows(pnlClient);
    pnlClient->setLayout(rows);
    rows->AddField<TDBEdit>(QStringLiteral("Stock #:"), "txtCtrlNum", adsMaster, QStringLiteral("CTRL_NUM"))
        ->DataLink()
        .SetReadOnly(true);
    rows->AddField<TDBEdit>(QStringLiteral("Claim #:"), "txtClaimNum", adsMaster, QStringLiteral("CLAIM_NUM"));
    rows->AddField<TDBEdit>(QStringLiteral("VIN:"), "txtVIN", adsMaster, QStringLiteral("VIN"));
    rows->AddField<TDBEdit>(QStringLiteral("Year:"), "txtYear", adsMaster, QStringLiteral("YEAR"));
    rows->AddField<TDBEdit>(QStringLiteral("Make:"), "txtMake", adsMaster, QStringLiteral("MAKE"));
    rows->AddField<TDBEdit>(QStringLiteral("Model:"), "txtModel", adsMaster, QStringLiteral("MODEL"));
    rows->setRowStretch(6, 1);
}

void TfrmAcceptAssignment::FinishEdit(int modalResult)
{
    if (modalResult == ModalResult::Ok && adsMaster->Active() && !adsMaster->IsEmpty()) {
        adsMaster->Edit();
        adsMaster->FieldByName(QStringLiteral("ACCEPTED"))->SetValue(1);
        TField *accepted = adsMaster->FieldByName(QStringLiteral("ACCEPTED_DATE"));
        if (accepted->IsNull())
            accepted->SetValue(QDateTime::currentDateTime());
    }
    TfrmEditData::FinishEdit(modalResult);
}

// ---- TfrmNewWholeCarWizard ----------------------------------------------------------------------

TfrmNewWholeCarWizard::TfrmNewWholeCarWizard(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , Picker(new TfrmAdjusterVendorSelect(dataModule, this))
    , txtVIN(Named("txtVIN", new QLineEdit(this)))
    , txtYear(Named("txtYear", new QLineEdit(this)))
    , txtMake(Named("txtMake", new QLineEdit(this)))
    , txtModel(Named("txtModel", new QLineEdit(this)))
    , txtClaimNum(Named("txtClaimNum", new QLineEdit(this)))
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmNewWholeCarWizard"));
    setWindowTitle(QStringLiteral("New Assignment Wizard"));
    txtVIN->setMaxLength(20);
    txtYear->setMaxLength(4);
    txtMake->setMaxLength(30);
    txtModel->setMaxLength(50);
    txtClaimNum->setMaxLength(30);
    auto *rows = new TFormRows(this);
    rows->Add(QStringLiteral("Claim #:"), txtClaimNum);
    rows->Add(QStringLiteral("VIN:"), txtVIN);
    rows->Add(QStringLiteral("Year:"), txtYear);
    rows->Add(QStringLiteral("Make:"), txtMake);
    rows->Add(QStringLiteral("Model:"), txtModel);
    auto *finish = NamedButton(this, "btnFinish", QStringLiteral("Finish"));
    auto *cancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(ButtonRow({}, {finish, cancel}));
    connect(finish, &QPushButton::clicked, this, [this] {
        try {
            CreatedVehicleId = store();
            done(ModalResult::Ok);
        } catch (const ZException &e) {
            QMessageBox::critical(this, windowTitle(), e.message());
        }
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
}

int TfrmNewWholeCarWizard::Execute(qint64, bool)
{
    CreatedVehicleId = 0;
    for (QLineEdit *box : {txtVIN, txtYear, txtMake, txtModel, txtClaimNum})
        box->clear();
    // First the vendor, representative and office; then the vehicle.
    Picker->SelectedRepresentativeId = -1;
    if (Picker->PickRepresentative(m_dataModule->Session.VendorDomainId) != ModalResult::Ok)
        return ModalResult::Cancel;
    if (Picker->SelectedRepresentativeId <= 0 || Picker->SelectedOfficeId <= 0) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The representative and the office must be selected!"));
        return ModalResult::Cancel;
    }
    return exec();
}

qint64 TfrmNewWholeCarWizard::store()
{
    TdmMain *dm = m_dataModule;
    TAstaClientDataSet *next = dm->adsNextCtrlNum;
    next->ParamByName(QStringLiteral("POOL_ID"))->SetValue(dm->Session.PoolId);
    next->ExecProc();
    const qint64 stock = next->ParamByName(QStringLiteral("RESULT"))->Value().toLongLong();
    const qint64 id = dm->GetSQLValue(QStringLiteral("select nextval('seq_pl_inventory') nextid")).toLongLong();
    if (id <= 0)
        throw EDatabaseError(QStringLiteral("No new vehicle id: ") + dm->LastSQLError());
    ParamList params;
    params.add(QStringLiteral("id"), id);
    params.add(QStringLiteral("pool_id"), dm->Session.PoolId);
    params.add(QStringLiteral("ctrl_num"), stock);
    params.add(QStringLiteral("filing_id"), Picker->SelectedOfficeId);
    params.add(QStringLiteral("adjuster_id"), Picker->SelectedRepresentativeId);
    params.add(QStringLiteral("claim_num"), txtClaimNum->text().trimmed());
    params.add(QStringLiteral("vin"), txtVIN->text().trimmed().toUpper());
    bool isYear = false;
    const int year = txtYear->text().trimmed().toInt(&isYear);
    params.add(QStringLiteral("year"), isYear ? QVariant(year) : QVariant());
    params.add(QStringLiteral("make"), txtMake->text().trimmed().toUpper());
    params.add(QStringLiteral("model"), txtModel->text().trimmed().toUpper());
    params.add(QStringLiteral("ready"), 1);
    params.add(QStringLiteral("internal_status"), QStringLiteral("Confirm with Seller"));
    if (!dm->ExecSQL(QStringLiteral("insert into pl_inventory (id, pool_id, ctrl_num, filing_id, adjuster_id, claim_num, vin, "
                                    "year, make, model, action_pending, mileage_actual, call_date, created_date, "
                                    "internal_status, readyforsale) values (:id, :pool_id, :ctrl_num, :filing_id, "
                                    ":adjuster_id, :claim_num, :vin, :year, :make, :model, 1, 1, sysdate(), sysdate(), "
                                    ":internal_status, :ready)"),
                     params))
        throw EDatabaseError(QStringLiteral("The assignment was not stored: ") + dm->LastSQLError());
    return id;
}

// ---- TfrmCreateEmptyAssignments ------------------------------------------------------------

TfrmCreateEmptyAssignments::TfrmCreateEmptyAssignments(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmCreateEmptyAssignments"));
    setWindowTitle(QStringLiteral("Create Empty Assignment(s)"));
    resize(760, 420);
    adsMaster->SetSQL(QStringLiteral(
        "select I.id,I.ctrl_num,I.year,I.make,I.model,I.color,I.vin, I.location_name,I.location_contact,"
        "I.location_address,I.location_city, I.location_county,I.location_state,I.location_zip, Y.short_name as "
        "yard_code,Y.name as yard_name from pl_inventory I left join pl_location Y on Y.id=I.location_id where "
        "I.pool_id=:pool_id and I.filing_id in (select id from pl_orgbox where type=1 and company_id=:id) and "
        "trunc(I.created_date)=trunc(sysdate()) and I.loss_date is null and I.call_date is null and I.release_date "
        "is null and I.dispatch_date is null and I.pickup_date is null and nvl(I.action_pending,0)<>0 order by "
        "I.ctrl_num"));
    SetColumns({{QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                {QStringLiteral("year"), QStringLiteral("Year")},
                {QStringLiteral("make"), QStringLiteral("Make")},
                {QStringLiteral("model"), QStringLiteral("Model")},
                {QStringLiteral("color"), QStringLiteral("Color")},
                {QStringLiteral("location_address"), QStringLiteral("Location Address")},
                {QStringLiteral("location_city"), QStringLiteral("Location City")},
                {QStringLiteral("location_state"), QStringLiteral("State")},
                {QStringLiteral("location_zip"), QStringLiteral("ZIP")},
                {QStringLiteral("yard_code"), QStringLiteral("Yard Code")}});
    ShowListOnly(this);
}

int TfrmCreateEmptyAssignments::Execute(int vendorId)
{
    setWindowTitle(QStringLiteral("Create Empty Assignment(s) For ") + VendorName);
    TdmMain *dm = DataModule();
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    if (Count > 0) {
        TAstaClientDataSet create(nullptr, dm->DataConnection());
        create.SetStoredProcName(QStringLiteral("PL_CREATE_EMPTY_ASSIGNMENTS"));
        create.AddParam(QStringLiteral("IPOOLID"), ParamDirection::Input, ParamType::Integer)->SetValue(dm->Session.PoolId);
        create.AddParam(QStringLiteral("IVENDORID"), ParamDirection::Input, ParamType::Integer)->SetValue(vendorId);
        create.AddParam(QStringLiteral("ICOUNT"), ParamDirection::Input, ParamType::Integer)->SetValue(Count);
        try {
            create.ExecProc();
        } catch (const ZException &e) {
            QMessageBox::critical(this, windowTitle(), e.message());
        }
    }
    return TfrmEditGrid::Execute(vendorId);
}

// ---- TfrmEditTFP ---------------------------------------------------------------------------

TfrmEditTFP::TfrmEditTFP(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditTFP"));
    setWindowTitle(QStringLiteral("Vendor TFPs"));
    resize(720, 400);
    adsMaster->SetSQL(QStringLiteral("select id, tfp_code, tfp_name, tow_truck_type, startdate, enddate, active from "
                                     "pl_tow_call_tfp where vendor_id = :id order by upper(tfp_code)"));
    SetColumns({{QStringLiteral("tfp_code"), QStringLiteral("Code")},
                {QStringLiteral("tfp_name"), QStringLiteral("Name")},
                {QStringLiteral("tow_truck_type"), QStringLiteral("Truck Type")},
                {QStringLiteral("startdate"), QStringLiteral("Start Date")},
                {QStringLiteral("enddate"), QStringLiteral("End Date")},
                {QStringLiteral("active"), QStringLiteral("Active")}});
    ShowListOnly(this);
}
