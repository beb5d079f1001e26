#pragma once

#include "frame/bases/editgrid.h"

class TDBGrid;

// "Vehicle Auctions": every auction a vehicle was offered in, with the bid history of the chosen
// one below. The bid amount and the high bid can be corrected in the grid (the database logs
// each change); a vehicle that did not sell in an auction can be taken out of it. Execute takes
// the inventory id.
class TfrmCarAuctions : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmCarAuctions(TdmMain *dataModule, QWidget *parent = nullptr);

    TAstaClientDataSet *adsBids;
    TDBGrid *grdBids;
    QAction *actRerunReport;
    QAction *actBiddingHistory;
    QAction *actDeleteFromAuction;

    void AddFilters() override;
    int Execute(int inventoryId) override;

public Q_SLOTS:
    void actDeleteFromAuctionExecute();
    void UpdateActions();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openBids();
    qint64 currentValue(const char *field) const;
};
