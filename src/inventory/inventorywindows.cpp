#include "inventorywindows.h"

#include "tabs/frameregistry.h"

TfrmLocate::TfrmLocate(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmLocate"));
    SetCaption(QStringLiteral("Locate"));
}

TfrmActive::TfrmActive(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmActive"));
    SetCaption(QStringLiteral("Inventory"));
}

TfrmTitles::TfrmTitles(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmTitles"));
    SetCaption(QStringLiteral("Titles"));
}

TfrmWorkflow::TfrmWorkflow(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmWorkflow"));
    SetCaption(QStringLiteral("User Items"));
}

void RegisterInventoryWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmLocate>("TfrmLocate");
    registry.AddTabWindow<TfrmActive>("TfrmActive");
    registry.AddTabWindow<TfrmTitles>("TfrmTitles");
    registry.AddTabWindow<TfrmWorkflow>("TfrmWorkflow");
}
