#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QToolButton;
class QWidget;
class TAstaClientDataSet;
class TBuyerDesk;
class TDBGrid;
class TdmMain;

// What the cashier corrects at the buyer payment desk before the buyer pays: the sale, fees and
// delivery of an unpaid vehicle, the vehicle and its charges, the buyer fee recalculation, the
// renege of a sale (an open and a restricted twin, the restricted one for vehicles whose vendor
// was billed or paid), the will calls and IFs with their declines, the A/R charges and prepaids,
// and the prints of what the buyer bought. Each action re-reads the list it touched and the
// desk's totals. Built by the desk, which owns it; it sees the desk through TBuyerDesk.
class TBuyerDeskActions : public QObject
{
    Q_OBJECT

public:
    explicit TBuyerDeskActions(TBuyerDesk *desk);

    // A print the desk asks for (its name and its arguments); tests replace it to record it.
    std::function<void(const QString &document, const QStringList &arguments)> PrintRequest;

    QMenu *popUnpaid;
    QMenu *popCalls;
    QMenu *popCharges;
    QMenu *popPrepaids;
    QToolButton *btnPrintSold;
    QToolButton *btnBuyerCompany;

    QAction *actEditFees, *actEditDelivery, *actEditVehicle, *actEditCharges, *actRecalcBuyerFees;
    // The renege twins: the popup carries the open one while the vendor of the vehicle is neither
    // billed nor paid, else the restricted one (which the security restrictions may hide).
    QAction *actUndoBuy, *actUndoBuyRestricted, *actUndoBuyAndNoSale, *actUndoBuyAndNoSaleRestricted;
    QAction *mnuUndoBuy, *mnuUndoBuyAndNoSale; // the popup's entries
    QAction *actAddARDeposit, *actPrintBuyerInvoice;
    QAction *actWillCallSeller, *actWillCallBuyer, *actWillCallBoth, *actDecline, *actDeclineAll, *actDeclineAndNoSale,
        *actPrintCalls, *actRefreshCalls;
    QAction *actPrintSoldCurrentAuction, *actPrintSoldCarAuction, *actPrintSoldSpecificAuction, *actPrintSoldOnDate,
        *actBuyerStatement;
    QAction *actEditBuyerCompany, *actEditBuyerBidder, *actGetFloorPlanData;
    QAction *actAddARCharge, *actEditARCharge, *actDeleteARCharge, *actRefreshARCharges;
    QAction *actSelectFirst400ARCharges, *actSelectFirst500ARCharges;
    QAction *actAddARPayment, *actEditARPayment, *actDeleteARPayment, *actRefreshARPayments;

    // An action of the desk: owned by it, so that its security restrictions find it by name.
    static QAction *MakeAction(QObject *desk, const char *name, const QString &caption, const QString &hint = QString());
    // The number in the field of the list's current row; 0 without one.
    static qint64 CurrentNumber(const TAstaClientDataSet *list, const char *field);

    // Whether the unpaid vehicle's vendor was billed or paid (the restricted renege applies).
    bool VendorBilledOrPaid() const;
    void UpdateActions();
    // A prepaid the desk may delete: a buyer's own open one, not a piece of a split one.
    bool PrepaidDeletable(qint64 paymentId) const;

    // The actions, as their menus run them.
    void EditUnpaidFees(const QString &mode);
    void UndoSale(bool noSale);
    void RecalculateBuyerFees();
    void EditCurrentCall(const QString &behalf);
    void DeclineCurrentCall(bool noSale);
    void DeclineAllCalls();
    void DeleteARCharge();
    // Selects the first charges of the list, in list order, and no others.
    void SelectFirstARCharges(int count);
    void DeleteARPayment();
    void EditARCharge(bool insert);
    void EditARPayment(bool insert, bool deposit = false);

private:
    QAction *action(const char *name, const QString &caption, const QString &hint = QString());
    TdmMain *dataModule() const;
    qint64 unpaid(const char *field) const;
    qint64 call(const char *field) const;
    qint64 bidderForEditors() const;
    void reopenCalls();
    void refreshUnpaidAt(qint64 inventoryId);
    // Reopens an A/R list at its current row, with the totals.
    void refreshList(TAstaClientDataSet *list, TDBGrid *grid);
    // Marks the vehicle not sold on the auction's date, unless it carries a sale date (then
    // says so); the sale date of the auction only when onAuction.
    void markNoSale(qint64 auctionId, qint64 inventoryId, bool onAuction);
    void print(const QString &document, const QStringList &arguments, const std::function<void()> &run);
    void printSold(const QString &auctionIds);
    QString buyerIds() const;
    bool exec(const QString &sql, const QList<std::pair<QString, qint64>> &params, QString *error = nullptr);

    TBuyerDesk *m_desk;
    QWidget *m_window; // the desk's window
};
