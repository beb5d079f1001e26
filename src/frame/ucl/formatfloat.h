#pragma once

#include <QString>

// Formats a number with a decimal mask: '0' a digit or zero, '#' a digit or nothing, the first
// '.' the decimal point, ',' anywhere turns on thousands separators, text in '..' or ".." and
// any other character are literal. Up to three sections separated by ';' give the forms of
// positive, negative and zero values; an empty negative or zero section falls back to the first
// (a negative value then gets a leading '-'), and a value that rounds to zero takes the zero
// form. The value is first taken to 15 significant digits, then rounded half away from zero. An
// empty first section gives the general form with 15 significant digits.
QString FormatFloat(const QString &mask, double value);
// The same for an exact decimal in C notation ("-1234.50", as the database writes numerics):
// every digit is kept, without the 15-digit step, then rounded half away from zero. The
// general form (empty first section) shows all digits but trailing zeros.
QString FormatDecimal(const QString &mask, QStringView text);
