#pragma once

#include "frame/bases/editdata.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QToolButton;

// "Bid For...": one vehicle's bid for a bidder chosen by name (mode 1) or by buyer number
// (mode 3), or the auction sale line and run number to put it at (mode 2). The dialog writes
// nothing: after OK the caller reads the output fields and places the bid or the vehicle.
class TfrmBidFor : public TfrmEditData
{
    Q_OBJECT

public:
    enum { BidByBidder = 1, AssignAuction = 2, BidByBuyerNumber = 3 };

    explicit TfrmBidFor(TdmMain *dataModule, QWidget *parent = nullptr);

    int Mode = BidByBidder;
    qint64 InventoryId = 0;
    // In: the preset bidder (0 none); out (modes 1, 3): the chosen bidder's orgbox id.
    qint64 BidderId = 0;
    QString BidderCaption;
    qint64 BidAmount = 0;
    int BidWatch = 0;
    // In (mode 2): the sale line to preselect (0/0 none, -1/-1 none and a wider date range);
    // out: the chosen one.
    qint64 AuctionId = 0;
    qint64 SaleLineId = 0;
    int RunNumber = 0;
    // Above 0 the sale line is picked in a lookup dialog instead of the drop-down list.
    int WideLookup = 0;
    QString AuctionSaleLineText;

    TAstaClientDataSet *adsBidders;
    TAstaClientDataSet *adsSaleLines;
    QWidget *pnlBid;
    QComboBox *cmbBidder;
    QLineEdit *edtBidAmount;
    QWidget *pnlAuction;
    QComboBox *cmbSaleLine;
    QLineEdit *edtSaleLine;
    QToolButton *btnSaleLineLookup;
    QLineEdit *edtRunNumber;
    QPushButton *btnSaleLineLayout;
    QCheckBox *chkBidWatch;

    // Each returns the modal result; 1 (OK) means the caller may act on the output fields.
    int BidForBidder(const QVariant &key, qint64 bidderId);
    int BidForBuyerNumber(const QVariant &key, qint64 bidderId);
    int AssignToAuction(const QVariant &key, qint64 auctionId, qint64 saleLineId, int wideLookup);

    // How far back the sale-line list reaches, in days, for a preselected pair.
    static int LookupDays(qint64 auctionId, qint64 saleLineId, bool privileged);
    // The Run # text as the caller gets it: 0 when blank or not a number.
    static int RunNumberValue(const QString &text);
    // What leaving the Run # box says of its text; empty when it is fine.
    static QString RunNumberProblem(const QString &text);

    void PrepareData() override;
    void LoadData() override;
    bool ValidateData() override;
    // Each refusal is shown as it is found, with the focus on its field.
    void ShowValidationMessages() override {}
    void FinishEdit(int ModalResult) override;

    // "Sale Line Layout...": the free run numbers of the chosen sale line; placing the vehicle
    // there closes this dialog as cancelled, so the caller adds nothing more.
    void actSaleLineLayoutExecute();

private:
    int run(const QVariant &key, int mode);
    void fillBidders();
    void fillSaleLines();
    // The sale-line box of the look chosen: the drop-down list or the lookup button.
    QWidget *saleLineBox() const;
    // The row of adsSaleLines the box shows; -1 for none.
    int saleLineRow() const;
    void showSaleLineRow(int row);
    void takeOutputs();
    void checkRunNumber();

    QStandardItemModel *m_bidderModel;
    int m_saleLineRow = -1;
};
