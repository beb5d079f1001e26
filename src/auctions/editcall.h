#pragma once

#include "common/money.h"
#include "frame/bases/editdata.h"

#include <QDate>
#include <QString>

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class TDBEdit;
class TRadioGroup;

// What the follow-up desks of conditional sales share: declining a sale (with or without marking
// the vehicle as no sale) in one statement, and the vehicle's sale date that refuses a no sale.
namespace ConditionalSale {
// The sale date the vehicle carries (any auction when auctionId is 0); empty when unsold.
QString SoldOn(TdmMain &dataModule, qint64 inventoryId, qint64 auctionId = 0);
// The sale stops waiting: declined, not sold, not paid, and with noSale the vehicle is marked
// not sold on the auction's date. One statement, so both land or neither does; false when it
// failed (or matched no row), after saying why.
bool Decline(TdmMain &dataModule, QWidget *parent, qint64 auctionId, qint64 inventoryId, bool noSale);
// The error that refuses a no sale of a vehicle sold on that date.
QString AlreadySoldText(const QString &saleDate);
} // namespace ConditionalSale

// "Edit Will Call / IF": the outcome of the calls about one conditional sale. The seller
// confirms (the vehicle sells), counters or negotiates (the sale waits with the amount); the
// buyer accepts the counter (the vehicle sells at the amounts shown) or declines. Every post of
// a new "Talked To" leaves a vehicle comment. OK: the call is finished; Cancel: still waiting.
class TfrmEditCall : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditCall(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    qint64 AuctionId = 0;
    qint64 InventoryId = 0;
    QString Behalf = QStringLiteral("VENDOR");

    void SetAuctionID(qint64 auctionId);
    void SetInventoryID(qint64 inventoryId);
    void SetBehalf(const QString &behalf);

    QGroupBox *boxVehicle;
    TRadioGroup *rgWillCall;
    QPushButton *btnBiddingHistory;
    QPushButton *btnEditCar;
    QGroupBox *boxVendor;
    TRadioGroup *rgWillCallChoice;
    TDBEdit *edtCounterAmount;
    TDBEdit *edtTalkedTo;
    QPushButton *btnPost;
    QGroupBox *boxBuyer;
    TDBEdit *edtSaleAmount;
    TDBEdit *edtBuyerFee;
    QPushButton *btnCalcFee;
    QPushButton *btnAccept;
    QPushButton *btnDecline;
    QLabel *Label2;
    QTimer *tmrCloser;

    void EnableSellerPanel(bool enable);
    void EnableBuyerPanel(bool enable);
    void ApplyBehalf(const QString &behalf);
    // The choice the user picked, by its stored value ("Confirm", "Counter", "Negotiate").
    void ChooseChoice(const QString &choice);
    // The three buttons; each answers whether the window closed.
    bool Save();
    bool Accept();
    bool Decline();
    void CalcFee();

    // Whether the text is one of the seller's choices (any case).
    static bool ChoiceSet(const QString &choice);
    // The comment a new "Talked To" leaves: K is "IF" in whole-car pools, else "WillCall".
    static QString TalkComment(const QDate &auctionDate, const QString &auctionCode, bool wholeCar, const QString &talkedTo,
                               const QString &choice, Money bidAmount, Money saleAmount);
    // Why the vehicle cannot be handled (sold already, no conditional sale); empty when it can.
    QString Refusal() const;

    // The amount a will call or IF sells at: the sale amount the window shows, else (the seller
    // confirmed without the buyer's box) the high bid.
    Money SaleAmount() const;

    void PrepareData() override;
    void LoadData() override;

protected:
    void showEvent(QShowEvent *event) override;
    // Esc does not cancel the call: only the Cancel button does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyWording();
    void showRow();
    void editRow();
    // Posts the row being edited, with the talk comment in the same transaction; false after
    // showing the database's message.
    bool postRow();
    // The call's outcome that does not sell: "Called", the choice when one is given, neither sold
    // nor paid; posted, false after saying why.
    bool postOutcome(const QString &choice);
    // The seller's "Confirm" or the buyer's "Accepted": the desk's entries posted and the server's
    // sale at the amount the clerk gave, in one transaction; false after saying why.
    bool sell(const QString &choice);
    void printSaleDocuments();
    void finish(int result);
    QString text(const char *field) const;
    qint64 integer(const char *field) const;
    Money amount(const char *field) const;

    QList<QWidget *> m_sellerControls;
    QList<QWidget *> m_buyerControls;
    QString m_talkedToBefore;
    bool m_showing = false;
};
