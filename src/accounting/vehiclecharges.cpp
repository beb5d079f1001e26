#include "accounting/vehiclecharges.h"

#include "frame/bases/listonly.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>

namespace {

// The charge types of a vehicle: filter caption and type id.
const QList<std::pair<const char *, int>> kVehicleChargeTypes = {
    {"Advance Charges", 5}, {"Tow Charges", 50}, {"Auction Charges", 6}};

} // namespace

TfrmEditCharges::TfrmEditCharges(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsCar(Named("adsCar", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditCharges"));
    setWindowTitle(QStringLiteral("Charges"));
    resize(860, 460);
    adsMaster->SetSQL(QStringLiteral(
        "select C.id, C.charge_date, C.charge_type_id, decode(C.charge_type_id, 5, 'Advance Charges', 6, 'Auction Charges', "
        "50, 'Tow Charges') as charge_type_name, C.charge_name, C.amount, "
        "case when nvl(C.closed_id, 0) <> 0 then 'Perf:VFP' end as auto_type "
        "from pl_inventory_charges C where C.inventory_id = :id order by C.charge_type_id, C.charge_date desc, C.charge_name"));
    adsCar->SetSQL(QStringLiteral("select nvl(I.vfp_id, 0) as vfp_id, (select P.id from pl_vfp P where P.id = I.vfp_id) as real_vfp_id "
                                  "from pl_inventory I where I.id = :id"));
    adsCar->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    adsTemp->SetSQL(QStringLiteral("select count(1) as cnt, sum(amount) as amt from pl_inventory_charges where inventory_id = :id "
                                   "and (0 = :type_id or charge_type_id = :type_id)"));
    for (TParam *param : adsTemp->Params())
        param->SetDataType(ParamType::Integer);
    SetColumns({{QStringLiteral("charge_date"), QStringLiteral("Date")},
                {QStringLiteral("charge_type_name"), QStringLiteral("Charge Type")},
                {QStringLiteral("charge_name"), QStringLiteral("Charge Name")},
                {QStringLiteral("amount"), QStringLiteral("Amount")},
                {QStringLiteral("auto_type"), QStringLiteral("Created By")}});
    ShowListOnly(this);
    lblFooter = Named("lblFooter", new QLabel(pnlBottom));
    static_cast<QHBoxLayout *>(pnlBottom->layout())->insertWidget(0, lblFooter);
    ShowError = [this](const QString &text) { QMessageBox::critical(this, QStringLiteral("Error"), text); };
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
