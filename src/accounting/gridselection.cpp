/*
 * Looks up cells by field name and merges a grid's current selection into a pick order that the
 * caller keeps between calls.
 */
#include "accounting/gridselection.h"

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QItemSelectionModel>
#include <QSet>

namespace GridSelection {

Money cellMoney(const TAstaClientDataSet *data, int row, const char *field)
{
    const TField *f = data->FindField(QLatin1String(field));
    // An unknown field or a value that is no amount reads as zero.
    return f ? Money::fromVariant(data->CellValue(row, f->Index())).value_or(Money()) : Money();
}

qint64 cellId(const TAstaClientDataSet *data, int row, const char *field)
{
    const TField *f = data->FindField(QLatin1String(field));
    return f ? data->CellValue(row, f->Index()).toLongLong() : 0;
}

// With order {5, 2} and rows 7, 2 and 3 selected, 5 is dropped, 2 keeps its place and the new rows
// follow sorted: {2, 3, 7}. The caller must pass the same list each time, since the grid's
// selection alone does not tell the order of picking.
QList<int> inSelectionOrder(const TDBGrid *grid, QList<int> &order)
{
    QList<int> now;
    if (grid->selectionModel())
        for (const QModelIndex &index : grid->selectionModel()->selectedRows())
            now << index.row();
    const QSet<int> selected(now.cbegin(), now.cend());
    order.removeIf([&selected](int row) { return !selected.contains(row); });
    const QSet<int> kept(order.cbegin(), order.cend());
    std::sort(now.begin(), now.end());
    for (const int row : std::as_const(now))
        if (!kept.contains(row))
            order << row;
    return order;
}

void selectAllOnTitleClick(TDBGrid *grid)
{
    grid->SelectAllOnTitleClick(QStringLiteral("selected"));
}

void showSelectionColumn(TDBGrid *grid)
{
    grid->ShowSelectionColumn(QStringLiteral("selected"));
}

} // namespace GridSelection
