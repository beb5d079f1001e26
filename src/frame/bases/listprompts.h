#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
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
// One of the choices.
std::optional<QString> PromptFromList(QWidget *parent, const QString &caption, const QString &label,
                                      const QStringList &choices);
// The value of a sub-filter's placeholder: kinds 4 and 5 ask for a date (starting at value, as
// "MM/dd/yyyy") and answer it as "DD-MON-YYYY"; other kinds ask for a text.
std::optional<QString> PromptFilterValue(QWidget *parent, int kind, const QString &caption, const QString &value);

// The printing library's filter dialog (one page per kind), registered at start; lists of the
// other subsystems prompt through it without linking the printing library. The answer carries
// the values in and out (dates as "DD-MON-YYYY"), the label text and the chosen lookup keys.
struct TFilterAnswer
{
    QString Value;
    QString Value2;
    QString Label;
    QString Key;
    QString Display2;
    QString Key2;
};
// kind, caption, label (label2 and sql2 for the two-value pages 3, 8 and 9), lookup SQL; false
// when cancelled or when no dialog is registered.
using TFilterDialog = std::function<bool(QWidget *owner, int kind, const QString &caption, const QString &label,
                                         const QString &label2, const QString &sql, const QString &sql2, bool twoValues,
                                         TFilterAnswer &answer)>;
void SetFilterDialog(TFilterDialog dialog);
const TFilterDialog &FilterDialog();
