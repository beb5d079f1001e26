#pragma once

#include "parties/vendorstab.h"

// The "Dealers" tab window: the companies that both consign and buy vehicles. The Vendors tab
// with the buyer side of the same companies: the buyer fee plans and the buyer payment window
// of the company's latest bidder (the public-buyers company excepted).
class TfrmDealers : public TfrmInsCompanies
{
    Q_OBJECT

public:
    explicit TfrmDealers(QWidget *parent = nullptr);

    QAction *actBFP;
    QAction *actBuyerAccountingData;
    QAction *actBuyerCharges;
    QAction *actBuyerPayments;
    QAction *actAddBuyerPayment;
    QAction *actBuyerPayment;
    QMenu *mnuGridBuyerAR = nullptr;

    // The buyer payment window of the current dealer's latest bidder; false when refused.
    bool BuyerPayment();

private:
    void openAccount(int window);
};
