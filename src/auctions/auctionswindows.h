#pragma once

#include "frame/bases/childcardata.h"

class TFrameRegistry;
class TfrmBuildSaleLines;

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

// The "Auctions" tab window. The vehicles by auction; "Build Sale Lines..." opens the sale-line
// window, one for the program's life.
class TfrmAuctions : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmAuctions(QWidget *parent = nullptr);

    QAction *actBuildSaleLines;
    TfrmBuildSaleLines *SaleLines();

private:
    TfrmBuildSaleLines *m_saleLines = nullptr;
};

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterAuctionsWindows(TFrameRegistry &registry);
