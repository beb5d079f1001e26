/*
 * Holds the rules for a buyer receipt's payments as functions without state: they take rows,
 * amounts and flags and return rows, texts or ids. The checks answer with a refusal text, where
 * empty means accepted; rowRefusal judges one row by itself, okRefusal the rows together.
 */
#include "accounting/receiptrules.h"

#include <QStringList>

#include <iterator>

namespace BuyerReceiptRules {

QList<Payment> prefill(int paymentKind, Money amountNeeded)
{
    // Works because kinds 1 to 10 are the payment type ids themselves; the combined kinds are
    // negative and fall through.
    if (paymentKind >= Cash && paymentKind <= FloorPlan)
        return {Payment{.typeId = paymentKind, .amount = amountNeeded}};
    if (paymentKind != CashAndCheck && paymentKind != CashAndCashiersCheck)
        return {};
    // The second row takes the remainder, so the two always add up to the amount needed. For
    // 125.00, half is 62.50, giving 62 in cash and 63 by check; for 1.00 the cash row is 0 and the
    // check 1.
    const Money cash = amountNeeded.times(Rate::ratio(1, 2), Money::Step::Whole);
    return {Payment{.typeId = Cash, .amount = cash},
            Payment{.typeId = paymentKind == CashAndCheck ? Check : CashiersCheck, .amount = amountNeeded - cash}};
}

// Types named by their number give no name while it is blank, which lets the list version go on to
// the next row: a Check without a number before a Cash row yields "Cash".
QString receiptName(const Payment &payment)
{
    const QString number = payment.number.trimmed();
    switch (payment.typeId) {
    case Cash:
        return QStringLiteral("Cash");
    case Check:
        return number.isEmpty() ? QString() : QStringLiteral("Check # ") + number;
    case MoneyOrder:
        return QStringLiteral("Money Order");
    case CashiersCheck:
        return number.isEmpty() ? QString() : QStringLiteral("Cashier Chk # ") + number;
    case Draft:
        return number.isEmpty() ? QString() : QStringLiteral("Draft # ") + number;
    default:
        return {};
    }
}

QString receiptName(const QList<Payment> &payments)
{
    for (const Payment &p : payments) {
        if (const QString name = receiptName(p); !name.isEmpty())
            return name;
    }
    return {};
}

QString rowRefusal(const Payment &payment)
{
    // Counts the number as typed, surrounding spaces included.
    if (payment.number.size() > 10)
        return QStringLiteral("Check # field must be 10 chars or less!");
    if (payment.typeId <= 0)
        return QStringLiteral("You have to specify ANY Payment Type!");
    // The server refuses a negative payment line as well: money back to the buyer is a pay-back.
    if (payment.amount < Money())
        return QStringLiteral("A payment cannot be negative.");
    return {};
}

QString okRefusal(const QList<Payment> &payments)
{
    // A selection that nets to 0 still takes a payment row (of 0.00): the server posts no receipt
    // without one.
    QString refusal = payments.isEmpty() ? QStringLiteral("A receipt needs at least one payment.") : QString();
    // Each later check overwrites the refusal of an earlier one, so the order of the loops decides
    // which text the user sees. A Check without a number beside a Floor Plan row without a company
    // passes through three texts and ends with the one about the company.
    for (const Payment &p : payments) {
        if ((p.typeId == Check || p.typeId == MoneyOrder) && p.number.trimmed().isEmpty()) {
            refusal = p.typeId == Check ? QStringLiteral("\"Check\" Payment Type needs a CHECK NUMBER!")
                                        : QStringLiteral("\"Money Order\" Payment Type needs a MONEY ORDER NUMBER!");
            break;
        }
    }
    // These two types must stand alone; a second row of any type, even the same one, is refused.
    if (payments.size() > 1) {
        for (const Payment &p : payments) {
            if (p.typeId == PaidToNetworkPool || p.typeId == FloorPlan) {
                refusal = p.typeId == PaidToNetworkPool ? QStringLiteral("\"Paid To Network Pool\" Payment Type can have only ONE Payment Item!")
                                                        : QStringLiteral("\"Floor Plan Payment\" Payment Type can have only ONE Payment Item!");
                break;
            }
        }
    }
    for (const Payment &p : payments)
        if (p.typeId == OnAccount && p.description.trimmed().isEmpty())
            refusal = QStringLiteral("You must type the description for \"On Account\" Payment Type!");
    for (const Payment &p : payments)
        if (p.typeId == FloorPlan && p.floorPlanCompanyId <= 0)
            refusal = QStringLiteral("You must specify a Floor Plan Company for \"Floor Plan Payment\" Payment Type!");
    return refusal;
}

qint64 floorPlanCompany(const QList<Payment> &payments)
{
    // okRefusal turns down a Floor Plan row beside others, so a receipt it accepts has its company
    // in the only row.
    return payments.size() == 1 && payments.first().typeId == FloorPlan ? payments.first().floorPlanCompanyId : 0;
}

bool isDraft(const QList<Payment> &payments)
{
    for (const Payment &p : payments)
        if (p.typeId == Draft)
            return true;
    return false;
}

std::optional<Money> creditShortfall(Money creditLimit, Money onAccount, Money otherOnAccountRows, Money amount)
{
    // With a limit of 500, a balance of -200, other rows of 100 and an amount of 250, -50 is left
    // and the shortfall is 50. Using the credit up to exactly 0 is still within it.
    const Money left = creditLimit + onAccount - otherOnAccountRows - amount;
    if (!left.isNegative())
        return std::nullopt;
    return -left;
}

QString creditShortfallMessage(bool publicBuyersCompany, Money shortfall)
{
    return (publicBuyersCompany ? QStringLiteral("You are exceeding Buyer Bidder Credit Limit more than $%1!")
                                : QStringLiteral("You are exceeding Buyer Company Credit Limit more than $%1!"))
        .arg(shortfall.toDecimalText());
}

QList<int> blockedTypes(const QList<int> &bidderFlags, const QList<int> &companyFlags)
{
    QList<int> blocked;
    // value() gives 0 past the end of a list, so short or empty flag lists block nothing. Bidder
    // flags 0, 1 with no company flags block type 2 only.
    for (int type = 1; type <= 10; ++type)
        if (bidderFlags.value(type - 1) > 0 || companyFlags.value(type - 1) > 0)
            blocked << type;
    return blocked;
}

} // namespace BuyerReceiptRules
