#pragma once

#include "frame/bases/editdata.h"

#include <functional>

class QButtonGroup;
class QGroupBox;
class QTimer;
class TDBEdit;

// The editors of one auction vehicle that bid entry and the virtual winning-bid dialog open
// for the current sale: both are keyed by auction and vehicle, set before Execute(0).
class TfrmAuctionVehicleEditor : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmAuctionVehicleEditor(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    int AuctionId = 0;
    int InventoryId = 0;

    void SetAuctionID(int auctionId);
    void SetInventoryID(int inventoryId);
    // Both ids, then Execute with key 0; the modal result.
    int Run(int auctionId, int inventoryId);

    void PrepareData() override;
    bool ValidateData() override;
    // Each refusal is shown as it is found, with the focus on its field.
    void ShowValidationMessages() override {}

protected:
    // The read-only columns of the query (never written back).
    void markReadOnly(const QStringList &fields);
    void showError(const QString &text);
    void ensureEdit();
};

// "Edit Buyer Fee": the clerk overwrites the buyer fee, sales tax and internet fee of a sale
// before it is saved; the caller then keeps the fee. A vehicle the buyer paid is refused.
class TfrmEditBidEntryBuyerFee : public TfrmAuctionVehicleEditor
{
    Q_OBJECT

public:
    explicit TfrmEditBidEntryBuyerFee(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TDBEdit *edtBuyerFee;
    TDBEdit *edtTaxFee;
    TDBEdit *edtInternetFee;

    bool ValidateData() override;
    // Runs the editor for the caller's row: true when the clerk confirmed the fees. The caller
    // then reads its row again (reread); changed tells whether the fees it shows (shownFees)
    // differ from before.
    bool Confirm(int auctionId, int inventoryId, const std::function<QString()> &shownFees, const std::function<void()> &reread,
                 bool &changed);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// "WillCall: Vendor Behalf": the seller's answer to a conditional sale (confirm, counter offer,
// negotiate), with the amount and the person spoken to. It only marks the row as called; the
// caller's next save completes the sale. A vehicle already sold closes the editor unsaved.
class TfrmEditBidEntryWillCall : public TfrmAuctionVehicleEditor
{
    Q_OBJECT

public:
    explicit TfrmEditBidEntryWillCall(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TDBEdit *edtBidAmount;
    QGroupBox *rgWillCallChoice;
    QButtonGroup *grpChoices;
    TDBEdit *edtCounterOfferAmount;
    TDBEdit *edtTalkedTo;
    QTimer *tmrCloser;

    // The stored values of the choices, in the order of the radio buttons.
    static const QStringList &ChoiceValues();
    // A row that is no will call waiting for the vendor (or lacks its buyer or amount) is not
    // called: the clerk is told and true comes back.
    static bool CallRefused(QWidget *parent, const TAstaClientDataSet &row);
    // The refusal of a counter offer or negotiation without an amount; empty when fine.
    static QString ChoiceProblem(const QString &choice, const QVariant &amount);

    void LoadData() override;
    bool ValidateData() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choiceClicked(int index);
};
