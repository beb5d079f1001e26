#pragma once

#include "auctions/progresstexts.h"
#include "common/money.h"
#include "frame/bases/editdata.h"

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;
class TBiddingCalls;
class TDBComboBox;
class TDBEdit;
class TDBText;
class TfrmEditBidEntryBuyerFee;
class TfrmEditBidEntryWillCall;

// "Edit Virtual Winning Bid": settles the vehicle on the block after Gone. It takes over the
// winning bid the bid server left on the auction record, registers an internet winner for the
// auction, lets the clerk confirm or type the buyer, amount and will call, computes the buyer
// fee, saves the sale, announces winner and buyer to the bidding audience and prints the
// buyer's documents. Instead the clerk may end the vehicle as No Sale, cancel the sale or send
// it back to bidding. Execute takes the inventory id; AuctionId and DeferPrinting come first.
class TfrmEditVirtualBid : public TfrmEditData
{
    Q_OBJECT

public:
    enum class TCloseIntent { None, Saved, Cancel, NoSale, Continue };

    explicit TfrmEditVirtualBid(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    qint64 AuctionId = 0;
    qint64 InventoryId = 0;
    int BidUserId = 0;
    bool DeferPrinting = false;
    bool ContinueBidding = false;
    bool FeeEdited = false;
    TCloseIntent CloseIntent = TCloseIntent::None;

    TAstaClientDataSet *adsBuyerInfo;
    TDBEdit *edtAmount;
    TDBEdit *edtBuyerNumber;
    TDBComboBox *cmbWillCall;
    TDBText *dbtBuyerFee;
    QToolButton *btnBuyerFee;
    QToolButton *btnWillCall;
    QPushButton *btnSave;
    QPushButton *btnSale;
    QPushButton *btnCall;
    QPushButton *btnNoSale;
    QPushButton *btnContinue;
    QLabel *imgCar;

    QAction *actBuyerFee;
    QAction *actWillCall;
    QAction *actSaveBid;
    QAction *actSaleBid;
    QAction *actCallBid;
    QAction *actNoSale;
    QAction *actContinue;

    // Messages to the bidding audience of the vehicle's sale line (tests listen here).
    std::function<void(const QString &text)> SendToAudience;
    // The console's progress texts, which this dialog's steps show in turn; none when null.
    TProgressTexts *Progress = nullptr;

    // The winner's number shown to the audience: Local (floor), Internet (numbers hidden) or the number.
    static QString WinnerText(const QString &number, bool hideNumbers);

    void PrepareData() override;
    void LoadData() override;
    void PostAll() override;

    bool SaveBid();
    void SaleBid();
    void CallBid();
    void NoSale();
    void ContinueBid();
    void CancelSale();
    void EditBuyerFee();
    void EditWillCall();
    void UpdateActions();

public Q_SLOTS:
    // Esc and the close box: only the dialog's buttons close it.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCarPicture();
    void clearBidFields();
    void reopenMaster();
    void openBuyer(qint64 orgboxId);
    void focusBuyerNumber();
    // Focuses the button, or Save when the button is disabled.
    void focusOrSave(QPushButton *button);
    // Call and Sale exchange their places in the tab order (each time it is asked).
    void swapCallAndSale();
    void closeWith(TCloseIntent intent, int result);
    bool alreadySold();
    // An edit of a sold vehicle's record: the sold message, and the edit cancelled.
    void refuseSoldEdit();
    QString poolValue(const char *column) const;
    // The amount typed in the Amount box (nullopt when empty); false, after saying why and
    // selecting the box, when the text is no amount.
    bool typedBid(std::optional<Money> &amount);
    QVariant value(const char *field) const;
    QString text(const char *field) const;
    void setField(const char *field, const QVariant &value);
    void ensureEdit();

    TBiddingCalls *m_calls = nullptr;
    TfrmEditBidEntryBuyerFee *m_feeEditor = nullptr;
    TfrmEditBidEntryWillCall *m_willCallEditor = nullptr;
    bool m_callBeforeSale = false;
    // Set while Sale or Call saves: the server starts the will call afresh.
    bool m_clearCall = false;
};
