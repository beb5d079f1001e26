#pragma once

#include "common/money.h"

#include <QList>

class TAstaClientDataSet;
class TDBGrid;

// Reading the rows of the payment windows' multi-select grids: a cell as money or an id, and
// the selected rows in the order the user selected them.
namespace GridSelection {

Money cellMoney(const TAstaClientDataSet *data, int row, const char *field);
qint64 cellId(const TAstaClientDataSet *data, int row, const char *field);
// The grid's selected rows: those in order that are still selected, then the new ones in
// list order; order is brought up to date.
QList<int> inSelectionOrder(const TDBGrid *grid, QList<int> &order);
// A click on the title of the check column "selected" selects every row, or none when some are.
void selectAllOnTitleClick(TDBGrid *grid);
// A multi-select grid whose column "selected" ticks the selected rows, its title as above.
void showSelectionColumn(TDBGrid *grid);

} // namespace GridSelection
