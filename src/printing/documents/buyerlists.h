#pragma once

#include <QString>

class TAstaClientDataSet;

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
// The buyers' open will-call and IF calls at the pool's auctions, under "List of All Buyer Open
// Calls".
void PrintBuyerCalls(const QString &buyerIds);
// Address labels of the buyers as the Buyers list shows them (a copy of the rows of its dataset
// that the list shows, 0-based), in the preview under the title with the caller's variable text.
// Code 210 prints 2 x 10 labels a sheet, 310 prints 3 x 10; another code loads no layout.
void PrintBuyerAddressLabels(const QString &title, const QString &variables, int layoutCode, TAstaClientDataSet *buyers,
                             const QList<int> &shownRows);

// The bidder's online bids at the pool's auctions, under "Buyer Online Bids".
void PrintBuyerBids(int bidderId);
