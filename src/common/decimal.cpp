/*
 * Handles exact decimals as digit text, so comparison and conversion to money never pass through a
 * double. DecimalText::split() cuts a text into sign, whole part and fraction; validation,
 * compare() and units() all work on those pieces. A Decimal is built from text that passed
 * isValidText() or from a number written out in the same notation, and compare() depends on that.
 * The converters that let QVariant show such values are registered when the program loads.
 */
#include "common/decimal.h"

#include "common/decimaltext.h"
#include "common/money.h"

#include <QLocale>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// Tests ASCII digits directly, so the result does not depend on the locale.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The spelling must match exactly: "nan" or "+Infinity" is not accepted.
bool isSpecial(QByteArrayView text)
{
    return text == "NaN" || text == "Infinity" || text == "-Infinity";
}

// -1 below every finite value, 1 above, 2 for NaN, 0 for a finite value.
int specialRank(QByteArrayView text)
{
    if (text == "NaN")
        return 2;
    if (text == "Infinity")
        return 1;
    if (text == "-Infinity")
        return -1;
    return 0;
}

// A text of zeros comes back empty, so "000", "0" and a missing whole part all look alike to the
// callers.
QByteArrayView stripLeadingZeros(QByteArrayView digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits.at(i) == '0')
        ++i;
    return digits.sliced(i);
}

QByteArrayView stripTrailingZeros(QByteArrayView digits)
{
    qsizetype n = digits.size();
    while (n > 0 && digits.at(n - 1) == '0')
        --n;
    return digits.first(n);
}

// Compares two magnitudes given as parts.
int compareMagnitude(const DecimalText::Parts &a, const DecimalText::Parts &b)
{
    // Without leading zeros the longer whole part is the larger number: "007" becomes "7" and
    // loses to "12" on length alone. At equal length, byte order is numeric order.
    const QByteArrayView wa = stripLeadingZeros(a.whole);
    const QByteArrayView wb = stripLeadingZeros(b.whole);
    if (wa.size() != wb.size())
        return wa.size() < wb.size() ? -1 : 1;
    if (const int c = wa.compare(wb); c != 0)
        return c < 0 ? -1 : 1;
    // Fractions compare digit by digit from the left, so .5 beats .45 at the first digit. If the
    // shared digits agree, the longer one is larger, because its last digit is not a zero after
    // stripping: .5 equals .50 but is below .501.
    const QByteArrayView fa = stripTrailingZeros(a.fraction);
    const QByteArrayView fb = stripTrailingZeros(b.fraction);
    const qsizetype common = qMin(fa.size(), fb.size());
    if (const int c = fa.first(common).compare(fb.first(common)); c != 0)
        return c < 0 ? -1 : 1;
    return fa.size() == fb.size() ? 0 : fa.size() < fb.size() ? -1 : 1;
}

bool isZero(const DecimalText::Parts &parts)
{
    return stripLeadingZeros(parts.whole).isEmpty() && stripTrailingZeros(parts.fraction).isEmpty();
}

// Exists for its initialiser, which registers the converters while the program loads; the comma
// expression turns the void call into a value.
[[maybe_unused]] const bool kConversionsRegistered = (Decimal::registerConversions(), true);

} // namespace

namespace DecimalText {

// Walks the text once and copies nothing. ".5" and "5." are accepted, with an empty whole part or
// fraction.
std::optional<Parts> split(QByteArrayView text, bool allowPlus)
{
    Parts parts;
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == '-' || (allowPlus && text.at(i) == '+'))) {
        parts.negative = text.at(i) == '-';
        ++i;
    }
    const qsizetype wholeStart = i;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    parts.whole = text.sliced(wholeStart, i - wholeStart);
    if (i < text.size() && text.at(i) == '.') {
        ++i;
        const qsizetype fractionStart = i;
        while (i < text.size() && isDigit(text.at(i)))
            ++i;
        parts.fraction = text.sliced(fractionStart, i - fractionStart);
    }
    // Unread characters mean a foreign sign, as in "1e5", where the scan stops at the e. The
    // second test refuses "-", "." and the empty text, which hold no digit.
    if (i != text.size() || (parts.whole.isEmpty() && parts.fraction.isEmpty()))
        return std::nullopt;
    return parts;
}

// Scales by 10000 through the digits themselves: "12.5" is read as 12 followed by 5000 and gives
// 125000.
std::optional<qint64> units(const Parts &parts, bool roundHalfEven)
{
    // Built as a positive magnitude up to one past the largest, so that the smallest
    // negative amount fits too.
    constexpr quint64 kLimit = quint64(std::numeric_limits<qint64>::max()) + 1;
    quint64 magnitude = 0;
    const auto addDigit = [&magnitude](char digit) {
        // Tests before multiplying, so the magnitude cannot pass kLimit. At 922337203685477580 a
        // further 8 still fits exactly, while a 9 is refused.
        if (magnitude > (kLimit - quint64(digit - '0')) / 10)
            return false;
        magnitude = magnitude * 10 + quint64(digit - '0');
        return true;
    };
    for (const char c : stripLeadingZeros(parts.whole)) {
        if (!addDigit(c))
            return std::nullopt;
    }
    // Takes exactly four decimals and fills missing ones with zeros, which is what does the
    // scaling.
    for (qsizetype i = 0; i < 4; ++i) {
        if (!addDigit(i < parts.fraction.size() ? parts.fraction.at(i) : '0'))
            return std::nullopt;
    }
    const QByteArrayView beyond = parts.fraction.size() > 4 ? parts.fraction.sliced(4) : QByteArrayView();
    if (!stripTrailingZeros(beyond).isEmpty()) {
        if (!roundHalfEven)
            return std::nullopt;
        // Ties go to the even neighbour: 0.00005 stays 0 and 0.00015 becomes 2 units, while
        // 0.000051 is over half and becomes 1. Reading the first digit is valid because beyond is
        // known to hold a nonzero digit here.
        const bool overHalf = beyond.at(0) > '5' || (beyond.at(0) == '5' && !stripTrailingZeros(beyond.sliced(1)).isEmpty());
        const bool half = beyond.at(0) == '5' && stripTrailingZeros(beyond.sliced(1)).isEmpty();
        if (overHalf || (half && magnitude % 2 != 0)) {
            if (magnitude == kLimit)
                return std::nullopt;
            ++magnitude;
        }
    }
    // kLimit has no positive qint64, so its negative is returned as the minimum directly instead
    // of by negation. For a positive amount the same magnitude is out of range.
    if (parts.negative)
        return magnitude == kLimit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    if (magnitude == kLimit)
        return std::nullopt;
    return qint64(magnitude);
}

} // namespace DecimalText

bool Decimal::isValidText(QByteArrayView text)
{
    return isSpecial(text) || DecimalText::split(text).has_value();
}

std::optional<Decimal> Decimal::fromText(QByteArrayView text)
{
    if (!isValidText(text))
        return std::nullopt;
    return Decimal(text.toByteArray());
}

std::optional<Decimal> Decimal::fromText(QStringView text)
{
    // Refuses anything outside ASCII before narrowing, so toLatin1() never has to replace a
    // character.
    for (const QChar c : text) {
        if (c.unicode() > 127)
            return std::nullopt;
    }
    return fromText(QByteArrayView(text.toLatin1()));
}

Decimal Decimal::fromMoney(Money amount)
{
    return Decimal(amount.toDecimalText().toLatin1());
}

Decimal Decimal::fromInteger(qint64 value)
{
    return Decimal(QByteArray::number(value));
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Fixed notation keeps every digit of the shortest form; a double has no more than 309
    // digits before its point.
    return Decimal(QByteArray::number(value, 'f', QLocale::FloatingPointShortest));
}

std::optional<Decimal> Decimal::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Types not listed, such as Bool and ULongLong, end as nullopt.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return fromInteger(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
        // Surrounding spaces are cut here, because fromText() itself refuses them.
        return fromText(QStringView(value.toString()).trimmed());
    case QMetaType::QByteArray:
        return fromText(QByteArrayView(value.toByteArray()).trimmed());
    default:
        break;
    }
    // Decimal and Money get their type ids at run time, so they cannot be case labels above.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    if (value.metaType() == QMetaType::fromType<Money>())
        return fromMoney(value.value<Money>());
    return std::nullopt;
}

QString Decimal::toPlainString() const
{
    if (!isFinite())
        return toString();
    // Catches zeros in all their spellings first, so "-0.00" loses its sign too.
    if (compare(*this, Decimal()) == 0)
        return QStringLiteral("0");
    QByteArray plain = text();
    // Zeros may go only after a point: "12.00" shrinks to "12." and then "12", but "100" must keep
    // its zeros.
    if (plain.contains('.')) {
        while (plain.endsWith('0'))
            plain.chop(1);
        if (plain.endsWith('.'))
            plain.chop(1);
    }
    return QString::fromLatin1(plain);
}

double Decimal::toDouble() const
{
    if (m_text.isEmpty())
        return 0.0;
    if (m_text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (m_text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (m_text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    return m_text.toDouble();
}

std::optional<Money> Decimal::toMoney() const
{
    if (m_text.isEmpty())
        return Money();
    const std::optional<DecimalText::Parts> parts = DecimalText::split(m_text);
    if (!parts)
        return std::nullopt;
    // Units are asked for without rounding: "0.12340" gives 1234 units, while "0.12345" gives
    // nullopt.
    const std::optional<qint64> units = DecimalText::units(*parts);
    return units ? std::optional<Money>(Money::fromUnits(*units)) : std::nullopt;
}

bool Decimal::isFinite() const
{
    return !isSpecial(m_text);
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    const QByteArray ta = a.text();
    const QByteArray tb = b.text();
    const int ra = specialRank(ta);
    const int rb = specialRank(tb);
    // Once either side is special the ranks decide alone, with finite values in the middle at 0.
    // This also keeps special texts away from split(), which would return nullopt for them.
    if (ra != 0 || rb != 0)
        return ra == rb ? 0 : ra < rb ? -1 : 1;
    const DecimalText::Parts pa = *DecimalText::split(ta);
    const DecimalText::Parts pb = *DecimalText::split(tb);
    // A zero counts as unsigned, so "-0.00" equals "0".
    const bool negA = pa.negative && !isZero(pa);
    const bool negB = pb.negative && !isZero(pb);
    if (negA != negB)
        return negA ? -1 : 1;
    const int magnitude = compareMagnitude(pa, pb);
    // Between two negatives the larger magnitude is the smaller number: -2 against -1 gives 1 and
    // is turned into -1.
    return negA ? -magnitude : magnitude;
}

void Decimal::registerConversions()
{
    // The initialiser of a static local runs once, even when several threads call at the same
    // time.
    static const bool once = [] {
        // A second copy of this code in the same program finds them registered.
        if (QMetaType::hasRegisteredConverterFunction<Decimal, double>())
            return true;
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, QString>(&Decimal::toPlainString);
        // Integers are reached through a double and rounded, so "2.5" gives 3 and very long values
        // lose their last digits.
        QMetaType::registerConverter<Decimal, qlonglong>([](const Decimal &d) { return qRound64(d.toDouble()); });
        QMetaType::registerConverter<Decimal, int>([](const Decimal &d) { return int(qRound64(d.toDouble())); });
        // NaN and the infinities convert to false, like zero.
        QMetaType::registerConverter<Decimal, bool>([](const Decimal &d) { return d.isFinite() && Decimal::compare(d, Decimal()) != 0; });
        QMetaType::registerConverter<Money, Decimal>(&Decimal::fromMoney);
        QMetaType::registerConverter<Money, double>(&Money::toDouble);
        QMetaType::registerConverter<Money, QString>([](const Money &m) { return Decimal::fromMoney(m).toPlainString(); });
        QMetaType::registerConverter<Money, qlonglong>([](const Money &m) { return qRound64(m.toDouble()); });
        return true;
    }();
    Q_UNUSED(once);
}
