#pragma once

#include "printing/documents/documentflow.h"

#include <QString>

// Company statements, previewed under "Company Statement".

// What the buyer company of the bidder still owes for its vehicles, with the states it buys from
// after its name.
void PrintBuyerCompanyStatement(qint64 bidderId);
// Everything the buyer company of the bidder has open at the pool: its unpaid vehicles and A/R
// charges less its A/R prepaids.
void PrintBuyerCompanyComplexStatement(qint64 bidderId);
// The seller company's sold vehicles and the net the pool owes on each.
void PrintVendorCompanyStatement(qint64 vendorCompanyId);
// How the vehicles of a dealer's offices fared on a sale day: the company that owns the orgbox,
// its offices' vehicles offered at the pool's auctions of that day ("DD-MMM-YYYY"), sold or not.
// The second line goes under the title (the buyer sign-in gives the company name).
void PrintDealerSalesResults(qint64 orgboxId, const QString &secondTitleLine, const QString &saleDate);

// The text after a buyer company's name: ", States: (FL, GA)", or empty when the bidder's states
// cannot be read or there are none (a statement is never stopped for it).
QString BuyerStatesText(qint64 bidderId);

// A company statement of the login pool under the title: the company's key (bidder_id of a buyer
// statement, vendor_id of a vendor's) and the states text in BUYERSTATES. The mailed PDFs and
// the previews share it.
TDocument CompanyStatementDocument(const QString &layout, const QString &title, const QString &idName, qint64 id,
                                   const QString &buyerStates);
