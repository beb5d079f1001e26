/*
 * Translates between PostgreSQL's text form and the server's typed values, in both directions. For
 * results, describeColumn() picks a Reader once per column, and readCellText() or writeCellText()
 * then follows it for each cell, giving a QVariant or a wire cell through the same date and time
 * parsers. Text that a reader cannot parse ends in unreadable(), which raises. For parameters,
 * bindItem() derives the database type from the item and bindItemAs() takes it from the caller;
 * both get their text from itemText(). Nothing is kept between calls.
 */
#include "core/pgtypes.h"

#include "common/daycount.h"
#include "common/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

using Reader = PgColumn::Reader;

// Never returns, so callers use the parsed value right after their check without an else branch.
[[noreturn]] void unreadable(const PgColumn &column, QByteArrayView text)
{
    // first() may not be asked for more than the view holds, hence the qMin. The limit counts
    // bytes, so the quoted text may end inside a UTF-8 character.
    throw EDatabaseError(QStringLiteral("Column %1 holds a value that cannot be sent: %2")
                             .arg(column.desc.name, QString::fromUtf8(text.first(qMin<qsizetype>(40, text.size())))));
}

// Reads a fixed number of digits at pos; -1 when they are not all digits.
int digits(QByteArrayView text, qsizetype pos, int count)
{
    // Callers may pass a position past the end of a short text: they get -1 instead of a read
    // outside the view.
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text.at(pos + i);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "YYYY-MM-DD" at the start of text (four or more year digits); *end is set past it.
QDate parseDate(QByteArrayView text, qsizetype *end)
{
    // The year's length places all that follows: in "2024-03-01" it is 4, so the month is at 5,
    // the day at 8 and the end at 10.
    qsizetype yearDigits = 0;
    while (yearDigits < text.size() && text.at(yearDigits) >= '0' && text.at(yearDigits) <= '9')
        ++yearDigits;
    // The size test has to come before the two at() calls. On this return *end is left as it was,
    // so callers test the date before they use it. Words such as "infinity" have no year digits
    // and leave here too.
    if (yearDigits < 4 || yearDigits > 5 || text.size() < yearDigits + 6 || text.at(yearDigits) != '-'
        || text.at(yearDigits + 3) != '-')
        return {};
    const int year = digits(text, 0, int(yearDigits));
    const int month = digits(text, yearDigits + 1, 2);
    const int day = digits(text, yearDigits + 4, 2);
    *end = yearDigits + 6;
    // "BC" dates lie outside what a day count may carry.
    if (text.sliced(*end).contains("BC"))
        return {};
    // A month or day that is out of range, or -1 from digits(), gives an invalid QDate; callers
    // find it by isValid().
    return QDate(year, month, day);
}

// "HH:MM:SS[.ffffff]" at pos as milliseconds since midnight (24:00:00 allowed); *end past it.
qint64 parseTime(QByteArrayView text, qsizetype pos, qsizetype *end)
{
    const int hours = digits(text, pos, 2);
    const int minutes = digits(text, pos + 3, 2);
    const int seconds = digits(text, pos + 6, 2);
    // The three digit tests come first: once the seconds were read, the text reaches past both
    // colon positions, so at() stays within it.
    if (hours < 0 || minutes < 0 || seconds < 0 || text.at(pos + 2) != ':' || text.at(pos + 5) != ':')
        return -1;
    qsizetype i = pos + 8;
    qint64 micros = 0;
    if (i < text.size() && text.at(i) == '.') {
        ++i;
        // The first fraction digit counts 100000 microseconds: ".25" adds 200000 and 50000. After
        // six digits scale is 0 and further digits are read past without effect.
        int scale = 100000;
        while (i < text.size() && text.at(i) >= '0' && text.at(i) <= '9') {
            micros += (text.at(i) - '0') * scale;
            scale /= 10;
            ++i;
        }
    }
    *end = i;
    // Rounds to the nearest millisecond, so 23:59:59.9996 becomes 24:00:00.000, a full day.
    // Callers must carry that into the date.
    return (qint64(hours) * 3600 + minutes * 60 + seconds) * 1000 + (micros + 500) / 1000;
}

// A wall time as a local QDateTime, carrying a rounded-up midnight into the next day.
QDateTime wallTime(QDate date, qint64 msecs)
{
    // QTime holds no 24:00, so a full day moves to the date: 2024-02-29 with 24:00:00 becomes
    // 2024-03-01 00:00.
    if (msecs >= kMsecsPerDay) {
        date = date.addDays(msecs / kMsecsPerDay);
        msecs %= kMsecsPerDay;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

// Uses PostgreSQL's spellings for the values that are no numbers, and otherwise the shortest
// digits that read back as the same double, so 0.1 stays "0.1".
QByteArray floatText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// Sets the announced type and the reader together, since the reader must yield what the type
// promises. Cases that set no reader keep the default, Reader::Text.
PgColumn describeColumn(const PGresult *result, int column)
{
    PgColumn out;
    out.desc.name = QString::fromUtf8(PQfname(result, column));
    const Oid type = PQftype(result, column);
    // -1 when the type was declared without a length or precision, which is why each use below
    // tests it first.
    const int modifier = PQfmod(result, column);
    switch (type) {
    case PgType::Bool:
        out.desc.type = ColumnType::Boolean;
        out.reader = Reader::Boolean;
        break;
    case PgType::Int2:
    case PgType::Int4:
    case PgType::Int8:
    case PgType::ObjectId:
        out.desc.type = ColumnType::Integer;
        out.reader = Reader::Integer;
        break;
    case PgType::Float4:
    case PgType::Float8:
        out.desc.type = ColumnType::Float;
        out.reader = Reader::Float;
        break;
    case PgType::Numeric: {
        // numeric(p, 0) with p up to 18 fits an integer; everything else travels as the exact
        // decimal the database wrote.
        const int precision = modifier >= 4 ? ((modifier - 4) >> 16) & 0xffff : 0;
        // The modifier is (precision << 16 | scale) + 4: numeric(12,2) gives 786438, and from
        // 786434 come precision 12 and scale 2. Without a modifier the scale is -1, so a bare
        // numeric is never taken for an integer.
        const int scale = modifier >= 4 ? (modifier - 4) & 0xffff : -1;
        // Eighteen nines fit a qint64; nineteen would pass its maximum of 9223372036854775807.
        const bool integral = scale == 0 && precision > 0 && precision <= 18;
        out.desc.type = integral ? ColumnType::Integer : ColumnType::Decimal;
        out.reader = integral ? Reader::Integer : Reader::Decimal;
        // The client refuses typed amounts the column would round.
        if (!integral && modifier >= 4)
            out.desc.size = modifier - 4;
        break;
    }
    case PgType::Date:
        out.desc.type = ColumnType::Date;
        out.reader = Reader::Date;
        break;
    case PgType::Timestamp:
        out.desc.type = ColumnType::DateTime;
        out.reader = Reader::Timestamp;
        break;
    case PgType::TimestampTz:
        out.desc.type = ColumnType::DateTime;
        out.reader = Reader::TimestampTz;
        break;
    case PgType::Time:
        out.desc.type = ColumnType::DateTime;
        out.reader = Reader::Time;
        break;
    case PgType::Bytea:
        out.desc.type = ColumnType::Bytes;
        out.reader = Reader::Bytes;
        break;
    // The result of a function that returns nothing: its cell reads as NULL whatever text it has.
    case PgType::Void:
        out.desc.type = ColumnType::Null;
        out.reader = Reader::Nothing;
        break;
    case PgType::Varchar:
    case PgType::Bpchar:
        out.desc.type = ColumnType::String;
        // The length is stored with 4 added: varchar(20) has modifier 24. Size 0 stands for no
        // declared length.
        out.desc.size = modifier > 4 ? modifier - 4 : 0;
        break;
    // Types without a case of their own travel as the text the database wrote.
    default:
        out.desc.type = ColumnType::String;
        break;
    }
    return out;
}

QVariant readCell(const PgColumn &column, const PGresult *result, int row, int col)
{
    // Has to be asked first: PQgetvalue() gives an empty string for NULL, which would pass for an
    // empty text or fail as a number. The view made below points into result, so nothing is copied
    // before parsing.
    if (PQgetisnull(result, row, col))
        return {};
    return readCellText(column, QByteArrayView(PQgetvalue(result, row, col), PQgetlength(result, row, col)));
}

QVariant readCellText(const PgColumn &column, QByteArrayView text)
{
    bool ok = true;
    switch (column.reader) {
    case Reader::Nothing:
        return {};
    case Reader::Text:
        return QString::fromUtf8(text);
    case Reader::Boolean:
        return text == "t";
    case Reader::Integer: {
        const qint64 value = text.toLongLong(&ok);
        if (!ok)
            unreadable(column, text);
        return value;
    }
    case Reader::Float: {
        // PostgreSQL's three words for values that are no numbers are matched before the general
        // parse.
        if (text == "NaN")
            return qQNaN();
        if (text == "Infinity")
            return qInf();
        if (text == "-Infinity")
            return -qInf();
        const double value = text.toDouble(&ok);
        if (!ok)
            unreadable(column, text);
        return value;
    }
    case Reader::Decimal: {
        const std::optional<Decimal> value = Decimal::fromText(text);
        if (!value)
            unreadable(column, text);
        return QVariant::fromValue(*value);
    }
    case Reader::Date: {
        qsizetype end = 0;
        const QDate date = parseDate(text, &end);
        // Text left over after the day is refused, not ignored.
        if (!date.isValid() || end != text.size())
            unreadable(column, text);
        return date;
    }
    case Reader::Timestamp:
    case Reader::TimestampTz: {
        qsizetype end = 0;
        const QDate date = parseDate(text, &end);
        if (!date.isValid() || end >= text.size() || text.at(end) != ' ')
            unreadable(column, text);
        // end + 1 is evaluated before the call stores the new position in end, so one variable can
        // serve as both start and result.
        const qint64 msecs = parseTime(text, end + 1, &end);
        if (msecs < 0)
            unreadable(column, text);
        QDateTime value = wallTime(date, msecs);
        if (column.reader == Reader::TimestampTz) {
            // The zone is "+HH", "+HH:MM" or "+HH:MM:SS" after the time.
            if (end >= text.size() || (text.at(end) != '+' && text.at(end) != '-'))
                unreadable(column, text);
            // The sign holds for all parts of the zone: "-03:30" is -(3 * 3600 + 30 * 60) = -12600
            // seconds. Minutes and seconds count as 0 when the text ends before them.
            const int sign = text.at(end) == '-' ? -1 : 1;
            const int hours = digits(text, end + 1, 2);
            const int minutes = end + 3 < text.size() ? digits(text, end + 4, 2) : 0;
            const int seconds = end + 6 < text.size() ? digits(text, end + 7, 2) : 0;
            if (hours < 0 || minutes < 0 || seconds < 0)
                unreadable(column, text);
            // Only the date and time fields are reused, now read at the parsed offset and then
            // moved to the process's local zone: 08:30+02 is 06:30 UTC, or 07:30 where local time
            // is UTC+1.
            value = QDateTime(value.date(), value.time(), QTimeZone(sign * (hours * 3600 + minutes * 60 + seconds)))
                        .toLocalTime();
        } else if (end != text.size()) {
            unreadable(column, text);
        }
        // A valid QDateTime may still lie outside the range a day count can carry.
        if (!isValidDayCount(toDayCount(value)))
            unreadable(column, text);
        return value;
    }
    case Reader::Time: {
        qsizetype end = 0;
        const qint64 msecs = parseTime(text, 0, &end);
        if (msecs < 0)
            unreadable(column, text);
        // A time alone needs some date to be a DateTime. 24:00:00 is carried on to 1899-12-31
        // 00:00.
        return wallTime(QDate(1899, 12, 30), msecs);
    }
    case Reader::Bytes:
        // Expects bytea's hex form, two digits a byte: "\x4142" gives the bytes "AB". Text in the
        // older escape form lacks this prefix and is refused.
        if (!text.startsWith("\\x"))
            unreadable(column, text);
        return QByteArray::fromHex(text.sliced(2).toByteArray());
    }
    return {};
}

// Adds one cell for each call, NULL included; a skipped cell would shift the row's later columns.
void writeCell(const PgColumn &column, const PGresult *result, int row, int col, ResultChunkWriter &writer)
{
    if (PQgetisnull(result, row, col))
        writer.nullCell();
    else
        writeCellText(column, QByteArrayView(PQgetvalue(result, row, col), PQgetlength(result, row, col)), writer);
}

// Each case checks its value before it touches the writer, so a value that raises has written no
// cell. The text must not stand for NULL, which writeCell() handles.
void writeCellText(const PgColumn &column, QByteArrayView text, ResultChunkWriter &writer)
{
    bool ok = true;
    switch (column.reader) {
    case Reader::Text:
        // The connection's client encoding is UTF-8, the wire's text encoding.
        writer.textCell(text);
        return;
    case Reader::Integer: {
        const qint64 value = text.toLongLong(&ok);
        if (!ok)
            unreadable(column, text);
        writer.integerCell(value);
        return;
    }
    case Reader::Float: {
        if (text == "NaN" || text == "Infinity" || text == "-Infinity") {
            writer.variantCell(readCellText(column, text));
            return;
        }
        const double value = text.toDouble(&ok);
        if (!ok)
            unreadable(column, text);
        writer.floatCell(value);
        return;
    }
    case Reader::Decimal:
        // The database writes numerics in C notation (or NaN, Infinity); anything else is not
        // sent on as a number.
        if (!Decimal::isValidText(text))
            unreadable(column, text);
        writer.decimalCell(text);
        return;
    case Reader::Boolean:
        writer.booleanCell(text == "t");
        return;
    case Reader::Date: {
        qsizetype end = 0;
        const QDate date = parseDate(text, &end);
        if (!date.isValid() || end != text.size())
            unreadable(column, text);
        writer.dayNumberCell(qint32(toDayNumber(date)));
        return;
    }
    case Reader::Timestamp: {
        // A wall time without a zone: its day count is the day number and the fraction of the
        // day, without the local date-time in between.
        qsizetype end = 0;
        QDate date = parseDate(text, &end);
        if (!date.isValid() || end >= text.size() || text.at(end) != ' ')
            unreadable(column, text);
        qint64 msecs = parseTime(text, end + 1, &end);
        // Here the text must end with the time, as this type has no zone.
        if (msecs < 0 || end != text.size())
            unreadable(column, text);
        // The same carry as in wallTime(), done on the date before its day number is taken.
        if (msecs >= kMsecsPerDay) {
            date = date.addDays(msecs / kMsecsPerDay);
            msecs %= kMsecsPerDay;
        }
        const qint64 days = toDayNumber(date);
        const double fraction = double(msecs) / double(kMsecsPerDay);
        // The fraction always points away from zero: 06:00 on day 2 is 2.25 and on day -2 is
        // -2.25. Adding it on negative days would give -1.75, which names another day.
        const double dayCount = days >= 0 ? double(days) + fraction : double(days) - fraction;
        if (!isValidDayCount(dayCount))
            unreadable(column, text);
        writer.dayCountCell(dayCount);
        return;
    }
    // These readers go through the QVariant, so their parsing rules stand in readCellText() alone.
    case Reader::TimestampTz:
    case Reader::Time:
    case Reader::Bytes:
    case Reader::Nothing:
        writer.variantCell(readCellText(column, text));
        return;
    }
}

QByteArray timestampText(double dayCount)
{
    const QDate date = dateFromDayCount(dayCount);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecsOfDay(dayCount)));
    // Year-month-day order is read the same way under any DateStyle setting of the database.
    return date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + ' ' + time.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
}

namespace {

// The type an item binds as when nothing else is known about its target.
Oid naturalType(const ParamItem &item)
{
    switch (item.type()) {
    case ParamType::Null:
    case ParamType::String:
        return PgType::Unknown;
    case ParamType::Integer: {
        // int4 where it fits: PostgreSQL widens int4 to int8 and numeric on its own but never
        // narrows, so an int8 would not match a function's integer argument.
        const qint64 value = item.toInteger();
        const bool small = value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
        // 2147483647 still binds as int4, 2147483648 as int8. A NULL has no size to judge and
        // takes int4.
        return small || item.isNull() ? PgType::Int4 : PgType::Int8;
    }
    case ParamType::Boolean:
        return PgType::Bool;
    // PostgreSQL converts numeric to double precision on its own, but the other way only in an
    // assignment, so numeric suits both kinds of target.
    case ParamType::Float:
    case ParamType::Decimal:
        return PgType::Numeric;
    case ParamType::DateTime:
        return PgType::Timestamp;
    case ParamType::Bytes:
        return PgType::Bytea;
    }
    return PgType::Unknown;
}

// The text form of a value that is neither NULL nor bytes.
QByteArray itemText(const ParamItem &item, Oid target)
{
    switch (item.type()) {
    // Both binding functions deal with NULL and bytes before they call this; the empty text below
    // is not meant to be bound.
    case ParamType::Null:
    case ParamType::Bytes:
        break;
    case ParamType::String:
        return item.toString().toUtf8();
    case ParamType::Integer:
        return QByteArray::number(item.toInteger());
    case ParamType::Boolean:
        // A flag bound to a number column (1/0 flags are the rule here) needs the digit.
        if (target == PgType::Bool || target == PgType::Unknown)
            return item.toBoolean() ? "t" : "f";
        // Reached only through bindItemAs(), for example with an Int4 target, since bindItem()
        // passes Bool for a flag.
        return item.toBoolean() ? "1" : "0";
    case ParamType::Float:
        return floatText(item.toFloat());
    case ParamType::Decimal:
        return item.toString().toLatin1();
    case ParamType::DateTime:
        // A date-time item holds only valid day counts (an invalid one becomes NULL).
        return timestampText(item.toDayCount());
    }
    return {};
}

} // namespace

// Adds one parameter on each path, so the order of calls gives $1, $2 and so on. Bytes go in
// binary form and need no hex text; the rest goes as text.
void bindItem(BoundParams &params, const ParamItem &item)
{
    const Oid type = naturalType(item);
    if (item.isNull())
        params.addNull(type);
    else if (item.type() == ParamType::Bytes)
        params.add(type, item.toBytes(), true);
    else
        params.add(type, itemText(item, type));
}

void bindItemAs(BoundParams &params, const ParamItem &item, Oid target)
{
    // Binary bytes under another type would be read as that type's binary form, four of them as an
    // int4 for instance. bindItem() declares them as bytea instead and leaves any mismatch to the
    // database.
    if (target == PgType::Unknown || (item.type() == ParamType::Bytes && target != PgType::Bytea)) {
        bindItem(params, item);
        return;
    }
    // A NULL keeps the target type too, so the database can still tell which argument type is
    // meant.
    if (item.isNull())
        params.addNull(target);
    else if (item.type() == ParamType::Bytes)
        params.add(target, item.toBytes(), true);
    else
        params.add(target, itemText(item, target));
}
