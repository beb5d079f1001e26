#pragma once

#include <QString>

// The checks of a towing-company payment run and of a yard reimbursement run, printed on the
// check printer, and the reports that go with both runs.

// The checks of the run (a payment process id): checkNumber " NIL " prints every check of the
// run, a check's own number that check alone. checkMode: below 1 previews, 1 prints to the check
// printer, above 1 only selects it.
void PrintTowChecks(qint64 paymentId, const QString &checkNumber, int checkMode);
void PrintReimburseChecks(qint64 paymentId, const QString &checkNumber, int checkMode);

// The checks a run would write (payment id 0: the open tows of the towing companies, or of the
// payee yards, in the id list, with the item, yard and end-date filters of the run) or has
// written (the run's payment id), numbered from startCheck. The id lists are ids joined by
// commas; anything else is refused with a message and nothing is shown.
void PrintTowingChecksReport(const QString &companyIds, int item, int location, int startCheck, const QString &endDate,
                             qint64 paymentId);
void PrintReimbursmentChecksReport(const QString &yardIds, int item, int location, int startCheck,
                                   const QString &endDate, qint64 paymentId);
// Every vehicle and charge of each check of a towing-company payment run.
void PrintTowingChecksBreakdown(qint64 paymentId);
