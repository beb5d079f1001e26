#pragma once

class TFrameRegistry;

// The configuration editor's windows of other subsystems, and the workstation's printers it
// offers.
void ProvideConfigurationSeams(TFrameRegistry &registry);
