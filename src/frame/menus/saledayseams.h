#pragma once

#include <QString>


class QWidget;
class TdmMain;

// How the sale-day menu asks for a sale line's live bidding console: the line, as viewer or
// auctioneer, taking the line over from another client (the clerk said so) or not, and run by the
// auto-auctioneer or by the clerk.
struct TConsoleRun
{
    int SaleLineId = 0;
    QString Caption;
    bool Viewer = false;
    bool TakeOver = false;
    bool Auto = false;
};

// The sale-day menu's windows that the auctions subsystem makes: the live bidding console for a
// sale line of the active auction (its sale-line items and its auto-auctioneer), and the on-line
// bidder history of the auction ("VB Bidders").
class TSaleDayWindows
{
public:
    // The answer is the sale line the clerk chose in the console before closing it (0: none),
    // which the menu opens next when it is one of its own top-level items.
    virtual int RunSaleLineConsole(const TConsoleRun &run) = 0;
    virtual void ShowAuctionBidders(int auctionId) = 0;

protected:
    ~TSaleDayWindows() = default;
};

// The sale-day menu's documents and dialogs of the printing library.
class TSaleDayPrints
{
public:
    // The clerk's list of the active auction with its on-line bids, the document of "Print
    // Clerk's List With Online Bids" once the winners are registered.
    virtual void PrintClerksListWithOnlineBids() = 0;
    // The select-one dialog over a query of ID and NAME columns, which "Select Active Auction..."
    // offers the pool's auctions in: the chosen ID, 0 on Cancel or when the query has no rows.
    virtual int SelectIdFromQuery(TdmMain *dataModule, QWidget *parent, const QString &caption, const QString &sql) = 0;

protected:
    ~TSaleDayPrints() = default;
};
