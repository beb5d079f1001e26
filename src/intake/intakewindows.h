#pragma once

#include "frame/bases/childcardata.h"
#include "intake/towcalls.h"
#include "frame/capture/dropfiles.h"

class TFrameRegistry;

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterIntakeWindows(TFrameRegistry &registry);
