#pragma once

#include <QByteArrayView>

#include <optional>

// The pieces of a number in C notation, shared by Decimal and Money.
namespace DecimalText {

struct Parts
{
    bool negative = false;
    QByteArrayView whole;    // digits before the point, may be empty
    QByteArrayView fraction; // digits after it, may be empty
};

// "-12.50" as {true, "12", "50"}: an optional sign ('+' only when allowed), digits, an
// optional '.' and digits, one digit at least; nullopt for anything else. The views point into
// the text.
std::optional<Parts> split(QByteArrayView text, bool allowPlus = false);

// Ten-thousandths: nullopt beyond 64 bits, and for decimals past the fourth that are not
// zeros, unless they are rounded (half-even).
std::optional<qint64> units(const Parts &parts, bool roundHalfEven = false);

} // namespace DecimalText
