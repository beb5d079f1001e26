#pragma once

#include <QVariant>

// The vehicle lists' reading of a value, shared by their units.
namespace ChildCarValues {

// Nothing, null or blank text.
inline bool isBlankValue(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace ChildCarValues
