/*
 * Builds badge barcodes as fixed-width digit strings and reads them back by position. The
 * constants place the id at index 2 and the check number at index 11, and CardBarcode pads to the
 * same widths so that BadgeId and BadgeCheck can cut the parts out again.
 */
#include "parties/badgecodes.h"

#include <QLocale>

namespace BadgeCodes {

namespace {

constexpr qsizetype kIdStart = 2;
constexpr qsizetype kIdLength = 9;
constexpr qsizetype kCheckStart = kIdStart + kIdLength;
constexpr qsizetype kCheckLength = 5;

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    // Only 0 to 9 pass; a sign or a space, which the number conversion would accept, is refused
    // here.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString CardBarcode(const QString &prefix, qint64 badgeId, int check)
{
    // Prefix "21", id 1234 and check 567 give "2100000123400567".
    return prefix.left(2) + QStringLiteral("%1").arg(badgeId, int(kIdLength), 10, QLatin1Char('0'))
         + QStringLiteral("%1").arg(check, int(kCheckLength), 10, QLatin1Char('0'));
}

qint64 BadgeId(const QString &code)
{
    const QStringView id = QStringView(code).mid(kIdStart, kIdLength);
    return allDigits(id) ? id.toLongLong() : 0;
}

int BadgeCheck(const QString &code)
{
    const QStringView check = QStringView(code).mid(kCheckStart, kCheckLength);
    return check.size() == kCheckLength && allDigits(check) ? check.toInt() : -1;
}

bool CheckMatches(const QString &code, int storedCheck)
{
    // Without the first test a stored -1 would match an unreadable code.
    return storedCheck >= 0 && BadgeCheck(code) == storedCheck;
}

QString PaddleText(const QString &paddle)
{
    return paddle.trimmed().rightJustified(3, QLatin1Char('0'));
}

QString BuyerLabelBarcode(qint64 buyerId)
{
    // Id 45 gives "230000000450".
    return QStringLiteral("23") + QString::number(buyerId).rightJustified(9, QLatin1Char('0')) + QLatin1Char('0');
}

QString DayPrefix(const QDate &date)
{
    // The letter follows the program's default locale.
    const QString weekday = QLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat);
    return weekday.left(1).toUpper() + date.toString(QStringLiteral("dd")) + QLatin1Char(' ');
}

} // namespace BadgeCodes
