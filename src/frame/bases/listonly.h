#pragma once

#include "frame/bases/editgrid.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/slidepanel.h"

#include <QToolBar>

// A read-only list: the grid window without its navigator and edit panel.
inline void ShowListOnly(TfrmEditGrid *window)
{
    window->dbNavigator->hide();
    window->pnlEdit->hide();
    window->Grid->SetEditable(false);
}
