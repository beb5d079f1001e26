#pragma once

#include <QString>


class QWidget;
class TdmMain;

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
