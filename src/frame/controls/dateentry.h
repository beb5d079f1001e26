#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QCoreApplication;
class QDateTimeEdit;
class QWidget;

// Typed dates in a date edit: what the user types is read when the box is left (or Enter is
// pressed) in the box's order of day, month and year (the program's month first unless the box
// was given another), with two- or four-digit years, and taken; a text that is no date is refused with a message and the box shows its date again.
// The box shows four-digit years, and its calendar opens at the box's date, or at today's month
// when the box is empty.
class TDateEntry : public QObject
{
    Q_OBJECT

public:
    // Gives the edit this behaviour once (later calls do nothing).
    static void Attach(QDateTimeEdit *edit);
    // Attaches it to every date edit of the program as it first shows.
    static void AttachEveryDateEdit(QCoreApplication *application);

    // The date (and time, when the text has one) a user typed, read in the order of the display
    // format (day before month or month before day) with "/", "-", "." or blanks between the
    // parts, as eight digits, as "2026-12-12" or with a month name ("12-DEC-2026"); two-digit
    // years are 1950 to 2049. Invalid when the text is no date.
    static QDateTime ParseTyped(const QString &text, const QString &displayFormat);
    // The display format with its year shown in four digits.
    static QString FourDigitYears(const QString &format);
    // How the program shows dates everywhere (the grids, the lists' finds): month first. A box
    // that keeps the workstation's own short format shows this instead, so that what a user
    // types is read in the order every other date reads.
    static QString ProgramDateFormat() { return QStringLiteral("MM/dd/yyyy"); }
    static QString ProgramDateTimeFormat() { return QStringLiteral("MM/dd/yyyy hh:mm"); }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TDateEntry(QDateTimeEdit *edit);
    // Reads the typed text; false when it was refused.
    bool commit();

    QPointer<QDateTimeEdit> m_edit;
    // The box had a calendar popup when it was attached: its calendar opens at the box's date.
    bool m_watchesCalendar = false;
    bool m_refusing = false;
};
