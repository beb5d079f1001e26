#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Formats a date and time with a date mask, letters in either case: "d" the day, "dd" with a
// leading zero, "ddd" and "dddd" the short and long day name; "m", "mm" the month, "mmm" and
// "mmmm" its short and long name, but minutes right after an hour ("hh:mm"); "yy" the year in
// two digits, "yyyy" in four; "h", "hh" the hour (1 to 12 when the mask has "am/pm" or "a/p",
// written in the case the mask gives them), "n", "nn" minutes, "s", "ss" seconds, "z", "zzz"
// milliseconds. Text in '..' or ".." and every other character are written as they stand.
// English names, so that a form prints the same on every workstation.
QString FormatDateTime(const QString &mask, const QDateTime &value);

// A cell's value as a display format shows it: numbers through the number mask (see
// FormatFloat), decimals and amounts exactly without a detour through floating point, dates and
// times through the date mask; text that is a number in C notation ("1234.5") as that number.
// Null is empty; an empty mask, and a value of another kind (other text, Booleans), give the
// value's own text.
QString FormatValue(const QString &mask, const QVariant &value);

// How an amount shows wherever a window gives no format of its own: thousands separators and two
// decimals ("1,234.50", "-12.00"), exactly as the money type writes it. Grids, read-only labels and
// footers of plain amounts all use it, so one amount reads the same in every window.
const QString &MoneyDisplayFormat();

// Whether a cell's value is an exact number (a decimal column's value or an amount), which shows in
// the money display when its field has no display format.
bool IsExactNumber(const QVariant &value);

// A value in the money display; null is empty, a value that is no number its own text.
QString MoneyDisplayText(const QVariant &value);
