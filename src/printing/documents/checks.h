#pragma once

#include <QString>

// Checks print on the check printer. checkMode: below 1 previews, 1 prints to the check
// printer, above 1 only selects it.

// The check that pays the seller the net of one sold vehicle. checkNumber is handed to the
// report as text: a check's own number, or " NIL " for a run whose numbers come from the check
// stock.
void PrintSingleCheck(int inventoryId, const QString &checkNumber, int checkMode);

// The check of a complex payment's outgoing payment row, to the seller or to the buyer, dated
// with the caller's date ("DD-MMM-YYYY"); its stub lists what the payment's receipt settled. A
// payment of the other side or of another pool prints no check.
void PrintVendorComplexChecks(int paymentId, const QString &date, int checkMode);
void PrintBuyerComplexChecks(int paymentId, const QString &date, int checkMode);
