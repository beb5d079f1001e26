// The tow call editor's charges: a description picked, the truck's call data loaded into a
// charge, and the charge formula recalculated for one charge or all.
#include "intake/edittowcall.h"

#include "frame/bases/mdichilddata.h"
#include "frame/bases/notavailable.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "intake/intakeeditor.h"
#include "intake/intakeservices.h"
#include "intake/towcharges.h"
#include "intake/towcallvalues.h"

#include <algorithm>

#include <QDateTime>
#include <QScopeGuard>

namespace {

using TowCallValues::editing;
using TowCallValues::empty;

// An empty value comes back as nullopt, so the formula can tell a blank column from a typed 0.
// Text that is no number still converts to 0, as QVariant does it.
std::optional<double> number(const QVariant &v)
{
    if (empty(v))
        return std::nullopt;
    return v.toDouble();
}

// An amount of a charge's formula, exactly; empty is nullopt. The formula's columns take any
// number of decimals: past the fourth they are rounded, as Money keeps amounts.
std::optional<Money> amountIn(const QVariant &v)
{
    if (empty(v))
        return std::nullopt;
    // The exact conversion is tried first, and the way through double is taken just for a value it
    // declines.
    if (const std::optional<Money> exact = Money::fromVariant(v))
        return exact;
    return Money::fromDouble(v.toDouble());
}

// The way back from number(): nullopt becomes an invalid QVariant, so the column is emptied rather
// than set to 0.
QVariant numberValue(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// The column of the item or truck an event name reads.
struct TEventSource
{
    const char *name;
    // True reads the column from the truck, false from the item.
    bool truck;
    const char *column;
};
// The names are compared exactly, case included, with the charge's from_name and to_name. A name
// that is not in this table gives an empty date.
const TEventSource kEvents[] = {
    {"Dispatch Date", true, "dispatch_date"}, {"En-Route Date", true, "enroute_date"}, {"On-Scene Date", true, "onscene_date"},
    {"In-Tow Date", false, "intow_date"},     {"Arrived Date", false, "arrived_date"}, {"Cleared Date", false, "cleared_date"},
};

} // namespace

// ---- Charges -----------------------------------------------------------------------------

void TfrmEditTowCall::PickChargeDescription(const QVariant &descriptionId)
{
    // Locate also moves the descriptions to the picked row, which the copying below reads from. If
    // the id is not found, the charge is left untouched.
    if (!adsCharges->Active() || !adsChargeDescriptions->Locate(QStringLiteral("id"), descriptionId))
        return;
    // Clearing comes first so that nothing of an earlier pick survives. This list is wider than
    // the copied one: the amount, dates, miles and deltas stay empty until the call data is loaded
    // and the charge priced.
    static const char *const cleared[] = {"amount", "notes", "charge_type", "charge_comment", "fixed_amount", "from_name", "to_name",
                                          "charge_name", "from_date", "from_miles", "to_date", "to_miles", "step_unit", "step_size",
                                          "step_min", "rate", "rate_unit", "koeff", "min_amount", "max_amount", "delta_miles",
                                          "delta_days", "delta_hours", "delta_mins", "tow_call_truck_id", "the_date"};
    for (const char *column : cleared)
        setCharge(column, QVariant());
    setCharge("charge_id", descriptionId);
    setCharge("the_date", QDateTime::currentDateTime());
    static const char *const copied[] = {"charge_name", "charge_type", "fixed_amount", "from_name", "to_name", "step_unit", "step_size",
                                         "step_min", "rate", "rate_unit", "koeff", "min_amount", "max_amount"};
    for (const char *column : copied)
        setCharge(column, IntakeValue(adsChargeDescriptions, column));
    // The description's comment lands in the charge's notes; the charge's own charge_comment stays
    // cleared.
    setCharge("notes", IntakeValue(adsChargeDescriptions, "charge_comment"));
    // A plan line belongs to the truck carrying its plan; a global fee to the truck in view.
    const qint64 truck = IntakeValue(adsChargeDescriptions, "call_truck_id").toLongLong();
    // An empty call_truck_id converts to 0 and so falls back to the truck in view, while 15 is
    // kept as it is.
    setCharge("tow_call_truck_id", truck >= 1 ? QVariant(truck) : truckValue("id"));
    // The truck can be chosen for ids of zero or less: -3 leaves the combo enabled, 12 disables
    // it.
    cmbTruckDesc->setEnabled(descriptionId.toLongLong() <= 0);
    // Loading needs the type, the event names and the truck set above, and pricing needs the
    // dates, miles and deltas that loading fills in, so these two calls keep this order.
    LoadChargeCallData(chargeValue("tow_call_truck_id"));
    RecalcTowCallCharge();
}

// Refills the columns the charge takes from the call, as its type asks, and leaves the charge in
// edit: posting is up to the caller. A type matched by no branch keeps its columns as they are.
void TfrmEditTowCall::LoadChargeCallData(const QVariant &truckId)
{
    if (!adsCharges->Active() || adsCharges->IsEmpty())
        return;
    if (!adsCharges->isEditing())
        adsCharges->Edit();
    // The trucks are moved to the charge's truck before event dates are read; an invalid or
    // unknown id falls back to the first one. The position is not restored afterwards.
    if (!truckId.isValid() || !adsTowCallTrucks->Locate(QStringLiteral("id"), truckId))
        adsTowCallTrucks->First();
    const QString type = chargeValue("charge_type").toString();
    const auto clear = [this](std::initializer_list<const char *> columns) {
        for (const char *column : columns)
            setCharge(column, QVariant());
    };
    // "Dispatch Date" gives the truck's dispatch_date and "Cleared Date" the item's cleared_date.
    // An unknown name gives an invalid value, which empties the charge's date.
    const auto eventValue = [this](const QString &name) -> QVariant {
        for (const TEventSource &e : kEvents)
            if (name == QLatin1String(e.name))
                return e.truck ? truckValue(e.column) : itemValue(e.column);
        return {};
    };
    const auto mileValue = [this](const QString &name) -> QVariant {
        if (name == QLatin1String("Pickup Mileage"))
            return itemValue("pickup_mileage");
        if (name == QLatin1String("Delivery Mileage"))
            return itemValue("delivery_mileage");
        return {};
    };
    // The item's typed time and miles count in whole units, an empty one as 0.
    const auto whole = [this](const char *column) { return QVariant(TowWholeNumber(number(itemValue(column)))); };
    const auto mapDates = [&] {
        setCharge("delta_hours", whole("tow_time_hours"));
        setCharge("delta_mins", whole("tow_time_mins"));
        setCharge("from_date", eventValue(chargeValue("from_name").toString()));
        setCharge("to_date", eventValue(chargeValue("to_name").toString()));
    };
    const auto mapMiles = [&] {
        setCharge("delta_miles", whole("tow_miles"));
        setCharge("from_miles", mileValue(chargeValue("from_name").toString()));
        setCharge("to_miles", mileValue(chargeValue("to_name").toString()));
    };
    const auto allEmpty = [this](std::initializer_list<const char *> columns) {
        return std::all_of(columns.begin(), columns.end(), [this](const char *c) { return empty(chargeValue(c)); });
    };
    // These types take neither time nor distance from the call, so leftovers of another type are
    // removed.
    if (type == QLatin1String("Global Fee") || type == QLatin1String("Flat Rate")) {
        clear({"from_date", "from_miles", "to_date", "to_miles", "delta_miles", "delta_hours", "delta_mins"});
    } else if (type == QLatin1String("Time")) {
        // Reloaded from the call on every run, so dates or hours typed into the charge are
        // overwritten. Distance does the same with miles.
        clear({"from_date", "from_miles", "to_date", "to_miles", "delta_miles", "delta_hours", "delta_mins"});
        mapDates();
    } else if (type == QLatin1String("Distance")) {
        clear({"from_date", "from_miles", "to_date", "to_miles", "delta_miles", "delta_hours", "delta_mins"});
        mapMiles();
    } else if (type == QLatin1String("Custom Time")) {
        // Time entered by hand is kept: with delta_mins at 30 and the other three empty, mapDates
        // is not run and the 30 stays. The call's values are taken just when all four are empty.
        clear({"from_miles", "to_miles", "delta_miles"});
        if (allEmpty({"delta_hours", "delta_mins", "from_date", "to_date"}))
            mapDates();
    } else if (type == QLatin1String("Custom Distance")) {
        // The same rule for miles: one filled column out of the three is enough to keep them all.
        clear({"from_date", "to_date", "delta_hours", "delta_mins"});
        if (allEmpty({"delta_miles", "from_miles", "to_miles"}))
            mapMiles();
    }
}

// Takes a snapshot of the current charge without changing it. Empty amounts and quantities become
// nullopt, empty dates an invalid QDateTime, and Amount is left for RecalcTowCharge to fill.
TTowCharge TfrmEditTowCall::chargeFormula() const
{
    TTowCharge c;
    c.ChargeType = chargeValue("charge_type").toString();
    c.StepUnit = chargeValue("step_unit").toString();
    c.RateUnit = chargeValue("rate_unit").toString();
    c.FixedAmount = amountIn(chargeValue("fixed_amount"));
    c.StepSize = number(chargeValue("step_size"));
    c.StepMin = number(chargeValue("step_min"));
    c.Rate = amountIn(chargeValue("rate"));
    c.MinAmount = amountIn(chargeValue("min_amount"));
    c.MaxAmount = amountIn(chargeValue("max_amount"));
    c.FromDate = chargeValue("from_date").toDateTime();
    c.ToDate = chargeValue("to_date").toDateTime();
    c.FromMiles = number(chargeValue("from_miles"));
    c.ToMiles = number(chargeValue("to_miles"));
    c.DeltaHours = number(chargeValue("delta_hours"));
    c.DeltaMins = number(chargeValue("delta_mins"));
    c.DeltaMiles = number(chargeValue("delta_miles"));
    return c;
}

void TfrmEditTowCall::RecalcTowCallCharge()
{
    if (!adsCharges->Active() || adsCharges->IsEmpty())
        return;
    // Pending edits of the call, its items and trucks are posted before pricing. The charge is not
    // in this list, as it goes through PostCharge at the end.
    for (TAstaClientDataSet *data : {adsMaster, adsTowCallCars, adsTowCallTrucks})
        if (editing(data))
            data->Post();
    TTowCharge c = chargeFormula();
    // RecalcTowCharge works on c in place, so this copy is what shows which deltas it changed.
    const TTowCharge before = c;
    RecalcTowCharge(c);
    setCharge("amount", QVariant::fromValue(c.Amount));
    // Hours and minutes are written back as a pair, even if one alone changed. Going from empty to
    // 0 counts as a change, since nullopt differs from 0.
    if (c.DeltaHours != before.DeltaHours || c.DeltaMins != before.DeltaMins) {
        setCharge("delta_hours", numberValue(c.DeltaHours));
        setCharge("delta_mins", numberValue(c.DeltaMins));
    }
    if (c.DeltaMiles != before.DeltaMiles)
        setCharge("delta_miles", numberValue(c.DeltaMiles));
    if (editing(adsCharges))
        PostCharge();
}

bool TfrmEditTowCall::refreshCallDataEnabled() const
{
    // An empty paid converts to 0, so such a charge counts as unpaid.
    return adsTowCallCars->Active() && !adsTowCallCars->IsEmpty() && adsCharges->Active() && !adsCharges->IsEmpty()
        && chargeValue("charge_type").toString() != QLatin1String("Flat Rate") && chargeValue("paid").toInt() == 0;
}

bool TfrmEditTowCall::recalculateEnabled() const
{
    const QString type = chargeValue("charge_type").toString();
    // Paid is not tested here: for a paid charge recalculate() prices the data already loaded,
    // because refreshCallData() returns without reloading it.
    return adsTowCallCars->Active() && !adsTowCallCars->IsEmpty() && adsCharges->Active() && !adsCharges->IsEmpty()
        && type != QLatin1String("Flat Rate") && type != QLatin1String("Global Fee");
}

void TfrmEditTowCall::refreshCallData()
{
    // The call's own data is posted before it is copied into the charge; if that post is refused,
    // the charge is not touched.
    if (!refreshCallDataEnabled() || !PostTowCallData())
        return;
    LoadChargeCallData(chargeValue("tow_call_truck_id"));
    if (editing(adsCharges))
        PostCharge();
}

void TfrmEditTowCall::recalculate()
{
    if (!recalculateEnabled())
        return;
    // Hidden until show() below, so a return added between the two would leave it hidden.
    pgcChargeData->hide();
    refreshCallData();
    // A charge its checks refused stays in edit, not priced again.
    if (!editing(adsCharges))
        RecalcTowCallCharge();
    pgcChargeData->show();
}

void TfrmEditTowCall::recalculateAll()
{
    if (!adsTowCallCars->Active() || adsTowCallCars->IsEmpty() || !adsCharges->Active() || adsCharges->IsEmpty())
        return;
    gridCharges->setUpdatesEnabled(false);
    // The guard runs on each way out, including the early return on a refused charge, so the grid
    // cannot stay frozen.
    const auto shown = qScopeGuard([this] {
        gridCharges->setUpdatesEnabled(true);
        update();
    });
    // A charge whose post its checks refuse stays in edit with its message, and the run ends
    // there: the charges after it are left as they are.
    for (adsCharges->First(); !adsCharges->Eof(); adsCharges->Next()) {
        // Works on the current row. Flat rates and global fees are passed over by its own check.
        recalculate();
        if (editing(adsCharges))
            return;
    }
    // Reached just by a full run; after a refusal the refused charge stays the current one.
    adsCharges->First();
}
