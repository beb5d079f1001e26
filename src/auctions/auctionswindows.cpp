#include "auctionswindows.h"

#include "tabs/frameregistry.h"

TfrmDovrel::TfrmDovrel(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmDovrel"));
    SetCaption(QStringLiteral("Network"));
}

TfrmAuctions::TfrmAuctions(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmAuctions"));
    SetCaption(QStringLiteral("Auctions"));
}

void RegisterAuctionsWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmDovrel>("TfrmDovrel");
    registry.AddTabWindow<TfrmAuctions>("TfrmAuctions");
}
