#include "accountingwindows.h"

#include "tabs/frameregistry.h"

void RegisterAccountingWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmDeficit>("TfrmDeficit");
    registry.AddTabWindow<TfrmAccounting>("TfrmAccounting");
}
