#pragma once

#include "frame/bases/childcardata.h"
#include "intake/towcalls.h"
#include "frame/capture/dropfiles.h"

class TFrameRegistry;
class TdmMain;
class QWidget;

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterIntakeWindows(TFrameRegistry &registry);
// Provides this subsystem's contract (TIntakeContract); part of the registration.
void ProvideIntakeContract(TFrameRegistry &registry);

// The new assignment wizard (whole-car pools take the four-step twin), one of a kind for the run
// beside the window: the new vehicle's id after OK, else 0.
qint64 RunNewAssignmentWizard(TdmMain *dataModule, QWidget *window);
// The acceptance editor of the vehicle, one for the run beside the window: true when it saved.
bool RunAcceptAssignment(TdmMain *dataModule, QWidget *window, qint64 inventoryId);
