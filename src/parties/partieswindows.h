#pragma once

#include "parties/buyers.h"
#include "parties/dealerstab.h"
#include "parties/vendorstab.h"

class TFrameRegistry;

// Registers this subsystem's tab windows with the frame, and the desk's and editors' hooks.
void RegisterPartiesWindows(TFrameRegistry &registry);
