#include "frame/controls/dateentry.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"

#include "frame/controls/everywidget.h"
#include "frame/interaction/interaction.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QRegularExpression>

namespace {

int fullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

int monthFromName(const QString &name)
{
    const QString key = name.left(3).toLower();
    static const QStringList names = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                      QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                      QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                      QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    const int index = names.indexOf(key);
    if (index >= 0)
        return index + 1;
    for (int month = 1; month <= 12; ++month) {
        if (QLocale().monthName(month, QLocale::ShortFormat).toLower().left(3) == key)
            return month;
    }
    return 0;
}

// Reads "h:mm", "h:mm:ss" and an optional AM/PM; true with no text.
bool readTime(const QString &text, QTime *time)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        *time = QTime(0, 0);
        return true;
    }
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch m = pattern.match(trimmed);
    if (!m.hasMatch())
        return false;
    int hour = m.captured(1).toInt();
    const QString half = m.captured(4).toUpper();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (half == QLatin1String("PM") ? 12 : 0);
    }
    *time = QTime(hour, m.captured(2).toInt(), m.captured(3).toInt());
    return time->isValid();
}

} // namespace

QString TDateEntry::FourDigitYears(const QString &format)
{
    if (format.contains(QLatin1String("yyyy")))
        return format;
    QString result = format;
    static const QRegularExpression twoDigits(QStringLiteral("(?<!y)yy(?!y)"));
    result.replace(twoDigits, QStringLiteral("yyyy"));
    return result;
}

QDateTime TDateEntry::ParseTyped(const QString &text, const QString &displayFormat)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The date and an optional time after it.
    static const QRegularExpression split(QStringLiteral("^(\\S+(?:\\s+[A-Za-z]+\\s+\\d{2,4}|\\s+\\d{1,2}\\s+\\d{2,4})?)(\\s+\\d{1,2}:.*)?$"));
    QString datePart = trimmed;
    QString timePart;
    if (const QRegularExpressionMatch m = split.match(trimmed); m.hasMatch()) {
        datePart = m.captured(1);
        timePart = m.captured(2);
    }
    QTime time;
    if (!readTime(timePart, &time))
        return {};

    const int monthAt = displayFormat.indexOf(QLatin1Char('M'));
    const int dayAt = displayFormat.indexOf(QLatin1Char('d'));
    const int yearAt = displayFormat.indexOf(QLatin1Char('y'));
    const bool yearFirst = yearAt >= 0 && yearAt < monthAt && yearAt < dayAt;
    const bool monthFirst = monthAt >= 0 && (dayAt < 0 || monthAt < dayAt);

    int day = 0, month = 0, year = 0;
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression named(QStringLiteral("^(\\d{1,2})[-/. ]+([A-Za-z]{3,})[-/., ]+(\\d{2}|\\d{4})$"));
    static const QRegularExpression namedFirst(QStringLiteral("^([A-Za-z]{3,})[-/. ]+(\\d{1,2})[-/., ]+(\\d{2}|\\d{4})$"));
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,4})[-/. ]+(\\d{1,2})[-/. ]+(\\d{1,4})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{6}|\\d{8})$"));
    if (const QRegularExpressionMatch m = iso.match(datePart); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (const QRegularExpressionMatch m = named.match(datePart); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = monthFromName(m.captured(2));
        year = fullYear(m.captured(3).toInt(), int(m.captured(3).size()));
    } else if (const QRegularExpressionMatch m = namedFirst.match(datePart); m.hasMatch()) {
        month = monthFromName(m.captured(1));
        day = m.captured(2).toInt();
        year = fullYear(m.captured(3).toInt(), int(m.captured(3).size()));
    } else if (const QRegularExpressionMatch m = numeric.match(datePart); m.hasMatch()) {
        const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
        if (yearFirst || a.size() == 4) {
            year = fullYear(a.toInt(), int(a.size()));
            month = b.toInt();
            day = c.toInt();
        } else {
            if (c.size() != 2 && c.size() != 4)
                return {};
            year = fullYear(c.toInt(), int(c.size()));
            month = monthFirst ? a.toInt() : b.toInt();
            day = monthFirst ? b.toInt() : a.toInt();
        }
    } else if (const QRegularExpressionMatch m = digits.match(datePart); m.hasMatch()) {
        const QString all = m.captured(1);
        const int yearDigits = int(all.size()) - 4;
        const int first = all.left(2).toInt();
        const int second = all.mid(2, 2).toInt();
        year = fullYear(all.mid(4).toInt(), yearDigits);
        month = monthFirst ? first : second;
        day = monthFirst ? second : first;
    } else {
        return {};
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    return QDateTime(date, time);
}

void TDateEntry::Attach(QDateTimeEdit *edit)
{
    if (!edit || edit->findChild<TDateEntry *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new TDateEntry(edit);
}

void TDateEntry::AttachEveryDateEdit(QCoreApplication *application)
{
    TEveryWidget::Install(application, QStringLiteral("everyDateEntry"), [](QWidget *widget) {
        if (auto *edit = qobject_cast<QDateTimeEdit *>(widget))
            Attach(edit);
    });
}

TDateEntry::TDateEntry(QDateTimeEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{
    // A box nobody gave a format shows the workstation's, which may put the day first or name
    // the month; it takes the program's instead.
    const bool hasTime = (int(edit->displayedSections()) & int(QDateTimeEdit::TimeSections_Mask)) != 0;
    const bool hasDate = (int(edit->displayedSections()) & int(QDateTimeEdit::DateSections_Mask)) != 0;
    QString format = edit->displayFormat();
    bool workstations = false;
    for (const QLocale &locale : {edit->locale(), QLocale(), QLocale::system()}) {
        workstations = workstations || format == locale.dateFormat(QLocale::ShortFormat)
                    || format == locale.dateTimeFormat(QLocale::ShortFormat);
    }
    if (hasDate && workstations)
        format = hasTime ? ProgramDateTimeFormat() : ProgramDateFormat();
    format = FourDigitYears(format);
    if (format != edit->displayFormat())
        edit->setDisplayFormat(format);
    // The box's own check of every key would refuse a date typed in any other way than section
    // by section, and its reading while typing would turn 02/30 into 02/28; what is typed is read
    // as a whole when the box is left.
    edit->setKeyboardTracking(false);
    if (QLineEdit *line = edit->findChild<QLineEdit *>())
        line->setValidator(nullptr);
    // The calendar is not asked for here: asking makes it (a popup, the calendar, its buttons and
    // their icons), and a window of many dates would build one per box that is never opened. The
    // edit makes its popup when the calendar first opens; the filter watches the popup from the
    // moment it is added to the edit (or now, when it was made already).
    m_watchesCalendar = edit->calendarPopup();
    if (m_watchesCalendar) {
        if (auto *calendar = edit->findChild<QCalendarWidget *>(); calendar && calendar->parentWidget())
            calendar->parentWidget()->installEventFilter(this);
    }
    edit->installEventFilter(this);
}

bool TDateEntry::commit()
{
    QDateTimeEdit *edit = m_edit;
    QLineEdit *line = edit ? edit->findChild<QLineEdit *>() : nullptr;
    if (!line || m_refusing || edit->isReadOnly())
        return true;
    const QString typed = line->text().trimmed();
    const bool isNull = !edit->specialValueText().isEmpty() && edit->dateTime() == edit->minimumDateTime();
    const QString shown = isNull ? edit->specialValueText().trimmed()
                                 : edit->locale().toString(edit->dateTime(), edit->displayFormat()).trimmed();
    if (typed == shown) {
        ClearRefusal(edit);
        return true;
    }
    if (typed.isEmpty() && !edit->specialValueText().isEmpty()) {
        ClearRefusal(edit);
        edit->setDateTime(edit->minimumDateTime());
        return true;
    }
    // Left again with the text it was refused for: the user was told, nothing more is said.
    if (!RefusedText(edit).isEmpty() && edit->property("refusedValue").toString() == typed)
        return false;
    QDateTime value = ParseTyped(typed, edit->displayFormat());
    const bool hasTime = (int(edit->displayedSections()) & int(QDateTimeEdit::TimeSections_Mask)) != 0;
    if (value.isValid() && !hasTime)
        value = QDateTime(value.date(), edit->time());
    if (value.isValid() && value >= edit->minimumDateTime() && value <= edit->maximumDateTime()) {
        ClearRefusal(edit);
        edit->setDateTime(value);
        return true;
    }
    // Refused, not changed: the box keeps what was typed (an impossible 02/30 is not made the
    // 28th) and the message names the field as the window does.
    m_refusing = true;
    const QString example = edit->locale().toString(QDate::currentDate(), edit->displayFormat());
    const QString message = QStringLiteral("%1: \"%2\" is not a date.\nType the date as %3, for example %4.")
                                .arg(FieldCaptionOf(edit), typed, edit->displayFormat().toUpper(), example);
    edit->setProperty("refusedText", message);
    edit->setProperty("refusedValue", typed);
    Interaction().Warn(edit->window(), QStringLiteral("Date"), message);
    m_refusing = false;
    line->setText(typed);
    QPointer<QDateTimeEdit> guarded(edit);
    QTimer::singleShot(0, edit, [guarded] {
        if (!guarded || !guarded->isVisible())
            return;
        guarded->setFocus(Qt::OtherFocusReason);
        if (QLineEdit *box = guarded->findChild<QLineEdit *>())
            box->selectAll();
    });
    return false;
}

bool TDateEntry::eventFilter(QObject *watched, QEvent *event)
{
    QDateTimeEdit *edit = m_edit;
    if (!edit)
        return false;
    if (watched != edit) {
        // A calendar over an empty box opens at today's month, not at the earliest date. Its
        // popup shows after the calendar in it and before anything is drawn.
        if (event->type() == QEvent::Show) {
            if (auto *calendar = watched->findChild<QCalendarWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                const QDate shown = edit->dateTime() == edit->minimumDateTime() && !edit->specialValueText().isEmpty()
                                        ? QDate::currentDate()
                                        : edit->date();
                calendar->setCurrentPage(shown.year(), shown.month());
            }
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The calendar's popup, made as the calendar first opens (it is still being built).
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); m_watchesCalendar && child->isWidgetType())
            child->installEventFilter(this);
        return false;
    case QEvent::ShortcutOverride:
        // Ctrl+A belongs to the box while it has the focus, not to a window's "Select All".
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        QLineEdit *line = edit->findChild<QLineEdit *>();
        if (line && key->matches(QKeySequence::SelectAll)) {
            // The whole text, not the date edit's current section.
            line->selectAll();
            return true;
        }
        if (!line || edit->isReadOnly())
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return !commit();
        // The box takes what is typed as text, read when it is left: the date edit's own
        // section typing would drop a four-digit year or a date typed into an empty box.
        const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint()
                               && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool editing = printable || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
                             || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right
                             || key->key() == Qt::Key_Home || key->key() == Qt::Key_End;
        if (!editing)
            return false;
        if (printable && !edit->specialValueText().isEmpty()
            && line->text().trimmed() == edit->specialValueText().trimmed())
            line->clear();
        QCoreApplication::sendEvent(line, event);
        return true;
    }
    case QEvent::FocusOut:
        // A refused text is not handed to the box's own reading either, which would turn it
        // into the nearest date it can make.
        if (m_refusing)
            return true;
        return !commit();
    default:
        return false;
    }
}
