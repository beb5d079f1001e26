#pragma once

#include "accounting/buyerdesk.h"
#include "accounting/buyerposting.h"
#include "frame/bases/editdata.h"

#include <functional>

class BuyerMarkPaid;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TBuyerCallsTab;
class TBuyerCommentsTab;
class TBuyerDeskActions;
class TBuyerInfoBox;
class TBuyerReceiptUpkeep;
class TDBGrid;
class TGridFooter;
class TfrmEditReceipt;

// "Buyer Payments": the desk at which the yard settles money with one buyer, opened for a bidder.
// A public buyers company is settled bidder by bidder; any other company with all its bidders.
// The cashier selects unpaid vehicles, open A/R charges and open A/R prepaids; their net amount
// is taken in the receipt editor and posted on the server in one transaction, then the buyer's
// documents print as the pool has it. Its six tabs also list the open calls, the receipts (with
// delete and clear), the payments to the buyer, the bidder's comments and the buyer's unpaid
// vehicles in the other pools of the buyer domain. Execute takes the bidder id.
class TfrmBuyerPayments : public TfrmEditData, public TBuyerDesk
{
    Q_OBJECT

public:
    explicit TfrmBuyerPayments(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QTabWidget *pgsBuyer;
    TBuyerInfoBox *InfoBox;  // "Buyer Info": who the buyer is, the notes, the balance
    QLabel *lblBalances;     // the buyer's info
    QLabel *lblNoChecks;     // "Do Not Accept Checks!"
    QLabel *lblTotals;       // the totals of all unpaid vehicles
    QLabel *lblSelected;     // "Total Selected (%d)" and the net amount
    QCheckBox *chkPrintDocuments; // its hint names what the pool's settings print after a payment
    QCheckBox *chkAutoSelect;
    QToolButton *btnPaymentMethod;

    TAstaClientDataSet *adsUnpaid;
    TDBGrid *gridUnpaid;
    TAstaClientDataSet *adsBuyerARCharges;
    TDBGrid *grdBuyerARCharges;
    TAstaClientDataSet *adsBuyerPayments;
    TDBGrid *grdBuyerPayments;
    TAstaClientDataSet *adsWillCalls;
    TDBGrid *grdCalls;
    TBuyerCallsTab *CallsTab; // the calls with the seller and call of the current one
    TAstaClientDataSet *adsBuyerReceipts;
    TDBGrid *grdReceipts;
    QComboBox *cmbFilter;
    TAstaClientDataSet *adsReceiptCars;
    TDBGrid *grdReceiptCars;
    TAstaClientDataSet *adsReceiptPayments;   // the payments taken on the receipt
    TDBGrid *grdReceiptPayments;
    TAstaClientDataSet *adsReceiptARPayments; // the A/R prepaids the receipt closed
    TDBGrid *grdReceiptARPayments;
    TAstaClientDataSet *adsReceiptARCharges;  // the A/R charges the receipt closed
    TDBGrid *grdReceiptARCharges;
    TAstaClientDataSet *adsChecks;
    TDBGrid *gridChecks;
    TAstaClientDataSet *adsBuyerComments;
    TDBGrid *grdComments;
    TBuyerCommentsTab *CommentsTab; // the comments with the current one's text and their editor
    TAstaClientDataSet *adsOtherPoolCars;
    TDBGrid *grdOtherPoolsUnpaidCars;
    TGridFooter *grdOtherPoolsFooter; // the count and sums of the other pools' unpaid vehicles
    QStatusBar *StatusBar1;      // what the desk is doing while the cashier waits
    // What floor plan companies owe for the company's vehicles paid today, per floor plan company.
    TAstaClientDataSet *adsFloorPlanData;

    QAction *actEditSaleData;
    // The payment kinds, in the order of the "Buyer Pays By" menu's table.
    QAction *actPayCash, *actPayCheck, *actPayMoneyOrder, *actPayCashiersCheck, *actPayDraft, *actPayCreditCard, *actPayWire,
        *actPayFloorPlan, *actPayCash_Check, *actPayCash_CashiersCheck, *actPayComplex;
    QAction *actSelectCurrentVehicle, *actSelectAllVehicles, *actSelectCarsForAuction, *actRefreshUnpaid;
    QAction *actDeleteReceipt, *actClearReceipt, *actPrintReceipt, *actRefreshReceipts;
    // The vehicle, call and A/R actions, and the receipts' upkeep.
    TBuyerDeskActions *DeskActions = nullptr;
    TBuyerReceiptUpkeep *ReceiptUpkeep = nullptr;
    // Mark Paid, the pay-back, the prepaids' split and restore, the Payments To Buyer prints.
    BuyerMarkPaid *Closing = nullptr;

    // The receipt editor a payment opens; tests replace it to fill and confirm it.
    std::function<int(TfrmEditReceipt &editor)> RunReceiptEditor;
    // The documents of a posted receipt; tests replace it to record what would print.
    std::function<void(const QString &document, qint64 id)> PrintDocument;

    qint64 CompanyId() const override { return m_companyId; }
    bool PublicBuyersCompany() const override { return m_companyType == 12; }

    // The desk as its action sets see it.
    QWidget *DeskWindow() override { return this; }
    TdmMain *DeskDataModule() const override { return DataModule(); }
    QVariant BidderKey() const override { return Key; }
    bool PaymentRefused(int type) const override { return flagSet(type); }
    TAstaClientDataSet *BuyerRecord() const override { return adsMaster; }
    TAstaClientDataSet *UnpaidList() const override { return adsUnpaid; }
    TDBGrid *UnpaidGrid() const override { return gridUnpaid; }
    TAstaClientDataSet *CallsList() const override { return adsWillCalls; }
    TDBGrid *CallsGrid() const override { return grdCalls; }
    TAstaClientDataSet *ChargesList() const override { return adsBuyerARCharges; }
    TDBGrid *ChargesGrid() const override { return grdBuyerARCharges; }
    TAstaClientDataSet *PrepaidsList() const override { return adsBuyerPayments; }
    TDBGrid *PrepaidsGrid() const override { return grdBuyerPayments; }
    void ReopenList(TAstaClientDataSet *list) override { reopen(list); }
    void ReopenUnpaid() override { reopenUnpaid(); }
    // The status line's text now (empty clears it), drawn at once: the work it names runs
    // before the event loop turns again.
    void ShowStatus(const QString &text) override;

    // What is selected now, in the order it was selected, with its sums.
    BuyerPosting::Selection CurrentSelection() const;
    int SelectedCount() const;
    Money NetSelected() const;
    void RecomputeSelectedTotals();
    void RefreshSummary() override;
    // Takes a payment of the kind (1..10, -1 Cash + Check, -2 Cash + Cashiers Check, -3 complex).
    void PostBuyerPayment(int paymentKind);
    void PrintBuyerDocuments(qint64 receiptId, const BuyerPosting::Selection &selection);
    // Names each selected item on the status line as a posting (or a closing) takes it in.
    void ShowItemStatuses(const BuyerPosting::Selection &selection, bool closing);
    // The hint of "Print Buyer Documents": what the pool's settings print after a payment.
    static QString PrintFlagsHint(bool receipt, bool invoice, bool gatePass);
    // Reads the floor plan amounts of the company's vehicles in the login pool and shows them,
    // for reading only, in "Floor Plan Data".
    void ShowFloorPlanData(qint64 companyId) override;
    // Why a receipt filter entry keeps a receipt row; "$ Amount?" with the amount given.
    void ApplyReceiptFilter(int entry, const QString &amount = QString());
    // Reads the unpaid vehicle again into its row, the selection kept; false when it is no
    // longer an unpaid vehicle of the buyer (or no longer the current row).
    bool RereadUnpaidRow(qint64 inventoryId) override;

    // Opens the desk for the bidder the key names, leaving "BuyerID" and the key in the trace log.
    int Execute(const QVariant &Key, bool Insert) override;
    void PrepareData() override;

public Q_SLOTS:
    void actEditSaleDataExecute();

Q_SIGNALS:
    // The selection or its sums changed, and the payment actions followed.
    void selectedTotalsChanged();

private:
    friend class TBuyerCallsTab;
    friend class TBuyerCommentsTab;
    friend class TBuyerReceiptUpkeep;

    // The rows of a list that belong to the desk's buyer (the column holds a bidder id): the
    // bidder alone (:bidder_id > 0, a public buyers company) or every bidder of the company.
    static QString buyerCondition(const char *column);

    TDBGrid *addList(QWidget *parent, const char *gridName, TAstaClientDataSet *dataSet, const QList<std::pair<QString, QString>> &columns);
    void bindKeys(TAstaClientDataSet *dataSet) const;
    void reopen(TAstaClientDataSet *dataSet);
    void openTab(int index);
    void reopenUnpaid();
    void vehiclesSelectionChanged(const QList<int> &selected, const QList<int> &deselected);
    void updatePaymentActions();
    void showUnpaidTotals();
    bool flagSet(int type) const;
    struct PrintFlags
    {
        bool receipt = false, invoice = false, gatePass = false;
    };
    PrintFlags readPrintFlags() const;

    qint64 m_companyId = 0;
    int m_companyType = 0;
    QList<int> m_carOrder;     // selected vehicle rows, in selection order
    QList<int> m_chargeOrder;  // selected charge rows
    QList<int> m_prepaidOrder; // selected prepaid rows
    Money m_vehiclesSum, m_chargesSum, m_prepaidsSum;
    bool m_following = false;
    int m_receiptFilter = 0;
    QString m_receiptAmount;
};
