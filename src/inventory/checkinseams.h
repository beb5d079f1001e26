#pragma once

// The documents check-in and the check-in barcode reader print for the vehicle they stored, all
// of the print engine (which this library does not link).
class TCheckInPrints
{
public:
    // The vehicle's sticker set, on screen or on the sticker printer.
    virtual void PreviewCarStickers(int inventoryId) = 0;
    virtual void PrintCarStickers(int inventoryId) = 0;
    // A condition report of the vehicle (kind 0 main, 1 seller, 2 buyer), on screen or printed.
    virtual void ConditionReport(int kind, int inventoryId, bool preview) = 0;

protected:
    ~TCheckInPrints() = default;
};
