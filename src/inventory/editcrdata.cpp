#include "inventory/editcrdata.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"

#include <QDateTime>

TfrmEditCRData::TfrmEditCRData(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditCRData"));
    setWindowTitle(QStringLiteral("CR Problem"));
    resize(460, 330);
    adsMaster->SetSQL(QStringLiteral("select * from pl_inventory_cr where id = :key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY_CR");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    auto *rows = new TFormRows(pnlClient);
    pnlClient->setLayout(rows);
    rows->AddField<TDBDateEdit>(QStringLiteral("Insp.Date:"), "dtpInspectionDate", adsMaster,
                                QStringLiteral("INSPECTION_DATE"));
    rows->AddField<TDBEdit>(QStringLiteral("CR Code:"), "txtCRCode", adsMaster, QStringLiteral("CR_CODE"));
    rows->AddField<TDBEdit>(QStringLiteral("Description:"), "txtCRDescription", adsMaster, QStringLiteral("CR_DESCRIPTION"));
    rows->AddField<TDBEdit>(QStringLiteral("Condition:"), "txtCondition", adsMaster, QStringLiteral("CONDITION"));
    rows->AddField<TDBEdit>(QStringLiteral("Severity:"), "txtSeverity", adsMaster, QStringLiteral("SEVERITY"));
    rows->AddField<TDBEdit>(QStringLiteral("Paint hrs:"), "txtPaintHours", adsMaster, QStringLiteral("PAINT_HOURS"));
    rows->AddField<TDBEdit>(QStringLiteral("Labor hrs:"), "txtLaborHours", adsMaster, QStringLiteral("LABOR_HOURS"));
    rows->AddField<TDBEdit>(QStringLiteral("$ Labor:"), "txtLaborAmount", adsMaster, QStringLiteral("LABOR_AMOUNT"));
    rows->AddField<TDBEdit>(QStringLiteral("$ Parts:"), "txtPartsAmount", adsMaster, QStringLiteral("PARTS_AMOUNT"));
    rows->setRowStretch(9, 1);
}

void TfrmEditCRData::PrepareData()
{
    TfrmEditData::PrepareData();
    // A new problem was stored as the editor opened: from now on it is edited by its id.
    if (InsertMode)
        adsMaster->Close();
}

void TfrmEditCRData::SetNewRecordDefaults()
{
    TdmMain *dm = DataModule();
    const qint64 id = dm->GetSQLValue(QStringLiteral("select nextval('seq_pl_inventory_cr') nextid")).toLongLong();
    if (id <= 0)
        throw EDatabaseError(QStringLiteral("No new CR problem id: ") + dm->LastSQLError());
    adsMaster->FieldByName(QStringLiteral("ID"))->SetValue(id);
    adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->SetValue(VehicleId);
    adsMaster->FieldByName(QStringLiteral("INSPECTION_DATE"))->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
}
