#include "parties/partieswindows.h"

#include "frame/tabs/frameregistry.h"

void RegisterPartiesWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmBuyers>("TfrmBuyers");
    registry.AddTabWindow<TfrmInsCompanies>("TfrmInsCompanies");
    registry.AddTabWindow<TfrmDealers>("TfrmDealers");
}
