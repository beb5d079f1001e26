#pragma once

#include "common/money.h"

#include <QLocale>
#include <QStringView>

#include <optional>

// What a person typed, held to four decimals: read as Money::parse reads it, with decimals past
// the fourth rounded half-even instead of refused; nullopt for what is no amount.
std::optional<Money> ParseHeldAmount(QStringView text, const QLocale &locale = QLocale());
