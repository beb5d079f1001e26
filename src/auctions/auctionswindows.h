#pragma once

#include "frame/bases/childcardata.h"

class TFrameRegistry;
class TfrmBuildSaleLines;
class TfrmEditAuctions;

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
// window and "Auctions..." the auctions editor, each one for the program's life.
class TfrmAuctions : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmAuctions(QWidget *parent = nullptr);

    QAction *actBuildSaleLines;
    QAction *actAuctionList;
    TfrmBuildSaleLines *SaleLines();
    TfrmEditAuctions *Auctions();

private:
    TfrmBuildSaleLines *m_saleLines = nullptr;
    TfrmEditAuctions *m_auctions = nullptr;
};

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterAuctionsWindows(TFrameRegistry &registry);
