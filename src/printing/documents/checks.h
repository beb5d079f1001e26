#pragma once

#include <QString>

class TAstaClientDataSet;

// The checks the pool writes, printed on the check printer, and the reports of check runs.
// checkNumber is handed to the report as text: a check's own number, or " NIL " for every check
// of the run. checkMode: below 1 previews, 1 prints to the check printer, above 1 only selects it.

// The check that pays the seller the net of one sold vehicle.
void PrintSingleCheck(qint64 inventoryId, const QString &checkNumber, int checkMode);
// The checks of an advance vendor payment run: one per check number the run gave its vendor
// payments, with the vehicles it pays on its stubs.
void PrintAdvanceVendorChecks(qint64 advVendorPaymentId, const QString &checkNumber, int checkMode);

// The outgoing checks a run has just made, as the run holds them (a dataset of its own), in the
// preview under the title. The caller's dataset is left on its first row.
void PreviewOutgoingChecks(TAstaClientDataSet *checks, const QString &title);

// The sold vehicles of the vendors (company ids joined by commas) that are due to be paid, with
// their proceeds, in the preview. The codes are those of the advance run's selection: item 0 all,
// 1 vehicles, 2 non-vehicles; dpv 0 all, 1 ready to pay, 2 not ready; location 0 all yards, a
// yard id, -11 own yards, -22 network yards. Another vendor list is refused with a message.
void PrintVendorItemsToPay(int dpv, int item, int location, const QString &vendorIds);

// The check of a complex payment's outgoing payment row, to the seller or to the buyer, dated
// with the caller's date ("DD-MMM-YYYY"); its stub lists what the payment's receipt settled. A
// payment of the other side or of another pool prints no check.
void PrintVendorComplexChecks(qint64 paymentId, const QString &date, int checkMode);
void PrintBuyerComplexChecks(qint64 paymentId, const QString &date, int checkMode);
