#pragma once

#include <QString>

// PDFs in the cache folder for the Buyers window to mail or fax. Each returns the file's path,
// set before the report is built: also when the report could not be made and no file exists,
// the caller decides what to do with a missing file.

QString MakeBuyerCompanyStatementPdf(qint64 bidderId);
QString MakeBuyerCompanyComplexStatementPdf(qint64 bidderId);
// The sales list and flyer of the pool's next auction date.
QString MakeSalesListPdf();
QString MakeSalesFlyerPdf();

