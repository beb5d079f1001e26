#include "frame/bases/gridprinthook.h"

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QHash>

namespace {

TGridPrinter &printer()
{
    static TGridPrinter instance;
    return instance;
}

QHash<const QObject *, TGridPrintExtras> &extras()
{
    static QHash<const QObject *, TGridPrintExtras> instance;
    return instance;
}

} // namespace

void SetGridPrinter(TGridPrinter value)
{
    printer() = std::move(value);
}

const TGridPrinter &GridPrinter()
{
    return printer();
}

void SetGridPrintExtras(TDBGrid *grid, TGridPrintExtras value)
{
    if (!extras().contains(grid))
        QObject::connect(grid, &QObject::destroyed, [grid] { extras().remove(grid); });
    extras().insert(grid, std::move(value));
}

TGridPrintExtras GridPrintExtras(const TDBGrid *grid)
{
    return extras().value(grid);
}
