#pragma once

#include "frame/barcode/barcodetargets.h"
#include "auctions/saleroutines.h"
#include "frame/bases/editgrid.h"

#include <QList>
#include <QString>

#include <utility>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDBComboBox;
class TfrmEditBidEntryBuyerFee;
class TfrmEditBidEntryWillCall;
class TDBEdit;
class TDBText;

// "Bid Enter": the clerk records the result of every vehicle of one auction after the sale (bid,
// buyer by paddle or buyer number, will call, no sale, clearing a bid entered in error), sells
// the vehicles left with an on-line bid in one run, and prints the sale documents by the pool's
// print flags. One window for the program's life; the menu and the barcode reader open it.
class TfrmBidEnter : public TfrmEditGrid, public IBarcodeBidEntry
{
    Q_OBJECT

public:
    explicit TfrmBidEnter(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    int AuctionId = 0;
    // The vehicle the last scanned label asked for; every later show starts there.
    qint64 PendingInventoryId = 0;
    bool SkipNextKey = false;
    bool AllowSoldEdit = true;
    bool FeeConfirmed = false;

    QGroupBox *pnlBidInfo;
    TDBEdit *txtRunNumber;
    TDBText *lblSeqOrder;
    TDBEdit *txtAmount;
    TDBEdit *txtBuyerID;
    QLabel *lblBadge;
    TDBComboBox *cmbWillCall;
    QPushButton *btnSave;
    QPushButton *btnClear;
    QPushButton *btnNoSale;
    QPushButton *btnCancel;
    QPushButton *btnBuyerFee;
    QPushButton *btnWillCall;
    QPushButton *btnCloseOnlineBids;
    QGroupBox *pnlBuyerInfo;
    TAstaClientDataSet *adsBuyerInfo;
    QLabel *lblProgress;
    QMenu *popGrid;

    QAction *actSaveBid;
    QAction *actClearBid;
    QAction *actClearBidRestricted;
    QAction *actNoSale;
    QAction *actBuyerFee;
    QAction *actWillCall;
    QAction *actCloseOnlineBids;
    QAction *actPrintBuyerInvoice;
    QAction *actPrintGatePass;
    QAction *actCarView;
    QAction *actEditCar;
    QAction *actBidHistory;
    QAction *actCancel;

    // Reads the auction's sale lines into the filter list; callers run it before showing.
    void OpenAuction(qint64 auctionId) override;
    void AddFilters() override;
    void LocateVehicle(qint64 inventoryId) override;
    void ExecuteAuction(qint64 auctionId, qint64 startInventoryId) override;

    bool SaveBid();
    void ClearBid();
    void NoSale();
    void CloseOnlineBids();
    // The buyer-fee and will-call editors on the current row; the row is re-read after OK.
    void EditBuyerFee();
    void EditWillCall();
    TfrmEditBidEntryBuyerFee *BuyerFeeEditor();
    TfrmEditBidEntryWillCall *WillCallEditor();
    void EditCar();
    // The current row may be left (or the window closed); false after saying why.
    bool CanLeaveRow();
    void UpdateActions();
    // Closing is leaving the row: refused while its sale is unfinished.
    void done(int result) override;

    // The bidder id of the typed buyer or paddle number; an unknown number is registered as a
    // floor paddle of the auction. Nothing when none was found.
    std::optional<qint64> ResolveBuyer(qint64 number);
    // The number typed in a numeric field; -1 when it is no whole number.
    static qint64 TypedNumber(const QString &text);

    // Whether Shift is held (tests replace it).
    std::function<bool()> ShiftHeld;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanels();
    void buildActions();
    void rowChanged();
    void reloadBuyer(const QVariant &bidderId);
    void closeBuyer();
    // Re-reads the current row from the database without writing it.
    void rereadRow();
    void nextRowFocusAmount();
    // Prints by the pool's flags: the block ticket for a sale or a will call, the others for a sale.
    void printSaleDocuments(qint64 inventoryId, bool sold, bool willCall);
    // Has the server record a result entered on the current row; a refusal is shown.
    bool recordSale(const SaleRoutines::TSaleEntry &entry);
    bool keyInEntryField(QWidget *field, int key);
    // A click or key that would take the grid to another row, refused by the leave-row check.
    bool gridMoveRefused(QObject *watched, QEvent *event);
    void fillOnlineBidder(bool onlyWhenBuyerEmpty, bool alsoIntoField);
    void focusBuyer();
    QString already(const QString &saleDate) const;
    static bool IsBlank(const QVariant &value);
    static QString TypeBuyerText();
    QVariant value(const char *field) const;
    QString text(const char *field) const;
    qint64 integer(const char *field) const;
    bool rowPresent() const;
    bool rowLocked() const;
    // The auction's sale lines for the filter list: name and id.
    QList<std::pair<QString, qint64>> m_saleLines;
    TfrmEditBidEntryBuyerFee *m_buyerFeeEditor = nullptr;
    TfrmEditBidEntryWillCall *m_willCallEditor = nullptr;
};
