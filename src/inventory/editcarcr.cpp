// The car editor's CR Data page: the vehicle's condition report, its problems added, edited and
// deleted one at a time, and the CR reports.
#include "inventory/editcar.h"

#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/tabs/seam.h"
#include "inventory/careditorseams.h"
#include "inventory/editcarparts.h"
#include "inventory/editcrdata.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace EditCarParts;

// Builds the page from the top down: the vehicle's own inspection fields bound to adsMaster, the
// button row, then the grid over adsCRData. The problem list is only defined here and stays
// closed; reopenCRData fills it later. adsMaster must already exist, because the fields are bound
// to it as they are created.
void TfrmEditCar::buildCRData(QWidget *crPage)
{
    auto *layout = new QVBoxLayout(crPage);
    auto *rows = new TFormRows(crPage);
    rows->AddField<TDBEdit>(QStringLiteral("Inspector"), "txtCRInspector", adsMaster, QStringLiteral("CR_INSPECTOR"));
    rows->AddField<TDBMemo>(QStringLiteral("Notes"), "txtAdjusterComments", adsMaster, QStringLiteral("ADJUSTER_COMMENTS"))
        ->setMaximumHeight(60);
    cmbGeneralCondition = rows->AddField<TDBComboBox>(QStringLiteral("Condition"), "cmbGeneralCondition", adsMaster,
                                                      QStringLiteral("GENERAL_CONDITION"));
    cmbGeneralCondition->SetItems({QStringLiteral("Excelent"), QStringLiteral("Good"), QStringLiteral("Fair"),
                                   QStringLiteral("Bad"), QStringLiteral("Very Bad")});
    layout->addLayout(rows);

    const auto action = [this](const char *name, const QString &caption) {
        auto *act = new QAction(caption, this);
        act->setObjectName(QLatin1String(name));
        return act;
    };
    actCRAdd = action("actCRAdd", QStringLiteral("Add"));
    actCREdit = action("actCREdit", QStringLiteral("Edit"));
    actCRDelete = action("actCRDelete", QStringLiteral("Delete"));
    actCRRefresh = action("actCRRefresh", QStringLiteral("Refresh"));
    connect(actCRAdd, &QAction::triggered, this, &TfrmEditCar::actCRAddExecute);
    connect(actCREdit, &QAction::triggered, this, &TfrmEditCar::actCREditExecute);
    connect(actCRDelete, &QAction::triggered, this, &TfrmEditCar::actCRDeleteExecute);
    connect(actCRRefresh, &QAction::triggered, this, &TfrmEditCar::actCRRefreshExecute);
    popCRReports = Named("popCRReports", new QMenu(this));
    actCRMainReport = popCRReports->addAction(QStringLiteral("CR (Main) Report"));
    actCRSellerReport = popCRReports->addAction(QStringLiteral("CR (Seller) Report"));
    actCRBuyerReport = popCRReports->addAction(QStringLiteral("CR (Buyer) Report"));
    actCRInternalReport = popCRReports->addAction(QStringLiteral("CR (Internal) Report"));
    int report = 0;
    // The counter numbers the reports by their place in this list: Main 1, Seller 2, Buyer 3,
    // Internal 4. RunCRReport passes that number on unchanged, so reordering the list changes
    // which report an item prints. Each lambda captures its own constant copy, because the counter
    // itself moves on and is gone when the method returns.
    for (QAction *item : {actCRMainReport, actCRSellerReport, actCRBuyerReport, actCRInternalReport}) {
        const int which = ++report;
        connect(item, &QAction::triggered, this, [this, which] { RunCRReport(which); });
    }
    actCRMainReport->setObjectName(QStringLiteral("actCRMainReport"));
    actCRSellerReport->setObjectName(QStringLiteral("actCRSellerReport"));
    actCRBuyerReport->setObjectName(QStringLiteral("actCRBuyerReport"));
    actCRInternalReport->setObjectName(QStringLiteral("actCRInternalReport"));

    auto *buttons = new QHBoxLayout;
    btnCRReports = NamedToolButton(crPage, "btnCRReports", QStringLiteral("CR Reports"));
    btnCRReports->setMenu(popCRReports);
    btnCRReports->setPopupMode(QToolButton::InstantPopup);
    buttons->addWidget(btnCRReports);
    buttons->addStretch(1);
    for (QAction *act : {actCRAdd, actCREdit, actCRDelete, actCRRefresh}) {
        auto *button = new QToolButton(crPage);
        // The button takes its name from the action by swapping the prefix, so actCRAdd gives
        // btnCRAdd. An action added to this list needs a three-letter prefix too.
        button->setObjectName(QStringLiteral("btn") + act->objectName().mid(3));
        button->setDefaultAction(act);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    adsCRData = new TAstaClientDataSet(this);
    adsCRData->setObjectName(QStringLiteral("adsCRData"));
    // has_picture is computed in the query as 0 or 1, so the grid can show whether a problem has a
    // photo without handling the image itself.
    adsCRData->SetSQL(QStringLiteral("select CR.*, case when CR.picture1 is null then 0 else 1 end as has_picture from "
                                     "pl_inventory_cr CR where CR.inventory_id=:id order by "
                                     "CR.inspection_date,CR.cr_description,CR.condition"));
    adsCRData->UpdateTableName = QStringLiteral("PL_INVENTORY_CR");
    adsCRData->PrimeFields = {QStringLiteral("ID")};
    grdCRData = Named("grdCRData", new TDBGrid(crPage));
    grdCRData->SetDataSet(adsCRData);
    grdCRData->ShowColumns({{QStringLiteral("INSPECTION_DATE"), QStringLiteral("Insp.Date")},
                            {QStringLiteral("CR_DESCRIPTION"), QStringLiteral("CR_DESCRIPTION")},
                            {QStringLiteral("CONDITION"), QStringLiteral("CONDITION")},
                            {QStringLiteral("SEVERITY"), QStringLiteral("SEVERITY")},
                            {QStringLiteral("PAINT_HOURS"), QStringLiteral("Paint hrs")},
                            {QStringLiteral("LABOR_HOURS"), QStringLiteral("Labor hrs")},
                            {QStringLiteral("LABOR_AMOUNT"), QStringLiteral("$ Labor")},
                            {QStringLiteral("PARTS_AMOUNT"), QStringLiteral("$ Parts")},
                            {QStringLiteral("HAS_PICTURE"), QStringLiteral("Picture")}});
    adsCRData->SetDisplayFormat({QStringLiteral("PAINT_HOURS"), QStringLiteral("LABOR_HOURS")}, QStringLiteral("#,##0.0"));
    adsCRData->SetDisplayFormat({QStringLiteral("LABOR_AMOUNT"), QStringLiteral("PARTS_AMOUNT")}, QStringLiteral("#,##0.00"));
    layout->addWidget(grdCRData, 1);
    // A double click reaches the handler directly and not through the action, so the action's
    // enabled state has to be checked here.
    connect(grdCRData, &QAbstractItemView::doubleClicked, this, [this] {
        if (actCREdit->isEnabled())
            actCREditExecute();
    });
    // Opening, closing and moving in the list can each change whether there is a row to work on,
    // so all three signals lead to the same update. The direct call after the loop sets the
    // starting state: the dataset is still closed, so Edit and Delete begin disabled.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsCRData, signal, this, &TfrmEditCar::updateCRActions);
    updateCRActions();
}

void TfrmEditCar::updateCRActions()
{
    // Active is tested first, so a closed list counts as having no rows. Add and Refresh are left
    // alone, since neither needs a current row.
    const bool rows = adsCRData->Active() && !adsCRData->IsEmpty();
    actCREdit->setEnabled(rows);
    actCRDelete->setEnabled(rows);
}

// Runs the problem editor for one row and returns its modal result. For an insert the key passed
// in is a null variant, and afterwards *id receives the editor's key whatever the result was;
// callers therefore use it only after Ok. For an edit *id is input only. VehicleId is set before
// Execute so that a new problem belongs to this vehicle.
int TfrmEditCar::EditCRProblem(qint64 *id, bool insert)
{
    TfrmEditCRData editor(DataModule(), this);
    editor.VehicleId = VehicleId;
    const int result = editor.Execute(insert ? QVariant() : QVariant(*id), insert);
    if (insert)
        *id = editor.Key.toLongLong();
    return result;
}

// Rereads the list and puts the cursor back on the given row. If that row is no longer there, for
// example because another user deleted it, the cursor goes to the first row. An invalid variant
// skips the search and leaves the cursor where the refresh put it.
void TfrmEditCar::reopenCRData(const QVariant &id)
{
    RefreshDataSet(adsCRData);
    if (id.isValid() && !adsCRData->Locate(QStringLiteral("ID"), id))
        adsCRData->First();
}

void TfrmEditCar::actCRAddExecute()
{
    qint64 id = 0;
    // The list is reread only after Ok, with the cursor on the new problem; a cancelled insert
    // leaves list and cursor as they were.
    if (EditCRProblem(&id, true) == ModalResult::Ok)
        reopenCRData(id);
}

void TfrmEditCar::actCREditExecute()
{
    // Repeats the test behind the action's enabled state, so a direct call on a closed or empty
    // list does nothing.
    if (!adsCRData->Active() || adsCRData->IsEmpty())
        return;
    qint64 id = number(adsCRData, "ID");
    if (EditCRProblem(&id, false) == ModalResult::Ok)
        reopenCRData(id);
}

void TfrmEditCar::actCRDeleteExecute()
{
    // The tests run left to right, so the user is asked only when there is a row to delete.
    if (!adsCRData->Active() || adsCRData->IsEmpty()
        || !Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Do you really want to delete this CR Problem?")))
        return;
    ParamList params;
    params.add(QStringLiteral("id"), number(adsCRData, "ID"));
    // A delete the server refuses (or a row another user removed first) is said, not taken as done.
    QString refused;
    try {
        // Exactly 1 counts as success. A result of 0, meaning the row was already gone, gives the
        // not-found text, and so does having no connection. The refused string doubles as the
        // flag: while it stays empty, the delete went through.
        if (!DataModule()->DataConnection()
            || DataModule()->DataConnection()->ExecSQL(QStringLiteral("delete from pl_inventory_cr where id=:id"), params) != 1)
            refused = QStringLiteral("The CR Problem was not found.");
    } catch (const ZException &e) {
        refused = e.message();
    }
    if (!refused.isEmpty())
        Interaction().Error(this, windowTitle(), QStringLiteral("The CR Problem could not be deleted.\n%1").arg(refused));
    // The list shows what the database holds, whether or not the delete went through.
    reopenCRData(QVariant());
}

void TfrmEditCar::actCRRefreshExecute()
{
    // The current id is taken before the reread, because the cursor position does not survive it.
    // A closed or empty list gives an invalid variant, so this also serves to open the list the
    // first time.
    const QVariant id = adsCRData->Active() && !adsCRData->IsEmpty() ? QVariant(number(adsCRData, "ID")) : QVariant();
    reopenCRData(id);
    grdCRData->setFocus();
}

// The preview receives only the report number and the vehicle id, not the values on the form, so
// an edit in progress is posted first. If the edit is refused or the post fails, no report is
// shown and the user stays in the form.
void TfrmEditCar::RunCRReport(int report)
{
    if (adsMaster->isEditing()) {
        if (RefuseClosedEdit())
            return;
        try {
            adsMaster->Post();
        } catch (const ZException &e) {
            Interaction().Error(this, windowTitle(), e.message());
            return;
        }
    }
    TSeam<TCarEditorPrints>::Get().PreviewConditionReport(report, int(VehicleId));
}
