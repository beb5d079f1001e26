#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// Registers the accessibility interfaces of the custom controls (tab strip, its scroller and the
// speed button) with Qt, once per program; the controls call it from their constructors.
void InstallControlsAccessibility();

// Gives a widget that paints itself (a chart, a map, a page, a picture) the role assistive tools
// announce it by; its name and description are its accessibleName and accessibleDescription,
// as for Qt's own controls. Call it from the widget's constructor, before anything asks.
void SetAccessibleRole(QWidget *widget, QAccessible::Role role, const QString &name);
