#pragma once

#include "frame/bases/editdata.h"

#include <functional>

class QAction;
class QLabel;
class TDBGrid;

// The payment desk of one bidder, as far as this version has it: the bidder's unpaid vehicles
// of the login pool with their amounts, and the on-account balances and credit limits of the
// bidder and its company, read only. Execute takes the bidder id.
class TfrmBuyerPayments : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmBuyerPayments(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsUnpaid;
    TDBGrid *gridUnpaid;
    QLabel *lblBalances;
    QAction *actEditSaleData;

    // The sale record of a vehicle in an auction, with the buyer's company and the groups the
    // mode opens ("All", "Sale", "Fees", "Delivery"); true when it was saved. The auctions
    // library binds it at start.
    static inline std::function<bool(TdmMain &dataModule, qint64 auctionId, qint64 inventoryId, qint64 buyerCompanyId,
                                     const QString &mode, QWidget *parent)>
        EditFees;

    void PrepareData() override;

public Q_SLOTS:
    void actEditSaleDataExecute();
};
