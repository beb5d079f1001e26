#include "intake/intakewindows.h"

#include "frame/tabs/frameregistry.h"

void RegisterIntakeWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmNewAssignment>("TfrmNewAssignment");
    registry.AddTabWindow<TfrmTowAssignments>("TfrmTowAssignments");
    registry.AddTabWindow<TfrmTowInventory>("TfrmTowInventory");
}
