#include "intakewindows.h"

#include "tabs/frameregistry.h"

TfrmNewAssignment::TfrmNewAssignment(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmNewAssignment"));
    SetCaption(QStringLiteral("Assignments"));
}

TfrmTowAssignments::TfrmTowAssignments(QWidget *parent)
    : TfrmNotCarData(parent)
{
    setObjectName(QStringLiteral("frmTowAssignments"));
    SetCaption(QStringLiteral("Tow Calls"));
}

TfrmTowInventory::TfrmTowInventory(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmTowInventory"));
    SetCaption(QStringLiteral("Tow Inventory"));
}

void RegisterIntakeWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmNewAssignment>("TfrmNewAssignment");
    registry.AddTabWindow<TfrmTowAssignments>("TfrmTowAssignments");
    registry.AddTabWindow<TfrmTowInventory>("TfrmTowInventory");
}
