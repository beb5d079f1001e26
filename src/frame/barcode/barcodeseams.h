#pragma once

#include <QtGlobal>

// The pickup dialog of the intake subsystem that a scanned pickup label opens, over the main
// window and for the program's session.
class TBarcodeWindows
{
public:
    // Marks the vehicle picked up, with its keys or without: the dialog's modal result.
    virtual int MarkPickedUp(qint64 inventoryId, bool keys) = 0;

protected:
    ~TBarcodeWindows() = default;
};
