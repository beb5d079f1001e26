/*
 * Edits a pool's pickup slots and their dated settings directly in two grids that share a base
 * form. The base supplies the yard choice, zero defaults, the pool stamp on new rows and a re-read
 * after each post; each derived form adds its query, target table, columns and row check. The
 * dated form also keeps a slot list that must match the yard of the current row, so it is re-read
 * when the row or its yard changes. Id 0 stands for "any yard" or "any slot" throughout, in the
 * lookup lists as in the stored rows.
 */
#include "intake/pickupschedulesettings.h"

#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>

namespace {

// The row with id 0 comes from dual, so rows stored with location_id 0 find a name in the lookup
// as real yards do. Locations with a nonzero network_pool are left out.
const QString kYardListSQL = QStringLiteral(
    "select * from ( select 0 as id,'<Any Yard>' as name,'<Any Yard>' as short_name from dual union "
    "select id,name,short_name from pl_location where pool_id=:pool_id and nvl(network_pool,0)=0 ) L order by upper(short_name)");

// A yard with slots of its own offers only those; a yard without any falls back to the pool's
// slots stored under location 0. If yard 7 has two slots, the list holds these two and "<Any
// Slot>"; once both are deleted, it holds the location 0 slots instead. For yard 0 the first
// condition alone picks the location 0 slots.
const QString kSlotListSQL = QStringLiteral(
    "select * from ( select 0 as id,'<Any Slot>' as slot_name, 0 as start_time,0 as end_time,0 as max_positions from dual "
    "union select id,slot_name, start_time,end_time,max_positions from pl_schedule_slot where pool_id=:pool_id and "
    "( (location_id=:yard_id) or ((0<>:yard_id) and ((location_id=0) and (not exists(select id from pl_schedule_slot "
    "where pool_id=:pool_id and location_id=:yard_id)))) ) ) L order by start_time, id");

// Whole hours of a day.
bool isHour(const QVariant &value)
{
    // The flag tells a real 0 from a value that does not convert, since toInt returns 0 for both.
    bool ok = false;
    const int hour = value.toInt(&ok);
    return ok && hour >= 0 && hour <= 23;
}

} // namespace

// ---- TfrmPickupScheduleGridBase ------------------------------------------------------------

TfrmPickupScheduleGridBase::TfrmPickupScheduleGridBase(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
    , adsYards(Named("adsYards", new TAstaClientDataSet(this)))
{
    if (dataModule)
        adsYards->SetConnection(dataModule->DataConnection());
    adsYards->SetSQL(kYardListSQL);
    // The base names no table to write to; each derived constructor sets its own beside its query.
    adsMaster->UpdateTableName.clear();
    adsMaster->PrimeFields = {QStringLiteral("id")};
    pnlEdit->hide();
    Grid->SetEditable(true);
    // The yard's code shows from the yard the row names; choosing another writes the row's yard.
    yardChoice = SetGridKeyLookup(Grid, QStringLiteral("yard_code"), QStringLiteral("location_id"), adsYards, QStringLiteral("id"),
                                  QStringLiteral("short_name"));
    yardChoice->ListColumns = {{QStringLiteral("short_name"), QStringLiteral("Yard Code")}, {QStringLiteral("name"), QStringLiteral("Yard Name")}};
    // Yard 0 matches the "<Any Yard>" entry of the lookup. Derived forms connect further handlers
    // to the same signal, and Qt runs them after this one, in order of connection.
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, [this] {
        adsMaster->FieldByName(QStringLiteral("location_id"))->SetValue(0);
        adsMaster->FieldByName(QStringLiteral("max_positions"))->SetValue(0);
    });
    connect(adsMaster, &TAstaClientDataSet::beforePost, this, &TfrmPickupScheduleGridBase::stampPool);
    // The list shows names from other tables: re-read it so they follow what was written.
    connect(adsMaster, &TAstaClientDataSet::afterPost, this, [this] {
        // Queued so that the re-read starts from the event loop, after the post that raised the
        // signal has returned, rather than replacing the rows in the middle of it. The catch is
        // inside the queued call because a try around the post would no longer be active by then.
        QMetaObject::invokeMethod(this, [this] {
            try {
                actRefreshGridExecute();
            } catch (const ZException &error) {
                refuse(error.message());
            }
        }, Qt::QueuedConnection);
    });
}

void TfrmPickupScheduleGridBase::ReadYards()
{
    // Closed first so that Open runs the query again with the current pool instead of keeping the
    // old rows.
    adsYards->Close();
    if (TdmMain *dm = DataModule())
        adsYards->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    adsYards->Open();
}

// Spontaneous show events come from the window system, for instance when a minimized window is
// restored. Only a show made by the program reads the yards and moves the focus, so restoring the
// window does not disturb the user's place.
void TfrmPickupScheduleGridBase::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        try {
            ReadYards();
        } catch (const ZException &error) {
            refuse(error.message());
        }
    }
    TfrmEditGrid::showEvent(event);
    if (!event->spontaneous())
        Grid->setFocus();
}

void TfrmPickupScheduleGridBase::stampPool()
{
    // Only a new row takes the session's pool; an edited row keeps the one it was stored with.
    if (adsMaster->state() != TAstaClientDataSet::dsInsert)
        return;
    if (TdmMain *dm = DataModule())
        adsMaster->FieldByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
}

// An empty result means no objection. An absent or null capacity passes, as does 0; -1 is refused.
QString TfrmPickupScheduleGridBase::capacityRefusal(const char *maxField) const
{
    const TField *max = adsMaster->FindField(QLatin1String(maxField));
    if (max && !max->IsNull() && max->Value().toInt() < 0)
        return QStringLiteral("The number of cars cannot be below 0.");
    return QString();
}

// ---- TfrmPickupScheduleSlots ---------------------------------------------------------------

TfrmPickupScheduleSlots::TfrmPickupScheduleSlots(TdmMain *dataModule, QWidget *parent)
    : TfrmPickupScheduleGridBase(dataModule, parent)
{
    setObjectName(QStringLiteral("frmPickupScheduleSlots"));
    setWindowTitle(QStringLiteral("Pickup Schedule Slots"));
    resize(640, 400);
    // The left join keeps slots whose location_id is 0 and has no matching yard, and nvl gives
    // them the "<Any Yard>" label. The form's id is compared with pool_id, so it is a pool's id,
    // not a slot's.
    adsMaster->SetSQL(QStringLiteral("select S.*, nvl(Y.short_name,'<Any Yard>') as yard_code from pl_schedule_slot S "
                                     "left join pl_location Y on Y.id=S.location_id where S.pool_id=:id "
                                     "order by S.location_id,S.start_time"));
    // The query joins two tables, so the one that receives the writes is named explicitly.
    adsMaster->UpdateTableName = QStringLiteral("pl_schedule_slot");
    SequenceName = QStringLiteral("seq_pl_schedule_slot");
    SetColumns({{QStringLiteral("yard_code"), QStringLiteral("Yard Code")},
                {QStringLiteral("slot_name"), QStringLiteral("Slot Name")},
                {QStringLiteral("start_time"), QStringLiteral("Start Hour")},
                {QStringLiteral("end_time"), QStringLiteral("End Hour")},
                {QStringLiteral("max_positions"), QStringLiteral("Max Cars/Positions")}});
    // Hours 0 to 0 satisfy PostRefusal, so an untouched new row does not fail on its hours.
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, [this] {
        adsMaster->FieldByName(QStringLiteral("start_time"))->SetValue(0);
        adsMaster->FieldByName(QStringLiteral("end_time"))->SetValue(0);
    });
}

QString TfrmPickupScheduleSlots::PostRefusal() const
{
    const QVariant start = adsMaster->FieldByName(QStringLiteral("start_time"))->Value();
    const QVariant end = adsMaster->FieldByName(QStringLiteral("end_time"))->Value();
    // The range is checked first, so the comparison below works on two valid hours.
    if (!isHour(start) || !isHour(end))
        return QStringLiteral("The start and end hours must be between 0 and 23.");
    // Equal hours pass, so 8 to 8 is accepted, but 22 to 2 is refused: a slot cannot run past
    // midnight.
    if (start.toInt() > end.toInt())
        return QStringLiteral("The start hour cannot be after the end hour.");
    return capacityRefusal("max_positions");
}

// ---- TfrmPickupScheduleConfig --------------------------------------------------------------

TfrmPickupScheduleConfig::TfrmPickupScheduleConfig(TdmMain *dataModule, QWidget *parent)
    : TfrmPickupScheduleGridBase(dataModule, parent)
    , adsSlotList(Named("adsSlotList", new TAstaClientDataSet(this)))
    , btnScheduleSlots(NamedButton(pnlBottom, "btnScheduleSlots", QStringLiteral("Schedule Slots...")))
{
    setObjectName(QStringLiteral("frmPickupScheduleConfig"));
    setWindowTitle(QStringLiteral("Pickup Schedule Settings"));
    resize(720, 420);
    if (dataModule)
        adsSlotList->SetConnection(dataModule->DataConnection());
    adsSlotList->SetSQL(kSlotListSQL);
    // Both joins are outer joins because slot_id and location_id may be 0; an inner join would
    // drop those rows from the grid.
    adsMaster->SetSQL(QStringLiteral(
        "select D.*,nvl(S.slot_name,'<Any Slot>') as slot_name, nvl(Y.short_name,'<Any Yard>') as yard_code "
        "from pl_schedule_date D left join pl_schedule_slot S on S.id=D.slot_id left join pl_location Y on Y.id=D.location_id "
        "where D.pool_id=:id order by D.location_id,D.schedule_date,D.slot_id"));
    adsMaster->UpdateTableName = QStringLiteral("pl_schedule_date");
    SequenceName = QStringLiteral("seq_pl_schedule_date");
    SetColumns({{QStringLiteral("yard_code"), QStringLiteral("Yard Code")},
                {QStringLiteral("schedule_date"), QStringLiteral("Date")},
                {QStringLiteral("slot_name"), QStringLiteral("Slot Name")},
                {QStringLiteral("disabled"), QStringLiteral("Disabled")},
                {QStringLiteral("max_positions"), QStringLiteral("Max Cars/Positions")}});
    Grid->SetCheckBoxFields({QStringLiteral("disabled")});
    slotChoice = SetGridKeyLookup(Grid, QStringLiteral("slot_name"), QStringLiteral("slot_id"), adsSlotList, QStringLiteral("id"),
                                  QStringLiteral("slot_name"));
    slotChoice->ListColumns = {{QStringLiteral("slot_name"), QStringLiteral("Slot Name")},
                               {QStringLiteral("start_time"), QStringLiteral("Start Period")},
                               {QStringLiteral("end_time"), QStringLiteral("End Period")},
                               {QStringLiteral("max_positions"), QStringLiteral("Max Cars/Pos.")}};
    // The cast relies on the bottom panel having a horizontal box layout; position 0 puts the
    // button before the ones already there.
    static_cast<QHBoxLayout *>(pnlBottom->layout())->insertWidget(0, btnScheduleSlots);
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, [this] {
        adsMaster->FieldByName(QStringLiteral("slot_id"))->SetValue(0);
        adsMaster->FieldByName(QStringLiteral("disabled"))->SetValue(0);
        adsMaster->FieldByName(QStringLiteral("schedule_date"))->SetValue(QDate::currentDate().startOfDay());
    });
    connect(adsMaster, &TAstaClientDataSet::fieldChanged, this, &TfrmPickupScheduleConfig::fieldChanged);
    // Keeps the slot list in step with the current row's yard, using yard 0 when there is no row.
    // It does nothing during an edit, when fieldChanged reads the list for the yard just chosen.
    const auto followRow = [this] {
        if (adsMaster->isEditing())
            return;
        try {
            const TField *yard = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("location_id")) : nullptr;
            ReadSlotList(yard ? yard->Value().toLongLong() : 0);
        } catch (const ZException &error) {
            refuse(error.message());
        }
    };
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, followRow);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, followRow);
    connect(btnScheduleSlots, &QPushButton::clicked, this, [this] {
        // A pending row has to be posted first, as the grid is re-read after the slots form
        // closes; if posting does not succeed, that form is not opened.
        if (!PostRow())
            return;
        TfrmPickupScheduleSlots slots(DataModule(), this);
        // Both forms filter pool_id by their id, so the same Id shows the slots of the same pool.
        slots.Execute(Id);
        try {
            ReadYards();
            actRefreshGridExecute();
        } catch (const ZException &error) {
            refuse(error.message());
        }
    });
}

void TfrmPickupScheduleConfig::ReadSlotList(qint64 yardId)
{
    adsSlotList->Close();
    if (TdmMain *dm = DataModule())
        adsSlotList->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    adsSlotList->ParamByName(QStringLiteral("yard_id"))->SetValue(yardId);
    adsSlotList->Open();
}

// Carries a change of yard or slot over to the fields that depend on it. Changes made outside an
// edit are ignored.
void TfrmPickupScheduleConfig::fieldChanged(int column)
{
    const TField *field = adsMaster->Field(column);
    if (!adsMaster->isEditing())
        return;
    const QString name = field->FieldName().toLower();
    if (name == QLatin1String("location_id")) {
        // Another yard offers other slots: the row's slot starts again at "<Any Slot>", and
        // its capacity stays as it was (only a slot chosen by name brings one).
        ReadSlotList(field->Value().toLongLong());
        // Setting slot_id raises fieldChanged again, and the flag makes that nested call skip the
        // capacity. With a capacity of 12, changing the yard leaves slot 0 and 12; choosing a slot
        // of 8 afterwards sets 8. The scoped guard restores the flag even if SetValue throws.
        const QScopedValueRollback<bool> resetting(m_resettingSlot, true);
        adsMaster->FieldByName(QStringLiteral("slot_id"))->SetValue(0);
    } else if (name == QLatin1String("slot_id") && !m_resettingSlot) {
        const QVariant slot = field->Value();
        // Stays 0 when the slot is not in the list, the same capacity that "<Any Slot>" carries.
        QVariant max = 0;
        // Locate moves the list to the chosen slot, and the next line reads the capacity from that
        // row.
        if (adsSlotList->Active() && adsSlotList->Locate(QStringLiteral("id"), slot))
            max = adsSlotList->FieldByName(QStringLiteral("max_positions"))->Value();
        adsMaster->FieldByName(QStringLiteral("max_positions"))->SetValue(max);
    }
}

// Only the date is required; yard and slot may stay at 0, meaning any.
QString TfrmPickupScheduleConfig::PostRefusal() const
{
    if (adsMaster->FieldByName(QStringLiteral("schedule_date"))->IsNull())
        return QStringLiteral("Please enter the date.");
    return capacityRefusal("max_positions");
}
