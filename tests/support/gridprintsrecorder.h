#pragma once

#include "frame/bases/gridprintseams.h"
#include "frame/tabs/seam.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDBGrid;

// The grid print as a test sees it, provided while the recorder lives: each print as
// "caption|title|footer", and what the test reads of the grid at that moment (the grid goes
// with its window, so it is read while the print runs).
class GridPrintsRecorder final : public TGridPrints
{
public:
    QStringList printed;
    std::function<void(TDBGrid &grid)> readGrid = [](TDBGrid &) {};

    bool PrintGrid(QWidget *, TDBGrid *grid, const QString &caption, const QString &title, const QString &footer) override
    {
        printed << caption + u'|' + title + u'|' + footer;
        if (grid)
            readGrid(*grid);
        return true;
    }

private:
    TSeamScope<TGridPrints> m_scope{*this};
};
