#pragma once

#include <QAction>
#include <QLayout>
#include <QString>
#include <QToolButton>
#include <QWidget>

// A button on a list's toolbar that runs the action and shows the short caption (a tool button
// shows its action's icon text; the menus keep the action's text).
inline QToolButton *AddActionButton(QWidget *toolbar, const char *name, QAction *action, const QString &caption)
{
    action->setIconText(caption);
    auto *button = new QToolButton(toolbar);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(action);
    toolbar->layout()->addWidget(button);
    return button;
}
