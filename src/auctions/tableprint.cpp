/*
 * Prints a table widget, or rows held in memory, through the application's grid print. PrintTable
 * turns the visible cells into rows of text and passes them to PrintRows, which opens them as a
 * local dataset, shows that in a hidden grid and gives the grid to the printing contract. The
 * dataset and the grid live only as long as the call.
 */
#include "auctions/tableprint.h"

#include "contracts/printing.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/localtable.h"
#include "frame/tabs/seam.h"

#include <QTableWidget>

bool PrintTable(QWidget *owner, const QTableWidget *table, const QString &title, const QString &footer)
{
    // The table goes into a dataset of its own, shown by a grid of the columns the table shows,
    // which the grid print offers to choose from.
    QList<ColumnDesc> columns;
    QList<std::pair<QString, QString>> shown;
    QList<int> visible;
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->isColumnHidden(c))
            continue;
        // Named by the table's own column number, so names stay unique even when two titles are
        // equal; with column 1 hidden the fields are C0 and C2.
        const QString field = QStringLiteral("C%1").arg(c);
        const QTableWidgetItem *header = table->horizontalHeaderItem(c);
        columns.append({field, ColumnType::String, 256});
        shown.append({field, header ? header->text() : QString()});
        visible << c;
    }
    QList<QVariantList> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->isRowHidden(r))
            continue;
        QVariantList row;
        for (const int c : std::as_const(visible)) {
            const QTableWidgetItem *item = table->item(r, c);
            const QVariant check = item ? item->data(Qt::CheckStateRole) : QVariant();
            // A cell with a check state prints X or nothing and its text is left out; a partly
            // checked one prints nothing. A cell without an item prints empty.
            row << (check.isValid() ? QVariant(check.toInt() == Qt::Checked ? QStringLiteral("X") : QString())
                                    : QVariant(item ? item->text() : QString()));
        }
        rows.append(row);
    }
    return PrintRows(owner, columns, rows, shown, {}, title, footer);
}

bool PrintRows(QWidget *owner, const QList<ColumnDesc> &columns, const QList<QVariantList> &rows,
               const QList<std::pair<QString, QString>> &shown, const QStringList &checkBoxFields, const QString &title,
               const QString &footer)
{
    // Locals are destroyed in reverse order, so the grid goes before the dataset it shows, and the
    // dataset before the table it reads.
    TLocalTable data(columns, rows);
    TAstaClientDataSet list(nullptr, &data);
    list.SetSQL(QStringLiteral("local table"));
    list.Open();
    TDBGrid grid(owner);
    grid.hide();
    grid.SetDataSet(&list);
    grid.ShowColumns(shown);
    grid.SetCheckBoxFields(checkBoxFields);
    return TSeam<TPrintingContract>::Get().PrintGrid(owner, &grid, title, title, footer);
}
