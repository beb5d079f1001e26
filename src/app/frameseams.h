#pragma once

class TFrameRegistry;

// The frame's windows and prints of the subsystems above it: the yard map editor, the check-in
// reader, the scanned files' fax and mail window, the combined PDF's invoice and the pickup
// dialog of a scanned label.
void ProvideFrameSeams(TFrameRegistry &registry);
