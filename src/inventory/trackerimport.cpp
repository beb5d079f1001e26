#include "inventory/trackerimport.h"

#include <algorithm>

namespace {

qint64 trackerId(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

TTrackerSettings TTrackerSettings::FromSettings(const QString &separator, const QString &inventoryOut, const QString &filingId,
                                                const QString &adjusterId)
{
    TTrackerSettings settings;
    settings.Separator = separator == QLatin1String("TAB") ? QStringLiteral("\t") : separator;
    // Every name keeps its place, an empty one too: the n-th name is the n-th column's.
    for (const QString &name : inventoryOut.split(u','))
        settings.InventoryOut.append(name.trimmed().toUpper());
    while (!settings.InventoryOut.isEmpty() && settings.InventoryOut.last().isEmpty())
        settings.InventoryOut.removeLast();
    settings.FilingId = trackerId(filingId);
    settings.AdjusterId = trackerId(adjusterId);
    return settings;
}

QStringList SplitTrackerLine(const QString &line, const QString &separator)
{
    if (separator.isEmpty())
        return {line};
    return line.split(separator);
}

bool TrackerColumnImportable(const QString &column, const QStringList &tableColumns)
{
    const QString name = column.trimmed().toUpper();
    // The vehicle's key and its pool say which vehicle a line is, never what it holds.
    if (name.isEmpty() || name == QLatin1String("ID") || name == QLatin1String("POOL_ID"))
        return false;
    return tableColumns.contains(name, Qt::CaseInsensitive);
}

std::optional<qint64> TrackerStockNumber(const QStringList &header, const QStringList &fields, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    const qsizetype stockAt = header.indexOf(QStringLiteral("INV#"));
    if (stockAt < 0)
        return fail(QStringLiteral("The tracker file has no column \"INV#\"."));
    if (stockAt >= fields.size())
        return fail(QStringLiteral("A line of the tracker file has no \"INV#\" field."));
    const qint64 stock = trackerId(fields.at(stockAt));
    if (stock <= 0)
        return fail(QStringLiteral("\"%1\" is not a stock number.").arg(fields.at(stockAt).trimmed()));
    return stock;
}

std::optional<TTrackerRow> TrackerRowOf(const QStringList &header, const QStringList &fields, const TTrackerSettings &settings,
                                        const QStringList &tableColumns, QString *error)
{
    const std::optional<qint64> stock = TrackerStockNumber(header, fields, error);
    if (!stock)
        return std::nullopt;
    TTrackerRow row;
    row.StockNumber = *stock;
    const qsizetype mapped = std::min(header.size(), settings.InventoryOut.size());
    if (fields.size() < mapped) {
        if (error)
            *error = QStringLiteral("The line of stock # %1 has %2 fields where %3 are mapped.")
                         .arg(row.StockNumber)
                         .arg(fields.size())
                         .arg(mapped);
        return std::nullopt;
    }
    for (qsizetype n = 0; n < mapped; ++n) {
        const QString &column = settings.InventoryOut.at(n);
        if (!TrackerColumnImportable(column, tableColumns))
            continue;
        const QString value = fields.at(n).trimmed();
        QVariant written;
        if (column == QLatin1String("YEAR")) {
            bool whole = false;
            const int year = value.toInt(&whole);
            written = whole && year != -1 ? QVariant(year) : QVariant();
        } else if (!value.isEmpty()) {
            written = value; // as text; an empty field empties the column
        }
        // A column named twice takes the later field, as writing one after the other would.
        const auto same = std::find_if(row.Values.begin(), row.Values.end(), [&column](const auto &v) { return v.first == column; });
        if (same != row.Values.end())
            same->second = written;
        else
            row.Values.append({column, written});
    }
    return row;
}
