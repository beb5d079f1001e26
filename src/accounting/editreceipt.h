#pragma once

#include "accounting/receiptrules.h"
#include "frame/bases/editbase.h"

#include <QDate>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class TdmMain;

// "Edit Buyer Payment Receipt": the payments a buyer hands over at the desk, entered until they
// add up exactly to the amount due, each kind with its rules and On Account within the credit
// left. It stores nothing itself: the desk writes the receipt with these payments and posts it
// in one transaction, so a cancelled or failed payment leaves no receipt behind. The receipt's
// number is drawn when the editor opens and shown as "PR # " and the number; the desk writes the
// receipt under it.
class TfrmEditReceipt : public TfrmEditBase
{
    Q_OBJECT

public:
    explicit TfrmEditReceipt(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    // Set by the desk before Execute.
    qint64 BuyerID = 0;
    qint64 BuyerCompanyID = 0;
    int CompanyTypeID = 0;
    int PaymentKind = 0;
    Money AmountNeeded;
    int ComplexMode = 0;
    QList<int> BlockedTypes;     // the types the bidder's or the company's flags refuse
    Money CreditLimit;           // the bidder's (public buyers company) or the company's
    Money OnAccountBalance;
    // Read by the desk after OK.
    qint64 ReceiptID = 0; // 0 when no number could be drawn: the desk then draws one itself
    qint64 FloorPlanCompanyID = 0;
    QString ReceiptName;
    QDate ReceiptDate() const;
    QList<BuyerReceiptRules::Payment> Payments() const;
    QString LastMessage; // the last refusal shown
    // The desk's floor plan amounts of its buyer; unset, "Get Floor Plans Data..." stays disabled.
    std::function<void()> ShowFloorPlanData;

    QDateEdit *edtDate;
    QLineEdit *edtReceiptNumber;
    QTableWidget *grdPayments;
    QLabel *lblDue;
    QLabel *lblPaid;
    QLabel *lblDiff;
    // Why OK takes the payments or not, and what was refused last.
    QLabel *lblOkState;
    QLabel *lblMessage;
    QPushButton *btnInsert;
    QPushButton *btnDelete;
    QPushButton *btnCopy;
    QPushButton *btnRecalc;
    QPushButton *btnGetFloorPlanData;

    // Appends a row of the payment; the row's index.
    int AddPayment(const BuyerReceiptRules::Payment &payment);
    void SetRowType(int row, int typeId);
    void RecomputeTotals();
    Money TotalPaid() const;

    void PrepareData() override;
    void LoadData() override;
    bool ValidateData() override;
    void ShowValidationMessages() override;
    void FinishEdit(int ModalResult) override;

private:
    void deleteRow();
    void copyRow();
    void typeChosen(int row);
    void floorPlanChosen(int row);
    QComboBox *typeBox(int row) const;
    QComboBox *floorPlanBox(int row) const;
    QDateEdit *dateBox(int row) const;
    BuyerReceiptRules::Payment rowPayment(int row) const;
    // The first refusal of the rows, each checked as it would be stored, in order.
    QString rowsRefusal() const;
    // Why the row may not be stored (its number, its type, On Account beyond the credit the
    // other On Account rows leave); empty when it may.
    QString rowRefusalAt(int row) const;
    // Takes the row being edited as the desk will store it: refused, the message is shown (when
    // told) and the row stays current and in edit. True when no row was in edit or it was taken.
    bool postEditedRow(bool tell = true);
    // The row the cashier changed since it was last taken (-1: none).
    void rowEdited(int row);
    // The floor plan column shown or hidden, the window widened or narrowed to match.
    void showFloorPlanColumn(bool shown);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void refuse(const QString &message);
    // A typed value that was not taken: the message line says why, the cell keeps its figure.
    void refuseTyped(const QString &message);

    TdmMain *m_dataModule;
    QList<std::pair<int, QString>> m_types;
    QList<std::pair<qint64, QString>> m_floorPlans;
    bool m_filling = false;
    int m_editedRow = -1;
    bool m_movingBack = false;
};
