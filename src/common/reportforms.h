#pragma once

#include <QString>

// The fixed forms of the report parameters that a database-defined export's query takes into
// its text rather than as bound values. Client and server check them alike.

// The vendor predicate: empty, one office id, or one of the three sub-selects of the parameter
// dialog with an integer filled in.
bool IsReportPredicate(const QString &text);
// Item and party codes: "0", "1" or "0,1".
bool IsReportCodeList(const QString &text);

// The name of the item that turns a SqlQuery into the run of the database-defined export (a
// type-28 row of the string table) whose id it holds: the server reads that row's query itself.
inline constexpr QLatin1StringView kStoredExportItem("__StoredExport");

// The name of the item that marks a SqlQuery as a text the client read from the database (a
// report's SQL, a label's query, a saved search): the server runs it read-only under the export
// time-out, and a refusal names the text by the item's value.
inline constexpr QLatin1StringView kStoredQueryItem("__StoredQuery");
