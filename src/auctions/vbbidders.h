#pragma once

#include "frame/bases/editgrid.h"

class TGridFooter;

// "VB On-line bidder logging history": every internet bidder who logged in to the bid server
// for one auction, with logins and logouts, the vehicles bid on and the vehicles bought and
// their amount. Read only; Execute takes the auction id.
class TfrmVBBidders : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmVBBidders(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    // The totals under their columns: the bidders under "Bidder Name", the vehicles bought
    // under "Purchased", their amount under "Amount".
    TGridFooter *grdFooter;

    void AddFilters() override;
    // The totals of the rows the chosen filter shows.
    void UpdateFooter();
};
