/*
 * Shows the events of one vehicle in a read-only list and changes them through a record editor,
 * single SQL statements or a server procedure. The list window owns one editor and hands it the
 * data module and the vehicle before running it. Once a change has been attempted, the list is
 * refreshed and the buttons are set again from the current row, so the screen follows the database
 * and not a local guess. The editor loads its event catalogue before its record, because the
 * drop-down and the code and type boxes are filled from that catalogue. Other windows enter
 * through the free function at the end.
 */
#include "inventory/inventoryevents.h"
#include "frame/bases/keptgrideditor.h"

#include "common/zexception.h"
#include "frame/bases/dateprompt.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QBoxLayout>
#include <QLineEdit>
#include <QToolBar>

namespace {

// Gives an invalid variant when the set is closed, empty or lacks the field, so callers need not
// check its state first. CurrentEventId turns that into 0 and rowFinished into false.
QVariant fieldValue(const TAstaClientDataSet *dataSet, const char *name)
{
    if (!dataSet->Active() || dataSet->IsEmpty())
        return QVariant();
    const TField *field = dataSet->FindField(QLatin1String(name));
    return field ? field->Value() : QVariant();
}

// Text made only of spaces counts as blank too, since nothing is left after trimming.
bool isBlank(const QVariant &value)
{
    return value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty();
}

} // namespace

// ---- TfrmEditEvent ---------------------------------------------------------------------------

TfrmEditEvent::TfrmEditEvent(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsEvents(Named("adsEvents", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditEvent"));
    setWindowTitle(QStringLiteral("Edit Inventory Event"));
    adsMaster->SetSQL(QStringLiteral("select * from pl_inventory_event where id=:key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY_EVENT");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    // The drop-down shows each catalogue event with its code and group.
    adsEvents->SetSQL(QStringLiteral("select S.*, S.sdesc || '  (' || nvl(S.svalue, '') || ', ' || nvl(S.svalue1, '') || ')' "
                                     "as event_caption from qx_string S where S.stringtype=42 and ((upper(S.skey)='*') or "
                                     "(upper(S.skey)=upper(:pool_code))) order by S.svalue1,S.sdesc,S.svalue"));

    auto *rows = new TFormRows(pnlClient);
    pnlClient->setLayout(rows);
    cmbEventName = rows->AddField<TDBLookupCombo>(QStringLiteral("Event Name"), "cmbEventName", adsMaster, QStringLiteral("event_id"));
    // The record stores the id while the user sees the caption: an entry "Towing" with code T1 and
    // group VENDOR reads "Towing  (T1, VENDOR)".
    cmbEventName->SetLookup(adsEvents, QStringLiteral("id"), QStringLiteral("event_caption"));
    edtEventCode = rows->Add(QStringLiteral("Event Code"), Named("edtEventCode", new QLineEdit(pnlClient)));
    edtEventType = rows->Add(QStringLiteral("Event Type"), Named("edtEventType", new QLineEdit(pnlClient)));
    // Neither box is bound to a field; they only mirror the chosen catalogue entry, so anything
    // typed here would not be stored.
    for (QLineEdit *box : {edtEventCode, edtEventType})
        box->setReadOnly(true);
    rows->AddField<TDBDateTimeEdit>(QStringLiteral("Date Requested"), "dtpDateRequested", adsMaster, QStringLiteral("date_requested"));
    rows->AddField<TDBDateTimeEdit>(QStringLiteral("Date Finished"), "dtpDateFinished", adsMaster, QStringLiteral("date_finished"));
    rows->AddField<TDBEdit>(QStringLiteral("Amount"), "edtAmount", adsMaster, QStringLiteral("amount_manual"));
    rows->AddField<TDBMemo>(QStringLiteral("Notes"), "memComments", adsMaster, QStringLiteral("comments"));
    resize(520, 360);

    connect(cmbEventName, &QComboBox::currentIndexChanged, this, &TfrmEditEvent::cmbEventNameChange);
    // The combo signals only when its index changes. Opening a second record with the same event
    // may leave the index as it was, so the opening itself also refreshes the two boxes.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditEvent::cmbEventNameChange);
}

// Loads the catalogue for the drop-down. PrepareData calls it directly; without a data module
// there is no connection to use and it leaves the catalogue untouched.
void TfrmEditEvent::adsMasterBeforeOpen()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    adsEvents->SetConnection(dm->DataConnection());
    // The query takes entries marked '*' and those of the login's own pool. A login domain "abc"
    // is bound as "ABC" and finds '*', 'abc' and 'ABC', but not 'XYZ'.
    adsEvents->ParamByName(QStringLiteral("pool_code"))->SetValue(dm->LoginDomain().toUpper());
    // Closing first makes Open run the query with the connection and pool code just set, also when
    // the same editor is used again.
    adsEvents->Close();
    adsEvents->Open();
}

// The catalogue comes first because the combo finds the caption of a stored event_id by looking it
// up there.
void TfrmEditEvent::PrepareData()
{
    adsMasterBeforeOpen();
    TfrmEditData::PrepareData();
    edtEventCode->clear();
    edtEventType->clear();
}

void TfrmEditEvent::SetNewRecordDefaults()
{
    // The key is drawn from the sequence before the record is saved. This and the next lines need
    // a data module, which is not checked here.
    adsMaster->FieldByName(QStringLiteral("id"))->SetValue(DataModule()->NextSequenceValue(QStringLiteral("seq_pl_inventory_event")));
    adsMaster->FieldByName(QStringLiteral("inventory_id"))->SetValue(InventoryId);
    // Only the day matters, so the time is set to midnight, as actMarkFinishedExecute does for the
    // finish date.
    adsMaster->FieldByName(QStringLiteral("date_requested"))->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

// Locate moves the catalogue to the row of the chosen key, and the two reads below depend on that
// position. With no key, a closed catalogue or no match, both strings stay empty and the boxes are
// cleared.
void TfrmEditEvent::cmbEventNameChange()
{
    const QVariant key = cmbEventName->KeyValue();
    QString code, group;
    if (key.isValid() && adsEvents->Active() && adsEvents->Locate(QStringLiteral("id"), key)) {
        code = adsEvents->FieldByName(QStringLiteral("svalue"))->AsString();
        group = adsEvents->FieldByName(QStringLiteral("svalue1"))->AsString();
    }
    edtEventCode->setText(code);
    edtEventType->setText(group);
}

bool TfrmEditEvent::ValidateData()
{
    // Messages of an earlier attempt are dropped first, or a corrected record would still be
    // refused. The checks do not stop at the first failure: with neither event nor date the user
    // gets both messages.
    ValidationMessages.clear();
    const TField *event = adsMaster->FindField(QStringLiteral("event_id"));
    // An id alone is not enough: the combo must also show a text, so an event_id with no entry in
    // this pool's catalogue is refused.
    if (!event || event->AsInteger() == 0 || cmbEventName->currentText().trimmed().isEmpty())
        AddValidationMessage(QStringLiteral(" - EVENT must be selected!"));
    const TField *requested = adsMaster->FindField(QStringLiteral("date_requested"));
    if (!requested || isBlank(requested->Value()))
        AddValidationMessage(QStringLiteral(" - DATE REQUESTED must be selected!"));
    return ValidationMessages.isEmpty();
}

// ---- TfrmEditEvents --------------------------------------------------------------------------

TfrmEditEvents::TfrmEditEvents(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , frmEditEvent(new TfrmEditEvent(this, dataModule))
{
    setObjectName(QStringLiteral("frmEditEvents"));
    setWindowTitle(QStringLiteral("Inventory Events"));
    resize(900, 480);
    // The left join keeps events whose catalogue entry is gone; they appear with empty name, code
    // and group, and so match neither the buyer nor the vendor filter.
    adsMaster->SetSQL(QStringLiteral("select IE.*,E.sdesc as event_name, E.svalue as event_code,E.svalue1 as event_group "
                                     "from pl_inventory_event IE left join qx_string E on E.id=IE.event_id "
                                     "where IE.inventory_id=:id "
                                     "order by IE.date_requested desc,E.svalue1,IE.date_finished desc,IE.event_id"));
    adsMaster->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
    SetColumns({{QStringLiteral("event_group"), QStringLiteral("Event Type")},
                {QStringLiteral("event_code"), QStringLiteral("Event Code")},
                {QStringLiteral("event_name"), QStringLiteral("Event Name"), 24},
                {QStringLiteral("date_requested"), QStringLiteral("Date Requested")},
                {QStringLiteral("date_finished"), QStringLiteral("Date Finished")},
                {QStringLiteral("amount_manual"), QStringLiteral("Amount Override")},
                {QStringLiteral("comments"), QStringLiteral("Notes"), 40}});
    // An amount of 1234.5 is shown as 1,234.50.
    adsMaster->SetDisplayFormat({QStringLiteral("amount_manual")}, QStringLiteral("#,##0.00"));
    // The list is read-only: the editor and the actions below make every change.
    Grid->SetEditable(false);
    pnlEdit->hide();
    dbNavigator->hide();

    const auto action = [this](const char *name, const QString &caption, void (TfrmEditEvents::*slot)()) {
        QAction *made = Named(name, new QAction(caption, this));
        connect(made, &QAction::triggered, this, slot);
        return made;
    };
    // The actions must exist before the dataset signals are connected further down, because
    // UpdateActions uses their pointers unchecked.
    actAddEvent = action("actAddEvent", QStringLiteral("Add"), &TfrmEditEvents::actAddEventExecute);
    actEditEvent = action("actEditEvent", QStringLiteral("Edit"), &TfrmEditEvents::actEditEventExecute);
    actDeleteEvent = action("actDeleteEvent", QStringLiteral("Delete..."), &TfrmEditEvents::actDeleteEventExecute);
    actMarkFinished = action("actMarkFinished", QStringLiteral("Mark Finished..."), &TfrmEditEvents::actMarkFinishedExecute);
    actMarkUnfinished = action("actMarkUnfinished", QStringLiteral("Clear Finished..."), &TfrmEditEvents::actMarkUnfinishedExecute);
    actAddVendorEvents = action("actAddVendorEvents", QStringLiteral("Add Vendor Events..."), &TfrmEditEvents::actAddVendorEventsExecute);
    actAddVendorEvents->setToolTip(QStringLiteral("To add default Vendor Company Events..."));
    actAddBuyerEvents = action("actAddBuyerEvents", QStringLiteral("Add Buyer Events..."), &TfrmEditEvents::actAddBuyerEventsExecute);
    actAddBuyerEvents->setToolTip(QStringLiteral("To add default Buyer Company Events..."));

    tbEvents = Named("tbEvents", new QToolBar(pnlCenter));
    tbEvents->addActions({actAddEvent, actEditEvent, actDeleteEvent, actRefreshGrid});
    tbEvents->addSeparator();
    tbEvents->addActions({actMarkFinished, actMarkUnfinished});
    tbEvents->addSeparator();
    tbEvents->addActions({actAddVendorEvents, actAddBuyerEvents});
    if (auto *center = qobject_cast<QBoxLayout *>(pnlCenter->layout()))
        center->insertWidget(0, tbEvents);
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The context menu reuses the toolbar's actions, separators included, so both offer the same
    // commands with the same enabled state.
    Grid->addActions(tbEvents->actions());
    // The slot tests the event id itself, so a double click without a current event changes
    // nothing.
    connect(Grid, &QAbstractItemView::doubleClicked, actEditEvent, &QAction::trigger);

    // Opening, moving and closing each change which row is current, or whether there is one, and
    // with it which actions make sense.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterClose})
        connect(adsMaster, signal, this, &TfrmEditEvents::UpdateActions);

    // A virtual call made while the base constructor runs cannot reach this class's AddFilters, so
    // the filters are loaded once more from here.
    ReloadFilters();
    UpdateActions();
}

void TfrmEditEvents::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Buyer Events"), QStringLiteral("EVENT_GROUP='BUYER'"));
    AddFilter(QStringLiteral("Vendor Events"), QStringLiteral("EVENT_GROUP='VENDOR'"));
}

int TfrmEditEvents::Execute(int inventoryId)
{
    // The window may receive its data module after construction, so the editor is given the
    // present one at each run.
    if (TdmMain *dm = DataModule())
        frmEditEvent->SetDataModule(dm);
    return TfrmEditGrid::Execute(inventoryId);
}

qint64 TfrmEditEvents::CurrentEventId() const
{
    return fieldValue(adsMaster, "id").toLongLong();
}

bool TfrmEditEvents::rowFinished() const
{
    return !isBlank(fieldValue(adsMaster, "date_finished"));
}

// Adding needs only a vehicle; the rest need a current event. On a finished event Mark Finished is
// off and Clear Finished on; on an open one it is the reverse.
void TfrmEditEvents::UpdateActions()
{
    const bool row = CurrentEventId() > 0;
    for (QAction *always : {actAddEvent, actAddVendorEvents, actAddBuyerEvents})
        always->setEnabled(Id > 0);
    actEditEvent->setEnabled(row);
    actDeleteEvent->setEnabled(row);
    actMarkFinished->setEnabled(row && !rowFinished());
    actMarkUnfinished->setEnabled(row && rowFinished());
}

void TfrmEditEvents::showFailure(const QString &message)
{
    QApplication::beep();
    Interaction().Error(this, windowTitle(), message);
}

void TfrmEditEvents::actAddEventExecute()
{
    frmEditEvent->InventoryId = InventoryId();
    if (frmEditEvent->Execute(QVariant(), true) != ModalResult::Ok)
        return;
    // The key is copied before the refresh and then used to put the list back on the new event,
    // since the refresh need not end on it.
    const QVariant added = frmEditEvent->Key;
    actRefreshGrid->trigger();
    if (added.isValid())
        adsMaster->Locate(QStringLiteral("id"), added);
    UpdateActions();
}

void TfrmEditEvents::actEditEventExecute()
{
    const qint64 id = CurrentEventId();
    if (id <= 0)
        return;
    frmEditEvent->InventoryId = InventoryId();
    if (frmEditEvent->Execute(id, false) == ModalResult::Ok)
        actRefreshGrid->trigger();
    UpdateActions();
}

// The id is read before the question, so the statement hits the event that was current when the
// user was asked. A refused statement is reported, and the list is refreshed either way.
void TfrmEditEvents::confirmAndRun(const QString &caption, const QString &question, const QString &sql)
{
    const qint64 id = CurrentEventId();
    if (id <= 0 || !Interaction().ConfirmYesNo(nullptr, caption, question))
        return;
    ParamList params;
    params.add(QStringLiteral("id"), id);
    if (!DataModule()->ExecSQL(sql, params))
        showFailure(DataModule()->LastSQLError());
    actRefreshGrid->trigger();
    UpdateActions();
}

void TfrmEditEvents::actDeleteEventExecute()
{
    confirmAndRun(QStringLiteral("Delete Record ..."), QStringLiteral(" Do you really want to delete this event?"),
                  QStringLiteral("delete from pl_inventory_event where id=:id"));
}

// Works out the id before the date prompt and binds it to the update. An event that already has a
// finish date is left alone; Clear Finished has to come first.
void TfrmEditEvents::actMarkFinishedExecute()
{
    const qint64 id = CurrentEventId();
    if (id <= 0 || rowFinished())
        return;
    const std::optional<QDate> date = Interaction().PromptDate(this, QStringLiteral("Select Date Finished ..."));
    // Cancelling the prompt gives no date, and the event stays unfinished.
    if (!date || !date->isValid())
        return;
    ParamList params;
    params.add(QStringLiteral("d"), QDateTime(*date, QTime(0, 0)));
    params.add(QStringLiteral("id"), id);
    if (!DataModule()->ExecSQL(QStringLiteral("update pl_inventory_event set date_finished=:d where id=:id"), params))
        showFailure(DataModule()->LastSQLError());
    actRefreshGrid->trigger();
    UpdateActions();
}

void TfrmEditEvents::actMarkUnfinishedExecute()
{
    // This is also false when the list has no current event, so the question is not asked then.
    if (!rowFinished())
        return;
    confirmAndRun(QStringLiteral("Clear Finished..."), QStringLiteral(" Do you really want to clear finished date of this event?"),
                  QStringLiteral("update pl_inventory_event set date_finished=null where id=:id"));
}

// Works on the vehicle's Id and not on the current row, so it also serves an empty list. CallProc
// reports failure by throwing, unlike ExecSQL above, whose false result has to be tested.
void TfrmEditEvents::addDefaultEvents(const QString &caption, const QString &question, const QString &procedure)
{
    if (Id <= 0 || !Interaction().ConfirmYesNo(nullptr, caption, question))
        return;
    // One server call adds them all or none; its refusal (no group, another pool's vehicle) is
    // the user's answer.
    try {
        ParamList params;
        params.add(QStringLiteral("IINVENTORY_ID"), Id);
        DataModule()->DataConnection()->CallProc(procedure, params);
    } catch (const ZException &error) {
        showFailure(error.message());
    }
    actRefreshGrid->trigger();
    UpdateActions();
}

void TfrmEditEvents::actAddVendorEventsExecute()
{
    addDefaultEvents(QStringLiteral("Add Default Vendor Events..."),
                     QStringLiteral(" Do you really want to Add Default Vendor Events For this Car?"),
                     QStringLiteral("PKG_PL_EVENTS.CREATE_VENDOR_EVENTS"));
}

void TfrmEditEvents::actAddBuyerEventsExecute()
{
    addDefaultEvents(QStringLiteral("Add Default Buyer Events..."),
                     QStringLiteral(" Do you really want to Add Default Buyer Events For this Car?"),
                     QStringLiteral("PKG_PL_EVENTS.CREATE_BUYER_EVENTS"));
}

// Execute takes an int, so the vehicle id has to fit one.
void EditVehicleEvents(TdmMain &dataModule, qint64 inventoryId, QWidget *parent)
{
    KeptGridEditor<TfrmEditEvents>(parent, &dataModule).Execute(int(inventoryId));
}
