#pragma once

// Registers the accessibility interfaces of the custom controls (tab strip and speed button)
// with Qt, once per program; the controls call it from their constructors.
void InstallControlsAccessibility();
