#pragma once

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QLineEdit>
#include <QString>

#include <functional>

// A search box over a grid: what is typed moves the grid to the first shown row whose text in
// the field starts with it, ignoring case (no move when none does). grid gives the grid the box
// searches now (a page of several grids searches the one shown).
inline void AttachSearchBox(QLineEdit *box, std::function<TDBGrid *()> grid, const QString &field)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [grid = std::move(grid), field](const QString &text) {
        TDBGrid *shown = grid();
        TAstaClientDataSet *data = shown ? shown->DataSet() : nullptr;
        const TField *column = data && data->Active() && !text.isEmpty() ? data->FindField(field) : nullptr;
        if (!column)
            return;
        for (int row = 0; row < data->RecordCount(); ++row) {
            if (!shown->isRowHidden(row)
                && TField::ValueText(data->CellValue(row, column->Index())).startsWith(text, Qt::CaseInsensitive)) {
                data->SetRecNo(row + 1);
                return;
            }
        }
    });
}
