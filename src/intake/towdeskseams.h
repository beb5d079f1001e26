#pragma once

#include <QtGlobal>

class QWidget;
class TdmMain;

// The previews the tow desk shows (the tow-call board, the tow-call editor and the stored-vehicle
// editor), all of the print engine, which this library does not link.
class TTowDeskPrints
{
public:
    // A preview of one item of a call (its detail id), or of every item of the call for 0.
    virtual void TowInvoice(int callId, int detailId) = 0;
    virtual void AutoClubInvoice(int callId, int detailId) = 0;
    virtual void TowCallDetails(int callId, int detailId) = 0;
    // The storage invoice of an inventory vehicle, as its fees stand.
    virtual void StorageInvoice(int inventoryId) = 0;

protected:
    ~TTowDeskPrints() = default;
};
