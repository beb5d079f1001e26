#pragma once

class TFrameRegistry;

// The workstation's printers the configuration editor offers.
void ProvideConfigurationSeams(TFrameRegistry &registry);
