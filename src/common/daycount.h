#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Date-times travel as a day count: days since 1899-12-30 as a double whose fraction is the
// time of day (local wall time). Before the epoch the integer part is negative and the
// fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00.

inline constexpr qint64 kMsecsPerDay = 86400000;

// The day count of a date-time's local wall time, to the millisecond. An invalid value gives 0.
double toDayCount(const QDateTime &dateTime);

// The local date-time of a day count, rounded to the millisecond; invalid for NaN,
// infinities and counts outside the years 1 to 9999.
QDateTime fromDayCount(double dayCount);

// The date part alone (the day count truncated toward zero); invalid as fromDayCount.
QDate dateFromDayCount(double dayCount);

// The integer day count of a date (days since 1899-12-30).
qint64 toDayNumber(QDate date);

// The time of day encoded in a day count, in milliseconds since midnight (0..86399999).
qint64 msecsOfDay(double dayCount);

// Whether a day count lies in the range fromDayCount accepts.
bool isValidDayCount(double dayCount);
