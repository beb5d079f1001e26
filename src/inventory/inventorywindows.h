#pragma once

#include "frame/bases/childcardata.h"
#include "inventory/inventorytab.h"
#include "inventory/locate.h"
#include "inventory/titlestab.h"
#include "inventory/workflowtab.h"

class TFrameRegistry;

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterInventoryWindows(TFrameRegistry &registry);
