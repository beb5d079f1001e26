#pragma once

#include "frame/bases/childcardata.h"
#include "inventory/inventorytab.h"
#include "inventory/locate.h"

class TFrameRegistry;

// The "Titles" tab window. The vehicles by the progress of their titles.
class TfrmTitles : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmTitles(QWidget *parent = nullptr)
        : TfrmChildCarData(parent)
    {
        SetNames("frmTitles", QStringLiteral("Titles"));
    }
};

// The "User Items" tab window. The vehicles of the user's saved searches.
class TfrmWorkflow : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmWorkflow(QWidget *parent = nullptr)
        : TfrmChildCarData(parent)
    {
        SetNames("frmWorkflow", QStringLiteral("User Items"));
    }
};

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterInventoryWindows(TFrameRegistry &registry);
