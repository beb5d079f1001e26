#pragma once

#include <QString>

class QWidget;
class TdmMain;

// The viewers of other libraries a vehicle list opens for its current vehicle.
class TVehicleViewers
{
public:
    // The incoming partner updates of the partner's stock number.
    virtual void IncomingPartnerUpdates(TdmMain &dm, QWidget *parent, const QString &partnerStock) = 0;
    // The outgoing partner updates of the vehicle.
    virtual void OutgoingPartnerUpdates(TdmMain &dm, QWidget *parent, qint64 inventoryId) = 0;

protected:
    ~TVehicleViewers() = default;
};
