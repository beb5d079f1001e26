#include "accountingwindows.h"

#include "tabs/frameregistry.h"

TfrmDeficit::TfrmDeficit(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmDeficit"));
    SetCaption(QStringLiteral("Deficits"));
}

TfrmAccounting::TfrmAccounting(QWidget *parent)
    : TfrmNotCarData(parent)
{
    setObjectName(QStringLiteral("frmAccounting"));
    SetCaption(QStringLiteral("Accounting"));
}

void RegisterAccountingWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmDeficit>("TfrmDeficit");
    registry.AddTabWindow<TfrmAccounting>("TfrmAccounting");
}
