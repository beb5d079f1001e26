#include "frame/ucl/formatfloat.h"

#include <QList>

#include <functional>

#include <cmath>

namespace {

bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

// The mask's sections, split at ';' outside quoted text.
QList<QStringView> splitSections(QStringView mask)
{
    QList<QStringView> sections;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == u';') {
            sections << mask.mid(start, i - start);
            start = i + 1;
        }
    }
    sections << mask.mid(start);
    return sections;
}

// What one section asks for.
struct Layout
{
    int intPlaces = 0; // digit placeholders before the decimal point
    int minInt = 0;    // integer digits always written: from the first '0' on
    int decPlaces = 0; // digit placeholders after the decimal point
    int minDec = 0;    // decimals always written: up to the last '0'
    bool thousands = false;
};

Layout scan(QStringView section)
{
    Layout layout;
    bool point = false;
    int firstZero = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (isQuote(c)) {
            const qsizetype close = section.indexOf(c, i + 1);
            i = close < 0 ? section.size() : close;
        } else if (c == u'0' || c == u'#') {
            if (point) {
                ++layout.decPlaces;
                if (c == u'0')
                    layout.minDec = layout.decPlaces;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = layout.intPlaces;
                ++layout.intPlaces;
            }
        } else if (c == u'.') {
            point = true;
        } else if (c == u',') {
            layout.thousands = true;
        }
    }
    layout.minInt = firstZero < 0 ? 0 : layout.intPlaces - firstZero;
    return layout;
}

// A non-negative number as decimal digits: value = 0.digits * 10^exponent, no leading or
// trailing zeros in digits; empty digits mean zero.
struct Decimal
{
    QString digits;
    int exponent = 0;
};

// Rounds digits half away from zero to the decimals and drops trailing zeros.
Decimal rounded(Decimal d, int decimals)
{
    const int keep = d.exponent + decimals;
    if (keep < 0) {
        d.digits.clear();
    } else if (keep < d.digits.size()) {
        const bool up = d.digits[keep] >= u'5';
        d.digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digits[i] == u'9') {
                d.digits[i] = u'0';
                --i;
            }
            if (i < 0) {
                d.digits.prepend(u'1');
                ++d.exponent;
            } else {
                d.digits[i] = QChar(d.digits[i].unicode() + 1);
            }
        }
    }
    while (!d.digits.isEmpty() && d.digits.endsWith(u'0'))
        d.digits.chop(1);
    return d;
}

Decimal toDecimal(double absValue, int decimals)
{
    Decimal d;
    if (absValue == 0)
        return d;
    // 15 significant digits first: the digits the number was meant to have, so that 2.675 rounds
    // up like the decimal it stands for.
    const QString sci = QString::number(absValue, 'e', 14);
    const qsizetype e = sci.indexOf(u'e');
    d.digits = sci.left(1) + sci.mid(2, e - 2);
    d.exponent = sci.mid(e + 1).toInt() + 1;
    return rounded(d, decimals);
}

// A magnitude given as its digits before and after the point, every digit kept.
Decimal toDecimal(QStringView whole, QStringView fraction, int decimals)
{
    Decimal d;
    d.digits = whole.toString() + fraction.toString();
    d.exponent = int(whole.size());
    while (!d.digits.isEmpty() && d.digits.startsWith(u'0')) {
        d.digits.remove(0, 1);
        --d.exponent;
    }
    if (d.digits.isEmpty())
        return Decimal();
    return rounded(d, decimals);
}

QString generalFormat(double value)
{
    return value == 0 ? QStringLiteral("0") : QString::number(value, 'g', 15);
}

QString applySection(QStringView section, const Layout &layout, const Decimal &number, bool minus)
{
    QString intDigits;
    QString fracDigits;
    if (!number.digits.isEmpty()) {
        if (number.exponent > 0) {
            intDigits = number.digits.left(number.exponent).leftJustified(number.exponent, u'0');
            fracDigits = number.digits.mid(number.exponent);
        } else {
            fracDigits = QString(-number.exponent, u'0') + number.digits;
        }
    }
    if (intDigits.size() < layout.minInt)
        intDigits = intDigits.rightJustified(layout.minInt, u'0');
    if (fracDigits.size() < layout.minDec)
        fracDigits = fracDigits.leftJustified(layout.minDec, u'0');

    const qsizetype total = intDigits.size();
    QString out;
    if (minus)
        out += u'-';

    auto writeIntDigit = [&](qsizetype index) {
        out += intDigits[index];
        const qsizetype fromPoint = total - index; // 1 for the units digit
        if (layout.thousands && fromPoint > 1 && (fromPoint - 1) % 3 == 0)
            out += u',';
    };
    // Digits beyond the placeholders all go where the first placeholder stands.
    auto writeLeadingDigits = [&] {
        for (qsizetype i = 0; i < total - layout.intPlaces; ++i)
            writeIntDigit(i);
    };

    int intPos = 0;
    int decPos = 0;
    bool point = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (isQuote(c)) {
            const qsizetype close = section.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            out += section.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'0' || c == u'#') {
            if (point) {
                if (decPos < fracDigits.size())
                    out += fracDigits[decPos];
                ++decPos;
            } else {
                if (intPos == 0)
                    writeLeadingDigits();
                const qsizetype index = intPos - (layout.intPlaces - total);
                if (index >= 0)
                    writeIntDigit(index);
                ++intPos;
            }
        } else if (c == u'.') {
            if (!point) {
                point = true;
                if (layout.intPlaces == 0)
                    writeLeadingDigits();
                if (!fracDigits.isEmpty())
                    out += u'.';
            }
        } else if (c != u',') {
            out += c;
        }
    }
    // A mask without any placeholder still shows the number, at its end.
    if (!point && layout.intPlaces == 0)
        writeLeadingDigits();
    return out;
}

} // namespace

namespace {

// Formats a number of the given sign (-1, 0, 1) whose digits, rounded to a count of decimals,
// come from number; general is its form without a mask.
QString formatNumber(const QString &mask, int sign, const std::function<Decimal(int decimals)> &number,
                     const std::function<QString()> &general)
{
    const QList<QStringView> sections = splitSections(mask);
    // Which section formats the value, and whether the first one stands in for a negative form.
    auto pick = [&](int index, bool &minus) {
        if (index < sections.size() && !sections[index].isEmpty()) {
            minus = false;
            return sections[index];
        }
        minus = index == 1;
        return sections[0];
    };

    const int index = sign > 0 ? 0 : sign < 0 ? 1 : 2;
    bool minus = false;
    QStringView section = pick(index, minus);
    if (section.isEmpty())
        return general();

    Layout layout = scan(section);
    Decimal digits = number(layout.decPlaces);
    if (digits.digits.isEmpty() && index != 2) {
        section = pick(2, minus);
        if (section.isEmpty())
            return QStringLiteral("0");
        layout = scan(section);
        digits = Decimal();
    }
    return applySection(section, layout, digits, minus);
}

} // namespace

QString FormatFloat(const QString &mask, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return formatNumber(
        mask, value > 0 ? 1 : value < 0 ? -1 : 0, [value](int decimals) { return toDecimal(std::fabs(value), decimals); },
        [value] { return generalFormat(value); });
}

QString FormatDecimal(const QString &mask, QStringView text)
{
    if (text == u"NaN")
        return QStringLiteral("NAN");
    if (text == u"Infinity" || text == u"-Infinity")
        return text.startsWith(u'-') ? QStringLiteral("-INF") : QStringLiteral("INF");
    const bool negative = text.startsWith(u'-');
    const QStringView magnitude = negative ? text.mid(1) : text;
    const qsizetype point = magnitude.indexOf(u'.');
    const QStringView whole = point < 0 ? magnitude : magnitude.left(point);
    const QStringView fraction = point < 0 ? QStringView() : magnitude.mid(point + 1);
    const Decimal all = toDecimal(whole, fraction, int(fraction.size()));
    const int sign = all.digits.isEmpty() ? 0 : negative ? -1 : 1;
    return formatNumber(
        mask, sign, [whole, fraction](int decimals) { return toDecimal(whole, fraction, decimals); },
        [&all, negative] {
            // Every digit, without the zeros that say nothing.
            if (all.digits.isEmpty())
                return QStringLiteral("0");
            QString out = negative ? QStringLiteral("-") : QString();
            if (all.exponent <= 0)
                out += QStringLiteral("0.") + QString(-all.exponent, u'0') + all.digits;
            else if (all.exponent >= all.digits.size())
                out += all.digits + QString(all.exponent - all.digits.size(), u'0');
            else
                out += all.digits.left(all.exponent) + u'.' + all.digits.mid(all.exponent);
            return out;
        });
}
