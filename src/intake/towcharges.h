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

// Prices the charge: sets Amount (to the cent) and writes the measured time (hours and minutes)
// or distance back into the deltas. Everything keeps its fractions (rates, steps, readings); a
// time from the dates counts started minutes, readings are subtracted before steps round the
// quantity up. The rate times the quantity is exact to the ten-thousandth, the fixed part is
// added and the bounds apply (the maximum winning over a crossed minimum), and the amount is
// rounded to cents once, at the end, halves to even. Other charge types are left alone.
void RecalcTowCharge(TTowCharge &charge);
