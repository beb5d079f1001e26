#pragma once

#include <QString>

// The lists of the vehicles buyers bought, previewed under their titles. Id lists are ids joined
// by commas; anything else is refused with a message and nothing is shown.

// selection "ALL" lists every purchased vehicle, "UNPAID" the unpaid ones (exact case); any other
// selection lists every one under an empty title.
void PrintBuyerSoldCars(const QString &auctionIds, const QString &buyerIds, const QString &selection);
void PrintBuyerCarList(int auctionId, const QString &buyerIds, const QString &selection);
// Every vehicle of the auction the buyers bought, under "Buyer Reconciliation Report".
void PrintBuyerBidList(int auctionId, const QString &buyerIds);
// Vehicles sold at the pool's auctions between the two dates ("DD-MMM-YYYY"). paidCondition is one
// of "1=1" (all), "nvl(I.is_paid,0)=1" (paid), "nvl(I.is_paid,0)=0" (unpaid), "1=0" (none);
// buyerIds "0" for every buyer.
void PrintBuyerCarsPurchased(const QString &startDate, const QString &endDate, const QString &paidCondition,
                             const QString &buyerIds);
// The bidder's online bids at the pool's auctions, under "Buyer Online Bids".
void PrintBuyerBids(int bidderId);
