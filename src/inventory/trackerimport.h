#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include <utility>

// The rules of the tracker import that need no window: the user's settings, the lines of a
// tracker file and which of their fields reach which vehicle column.

struct TTrackerSettings
{
    QString Separator;          // "TAB" in the setting stands for the tab character
    QStringList InventoryOut;   // the n-th vehicle column receives the n-th field, upper-cased; an
                                // empty name skips its field
    qint64 FilingId = 0;        // office of an added vehicle; 0 when the setting is not a number
    qint64 AdjusterId = 0;      // representative of an added vehicle; the same

    static TTrackerSettings FromSettings(const QString &separator, const QString &inventoryOut, const QString &filingId,
                                         const QString &adjusterId);
};

// A line split at every occurrence of the separator (no quoting); an empty separator leaves the
// line whole.
QStringList SplitTrackerLine(const QString &line, const QString &separator);

// Whether a tracker file writes the vehicle column of that name: a column the vehicle table has
// (tableColumns, as the database names them), but never the vehicle's key or its pool. What the
// database allows a session to write in a column is its own rule.
bool TrackerColumnImportable(const QString &column, const QStringList &tableColumns);

// The stock number of a data line (its "INV#" field), or the reason there is none in *error: a
// header without "INV#", a line without that field, or a field that is not a positive number.
std::optional<qint64> TrackerStockNumber(const QStringList &header, const QStringList &fields, QString *error);

// One data line as it is written: the stock number it matches by and the columns with their
// values (a null value clears the column).
struct TTrackerRow
{
    qint64 StockNumber = 0;
    QList<std::pair<QString, QVariant>> Values;
};

// The row of a data line, or the reason it cannot be imported in *error (the import stops
// there): a header without "INV#", a stock number that is not a positive number, or a line with
// fewer fields than the mapped header positions. Names that are not importable are passed over.
std::optional<TTrackerRow> TrackerRowOf(const QStringList &header, const QStringList &fields, const TTrackerSettings &settings,
                                        const QStringList &tableColumns, QString *error);
