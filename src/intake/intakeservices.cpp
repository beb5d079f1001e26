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

void ShowIntakeNotAvailable(QWidget *parent, const QString &what)
{
    QMessageBox::information(parent, what, QStringLiteral("Not available yet: ") + what + QStringLiteral(" is not part of this version"));
}

// ---- TfrmAdjusterVendorSelect --------------------------------------------------------------

TfrmAdjusterVendorSelect::TfrmAdjusterVendorSelect(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , cmbVendor(Named("cmbVendor", new QComboBox(this)))
    , cmbRepresentative(Named("cmbRepresentative", new QComboBox(this)))
    , cmbOffice(Named("cmbOffice", new QComboBox(this)))
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmAdjusterVendorSelect"));
    setWindowTitle(QStringLiteral("Representative, Office and Vendor Selection"));
    // Sized by a fixed width, not by measuring every vendor of a large domain.
    for (QComboBox *box : {cmbVendor, cmbRepresentative, cmbOffice}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(40);
    }
    auto *rows = new TFormRows(this);
    rows->Add(QStringLiteral("Vendor:"), cmbVendor);
    rows->Add(QStringLiteral("Representative:"), cmbRepresentative);
    rows->Add(QStringLiteral("Office:"), cmbOffice);
    auto *ok = NamedButton(this, "btnOk", QStringLiteral("OK"));
    auto *cancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(ButtonRow({}, {ok, cancel}));
    connect(ok, &QPushButton::clicked, this, [this] {
        VendorId = cmbVendor->currentData().isValid() ? cmbVendor->currentData().toLongLong() : -1;
        RepresentativeId = cmbRepresentative->currentData().isValid() ? cmbRepresentative->currentData().toLongLong() : -1;
        OfficeId = cmbOffice->currentData().isValid() ? cmbOffice->currentData().toLongLong() : -1;
        if (CloseCheck())
            done(ModalResult::Ok);
    });
    actAddAdjusterAsCopy = Named("actAddAdjusterAsCopy", new QAction(QStringLiteral("Add Copy As..."), this));
    actSetReportTo = Named("actSetReportTo", new QAction(QStringLiteral("Set Report To Office..."), this));
    auto *copy = Named("btnAddCopyAs", new QToolButton(this));
    copy->setDefaultAction(actAddAdjusterAsCopy);
    auto *reportTo = Named("btnSetReportTo", new QToolButton(this));
    reportTo->setDefaultAction(actSetReportTo);
    layout->insertLayout(1, ButtonRow({copy, reportTo}));
    connect(actAddAdjusterAsCopy, &QAction::triggered, this, &TfrmAdjusterVendorSelect::AddCopyAs);
    connect(actSetReportTo, &QAction::triggered, this, &TfrmAdjusterVendorSelect::SetReportTo);
    connect(cmbRepresentative, &QComboBox::currentIndexChanged, this, &TfrmAdjusterVendorSelect::updateActions);
    updateActions();
    PromptCopyName = [this] {
        return PromptWithHistory(this, QStringLiteral("113"), QStringLiteral("Enter Representative Name ..."),
                                 QStringLiteral("Representative"));
    };
    ChooseParent = [this](const QList<QPair<qint64, QString>> &candidates) -> qint64 {
        QStringList names;
        for (const auto &c : candidates)
            names << c.second;
        const std::optional<QString> chosen = PromptFromList(this, QStringLiteral("Select Parent Entity"), QString(), names);
        const qsizetype at = chosen ? names.indexOf(*chosen) : -1;
        return at >= 0 ? candidates.at(at).first : 0;
    };
    connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
    connect(cmbVendor, &QComboBox::currentIndexChanged, this, [this] {
        fill(cmbRepresentative, QStringLiteral("select id, name from vw_pl_adjuster where company_id = :id order by upper(name)"),
             QStringLiteral("id"), cmbVendor->currentData());
    });
    connect(cmbRepresentative, &QComboBox::currentIndexChanged, this, [this] {
        fill(cmbOffice,
             QStringLiteral("select o.id, o.name from pl_orgbox o where o.id in (select parent_orgbox_id from "
                            "pl_orgbox_relationship where child_orgbox_id = :id) and o.type = 1 order by upper(o.name)"),
             QStringLiteral("id"), cmbRepresentative->currentData());
    });
}

void TfrmAdjusterVendorSelect::fill(QComboBox *combo, const QString &sql, const QString &param, const QVariant &value)
{
    // The rows go into the box in one insert, and the box announces its choice once: a domain of
    // tens of thousands of vendors then shows at once instead of row by row.
    QList<QStandardItem *> items;
    if (value.isValid()) {
        TAstaClientDataSet query(nullptr, m_dataModule->DataConnection());
        query.SetSQL(sql);
        query.ParamByName(param)->SetValue(value);
        try {
            query.Open();
            const int name = query.FieldByName(QStringLiteral("name"))->Index();
            const int id = query.FieldByName(QStringLiteral("id"))->Index();
            items.reserve(query.RecordCount());
            for (int row = 0; row < query.RecordCount(); ++row) {
                auto *item = new QStandardItem(query.CellValue(row, name).toString());
                item->setData(query.CellValue(row, id), Qt::UserRole);
                items << item;
            }
        } catch (const ZException &e) {
            QMessageBox::critical(this, windowTitle(), e.message());
        }
    }
    {
        const QSignalBlocker quiet(combo);
        combo->clear();
        if (auto *model = qobject_cast<QStandardItemModel *>(combo->model()); model && !items.isEmpty()) {
            model->invisibleRootItem()->appendRows(items);
            combo->setCurrentIndex(0);
        }
    }
    Q_EMIT combo->currentIndexChanged(combo->currentIndex());
}

void TfrmAdjusterVendorSelect::updateActions()
{
    const bool representative = cmbRepresentative->currentData().toLongLong() > 0;
    actAddAdjusterAsCopy->setEnabled(representative);
    actSetReportTo->setEnabled(representative);
}

bool TfrmAdjusterVendorSelect::CloseCheck()
{
    // Merged vendors and representatives are gone from the tables while the lists still show them.
    bool exists = true;
    const QString vendor = m_dataModule->GetSQLValue(QStringLiteral("select name from pl_company where id = %1").arg(VendorId));
    if (vendor.trimmed().isEmpty()) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Vendor \"%1-%2\" does not exist! It might be combined with the similar vendor. "
                                                "Press Refresh Button and Select Representative Again.")
                                     .arg(VendorId)
                                     .arg(cmbVendor->currentText()));
        exists = false;
    }
    const qint64 entity = RepresentativeId > 0 ? RepresentativeId : OfficeId;
    const QString name = m_dataModule->GetSQLValue(QStringLiteral("select name from pl_orgbox where id = %1").arg(entity));
    if (name.trimmed().isEmpty()) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Representative \"%1-%2\" does not exist! It might be combined with the similar "
                                                "Representative. Press Refresh Button and Select Representative Again.")
                                     .arg(entity)
                                     .arg(RepresentativeId > 0 ? cmbRepresentative->currentText() : cmbOffice->currentText()));
        exists = false;
    }
    return exists;
}

void TfrmAdjusterVendorSelect::AddCopyAs()
{
    const qint64 source = cmbRepresentative->currentData().toLongLong();
    if (source <= 0)
        return;
    const std::optional<QString> typed = PromptCopyName();
    if (!typed)
        return;
    const QString name = typed->trimmed();
    if (name.isEmpty()) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral(" ERROR: Representative name is empty."));
        return;
    }
    try {
        TAstaClientDataSet copy(nullptr, m_dataModule->DataConnection());
        copy.SetStoredProcName(QStringLiteral("QUENDRIX.PL_COPY_ADJUSTER"));
        copy.AddParam(QStringLiteral("SOURCE_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(source);
        copy.AddParam(QStringLiteral("TARGET_NAME"), ParamDirection::Input, ParamType::String)->SetValue(name);
        copy.AddParam(QStringLiteral("NEW_ADJUSTER_ID"), ParamDirection::Output, ParamType::Integer);
        copy.ExecProc();
        const qint64 created = copy.ParamByName(QStringLiteral("NEW_ADJUSTER_ID"))->AsInteger();
        ListsChanged = true;
        fill(cmbRepresentative, QStringLiteral("select id, name from vw_pl_adjuster where company_id = :id order by upper(name)"),
             QStringLiteral("id"), cmbVendor->currentData());
        cmbRepresentative->setCurrentIndex(cmbRepresentative->findData(created));
    } catch (const ZException &e) {
        QMessageBox::critical(this, windowTitle(), e.message());
    }
}

void TfrmAdjusterVendorSelect::SetReportTo()
{
    const qint64 representative = cmbRepresentative->currentData().toLongLong();
    if (representative <= 0)
        return;
    // The types the representative's type may report to, kept as a list of numbers only.
    QStringList types;
    const QString allowed = m_dataModule->GetSQLValue(QStringLiteral(
        "select ot.can_report from pl_orgbox o, pl_orgbox_type ot where o.id = %1 and ot.id = o.type").arg(representative));
    for (const QString &part : allowed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        const int type = part.trimmed().toInt(&number);
        if (number)
            types << QString::number(type);
    }
    if (types.isEmpty())
        return;
    QList<QPair<qint64, QString>> candidates;
    try {
        TAstaClientDataSet query(nullptr, m_dataModule->DataConnection());
        query.SetSQL(QStringLiteral(
            "select O.id,OT.name||': '||O.name||', '||O.address1||' '||O.city||' '||O.state||' '||O.zip as name from pl_orgbox O, "
            "pl_orgbox_type OT where O.id<>%1 and OT.id=O.type and O.type in (%2) and O.id not in (select ORS.parent_orgbox_id "
            "from pl_orgbox_relationship ORS where ORS.child_orgbox_id=%1) and O.id in (select T.id from pl_orgbox T where "
            "T.company_id = (select T.company_id from pl_orgbox T where T.id=%1)) order by OT.is_vendor_orgbox,upper(O.name)")
                         .arg(representative)
                         .arg(types.join(QLatin1Char(','))));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            candidates.append({query.FieldByName(QStringLiteral("id"))->AsInteger(), query.FieldByName(QStringLiteral("name"))->AsString()});
    } catch (const ZException &e) {
        QMessageBox::critical(this, windowTitle(), e.message());
        return;
    }
    const qint64 parent = ChooseParent(candidates);
    if (parent <= 0)
        return;
    if (!m_dataModule->ExecSQL(QStringLiteral("Insert into PL_ORGBOX_RELATIONSHIP (PARENT_ORGBOX_ID,CHILD_ORGBOX_ID) values (%1,%2)")
                                   .arg(parent)
                                   .arg(representative)))
        QMessageBox::critical(this, windowTitle(), QStringLiteral("The Report To link was not stored: ") + m_dataModule->LastSQLError());
}

int TfrmAdjusterVendorSelect::PickRepresentative(int vendorDomainId)
{
    VendorId = RepresentativeId = OfficeId = -1;
    ListsChanged = false;
    fill(cmbVendor, QStringLiteral("select id, name from vw_pl_company_vendor where domain_id = :id order by upper(name)"),
         QStringLiteral("id"), vendorDomainId);
    if (PresetRepresentativeId > 0) {
        const QString company = m_dataModule->GetSQLValue(QStringLiteral("select company_id from pl_orgbox where id = %1")
                                                              .arg(PresetRepresentativeId));
        cmbVendor->setCurrentIndex(cmbVendor->findData(company.toLongLong()));
        cmbRepresentative->setCurrentIndex(cmbRepresentative->findData(PresetRepresentativeId));
    }
    return exec();
}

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

// A read-only list: the grid window without its navigator and edit panel.
void listOnly(TfrmEditGrid *window)
{
    window->dbNavigator->hide();
    window->pnlEdit->hide();
    window->Grid->SetEditable(false);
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
    listOnly(this);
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

// ---- The windows that are not part of this version -----------------------------------------

int TfrmEditTFP::Execute(qint64, QWidget *parent)
{
    ShowIntakeNotAvailable(parent, QStringLiteral("Vendor TFPs"));
    return ModalResult::Cancel;
}
