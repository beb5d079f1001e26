/*
 * Turns typed text and database values into exact amounts and whole-dollar bids, and amounts back
 * into display text. Reading ends in a Money or in nullopt; the percentages are worked out in
 * integers, as tenths of a percent. For data-aware boxes a helper object switches between the
 * money format and the plain field text as the focus comes and goes.
 */
#include "auctions/auctionamounts.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QEvent>
#include <QLocale>
#include <QTimer>

// Zero and missing look the same in the result, so a caller who must tell them apart has to test
// the value first.
Money AmountOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Money();
    return Money::fromVariant(value).value_or(Money());
}

std::optional<Money> TypedAmount(const QString &text, const QString &fieldName, QString *error)
{
    // Emptied first, because nullopt has two meanings: with an empty error the box was empty, with
    // a text the input was refused. The pointer must not be null.
    error->clear();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return ReadAmount(text.trimmed(), fieldName, error);
}

void RefuseTypedAmount(TDBEdit *box, const QString &message)
{
    RefuseTypedValue(box, message);
}

namespace {

// Belongs to its box as a QObject child and is destroyed with it, so m_box stays valid as long as
// this object is used.
class TMoneyBoxFormat : public QObject
{
public:
    explicit TMoneyBoxFormat(TDBEdit *box)
        : QObject(box)
        , m_box(box)
    {
    }

    void show()
    {
        // A box holding refused text keeps it as typed until it is typed right.
        const TField *field = m_box->DataLink().Field();
        // An empty field keeps its empty box, and a box with the focus is left alone so that
        // typing is not overwritten.
        if (!field || field->IsNull() || m_box->hasFocus() || !RefusedText(m_box).isEmpty())
            return;
        if (const std::optional<Money> amount = Money::fromVariant(field->Value()))
            m_box->setText(amount->format());
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const TField *field = m_box->DataLink().Field();
            if (field && RefusedText(m_box).isEmpty())
                m_box->setText(field->AsString());
        } else if (event->type() == QEvent::FocusOut) {
            // After the box has written what was typed.
            QTimer::singleShot(0, this, [this] { show(); });
        }
        // The filter just watches: false lets the box handle the event itself. A filter runs
        // before its object does, which is why the display on leaving waits for the event loop.
        return false;
    }

private:
    TDBEdit *m_box;
};

} // namespace

void ShowAsMoney(TDBEdit *box)
{
    auto *format = new TMoneyBoxFormat(box);
    box->installEventFilter(format);
    TFieldDataLink &link = box->DataLink();
    // Copied before the link's handler is replaced, so that the box's own display still runs first
    // and the money format then goes over it. A second call for the same box would stack another
    // filter and handler.
    const std::function<void(TField *)> plain = link.Show;
    link.Show = [plain, format](TField *field) {
        if (plain)
            plain(field);
        format->show();
    };
    format->show();
}

std::optional<qint64> TypedWholeDollars(const QString &text)
{
    const std::optional<Money> amount = Money::parse(text.trimmed());
    if (!amount)
        return std::nullopt;
    // Already rounded to whole dollars, so the division leaves no remainder.
    return amount->rounded(Money::Step::Whole).units() / Money::kUnitsPerWhole;
}

std::optional<qint64> TypedBidDollars(const QString &text)
{
    const std::optional<Money> amount = Money::parse(text.trimmed());
    // With "1500.25" a quarter dollar is left over and the bid is refused; "1500.00" leaves
    // nothing and gives 1500.
    if (!amount || amount->units() % Money::kUnitsPerWhole != 0)
        return std::nullopt;
    return WholeDollarsOf(*amount);
}

qint64 WholeDollarsOf(Money amount)
{
    // Integer division cuts towards zero: 12.99 gives 12 and -12.99 gives -12.
    return amount.units() / Money::kUnitsPerWhole;
}

QString ShortAmountText(Money amount)
{
    QString text = amount.toDecimalText();
    // "1234.50" becomes "1234.5", and "1500.00" becomes "1500." and then loses its point. The
    // point stops the loop; a text without one would lose zeros of the whole part.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

namespace {

// Tenths of a percent, "#,##0.0%".
QString tenthsText(qint64 tenths)
{
    // The sign is taken off first, since -5 / 10 is 0 and would lose it: -5 shows as "-0.5%".
    const qint64 magnitude = tenths < 0 ? -tenths : tenths;
    const QString text = QLocale(QLocale::English).toString(magnitude / 10) + u'.' + QString::number(magnitude % 10) + u'%';
    return tenths < 0 ? u'-' + text : text;
}

// numerator / denominator rounded to a whole number, halves away from zero (denominator > 0).
qint64 roundedQuotient(__int128 numerator, __int128 denominator)
{
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    // Adding half the denominator before dividing rounds halves up, doubled to stay in integers.
    // 12.35 percent is 123500 units: (247000 + 1000) / 2000 is 124, shown as "12.4%".
    const qint64 quotient = qint64((2 * magnitude + denominator) / (2 * denominator));
    return negative ? -quotient : quotient;
}

} // namespace

QString PercentText(const QString &percent)
{
    const Money share = Money::fromDecimalText(percent.trimmed()).value_or(Money());
    // Held in ten-thousandths: a tenth of a percent is 1000 of them.
    return tenthsText(roundedQuotient(share.units(), 1000));
}

QString RecoveryText(Money amount, Money acv)
{
    // Also keeps the denominator above zero for the division below. A bid of 750.00 on an ACV of
    // 2000.00 gives 375 tenths, "37.5%".
    if (acv <= Money::fromWhole(1))
        return QStringLiteral("0.0%");
    // Tenths of a percent: amount / acv * 1000, in 128 bits, so that no amount of the money type
    // overflows it.
    return tenthsText(roundedQuotient(__int128(amount.units()) * 1000, acv.units()));
}
