/*
 * Lists a pool's vehicles with their lien paperwork dates in a read-only, multi-select grid and
 * writes those dates for the selected rows. The grid selection is the shared state:
 * SelectedVehicles turns it into inventory ids, and the action states, the date update and the
 * payout report all start from that list. One table of steps feeds both the menus and the update,
 * so a step's index is what travels from a menu entry to the SQL. The dates are written to
 * pl_inventory_dmv while the grid reads v_pl_inventory_lien, so a refresh has to follow each
 * update run.
 */
#include "inventory/alliendocs.h"
#include "frame/bases/keptgrideditor.h"

#include "common/paramlist.h"
#include "frame/tabs/seam.h"
#include "inventory/inventoryseams.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

// A step's position in this list is the number its menu entries pass to SetPaperworkDate. Column
// goes into the update statement as it stands, so it must be the exact name of a column in
// pl_inventory_dmv.
const QList<TfrmAllLienDocs::TPaperworkStep> &TfrmAllLienDocs::PaperworkSteps()
{
    // Built on the first call and kept until the program ends, so references to the list or its
    // entries stay valid.
    static const QList<TPaperworkStep> steps = {
        {"LoG Request Sent", "lienholder_lg_requet_sent", "Letter Of Guarantee Request Sent"},
        {"LoG Received", "lienholder_lg_received", "Letter Of Guarantee Received"},
        {"Payoff Valid Date Set", "payoff_valid_date", "Payoff Valid Date Set"},
        {"Owner Paperwork Signed", "owner_paperwork_signed", "Owner Paperwork Signed"},
        {"Lienholder Money Sent", "lienholder_money_sent", "Lienholder Money Sent"},
        {"Lien Released", "lienholder_lien_released", "Lien Released"},
    };
    return steps;
}


TfrmAllLienDocs::TfrmAllLienDocs(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmAllLienDocs"));
    setWindowTitle(QStringLiteral("All Lien Documents Status"));
    resize(1150, 600);
    // The query carries a :filter place for the chosen condition, so the filtering belongs to the
    // database and not to the loaded rows.
    LocalFilters = false;
    // "x" is only the place of the check column that ticks the selected rows.
    adsMaster->SetSQL(QStringLiteral("select 0 as x, I.* from v_pl_inventory_lien I where I.pool_id = :id and :filter order by I.ctrl_num"));
    adsMaster->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    SetColumns({{QStringLiteral("x"), QStringLiteral("X")},
                {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                {QStringLiteral("claim_num"), QStringLiteral("Claim #")},
                {QStringLiteral("year"), QStringLiteral("Year")},
                {QStringLiteral("make"), QStringLiteral("Make")},
                {QStringLiteral("model"), QStringLiteral("Model")},
                {QStringLiteral("vin"), QStringLiteral("VIN"), 18},
                {QStringLiteral("pickup_date"), QStringLiteral("Pickup Date")},
                {QStringLiteral("lienholder"), QStringLiteral("Lienholder"), 22},
                {QStringLiteral("lienholder_lg_requet_sent"), QStringLiteral("LG Request")},
                {QStringLiteral("lienholder_lg_received"), QStringLiteral("LG Received")},
                {QStringLiteral("payoff_amount"), QStringLiteral("Payoff $")},
                {QStringLiteral("payoff_valid_date"), QStringLiteral("Payoff Valid")},
                {QStringLiteral("owner_paperwork_signed"), QStringLiteral("Owner Sign")},
                {QStringLiteral("lienholder_money_sent"), QStringLiteral("Money Sent")},
                {QStringLiteral("lienholder_lien_released"), QStringLiteral("Lein Released")}});
    pnlEdit->hide();
    dbNavigator->hide();
    Grid->SetEditable(false);
    Grid->SetMultiSelect(true);
    // The query delivers a constant 0 for this column, and the tick is worked out from the
    // selection instead. A row counts as selected when all its cells are.
    Grid->Model()->SetRowChecks(QStringLiteral("x"), [this](int row) {
        return Grid->selectionModel() && Grid->selectionModel()->isRowSelected(row, {});
    });
    // Selecting rows changes no data, so the model has to be told that the ticks are out of date.
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Grid->Model()->RowChecksChanged(); });

    tbLien = Named("tbLien", new QToolBar(pnlCenter));
    actSelectAll = Named("actSelectAll", new QAction(QStringLiteral("Select All"), this));
    actUnselectAll = Named("actUnselectAll", new QAction(QStringLiteral("Unselect All"), this));
    connect(actSelectAll, &QAction::triggered, Grid, &QAbstractItemView::selectAll);
    connect(actUnselectAll, &QAction::triggered, Grid, &QAbstractItemView::clearSelection);
    mnuMarkDate = Named("mnuMarkDate", new QMenu(QStringLiteral("Mark Date Set..."), this));
    mnuClearDate = Named("mnuClearDate", new QMenu(QStringLiteral("Clear Date..."), this));
    // The lambdas copy the step number, so every entry keeps its own after the loop has moved on.
    // For step 2, actMark2 calls SetPaperworkDate(2, true) and actClear2 calls SetPaperworkDate(2,
    // false), both for payoff_valid_date.
    for (int step = 0; step < PaperworkSteps().size(); ++step) {
        const QString caption = QLatin1String(PaperworkSteps().at(step).Caption);
        QAction *mark = mnuMarkDate->addAction(caption);
        mark->setObjectName(QStringLiteral("actMark%1").arg(step));
        connect(mark, &QAction::triggered, this, [this, step] { SetPaperworkDate(step, true); });
        MarkActions << mark;
        QAction *clear = mnuClearDate->addAction(caption);
        clear->setObjectName(QStringLiteral("actClear%1").arg(step));
        connect(clear, &QAction::triggered, this, [this, step] { SetPaperworkDate(step, false); });
        ClearActions << clear;
    }
    actLienReport = Named("actLienReport", new QAction(QStringLiteral("Lien Report"), this));
    connect(actLienReport, &QAction::triggered, this, &TfrmAllLienDocs::actLienReportExecute);

    tbLien->addActions({actSelectAll, actUnselectAll});
    tbLien->addSeparator();
    tbLien->addActions({mnuMarkDate->menuAction(), mnuClearDate->menuAction()});
    tbLien->addSeparator();
    tbLien->addActions({actLienReport, actRefreshGrid});
    // A menu's own action has nothing to run, so a click on its button opens the menu at once. The
    // buttons exist only after the actions were added to the toolbar.
    for (QMenu *menu : {mnuMarkDate, mnuClearDate}) {
        if (auto *button = qobject_cast<QToolButton *>(tbLien->widgetForAction(menu->menuAction())))
            button->setPopupMode(QToolButton::InstantPopup);
    }
    if (auto *center = qobject_cast<QBoxLayout *>(pnlCenter->layout()))
        center->insertWidget(0, tbLien);
    // With this policy Qt builds the context menu from the grid's own actions, so a right click
    // offers the toolbar's commands with the same enabled states.
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    Grid->addActions(tbLien->actions());

    // UpdateActions uses every action and menu made above without testing for null, so these
    // connections and the first call come after their creation.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, &TfrmAllLienDocs::UpdateActions);
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmAllLienDocs::UpdateActions);
    ReloadFilters();
    UpdateActions();
}

// A stage is recognised by which dates are set and which are null. The payoff date and the owner's
// signature are tested separately, so a vehicle with just the request and receipt dates set
// matches both "Payoff Valid Date Not Set" and "Owner Paperwork Not Singed".
void TfrmAllLienDocs::AddFilters()
{
    TfrmEditGrid::AddFilters();
    // Each stage: the steps done so far set, the rest (from the named step on) still empty.
    const auto stage = [](const QStringList &set, const QStringList &empty) {
        // With request as set and released as empty the result is ((lienholder_lg_requet_sent is
        // not null) and (lienholder_lien_released is null)). The outer brackets keep it one
        // condition inside the query's where clause.
        QStringList parts;
        for (const QString &column : set)
            parts << QStringLiteral("(%1 is not null)").arg(column);
        for (const QString &column : empty)
            parts << QStringLiteral("(%1 is null)").arg(column);
        return QStringLiteral("(%1)").arg(parts.join(QStringLiteral(" and ")));
    };
    const QString request = QStringLiteral("lienholder_lg_requet_sent"), received = QStringLiteral("lienholder_lg_received"),
                  valid = QStringLiteral("payoff_valid_date"), signedByOwner = QStringLiteral("owner_paperwork_signed"),
                  sent = QStringLiteral("lienholder_money_sent"), released = QStringLiteral("lienholder_lien_released");
    // The payoff valid date is left out here because it may be set early; it is tested in its own
    // filter alone.
    AddFilter(QStringLiteral("Letter Of Guarantee Not Requested"), stage({}, {request, received, signedByOwner, sent, released}));
    AddFilter(QStringLiteral("Letter Of Guarantee Not Received"), stage({request}, {received, signedByOwner, sent, released}));
    AddFilter(QStringLiteral("Payoff Valid Date Not Set"), stage({request, received}, {valid, sent, released}));
    AddFilter(QStringLiteral("Owner Paperwork Not Singed"), stage({request, received}, {signedByOwner, sent, released}));
    AddFilter(QStringLiteral("Money To Lienholder Not Sent"), stage({request, received, signedByOwner}, {sent, released}));
    AddFilter(QStringLiteral("Lien Not Released By Lienholder"), stage({request, received, signedByOwner, sent}, {released}));
}

// Gives one id per selected row, in the order of Grid->SelectedRows(), which SetPaperworkDate
// relies on to match ids with rows. The list is empty when the data is closed or empty or nothing
// is selected.
QList<qint64> TfrmAllLienDocs::SelectedVehicles() const
{
    QList<qint64> ids;
    if (!adsMaster->Active() || adsMaster->IsEmpty() || !Grid->selectionModel() || !Grid->selectionModel()->hasSelection())
        return ids;
    // The id is not among the grid's columns; it comes from the I.* of the query.
    const int column = adsMaster->FieldByName(QStringLiteral("id"))->Index();
    for (int row : Grid->SelectedRows())
        ids << adsMaster->CellValue(row, column).toLongLong();
    return ids;
}

// Marking, clearing and reporting depend on a selection, while Select All needs just a loaded row.
// The menu actions are switched too, or their toolbar buttons would open menus full of disabled
// entries.
void TfrmAllLienDocs::UpdateActions()
{
    const bool selected = !SelectedVehicles().isEmpty();
    for (QAction *action : MarkActions + ClearActions)
        action->setEnabled(selected);
    mnuMarkDate->menuAction()->setEnabled(selected);
    mnuClearDate->menuAction()->setEnabled(selected);
    actLienReport->setEnabled(selected);
    actSelectAll->setEnabled(adsMaster->Active() && !adsMaster->IsEmpty());
    actUnselectAll->setEnabled(selected);
}

// Writes one statement per vehicle, so a failure at one does not stop the others. The step range
// and the selection are tested here as well, because the method is public and can be called
// without the menus.
void TfrmAllLienDocs::SetPaperworkDate(int step, bool mark)
{
    if (step < 0 || step >= PaperworkSteps().size() || !DataModule())
        return;
    const TPaperworkStep &paperwork = PaperworkSteps().at(step);
    const QList<qint64> ids = SelectedVehicles();
    if (ids.isEmpty())
        return;
    // Marking step 0 asks "Do You Want To Mark Letter Of Guarantee Request Sent for these cars?".
    const QString question = QStringLiteral("Do You Want To %1 %2 for these cars?")
                                 .arg(mark ? QStringLiteral("Mark") : QStringLiteral("Clear"), QLatin1String(paperwork.Name));
    if (!Interaction().AskYesNo(this, windowTitle(), question))
        return;
    // The column comes from the fixed table above, never from the user.
    const QString sql = QStringLiteral("update pl_inventory_dmv set %1 = %2 where inventory_id = :id")
                            .arg(QLatin1String(paperwork.Column), mark ? QStringLiteral("trunc(sysdate())") : QStringLiteral("null"));
    // Clearing step 5 runs "update pl_inventory_dmv set lienholder_lien_released = null where
    // inventory_id = :id"; marking puts trunc(sysdate()) there, the database's current day without
    // a time.
    QStringList failed;
    QString reason;
    const int stockColumn = adsMaster->FieldByName(QStringLiteral("ctrl_num"))->Index();
    // rows.at(i) is the row that ids.at(i) came from, since both follow the same selection. The
    // selection must therefore not change between the two reads.
    const QList<int> rows = Grid->SelectedRows();
    for (int i = 0; i < ids.size(); ++i) {
        ParamList params;
        params.add(QStringLiteral("id"), ids.at(i));
        // Every failed vehicle is named by its stock number, but the reason shown is that of the
        // last failure.
        if (!DataModule()->ExecSQL(sql, params)) {
            failed << adsMaster->CellValue(rows.at(i), stockColumn).toString();
            reason = DataModule()->LastSQLError();
        }
    }
    // The refresh waits until the loop is done, because the stock numbers are read from the loaded
    // rows by their row positions.
    actRefreshGrid->trigger();
    if (!failed.isEmpty())
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("These vehicles were not changed (Stock # %1):\r\n%2").arg(failed.join(QStringLiteral(", ")), reason));
}

// The report receives the selected ids as one text, such as "101,102,103", and a title with the
// time of the call.
void TfrmAllLienDocs::actLienReportExecute()
{
    const QList<qint64> ids = SelectedVehicles();
    if (ids.isEmpty())
        return;
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    TSeam<TInventoryPrints>::Get().LienPayoutReport(texts.join(QLatin1Char(',')),
                                                    QStringLiteral("Lienholder Payout Report as of %1")
                                                        .arg(QDateTime::currentDateTime().toString(QStringLiteral("MM-dd-yyyy-HH:mm:ss"))));
}

void ShowAllLienDocuments(TdmMain &dataModule, QWidget *parent)
{
    KeptGridEditor<TfrmAllLienDocs>(parent, &dataModule).Execute(dataModule.Session.PoolId);
}
