// The client data set's fields (a column of the current row, read and written by type) and its
// parameters.
#include "frame/datamodule/astaclientdataset.h"

#include "frame/ucl/formatvalue.h"
#include "common/daycount.h"
#include "common/decimal.h"
#include "common/zexception.h"

// ---------------------------------------------------------------------------------------- TField

TField::TField(TAstaClientDataSet *dataSet, int index, const ColumnDesc &column)
    : DisplayLabel(column.name)
    , m_dataSet(dataSet)
    , m_index(index)
    , m_name(column.name)
    , m_type(column.type)
    , m_size(column.size)
{
    // A date and time shows as "MM/dd/yyyy hh:mm:ss": its column fits that whole (digits are
    // wider than the average character a width counts in).
    DisplayWidth = column.size > 0 && column.type == ColumnType::String ? qBound(4, column.size, 40)
                   : column.type == ColumnType::DateTime                 ? 22
                                                                         : 12;
}

// Nothing is cached here: each read asks the data set for this column of its current row, so the
// same field object gives another value once the cursor moves.
QVariant TField::Value() const
{
    return m_dataSet->CurrentValue(m_index);
}

bool TField::IsNull() const
{
    // Both forms of null count: the invalid variant that Clear sets and a variant that has a type
    // but holds no value.
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

QString TField::ValueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
        // Fifteen significant digits hide binary noise, so 0.1 + 0.2 reads "0.3"; from 1e15 up the
        // text turns to exponent form, "1e+15".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight counts as no time, so a moment at exactly 00:00:00 shows its date alone.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("MM/dd/yyyy"))
                                        : dt.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        // Decimals as plain number text, as floats were ("1234.5"); AsDecimalText keeps every digit.
        return v.toString();
    }
}

QString TField::AsString() const
{
    return ValueText(Value());
}

qint64 TField::AsInteger() const
{
    const QVariant v = Value();
    // A float is rounded to the nearest whole number, 2.6 to 3, while text must be a whole number
    // once trimmed: " 12 " gives 12 and "12.6" gives 0.
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    // Text is trimmed and read in C notation whatever the locale; text that does not parse gives 0
    // with no error.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

Money TField::AsMoney() const
{
    const QVariant v = Value();
    // No amount, null or blank text, reads as 0, as it does in the sums of the database.
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return Money();
    if (const std::optional<Money> amount = Money::fromVariant(v))
        return *amount;
    // Null and blank text have returned by now, so only a real value that does not convert gets
    // here; the message carries the column's label and the value's text.
    throw EConvertError(DisplayLabel, ValueText(v), QStringLiteral("is not an amount."));
}

QString TField::AsDecimalText() const
{
    const std::optional<Decimal> decimal = Decimal::fromVariant(Value());
    return decimal ? decimal->toString() : QString();
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        // Words match in any case and numeric text by value: " y " and "2" are true, "0", "N" and
        // blank text are false.
        return s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("Y")
            || s == QLatin1String("YES") || (s.toLongLong() != 0);
    }
    return v.toBool();
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    // A float is taken as a day count, and a bare date as the start of its day.
    if (v.typeId() == QMetaType::Double)
        return fromDayCount(v.toDouble());
    return v.toDateTime();
}

QString TField::DisplayText() const
{
    // A mask set on the field wins over everything below, for null values too.
    if (!DisplayFormat.isEmpty())
        return FormatValue(DisplayFormat, Value());
    // A label shows an amount as the grid beside it does.
    const QVariant value = Value();
    return IsExactNumber(value) ? MoneyDisplayText(value) : AsString();
}

// The typed setters and Clear all pass through here, so the edit state and conversion rules of
// SetCurrentValue hold for each of them.
void TField::SetValue(const QVariant &value)
{
    m_dataSet->SetCurrentValue(m_index, value);
}

void TField::SetAsString(const QString &value)
{
    SetValue(value);
}

void TField::SetAsInteger(qint64 value)
{
    SetValue(value);
}

void TField::SetAsFloat(double value)
{
    SetValue(value);
}

void TField::SetAsMoney(Money value)
{
    SetValue(QVariant::fromValue(value));
}

void TField::SetAsBoolean(bool value)
{
    // Number columns store true as 1 and false as 0, other columns take the Boolean itself;
    // AsBoolean reads either back.
    const bool number = m_type == ColumnType::Integer || m_type == ColumnType::Float || m_type == ColumnType::Decimal;
    SetValue(number ? QVariant(qint64(value ? 1 : 0)) : QVariant(value));
}

void TField::SetAsDateTime(const QDateTime &value)
{
    SetValue(value);
}

void TField::Clear()
{
    SetValue(QVariant());
}

QVariant TField::OldValue() const
{
    return m_dataSet->OriginalValue(m_index);
}

// ---------------------------------------------------------------------------------------- TParam

TParam::TParam(QString name, ParamDirection direction, ParamType type)
    : m_name(std::move(name))
    , m_direction(direction)
    , m_type(type)
{
}

void TParam::SetValue(const QVariant &value)
{
    m_value = value;
}

QDateTime TParam::AsDateTime() const
{
    // A bare date becomes the start of its day; unlike a field's AsDateTime, a float is not read
    // as a day count.
    if (m_value.typeId() == QMetaType::QDate)
        return m_value.toDate().startOfDay();
    return m_value.toDateTime();
}
