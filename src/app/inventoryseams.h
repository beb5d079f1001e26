#pragma once

class TFrameRegistry;

// The documents the inventory windows print and the windows of other subsystems they open.
void ProvideInventorySeams(TFrameRegistry &registry);
