#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

// The entries of a menu as the user sees them: the visible ones by caption (without "&"), "-"
// for a separator between two of them (the menu draws no other).
inline QStringList ShownMenu(const QMenu *menu)
{
    QStringList items;
    for (const QAction *item : menu->actions()) {
        if (!item->isVisible())
            continue;
        if (item->isSeparator()) {
            if (!items.isEmpty() && items.constLast() != QLatin1String("-"))
                items << QStringLiteral("-");
            continue;
        }
        items << QString(item->text()).remove(QLatin1Char('&'));
    }
    if (!items.isEmpty() && items.constLast() == QLatin1String("-"))
        items.removeLast();
    return items;
}
