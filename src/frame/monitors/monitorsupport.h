#pragma once

#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"

#include <functional>

// Runs the work of a monitor's timer or action; a database error goes to the application's error
// handler (a timer slot must not throw). False when the work failed.
inline bool RunReported(TdmMain *dataModule, QObject *sender, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const ZException &e) {
        if (dataModule)
            dataModule->ApplicationException(sender, e.message());
        return false;
    }
}
