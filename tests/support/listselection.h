#pragma once

#include "frame/bases/mdichilddata.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QItemSelectionModel>

// Selects rows of a list window's grid (0-based) as Ctrl-clicks would, the last one current,
// and lets the window enable its actions for that selection.
inline void selectRows(TfrmMDIChildData &list, const QList<int> &rows)
{
    list.gridMain->clearSelection();
    for (const int row : rows) {
        list.adsMaster->SetRecNo(row + 1);
        list.gridMain->selectionModel()->select(list.gridMain->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    list.UpdateActions();
}
