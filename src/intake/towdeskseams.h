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

// The windows of other subsystems that the tow desk opens, each modal over the parent.
class TTowDeskWindows
{
public:
    // The stored documents of a tow call, and its comments.
    virtual void DocumentManager(TdmMain &dataModule, QWidget *parent, qint64 callId) = 0;
    virtual void EditCallComments(TdmMain &dataModule, QWidget *parent, qint64 callId) = 0;

protected:
    ~TTowDeskWindows() = default;
};
