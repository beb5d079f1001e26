#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

class Money;

// The exact value of a database numeric, kept as the decimal text the database wrote
// ("-1234.50", "0.33333333333333333333", "NaN"): how result sets carry numeric columns and
// parameter lists carry decimals. A QVariant holding one converts to double, integers, Boolean
// and plain number text ("1234.5", as a float showed) for the code that only shows a figure;
// Money reads it exactly and text() keeps every digit.
class Decimal
{
public:
    // Zero.
    Decimal() = default;
    // C notation: an optional '-', digits with an optional '.' and decimals (one digit at
    // least), or "NaN", "Infinity", "-Infinity"; nullopt for anything else.
    static std::optional<Decimal> fromText(QByteArrayView text);
    static std::optional<Decimal> fromText(QStringView text);
    // Whether fromText would take the text.
    static bool isValidText(QByteArrayView text);
    static Decimal fromMoney(Money amount);
    static Decimal fromInteger(qint64 value);
    // The shortest decimal that reads back as the same double; nullopt for NaN and infinities.
    static std::optional<Decimal> fromDouble(double value);
    // A cell or parameter value: a Decimal, Money, an integer, a double (as fromDouble) or
    // decimal text in C notation; nullopt for null and anything else.
    static std::optional<Decimal> fromVariant(const QVariant &value);

    // Whether the variant holds a Decimal.
    static bool holds(const QVariant &value);

    QByteArray text() const { return m_text.isEmpty() ? QByteArray("0") : m_text; }
    QString toString() const { return QString::fromLatin1(text()); }
    // Without the zeros that say nothing: "1234.50" is "1234.5", "-0.00" is "0".
    QString toPlainString() const;
    double toDouble() const;
    // Exactly, as Money holds it: nullopt for more than four decimals that are not zeros, for
    // amounts beyond its range, NaN and infinities.
    std::optional<Money> toMoney() const;
    bool isFinite() const;

    // Numeric order: "1.50" equals "1.5" and "-0" equals "0"; NaN after everything and equal
    // to itself, as the database orders them.
    static int compare(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend bool operator!=(const Decimal &a, const Decimal &b) { return compare(a, b) != 0; }
    friend bool operator<(const Decimal &a, const Decimal &b) { return compare(a, b) < 0; }

    // Teaches QVariant to convert Decimal and Money values; done once, at the first call and
    // when the program loads this code.
    static void registerConversions();

private:
    explicit Decimal(QByteArray text)
        : m_text(std::move(text))
    {
    }

    QByteArray m_text; // validated; empty means zero
};

Q_DECLARE_TYPEINFO(Decimal, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(Decimal)

inline bool Decimal::holds(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}
