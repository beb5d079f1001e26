#pragma once

#include "auctions/auctionseams.h"
#include "frame/tabs/seam.h"

#include <QString>
#include <QWidget>
#include <QStringList>

// What the auction windows ask of the print engine, as a test sees it, provided while the
// recorder lives: each request as a line ("sticker print 8831", "bidding report").
class AuctionSeamsRecorder final : public TAuctionPrints
{
public:
    QStringList asked;

    void PreviewCarStickers(qint64 inventoryId) override { asked << QStringLiteral("sticker preview %1").arg(inventoryId); }
    void PrintCarStickers(qint64 inventoryId) override { asked << QStringLiteral("sticker print %1").arg(inventoryId); }
    void InternetBiddingReport(TfrmAuctions &) override { asked << QStringLiteral("bidding report"); }

private:
    TSeamScope<TAuctionPrints> m_prints{*this};
};
