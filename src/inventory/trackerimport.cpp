#include "inventory/trackerimport.h"

#include <algorithm>
#include <iterator>

namespace {

// Text columns of pl_inventory a tracking system knows about, and the model year.
constexpr const char *kTrackerColumns[] = {
    "CLAIM_NUM",        "VIN",              "YEAR",            "MAKE",           "MODEL",
    "COLOR",            "TRIM_LEVEL",       "BODY_TYPE",       "LICENSE_PLATE_NUM", "LICENSE_PLATE_STATE",
    "OWNER_NAME",       "INSURED",          "CLAIMANT",        "LOCATION_NAME",  "LOCATION_ADDRESS",
    "LOCATION_CITY",    "LOCATION_STATE",   "LOCATION_ZIP",    "LOCATION_CONTACT", "PHONE_HOME",
    "PHONE_BUSINESS",   "PRIMARY_DAMAGE",   "SECONDARY_DAMAGE", "REMARKS",       "ADJUSTER_COMMENTS",
    "ALT_STOCK_NUM",    "TITLE_NUM",        "LOT_ROW",         "LOT_SLOT",
};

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
    for (const QString &name : inventoryOut.split(u',')) {
        if (!name.trimmed().isEmpty() || !settings.InventoryOut.isEmpty())
            settings.InventoryOut.append(name.trimmed().toUpper());
    }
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

bool TrackerColumnImportable(const QString &column)
{
    const QString name = column.trimmed().toUpper();
    return std::any_of(std::begin(kTrackerColumns), std::end(kTrackerColumns),
                       [&name](const char *allowed) { return name == QLatin1String(allowed); });
}

std::optional<TTrackerRow> TrackerRowOf(const QStringList &header, const QStringList &fields, const TTrackerSettings &settings,
                                        QString *error)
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
    TTrackerRow row;
    row.StockNumber = trackerId(fields.at(stockAt));
    if (row.StockNumber <= 0)
        return fail(QStringLiteral("\"%1\" is not a stock number.").arg(fields.at(stockAt).trimmed()));
    const qsizetype mapped = std::min(header.size(), settings.InventoryOut.size());
    if (fields.size() < mapped)
        return fail(QStringLiteral("The line of stock # %1 has %2 fields where %3 are mapped.")
                        .arg(row.StockNumber)
                        .arg(fields.size())
                        .arg(mapped));
    for (qsizetype n = 0; n < mapped; ++n) {
        const QString &column = settings.InventoryOut.at(n);
        if (!TrackerColumnImportable(column))
            continue;
        const QString value = fields.at(n).trimmed();
        if (column == QLatin1String("YEAR")) {
            bool whole = false;
            const int year = value.toInt(&whole);
            row.Values.append({column, whole && year != -1 ? QVariant(year) : QVariant()});
        } else {
            row.Values.append({column, value});
        }
    }
    return row;
}
