#pragma once

#include <QString>

#include <functional>

// The live bidding console for a sale line of the active auction, opened by the sale-day menu's
// sale-line items. The auctions subsystem binds it; unbound, the items stay disabled.
using TSaleLineConsoleOpener = std::function<void(int saleLineId, const QString &caption)>;
TSaleLineConsoleOpener &SaleLineConsoleOpener();
