#pragma once

#include <QDate>
#include <QString>

// The codes printed on badge cards and paper badges, and what a reader takes from them.
namespace BadgeCodes {

// Badge card barcode: the two-character kind prefix ("21" vendor, "22" buyer), the badge id
// in nine digits and the badge's check number in five.
QString CardBarcode(const QString &prefix, qint64 badgeId, int check);
// The badge id of a scanned card (characters 3 to 11); 0 when they are not a number.
qint64 BadgeId(const QString &code);
// The check number of a scanned card (characters 12 to 16); -1 when they are not five digits.
int BadgeCheck(const QString &code);
// Whether a scanned card carries this badge's stored check number: a card whose check part
// differs (a copied or made-up code) is an invalid badge.
bool CheckMatches(const QString &code, int storedCheck);

// The paddle number on a paper badge: at least three digits, zero-padded; longer unchanged.
QString PaddleText(const QString &paddle);
// The barcode of a paper buyer label: "23", the bidder id in nine digits, "0".
QString BuyerLabelBarcode(qint64 buyerId);
// The day mark of a paper badge: the weekday's first letter, the two-digit day, a space.
QString DayPrefix(const QDate &date);

} // namespace BadgeCodes
