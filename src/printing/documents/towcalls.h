#pragma once

// The documents of the towing business and of vehicle storage. Each prints to the buyer's first
// invoice copy when print is true and previews otherwise. None of them ever notes a print on a
// vehicle: a gate-pass note still armed from a run that broke off is cleared around the run.

// One item of a tow call by its detail id, or every item of the call for detail id 0.
void PrintTowCallInvoice(int towCallId, int detailId, bool print);
void PrintAutoClubInvoice(int towCallId, int detailId, bool print);
void PrintTowCallDetails(int towCallId, int detailId, bool print);
// The storage bill of a vehicle kept on the yard, with its charges and its payments.
void PrintStorageInvoice(int carId, bool print);
