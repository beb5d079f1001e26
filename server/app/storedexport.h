#pragma once

#include "common/paramlist.h"

#include <QString>

// The database-defined exports (string table type 28): an administrator writes their query
// text, every user of the pool runs it. The server, not the client, reads the text of the row a
// client names; the parameters that such texts take in as text (the vendor predicate, the item
// and party codes) go in only in their fixed forms, the others stay bound values.
struct StoredExportText
{
    QString sql;
    QString refusal; // why the export cannot run; empty when sql may go to the gate
};

// The row's pieces: svalue, a line break, svalue1 (left out when it is the marker
// "NO_COLUMN_NAMES"), a line break, svalue3; then :predicate, :items and :parties written in.
// An empty value is written as NULL (it matches nothing).
StoredExportText ComposeStoredExport(const QString &svalue, const QString &svalue1, const QString &svalue3,
                                     const ParamList &params);
