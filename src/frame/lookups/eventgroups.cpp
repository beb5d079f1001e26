/*
 * Edits the event groups of a pool in a master dataset and the events of the current group in a
 * detail dataset. Opening, scrolling or posting the master runs readMembers, which closes and
 * reopens both the members and the list of events offered for the group's type. Adding an event
 * first posts the group's own row, because the member refers to the group's id. New rows get their
 * parent's id through the newRecord signals, the group from the pool parameter and the member from
 * the current group.
 */
#include "frame/lookups/eventgroups.h"
#include "frame/bases/keptgrideditor.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// These are the values stored in the type column. AddFilters spells them out again inside its
// filter texts, so a change here has to be made there too.
const QString kVendor = QStringLiteral("VENDOR");
const QString kBuyer = QStringLiteral("BUYER");

} // namespace

TfrmEditEventGroup::TfrmEditEventGroup(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsDetail(new TAstaClientDataSet(this))
    , adsEvents(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmEditEventGroup"));
    setWindowTitle(QStringLiteral("Edit Event Groups"));
    resize(700, 520);
    // :id is the pool's id here, not a group's. The newRecord handler below reads the same
    // parameter back to fill pool_id.
    adsMaster->SetSQL(QStringLiteral("select EG.* from pl_event_group EG where EG.pool_id = :id order by EG.type, upper(EG.name)"));
    adsMaster->UpdateTableName = QStringLiteral("pl_event_group");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    SequenceName = QStringLiteral("seq_pl_event_group");
    SetColumns({{QStringLiteral("name"), QStringLiteral("Event Group Name")},
                {QStringLiteral("type"), QStringLiteral("Event Group Type")}});
    // Groups are typed into their grid as well as into the panel below it.
    Grid->SetEditable(true);
    SetGridPickList(Grid, QStringLiteral("type"), QStringList{kVendor, kBuyer});

    adsDetail->setObjectName(QStringLiteral("adsDetail"));
    // The event's code and description are read with the member for the grid; they are
    // never written (an insert writes only the values set, an update only the changed ones).
    adsDetail->SetSQL(QStringLiteral("select EGD.*, S.svalue as event_code, S.sdesc as event_name "
                                     "from pl_event_group_detail EGD left join qx_string S on S.id = EGD.event_id "
                                     "where EGD.group_id = :id order by EGD.id"));
    // The query reads two tables, so the one that takes the writes is named here.
    adsDetail->UpdateTableName = QStringLiteral("pl_event_group_detail");
    adsDetail->PrimeFields = {QStringLiteral("id")};
    adsEvents->setObjectName(QStringLiteral("adsEvents"));
    // An event is offered when its skey is "*" or the pool's code, and its svalue1 is the group's
    // type, whatever the case. For pool "ab1" and type BUYER, a row with skey "AB1" and svalue1
    // "Buyer" is in the list, while one with skey "AB2" is not.
    adsEvents->SetSQL(QStringLiteral("select * from qx_string where stringtype = 42 "
                                     "and (upper(skey) = '*' or upper(skey) = upper(:pool_code)) "
                                     "and upper(svalue1) = upper(:type) order by upper(sdesc)"));
    if (dataModule) {
        adsDetail->SetConnection(dataModule->DataConnection());
        adsEvents->SetConnection(dataModule->DataConnection());
    }

    pnlEdit->resize(pnlEdit->width(), 220);
    auto *panel = new QHBoxLayout(pnlEdit);
    auto *rows = new TFormRows(pnlEdit);
    rows->AddField<TDBEdit>(QStringLiteral("Event Group Name"), "edtName", adsMaster, QStringLiteral("name"));
    cmbType = rows->AddField<TDBComboBox>(QStringLiteral("Event Group Type"), "cmbType", adsMaster, QStringLiteral("type"));
    cmbType->SetItems({kVendor, kBuyer});
    // Two datasets meet in this control: the list comes from adsEvents, and the id of the chosen
    // event goes into event_id of the current adsDetail row.
    cmbEvent = rows->AddField<TDBLookupCombo>(QStringLiteral("Event"), "cmbEvent", adsDetail, QStringLiteral("event_id"));
    cmbEvent->SetLookup(adsEvents, QStringLiteral("id"), QStringLiteral("svalue"));
    cmbEvent->SetListColumns({{QStringLiteral("svalue"), QStringLiteral("Event Code")},
                              {QStringLiteral("sdesc"), QStringLiteral("Event Description")},
                              {QStringLiteral("id"), QStringLiteral("ID")}});
    rows->AddField<TDBEdit>(QStringLiteral("Finished"), "edtFinished", adsDetail, QStringLiteral("finished"));
    panel->addLayout(rows, 1);
    auto *members = new QVBoxLayout;
    tbDetail = Named("tbDetail", new QToolBar(pnlEdit));
    actAddEvent = Named("actAddEvent", tbDetail->addAction(QStringLiteral("Add Event")));
    actDeleteEvent = Named("actDeleteEvent", tbDetail->addAction(QStringLiteral("Delete Event")));
    actPostEvent = Named("actPostEvent", tbDetail->addAction(QStringLiteral("Post Event")));
    grdDetail = Named("grdDetail", new TDBGrid(pnlEdit));
    grdDetail->SetDataSet(adsDetail);
    // The member grid is for viewing and selecting; a member's values are typed into the panel's
    // fields, which are bound to the same dataset.
    grdDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    members->addWidget(tbDetail);
    members->addWidget(grdDetail, 1);
    panel->addLayout(members, 2);

    connect(actAddEvent, &QAction::triggered, this, &TfrmEditEventGroup::AddEvent);
    connect(actDeleteEvent, &QAction::triggered, this, &TfrmEditEventGroup::DeleteEvent);
    connect(actPostEvent, &QAction::triggered, this, &TfrmEditEventGroup::PostEvent);
    // A new group takes its pool from the parameter the list was opened with, so it belongs to the
    // pool on show. It starts as VENDOR until the user picks otherwise.
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, [this] {
        if (TParam *pool = adsMaster->FindParam(QStringLiteral("id")))
            adsMaster->FieldByName(QStringLiteral("pool_id"))->SetValue(pool->Value());
        adsMaster->FieldByName(QStringLiteral("type"))->SetValue(kVendor);
    });
    // All three signals are needed: scrolling changes the current group, opening sets it for the
    // first time, and posting turns a new row into one that can have members.
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditEventGroup::readMembers);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditEventGroup::readMembers);
    connect(adsMaster, &TAstaClientDataSet::afterPost, this, &TfrmEditEventGroup::readMembers);
    // adsDetail is reopened for each group and after each posted event, so the grid's columns are
    // set on every opening.
    connect(adsDetail, &TAstaClientDataSet::afterOpen, this, [this] {
        ApplyListColumns(adsDetail, grdDetail,
                         {{QStringLiteral("event_code"), QStringLiteral("Event Code")},
                          {QStringLiteral("event_name"), QStringLiteral("Event Description")},
                          {QStringLiteral("finished"), QStringLiteral("Finished")},
                          {QStringLiteral("event_id"), QStringLiteral("Event ID")}});
    });
    // Runs during the Append in AddEvent, so the master must still stand on the group that is to
    // own the member.
    connect(adsDetail, &TAstaClientDataSet::newRecord, this, [this] {
        adsDetail->FieldByName(QStringLiteral("group_id"))->SetValue(adsMaster->FieldByName(QStringLiteral("id"))->Value());
    });
    // Called here because a virtual call made while the base constructor runs does not reach this
    // class's AddFilters.
    ReloadFilters();
}

void TfrmEditEventGroup::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Buyer Groups"), QStringLiteral("TYPE='BUYER'"));
    AddFilter(QStringLiteral("Vendor Groups"), QStringLiteral("TYPE='VENDOR'"));
}

QString TfrmEditEventGroup::InUseCountSQL() const
{
    // :id is the group's id in this query, unlike the pool's id in the master query.
    return QStringLiteral("select count(1) from pl_event_group_detail where group_id = :id");
}

QString TfrmEditEventGroup::InUseMessage(qint64) const
{
    return QStringLiteral("You Cannot Delete This Event Group As It Has Event(s)!");
}

// An empty result means there is no objection. A new group may have either type, as its state is
// not dsEdit. For a stored group the type is compared with its old value: VENDOR to BUYER is
// refused, while a change of name alone passes. The type stays fixed because the group's events
// were offered by that type.
QString TfrmEditEventGroup::PostRefusal() const
{
    if (adsMaster->state() != TDataSet::dsEdit)
        return QString();
    const TField *type = adsMaster->FieldByName(QStringLiteral("type"));
    if (type->Value().toString() == type->OldValue().toString())
        return QString();
    return QStringLiteral("You Cannot Change Event Group Type!\r\nPlease Delete The Group And Create It Again With Correct Type.");
}

// Both datasets are closed before anything is checked, so an early return or a failed query cannot
// leave the previous group's events on show under the new one.
void TfrmEditEventGroup::readMembers()
{
    // A group being added has no members yet; its events are offered once it is posted.
    adsDetail->Close();
    adsEvents->Close();
    if (!adsMaster->Active() || adsMaster->IsEmpty() || adsMaster->state() == TDataSet::dsInsert)
        return;
    attempt([this] {
        adsEvents->ParamByName(QStringLiteral("pool_code"))->SetValue(DataModule() ? DataModule()->Session.PoolCode : QString());
        adsEvents->ParamByName(QStringLiteral("type"))->SetValue(adsMaster->FieldByName(QStringLiteral("type"))->Value());
        // Opened before the members, so that the drop-down's list is in place when the current
        // member's event_id is shown.
        adsEvents->Open();
        adsDetail->ParamByName(QStringLiteral("id"))->SetValue(adsMaster->FieldByName(QStringLiteral("id"))->Value());
        adsDetail->Open();
    });
}

bool TfrmEditEventGroup::AddEvent()
{
    // The order matters. While readMembers has left adsDetail closed, for lack of a stored group,
    // nothing is added. PostRow then stores pending changes to the group, and its afterPost signal
    // may reopen adsDetail, so the new row must be appended after it and not before.
    if (!adsDetail->Active() || !PostRow())
        return false;
    return attempt([this] {
        // Drawn before Append, so a failing sequence leaves no half-made row in the dataset.
        const qint64 id = NextSequenceValue(QStringLiteral("seq_pl_event_group_detail"));
        adsDetail->Append();
        adsDetail->FieldByName(QStringLiteral("id"))->SetValue(id);
    });
}

bool TfrmEditEventGroup::PostEvent()
{
    // Nothing pending counts as success, so false is left to mean a failed post.
    if (!adsDetail->isEditing())
        return true;
    return attempt([this] {
        // Reopening loses the current row, so the id is noted first and looked up at the end. With
        // members 11, 12 and 15 and 12 just edited, Locate puts the cursor back on 12. An
        // exception from Post skips the closing and reopening.
        const QVariant id = adsDetail->FieldByName(QStringLiteral("id"))->Value();
        adsDetail->Post();
        // Read again for the event's code and description.
        adsDetail->Close();
        adsDetail->Open();
        adsDetail->Locate(QStringLiteral("id"), id);
    });
}

bool TfrmEditEventGroup::DeleteEvent()
{
    if (!adsDetail->Active() || adsDetail->IsEmpty())
        return false;
    return attempt([this] { adsDetail->Delete(); });
}

void ShowEventGroups(TdmMain *dataModule, QWidget *parent)
{
    // The pool id given to Execute is the value behind :id in the master query. dataModule is
    // dereferenced here and must not be null, although the window's constructor accepts null.
    KeptGridEditor<TfrmEditEventGroup>(parent, dataModule).Execute(dataModule->Session.PoolId);
}
