#pragma once

#include <QList>
#include <QString>

#include <utility>

class TDBLookupCombo;

// Drops a lookup box down as a table of the lookup rows with the given columns (field, title),
// read again whenever the box reads its rows; the box still shows and stores what its lookup
// names.
void ShowLookupColumns(TDBLookupCombo *combo, const QList<std::pair<QString, QString>> &columns);
