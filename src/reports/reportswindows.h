#pragma once

#include "frame/bases/mdichildbase.h"

class TFrameRegistry;

// The "Summary" tab window. The pool's dashboard.
class TfrmSummary : public TfrmMDIChildBase
{
    Q_OBJECT

public:
    explicit TfrmSummary(QWidget *parent = nullptr)
        : TfrmMDIChildBase(parent)
    {
        SetNames("frmSummary", QStringLiteral("Summary"));
    }

    // The first load of the dashboard, when the first tab change after the login shows it.
    virtual void InitDashboard();
    void FirstShownAfterLogin() override { InitDashboard(); }
};

// The "Reports" tab window. The report catalog and the preview of its reports.
class TfrmReports : public TfrmMDIChildBase
{
    Q_OBJECT

public:
    explicit TfrmReports(QWidget *parent = nullptr)
        : TfrmMDIChildBase(parent)
    {
        SetNames("frmReports", QStringLiteral("Reports"));
    }
};

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterReportsWindows(TFrameRegistry &registry);
