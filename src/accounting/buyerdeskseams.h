#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;
class TdmMain;

// The editors of other subsystems that the buyer payment desk opens for one of the buyer's
// vehicles: the sale record and the will call of the auctions subsystem. Each runs modally over
// the parent; the desk reads its rows again afterwards.
class TBuyerDeskWindows
{
public:
    // The sale record of a vehicle in an auction, with the buyer's company and the groups the
    // mode opens ("SALE", "FEES", "DELIVERY"); true when it was saved.
    virtual bool EditFees(TdmMain &dataModule, qint64 auctionId, qint64 inventoryId, qint64 buyerCompanyId, const QString &mode,
                          QWidget *parent) = 0;
    // The call editor for one sale, on behalf of "VENDOR", "BUYER" or "BOTH"; true when it
    // finished the call.
    virtual bool EditCall(TdmMain &dataModule, qint64 auctionId, qint64 inventoryId, const QString &behalf, QWidget *parent) = 0;

protected:
    ~TBuyerDeskWindows() = default;
};
