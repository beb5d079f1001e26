/*
 * Turns a user's saved-search setting and the stored searches into clean lists, in one pass each
 * and without reordering.
 */
#include "inventory/savedsearches.h"

// Keeps the first appearance of each id: "5, 12,abc,5" gives 5 and 12.
QList<qint64> ParseAllowedSearchIds(const QString &setting)
{
    QList<qint64> ids;
    for (const QString &part : setting.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok && !ids.contains(id))
            ids << id;
    }
    return ids;
}

QList<TSavedSearchEntry> ArrangeSavedSearches(const QList<std::tuple<QString, QString, QString>> &rows)
{
    QList<TSavedSearchEntry> entries;
    QString openGroup, openGroupName;
    bool inGroup = false;
    for (const auto &[groupName, caption, condition] : rows) {
        // A change of group name closes the open group, so a search without its own heading is not
        // put under the previous one.
        if (inGroup && groupName != openGroupName)
            inGroup = false;
        if (condition.trimmed().isEmpty()) {
            // A heading opens its group; a second heading of the same group adds nothing.
            if (inGroup)
                continue;
            entries.append({QString(), caption, QString()});
            openGroup = caption;
            openGroupName = groupName;
            inGroup = true;
            continue;
        }
        entries.append({inGroup ? openGroup : QString(), caption, condition});
    }
    return entries;
}
