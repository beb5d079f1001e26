#pragma once

#include "reports/catalog/reportswindow.h"
#include "reports/dashboard/summary.h"

class TFrameRegistry;

// Registers this subsystem's tab windows, the Summary dashboard and the Reports catalogue.
void RegisterReportsWindows(TFrameRegistry &registry);
