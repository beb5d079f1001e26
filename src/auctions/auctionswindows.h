#pragma once

#include "auctions/dovrel.h"
#include "frame/bases/childcardata.h"

class TFrameRegistry;
class TfrmBuildSaleLines;
class TfrmEditAuctions;

// The "Auctions" tab window. The vehicles by auction; "Build Sale Lines..." opens the sale-line
// window and "Auctions..." the auctions editor, each one for the program's life.
class TfrmAuctions : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmAuctions(QWidget *parent = nullptr);

    QAction *actBuildSaleLines;
    QAction *actAuctionList;
    QAction *actBiddingReport;
    QAction *actFindBuyerNum;
    QAction *actFindRunNumber;

    // The sub-filters of the auctions: none (the tab opens empty), the next, a chosen and the
    // previous auction, and the future sales.
    void AddSubFilters() override;
    // "Next Auction" sub-filters compare with the pool's next auction date, "Previous Auction"
    // with its last one.
    QString FormatSubFilter(const QString &text) override;
    // Code 108 finds by buyer number; the others are the base's.
    void ApplyMenuFilter(int code, const QString &value, const QString &value2 = QString()) override;
    // A vehicle has a row per auction: the edited row is fetched again by vehicle and auction.
    void RefreshEditedRecord() override;
    TfrmBuildSaleLines *SaleLines();
    TfrmEditAuctions *Auctions();

private:
    // The pool's next or last auction date as a quoted "DD-MON-YYYY" literal, or null.
    QString poolDateLiteral(const char *column) const;
    TfrmBuildSaleLines *m_saleLines = nullptr;
    TfrmEditAuctions *m_auctions = nullptr;
};

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterAuctionsWindows(TFrameRegistry &registry);
// Provides this subsystem's contract (TAuctionsContract); part of the registration.
void ProvideAuctionsContract(TFrameRegistry &registry);
