#pragma once

#include <QString>

// The documents of money received: receipts (printed to their usages when print is true,
// previewed otherwise), on-account histories and a till's bank deposit reports (previewed).

void PrintBuyerCarsForReceipt(qint64 receiptId, bool print);
// Both complex receipts print twice on the "InvoiceCopy1" printer, each run with its copies.
void PrintSellerComplexReceipt(qint64 receiptId, bool print);
void PrintBuyerComplexReceipt(qint64 receiptId, bool print);

void PrintAllOnAccountTrans(qint64 companyId, const QString &title);
void PrintAllBidderOnAccountTrans(qint64 bidderId, const QString &title);

// The date is the caller's text, as it goes into the report and its title.
void PrintVendorDepositWithTills(const QString &date, qint64 till);
void PrintBuyerDepositWithTills(const QString &date, qint64 till);
void PrintFloorPlanDepositWithTills(const QString &date, qint64 till);
