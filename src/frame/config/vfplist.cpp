#include "frame/config/vfplist.h"

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"

#include <QAction>

TfrmEditVFP::TfrmEditVFP(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditVFP"));
    setWindowTitle(QStringLiteral("Vendor Fee Plans (VFP)"));
    resize(980, 560);
    // Flags read as 0 when empty, so the filters see every plan.
    adsMaster->SetSQL(QStringLiteral(
        "select V.id, V.vendor_id, C.company_type_id, CT.name as company_type, "
        "case when V.vendor_id < 0 then V.vendor_id::text else C.code end as company_code, "
        "case when V.vendor_id < 0 then '@GLOBAL VFPs' else C.name end as company_name, "
        "V.plan_code, V.plan_name, nvl(V.active, 0) as active, V.startdate, V.enddate, V.matching_order, "
        "nvl(V.only_manual, 0) as only_manual, nvl(V.dpv_suggest_flag, 0) as dpv_suggest_flag "
        "from pl_vfp V left join pl_company C on C.id = V.vendor_id "
        "left join pl_company_type CT on CT.id = C.company_type_id "
        "where :id in (C.domain_id, -V.vendor_id) "
        "order by CT.name nulls first, 5, 6, V.plan_code, V.plan_name, 9 desc"));
    SetColumns({{QStringLiteral("company_type_id"), QStringLiteral("Type Id")},
                {QStringLiteral("company_type"), QStringLiteral("Company Type"), 18},
                {QStringLiteral("company_code"), QStringLiteral("Code #")},
                {QStringLiteral("company_name"), QStringLiteral("Company Name"), 30},
                {QStringLiteral("plan_code"), QStringLiteral("VFP Code")},
                {QStringLiteral("plan_name"), QStringLiteral("VFP Name"), 24},
                {QStringLiteral("active"), QStringLiteral("Active")},
                {QStringLiteral("startdate"), QStringLiteral("Start Date")},
                {QStringLiteral("enddate"), QStringLiteral("End Date")},
                {QStringLiteral("matching_order"), QStringLiteral("Order #")},
                {QStringLiteral("only_manual"), QStringLiteral("Manual")},
                {QStringLiteral("dpv_suggest_flag"), QStringLiteral("DPV")}});
    // The list is only read here; the plans are edited in the plan window of their vendor.
    Grid->Model()->SetEditable(false);
    for (QAction *action : {nbInsert, nbDelete, nbPost, nbCancel})
        action->setVisible(false);
    ReloadFilters();
}

void TfrmEditVFP::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Active VFPs"), QStringLiteral("ACTIVE<>0"));
    AddFilter(QStringLiteral("Not Active VFPs"), QStringLiteral("ACTIVE=0"));
    AddFilter(QStringLiteral("Manual Only VFPs"), QStringLiteral("ONLY_MANUAL<>0"));
    AddFilter(QStringLiteral("Not Manual Only VFPs"), QStringLiteral("ONLY_MANUAL=0"));
}

void ShowVendorFeePlans(QWidget *parent, TdmMain *dataModule)
{
    TfrmEditVFP plans(parent, dataModule);
    plans.Execute(dataModule->Session.VendorDomainId);
}
