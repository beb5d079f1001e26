#pragma once

#include "contracts/accounting.h"
#include "common/money.h"
#include "frame/bases/editgrid.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class TGridFooter;
class QLineEdit;
class TDBGrid;

// The A/R charges and payments of one vendor or buyer company in the login pool, as far as
// this version has them: the company's rows, read only. The caller sets the keys, then runs
// Execute(company id); the keys last one run.
class TfrmCompanyAccountRows : public TfrmEditGrid
{
    Q_OBJECT

public:
    // The office (vendor windows) or the bidder (buyer windows) the rows are limited to; 0 all.
    qint64 Subject = 0;
    // The vehicle the window was opened from (0: none): charges added from it would be its.
    qint64 InventoryId = 0;

    int Execute(int companyId) override;

    // Undoes the company A/R payment receipt of the current row after asking; its charges are
    // open again, and its payment stays as an open single payment (clear) or goes (delete).
    // False when declined or refused (the refusal is shown).
    bool UndoReceipt(bool keepPayment);

    // The company panel: code and name, address, the entity list ("@All" and the company's
    // offices or bidders, or the preset one alone) and the company's payment flags, read only.
    QWidget *pnlVendor = nullptr;
    QLabel *lblCompany = nullptr;
    QLabel *lblAddress = nullptr;
    QLabel *lblCityStateZip = nullptr;
    QComboBox *cmbEntity = nullptr;
    QCheckBox *chkPaidIfFinalTitleIn = nullptr;
    QCheckBox *chkPaidSaleAmount = nullptr;
    QCheckBox *chkDeductARCharges = nullptr;
    // The entity of the list (0: "@All"): re-reads the rows of that office or bidder alone.
    void ChooseEntity(qint64 entityId);
    qint64 Entity() const { return m_entity; }

    QAction *actClearReceipt = nullptr;
    QAction *actDeleteReceipt = nullptr;
    QString LastMessage; // the last refusal or information shown
    TGridFooter *grdFooter = nullptr; // count and sum of the rows the filter shows, under their columns
    int FooterCount = 0;
    Money FooterTotal;

protected:
    // The rows' statement: parameters id (the company), pool_id and subject.
    TfrmCompanyAccountRows(TdmMain *dataModule, QWidget *parent, const char *objectName, const QString &caption,
                           const QString &sql, const QList<TListColumn> &columns, bool buyer);
    // A button on the top panel, before its stretch, that triggers a new action; on the bottom
    // panel, before the stretch in front of "Ok", with bottom.
    QAction *addTopAction(const char *name, const QString &caption, const std::function<void()> &run, bool bottom = false);
    // "Clear Receipt" and "Delete Receipt", with their questions; enabled on a row with a receipt.
    void addReceiptUndo(const QString &clearQuestion, const QString &deleteQuestion);
    qint64 currentNumber(const char *field) const;
    void inform(const QString &text);
    // The footer under the grid, over the rows read: their count under the column of
    // countField, their sum under "Amount".
    void addFooter(const QString &countField);
    void updateFooter();
    // The company panel above the list: built once, filled when the window shows.
    void buildCompanyPanel();
    void loadCompanyPanel();
    void showEvent(QShowEvent *event) override;
    // After another entity was chosen and the rows re-read.
    virtual void entityChosen() {}

    const bool m_buyer;
    qint64 m_entity = 0;

private:
    QString m_clearQuestion, m_deleteQuestion;
    QString m_countField;
};

// The charge lists: besides the rows, the open charges selected (with their count and sum) are
// paid with one payment ("Make Payment": one receipt and one payment of the server's total, or
// nothing), receipts are cleared or deleted and their items printed.
class TfrmCompanyChargeRows : public TfrmCompanyAccountRows
{
    Q_OBJECT

public:
    QAction *actAddCharge;
    QAction *actEditCharge;
    QAction *actDeleteCharge;
    QAction *actRefreshCharges;
    QAction *actMakePayment;
    QAction *actPrintReceipt;
    // The vehicle's charges of the side recalculated from its fee plan: "Recalc.VFP Charges" /
    // "Recalc.BFP Charges", and with the estimates; only for a list opened on a vehicle.
    QAction *actRecalc;
    QAction *actEstRecalc;
    QLabel *lblSelected;
    QLineEdit *txtSelectedTotal;
    // The receipt of the current row and its payments.
    TAstaClientDataSet *adsReceipt;
    TAstaClientDataSet *adsReceiptPayments;
    TDBGrid *Grid_R;
    TDBGrid *Grid_P;

    int Execute(int companyId) override;
    // The charge editor of the side on a charge (0: a new one) with the list's company and
    // entity preset; its modal result (OK re-reads the list).
    int EditCharge(qint64 chargeId);
    // Asks, then deletes the current open charge; false when declined or refused (shown).
    bool DeleteCharge();
    // Re-reads the rows, keeping the current row and the selected rows that are still open: a
    // charge paid meanwhile leaves the selection and its count and sum.
    void RefreshCharges();
    // Asks the side's question, then has the server recalculate the vehicle's charges and
    // re-reads the list; false when declined or refused (shown).
    bool Recalculate(bool estimated);

    QList<qint64> SelectedChargeIds() const;
    Money SelectedTotal() const;
    // Pays the selected open charges; the prompt's answers are given by a test, else asked.
    bool MakePayment(std::optional<std::pair<int, QString>> typeAndDocument = std::nullopt);

protected:
    TfrmCompanyChargeRows(TdmMain *dataModule, QWidget *parent, const char *objectName, const QString &caption, bool buyer);
    void AddFilters() override;
    void showEvent(QShowEvent *event) override;
    void entityChosen() override;

private:
    void updateSelection();
    void updateRowActions();
    void buildReceiptPanel();
    void showReceipt();
    bool m_allFirst = false;
    qint64 m_shownReceipt = -1;
};

// "Vendor Company A/R Charges": the company's vendor charges, of one office or all.
class TfrmEditCompanyCharges : public TfrmCompanyChargeRows
{
    Q_OBJECT

public:
    explicit TfrmEditCompanyCharges(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};

class TfrmEditCompanyPayment;

// The payment lists: besides the rows, "Add", "Edit" and "Delete" of the company's single
// payments through the side's payment editor. A payment is deleted only while it is open and
// not a changed piece of a split payment; the server checks that again.
class TfrmCompanyPaymentRows : public TfrmCompanyAccountRows
{
    Q_OBJECT

public:
    QAction *actAddPayment;
    QAction *actEditPayment;
    QAction *actDeletePayment;
    QAction *actRefreshPayments;

    // The editor of a payment (0: a new one) with the list's company and entity preset; its
    // modal result.
    int EditPayment(qint64 paymentId);
    // Asks, then deletes the current payment through the server; false when declined or refused.
    bool DeletePayment();

protected:
    TfrmCompanyPaymentRows(TdmMain *dataModule, QWidget *parent, const char *objectName, const QString &caption,
                           const QString &sql, bool buyer);
    // "Open Payments" (first, so the list opens on them), "Closed Payments" and "All".
    void AddFilters() override;

private:
    void updateActions();
};

// "Vendor Company A/R Payments": the company's complex vendor payments, of one office or all.
class TfrmEditCompanyPayments : public TfrmCompanyPaymentRows
{
    Q_OBJECT

public:
    explicit TfrmEditCompanyPayments(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};

// "Buyer Company A/R Charges": the company's buyer charges, of one bidder or all.
class TfrmEditBuyerCompanyCharges : public TfrmCompanyChargeRows
{
    Q_OBJECT

public:
    explicit TfrmEditBuyerCompanyCharges(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};

// "Buyer Company A/R Payments": the company's buyer payments, of one bidder or all.
class TfrmEditBuyerCompanyPayments : public TfrmCompanyPaymentRows
{
    Q_OBJECT

public:
    explicit TfrmEditBuyerCompanyPayments(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};

// Opens the window of the door on the company with its keys.
void OpenCompanyAccountWindow(TdmMain *dataModule, QWidget *parent, TAccountingContract::AccountWindow window, qint64 companyId,
                              qint64 subject, qint64 inventoryId);
