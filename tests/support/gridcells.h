#pragma once

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <QTest>

// Editing a grid's cells as a user does: the cell of the field in the current row is made
// current and F2 opens its editor, which is answered (null when the cell opened none).
inline QWidget *openGridCell(TDBGrid *grid, const QString &field)
{
    const int column = grid->ColumnOfField(field);
    const QModelIndex cell = grid->model()->index(grid->DataSet()->RecNo() - 1, column);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    QTest::keyClick(grid, Qt::Key_F2);
    return grid->indexWidget(cell);
}

// The choices a cell's drop-down offers (its empty first entry left out); the editor is closed
// again with Escape.
inline QStringList gridCellChoices(TDBGrid *grid, const QString &field)
{
    QStringList texts;
    auto *box = qobject_cast<QComboBox *>(openGridCell(grid, field));
    for (int i = 0; box && i < box->count(); ++i)
        if (!box->itemText(i).isEmpty())
            texts << box->itemText(i);
    if (box)
        QTest::keyClick(box, Qt::Key_Escape);
    return texts;
}

// Chooses the entry with the text from the cell's drop-down and ends the edit with Enter; false
// when the cell offers no such entry.
inline bool chooseInGridCell(TDBGrid *grid, const QString &field, const QString &text)
{
    auto *box = qobject_cast<QComboBox *>(openGridCell(grid, field));
    const int found = box ? box->findText(text) : -1;
    if (found < 0) {
        if (box)
            QTest::keyClick(box, Qt::Key_Escape);
        return false;
    }
    box->setCurrentIndex(found);
    QTest::keyClick(box, Qt::Key_Return);
    // The grid takes the editor's value once the key is handled.
    QCoreApplication::processEvents();
    return true;
}

// Types the text into the cell's editor (its text selected first) and ends the edit with Enter.
inline bool typeInGridCell(TDBGrid *grid, const QString &field, const QString &text)
{
    QWidget *editor = openGridCell(grid, field);
    if (!editor)
        return false;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

// Types the text over the cell of the field in the current row, as a user types into a grid:
// the first key opens the cell's editor in place of what it held, the others go to that
// editor, and Enter ends the edit. False when the key opened no editor (the cell is read only).
inline bool typeOverGridCell(TDBGrid *grid, const QString &field, const QString &text)
{
    const QModelIndex cell = grid->model()->index(grid->DataSet()->RecNo() - 1, grid->ColumnOfField(field));
    grid->setFocus();
    grid->setCurrentIndex(cell);
    QTest::keyClicks(grid, text.left(1));
    QWidget *editor = grid->indexWidget(cell);
    if (!editor)
        return false;
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

// The drop-down of a cell as a table: its titles, then the cells of the entry with the text.
inline QString gridCellDropDownRow(TDBGrid *grid, const QString &field, const QString &text)
{
    auto *box = qobject_cast<QComboBox *>(openGridCell(grid, field));
    if (!box)
        return QString();
    const QAbstractItemModel *model = box->model();
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
        cells << model->headerData(c, Qt::Horizontal).toString();
    const int row = box->findText(text);
    for (int c = 0; row >= 0 && c < model->columnCount(); ++c)
        cells << model->index(row, c).data().toString();
    QTest::keyClick(box, Qt::Key_Escape);
    return cells.join(u'|');
}

// The column titles a drop-down shows its entries with, joined by "|" (empty for a plain list).
inline QString dropDownTitles(const QComboBox *box)
{
    QStringList titles;
    for (int c = 0; box && c < box->model()->columnCount(); ++c)
        titles << box->model()->headerData(c, Qt::Horizontal).toString();
    return titles.size() > 1 ? titles.join(u'|') : QString();
}

// Clicks the title of a table's column as a user does, with the given keys held (Ctrl adds the
// column to a title sort); the column is scrolled into view first.
inline void clickTableTitle(QTableView *table, int column, Qt::KeyboardModifiers modifiers = {})
{
    if (table->model()->rowCount() > 0)
        table->scrollTo(table->model()->index(0, column));
    QHeaderView *header = table->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, QPoint(x, header->height() / 2));
}

// Clicks the title of the field's column as a user does, with the given keys held.
inline void clickGridTitle(TDBGrid *grid, const QString &field, Qt::KeyboardModifiers modifiers = {})
{
    clickTableTitle(grid, grid->ColumnOfField(field), modifiers);
}

// Clicks the row's cell in the field's column (the first column shown when none is named) as a
// user does; the cell is scrolled into view first.
inline void clickGridRow(TDBGrid *grid, int row, const QString &field = QString())
{
    int column = field.isEmpty() ? -1 : grid->ColumnOfField(field);
    for (int visual = 0; column < 0 && visual < grid->horizontalHeader()->count(); ++visual)
        if (!grid->isColumnHidden(grid->horizontalHeader()->logicalIndex(visual)))
            column = grid->horizontalHeader()->logicalIndex(visual);
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// The texts of the field's column from the top row down.
inline QStringList gridColumnValues(TDBGrid *grid, const QString &field)
{
    QStringList texts;
    const int column = grid->ColumnOfField(field);
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

// The same joined by spaces.
inline QString gridColumnTexts(TDBGrid *grid, const QString &field)
{
    return gridColumnValues(grid, field).join(u' ');
}

// Clicks the row whose field has the value, as a user picks a row with the mouse (on the field's
// cell, or on the row's first column shown when the field is not shown); false when no row of
// the grid's data set has it.
inline bool clickGridRow(TDBGrid *grid, const QString &field, const QVariant &value)
{
    TAstaClientDataSet *data = grid->DataSet();
    const TField *f = data ? data->FindField(field) : nullptr;
    const int column = grid->ColumnOfField(field);
    for (int row = 0; f && row < data->RecordCount(); ++row) {
        if (data->CellValue(row, f->Index()).toString() != value.toString())
            continue;
        clickGridRow(grid, row, column < 0 || grid->isColumnHidden(column) ? QString() : field);
        return data->RecNo() == row + 1;
    }
    return false;
}

// The text a footer shows under the column of the field (empty when it shows none there).
inline QString gridFooterCell(const QTableWidget *footer, const TDBGrid *grid, const QString &field)
{
    const int visual = grid->horizontalHeader()->visualIndex(grid->ColumnOfField(field));
    const QTableWidgetItem *cell = visual < 0 ? nullptr : footer->item(0, visual);
    return cell ? cell->text() : QString();
}
