#pragma once

#include <QtGlobal>

class QString;
class QWidget;
class TdmMain;
class TfrmAuctions;

// The documents of the printing library that the auction windows ask for.
class TAuctionPrints
{
public:
    // The vehicle's stickers, on screen or to the sticker printer.
    virtual void PreviewCarStickers(qint64 inventoryId) = 0;
    virtual void PrintCarStickers(qint64 inventoryId) = 0;
    // "Internet Bidding Report": asks for one of the pool's auctions and shows its on-line
    // bidding; nothing when the clerk cancels the choice.
    virtual void InternetBiddingReport(TfrmAuctions &list) = 0;

protected:
    ~TAuctionPrints() = default;
};
