#pragma once

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What a buyer receipt must satisfy before the desk posts it, apart from any window: the rows
// a payment kind prefills, the receipt's name from its first payment, the checks of one row and
// of the whole receipt, and the on-account credit left. The receipt editor and its tests share
// them.
namespace BuyerReceiptRules {

// Payment type ids with rules of their own.
enum PaymentType { Cash = 1, Check = 2, MoneyOrder = 3, CashiersCheck = 4, Draft = 5, OnAccount = 6, PaidToNetworkPool = 7,
                   CreditCard = 8, Wire = 9, FloorPlan = 10, Offset = 11 };

// The payment kinds the desk hands over besides the type ids 1 to 10.
enum PaymentKind { CashAndCheck = -1, CashAndCashiersCheck = -2, Complex = -3 };

struct Payment
{
    int typeId = 0;
    Money amount;
    QString number;
    QString description;
    qint64 floorPlanCompanyId = 0;
    QDate date; // the payment's own date; empty takes the receipt's
};

// The rows a receipt opens with: one row of the kind for the whole amount; the two-part kinds
// a Cash row of half the amount rounded half-even to a whole unit and the second type for the
// rest; none for a complex payment.
QList<Payment> prefill(int paymentKind, Money amountNeeded);

// The name the receipt takes from its first payment ("Cash", "Check # 123", ...); empty for the
// types that give none.
QString receiptName(const Payment &payment);

// The name of a whole receipt: that of its first payment that gives one ("Cash" for a Cash row
// before a Check row).
QString receiptName(const QList<Payment> &payments);

// Why a row cannot be stored; empty when it can.
QString rowRefusal(const Payment &payment);

// Why the receipt cannot be confirmed: the last failing of the checks, in their order; empty
// when it can.
QString okRefusal(const QList<Payment> &payments);

// The floor plan company of a receipt that is exactly one Floor Plan payment, else 0.
qint64 floorPlanCompany(const QList<Payment> &payments);
bool isDraft(const QList<Payment> &payments);

// How far an On Account amount goes beyond the credit left (credit limit plus the on-account
// balance less the receipt's other On Account rows); nullopt when it stays within.
std::optional<Money> creditShortfall(Money creditLimit, Money onAccount, Money otherOnAccountRows, Money amount);
QString creditShortfallMessage(bool publicBuyersCompany, Money shortfall);

// The payment types the bidder's or the company's "no" flags (index 0 = type 1) block.
QList<int> blockedTypes(const QList<int> &bidderFlags, const QList<int> &companyFlags);

} // namespace BuyerReceiptRules
