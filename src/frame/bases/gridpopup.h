#pragma once

#include <functional>

class QAbstractScrollArea;
class QMenu;

// A right click on a grid (or any list view) opens the menu where the pointer is. beforeShow,
// when given, runs first: windows bring their actions' enabled state and captions up to date
// there. The menu is the connection's context, so a menu that goes first takes it along.
void AttachGridPopup(QAbstractScrollArea *grid, QMenu *menu, std::function<void()> beforeShow = {});
