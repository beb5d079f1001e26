#pragma once

// The main window's tab windows as the program registers them. Header-only, for the client
// tests that link zelto_subsystems.
#include "frame/mainwindow/mainbase.h"
#include "app/subsystems.h"
#include "frame/tabs/frameregistry.h"

// The registry, with the seams it provides, lives as long as the window: a registry's seams go
// with it, and the windows call them.
inline void AddSubsystemTabWindows(TfrmMainBase &window)
{
    auto *registry = new TFrameRegistry;
    QObject::connect(&window, &QObject::destroyed, [registry] { delete registry; });
    RegisterSubsystems(*registry);
    for (const auto &[className, make] : registry->TabWindows())
        window.AddMDIChild(make());
}
