#pragma once

class QWidget;
class TdmMain;

// Where a window of another subsystem opens: for the session of the data module, modal over the
// parent (none: over the active window). Every contract's window takes one.
struct TWindowPlace
{
    TdmMain &DataModule;
    QWidget *Parent = nullptr;
};
