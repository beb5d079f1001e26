#pragma once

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
    std::optional<double> FixedAmount, StepSize, StepMin, Rate, MinAmount, MaxAmount;
    QDateTime FromDate, ToDate;
    std::optional<double> FromMiles, ToMiles;
    std::optional<double> DeltaHours, DeltaMins, DeltaMiles;
    double Amount = 0;
};

// Prices the charge: sets Amount (in cents) and writes the measured time (hours and minutes) or
// distance back into the deltas. Everything keeps its fractions (rates, steps, readings); a
// time from the dates counts started minutes, readings are subtracted before steps round the
// quantity up, and the amount is rounded to cents last. The bounds apply last, the maximum
// winning over a crossed minimum. Other charge types are left alone.
void RecalcTowCharge(TTowCharge &charge);
