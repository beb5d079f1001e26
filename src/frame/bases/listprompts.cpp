/*
 * Asks the user for filter and search values and converts dates between QDate, the "DD-MON-YYYY"
 * text of the filter dialog and the "yyyy/MM/dd" text of the record filters. Text and list prompts
 * are handed to Interaction(); dates are asked in a small dialog built here or through the
 * printing contract. A cancelled prompt comes back as nullopt, which is different from an empty
 * answer.
 */
#include "frame/bases/listprompts.h"
#include "frame/bases/dateprompt.h"

#include "frame/interaction/interaction.h"
#include "frame/tabs/seam.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

QString FilterDateText(const QDate &date)
{
    // The C locale keeps the month names English whatever the user's settings are, which
    // "05-JAN-2026" needs. An invalid date gives an empty text.
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")).toUpper();
}

QDate DateOfFilterText(const QString &text)
{
    // Eleven characters exactly (no signed year); the month is read in its usual case ("Jan").
    const QString t = text.trimmed();
    if (t.size() != 11)
        return {};
    // "05-JAN-2026" is put together from "05-J", "an" and "-2026", which gives "05-Jan-2026" for
    // the parser.
    return QLocale::c().toDate(t.left(4) + t.mid(4, 2).toLower() + t.mid(6), QStringLiteral("dd-MMM-yyyy"));
}

QString RecordFilterDate(const QString &text)
{
    const QDate date = DateOfFilterText(text);
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : text.trimmed();
}

std::optional<QString> PromptWithHistory(QWidget *parent, const QString &section, const QString &caption,
                                         const QString &label)
{
    return Interaction().PromptRemembered(parent, section, caption, label);
}

std::optional<QString> PromptFromList(QWidget *parent, const QString &caption, const QString &label,
                                      const QStringList &choices)
{
    return Interaction().PromptPick(parent, caption, label, choices);
}

std::optional<int> PromptIndexFromList(QWidget *parent, const QString &caption, const QString &label, const QStringList &choices)
{
    return Interaction().PromptChoice(parent, caption, label, choices);
}

std::optional<QString> PromptFilterValue(QWidget *parent, int kind, const QString &caption, const QString &value)
{
    if (kind != 4 && kind != 5)
        return Interaction().PromptLine(parent, caption, caption, value);
    // The dialog lives on the stack and owns the widgets made below, so they go with it on each
    // way out.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgFilterDate"));
    dialog.setWindowTitle(caption);
    auto *date = new QDateEdit(&dialog);
    date->setObjectName(QStringLiteral("edtDate"));
    date->setCalendarPopup(true);
    // The start value is read as "MM/dd/yyyy" but the answer is "DD-MON-YYYY", so an earlier
    // answer passed back in does not parse and the dialog starts at today.
    const QDate start = QDate::fromString(value, QStringLiteral("MM/dd/yyyy"));
    date->setDate(start.isValid() ? start : Interaction().Now().date());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(caption, &dialog));
    layout->addWidget(date);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FilterDateText(date->date());
}

std::optional<QDate> PromptFilterDate(QWidget *owner, const QString &caption, const QDate &proposed)
{
    TFilterAnswer answer;
    answer.Value = FilterDateText(proposed.isValid() ? proposed : QDate::currentDate());
    if (!TSeam<TPrintingContract>::Get().AskFilterValue(owner, 4, caption, QString(), QString(), answer))
        return std::nullopt;
    // The dialog answers "DD-MON-YYYY".
    if (answer.Value.trimmed().isEmpty())
        return std::nullopt;
    // A blank answer has already left as nullopt. Other text that is no date gives a filled
    // optional with an invalid QDate, so callers have to test isValid too.
    return DateOfFilterText(answer.Value);
}
