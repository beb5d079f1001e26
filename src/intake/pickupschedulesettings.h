#pragma once

#include "frame/bases/editgrid.h"

class QPushButton;
class TDBGridKeyLookupDelegate;
class TdmMain;

// The grid editors of the pickup schedule's capacity, for one pool (Execute(pool id)): the
// slots and the per-day exceptions, all edited in the grid itself: the yard (and, for an
// exception, the slot) chosen from the drop-down of its column.
class TfrmPickupScheduleGridBase : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmPickupScheduleGridBase(TdmMain *dataModule, QWidget *parent);

    TAstaClientDataSet *adsYards;
    // The yard column's drop-down (Yard Code, Yard Name), writing the row's location_id.
    TDBGridKeyLookupDelegate *yardChoice;

    // The yards of the pool headed by "<Any Yard>" (id 0), re-read before the list is.
    void ReadYards();

protected:
    void showEvent(QShowEvent *event) override;
    // A row about to be posted takes the login's pool.
    void stampPool();
    // Why the capacity of the row in edit cannot be posted; empty when it can.
    QString capacityRefusal(const char *maxField) const;
};

// "Pickup Schedule Slots": the pool's slots, each with its yard (0: every yard without slots of
// its own), name, first and last hour and capacity.
class TfrmPickupScheduleSlots : public TfrmPickupScheduleGridBase
{
    Q_OBJECT

public:
    explicit TfrmPickupScheduleSlots(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    QString PostRefusal() const override;
};

// "Pickup Schedule Settings": the days on which a slot of a yard is closed or takes another
// number of vehicles; "<Any Yard>" and "<Any Slot>" (both 0) cover every yard or slot.
class TfrmPickupScheduleConfig : public TfrmPickupScheduleGridBase
{
    Q_OBJECT

public:
    explicit TfrmPickupScheduleConfig(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    TAstaClientDataSet *adsSlotList;
    // The slot column's drop-down of the row's yard's slots, writing the row's slot_id.
    TDBGridKeyLookupDelegate *slotChoice;
    QPushButton *btnScheduleSlots;

    // The slots a row of that yard may name: "<Any Slot>" first, then the yard's own slots, or
    // the "<Any Yard>" slots for a yard without own ones (and for "<Any Yard>" itself).
    void ReadSlotList(qint64 yardId);
    QString PostRefusal() const override;

private:
    void fieldChanged(int column);
    // The slot is being reset by a change of yard, not chosen.
    bool m_resettingSlot = false;
};
