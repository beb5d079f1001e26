#pragma once

class QString;
class QWidget;

// The check-in barcode reader of the vehicle subsystem that "Select a Hand Held Mode" opens, in
// mode "VIN" or "TITLE", for the program's session.
class THandHeldWindows
{
public:
    virtual void OpenCheckInReader(const QString &mode, QWidget *parent) = 0;

protected:
    ~THandHeldWindows() = default;
};
