#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

// Clicks where the control shows, as a user does with the mouse: a control in a scrolled part of
// its window is scrolled into view first, then the press goes to whatever widget is on top at
// the middle of the control's place in its window, so that a control covered by another is not
// reached.
inline void clickAtPlace(QWidget *control)
{
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w))
            area->ensureWidgetVisible(control);
    QCoreApplication::processEvents();
    QWidget *window = control->window();
    const QPoint at = control->mapTo(window, control->rect().center());
    QWidget *hit = window->childAt(at);
    if (!hit)
        hit = window;
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, at));
}
