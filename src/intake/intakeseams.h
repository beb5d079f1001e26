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
