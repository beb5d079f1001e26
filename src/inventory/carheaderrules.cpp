/*
 * Works out plain values for a vehicle form: column lists, message texts, buyback amounts and one
 * visibility flag. The buyback functions form two pairs: BuybackQualifiedItems builds the list
 * that BuybackPickItems narrows, and BuybackFigures fills the record that BuybackInstructions
 * prints. No function keeps state for a later call, so they can be called in any order.
 */
#include "inventory/carheaderrules.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

QList<QPair<QString, QString>> VinDecodeColumns(const std::function<QString(const QString &name)> &decoded)
{
    // TYPE and VIN_TYPE share one decoder name, as do CLASS and VIN_CLASS, so the decoder is asked
    // twice and both columns of a pair get its answer.
    static const std::pair<const char *, const char *> kColumns[] = {
        {"YEAR", "Model Year"},          {"MAKE", "Make"},         {"MODEL", "Model"},
        {"BODY_TYPE", "Body Type"},      {"ENGINE", "Engine Type"}, {"TYPE", "Vehicle Type"},
        {"CLASS", "Vehicle Class"},      {"TRANSMISSION", "Transmission"}, {"TRIM_LEVEL", "Trim Level"},
        {"VIN_TYPE", "Vehicle Type"},    {"VIN_CLASS", "Vehicle Class"}};
    QList<QPair<QString, QString>> columns;
    for (const auto &[column, name] : kColumns) {
        const QString value = decoded(QLatin1String(name));
        if (qstrcmp(column, "YEAR") == 0 && value.trimmed().toUpper() == QLatin1String("N/A"))
            continue;
        columns.append({QLatin1String(column), value});
    }
    return columns;
}

QString VinDuplicateText(const TVinDuplicate &d)
{
    // One arg call fills the eight places in a single pass, so a "%1" inside a vendor or claimant
    // name stays as typed.
    return QStringLiteral("Duplicate Found:\r\n\r\nStock #   \t: %1\r\nClaim #   \t: %2\r\nVendor    \t: %3\r\nRep.      \t: "
                          "%4\r\nClaimant  \t: %5\r\nInsured   \t: %6\r\n\r\nLoss Date \t: %7\r\nCall Date \t: %8\r\n\r\nDo "
                          "you really want to proceed?")
        .arg(d.StockNum, d.ClaimNum, d.Vendor, d.Representative, d.Claimant, d.Insured, d.LossDate, d.CallDate);
}

QStringList BuybackQualifiedItems(const QString &poolPrograms)
{
    QStringList items{QStringLiteral("0")};
    for (const QString &item : poolPrograms.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    }
    return items;
}

QStringList BuybackPickItems(const QStringList &qualifiedItems, const QString &qualified)
{
    bool ok = false;
    const int q = qualified.trimmed().toInt(&ok);
    if (!ok || q <= 0)
        return {QStringLiteral("0")};
    QStringList items;
    for (const QString &item : qualifiedItems) {
        bool isNumber = false;
        const int value = item.trimmed().toInt(&isNumber);
        // For "50" and the items 0, 25, 50, 100 this keeps 0, 25, 50; an item that is no number is
        // dropped.
        if (isNumber && value <= q)
            items << item.trimmed();
    }
    return items;
}

TBuyback BuybackFigures(Money bidPaid, int sellerProgram, int buyerProgram, const QDateTime &saleDate, const QDateTime &now)
{
    TBuyback buyback;
    buyback.Program = std::max(sellerProgram, buyerProgram);
    buyback.Paid = bidPaid.rounded(Money::Step::TenThousandth);
    buyback.Credit = buyback.Paid.times(Rate::ratio(buyback.Program, 100), Money::Step::TenThousandth);
    // Rounds to the nearest day: 35 hours give 1, 36 hours give 2. A sale date after now gives a
    // negative count.
    buyback.Days = int(std::lround(double(saleDate.secsTo(now)) / 86400.0));
    return buyback;
}

namespace {

// Two decimals without grouping; half a cent shows as the cent above.
QString twoDecimals(Money amount)
{
    return amount.format().remove(u',');
}

} // namespace

QString BuybackInstructions(const TBuyback &b)
{
    // The last "%" of "%3%" is literal: 1234.50 paid at program 50 reads "$617.25 = $1234.50 *
    // 50%".
    const QStringList lines{
        QStringLiteral("This is not an Automated Process!"),
        QString(),
        QString(),
        QStringLiteral("1. This vehicle was purchased %1 ago.").arg(b.Days),
        QString(),
        QStringLiteral("2. You need to create a buyer credit transaction for $%1 = $%2 * %3%.")
            .arg(twoDecimals(b.Credit), twoDecimals(b.Paid))
            .arg(b.Program),
        QString(),
        QStringLiteral("3. You need to create a new assignment under Buyback Seller of your Auction for this car."),
    };
    return lines.join(QStringLiteral("\r\n"));
}

Money DpvPercentPrice(Money acv, Money percent)
{
    // The percentage is an amount typed into the price box: its exact decimal text is the rate.
    const Rate rate = Rate::parse(percent.toDecimalText(), QLocale::c()).value_or(Rate());
    return acv.times(rate.percent(), Money::Step::Whole);
}

bool DpvPageVisible(int poolDpv, bool sold, bool hasBuyer, bool dpvPaid, int openMode)
{
    // A sold vehicle can still show the page, through a paid price or mode 5, but neither helps
    // when poolDpv is not 1.
    return poolDpv == 1 && ((!sold && !hasBuyer) || dpvPaid || openMode == 5);
}
