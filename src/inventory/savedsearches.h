#pragma once

#include <QList>
#include <QString>

#include <tuple>

// One saved search as the User Items tab offers it: a sub-filter (with its condition) at the
// top level or inside a group, or a group heading (no condition).
struct TSavedSearchEntry
{
    QString group; // the heading's caption for an item inside a group
    QString caption;
    QString condition; // empty for a group heading
};

// The ids of a user's allowed saved searches from the setting's comma list: whole numbers only,
// anything else is dropped (the list goes into SQL as an id list).
QList<qint64> ParseAllowedSearchIds(const QString &setting);

// The saved searches, read in the order heading first within each group then by order number,
// as sub-filters: a heading opens a group that takes the following searches of the same group
// name; searches whose heading the user may not see are listed at the top level. Each row is
// (group name, caption, condition).
QList<TSavedSearchEntry> ArrangeSavedSearches(const QList<std::tuple<QString, QString, QString>> &rows);
