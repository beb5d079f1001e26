#pragma once

#include <QString>

// The documents of money received: receipts (printed to their usages when print is true,
// previewed otherwise), on-account histories and a till's bank deposit reports (previewed).

void PrintBuyerCarsForReceipt(int receiptId, bool print);
// Both complex receipts print twice on the "InvoiceCopy1" printer, each run with its copies.
void PrintSellerComplexReceipt(int receiptId, bool print);
void PrintBuyerComplexReceipt(int receiptId, bool print);

void PrintAllOnAccountTrans(int companyId, const QString &title);
void PrintAllBidderOnAccountTrans(int bidderId, const QString &title);

// The date is the caller's text, as it goes into the report and its title.
void PrintVendorDepositWithTills(const QString &date, int till);
void PrintBuyerDepositWithTills(const QString &date, int till);
void PrintFloorPlanDepositWithTills(const QString &date, int till);
