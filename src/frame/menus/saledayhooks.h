#pragma once

#include <QList>
#include <QString>

#include <functional>

// The live bidding console for a sale line of the active auction, opened by the sale-day menu's
// sale-line items. The auctions subsystem binds it; unbound, the items stay disabled.
using TSaleLineConsoleOpener = std::function<void(int saleLineId, const QString &caption)>;
TSaleLineConsoleOpener &SaleLineConsoleOpener();

// The Virtual Bidding menu's "Auto-Auctioneer" (every sale line of the auction in turn, given in
// menu order) and "VB Bidders" (the on-line bidder history of the auction). Bound by the
// auctions subsystem; unbound, the items stay disabled.
using TAutoAuctioneerRunner = std::function<void(int auctionId, const QList<int> &saleLineIds)>;
TAutoAuctioneerRunner &AutoAuctioneerRunner();
using TAuctionBiddersOpener = std::function<void(int auctionId)>;
TAuctionBiddersOpener &AuctionBiddersOpener();
