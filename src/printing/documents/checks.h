#pragma once

#include <QString>

// The check that pays the seller the net of one sold vehicle, printed on the check printer.
// checkNumber is handed to the report as text: a check's own number, or " NIL " for a run
// whose numbers come from the check stock. checkMode: below 1 previews, 1 prints to the check
// printer, above 1 only selects it.
void PrintSingleCheck(int inventoryId, const QString &checkNumber, int checkMode);
