#include "inventory/trackercars.h"

#include "frame/datamodule/dmmain.h"
#include "inventory/trackerimport.h"

#include <QFile>
#include <QTextStream>

TTrackerImportResult ImportTrackerFile(TdmMain &dataModule, const QString &fileName,
                                       const std::function<void(const QString &line)> &status)
{
    TTrackerImportResult result;
    const TTrackerSettings settings = TTrackerSettings::FromSettings(
        dataModule.GetUserSetting(QStringLiteral("TRACKER_SEPARATOR")), dataModule.GetUserSetting(QStringLiteral("TRACKER_INVENTORYOUT")),
        dataModule.GetUserSetting(QStringLiteral("TRACKER_FILINGID")), dataModule.GetUserSetting(QStringLiteral("TRACKER_ADJUSTERID")));
    if (settings.InventoryOut.isEmpty()) {
        result.Error = QStringLiteral("[TRACKER_INVENTORYOUT] param is not set to define matching fields!");
        return result;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result.Error = QStringLiteral("The file %1 cannot be read.").arg(fileName);
        return result;
    }
    QTextStream in(&file);
    const QStringList header = SplitTrackerLine(in.readLine().toUpper(), settings.Separator);
    const int poolId = dataModule.Session.PoolId;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            break;
        const QStringList fields = SplitTrackerLine(line, settings.Separator);
        if (status)
            status(QStringLiteral("Processing: \"%1\"...").arg(fields.join(QStringLiteral("\",\""))));
        const std::optional<TTrackerRow> row = TrackerRowOf(header, fields, settings, &result.Error);
        if (!row)
            return result;
        ParamList params;
        params.add(QStringLiteral("pool_id"), poolId);
        ParamList match = params;
        match.add(QStringLiteral("ctrl_num"), row->StockNumber);
        const QString found = dataModule.GetSQLValue(
            QStringLiteral("select id from pl_inventory where pool_id=:pool_id and ctrl_num=:ctrl_num order by id"), match);
        // Only whitelisted column names reach the statement; every value is bound.
        QStringList columns;
        for (qsizetype i = 0; i < row->Values.size(); ++i) {
            const auto &[column, value] = row->Values.at(i);
            const QString name = QStringLiteral("v%1").arg(i);
            columns << column.toLower();
            if (value.isNull())
                params.addNull(name, column == QLatin1String("YEAR") ? ParamType::Integer : ParamType::String);
            else
                params.add(name, value);
        }
        QString sql;
        if (!found.isEmpty()) {
            params.add(QStringLiteral("id"), found.section(u',', 0, 0).toLongLong());
            QStringList assignments{QStringLiteral("action_pending=1"), QStringLiteral("pickup_date=trunc(sysdate())")};
            for (qsizetype i = 0; i < columns.size(); ++i)
                assignments << QStringLiteral("%1=:v%2").arg(columns.at(i)).arg(i);
            sql = QStringLiteral("update pl_inventory set %1 where id=:id and pool_id=:pool_id").arg(assignments.join(u','));
        } else {
            // The office and representative of an added vehicle; a setting that names none
            // leaves them empty rather than pointing at an entity 0 that does not exist.
            const auto entity = [&params](const char *name, qint64 id) {
                if (id > 0)
                    params.add(QLatin1String(name), id);
                else
                    params.addNull(QLatin1String(name), ParamType::Integer);
            };
            params.add(QStringLiteral("ctrl_num"), row->StockNumber);
            entity("filing_id", settings.FilingId);
            entity("adjuster_id", settings.AdjusterId);
            QStringList names{QStringLiteral("pool_id"),   QStringLiteral("ctrl_num"),       QStringLiteral("call_date"),
                              QStringLiteral("filing_id"), QStringLiteral("adjuster_id"),    QStringLiteral("action_pending"),
                              QStringLiteral("pickup_date")};
            QStringList values{QStringLiteral(":pool_id"),   QStringLiteral(":ctrl_num"), QStringLiteral("sysdate()"),
                               QStringLiteral(":filing_id"), QStringLiteral(":adjuster_id"), QStringLiteral("1"),
                               QStringLiteral("trunc(sysdate())")};
            for (qsizetype i = 0; i < columns.size(); ++i) {
                if (names.contains(columns.at(i)))
                    continue;
                names << columns.at(i);
                values << QStringLiteral(":v%1").arg(i);
            }
            sql = QStringLiteral("insert into pl_inventory (%1) values (%2)").arg(names.join(u','), values.join(u','));
        }
        if (!dataModule.ExecSQL(sql, params)) {
            result.Error = QStringLiteral("Stock # %1 could not be written:\r\n%2").arg(row->StockNumber).arg(dataModule.LastSQLError());
            return result;
        }
        ++(found.isEmpty() ? result.Added : result.Updated);
    }
    return result;
}
