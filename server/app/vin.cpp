/*
 * Checks a VIN by table lookups and arithmetic alone, keeping no state between calls. checkVin
 * normalises the text, then tests length, alphabet and check digit in that order; the first two
 * failures end the check, while a wrong check digit still leaves the model year filled in. The
 * character, check-digit and year functions take their text as it is, so lower-case letters fail
 * there unless upper-cased first.
 */
#include "app/vin.h"

#include <array>

namespace {

constexpr int kVinLength = 17;
constexpr int kCheckDigitIndex = 8;
constexpr int kYearCycleIndex = 6;
constexpr int kModelYearIndex = 9;
// Index 8, the check digit's own place, weighs 0, so the digit cannot influence the sum it is
// compared with.
constexpr std::array<int, kVinLength> kWeights{8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
// Year codes in the order of their years, starting at 1980 (and again at 2010); the letters
// I, O, Q, U, Z and the digit 0 are never year codes.
constexpr QLatin1StringView kYearCodes("ABCDEFGHJKLMNPRSTVWXY123456789");

// The number a character stands for in the check-digit sum; -1 outside the VIN alphabet.
int transliterate(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    switch (u) {
    case u'A': case u'J': return 1;
    case u'B': case u'K': case u'S': return 2;
    case u'C': case u'L': case u'T': return 3;
    case u'D': case u'M': case u'U': return 4;
    case u'E': case u'N': case u'V': return 5;
    case u'F': case u'W': return 6;
    case u'G': case u'P': case u'X': return 7;
    case u'H': case u'Y': return 8;
    case u'R': case u'Z': return 9;
    default: return -1;
    }
}

} // namespace

bool isVinCharacter(QChar c)
{
    return transliterate(c) >= 0;
}

QChar vinCheckDigit(QStringView vin)
{
    if (vin.size() != kVinLength)
        return {};
    int sum = 0;
    for (int i = 0; i < kVinLength; ++i) {
        const int value = transliterate(vin.at(i));
        if (value < 0)
            return {};
        sum += value * kWeights[size_t(i)];
    }
    // Seventeen 1s sum to 89, and 89 % 11 is 1, so their check digit is '1'.
    const int remainder = sum % 11;
    return remainder == 10 ? QLatin1Char('X') : QChar(u'0' + remainder);
}

int vinModelYear(QStringView vin)
{
    if (vin.size() <= kModelYearIndex)
        return 0;
    const qsizetype position = kYearCodes.indexOf(vin.at(kModelYearIndex));
    if (position < 0)
        return 0;
    const bool secondCycle = vin.at(kYearCycleIndex).isLetter();
    // The 30 codes span one cycle: 'L' at index 10 gives 1990 after a digit at position 7, or 2020
    // after a letter.
    return 1980 + int(position) + (secondCycle ? 30 : 0);
}

QString vinWmi(QStringView vin)
{
    // A text shorter than three characters comes back whole.
    return vin.left(3).toString();
}

QString vinWmiWildcard(QStringView vin)
{
    return vin.left(2).toString() + QLatin1Char('*');
}

VinCheck checkVin(const QString &text)
{
    VinCheck check;
    check.vin = text.trimmed().toUpper();
    if (check.vin.size() != kVinLength) {
        check.code = VinCheck::WrongLength;
        check.message = QStringLiteral("A VIN has 17 characters, this one has %1").arg(check.vin.size());
        return check;
    }
    for (int i = 0; i < kVinLength; ++i) {
        if (!isVinCharacter(check.vin.at(i))) {
            check.code = VinCheck::BadCharacter;
            check.message = QStringLiteral("The character \"%1\" at position %2 cannot appear in a VIN")
                                .arg(check.vin.at(i))
                                .arg(i + 1);
            return check;
        }
    }
    check.modelYear = vinModelYear(check.vin);
    // The length and alphabet checks above guarantee a real digit here; otherwise this would be a
    // null QChar.
    const QChar expected = vinCheckDigit(check.vin);
    if (check.vin.at(kCheckDigitIndex) != expected) {
        check.code = VinCheck::BadCheckDigit;
        check.message = QStringLiteral("The check digit is %1 but the VIN calls for %2")
                            .arg(check.vin.at(kCheckDigitIndex), expected);
    } else {
        check.code = VinCheck::Decoded;
        check.message = QStringLiteral("VIN decoded");
    }
    // An unknown year only extends the message; the code stays as the check digit set it, so
    // values are still offered.
    if (check.modelYear == 0)
        check.message += QStringLiteral("; position 10 is no model year code");
    return check;
}
