#pragma once

#include <QString>

// The hint of an action or button whose window is not part of the program yet.
inline QString NotAvailableHint(const QString &what)
{
    return QStringLiteral("Not available yet: ") + what + QStringLiteral(" is not part of this version");
}
