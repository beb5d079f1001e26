#pragma once

#include "frame/bases/editgrid.h"

class QAction;
class QPushButton;
class TDeskGrid;
class TfrmEditCall;

// "Will Call": the active auction's sales that wait for the seller's answer, by buyer ("All"
// first), then by seller office with its counts, then the office's waiting vehicles with the
// chosen buyer's first and marked. From a vehicle: the call editor on the seller's or both
// behalfs, a decline for the buyer, or a decline with no sale.
class TfrmWillCall : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmWillCall(TdmMain *dataModule = nullptr, TfrmEditCall *callEditor = nullptr, QWidget *parent = nullptr);

    TDeskGrid *Vendors;
    TDeskGrid *Cars;
    TfrmEditCall *CallEditor;

    QAction *actVendorWillCall;
    QAction *actBothWillCall;
    QAction *actDeclineWillCall;
    QAction *actNoSale;
    QAction *actRefreshVendor;
    QAction *actRefreshCar;

    // The chosen buyer (0 for "All").
    qint64 ChosenBuyer() const;
    void EditCall(const QString &behalf);
    // Each answers whether the vehicle left the grid.
    bool DeclineWillCall();
    bool DeclineAndNoSale();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateActions();
    void sortCars();
};
