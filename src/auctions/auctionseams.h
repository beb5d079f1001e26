#pragma once

#include <QtGlobal>

class QString;
class QWidget;
class TdmMain;
class TfrmAuctions;

// The party an IF page's vehicle names, whose editor it opens.
enum class TAuctionParty { SellerCompany, SellerOffice, SellerRepresentative, BuyerCompany, BuyerBidder };

// The parties' and intake windows that the auction desks open for a company, a dealer or a sale
// line.
class TAuctionDeskWindows
{
public:
    // The party's editor on its key; companyId is the company of an office, representative or
    // bidder (the company itself for a company); a buyer company's editor shows bidderId first.
    virtual void EditParty(TdmMain &dataModule, QWidget *parent, TAuctionParty party, qint64 key, qint64 companyId,
                           qint64 bidderId) = 0;
    // The performance plan window of a sale line.
    virtual void SaleLinePerformancePlan(TdmMain &dataModule, QWidget *parent, qint64 saleLineId) = 0;

protected:
    ~TAuctionDeskWindows() = default;
};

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
