#pragma once

#include <QString>

class QWidget;
class TDBGrid;

// The grid print of the print engine, which the lists and grid editors of every subsystem offer
// without linking it.
class TGridPrints
{
public:
    // The field chooser over the grid's columns under the caption, then the chosen columns in
    // the shared preview with the title on every page and the footer (the login user's name) at
    // the bottom. False when the user cancelled or nothing could be printed.
    virtual bool PrintGrid(QWidget *owner, TDBGrid *grid, const QString &caption, const QString &title,
                           const QString &footer) = 0;

protected:
    ~TGridPrints() = default;
};
