#pragma once

#include "frame/bases/childcardata.h"

class TFrameRegistry;

// The "Network" tab window. The vehicles of the pools of the network.
class TfrmDovrel : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmDovrel(QWidget *parent = nullptr)
        : TfrmChildCarData(parent)
    {
        SetNames("frmDovrel", QStringLiteral("Network"));
    }
};

// The "Auctions" tab window. The vehicles by auction.
class TfrmAuctions : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmAuctions(QWidget *parent = nullptr)
        : TfrmChildCarData(parent)
    {
        SetNames("frmAuctions", QStringLiteral("Auctions"));
    }
};

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterAuctionsWindows(TFrameRegistry &registry);
