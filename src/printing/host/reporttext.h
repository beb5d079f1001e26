#pragma once

#include "common/reportforms.h"

#include <QString>
#include <QStringList>

// Texts the report host takes apart or checks: comma texts of items, variable values, and the
// wide-string parameters that the report SQL pastes into its text.

// Splits a comma text: items are separated by commas or blanks unless they are in double
// quotes, where a doubled quote stands for one quote.
QStringList SplitCommaText(const QString &text);

// A variable's value as a quoted text expression: a single quote is added at the front and at
// the end unless it is already there, and quotes inside are doubled so that the value prints
// as typed; an empty value stays empty.
QString QuoteVariableValue(const QString &value);

// Integers joined by commas (blanks around them allowed), at least one.
bool IsReportIdList(const QString &text);


// Empty when a parameter's value may go to the report SQL; else the message that stops the run.
// Parameters whose value becomes part of the SQL text (id lists, the predicate) are accepted
// only in their fixed forms; every other parameter is bound and needs no check.
QString CheckReportParam(const QString &name, const QString &value);
