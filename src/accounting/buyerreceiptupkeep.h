#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class TdmMain;
class TfrmBuyerPayments;
class TPDFMenuItem;

// What the buyer payment desk does to a receipt after it was taken: its prints, its deletion
// (plain for today's or empty receipts and privileged users, restricted for any other), its
// clearing, its redating, one vehicle taken out with the money going to the buyer's on-account
// balance or to an open A/R prepaid, a reject fee, and the pool's PDF forms for a receipt's or
// an unpaid vehicle. Every change is one server routine that checks, records and does all of
// it or nothing, and whose refusal is shown. Built by the desk, which owns it.
class TBuyerReceiptUpkeep : public QObject
{
    Q_OBJECT

public:
    explicit TBuyerReceiptUpkeep(TfrmBuyerPayments *desk);

    QMenu *popReceipts;
    QMenu *mnuRedate; // "Redate Current Receipt": to today or to tomorrow
    QMenu *popReceiptCars;
    QAction *actPrintBuyerInvoicesForReceipt, *actPrintGatePassesForReceipt, *actDeleteReceiptRestricted, *actRedateToToday,
        *actRedateToTomorrow;
    QAction *actRemoveCarFromReceiptOnAccount, *actRemoveCarFromReceiptOnAR, *actGenerateRejectFee25;
    QAction *actEditReceiptCarDelivery, *actEditReceiptCar, *actEditReceiptCarCharges;

    // The kind of funds an A/R prepaid is made of; nothing when the cashier cancels. Tests
    // answer it.
    std::function<std::optional<int>()> AskFundsType;
    // A print or a filled form the desk asks for; tests replace it to record it.
    std::function<void(const QString &document, int id)> PrintRequest;

    // The enabling of the receipt's actions: plain delete and redate for a complex or a done
    // receipt dated today or later, or without vehicles and payments, or for a privileged user.
    void UpdateActions();
    void DeleteReceipt();
    void ClearReceipt();
    void Redate(int days);
    void RemoveCar(bool toAR);
    void GenerateRejectFee(int rate);
    // The pool's form for the current receipt vehicle or the current unpaid vehicle.
    void OpenPdfForm(const TPDFMenuItem &item, bool receiptCar);

private:
    QAction *action(const char *name, const QString &caption, const QString &hint = QString());
    TdmMain *dataModule() const;
    qint64 receiptId() const;
    qint64 receiptCar(const char *field) const;
    // Runs the routine's call and shows its refusal; true when it answered nothing.
    bool run(const QString &call, const QList<std::pair<QString, QVariant>> &params);
    void afterUndo();
    void reopenReceiptsAt(qint64 receipt);
    void printEveryVehicle(const QString &document, const QString &doing, const QString &failed);

    TfrmBuyerPayments *m_desk;
    bool m_formsBuilt = false;
};
