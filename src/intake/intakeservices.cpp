#include "intake/intakeservices.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"

#include <QComboBox>
#include <QDate>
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
        done(ModalResult::Ok);
    });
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
    combo->clear();
    if (!value.isValid())
        return;
    TAstaClientDataSet query(nullptr, m_dataModule->DataConnection());
    query.SetSQL(sql);
    query.ParamByName(param)->SetValue(value);
    try {
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            combo->addItem(query.FieldByName(QStringLiteral("name"))->AsString(), query.FieldByName(QStringLiteral("id"))->Value());
    } catch (const ZException &e) {
        QMessageBox::critical(this, windowTitle(), e.message());
    }
}

int TfrmAdjusterVendorSelect::PickRepresentative(int vendorDomainId)
{
    VendorId = RepresentativeId = OfficeId = -1;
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

// ---- TfrmEditTowCall -----------------------------------------------------------------------

TfrmEditTowCall::TfrmEditTowCall(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditTowCall"));
    setWindowTitle(QStringLiteral("Tow Call"));
    resize(480, 320);
    adsMaster->SetSQL(QStringLiteral("select * from pl_tow_call where id = :key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_TOW_CALL");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    auto *rows = new TFormRows(pnlClient);
    pnlClient->setLayout(rows);
    rows->AddField<TDBEdit>(QStringLiteral("Call Type:"), "txtCallType", adsMaster, QStringLiteral("CALL_TYPE"));
    rows->AddField<TDBEdit>(QStringLiteral("Description:"), "txtCallDesc", adsMaster, QStringLiteral("CALL_DESC"));
    rows->AddField<TDBEdit>(QStringLiteral("Requested By:"), "txtRequestedBy", adsMaster, QStringLiteral("REQUESTED_BY"));
    rows->AddField<TDBEdit>(QStringLiteral("Contact Phone:"), "txtContactPhone", adsMaster, QStringLiteral("CONTACT_PHONE"));
    rows->AddField<TDBEdit>(QStringLiteral("Received By:"), "txtReceivedBy", adsMaster, QStringLiteral("RECEIVED_BY"));
    rows->setRowStretch(5, 1);
}

// ---- The windows that are not part of this version -----------------------------------------

int TfrmAddressBook::PickAddress(int, QWidget *parent)
{
    ShowIntakeNotAvailable(parent, QStringLiteral("the address book"));
    return ModalResult::Cancel;
}

int TfrmAddressBook::Execute(int, QWidget *parent)
{
    ShowIntakeNotAvailable(parent, QStringLiteral("the address book"));
    return ModalResult::Cancel;
}

int TfrmPickupSchedule::FindPickupTime(int, QDate &date, int &startSlot, int &endSlot, QWidget *parent)
{
    ShowIntakeNotAvailable(parent, QStringLiteral("the pickup schedule"));
    date = QDate();
    startSlot = endSlot = 0;
    return 0;
}

void TfrmPickupSchedule::Execute(int, QWidget *parent)
{
    ShowIntakeNotAvailable(parent, QStringLiteral("the pickup schedule"));
}

int TfrmAcceptAssignment::Execute(qint64, bool, QWidget *parent)
{
    ShowIntakeNotAvailable(parent, QStringLiteral("accepting assignments"));
    return ModalResult::Cancel;
}

int TfrmNewCarWizard::Execute(qint64, bool, QWidget *parent)
{
    CreatedVehicleId = 0;
    ShowIntakeNotAvailable(parent, QStringLiteral("the new-assignment wizard"));
    return ModalResult::Cancel;
}

int TfrmCreateEmptyAssignments::Execute(qint64, QWidget *parent)
{
    ShowIntakeNotAvailable(parent, QStringLiteral("Create Empty Assignment(s) For ") + VendorName);
    return ModalResult::Cancel;
}

int TfrmEditTFP::Execute(qint64, QWidget *parent)
{
    ShowIntakeNotAvailable(parent, QStringLiteral("Vendor TFPs"));
    return ModalResult::Cancel;
}
