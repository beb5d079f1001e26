#pragma once

// The main window's tab windows as the program registers them. Header-only, for the client
// tests that link zelto_subsystems.
#include "frame/mainwindow/mainbase.h"
#include "app/subsystems.h"
#include "frame/tabs/frameregistry.h"

inline void AddSubsystemTabWindows(TfrmMainBase &window)
{
    TFrameRegistry registry;
    RegisterSubsystems(registry);
    for (const auto &[className, make] : registry.TabWindows())
        window.AddMDIChild(make());
}
