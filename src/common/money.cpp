/*
 * Reads amounts and rates from typed text, decimal text, doubles and variants into integers, then
 * does arithmetic on them and writes them back as text. Typed text goes through readTyped, which
 * rewrites it to C notation in a buffer of the caller; DecimalText cuts that into parts and, for
 * amounts, turns the parts into units of a ten-thousandth. Input that cannot be read gives
 * nullopt, while arithmetic that leaves the 64-bit range throws EMoneyOverflow. Products are
 * formed in 128 bits and narrowed through checked, and rates are applied with half-even rounding.
 */
#include "common/money.h"

#include "common/decimal.h"
#include "common/decimaltext.h"
#include "common/heldamount.h"

#include <cmath>
#include <limits>

namespace {

using Int128 = __int128;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

[[noreturn]] void overflow()
{
    throw EMoneyOverflow(QStringLiteral("The amount is too large"));
}

// Narrows a 128-bit result to the stored width. The product of two 64-bit values fits in 128 bits,
// so testing after the multiplication is early enough.
qint64 checked(Int128 value)
{
    if (value > kMax || value < kMin)
        overflow();
    return qint64(value);
}

// value / divisor rounded half-even; divisor > 0.
Int128 divideHalfEven(Int128 value, Int128 divisor)
{
    // Division truncates toward zero and the rest takes the sign of value, hence the absolute
    // value below. With divisor 10, 25 gives 2 rest 5, a tie on an even quotient, and stays 2; 35
    // gives 3 rest 5 and becomes 4; -35 becomes -4. The direction comes from value because the
    // quotient may be 0, as for -7, which becomes -1.
    Int128 quotient = value / divisor;
    const Int128 rest = value % divisor;
    const Int128 twice = (rest < 0 ? -rest : rest) * 2;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

// One way of writing numbers: its decimal point and group separator, whether currency
// symbols may stand around the number, and its minus sign.
struct Notation
{
    QString point;
    QString group;
    QString minus = QStringLiteral("-");
    QStringList symbols;
};

bool isSpaceLike(QStringView s)
{
    // An empty separator fails the size test, so a locale without one does not accept spaces
    // between groups.
    return s.size() == 1 && (s.at(0).isSpace() || s.at(0) == QChar(0x00A0) || s.at(0) == QChar(0x202F));
}

// Takes a prefix or suffix off text when it is there.
bool takePrefix(QStringView &text, QStringView prefix)
{
    // Every text starts with an empty string, so without this test an empty minus sign would make
    // each number negative.
    if (prefix.isEmpty() || !text.startsWith(prefix))
        return false;
    text = text.mid(prefix.size()).trimmed();
    return true;
}

bool takeSuffix(QStringView &text, QStringView suffix)
{
    if (suffix.isEmpty() || !text.endsWith(suffix))
        return false;
    text = text.chopped(suffix.size()).trimmed();
    return true;
}

bool takeSymbol(QStringView &text, const QStringList &symbols, bool atEnd)
{
    for (const QString &symbol : symbols) {
        if (atEnd ? takeSuffix(text, symbol) : takePrefix(text, symbol))
            return true;
    }
    return false;
}

// The text in the notation as C notation ("-1250.50"); empty when it is not written in it.
QByteArray toCNotation(QStringView text, const Notation &n)
{
    text = text.trimmed();
    bool negative = false;
    // Takes one minus at most. A second one, as in "--5", stays in the text and is refused by the
    // digit loop.
    const auto takeMinus = [&](bool atEnd) {
        if (negative)
            return;
        for (QStringView minus : {QStringView(n.minus), QStringView(u"-")}) {
            if (atEnd ? takeSuffix(text, minus) : takePrefix(text, minus)) {
                negative = true;
                return;
            }
        }
    };
    // "-$12", "$-12", "12-", "12 €", "-12,50 €".
    takeMinus(false);
    // A symbol is taken from one side only: in "$12$" the last one remains and the text is
    // refused. The minus is tried again after it for "$-12".
    const bool symbolFirst = takeSymbol(text, n.symbols, false);
    takeMinus(false);
    if (!symbolFirst)
        takeSymbol(text, n.symbols, true);
    takeMinus(true);

    QByteArray out;
    out.reserve(text.size() + 1);
    if (negative)
        out += '-';
    // A space typed for a group separator that is a space of another kind.
    const bool spaceGroups = isSpaceLike(n.group);
    // In "1,250.50" leadDigits is 1 at the comma and groupDigits reaches 3 before the point;
    // decimals are not counted. Once the point is passed, a further point or separator falls to
    // the last branch and refuses the text.
    qsizetype groupDigits = -1; // digits since the last group separator, -1 before the first
    qsizetype leadDigits = 0;
    bool point = false;
    bool grouped = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            out += char(c.unicode());
            if (!point) {
                if (grouped)
                    ++groupDigits;
                else
                    ++leadDigits;
            }
            ++i;
        } else if (!point && text.mid(i).startsWith(n.point)) {
            point = true;
            out += '.';
            i += n.point.size();
        } else if (!point && ((!n.group.isEmpty() && text.mid(i).startsWith(n.group)) || (spaceGroups && isSpaceLike(text.mid(i, 1))))) {
            // Whole groups of three: "1,250", never "1,25" or ",250".
            if ((grouped && groupDigits != 3) || (!grouped && (leadDigits == 0 || leadDigits > 3)))
                return {};
            grouped = true;
            groupDigits = 0;
            i += !n.group.isEmpty() && text.mid(i).startsWith(n.group) ? n.group.size() : 1;
        } else {
            return {};
        }
    }
    // The last group has no separator after it to trigger the check in the loop, so "1,25" is
    // caught here.
    if (grouped && groupDigits != 3)
        return {};
    return out;
}

// The workstation's notation, then the one amounts are shown in ("1,250.50", which covers C
// notation too).
QList<Notation> notations(const QLocale &locale, bool currency)
{
    Notation shown{QStringLiteral("."), QStringLiteral(","), QStringLiteral("-"), {}};
    Notation own{locale.decimalPoint(), locale.groupSeparator(), locale.negativeSign(), {}};
    if (currency) {
        shown.symbols = {QStringLiteral("$")};
        own.symbols = {QStringLiteral("$")};
        const QString symbol = locale.currencySymbol();
        // Symbols are tried in order, so the locale's own goes first: "$" could otherwise take the
        // start of a longer symbol and leave its rest behind.
        if (!symbol.isEmpty() && symbol != QLatin1String("$"))
            own.symbols.prepend(symbol);
    }
    if (own.point == shown.point && own.group == shown.group && own.minus == shown.minus)
        return {shown};
    // An empty point would match at any position, and a point equal to the separator would leave
    // "1,250" with two readings.
    if (own.point.isEmpty() || own.point == own.group)
        return {shown};
    return {own, shown};
}

// The first of the notations the text is written in, as C-notation parts that point into
// buffer. Text written in one notation is read in that one only, even when it is no number the
// caller can take (too many decimals, too large).
std::optional<DecimalText::Parts> readTyped(QStringView text, const QLocale &locale, bool currency, QByteArray &buffer)
{
    // Order decides what is ambiguous. Where the locale has ',' as point and '.' as separator,
    // "1.250" is read as 1250, while "1.25" breaks the rule of three there and is then read as
    // 1.25 in the shown notation.
    for (const Notation &n : notations(locale, currency)) {
        buffer = toCNotation(text, n);
        if (!buffer.isEmpty())
            return DecimalText::split(buffer);
    }
    return std::nullopt;
}

// Writes digits with a ',' between groups of three.
QString grouped(quint64 whole)
{
    const QString digits = QString::number(whole);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    // A comma goes in where the digits still to come are a multiple of three: for 1234567 before
    // indexes 1 and 4, giving "1,234,567". The test on i keeps "123" from starting with one.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

// The shortest decimal text of a finite double, in fixed notation.
QByteArray shortestText(double value)
{
    // The shortest text that reads back as the same double gives 0.1 as "0.1", not its long binary
    // expansion, and 'f' keeps exponents out.
    return QByteArray::number(value, 'f', QLocale::FloatingPointShortest);
}

// The variable exists for its initializer: the conversions are registered during static
// initialisation, and the comma operator supplies the value.
[[maybe_unused]] const bool kConversionsRegistered = (Decimal::registerConversions(), true);

} // namespace

// --------------------------------------------------------------------------------------- Rate

std::optional<Rate> Rate::parse(QStringView text, const QLocale &locale)
{
    QByteArray buffer;
    const std::optional<DecimalText::Parts> parts = readTyped(text, locale, false, buffer);
    if (!parts)
        return std::nullopt;
    // The digits without their point form the numerator and the number of decimals sets the
    // denominator: "1.2500" becomes 12500 with scale 4, then 125 with scale 2, so 125/100.
    QByteArray digits = parts->whole.toByteArray() + parts->fraction.toByteArray();
    qsizetype scale = parts->fraction.size();
    // Trailing zeros of the decimals say nothing; leading zeros neither.
    while (scale > 0 && digits.endsWith('0')) {
        digits.chop(1);
        --scale;
    }
    while (digits.size() > 1 && digits.startsWith('0'))
        digits.remove(0, 1);
    // Eighteen digits and a denominator of 10^18 both fit in qint64, so the loop and the negation
    // below cannot overflow. Testing after the zeros are gone keeps them from counting against the
    // limit.
    if (digits.size() > 18 || scale > 18)
        return std::nullopt;
    qint64 denominator = 1;
    for (qsizetype i = 0; i < scale; ++i)
        denominator *= 10;
    const qint64 numerator = digits.isEmpty() ? 0 : digits.toLongLong();
    return Rate(parts->negative ? -numerator : numerator, denominator);
}

std::optional<Rate> Rate::fromDouble(double value)
{
    // Below 1e18 the whole part has at most 18 digits, as parse requires. A tiny value can still
    // be refused there: 1e-20 needs 20 decimals.
    if (!std::isfinite(value) || std::fabs(value) >= 1e18)
        return std::nullopt;
    return parse(QString::fromLatin1(shortestText(value)), QLocale::c());
}

Rate Rate::percent() const
{
    // Scaled down exactly while the denominator has room, else through the numerator.
    if (m_denominator <= kMax / 100)
        return Rate(m_numerator, m_denominator * 100);
    // Reached with a denominator of 10^17 or 10^18, for instance; the numerator then loses its
    // last two digits to rounding. The usual path is exact: 825/100 becomes 825/10000.
    return Rate(qint64(divideHalfEven(m_numerator, 100)), m_denominator);
}

// -------------------------------------------------------------------------------------- Money

Money Money::fromCents(qint64 cents)
{
    // A cent is 100 units, so 150 cents are held as 15000.
    return Money(checked(Int128(cents) * 100));
}

Money Money::fromWhole(qint64 whole)
{
    return Money(checked(Int128(whole) * kUnitsPerWhole));
}

std::optional<Money> Money::parse(QStringView text, const QLocale &locale)
{
    QByteArray buffer;
    const std::optional<DecimalText::Parts> parts = readTyped(text, locale, true, buffer);
    const std::optional<qint64> units = parts ? DecimalText::units(*parts) : std::nullopt;
    return units ? std::optional<Money>(Money(*units)) : std::nullopt;
}

std::optional<Money> ParseHeldAmount(QStringView text, const QLocale &locale)
{
    QByteArray buffer;
    const std::optional<DecimalText::Parts> parts = readTyped(text, locale, true, buffer);
    // The flag asks for rounding of extra decimals, where Money::parse refuses them: "1.00005" is
    // a tie and goes to the even 1.0000.
    const std::optional<qint64> units = parts ? DecimalText::units(*parts, true) : std::nullopt;
    return units ? std::optional<Money>(Money::fromUnits(*units)) : std::nullopt;
}

std::optional<Money> Money::fromDecimalText(QStringView text)
{
    const QByteArray latin = text.trimmed().toLatin1();
    const std::optional<DecimalText::Parts> parts = DecimalText::split(latin, true);
    if (!parts)
        return std::nullopt;
    const std::optional<qint64> units = DecimalText::units(*parts);
    return units ? std::optional<Money>(Money(*units)) : std::nullopt;
}

std::optional<Money> Money::fromDouble(double value)
{
    // Times 10000 units, this bound is 9.2e18, just under the qint64 maximum of about 9.22e18.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e14)
        return std::nullopt;
    const QByteArray text = shortestText(value);
    const std::optional<DecimalText::Parts> parts = DecimalText::split(text);
    if (!parts)
        return std::nullopt;
    // Rounding absorbs binary noise: 0.1 + 0.2 arrives as 0.30000000000000004 and is held as 0.3.
    const std::optional<qint64> units = DecimalText::units(*parts, true);
    return units ? std::optional<Money>(Money(*units)) : std::nullopt;
}

std::optional<Money> Money::fromVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    // Floating-point values take the rounding path of fromDouble; what remains is read through
    // Decimal.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return fromDouble(value.toDouble());
    const std::optional<Decimal> decimal = Decimal::fromVariant(value);
    return decimal ? decimal->toMoney() : std::nullopt;
}

QString Money::toDecimalText() const
{
    // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude has no
    // signed counterpart.
    const quint64 magnitude = m_units < 0 ? 0 - quint64(m_units) : quint64(m_units);
    QString fraction = QString::number(magnitude % kUnitsPerWhole).rightJustified(4, u'0');
    // At least two decimals stay: 12500 units give "1.25", 10000 give "1.00" and 10005 give
    // "1.0005".
    while (fraction.size() > 2 && fraction.endsWith(u'0'))
        fraction.chop(1);
    return (m_units < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / kUnitsPerWhole) + u'.' + fraction;
}

QString Money::format() const
{
    const quint64 magnitude = m_units < 0 ? 0 - quint64(m_units) : quint64(m_units);
    // Rounds the magnitude to cents with halves going up, so 250 units show as 0.03 and -250 as
    // -0.03.
    const quint64 cents = (magnitude + 50) / 100;
    const QString text = grouped(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
    // An amount that rounds to zero loses its sign: -49 units show as "0.00".
    if (m_units < 0 && cents != 0)
        return u'-' + text;
    return text;
}

QString Money::formatCurrency() const
{
    // The sign is read from the formatted text, not from the units, so a tiny negative amount
    // shows as "$0.00".
    const QString text = format();
    if (text.startsWith(u'-'))
        return QStringLiteral("-$") + text.mid(1);
    return u'$' + text;
}

Money Money::rounded(Step step) const
{
    return times(Rate::count(1), step);
}

Money Money::times(qint64 count) const
{
    return Money(checked(Int128(m_units) * count));
}

Money Money::times(const Rate &rate, Step step) const
{
    const Int128 product = Int128(m_units) * rate.numerator();
    // Putting the step into the divisor rounds once, straight to the step. For 19.99 at 825/10000
    // with a step of 100 units, 199900 * 825 / 1000000 is 164.9175, which rounds to 165 and gives
    // 16500 units, or 1.65.
    const Int128 divisor = Int128(rate.denominator()) * qint64(step);
    return Money(checked(divideHalfEven(product, divisor) * qint64(step)));
}

QList<Money> Money::split(int parts, Remainder remainder, Step step) const
{
    if (parts < 1)
        throw EAssertionFailed(QStringLiteral("An amount cannot be split into %1 parts").arg(parts));
    const Int128 unit = qint64(step);
    const Int128 sign = m_units < 0 ? -1 : 1;
    const Int128 magnitude = m_units < 0 ? -Int128(m_units) : Int128(m_units);
    // Each part gets the same whole number of steps, and the rest is less than one step per part,
    // so one pass hands it all out. 10.00 in three with a step of 100 units gives 33300 each and a
    // rest of 100, so one part becomes 3.34.
    const Int128 each = magnitude / (unit * parts) * unit;
    Int128 rest = magnitude - each * parts;
    QList<Money> out(parts, Money(qint64(sign * each)));
    for (int i = 0; i < parts && rest > 0; ++i) {
        const int index = remainder == Remainder::ToFirst ? i : parts - 1 - i;
        // The last share may be less than a step, which keeps the sum exact: a rest of 150 goes
        // out as 100 and 50.
        const Int128 give = rest < unit ? rest : unit;
        out[index].m_units = qint64(sign * (each + give));
        rest -= give;
    }
    return out;
}

Money Money::operator-() const
{
    // The smallest qint64 has no positive counterpart, so negating it would overflow.
    if (m_units == kMin)
        overflow();
    return Money(-m_units);
}

Money &Money::operator+=(Money other)
{
    // The sum goes to a local first, so the amount keeps its old value when overflow throws.
    qint64 sum = 0;
    if (__builtin_add_overflow(m_units, other.m_units, &sum))
        overflow();
    m_units = sum;
    return *this;
}

Money &Money::operator-=(Money other)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(m_units, other.m_units, &difference))
        overflow();
    m_units = difference;
    return *this;
}
