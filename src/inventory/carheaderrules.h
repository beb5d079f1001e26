#pragma once

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// Rules of the car editor's header and its Options pages that need no window: what a VIN
// decode writes into the vehicle, the duplicate-VIN warning and the buyback programs.

// The vehicle's columns a decode fills, with their values, from the decoder's named values, in
// their order. The model year is left out when it is "N/A" (any case, blanks ignored); every
// other column takes what the decoder gave, an empty value too (the new VIN's, not the old one's).
QList<QPair<QString, QString>> VinDecodeColumns(const std::function<QString(const QString &name)> &decoded);

// The question shown when an open vehicle of the pool already carries the VIN.
struct TVinDuplicate
{
    QString StockNum, ClaimNum, Vendor, Representative, Claimant, Insured, LossDate, CallDate;
};
QString VinDuplicateText(const TVinDuplicate &duplicate);

// The items of the "qualified" program list: 0 and then the pool's comma list.
QStringList BuybackQualifiedItems(const QString &poolPrograms);
// The programs a seller or buyer may pick under the qualified one: those of the qualified list
// that are at most it, in its order; only "0" when it is 0 or no number.
QStringList BuybackPickItems(const QStringList &qualifiedItems, const QString &qualified);

// What executing a buyback asks the user to do: the larger program p of seller and buyer, the
// paid amount b (4 decimals), the credit b x p / 100 (4 decimals) and the days since the sale.
struct TBuyback
{
    int Program = 0;
    Money Paid;
    Money Credit;
    int Days = 0;
};
TBuyback BuybackFigures(Money bidPaid, int sellerProgram, int buyerProgram, const QDateTime &saleDate, const QDateTime &now);
QString BuybackInstructions(const TBuyback &buyback);

// "Take Percents": the DPV price typed as a percentage of the ACV, as a whole amount (halves to
// the even neighbour).
Money DpvPercentPrice(Money acv, Money percent);
// Whether the DPV page shows: only in a DPV pool (dpv 1), for a vehicle not sold and without a
// buyer, one whose DPV price is paid, or when the editor was opened for the DPV price.
bool DpvPageVisible(int poolDpv, bool sold, bool hasBuyer, bool dpvPaid, int openMode);
