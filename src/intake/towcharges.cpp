#include "intake/towcharges.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double value(const std::optional<double> &v)
{
    return v.value_or(0.0);
}

// Minutes per unit of a time step or rate; 0 for no unit.
double minutesPer(const QString &unit)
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

double milesPer(const QString &unit)
{
    return unit.toUpper() == QLatin1String("MILES") ? 1 : 0;
}

// Started minutes between the dates.
double minutesBetween(const QDateTime &from, const QDateTime &to)
{
    const qint64 ms = std::llabs(from.msecsTo(to));
    return double((ms + 59999) / 60000);
}

// The quantity raised to whole steps of size, at least least steps (no step: nothing counts).
double stepped(double quantity, double size, double least)
{
    if (size <= 0)
        return 0;
    // A small tolerance keeps a quantity that is a whole number of steps where it is.
    const double steps = std::ceil(quantity / size - 1e-9);
    return std::max(steps * size, least * size);
}

// The distance between two readings as the decimals they are: 1012.6 - 1000.4 is 12.2, not the
// 12.199999999999932 of the doubles, so the miles written back are the miles priced.
double milesBetween(double from, double to)
{
    const auto decimals = [](double v) {
        const QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
        if (text.contains(QLatin1Char('e')))
            return -1;
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        return point < 0 ? 0 : int(text.size() - point - 1);
    };
    const double difference = std::fabs(to - from);
    const int places = std::max(decimals(from), decimals(to));
    if (decimals(from) < 0 || decimals(to) < 0 || places > 9)
        return difference;
    const double scale = std::pow(10.0, places);
    return std::round(difference * scale) / scale;
}

Money amountOrZero(const std::optional<Money> &v)
{
    return v.value_or(Money());
}

// A measured quantity in the rate's units (minutes per hour, miles per mile) as an exact factor:
// the quantity's own decimal divided by the units, or, where that does not fit, their quotient.
Rate quantityIn(double quantity, double perUnit)
{
    const std::optional<Rate> q = Rate::fromDouble(quantity);
    const qint64 per = qint64(perUnit);
    if (q && per > 0 && q->denominator() <= std::numeric_limits<qint64>::max() / per)
        return Rate::ratio(q->numerator(), q->denominator() * per);
    return Rate::fromDouble(quantity / perUnit).value_or(Rate());
}

} // namespace

void RecalcTowCharge(TTowCharge &c)
{
    const QString type = c.ChargeType;
    Money amount;
    if (type == QLatin1String("Global Fee") || type == QLatin1String("Flat Rate")) {
        c.Amount = amountOrZero(c.FixedAmount).rounded();
        return;
    }
    if (type == QLatin1String("Time") || type == QLatin1String("Custom Time")) {
        const bool dates = c.FromDate.isValid() && c.ToDate.isValid();
        const bool typed = value(c.DeltaHours) > 0 || value(c.DeltaMins) > 0;
        double q = 0;
        if (type == QLatin1String("Time") ? typed : !dates) {
            q = value(c.DeltaHours) * 60 + value(c.DeltaMins);
        } else {
            q = dates ? minutesBetween(c.FromDate, c.ToDate) : 0;
            c.DeltaHours = std::floor(q / 60);
            c.DeltaMins = q - 60 * std::floor(q / 60);
        }
        const double perStep = minutesPer(c.StepUnit);
        const double perRate = minutesPer(c.RateUnit);
        q = stepped(q, value(c.StepSize) * perStep, value(c.StepMin));
        if (perRate > 0)
            amount = amountOrZero(c.Rate).times(quantityIn(q, perRate), Money::Step::TenThousandth);
        amount += amountOrZero(c.FixedAmount);
    } else if (type == QLatin1String("Distance") || type == QLatin1String("Custom Distance")) {
        const bool readings = c.FromMiles.has_value() && c.ToMiles.has_value();
        const bool typed = value(c.DeltaMiles) >= 1;
        double q = 0;
        if (type == QLatin1String("Distance") ? typed : !readings) {
            q = value(c.DeltaMiles);
        } else {
            q = readings ? milesBetween(*c.FromMiles, *c.ToMiles) : 0;
            c.DeltaMiles = q;
        }
        q = stepped(q, value(c.StepSize) * milesPer(c.StepUnit), value(c.StepMin));
        if (milesPer(c.RateUnit) > 0)
            amount = amountOrZero(c.Rate).times(quantityIn(q, 1), Money::Step::TenThousandth);
        amount += amountOrZero(c.FixedAmount);
    } else {
        return;
    }
    if (c.MinAmount && amount < *c.MinAmount)
        amount = *c.MinAmount;
    if (c.MaxAmount && amount > *c.MaxAmount)
        amount = *c.MaxAmount;
    c.Amount = amount.rounded();
}
