#pragma once

#include "accounting/vendorposting.h"
#include "accounting/vendorselectionrules.h"
#include "common/money.h"
#include "frame/bases/editgrid.h"

#include <functional>

class QAction;
class QComboBox;
class QItemSelection;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDBGrid;
class TGridFooter;
class TfrmPaymentsToVendorPage;
class TfrmVendorReceiptsPage;

// "Vendor Complex Payment": settles the open items of one vendor company in one vendor receipt.
// The first tab lists the company's sold vehicles not yet billed (with their proceeds result),
// its open A/R charges and its open A/R payments; the user selects items of one payee within the
// vendor's consolidation and deduct settings and closes them with one net payment ("Issue
// Check...") or, balanced to 0, without one ("Mark Paid..."), each posted by the server in one
// transaction; "Auto Payment" leaves the choice to the server. Execute takes the company id; the
// caller sets OfficeId (0: all offices) first.
class TfrmVendorComplexPayment : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmVendorComplexPayment(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    qint64 OfficeId = 0;

    int Execute(int companyId) override;

    QWidget *pnlCompany;
    QLabel *lblCode;
    QLabel *lblName;
    QLabel *lblAddress;
    QLabel *lblCityStateZip;
    QComboBox *cmbFilingEntity;
    QPushButton *btnEditCompany;
    QPushButton *btnEditOffice;
    QTabWidget *pgcPayments;
    QWidget *tshUnpaidVehicles;
    TfrmVendorReceiptsPage *tshVendorReceipts;
    TfrmPaymentsToVendorPage *tshPaymentsToVendor;
    QToolButton *btnPaymentMethod;
    QToolButton *btnAutoPayment;
    QLabel *lblSelectedTotal;
    QLabel *lblPrintingStatus;
    TDBGrid *gridCars; // the base's Grid over adsMaster
    TAstaClientDataSet *adsCompany;
    TAstaClientDataSet *adsVendorARCharges;
    TDBGrid *gridVendorARCharges;
    TAstaClientDataSet *adsVendorPayments;
    TDBGrid *gridVendorPayments;
    TGridFooter *grdCarsFooter;
    TGridFooter *grdChargesFooter;
    TGridFooter *grdPaymentsFooter;

    QAction *actEditCompany, *actEditOffice;
    QAction *actSelectAllItems, *actUnselectAllItems, *actEditVendorItem, *actPrintFinalInvoice, *actRefreshItems;
    QAction *actSelectAllARCharges, *actUnselectAllARCharges, *actAddARCharge, *actEditARCharge, *actDeleteARCharge,
        *actRefreshARCharges;
    QAction *actSelectAllPayments, *actUnselectAllPayments, *actAddPayment, *actEditPayment, *actDeletePayment, *actSplitPayment,
        *actRestoreOriginalPayment, *actRefreshPayments;
    QAction *actMarkPaid, *actIssueCheck, *actPayOneItem, *actPayAllItems;

    // Issue Check's prompt: the payment type (1 Cash, 2 Check, 9 Wire) and the document number;
    // false when cancelled.
    std::function<bool(int &paymentType, QString &documentNumber)> ChoosePayment;
    std::function<void(qint64 inventoryId, int stockNumber)> PreviewFinalInvoice;
    QString LastMessage; // the last message shown
    // Each text of the status line as it shows; tests record them.
    std::function<void(const QString &text)> StatusShown;

    // What is selected now and its sums.
    int SelectedCount() const;
    Money SelectedTotal() const { return m_vehiclesSum - m_chargesSum + m_paymentsSum; }
    Money VehiclesSum() const { return m_vehiclesSum; }
    Money ChargesSum() const { return m_chargesSum; }
    Money PaymentsSum() const { return m_paymentsSum; }
    QString SelectionPayee() const { return m_selection.payee; }
    void RecomputeTotals();
    void ClearSelections();

    // The office of the lists (0: "@All"): every list read again, the selections cleared.
    void ChooseOffice(qint64 officeId);
    // Reads the three lists again (the receipt tabs with them); the grids named lose their
    // selection, the others keep the rows they still list selected.
    void RereadLists(const QList<TDBGrid *> &clearing);

    bool MarkPaid();
    bool IssueCheck();
    // Posts the selection as one vendor receipt; its id, or -1, -2, -3 (VendorPosting::Result).
    qint64 PostComplexReceipt(int paymentType, const QString &namePrefix, const QString &documentNumber,
                              qint64 splitPaymentId = 0, Money splitOff = Money());
    bool AutoPayment(bool allVehicles);
    bool DeletePayment();
    bool SplitPayment();
    bool RestoreOriginalPayment();
    bool DeleteCharge();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    TDBGrid *addGrid(QWidget *parent, const char *name, TAstaClientDataSet *data, const QList<std::pair<QString, QString>> &columns);
    QAction *menuAction(QMenu *menu, const char *name, const QString &caption, const std::function<void()> &run);
    void buildHeader();
    void buildUnpaidTab(QWidget *page);
    // The two tabs of the settled receipts and payments, built by their own pages.
    void addReceiptTabs();
    // Called whenever the vehicle list has been read, with the company and office shown: the
    // receipt pages follow it.
    void receiptTabsReread(qint64 companyId, qint64 officeId);
    void loadCompany();
    void editCharge(qint64 chargeId);
    void editPayment(qint64 paymentId);
    // Runs a server call on the A/R payments that answers a refusal (empty: done), reads the list
    // again and shows the refusal after the prefix.
    bool runPaymentCall(const QString &prefix, const std::function<QString()> &call, bool clearSelection = false);
    // The lists read again after a posting: a receipt posted clears the three selections.
    void rereadAfterPosting(qint64 receipt);
    void openDetails();
    void bindKeys(TAstaClientDataSet *data) const;
    // Reads one list again at the same row; its rows still listed stay selected unless told.
    void rereadKeeping(TAstaClientDataSet *data, TDBGrid *grid, bool clearSelection = false);
    TAstaClientDataSet *dataOf(const TDBGrid *grid) const;
    QList<int> &orderOf(const TDBGrid *grid);
    // The ids of the grid's selected rows in the order they were selected, and the rows of
    // those ids the list holds selected again in that order (they met the rules when chosen).
    QList<qint64> selectedIds(TDBGrid *grid);
    void reselect(TDBGrid *grid, const QList<qint64> &ids);
    void vehiclesSelected(const QItemSelection &selected);
    void chargesSelected(const QItemSelection &selected);
    void toggleAll(TDBGrid *grid);
    bool selectAllVehicles();
    bool selectAllCharges();
    VendorSelectionRules::Vendor vendorRules() const;
    VendorSelectionRules::Selection selectionState(const QList<int> &leaving = {}) const;
    void updateActions();
    // The status line's text; drawn at once unless the caller names many items in a row.
    void setStatus(const QString &text, bool draw = true);
    bool companyLoaded() const;
    qint64 currentId(TAstaClientDataSet *data, const char *field = "id") const;
    void inform(const QString &text);
    void error(const QString &text);

    QList<int> m_carOrder, m_chargeOrder, m_paymentOrder;
    Money m_vehiclesSum, m_chargesSum, m_paymentsSum, m_proceedsSum, m_lossesSum;
    VendorSelectionRules::Selection m_selection;
    bool m_following = false;
};
