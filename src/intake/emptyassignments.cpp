/*
 * Shows a dealer's vehicles created today that still have none of their dates, and lets the user
 * add more of them in bulk or delete the selected ones. Execute creates the first batch on the
 * server and then runs the base grid window, so DealerName and AssignmentCount must be set before
 * it is called. Later additions and deletions also happen on the server, after which the list is
 * refreshed instead of being edited locally. Deletion works on the grid's selection, while the
 * edit actions work on the dataset's current record. UpdateActions keeps the menu in step with
 * both.
 */
#include "intake/emptyassignments.h"

#include "common/zexception.h"
#include "contracts/accounting.h"
#include "contracts/inventory.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/controls/slidepanel.h"
#include "frame/bases/gridpopup.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStringList>
#include <QToolBar>

namespace {

// Must match the alias of the constant column in the list's select, since the grid column and the
// check box display are attached by this name.
const QString kSelectedField = QStringLiteral("selected");

} // namespace

TfrmCreateEmptyAssignments::TfrmCreateEmptyAssignments(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmCreateEmptyAssignments"));
    setWindowTitle(QStringLiteral("Create Empty Assignment(s)"));
    resize(760, 420);
    dbNavigator->hide();
    pnlEdit->hide();
    Grid->SetEditable(false);
    Grid->SetMultiSelect(true);
    // The left join keeps vehicles that have no yard. "Today" is the server's date, so rows leave
    // the list once that date changes. A null action_pending counts as 0 and excludes the row.
    // Execute binds :pool_id here and hands the dealer id to the base class.
    adsMaster->SetSQL(QStringLiteral(
        "select 0 as selected,I.id,I.ctrl_num,I.year,I.make,I.model,I.color,I.vin, I.location_name,I.location_contact,"
        "I.location_address,I.location_city, I.location_county,I.location_state,I.location_zip, Y.short_name as "
        "yard_code,Y.name as yard_name,Y.address1 as yard_address, Y.city as yard_city,Y.state as yard_state,Y.zip as "
        "yard_zip from pl_inventory I left join pl_location Y on Y.id=I.location_id where I.pool_id=:pool_id and "
        "I.filing_id in (select id from pl_orgbox where type=1 and company_id=:id) and "
        "trunc(I.created_date)=trunc(sysdate()) and I.loss_date is null and I.call_date is null and I.release_date "
        "is null and I.dispatch_date is null and I.pickup_date is null and nvl(I.action_pending,0)<>0 order by "
        "I.ctrl_num"));
    SetColumns({{kSelectedField, QStringLiteral("Selected"), 8},
                {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                {QStringLiteral("year"), QStringLiteral("Year")},
                {QStringLiteral("make"), QStringLiteral("Make")},
                {QStringLiteral("model"), QStringLiteral("Model")},
                {QStringLiteral("color"), QStringLiteral("Color")},
                {QStringLiteral("location_address"), QStringLiteral("Location Address")},
                {QStringLiteral("location_city"), QStringLiteral("Location City")},
                {QStringLiteral("location_state"), QStringLiteral("State")},
                {QStringLiteral("location_zip"), QStringLiteral("ZIP")},
                {QStringLiteral("yard_code"), QStringLiteral("Yard Code")}});
    // "Selected" is the grid's own selection as a check box: a click on its title selects
    // every row when none is selected and clears the selection otherwise.
    Grid->ShowSelectionColumn(kSelectedField);
    // UpdateActions dereferences the menu actions created further down, so nothing between here
    // and their creation may open the dataset or change the selection.
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmCreateEmptyAssignments::UpdateActions);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmCreateEmptyAssignments::UpdateActions);

    popGrid = new QMenu(this);
    popGrid->setObjectName(QStringLiteral("popGrid"));
    const auto action = [this](const char *name, const QString &caption) {
        QAction *a = popGrid->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    actCreateMore = action("actCreateMore", QStringLiteral("Create More Empty Assignment(s)..."));
    popGrid->addSeparator();
    actEditVehicle = action("actEditVehicle", QStringLiteral("Edit Vehicle..."));
    actEditEvents = action("actEditEvents", QStringLiteral("Edit Vehicle Events..."));
    actEditCharges = action("actEditCharges", QStringLiteral("Edit Vehicle Charges..."));
    popGrid->addSeparator();
    actDeleteSelected = action("actDeleteSelected", QStringLiteral("Delete Selected Assignment(s)..."));
    connect(actCreateMore, &QAction::triggered, this, &TfrmCreateEmptyAssignments::CreateMore);
    connect(actDeleteSelected, &QAction::triggered, this, &TfrmCreateEmptyAssignments::DeleteSelected);
    // The vehicle's own windows belong to the inventory and accounting subsystems.
    using Open = std::function<void(TdmMain &, qint64)>;
    // The id is read when the action is triggered, not when it is connected, so the window opens
    // for the record current at that moment. The inner lambda copies the callable because the
    // reference parameter ends with this call.
    const auto openFor = [this](QAction *act, const Open &open) {
        connect(act, &QAction::triggered, this, [this, open] {
            const qint64 id = currentId();
            if (id > 0 && DataModule())
                open(*DataModule(), id);
        });
    };
    // The vehicle's editor and its events open as windows of their own.
    openFor(actEditVehicle, [](TdmMain &dm, qint64 id) { TSeam<TInventoryContract>::Get().EditCar({dm}, id, 0); });
    openFor(actEditEvents, [](TdmMain &dm, qint64 id) { TSeam<TInventoryContract>::Get().Events({dm}, id); });
    openFor(actEditCharges, [this](TdmMain &dm, qint64 id) { TSeam<TAccountingContract>::Get().Charges({dm, this}, id); });
    AttachGridPopup(Grid, popGrid, [this] { UpdateActions(); });
}

// The order matters: CreateAssignments reads m_dealerId, and it runs before the base class's
// Execute so that the new rows are there when the list is shown. If creation fails, the error is
// reported and the list is still shown.
int TfrmCreateEmptyAssignments::Execute(int dealerId)
{
    m_dealerId = dealerId;
    setWindowTitle(QStringLiteral("Create Empty Assignment(s) For ") + DealerName);
    if (TdmMain *dm = DataModule())
        adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    CreateAssignments(AssignmentCount);
    return TfrmEditGrid::Execute(dealerId);
}

// Returns false only after a database error has been shown to the user. True can also mean there
// was nothing to do, as with a count of 0 or no data module.
bool TfrmCreateEmptyAssignments::CreateAssignments(int count)
{
    TdmMain *dm = DataModule();
    if (count <= 0 || !dm)
        return true;
    // A separate local dataset leaves the list's own query and parameters untouched and is
    // destroyed on return.
    TAstaClientDataSet create(nullptr, dm->DataConnection());
    create.SetStoredProcName(QStringLiteral("PL_CREATE_EMPTY_ASSIGNMENTS"));
    create.AddParam(QStringLiteral("IPOOLID"), ParamDirection::Input, ParamType::Integer)->SetValue(dm->Session.PoolId);
    create.AddParam(QStringLiteral("IVENDORID"), ParamDirection::Input, ParamType::Integer)->SetValue(m_dealerId);
    create.AddParam(QStringLiteral("ICOUNT"), ParamDirection::Input, ParamType::Integer)->SetValue(count);
    try {
        create.ExecProc();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return false;
    }
    return true;
}

// Accepts whole numbers above zero that fit an int: " 12 " gives 12, while "", "0", "-3", "2.5"
// and "3000000000" give no value.
std::optional<int> TfrmCreateEmptyAssignments::ParseCount(const QString &text)
{
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    if (!ok || count <= 0)
        return std::nullopt;
    return count;
}

void TfrmCreateEmptyAssignments::CreateMore()
{
    const std::optional<QString> answer = Interaction().PromptLine(this, QStringLiteral("Dealer: ") + DealerName,
                                                                   QStringLiteral("Enter # of assignments to create"));
    // A cancelled prompt and an unusable number both end up as no value, and the method then
    // returns without a message.
    const std::optional<int> count = answer ? ParseCount(*answer) : std::nullopt;
    if (!count)
        return;
    if (!Interaction().AskYesNo(this, windowTitle(),
                                QStringLiteral("Are You Sure You Want To Create %1 New Assignment(s)?").arg(*count)))
        return;
    if (CreateAssignments(*count))
        actRefreshGridExecute();
}

// Uses each selected grid row's number as the dataset row number, so the two must stay in the same
// order. The result is empty when the dataset is closed or lacks an id field.
QList<qint64> TfrmCreateEmptyAssignments::SelectedIds() const
{
    QList<qint64> ids;
    const TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
    if (!id || !Grid->selectionModel())
        return ids;
    const QModelIndexList rows = Grid->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows)
        ids << adsMaster->CellValue(row.row(), id->Index()).toLongLong();
    return ids;
}

// Returns 0 for "no record", which the menu handlers test for before opening a window.
qint64 TfrmCreateEmptyAssignments::currentId() const
{
    if (!adsMaster->Active() || adsMaster->IsEmpty() || !adsMaster->FindField(QStringLiteral("id")))
        return 0;
    return adsMaster->FieldByName(QStringLiteral("id"))->Value().toLongLong();
}

void TfrmCreateEmptyAssignments::DeleteSelected()
{
    TdmMain *dm = DataModule();
    // Collected before the question is asked, so the number confirmed is the number sent.
    const QList<qint64> ids = SelectedIds();
    if (!dm || ids.isEmpty())
        return;
    if (!Interaction().AskYesNo(this, windowTitle(),
                                QStringLiteral("Are You Sure You Want To Delete %1 Selected Assignment(s)?").arg(ids.size())))
        return;
    // The ids are the list's own integers; the server deletes only the pool's rows that are
    // still empty and answers the stock numbers it kept.
    QStringList idTexts;
    for (qint64 id : ids)
        idTexts << QString::number(id);
    QStringList kept;
    const bool done = attempt([&] {
        adsTemp->Close();
        adsTemp->ClearParams();
        adsTemp->SetSQL(QStringLiteral("select k as ctrl_num from pl_delete_empty_assignments(:pool_id, "
                                       "cast(:ids as integer[])) k"));
        adsTemp->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
        // Builds one array literal for the cast, so a single parameter carries any number of ids:
        // 5 and 9 become "{5,9}".
        adsTemp->ParamByName(QStringLiteral("ids"))->SetValue(QString(QLatin1Char('{') + idTexts.join(QLatin1Char(',')) + QLatin1Char('}')));
        adsTemp->Open();
        for (int row = 0; row < adsTemp->RecordCount(); ++row)
            kept << adsTemp->CellValue(row, 0).toString();
        adsTemp->Close();
    });
    // Runs whether or not the deletion succeeded. Clearing first keeps row positions selected
    // earlier from applying to different vehicles after the refresh.
    Grid->clearSelection();
    actRefreshGridExecute();
    if (done && !kept.isEmpty())
        Interaction().Warn(this, windowTitle(),
                           QStringLiteral("These assignments were filled in meanwhile and were not deleted: Stock # ") +
                               kept.join(QStringLiteral(", ")));
}

// With a current record and no selection, editing is enabled and deletion is not; with one row
// selected both are; with three, only deletion is, because the edit windows take a single vehicle.
void TfrmCreateEmptyAssignments::UpdateActions()
{
    const bool hasRow = adsMaster->Active() && !adsMaster->IsEmpty();
    const int selected = Grid->selectionModel() ? int(Grid->selectionModel()->selectedRows().size()) : 0;
    actDeleteSelected->setEnabled(selected > 0);
    actCreateMore->setEnabled(adsMaster->Active());
    for (QAction *act : {actEditVehicle, actEditEvents, actEditCharges})
        act->setEnabled(hasRow && selected <= 1);
}
