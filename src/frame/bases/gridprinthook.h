#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TDBGrid;

// Sources a grid print may offer beyond a grid's columns (such as the fields of a detail view)
// and the value of one for a row (0-based). A window sets them for its grid; they go with it.
struct TGridPrintExtras
{
    std::function<QStringList()> Sources;
    std::function<QVariant(int row, const QString &source)> Value;
};
void SetGridPrintExtras(TDBGrid *grid, TGridPrintExtras extras);
// The grid's extras; empty ones when it has none.
TGridPrintExtras GridPrintExtras(const TDBGrid *grid);
