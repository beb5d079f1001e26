#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;
class TDBGrid;

// Printing a grid with the columns the user chooses. The printing library registers the
// printer at start; without it (a program or test without printing) grid print actions stay
// disabled. The printer answers false when nothing was printed (the user cancelled).
// The footer is the default footer of the print (the login user name).
using TGridPrinter = std::function<bool(QWidget *owner, TDBGrid *grid, const QString &caption, const QString &title,
                                        const QString &footer)>;

void SetGridPrinter(TGridPrinter printer);
const TGridPrinter &GridPrinter();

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
