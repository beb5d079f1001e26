#pragma once

class TFrameRegistry;

// The configuration editor's and the vendor fee plan list's windows of other subsystems, and the
// workstation's printers it offers.
void ProvideConfigurationSeams(TFrameRegistry &registry);
