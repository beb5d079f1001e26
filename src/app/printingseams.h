#pragma once

class TFrameRegistry;

// The print engine's services to the windows of every subsystem: the grid print, the
// report folders' files and the printer routing a login loads.
void ProvidePrintingSeams(TFrameRegistry &registry);
