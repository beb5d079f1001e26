#pragma once

#include "frame/bases/childcardata.h"
#include "intake/towcalls.h"
#include "frame/capture/dropfiles.h"

class TFrameRegistry;

// The "Assignments" tab window. The vehicles assigned to the pool and not yet picked up.
class TfrmNewAssignment : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmNewAssignment(QWidget *parent = nullptr)
        : TfrmChildCarData(parent)
    {
        SetNames("frmNewAssignment", QStringLiteral("Assignments"));
    }
};

// The "Tow Inventory" tab window. The vehicles towed in for outside callers and kept in storage.
class TfrmTowInventory : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmTowInventory(QWidget *parent = nullptr)
        : TfrmChildCarData(parent)
    {
        SetNames("frmTowInventory", QStringLiteral("Tow Inventory"));
    }
};

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterIntakeWindows(TFrameRegistry &registry);
