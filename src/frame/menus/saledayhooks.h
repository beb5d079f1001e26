#pragma once

#include <QString>

#include <functional>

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

// The live bidding console for a sale line of the active auction, opened by the sale-day menu's
// sale-line items and its auto-auctioneer; the answer is the sale line the clerk chose in the
// console before closing it (0: none), which the menu opens next when it is one of its own
// top-level items. The auctions subsystem binds it; unbound, the items stay disabled.
using TSaleLineConsoleOpener = std::function<int(const TConsoleRun &run)>;
TSaleLineConsoleOpener &SaleLineConsoleOpener();

// The Virtual Bidding menu's "VB Bidders" (the on-line bidder history of the auction). Bound by
// the auctions subsystem; unbound, the item stays disabled.
using TAuctionBiddersOpener = std::function<void(int auctionId)>;
TAuctionBiddersOpener &AuctionBiddersOpener();

// The clerk's list of the active auction with its on-line bids, the document of "Print Clerk's
// List With Online Bids" once the winners are registered. The program binds it (the frame does
// not print); unbound, the entry registers the winners and prints nothing.
using TClerksListPrinter = std::function<void()>;
TClerksListPrinter &ClerksListPrinter();

// The select-one dialog over a query of ID and NAME columns, which "Select Active Auction..."
// offers the pool's auctions in: the chosen ID, 0 on Cancel or when the query has no rows. The
// program binds it (the dialog belongs to the printing library); unbound, the entry does nothing.
using TIdFromQuerySelector =
    std::function<int(TdmMain *dataModule, QWidget *parent, const QString &caption, const QString &sql)>;
TIdFromQuerySelector &IdFromQuerySelector();
