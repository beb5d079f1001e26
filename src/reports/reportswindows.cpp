#include "reportswindows.h"

#include "tabs/frameregistry.h"

TfrmSummary::TfrmSummary(QWidget *parent)
    : TfrmMDIChildBase(parent)
{
    setObjectName(QStringLiteral("frmSummary"));
    SetCaption(QStringLiteral("Summary"));
}

void TfrmSummary::InitDashboard()
{
}

TfrmReports::TfrmReports(QWidget *parent)
    : TfrmMDIChildBase(parent)
{
    setObjectName(QStringLiteral("frmReports"));
    SetCaption(QStringLiteral("Reports"));
}

void RegisterReportsWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmSummary>("TfrmSummary");
    registry.AddTabWindow<TfrmReports>("TfrmReports");
}
