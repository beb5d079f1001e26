/*
 * Turns variant values into display text. FormatValue picks the route by type: exact numbers and
 * integers go as decimal text to FormatDecimal, floating-point numbers to FormatFloat, and dates
 * and times to the mask reader in FormatDateTime. That reader walks the mask one run of equal
 * letters at a time and, besides the output, carries only whether an hour came before, which
 * decides if an "m" is minutes or month. MoneyDisplayText is the same route with the fixed money
 * mask.
 */
#include "frame/ucl/formatvalue.h"

#include "frame/ucl/formatfloat.h"
#include "common/decimal.h"
#include "common/money.h"

#include <QLocale>

namespace {

bool isQuoteChar(QChar c) { return c == u'"' || c == u'\''; }

// How many times the letter repeats from position i on (case-insensitive).
qsizetype runLength(const QString &mask, qsizetype i)
{
    // The caller passes a position inside the mask, so the result is at least 1 and the loop in
    // FormatDateTime moves on.
    const QChar letter = mask[i].toLower();
    qsizetype n = 1;
    while (i + n < mask.size() && mask[i + n].toLower() == letter)
        ++n;
    return n;
}

bool startsWithAt(const QString &mask, qsizetype i, QLatin1StringView word)
{
    // Near the end of the mask mid() gives a shorter piece, which then doesn't match, so no bounds
    // check is needed.
    return QStringView(mask).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Whether the mask shows hours on a 12-hour clock.
bool twelveHours(const QString &mask)
{
    return mask.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) || mask.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
}

// An "am/pm" or "a/p" marker in the case the mask writes it.
QString dayHalf(QStringView written, bool pm)
{
    // Splits at the slash: "AM/PM" gives "AM" or "PM", "a/p" gives "a" or "p".
    const QStringView half = pm ? written.mid(written.indexOf(u'/') + 1) : written.left(written.indexOf(u'/'));
    return half.toString();
}

QString twoDigits(int value) { return QString::number(value).rightJustified(2, u'0'); }

} // namespace

QString FormatDateTime(const QString &mask, const QDateTime &value)
{
    // An invalid date from FormatValue also ends here, since its startOfDay() is invalid too.
    if (!value.isValid())
        return QString();
    const QLocale english(QLocale::English);
    const QDate date = value.date();
    const QTime time = value.time();
    // The marker usually stands after the hour, so the whole mask is searched before the first
    // hour is written.
    const bool twelve = twelveHours(mask);
    QString out;
    // An "m" right after an hour (separators between them aside) is minutes, as "hh:mm" means.
    bool afterHour = false;
    // Each branch moves i itself. For 5 March 2024, 09:07, the mask "d.m.yyyy hh:mm" gives
    // "5.3.2024 09:07": the first "m" follows a day, the second an hour.
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        const QChar lower = c.toLower();
        if (isQuoteChar(c)) {
            const qsizetype close = mask.indexOf(c, i + 1);
            // Without a closing quote the rest of the mask is literal, and i then lands past the
            // end, which stops the loop. Quoted text leaves afterHour as it is, so it counts as a
            // separator.
            const qsizetype end = close < 0 ? mask.size() : close;
            out += QStringView(mask).mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // Must come before the letters are read, or the "m" in "am/pm" would be taken for a month
        // or minutes.
        if (startsWithAt(mask, i, QLatin1StringView("am/pm")) || startsWithAt(mask, i, QLatin1StringView("a/p"))) {
            const qsizetype length = startsWithAt(mask, i, QLatin1StringView("am/pm")) ? 5 : 3;
            out += dayHalf(QStringView(mask).mid(i, length), time.hour() >= 12);
            i += length;
            afterHour = false;
            continue;
        }
        const qsizetype n = runLength(mask, i);
        // One or two letters give the number, three the short name, four the long name.
        const auto numberOrName = [n](int number, const QString &shortName, const QString &longName) {
            return n >= 4 ? longName : n == 3 ? shortName : n == 2 ? twoDigits(number) : QString::number(number);
        };
        if (lower == u'd') {
            out += numberOrName(date.day(), english.dayName(date.dayOfWeek(), QLocale::ShortFormat),
                                english.dayName(date.dayOfWeek(), QLocale::LongFormat));
            afterHour = false;
        } else if (lower == u'm') {
            // Three or more letters are a month name even after an hour. The flag is cleared
            // below, so a second "m" is the month again.
            if (afterHour && n <= 2)
                out += n == 2 ? twoDigits(time.minute()) : QString::number(time.minute());
            else
                out += numberOrName(date.month(), english.monthName(date.month(), QLocale::ShortFormat),
                                    english.monthName(date.month(), QLocale::LongFormat));
            afterHour = false;
        } else if (lower == u'y') {
            // For 2007, "yy" gives "07" and "yyyy" gives "2007"; a single "y" counts as two, three
            // letters as four.
            out += n <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year()).rightJustified(4, u'0');
            afterHour = false;
        } else if (lower == u'h') {
            int hour = time.hour();
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            if (twelve)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += n >= 2 ? twoDigits(hour) : QString::number(hour);
            afterHour = true;
        } else if (lower == u'n') {
            out += n >= 2 ? twoDigits(time.minute()) : QString::number(time.minute());
            afterHour = false;
        } else if (lower == u's') {
            out += n >= 2 ? twoDigits(time.second()) : QString::number(time.second());
            afterHour = false;
        } else if (lower == u'z') {
            // With 7 milliseconds "zzz" gives "007", while "z" and "zz" give "7".
            out += n >= 3 ? QString::number(time.msec()).rightJustified(3, u'0') : QString::number(time.msec());
            afterHour = false;
        } else {
            // Separators keep an hour's claim on the "m" that follows.
            out += QStringView(mask).mid(i, n);
        }
        i += n;
    }
    return out;
}

QString FormatValue(const QString &mask, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (mask.isEmpty())
        return value.toString();
    // Decimal and money values are settled before the switch, which lists only plain Qt types and
    // would send them to its default branch.
    if (IsExactNumber(value)) {
        const std::optional<Decimal> decimal = Decimal::fromVariant(value);
        if (!decimal)
            return value.toString();
        // The two masks every amount uses come straight from the money type: the same text as
        // every other place that shows an amount.
        if (const std::optional<Money> amount = decimal->toMoney()) {
            // Masks are compared by content, so a field that spells out the same mask also gets
            // the money text. A decimal that doesn't convert to Money goes on to FormatDecimal.
            if (mask == MoneyDisplayFormat())
                return amount->format();
            if (mask == u"$#,##0.00")
                return amount->formatCurrency();
        }
        return FormatDecimal(mask, decimal->toString());
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Passing the digits as text keeps large 64-bit integers exact; a double would round some
        // above 2^53.
        return FormatDecimal(mask, value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatFloat(mask, value.toDouble());
    case QMetaType::QDate:
        return FormatDateTime(mask, value.toDate().startOfDay());
    case QMetaType::QDateTime:
        return FormatDateTime(mask, value.toDateTime());
    case QMetaType::QTime:
        // FormatDateTime needs a full date and time, so a bare time gets a fixed day, which shows
        // only if the mask has date letters.
        return FormatDateTime(mask, QDateTime(QDate(1899, 12, 30), value.toTime()));
    case QMetaType::QString: {
        // A number a query wrote as text still shows through the mask.
        const QString text = value.toString().trimmed();
        // Blanks around a number are dropped, but text that is no number comes back untrimmed.
        return Decimal::isValidText(text.toLatin1()) ? FormatDecimal(mask, text) : value.toString();
    }
    default:
        return value.toString();
    }
}

const QString &MoneyDisplayFormat()
{
    // Built once and kept for the whole run, so the returned reference stays valid.
    static const QString format = QStringLiteral("#,##0.00");
    return format;
}

bool IsExactNumber(const QVariant &value)
{
    // Plain integers and doubles don't count, although FormatValue formats them through a mask as
    // well.
    return Decimal::holds(value) || value.metaType() == QMetaType::fromType<Money>();
}

QString MoneyDisplayText(const QVariant &value)
{
    // An integer passes through the mask too: 1234 becomes "1,234.00".
    return FormatValue(MoneyDisplayFormat(), value);
}
