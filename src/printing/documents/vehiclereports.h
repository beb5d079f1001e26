#pragma once

#include <QString>

// One vehicle with its photos. The mode: below 1 previews; 1 prints to "DefaultReport"; above 1
// only selects the "DefaultReport" printer.
void PrintFileLabelReport(int inventoryId, int mode);
void PrintCRMainReport(int inventoryId, int mode);
void PrintCRSellerReport(int inventoryId, int mode);
void PrintCRBuyerReport(int inventoryId, int mode);
void PrintCRInternalReport(int inventoryId, int mode);
// Titled "Car #<stock number> View".
void PrintCarViewPage(int auctionId, int inventoryId, int mode);

// Auction reports previewed and written to the report-run log under their layout's name.
// The clerks' list is the active auction's (0 when there is none).
void PrintClerksListWithOnlineBids();
void PrintBiddingHistory(int inventoryId, const QString &title);
// The on-line bids of one auction of the pool, vehicle by vehicle; auctionText names it in the title.
void PrintOnlineBidding(int poolId, int auctionId, const QString &auctionText);
void PrintCarRerunReport(int inventoryId, const QString &title);
// "Lienholder Payout Report": the lien paperwork of the vehicles (ids joined by commas) in the
// shared preview under the title; a list that is not plain ids prints nothing.
void PrintLienholderReport(const QString &inventoryIds, const QString &title);
