#pragma once

#include "auctions/reserveslots.h"

class QPushButton;

// "Sale Line Reserve Fee": the default layout of one sale line of the pool (0: the layout of any
// sale line), the run-number slots that are copied onto an auction: slots are added at the end,
// blocked, marked prime, given a fee or deleted.
class TfrmSaleLineReserveFee : public TReserveSlotsWindow
{
    Q_OBJECT

public:
    explicit TfrmSaleLineReserveFee(TdmMain *dataModule, QWidget *parent = nullptr);

    QString TitlePrefix;

    QPushButton *btnAddRunNumbers;
    QPushButton *btnBlock;
    QPushButton *btnUnblock;
    QPushButton *btnMarkPrime;
    QPushButton *btnClearPrime;
    QPushButton *btnSetFee;
    QPushButton *btnDelete;
    QPushButton *btnExit;

    // Shows the layout of the sale line; the modal result.
    int Execute(qint64 saleLineId);
    // Reads the layout of the sale line and selects its first slot, as showing does.
    bool Load(qint64 saleLineId);
    bool Reopen() override;
    qint64 SaleLineId() const { return m_saleLineId; }

    void AddRunNumbers();
    void DeleteSlots();

protected:
    void selectionChanged() override;

private:
    qint64 m_saleLineId = 0;
};
