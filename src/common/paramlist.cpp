/*
 * Holds typed parameter values and turns lists of them into a strict binary form and back. A value
 * comes in through a setter, which stores a type code beside a QVariant; the typed reads switch on
 * that code, convert where a conversion makes sense and otherwise hand back the caller's default.
 * Lookups by position or name sit on top of those reads. encodeTo and decodeFrom mirror each other
 * field by field, so a change to one needs the same change in the other. Bad values are softened
 * to null or a default in memory, but raise an error on the wire.
 */
#include "common/paramlist.h"

#include "common/decimal.h"
#include "common/money.h"
#include "common/wirebuffer.h"

#include <QLocale>

#include <cmath>

namespace {

// The two low bits can also spell 3, which is no direction; decodeFrom refuses it separately.
constexpr quint8 kDirectionMask = 0x03;
constexpr quint8 kNullFlag = 0x80;
// The codes run without a gap from Null to Bytes, then skip 7, so Decimal is tested on its own. A
// new type has to be admitted here before decodeFrom will accept it.
bool isKnownType(quint8 code)
{
    return code <= quint8(ParamType::Bytes) || code == quint8(ParamType::Decimal);
}

// Maps the variant's held type to a parameter type without looking at the value, so a variant that
// is null but typed still reports its type.
ParamType typeOfVariant(const QVariant &value)
{
    if (!value.isValid())
        return ParamType::Null;
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
    case QMetaType::UnknownType:
        return ParamType::Null;
    case QMetaType::Bool:
        return ParamType::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ParamType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ParamType::Float;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return ParamType::DateTime;
    case QMetaType::QByteArray:
        return ParamType::Bytes;
    // Decimal and Money get their metatype ids at run time, so they can't be case labels and are
    // compared here. Whatever is left counts as a String and is stored through QVariant::toString.
    default:
        if (value.metaType() == QMetaType::fromType<Decimal>() || value.metaType() == QMetaType::fromType<Money>())
            return ParamType::Decimal;
        return ParamType::String;
    }
}

// NaN for a value that holds no valid date or time.
double dayCountOfVariant(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? double(toDayNumber(date)) : qQNaN();
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        return time.isValid() ? double(time.msecsSinceStartOfDay()) / double(kMsecsPerDay) : qQNaN();
    }
    default: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.isValid() ? toDayCount(dateTime) : qQNaN();
    }
    }
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as "0.3", and the decimal point
// is "." on any workstation. The text need not read back as the identical double.
QString formatFloat(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

ParamItem::ParamItem(QString name, const QVariant &value, ParamDirection direction)
    : m_name(std::move(name))
    , m_direction(direction)
{
    setValue(value);
}

// Finds the type first, then passes the converted value to the matching setter, so type and stored
// value change together. Name and direction stay as they were.
void ParamItem::setValue(const QVariant &value)
{
    const ParamType type = typeOfVariant(value);
    // Must come before the switch: converting a typed null would yield 0 or an empty string and
    // lose the null. A null variant of type int becomes a null Integer item.
    if (value.isNull()) {
        setNull(type);
        return;
    }
    switch (type) {
    case ParamType::Null:
        setNull(ParamType::Null);
        break;
    case ParamType::String:
        setString(value.toString());
        break;
    case ParamType::Integer:
        setInteger(value.toLongLong());
        break;
    case ParamType::Boolean:
        setBoolean(value.toBool());
        break;
    case ParamType::Float:
        setFloat(value.toDouble());
        break;
    case ParamType::DateTime: {
        const double dayCount = dayCountOfVariant(value);
        // In Qt 6 a variant holding an invalid QDate or QDateTime is not itself null, so it gets
        // past the check above and is caught here as NaN.
        if (std::isnan(dayCount))
            setNull(ParamType::DateTime);
        else
            setDayCount(dayCount);
        break;
    }
    case ParamType::Bytes:
        setBytes(value.toByteArray());
        break;
    case ParamType::Decimal:
        setDecimal(*Decimal::fromVariant(value));
        break;
    }
}

// An empty string is a value, not a null: in Qt 6 a QVariant holding any QString reports isNull as
// false, so the item is sent with a zero-length block.
void ParamItem::setString(const QString &value)
{
    m_type = ParamType::String;
    m_value = value;
}

void ParamItem::setInteger(qint64 value)
{
    m_type = ParamType::Integer;
    m_value = QVariant::fromValue(value);
}

void ParamItem::setBoolean(bool value)
{
    m_type = ParamType::Boolean;
    m_value = value;
}

void ParamItem::setFloat(double value)
{
    m_type = ParamType::Float;
    m_value = value;
}

// An invalid date-time turns into a null that still says DateTime.
void ParamItem::setDateTime(const QDateTime &value)
{
    if (!value.isValid()) {
        setNull(ParamType::DateTime);
        return;
    }
    // The leading :: is needed because the member toDayCount hides the free function of the same
    // name.
    setDayCount(::toDayCount(value));
}

// Unlike setFloat, which takes any double, this accepts only what isValidDayCount allows. The type
// becomes DateTime either way.
void ParamItem::setDayCount(double value)
{
    m_type = ParamType::DateTime;
    // What the decoder would refuse is never sent: a count that is no date becomes null.
    m_value = isValidDayCount(value) ? QVariant(value) : QVariant();
}

void ParamItem::setBytes(const QByteArray &value)
{
    m_type = ParamType::Bytes;
    m_value = value;
}

void ParamItem::setDecimal(const Decimal &value)
{
    m_type = ParamType::Decimal;
    m_value = QVariant::fromValue(value);
}

// An invalid QVariant is what marks an item as null, whatever its type; the type code is kept
// apart so that it still goes out in encodeTo.
void ParamItem::setNull(ParamType type)
{
    m_type = type;
    m_value = QVariant();
}

// Date-times are the one type whose stored form differs from the returned one: a double inside, a
// QDateTime outside.
QVariant ParamItem::toVariant() const
{
    if (isNull())
        return {};
    if (m_type == ParamType::DateTime)
        return fromDayCount(m_value.toDouble());
    return m_value;
}

QString ParamItem::toString(const QString &defaultValue) const
{
    if (isNull())
        return defaultValue;
    // The switch names each type and has no default, so a compiler can warn when a new ParamType
    // is not handled. The other switches on the type follow this, except the one in toDayCount.
    switch (m_type) {
    case ParamType::String:
        return m_value.toString();
    case ParamType::Integer:
        return QString::number(m_value.toLongLong());
    case ParamType::Boolean:
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ParamType::Float:
        return formatFloat(m_value.toDouble());
    // Milliseconds are dropped from the text; toDayCount gives the full value.
    case ParamType::DateTime:
        return fromDayCount(m_value.toDouble()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The bytes are read as UTF-8; invalid sequences come out as replacement characters, so use
    // toBytes for binary data.
    case ParamType::Bytes: {
        const QByteArray bytes = m_value.toByteArray();
        return QString::fromUtf8(bytes);
    }
    case ParamType::Decimal:
        return m_value.value<Decimal>().toString();
    case ParamType::Null:
        break;
    }
    return defaultValue;
}

// Fractions round half away from zero, so 2.5 gives 3 and -2.5 gives -3. A date-time is rounded as
// its day count: 10.75 gives 11, the following day.
qint64 ParamItem::toInteger(qint64 defaultValue) const
{
    if (isNull())
        return defaultValue;
    switch (m_type) {
    case ParamType::Integer:
        return m_value.toLongLong();
    case ParamType::Boolean:
        return m_value.toBool() ? 1 : 0;
    case ParamType::Float:
    case ParamType::DateTime: {
        // The range test below is written as a negated "inside" test so that NaN, which fails
        // every comparison, also gives the default. The limit of 9.2e18 lies just under the
        // largest qint64, about 9.223e18.
        const double value = std::round(m_value.toDouble());
        // Outside this range the conversion to an integer is undefined.
        if (!(value >= -9.2e18 && value <= 9.2e18))
            return defaultValue;
        return qint64(value);
    }
    // Only whole numbers are read from text: " 42 " gives 42, while "42.5" gives the default.
    case ParamType::String: {
        bool ok = false;
        const qint64 value = m_value.toString().trimmed().toLongLong(&ok);
        return ok ? value : defaultValue;
    }
    case ParamType::Decimal: {
        const double value = std::round(m_value.value<Decimal>().toDouble());
        if (!(value >= -9.2e18 && value <= 9.2e18))
            return defaultValue;
        return qint64(value);
    }
    case ParamType::Bytes:
    case ParamType::Null:
        break;
    }
    return defaultValue;
}

// Numbers are true when they differ from zero. Text may be "true" or "false" in any case, or a
// whole number: "TRUE" and "7" are true, "0" is false, "yes" gives the default.
bool ParamItem::toBoolean(bool defaultValue) const
{
    if (isNull())
        return defaultValue;
    switch (m_type) {
    case ParamType::Boolean:
        return m_value.toBool();
    case ParamType::Integer:
        return m_value.toLongLong() != 0;
    case ParamType::Float:
        return m_value.toDouble() != 0.0;
    case ParamType::Decimal:
        return Decimal::compare(m_value.value<Decimal>(), Decimal()) != 0;
    case ParamType::String: {
        const QString text = m_value.toString().trimmed();
        if (text.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        return ok ? number != 0 : defaultValue;
    }
    case ParamType::DateTime:
    case ParamType::Bytes:
    case ParamType::Null:
        break;
    }
    return defaultValue;
}

// A date-time gives its day count. Bytes have no numeric reading and give the default.
double ParamItem::toFloat(double defaultValue) const
{
    if (isNull())
        return defaultValue;
    switch (m_type) {
    case ParamType::Float:
    case ParamType::DateTime:
        return m_value.toDouble();
    case ParamType::Integer:
        return double(m_value.toLongLong());
    case ParamType::Boolean:
        return m_value.toBool() ? 1.0 : 0.0;
    case ParamType::Decimal:
        return m_value.value<Decimal>().toDouble();
    case ParamType::String: {
        bool ok = false;
        // The C locale keeps "1.5" readable the same way on a workstation whose decimal sign is a
        // comma.
        const double value = QLocale::c().toDouble(m_value.toString().trimmed(), &ok);
        return ok ? value : defaultValue;
    }
    case ParamType::Bytes:
    case ParamType::Null:
        break;
    }
    return defaultValue;
}

// Floats and integers are taken as day counts and text as ISO 8601. A result that is no valid
// date-time gives the default, as do Boolean, Bytes and Decimal items.
QDateTime ParamItem::toDateTime(const QDateTime &defaultValue) const
{
    if (isNull())
        return defaultValue;
    switch (m_type) {
    case ParamType::DateTime:
    case ParamType::Float: {
        const QDateTime value = fromDayCount(m_value.toDouble());
        return value.isValid() ? value : defaultValue;
    }
    case ParamType::Integer: {
        const QDateTime value = fromDayCount(double(m_value.toLongLong()));
        return value.isValid() ? value : defaultValue;
    }
    case ParamType::String: {
        const QDateTime value = QDateTime::fromString(m_value.toString().trimmed(), Qt::ISODateWithMs);
        return value.isValid() ? value : defaultValue;
    }
    case ParamType::Boolean:
    case ParamType::Bytes:
    case ParamType::Decimal:
    case ParamType::Null:
        break;
    }
    return defaultValue;
}

// Returns the stored double directly, because a trip through QDateTime, which resolves to
// milliseconds, could change its bits. A Float item is not checked, so its NaN comes back as NaN
// and not as the default.
double ParamItem::toDayCount(double defaultValue) const
{
    if (isNull())
        return defaultValue;
    switch (m_type) {
    case ParamType::DateTime:
    case ParamType::Float:
        return m_value.toDouble();
    case ParamType::Integer:
        return double(m_value.toLongLong());
    // Only a String can become a date here. For the remaining types toDateTime returns its own
    // default, an invalid QDateTime, which leads to defaultValue.
    default: {
        const QDateTime value = toDateTime();
        return value.isValid() ? ::toDayCount(value) : defaultValue;
    }
    }
}

// Only Bytes and String convert, text as UTF-8; a number or date gives the default and not its
// binary form.
QByteArray ParamItem::toBytes(const QByteArray &defaultValue) const
{
    if (isNull())
        return defaultValue;
    if (m_type == ParamType::Bytes)
        return m_value.toByteArray();
    if (m_type == ParamType::String)
        return m_value.toString().toUtf8();
    return defaultValue;
}

// Stricter than lookup: names must match in case, so "Id" and "ID" differ although indexOf treats
// them alike. Types must match too, so Integer 1 does not equal Float 1.0. Two nulls are equal
// only if name, type and direction agree.
bool ParamItem::operator==(const ParamItem &other) const
{
    if (m_name != other.m_name || m_type != other.m_type || m_direction != other.m_direction
        || isNull() != other.isNull())
        return false;
    if (isNull())
        return true;
    if (m_type == ParamType::Float || m_type == ParamType::DateTime) {
        // Compare the bits so that a NaN float equals itself after a round trip.
        const double a = m_value.toDouble();
        const double b = other.m_value.toDouble();
        // Two NaNs count as equal whatever their bits, and 0.0 equals -0.0.
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    return m_value == other.m_value;
}

// Walks the list from the front on each call, so a loop of reads by name costs a scan per read.
// Later items of the same name can be reached only by position.
int ParamList::indexOf(QAnyStringView name) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (QAnyStringView::compare(m_items.at(i).m_name, name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// The pointer leads into the list's own storage; adding or removing items can leave it dangling.
const ParamItem *ParamList::find(QAnyStringView name) const
{
    const int index = indexOf(name);
    return index < 0 ? nullptr : &m_items.at(index);
}

ParamItem *ParamList::find(QAnyStringView name)
{
    const int index = indexOf(name);
    // Non-const indexing detaches a list that shares its data with a copy, so a change through
    // this pointer does not reach the copy.
    return index < 0 ? nullptr : &m_items[index];
}

// Checks the range, negative positions included, where at() and operator[] require a valid index.
const ParamItem *ParamList::item(int index) const
{
    return index >= 0 && index < m_items.size() ? &m_items.at(index) : nullptr;
}

// Appends without looking for the name, so duplicates are possible; set is the call that replaces.
// The returned reference holds only until the list next changes.
ParamItem &ParamList::add(const QString &name, const QVariant &value, ParamDirection direction)
{
    m_items.emplaceBack(name, value, direction);
    return m_items.last();
}

// An empty QVariant carries no type, so add first makes an item of type Null and setNull then
// gives it the declared one.
ParamItem &ParamList::addNull(const QString &name, ParamType type, ParamDirection direction)
{
    ParamItem &item = add(name, QVariant(), direction);
    item.setNull(type);
    return item;
}

// The number is the list's size before the item is added: with three items present, whatever their
// names, the next is FastAdd3.
ParamItem &ParamList::fastAdd(const QVariant &value)
{
    return add(QStringLiteral("FastAdd") + QString::number(m_items.size()), value);
}

// An existing item keeps its position, direction and the spelling of its name, but takes its type
// from the new value. Setting an empty QVariant therefore also replaces a declared type with Null;
// use setNull on the item to keep it.
ParamItem &ParamList::set(const QString &name, const QVariant &value)
{
    if (ParamItem *existing = find(name)) {
        existing->setValue(value);
        return *existing;
    }
    return add(name, value);
}

QVariant ParamList::value(int index, const QVariant &defaultValue) const
{
    const ParamItem *found = item(index);
    // The null test is needed because toVariant takes no default and would return an invalid
    // QVariant.
    return found && !found->isNull() ? found->toVariant() : defaultValue;
}

QVariant ParamList::value(QAnyStringView name, const QVariant &defaultValue) const
{
    const ParamItem *found = find(name);
    return found && !found->isNull() ? found->toVariant() : defaultValue;
}

// This and the typed reads below handle only the missing item themselves. The default is passed
// on, so the item's own conversion returns it for a null or a value that doesn't convert.
QString ParamList::asString(int index, const QString &defaultValue) const
{
    const ParamItem *found = item(index);
    return found ? found->toString(defaultValue) : defaultValue;
}

QString ParamList::asString(QAnyStringView name, const QString &defaultValue) const
{
    const ParamItem *found = find(name);
    return found ? found->toString(defaultValue) : defaultValue;
}

qint64 ParamList::asInteger(int index, qint64 defaultValue) const
{
    const ParamItem *found = item(index);
    return found ? found->toInteger(defaultValue) : defaultValue;
}

qint64 ParamList::asInteger(QAnyStringView name, qint64 defaultValue) const
{
    const ParamItem *found = find(name);
    return found ? found->toInteger(defaultValue) : defaultValue;
}

bool ParamList::asBoolean(int index, bool defaultValue) const
{
    const ParamItem *found = item(index);
    return found ? found->toBoolean(defaultValue) : defaultValue;
}

bool ParamList::asBoolean(QAnyStringView name, bool defaultValue) const
{
    const ParamItem *found = find(name);
    return found ? found->toBoolean(defaultValue) : defaultValue;
}

double ParamList::asFloat(int index, double defaultValue) const
{
    const ParamItem *found = item(index);
    return found ? found->toFloat(defaultValue) : defaultValue;
}

double ParamList::asFloat(QAnyStringView name, double defaultValue) const
{
    const ParamItem *found = find(name);
    return found ? found->toFloat(defaultValue) : defaultValue;
}

// Float and Integer items are read as day counts here too, not refused.
QDateTime ParamList::asDateTime(int index, const QDateTime &defaultValue) const
{
    const ParamItem *found = item(index);
    return found ? found->toDateTime(defaultValue) : defaultValue;
}

QDateTime ParamList::asDateTime(QAnyStringView name, const QDateTime &defaultValue) const
{
    const ParamItem *found = find(name);
    return found ? found->toDateTime(defaultValue) : defaultValue;
}

QByteArray ParamList::asBytes(int index, const QByteArray &defaultValue) const
{
    const ParamItem *found = item(index);
    return found ? found->toBytes(defaultValue) : defaultValue;
}

QByteArray ParamList::asBytes(QAnyStringView name, const QByteArray &defaultValue) const
{
    const ParamItem *found = find(name);
    return found ? found->toBytes(defaultValue) : defaultValue;
}

// The writer appends straight into out, so if encodeTo throws, the partial buffer is discarded
// with it.
QByteArray ParamList::encode() const
{
    QByteArray out;
    WireWriter writer(out);
    encodeTo(writer);
    return out;
}

// An Integer item named "ID" takes 16 bytes: type 1, flags 1, name 4 + 2, value 8. With the
// leading count, a list of just that item is 20 bytes.
void ParamList::encodeTo(WireWriter &writer) const
{
    // Nothing is sent that the other side's decoder would refuse.
    if (m_items.size() > qsizetype(kMaxItems))
        throw ProtocolError(QStringLiteral("A parameter list of %1 items is too long to send").arg(m_items.size()));
    writer.u32(quint32(m_items.size()));
    for (const ParamItem &item : m_items) {
        writer.u8(quint8(item.m_type));
        // Direction and null flag share one byte: a null InputOutput item gives 0x02 | 0x80 =
        // 0x82.
        writer.u8(quint8(item.m_direction) | (item.isNull() ? kNullFlag : 0));
        const QByteArray name = item.m_name.toUtf8();
        // The cap counts UTF-8 bytes, not characters: 40,000 letters "ä" make 80,000 bytes and are
        // refused. By then the count and any earlier items are already in the writer, so the
        // caller must drop what was written.
        if (name.size() > qsizetype(kMaxNameBytes))
            throw ProtocolError(QStringLiteral("A parameter name of %1 bytes is too long to send").arg(name.size()));
        writer.block(name);
        // A null item ends after its name. The decoder learns this from the flag alone and reads
        // no value.
        if (item.isNull())
            continue;
        switch (item.m_type) {
        case ParamType::Null:
            break;
        case ParamType::String:
            writer.text(item.m_value.toString());
            break;
        case ParamType::Integer:
            writer.i64(item.m_value.toLongLong());
            break;
        case ParamType::Boolean:
            writer.u8(item.m_value.toBool() ? 1 : 0);
            break;
        // Both travel as the raw double, so no text conversion touches their bits.
        case ParamType::Float:
        case ParamType::DateTime:
            writer.f64(item.m_value.toDouble());
            break;
        case ParamType::Bytes:
            writer.block(item.m_value.toByteArray());
            break;
        case ParamType::Decimal:
            writer.block(item.m_value.value<Decimal>().text());
            break;
        }
    }
}

// Expects the list to fill the buffer exactly. To read a list that sits inside a larger message,
// use decodeFrom, which stops after the last item and leaves the rest to the caller.
ParamList ParamList::decode(QByteArrayView data)
{
    WireReader reader(data);
    ParamList list = decodeFrom(reader);
    reader.expectEnd("parameter list");
    return list;
}

ParamList ParamList::decodeFrom(WireReader &reader)
{
    // The smallest item is a type, flags and an empty name: 6 bytes.
    constexpr qsizetype kMinItemBytes = 6;
    const quint32 count = reader.u32();
    // Runs before the reserve below, so a false count can't trigger a huge allocation. With 3,000
    // bytes left at most 500 items fit, and a claim of 1,000 is refused.
    if (count > kMaxItems || qsizetype(count) > reader.remaining() / kMinItemBytes)
        WireReader::fail(QStringLiteral("Parameter list claims %1 items").arg(count));

    ParamList list;
    list.m_items.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const quint8 typeCode = reader.u8();
        const quint8 flags = reader.u8();
        // Has to precede the cast to ParamType, since the switch below has no branch for an
        // unknown code.
        if (!isKnownType(typeCode))
            WireReader::fail(QStringLiteral("Unknown parameter type %1").arg(typeCode));
        const quint8 direction = flags & kDirectionMask;
        // Bits outside the two masks are refused, as is direction 3. So 0x82 passes as a null
        // InputOutput item, while 0x03 and 0x10 fail.
        if ((flags & ~(kDirectionMask | kNullFlag)) != 0 || direction > quint8(ParamDirection::InputOutput))
            WireReader::fail(QStringLiteral("Invalid parameter flags %1").arg(flags));
        const bool isNull = (flags & kNullFlag) != 0;
        const ParamType type = ParamType(typeCode);
        // Type Null has no value layout, so without its null flag the reader could not tell where
        // the next item starts.
        if (type == ParamType::Null && !isNull)
            WireReader::fail(QStringLiteral("A parameter of type Null carries a value"));

        const QByteArrayView name = reader.blockView();
        if (name.size() > qsizetype(kMaxNameBytes))
            WireReader::fail(QStringLiteral("Parameter name of %1 bytes").arg(name.size()));

        // Fields are filled directly, not through the setters, so each value must be stored in the
        // same C++ type the setters use; the typed reads and operator== depend on it.
        ParamItem item;
        item.m_name = QString::fromUtf8(name.data(), name.size());
        item.m_direction = ParamDirection(direction);
        item.m_type = type;
        if (!isNull) {
            switch (type) {
            case ParamType::Null:
                break;
            case ParamType::String:
                item.m_value = reader.text();
                break;
            case ParamType::Integer:
                item.m_value = QVariant::fromValue(reader.i64());
                break;
            case ParamType::Boolean: {
                const quint8 value = reader.u8();
                // Accepting only 0 and 1 gives each Boolean a single encoding, so a decoded list
                // encodes to the same byte again.
                if (value > 1)
                    WireReader::fail(QStringLiteral("Invalid Boolean value %1").arg(value));
                item.m_value = value == 1;
                break;
            }
            // Any double is accepted here, NaN and infinities included; only date-times are
            // checked.
            case ParamType::Float:
                item.m_value = reader.f64();
                break;
            case ParamType::DateTime: {
                const double value = reader.f64();
                // setDayCount would quietly turn such a value into null; on the wire it is an
                // error instead.
                if (!isValidDayCount(value))
                    WireReader::fail(QStringLiteral("Invalid date-time value"));
                item.m_value = value;
                break;
            }
            case ParamType::Bytes:
                item.m_value = reader.block();
                break;
            case ParamType::Decimal: {
                // The text is parsed at once, so a malformed number fails during decoding and not
                // at a later read.
                const std::optional<Decimal> value = Decimal::fromText(reader.blockView());
                if (!value)
                    WireReader::fail(QStringLiteral("Invalid decimal value"));
                item.m_value = QVariant::fromValue(*value);
                break;
            }
            }
        }
        list.m_items.append(std::move(item));
    }
    return list;
}
