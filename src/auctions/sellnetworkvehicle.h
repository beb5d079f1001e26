#pragma once

#include "common/money.h"

#include "frame/bases/editdata.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDBLookupCombo;

// "Sell As Network Vehicle": a vehicle of the pool on a network yard is sold in one of the
// pool's network-sale auctions to the network pool as buyer, at the amount that pool paid, and
// the proceeds check received from it can be entered at the same time. The sale and the
// proceeds row are one change: both or neither. Execute takes the vehicle id; OK after a sale.
class TfrmSellAsNetworkVehicle : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmSellAsNetworkVehicle(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    TAstaClientDataSet *adsSaleLines;
    TAstaClientDataSet *adsBuyers;
    TAstaClientDataSet *adsVFP;
    QComboBox *cmbSaleLine;
    QComboBox *cmbBuyer;
    TDBLookupCombo *cmbVFP;
    // The comments of the plan chosen in cmbVFP, read only.
    QPlainTextEdit *memVFPComments;
    QPushButton *btnSaveVFP;
    // The vehicle's charges and its vendor/seller payments; the sums above are read again after.
    QPushButton *btnCharges;
    QPushButton *btnChecks;
    QLineEdit *edtBidPaid;
    QLineEdit *edtProceedAmount;
    QLineEdit *edtProceedCheckNum;

    // The checks of the amount boxes as the user leaves them: false (with the message) for a
    // text that is not a number of 0 or more; an empty box passes.
    bool CheckBidPaid();
    bool CheckProceedAmount();
    bool CheckProceedCheckNum();
    // OK: the checks, the result question, the sale with its proceeds row, then the window closes.
    void SellClick();
    // Bid paid + network prepaids - advance charges - proceeds, exactly.
    Money Result() const;

    void LoadData() override;

    // Remembered between uses: the last chosen sale line and buyer.
    static QString &LastSaleLine();
    static QString &LastBuyer();

private:
    // A typed amount (nothing typed, or not an amount: 0).
    static Money typed(const QString &text);
    Money fieldAmount(const char *field) const;
    bool checkAmount(QLineEdit *box, const QString &message, bool digitsOnly);
    void fillChoices();
};
