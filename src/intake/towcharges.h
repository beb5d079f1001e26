#pragma once

#include "common/money.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One tow-call charge as its formula prices it: the formula copied from the charge description
// (type, fixed part, step, least steps, rate, bounds) and the measured values (event dates,
// odometer readings, or the deltas typed on the item). Empty values are nullopt.
struct TTowCharge
{
    QString ChargeType; // "Global Fee", "Flat Rate", "Time", "Custom Time", "Distance", "Custom Distance"
    QString StepUnit;   // DAYS, HOURS, MINUTES or MILES in any case; anything else is no unit
    QString RateUnit;
    std::optional<Money> FixedAmount, Rate, MinAmount, MaxAmount;
    std::optional<double> StepSize, StepMin;
    QDateTime FromDate, ToDate;
    std::optional<double> FromMiles, ToMiles;
    std::optional<double> DeltaHours, DeltaMins, DeltaMiles;
    Money Amount;
};

// The yard's tariff counts steps, rates, readings and the typed hours, minutes and miles in
// whole units: the value rounded to the nearest whole number, halves to even; empty is 0.
qint64 TowWholeNumber(const std::optional<double> &value);
qint64 TowWholeNumber(const std::optional<Money> &value);

// The minutes a time charge counts between two event dates: the difference in minutes plus a
// half, rounded to the nearest whole number with halves to even, so that a part of a minute
// counts as a minute (90.2 and 90.7 minutes are 91) and exactly 91 minutes count 92.
qint64 TowMinutesBetween(const QDateTime &from, const QDateTime &to);

// Prices the charge: sets Amount and writes the measured time (hours and minutes) or distance
// back into the deltas where the formula measures it. The quantity is raised to whole steps of
// the step unit, at least the least steps, priced at the whole rate per rate unit, the fixed
// part added with its cents, then the minimum and the maximum (which wins over a crossed
// minimum) apply; the amount is rounded to cents, halves to even. Other charge types are left
// alone.
void RecalcTowCharge(TTowCharge &charge);
