#pragma once

#include "auctions/auctionseams.h"
#include "frame/tabs/seam.h"

#include <QString>
#include <QWidget>
#include <QStringList>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>

// What the auction windows ask of the other subsystems, the print engine and the frame, as a
// test sees it, provided while the recorder lives: each request as a line ("charges 8831",
// "party 1 932 930", ...); the answers are the recorder's fields.
class AuctionSeamsRecorder final : public TAuctionDeskWindows,
                                   public TAuctionPrints
{
public:
    QStringList asked;

    void EditParty(TdmMain &, QWidget *, TAuctionParty party, qint64 key, qint64 companyId, qint64 bidderId) override
    {
        asked << QStringLiteral("party %1 %2 %3").arg(int(party)).arg(key).arg(companyId)
                     + (bidderId ? QStringLiteral(" bidder %1").arg(bidderId) : QString());
    }
    void SaleLinePerformancePlan(TdmMain &, QWidget *, qint64 saleLineId) override
    {
        asked << QStringLiteral("plan %1").arg(saleLineId);
    }

    void PreviewCarStickers(qint64 inventoryId) override { asked << QStringLiteral("sticker preview %1").arg(inventoryId); }
    void PrintCarStickers(qint64 inventoryId) override { asked << QStringLiteral("sticker print %1").arg(inventoryId); }
    void InternetBiddingReport(TfrmAuctions &) override { asked << QStringLiteral("bidding report"); }

private:
    TSeamScope<TAuctionDeskWindows> m_deskWindows{*this};
    TSeamScope<TAuctionPrints> m_prints{*this};
};
