#pragma once

#include <QString>

// PDFs in the cache folder for the Buyers window to mail or fax. Each returns the file's path,
// set before the report is built: also when the report could not be made and no file exists,
// the caller decides what to do with a missing file.

QString MakeBuyerCompanyStatementPdf(int bidderId);
QString MakeBuyerCompanyComplexStatementPdf(int bidderId);
// The sales list and flyer of the pool's next auction date.
QString MakeSalesListPdf();
QString MakeSalesFlyerPdf();

