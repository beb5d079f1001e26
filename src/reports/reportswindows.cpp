/*
 * Hands the frame's registry each reports window type, keyed by its class name.
 */
#include "reports/reportswindows.h"

#include "frame/tabs/frameregistry.h"

void RegisterReportsWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmSummary>("TfrmSummary");
    registry.AddTabWindow<TfrmReports>("TfrmReports");
}
