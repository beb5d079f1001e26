#pragma once

#include "scriptedinteraction.h"

#include <QStringList>

// The texts of the lines of the given kinds ("ask", "inform", "warn", "error", "line", ...) that
// the user was shown, in order: what a test's own stand-in for those boxes alone recorded.
inline QStringList ShownOf(const ScriptedInteraction &user, const QStringList &kinds)
{
    QStringList shown;
    for (qsizetype i = 0; i < user.asked.size(); ++i)
        if (kinds.contains(user.asked.at(i).section(QLatin1Char(' '), 0, 0)))
            shown << user.texts.at(i);
    return shown;
}
