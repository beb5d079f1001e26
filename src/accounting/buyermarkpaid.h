#pragma once

#include "accounting/buyerposting.h"
#include "common/money.h"

#include <QObject>
#include <QString>

#include <functional>

#include <optional>
#include <utility>

class QAction;
class TDataConnection;
class TfrmBuyerPayments;

// Closing a buyer's selection without taking money, on the server in one call each: Mark Paid
// (the selection balances to 0, the last prepaid split in the same transaction where it covers
// more than is owed) and the pay-back of what the prepaids exceed by cash, check or wire; and the
// hand split of an open prepaid. Amounts are bound as decimal text; database errors escape as
// ZException.
namespace BuyerClosing {

// The payment type of Mark Paid; 1 Cash, 2 Check and 9 Wire pay back.
constexpr int kMarkPaid = 11;

// The new receipt's id, or: an item was no longer open (-1), a total differed (-2), the closing
// was refused or not completed (-3). splitPaymentId gives splitAmount of itself to a new open
// prepaid first (Mark Paid only); the selection's prepaids total is the one after the split.
qint64 closeSelection(TDataConnection *connection, qint64 buyerId, const BuyerPosting::Selection &selection, int paymentTypeId,
                      const QString &documentNumber, qint64 splitPaymentId = 0, Money splitAmount = Money());
// The prepaid keeps chunk and a new open prepaid takes the rest; the server's reason, or empty.
QString splitPayment(TDataConnection *connection, qint64 paymentId, Money chunk);
// A check or wire number: digits only, at most ten.
bool validDocumentNumber(const QString &number);

} // namespace BuyerClosing

// The buyer desk's Mark Paid, pay-back, split and restore of prepaids, and the Payments To Buyer
// tab's prints: made with the desk and living in it, its actions named as the desk's own.
class BuyerMarkPaid : public QObject
{
    Q_OBJECT

public:
    explicit BuyerMarkPaid(TfrmBuyerPayments *desk);

    QAction *actMarkPaid;
    QAction *actIssueCheck;
    QAction *actSplitARPayment;
    QAction *actRestoreOriginalARPayment;
    QAction *actPrintCheck;
    QAction *actPrintCheckReceipt;
    QAction *actRefreshChecks;

    // The last message shown, for the record.
    QString LastMessage;

    // Each true when it wrote to the database. The pay-back's type and document number are
    // asked for unless given; the split's chunk as well.
    bool MarkPaid();
    bool IssueCheck(std::optional<std::pair<int, QString>> typeAndDocument = std::nullopt);
    bool SplitARPayment(std::optional<QString> chunk = std::nullopt);
    bool RestoreOriginalARPayment();
    void UpdateActions();

private:
    bool closeSelection(int paymentTypeId, const QString &documentNumber, qint64 splitPaymentId, Money splitAmount);
    void inform(const QString &message);
    void fail(const QString &message);
    void readCurrentPrepaid();
    void readCurrentCheck();
    void refreshAfterClosing();
    // Runs a server call on the prepaids that answers a refusal or nothing, shows a refusal and
    // reopens the lists; true when it was done.
    bool runOnPrepaids(const std::function<QString()> &call);

    TfrmBuyerPayments *m_desk;
    // The current prepaid as the database has it: what it was split from, its amounts.
    qint64 m_prepaidId = 0;
    qint64 m_prepaidOriginal = 0;
    bool m_prepaidRestorable = false;
    int m_checkType = 0;
};
