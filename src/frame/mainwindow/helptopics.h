#pragma once

#include <QHash>
#include <QString>

class QWidget;
class TfrmMainBase;
struct QMetaObject;

// Where the user's guide explains a window: F1 opens the guide at that heading. Windows are known
// by class name; a class without a heading of its own takes its base class's (every vehicle list
// shares the vehicle lists' topic), so a new window of an existing kind is covered at once.
namespace HelpTopics {

// Class name -> the guide's heading (the heading's text as the guide writes it, without "#").
const QHash<QString, QString> &Table();

// The heading for that class or the nearest base class that has one; empty when none has.
QString ForClass(const QMetaObject *meta);

// The heading for a widget: the nearest widget, walking out from it to its window, whose class
// has one; empty when none has.
QString ForWidget(const QWidget *widget);

// The heading for the widget that has the focus: its window's or, on the frame itself (the tab
// strip, the title strip), the tab window's in front.
QString ForFocus(const TfrmMainBase *frame, const QWidget *focus);

} // namespace HelpTopics
