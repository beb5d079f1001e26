/*
 * Lists the vendor fee plans of a domain, read-only, and leads to the windows where plans are
 * edited or assigned. ShowVendorFeePlans runs the form for the session's vendor domain. The
 * constructor sets the query, columns, filters and actions, and the actions then call the parties
 * subsystem through its seam. Global plans have no company: their vendor id is minus the domain
 * id, and the query, the edit action and the global action all depend on that sign.
 */
#include "frame/config/vfplist.h"
#include "frame/bases/keptgrideditor.h"

#include "frame/tabs/seam.h"

#include "contracts/parties.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

// The query takes a company's plans by the company's domain and global plans by their negated
// vendor id: for domain 7 a row with vendor_id -7 matches, as -(-7) is 7. The left joins keep such
// rows although no company belongs to them.
TfrmEditVFP::TfrmEditVFP(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , actEditVFP(new QAction(QStringLiteral("Company VFPs..."), this))
    , actEditGlobalVFP(new QAction(QStringLiteral("Global VFPs..."), this))
    , actAssignGlobalVFP(new QAction(QStringLiteral("Assign Global VFPs..."), this))
{
    setObjectName(QStringLiteral("frmEditVFP"));
    setWindowTitle(QStringLiteral("Vendor Fee Plans (VFP)"));
    resize(980, 560);
    // Flags read as 0 when empty, so the filters see every plan. The domain id is cast: beside an
    // integer domain id and a 64-bit vendor id, an id sent without a type would have two to take.
    adsMaster->SetSQL(QStringLiteral(
        "select V.id, V.vendor_id, C.company_type_id, CT.name as company_type, "
        "case when V.vendor_id < 0 then V.vendor_id::text else C.code end as company_code, "
        "case when V.vendor_id < 0 then '@GLOBAL VFPs' else C.name end as company_name, "
        "V.plan_code, V.plan_name, nvl(V.active, 0) as active, V.startdate, V.enddate, V.matching_order, "
        "nvl(V.only_manual, 0) as only_manual, nvl(V.dpv_suggest_flag, 0) as dpv_suggest_flag "
        "from pl_vfp V left join pl_company C on C.id = V.vendor_id "
        "left join pl_company_type CT on CT.id = C.company_type_id "
        "where cast(:id as bigint) in (C.domain_id, -V.vendor_id) "
        "order by CT.name nulls first, 5, 6, V.plan_code, V.plan_name, 9 desc"));
    // The names must match the query's result columns. The sort counts those by position: 5 and 6
    // are company code and name, 9 is active, so a column inserted before them shifts the order.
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
    Grid->SetCheckBoxFields({QStringLiteral("active"), QStringLiteral("only_manual"), QStringLiteral("dpv_suggest_flag")});
    for (QAction *action : {nbInsert, nbDelete, nbPost, nbCancel})
        action->setVisible(false);
    // Called from this constructor because a virtual call made while the base class is constructed
    // would not reach this class's AddFilters.
    ReloadFilters();

    auto *bar = Named("tbVFP", new QToolBar(pnlTop));
    for (auto [action, name] : {std::pair{actEditVFP, "actEditVFP"}, std::pair{actEditGlobalVFP, "actEditGlobalVFP"},
                                std::pair{actAssignGlobalVFP, "actAssignGlobalVFP"}}) {
        action->setObjectName(QLatin1String(name));
        bar->addAction(action);
    }
    pnlTop->layout()->addWidget(bar);
    connect(actEditVFP, &QAction::triggered, this, &TfrmEditVFP::actEditVFPExecute);
    connect(actEditGlobalVFP, &QAction::triggered, this, &TfrmEditVFP::actEditGlobalVFPExecute);
    connect(actAssignGlobalVFP, &QAction::triggered, this, &TfrmEditVFP::actAssignGlobalVFPExecute);
    // A double click does not pass through the action, so its enabled state is checked by hand.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (actEditVFP->isEnabled())
            actEditVFPExecute();
    });
    // Each opening can turn an empty list into a filled one or back, so the edit action is checked
    // again; the direct call below covers the time before the first opening.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditVFP::updateActions);
    updateActions();
}

void TfrmEditVFP::updateActions()
{
    // Only this action needs a current row; the two global ones take their ids from the session.
    actEditVFP->setEnabled(adsMaster->Active() && !adsMaster->IsEmpty());
}

// A global row carries minus the domain id as its vendor, so it opens the global plans.
void TfrmEditVFP::actEditVFPExecute()
{
    if (DataModule() && adsMaster->Active() && !adsMaster->IsEmpty())
        TSeam<TPartiesContract>::Get().VendorFeePlans({*DataModule(), this}, adsMaster->FieldByName(QStringLiteral("vendor_id"))->AsInteger());
}

void TfrmEditVFP::actEditGlobalVFPExecute()
{
    // The same negative id the global rows carry, so this opens the global plans even when the
    // list has none.
    if (DataModule())
        TSeam<TPartiesContract>::Get().VendorFeePlans({*DataModule(), this}, -DataModule()->Session.VendorDomainId);
}

void TfrmEditVFP::actAssignGlobalVFPExecute()
{
    // Assigning goes by pool, so the pool id is passed here and not the domain id.
    if (DataModule())
        TSeam<TPartiesContract>::Get().GlobalFeePlans({*DataModule(), this}, DataModule()->Session.PoolId);
}

void TfrmEditVFP::AddFilters()
{
    TfrmEditGrid::AddFilters();
    // The filters test the query's flags, where null has become 0; a plan with an empty flag
    // therefore falls under "Not Active" or "Not Manual Only" instead of under neither.
    AddFilter(QStringLiteral("Active VFPs"), QStringLiteral("ACTIVE<>0"));
    AddFilter(QStringLiteral("Not Active VFPs"), QStringLiteral("ACTIVE=0"));
    AddFilter(QStringLiteral("Manual Only VFPs"), QStringLiteral("ONLY_MANUAL<>0"));
    AddFilter(QStringLiteral("Not Manual Only VFPs"), QStringLiteral("ONLY_MANUAL=0"));
}

void ShowVendorFeePlans(QWidget *parent, TdmMain *dataModule)
{
    // The data module must not be null here, as its session is read at once.
    KeptGridEditor<TfrmEditVFP>(parent, dataModule).Execute(dataModule->Session.VendorDomainId);
}
