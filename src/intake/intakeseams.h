#pragma once

#include <QtGlobal>

class QString;
class QWidget;
class TdmMain;

// The papers of a vehicle that the intake windows send when it is accepted, dispatched or picked
// up (the acceptance editor, the dispatch editor, the assignment list, the pickup dialog), all of
// the print engine, which this library does not link. Each takes the vehicle's id; a mail also
// takes the recipient (a mail address, or a fax number at the pool's mail-to-fax gateway) and the
// document's file name.
class TIntakePrints
{
public:
    // The pickup order for the tow company: on screen, printed (secondCopy: two copies), mailed.
    virtual void PreviewPickupOrder(int inventoryId) = 0;
    virtual void PrintPickupOrder(int inventoryId, bool secondCopy) = 0;
    virtual void EmailPickupOrder(int inventoryId, const QString &recipient, const QString &name) = 0;
    // The inventory sheet the driver fills in at the pickup, the same three ways.
    virtual void PreviewInventorySheet(int inventoryId) = 0;
    virtual void PrintInventorySheet(int inventoryId, bool secondCopy) = 0;
    virtual void EmailInventorySheet(int inventoryId, const QString &recipient, const QString &name) = 0;
    // The sticker set: one printed set per call.
    virtual void PreviewCarStickers(int inventoryId) = 0;
    virtual void PrintCarStickers(int inventoryId) = 0;
    virtual void EmailCarStickers(int inventoryId, const QString &recipient, const QString &name) = 0;
    // The pickup order and the sticker set in one mail.
    virtual void EmailPickupOrderAndStickers(int inventoryId, const QString &recipient, const QString &name) = 0;
    // The file label of the vehicle's paper file, on the label printer.
    virtual void PrintFileLabel(TdmMain &dataModule, int inventoryId) = 0;

protected:
    ~TIntakePrints() = default;
};

// The windows of one vehicle that belong to the inventory subsystem and that the intake windows
// open (the stored-vehicle and tow-call editors, the empty assignments, the pickup
// schedule, the dispatch editor). Each runs modal and returns when it is closed; the caller reads
// the vehicle again afterwards where it shows its figures.
class TIntakeCarWindows
{
public:
    // The car editor; true when the vehicle was saved.
    virtual bool EditCar(TdmMain &dataModule, qint64 inventoryId) = 0;
    // The vehicle's events and its comments.
    virtual void EditEvents(TdmMain &dataModule, qint64 inventoryId) = 0;
    virtual void EditComments(TdmMain &dataModule, qint64 inventoryId) = 0;
    // The stored documents of the vehicle and of its parties (representative, office, buyer: 0
    // when unknown), without the documents named in the comma list.
    virtual void ShowDocuments(TdmMain &dataModule, qint64 inventoryId, qint64 representativeId, qint64 officeId, qint64 buyerId,
                               const QString &hidden) = 0;

protected:
    ~TIntakeCarWindows() = default;
};
