#pragma once

#include "contracts/windowplace.h"

#include <QString>
#include <QtGlobal>

// What the frame and the subsystems may open of the look-up lists. Each viewer runs modal at its
// place and returns when it is closed.
class TLookupsContract
{
public:
    // The incoming partner updates of the partner's stock number.
    virtual void IncomingPartnerUpdates(const TWindowPlace &place, const QString &partnerStock) = 0;
    // The outgoing partner updates of the vehicle.
    virtual void OutgoingPartnerUpdates(const TWindowPlace &place, qint64 inventoryId) = 0;

protected:
    ~TLookupsContract() = default;
};
