#pragma once

#include "auctions/reserveslots.h"

#include <QDate>

class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class TfrmSaleLineReserveFee;
class TTableNavigator;

// "Run Number Reservation": the run-number slots of the pool's auctions of one day, with the
// vehicle that sits at each slot and its real dealer. The default layouts are laid onto an
// auction; slots are held for a dealer or a dealer type, blocked, marked prime and given fees;
// a dealer's held slots become empty assignments.
class TfrmRunNumberReservation : public TReserveSlotsWindow
{
    Q_OBJECT

public:
    explicit TfrmRunNumberReservation(TdmMain *dataModule, QWidget *parent = nullptr);

    QDateEdit *edDate;
    QComboBox *cmbAuction;
    QComboBox *cmbSaleLine;
    QComboBox *cmbDealer;
    QPushButton *btnSetDealer;
    QPushButton *btnCreateAssignments;
    QComboBox *cmbType;
    QPushButton *btnSetType;
    // The grid's navigator, without insert and delete.
    TTableNavigator *dbNavigator = nullptr;
    QPushButton *btnAddDefaultLayout;
    QPushButton *btnSetClear;
    QPushButton *btnClearAll;
    QPushButton *btnClearDealer;
    QPushButton *btnClearType;
    QPushButton *btnSaleLineLayouts;
    QLabel *lblSelected;
    QPushButton *btnOK;
    QMenu *mnuSaleLineLayouts;
    QAction *actSetDealer;
    QAction *actSetType;
    QAction *actBlock;
    QAction *actUnblock;
    QAction *actMarkPrime;
    QAction *actClearPrime;
    QAction *actSetFee;
    QAction *actCreateAssignmentsForSlot;

    // Shows the slots of the pool's day; the modal result.
    int Execute(int poolId);
    // Prepares the window as showing does (date, choice lists, layouts menu).
    bool Prepare();
    bool Reopen() override;

    // The cascade of choices: a day, then an auction of it (0: all), then a sale line (0: all).
    void SetDate(const QDate &date);
    void ChooseAuction(qint64 auctionId);
    void ChooseSaleLine(qint64 saleLineId);
    void ChooseDealer(qint64 companyId);
    void ChooseType(qint64 typeId);
    qint64 AuctionId() const { return m_auctionId; }
    qint64 SaleLineId() const { return m_saleLineId; }

    void AddDefaultLayout();
    void ClearHolders(const QString &column, const QString &question);
    void HoldSlots(bool dealer);
    // From the grid's menu (the current slot's dealer) or from the dealer band (the chosen dealer).
    void CreateAssignments(bool fromSlot);
    void OpenLayout(qint64 saleLineId, const QString &name);

protected:
    void selectionChanged() override;

private:
    void fillAuctions();
    void fillSaleLines();
    void updateActions();

    int m_poolId = 0;
    QDate m_date;
    qint64 m_auctionId = 0;
    qint64 m_saleLineId = 0;
    TfrmSaleLineReserveFee *m_layout = nullptr;
};
