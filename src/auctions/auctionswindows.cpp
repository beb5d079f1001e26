#include "auctions/auctionswindows.h"

#include "frame/tabs/frameregistry.h"

void RegisterAuctionsWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmDovrel>("TfrmDovrel");
    registry.AddTabWindow<TfrmAuctions>("TfrmAuctions");
}
