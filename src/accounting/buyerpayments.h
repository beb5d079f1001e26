#pragma once

#include "frame/bases/editdata.h"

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

    void PrepareData() override;
};
