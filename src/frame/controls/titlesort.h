#pragma once

#include "frame/controls/dbgrid.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// The title-sort rules every grid and table of the program follows.

// A click on the title of the sort key name: a listed key turns round; another joins after the
// listed keys when added (Ctrl held) and is the only one otherwise, ascending. Where the caller
// keeps directions (a grid that remembers each column's last direction while it lives), a key
// that was sorted before comes back the other way. Whether the key now sorts descending.
bool ClickTitleSort(QList<TmyCustomSortField> &fields, const QString &name, bool add,
                    QHash<QString, bool> *directions = nullptr);

// The order of two values under a title sort: NULL before any value, numbers and amounts by
// value, text by its case-folded form. Negative, zero or positive.
int CompareSortValues(const QVariant &a, const QVariant &b);
