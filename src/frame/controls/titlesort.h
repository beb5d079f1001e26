#pragma once

#include "frame/controls/dbgrid.h"

#include <QHash>
#include <QList>
#include <QString>

// A click on the title of the sort key name: a key in the list turns round; another comes in
// ascending the first time and the other way from its last direction after that (directions
// keeps each key's last one), after the listed keys when added (Ctrl) and alone otherwise.
// Whether the key now sorts descending.
bool ClickTitleSort(QList<TmyCustomSortField> &fields, QHash<QString, bool> &directions, const QString &name, bool add);
