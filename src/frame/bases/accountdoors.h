#pragma once

#include "frame/bases/mdichilddata.h"

#include <QtGlobal>

#include <functional>

// A list action that opens a company account window, enabled while the test holds.
inline TListAction CompanyAccountAction(const char *name, const QString &caption, std::function<bool()> test,
                                        std::function<void()> open)
{
    return TListAction(name, caption, TActionRule::Custom, std::move(open)).Test(std::move(test)).Hint(caption);
}
