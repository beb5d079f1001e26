#pragma once

#include "common/money.h"

#include <QList>
#include <QString>

class TDataConnection;

// The server calls of the vendor complex payment window, each one statement with every id and
// amount bound: posting a vendor receipt, the automatic payment, and splitting an open A/R
// payment. Database errors escape as ZException.
namespace VendorPosting {

// A vendor receipt as the window hands it over: what is selected, in the order of selection,
// with the sums the user saw.
struct Receipt
{
    qint64 companyId = 0;
    qint64 officeId = 0; // 0: all offices
    QList<qint64> inventoryIds;
    QList<Money> results; // each vehicle's result as listed
    QList<qint64> chargeIds;
    QList<qint64> paymentIds;
    Money vehiclesTotal;
    Money chargesTotal;
    Money paymentsTotal;
    int paymentTypeId = 0; // 1 cash, 2 check, 9 wire, 11 Mark Paid
    QString namePrefix;
    QString documentNumber;
    QString payee;
    // Mark Paid's balance: this payment keeps its amount less splitOff, and a copy of splitOff
    // stays open (0: no split).
    qint64 splitPaymentId = 0;
    Money splitOff;
};

enum Result { ItemClosed = -1, TotalChanged = -2, Refused = -3 };

// The new receipt's id, or one of Result; nothing of the receipt remains unless it is an id.
qint64 postReceipt(TDataConnection *connection, const Receipt &receipt);

// The server's automatic payment of one vehicle (inventoryId) or all payable vehicles (0) of the
// company and office; empty when done, else why nothing was paid.
QString autoPayment(TDataConnection *connection, int poolId, qint64 companyId, qint64 officeId, qint64 inventoryId,
                    qint64 firstCheckNumber, int userId);

// Splits an open vendor A/R payment: the row keeps chunk, a copy the rest; empty when done.
QString splitPayment(TDataConnection *connection, qint64 paymentId, Money chunk);

} // namespace VendorPosting
