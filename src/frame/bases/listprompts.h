#pragma once

#include "contracts/printing.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Dates as the filter dialog answers them and the statements read them with
// to_date(..., 'DD-MON-YYYY'): "05-JAN-2026".
QString FilterDateText(const QDate &date);
// Such a text (the month in any case) as a date; invalid for any other text.
QDate DateOfFilterText(const QString &text);
// Such a text as the record filters compare dates ("2026/01/05"); any other text trimmed.
QString RecordFilterDate(const QString &text);

// The small prompts of the lists' Find menus and sub-filters. Each answers nullopt when the
// user cancels.

// A one-line value; the values entered before under the same section are offered again, most
// recent first (the prompt history of TdlgMRUPrompt).
std::optional<QString> PromptWithHistory(QWidget *parent, const QString &section, const QString &caption,
                                         const QString &label);
// One of the choices, offered sorted, or another value typed in; the trimmed text.
std::optional<QString> PromptFromList(QWidget *parent, const QString &caption, const QString &label,
                                      const QStringList &choices);
// The place of the chosen entry among the choices, so that equal texts are told apart.
std::optional<int> PromptIndexFromList(QWidget *parent, const QString &caption, const QString &label, const QStringList &choices);
// The value of a sub-filter's placeholder: kinds 4 and 5 ask for a date (starting at value, as
// "MM/dd/yyyy") and answer it as "DD-MON-YYYY"; other kinds ask for a text.
std::optional<QString> PromptFilterValue(QWidget *parent, int kind, const QString &caption, const QString &value);
