#pragma once

#include "common/money.h"

#include "frame/bases/editgrid.h"

#include <QDate>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "Network Cars Payment": the pool's vehicles sold through the network, found by lists of stock
// numbers, alternate stock numbers or VINs, with what is left to settle of each network sale; the
// selected vehicles get one payment row each (proceeds received, or the loss on sale paid), with a
// common payment date and document number, all rows or none. Execute takes the pool id.
class TfrmNetworkCarsPayment : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmNetworkCarsPayment(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    QComboBox *cmbSearchBy;
    QPlainTextEdit *memValues;
    QPushButton *btnFind;
    QPushButton *btnClearSearch;
    QDateEdit *dtpPaymentDate;
    QLineEdit *edtDocumentNum;
    QPushButton *btnGenerateChecks;
    QLabel *lblCarCount;
    QLabel *lblTotalProceed;
    QAction *actVehicleEdit;
    QAction *actVehicleCharges;
    QAction *actVehicleChecks;
    QAction *actPopupClearSearch;
    QAction *actPopupRefresh;

    // The memo's values as the search kind reads them: stock numbers (each must be a number),
    // alternate stock numbers or VINs, separated by commas, blanks or line breaks; empty when
    // the memo holds none (or, for stock numbers, something that is not a number).
    static QStringList ParseValues(const QString &text, int kind, QString *error = nullptr);

    void Find();
    void ClearSearch();
    void GenerateChecks();
    // The selection's count and its exact sum.
    int SelectedCount() const { return m_count; }
    Money SelectedSum() const { return m_sum; }
    void SelectAll();
    void UnselectAll();
    void UpdateTotals();
    void UpdateActions();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void openList(int kind, const QStringList &values);
    int m_count = 0;
    Money m_sum;
};
