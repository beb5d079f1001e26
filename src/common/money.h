#pragma once

#include "common/zexception.h"

#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <optional>

// An amount that left the range of Money (about 922 trillion either way).
class EMoneyOverflow : public ZException
{
public:
    using ZException::ZException;
};

// An exact factor to multiply amounts by: a rate, a percentage or a quantity, held as a
// fraction so that 0.0725 is 0.0725 and a half is a half. The denominator is positive.
class Rate
{
public:
    constexpr Rate() = default;
    static constexpr Rate ratio(qint64 numerator, qint64 denominator)
    {
        return denominator < 0 ? Rate(-numerator, -denominator) : Rate(numerator, denominator == 0 ? 1 : denominator);
    }
    static constexpr Rate count(qint64 count) { return Rate(count, 1); }
    // A typed rate in the workstation's notation or C notation ("7.25", "0,0725" on a German
    // workstation); nullopt for anything else or more than 18 digits.
    static std::optional<Rate> parse(QStringView text, const QLocale &locale = QLocale());
    // For the few rates that are still stored as floats: the shortest decimal that reads back
    // as the same double, exactly.
    static std::optional<Rate> fromDouble(double value);

    constexpr qint64 numerator() const { return m_numerator; }
    constexpr qint64 denominator() const { return m_denominator; }
    // A hundredth of this rate: 7.25 (percent) becomes 0.0725.
    Rate percent() const;
    bool isZero() const { return m_numerator == 0; }

private:
    constexpr Rate(qint64 numerator, qint64 denominator)
        : m_numerator(numerator)
        , m_denominator(denominator)
    {
    }

    qint64 m_numerator = 0;
    qint64 m_denominator = 1;
};

// An amount of money: a signed 64-bit count of ten-thousandths of the currency unit. It reads
// what a person types and what the database sends, shows itself as "#,##0.00", binds as
// decimal text, and adds, splits and multiplies without floating point. It never converts from
// a double on its own: fromDouble is the one named way, for the few figures that still arrive
// as floats.
class Money
{
public:
    static constexpr qint64 kUnitsPerWhole = 10000;

    // What an amount is rounded to: a ten-thousandth, a cent, or a whole currency unit.
    enum class Step : qint64 { TenThousandth = 1, Cent = 100, Whole = 10000 };
    // Which parts of a split take the remainder, one step each.
    enum class Remainder { ToFirst, ToLast };

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { return Money(tenThousandths); }
    static Money fromCents(qint64 cents);
    static Money fromWhole(qint64 whole);

    // What a person typed: the workstation's notation ("1,250.50"; "1.250,50" on a German
    // workstation), with "$" or the locale's currency symbol and a leading or trailing minus,
    // else the notation amounts are shown in ("#,##0.00") and C notation ("-1250.5").
    // Grouping must be whole groups of three. nullopt for empty or unreadable text, for more
    // than four decimals that are not zeros, and beyond the range: never a guess.
    static std::optional<Money> parse(QStringView text, const QLocale &locale = QLocale());
    // C notation only, as the database writes numbers: "-1250.5", no grouping, no symbol.
    static std::optional<Money> fromDecimalText(QStringView text);
    // The one conversion from floating point: the shortest decimal that reads back as the same
    // double, rounded half-even to ten-thousandths; nullopt for NaN, infinities and beyond range.
    static std::optional<Money> fromDouble(double value);
    // A cell or parameter value: a Decimal, an integer, Money, decimal text, or (through
    // fromDouble) a double; nullopt for null and anything else.
    static std::optional<Money> fromVariant(const QVariant &value);

    constexpr qint64 units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }
    // For charts and the callers that only show a figure.
    double toDouble() const { return double(m_units) / double(kUnitsPerWhole); }

    // C notation for SQL and parameters: "1234.50", "-0.1235": "." and no grouping, at least
    // two decimals, four when the amount needs them.
    QString toDecimalText() const;
    // "#,##0.00": "1,234.50", "-12.00"; an amount between cents shows rounded half away from
    // zero, as the number masks do.
    QString format() const;
    // "$#,##0.00", the form of totals: "$1,234.50", "-$12.00".
    QString formatCurrency() const;

    // Rounded half-even to the step.
    Money rounded(Step step = Step::Cent) const;
    // Multiplied by a count or a rate, rounded once, half-even, to the step.
    Money times(qint64 count) const;
    Money times(const Rate &rate, Step step = Step::Cent) const;
    // Parts that add up to this amount exactly: each the amount divided by the count, rounded
    // toward zero to the step, and the remainder given one step at a time to the first or the
    // last parts (an amount between steps leaves its last fraction with the last of those).
    QList<Money> split(int parts, Remainder remainder, Step step = Step::Cent) const;

    Money operator-() const;
    Money &operator+=(Money other);
    Money &operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr auto operator<=>(const Money &a, const Money &b) = default;

private:
    constexpr explicit Money(qint64 units)
        : m_units(units)
    {
    }

    qint64 m_units = 0;
};

Q_DECLARE_TYPEINFO(Money, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(Rate, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(Money)
