/*
 * Updates a list of sort keys for a title click and compares two values for such a sort; the
 * comparison takes no direction, so Descending is left to the caller.
 */
#include "frame/controls/titlesort.h"

#include "common/decimal.h"
#include "frame/datamodule/astaclientdataset.h"

#include <algorithm>
#include <optional>

bool ClickTitleSort(QList<TmyCustomSortField> &fields, const QString &name, bool add, QHash<QString, bool> *directions)
{
    auto existing = std::find_if(fields.begin(), fields.end(), [&name](const TmyCustomSortField &f) { return f.Name == name; });
    bool descending = false;
    if (existing != fields.end()) {
        // A listed key turns in place whatever add says, so the other keys stay.
        descending = existing->Descending = !existing->Descending;
    } else {
        if (directions) {
            const auto known = directions->constFind(name);
            // The opposite of the remembered direction: last ascending (false) gives descending
            // (true); an unknown key starts ascending.
            descending = known != directions->cend() && !known.value();
        }
        if (add)
            fields << TmyCustomSortField{name, descending};
        else
            fields = {TmyCustomSortField{name, descending}};
    }
    if (directions)
        directions->insert(name, descending);
    return descending;
}

int CompareSortValues(const QVariant &a, const QVariant &b)
{
    const bool noA = !a.isValid() || a.isNull();
    const bool noB = !b.isValid() || b.isNull();
    // Only a NULL: 0 - 1 = -1, so a comes first; both NULL: 1 - 1 = 0.
    if (noA || noB)
        return int(noB) - int(noA);
    // One text side is enough to compare both as text: 10 sorts before "9".
    if (a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString) {
        // Amounts compare exactly, whatever type each side came as.
        const std::optional<Decimal> da = Decimal::fromVariant(a);
        const std::optional<Decimal> db = Decimal::fromVariant(b);
        if (da && db)
            return Decimal::compare(*da, *db);
        // Values without a decimal form on both sides; an unordered pair falls through to the text
        // comparison.
        const QPartialOrdering order = QVariant::compare(a, b);
        if (order == QPartialOrdering::Less)
            return -1;
        if (order == QPartialOrdering::Greater)
            return 1;
        if (order == QPartialOrdering::Equivalent)
            return 0;
    }
    return a.toString().toCaseFolded().compare(b.toString().toCaseFolded());
}
