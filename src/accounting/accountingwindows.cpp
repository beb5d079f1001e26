#include "accounting/accountingwindows.h"

#include "frame/tabs/frameregistry.h"

void RegisterAccountingWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmDeficit>("TfrmDeficit");
    registry.AddTabWindow<TfrmAccounting>("TfrmAccounting");
}
