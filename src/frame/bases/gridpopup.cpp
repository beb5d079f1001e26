/*
 * Turns a grid's context menu request into a popup of the given menu, after an optional
 * preparation step.
 */
#include "frame/bases/gridpopup.h"

#include <QAbstractScrollArea>
#include <QMenu>

void AttachGridPopup(QAbstractScrollArea *grid, QMenu *menu, std::function<void()> beforeShow)
{
    // Without this policy the widget does not emit customContextMenuRequested, and the handler
    // below would not run.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu, beforeShow = std::move(beforeShow)](const QPoint &at) {
                         if (beforeShow)
                             beforeShow();
                         // The point comes in the viewport's coordinates.
                         menu->popup(grid->viewport()->mapToGlobal(at));
                     });
}
