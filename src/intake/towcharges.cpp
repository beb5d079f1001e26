#include "intake/towcharges.h"

#include <cmath>
#include <cstdlib>

namespace {

// Minutes per unit of a time step or rate; 0 for no unit.
qint64 minutesPer(const QString &unit)
{
    const QString u = unit.toUpper();
    if (u == QLatin1String("DAYS"))
        return 1440;
    if (u == QLatin1String("HOURS"))
        return 60;
    if (u == QLatin1String("MINUTES"))
        return 1;
    return 0;
}

qint64 milesPer(const QString &unit)
{
    return unit.toUpper() == QLatin1String("MILES") ? 1 : 0;
}

// The quantity raised to a whole number of steps of size (a quantity already on a step stays),
// then at least the least quantity. Without a step nothing is counted but the least quantity,
// which is then 0 as well.
qint64 stepped(qint64 quantity, qint64 size, qint64 least)
{
    if (size == 0)
        quantity = 0;
    else if (const qint64 steps = quantity / size; quantity > size * steps)
        quantity = (steps + 1) * size;
    return quantity < least ? least : quantity;
}

// The rate per unit times the quantity in minutes or miles, exactly: rate x quantity / per.
Money priced(qint64 rate, qint64 quantity, qint64 per)
{
    if (per == 0)
        return Money();
    return Money::fromWhole(rate).times(Rate::ratio(quantity, per), Money::Step::TenThousandth);
}

} // namespace

qint64 TowWholeNumber(const std::optional<double> &value)
{
    if (!value || !std::isfinite(*value))
        return 0;
    double whole = std::round(*value);
    if (std::fabs(*value - std::trunc(*value)) == 0.5)
        whole = 2 * std::round(*value / 2);
    return qint64(whole);
}

qint64 TowWholeNumber(const std::optional<Money> &value)
{
    return value ? value->rounded(Money::Step::Whole).units() / Money::kUnitsPerWhole : 0;
}

qint64 TowMinutesBetween(const QDateTime &from, const QDateTime &to)
{
    // (ms + 30000) / 60000 rounded half to even, in whole numbers so that no float error moves
    // a minute that sits exactly on the half.
    const qint64 halves = std::llabs(from.msecsTo(to)) + 30000;
    qint64 minutes = halves / 60000;
    const qint64 rest = halves % 60000;
    if (rest > 30000 || (rest == 30000 && minutes % 2 != 0))
        ++minutes;
    return minutes;
}

void RecalcTowCharge(TTowCharge &c)
{
    const QString type = c.ChargeType;
    if (type == QLatin1String("Global Fee") || type == QLatin1String("Flat Rate")) {
        c.Amount = c.FixedAmount.value_or(Money()).rounded();
        return;
    }
    const qint64 stepSize = TowWholeNumber(c.StepSize);
    const qint64 stepMin = TowWholeNumber(c.StepMin);
    const qint64 rate = TowWholeNumber(c.Rate);
    Money amount;
    if (type == QLatin1String("Time") || type == QLatin1String("Custom Time")) {
        const qint64 hours = TowWholeNumber(c.DeltaHours);
        const qint64 mins = TowWholeNumber(c.DeltaMins);
        const bool dates = c.FromDate.isValid() && c.ToDate.isValid();
        // "Time" takes the typed time before the dates, "Custom Time" the dates before it.
        const bool measured = type == QLatin1String("Time") ? !(hours > 0 || mins > 0) : dates;
        qint64 q = hours * 60 + mins;
        if (measured) {
            q = dates ? TowMinutesBetween(c.FromDate, c.ToDate) : 0;
            c.DeltaHours = double(q / 60);
            c.DeltaMins = double(q - 60 * (q / 60));
        }
        const qint64 perStep = minutesPer(c.StepUnit);
        const qint64 s = stepSize * perStep;
        q = stepped(q, s, stepMin * s);
        amount = priced(rate, q, minutesPer(c.RateUnit));
    } else if (type == QLatin1String("Distance") || type == QLatin1String("Custom Distance")) {
        const qint64 typed = TowWholeNumber(c.DeltaMiles);
        const bool readings = c.FromMiles.has_value() && c.ToMiles.has_value();
        const bool measured = type == QLatin1String("Distance") ? typed < 1 : readings;
        qint64 q = typed;
        if (measured) {
            q = readings ? std::llabs(TowWholeNumber(c.ToMiles) - TowWholeNumber(c.FromMiles)) : 0;
            c.DeltaMiles = double(q);
        }
        const qint64 s = stepSize * milesPer(c.StepUnit);
        q = stepped(q, s, stepMin * s);
        amount = priced(rate, q, milesPer(c.RateUnit));
    } else {
        return;
    }
    amount += c.FixedAmount.value_or(Money());
    if (c.MinAmount && amount < *c.MinAmount)
        amount = *c.MinAmount;
    if (c.MaxAmount && amount > *c.MaxAmount)
        amount = *c.MaxAmount;
    c.Amount = amount.rounded();
}
