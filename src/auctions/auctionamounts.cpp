#include "auctions/auctionamounts.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QLocale>
#include <QMessageBox>

Money AmountOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Money();
    return Money::fromVariant(value).value_or(Money());
}

std::optional<Money> TypedAmount(const QString &text, const QString &fieldName, QString *error)
{
    error->clear();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return ReadAmount(text.trimmed(), fieldName, error);
}

void RefuseTypedAmount(TDBEdit *box, const QString &message)
{
    box->DataLink().Refresh();
    QMessageBox::critical(box->window(), QStringLiteral("Error"), message);
    box->setFocus();
    box->selectAll();
}

std::optional<qint64> TypedWholeDollars(const QString &text)
{
    const std::optional<Money> amount = Money::parse(text.trimmed());
    if (!amount)
        return std::nullopt;
    return amount->rounded(Money::Step::Whole).units() / Money::kUnitsPerWhole;
}

std::optional<qint64> TypedBidDollars(const QString &text)
{
    const std::optional<Money> amount = Money::parse(text.trimmed());
    if (!amount || amount->units() % Money::kUnitsPerWhole != 0)
        return std::nullopt;
    return WholeDollarsOf(*amount);
}

qint64 WholeDollarsOf(Money amount)
{
    return amount.units() / Money::kUnitsPerWhole;
}

QString ShortAmountText(Money amount)
{
    QString text = amount.toDecimalText();
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString RecoveryText(Money amount, Money acv)
{
    if (acv <= Money::fromWhole(1))
        return QStringLiteral("0.0%");
    // Tenths of a percent: amount / acv * 1000, rounded half away from zero in whole numbers
    // (in 128 bits, so that no amount of the money type overflows it).
    const __int128 scaled = __int128(amount.units()) * 1000;
    const __int128 divisor = acv.units();
    const bool negative = scaled < 0;
    const __int128 magnitude = negative ? -scaled : scaled;
    const qint64 tenths = qint64((2 * magnitude + divisor) / (2 * divisor));
    const QString text = QLocale(QLocale::English).toString(tenths / 10) + u'.' + QString::number(tenths % 10) + u'%';
    return negative && tenths != 0 ? u'-' + text : text;
}
