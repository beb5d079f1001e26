#pragma once

#include <QString>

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
