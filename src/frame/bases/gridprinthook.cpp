/*
 * Keeps print extras in one table keyed by the grid's address, outside the grid itself.
 */
#include "frame/bases/gridprinthook.h"

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QHash>

namespace {

QHash<const QObject *, TGridPrintExtras> &extras()
{
    static QHash<const QObject *, TGridPrintExtras> instance;
    return instance;
}

} // namespace

void SetGridPrintExtras(TDBGrid *grid, TGridPrintExtras value)
{
    // Connected on the first set only; later sets replace the value and reuse the same cleanup.
    if (!extras().contains(grid))
        QObject::connect(grid, &QObject::destroyed, [grid] { extras().remove(grid); });
    extras().insert(grid, std::move(value));
}

TGridPrintExtras GridPrintExtras(const TDBGrid *grid)
{
    return extras().value(grid);
}
