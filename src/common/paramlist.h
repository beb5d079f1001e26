#pragma once

#include "common/daycount.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class Decimal;
class WireReader;
class WireWriter;

// The type codes of parameter items; result-set columns use the same numbers. A Decimal item
// carries an exact number (an amount) as its C-notation text.
enum class ParamType : quint8 {
    Null = 0,
    String = 1,
    Integer = 2,
    Boolean = 3,
    Float = 4,
    DateTime = 5,
    Bytes = 6,
    Decimal = 8,
};

// How a stored-procedure parameter is passed; other lists leave every item Input.
enum class ParamDirection : quint8 {
    Input = 0,
    Output = 1,
    InputOutput = 2,
};

// One named, typed value of a ParamList. A null item keeps its type so that an output
// parameter can announce what it expects. Date-times are held as their day count, so the
// exact double that crossed the wire (the session keys depend on its bits) is kept.
class ParamItem
{
public:
    ParamItem() = default;
    ParamItem(QString name, const QVariant &value, ParamDirection direction = ParamDirection::Input);

    const QString &name() const { return m_name; }
    void setName(QString name) { m_name = std::move(name); }
    ParamType type() const { return m_type; }
    ParamDirection direction() const { return m_direction; }
    void setDirection(ParamDirection direction) { m_direction = direction; }
    bool isNull() const { return m_value.isNull(); }

    // The value as the natural Qt type: QString, qint64, bool, double, QDateTime, QByteArray
    // or Decimal; a null item gives an invalid QVariant.
    QVariant toVariant() const;
    QString toString(const QString &defaultValue = {}) const;
    qint64 toInteger(qint64 defaultValue = 0) const;
    bool toBoolean(bool defaultValue = false) const;
    double toFloat(double defaultValue = 0.0) const;
    QDateTime toDateTime(const QDateTime &defaultValue = {}) const;
    // The raw day count of a date-time (or float) item, exactly as received.
    double toDayCount(double defaultValue = 0.0) const;
    QByteArray toBytes(const QByteArray &defaultValue = {}) const;

    // Takes the type from the value: strings, integers of any width, bool, float and
    // double, QDateTime/QDate/QTime, QByteArray, Decimal and Money (as Decimal); a null or
    // invalid QVariant gives Null.
    void setValue(const QVariant &value);
    void setString(const QString &value);
    void setInteger(qint64 value);
    void setBoolean(bool value);
    void setFloat(double value);
    void setDateTime(const QDateTime &value);
    void setDayCount(double value);
    void setBytes(const QByteArray &value);
    void setDecimal(const Decimal &value);
    // Clears the value and keeps (or sets) the declared type.
    void setNull(ParamType type);

    bool operator==(const ParamItem &other) const;

private:
    friend class ParamList;

    QString m_name;
    ParamType m_type = ParamType::Null;
    ParamDirection m_direction = ParamDirection::Input;
    // String: QString, Integer: qint64, Boolean: bool, Float and DateTime: double,
    // Bytes: QByteArray, Decimal: Decimal; invalid when null.
    QVariant m_value;
};

// An ordered list of named, typed items: the body of coded parameter lists, requests,
// answers, bound SQL parameters and procedure arguments. Names are looked up without
// regard to case; the first item of a name wins.
class ParamList
{
public:
    // Caps of the decoder; larger claims are refused before anything is allocated.
    static constexpr quint32 kMaxItems = 1'000'000;
    static constexpr quint32 kMaxNameBytes = 65'535;

    ParamList() = default;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const ParamItem &at(int index) const { return m_items.at(index); }
    ParamItem &operator[](int index) { return m_items[index]; }
    const ParamItem &operator[](int index) const { return m_items.at(index); }
    QList<ParamItem>::const_iterator begin() const { return m_items.cbegin(); }
    QList<ParamItem>::const_iterator end() const { return m_items.cend(); }

    int indexOf(QAnyStringView name) const;
    bool contains(QAnyStringView name) const { return indexOf(name) >= 0; }
    const ParamItem *find(QAnyStringView name) const;
    ParamItem *find(QAnyStringView name);
    // The item at a position or with a name; nullptr when there is none.
    const ParamItem *item(int index) const;
    const ParamItem *item(QAnyStringView name) const { return find(name); }

    ParamItem &add(const QString &name, const QVariant &value, ParamDirection direction = ParamDirection::Input);
    ParamItem &addNull(const QString &name, ParamType type, ParamDirection direction = ParamDirection::Input);
    // Adds an item named "FastAdd" followed by its position (FastAdd0, FastAdd1, ...).
    ParamItem &fastAdd(const QVariant &value);
    // Replaces the value of the first item of that name, or adds one.
    ParamItem &set(const QString &name, const QVariant &value);
    void removeAt(int index) { m_items.removeAt(index); }
    void clear() { m_items.clear(); }

    // Typed reads by position or name; a missing or null item gives the default.
    QVariant value(int index, const QVariant &defaultValue = {}) const;
    QVariant value(QAnyStringView name, const QVariant &defaultValue = {}) const;
    QString asString(int index, const QString &defaultValue = {}) const;
    QString asString(QAnyStringView name, const QString &defaultValue = {}) const;
    qint64 asInteger(int index, qint64 defaultValue = 0) const;
    qint64 asInteger(QAnyStringView name, qint64 defaultValue = 0) const;
    bool asBoolean(int index, bool defaultValue = false) const;
    bool asBoolean(QAnyStringView name, bool defaultValue = false) const;
    double asFloat(int index, double defaultValue = 0.0) const;
    double asFloat(QAnyStringView name, double defaultValue = 0.0) const;
    QDateTime asDateTime(int index, const QDateTime &defaultValue = {}) const;
    QDateTime asDateTime(QAnyStringView name, const QDateTime &defaultValue = {}) const;
    QByteArray asBytes(int index, const QByteArray &defaultValue = {}) const;
    QByteArray asBytes(QAnyStringView name, const QByteArray &defaultValue = {}) const;

    // The binary form: u32 item count, then per item u8 type, u8 flags (bits 0-1 direction,
    // bit 7 null), the name as a UTF-8 block and, unless null, the value (string, bytes and
    // decimal text as blocks, integer i64, Boolean u8 0/1, float and date-time f64). Little-endian,
    // blocks are a u32 length followed by the bytes.
    QByteArray encode() const;
    void encodeTo(WireWriter &writer) const;
    // Strict: unknown types or flags, short buffers, impossible counts, non-finite
    // date-times and trailing bytes raise ProtocolError.
    static ParamList decode(QByteArrayView data);
    static ParamList decodeFrom(WireReader &reader);

    bool operator==(const ParamList &other) const { return m_items == other.m_items; }

private:
    QList<ParamItem> m_items;
};
