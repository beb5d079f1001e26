#pragma once

// The user of a benchmark whose run writes a file: it saves where the benchmark says, opens
// nothing afterwards, and is told nothing (a message is the run's failure).
#include "poolbench.h"
#include "scriptedinteraction.h"

namespace PoolBench {

inline void ScriptSavingUser(ScriptedInteraction &user, const QString &target)
{
    user.answer(QString(), false);
    user.answerWith(QString(), [&target] { return QVariant(target); });
    user.whileAsked = [](const QString &line) {
        if (!line.startsWith(QLatin1String("ask ")) && !line.startsWith(QLatin1String("save file ")))
            fail(line);
    };
}

} // namespace PoolBench
