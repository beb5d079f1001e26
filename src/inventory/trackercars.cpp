#include "inventory/trackercars.h"

#include "frame/datamodule/astaclientdataset.h"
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
    // The vehicle of a line by the pool and its stock number; its fields are the columns a
    // vehicle has.
    TAstaClientDataSet cars(nullptr, dataModule.DataConnection());
    cars.SetSQL(QStringList{QStringLiteral("select I.* from pl_inventory I"), QStringLiteral("where I.pool_id=:pool_id"),
                            QStringLiteral("and I.ctrl_num=:ctrl_num")});
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            break;
        const QStringList fields = SplitTrackerLine(line, settings.Separator);
        if (status)
            status(QStringLiteral("Processing: \"%1\"...").arg(fields.join(QStringLiteral("\",\""))));
        // The stock number first: which vehicle the line is.
        const std::optional<qint64> stock = TrackerStockNumber(header, fields, &result.Error);
        if (!stock)
            return result;
        QString found;
        QStringList tableColumns;
        try {
            cars.Close();
            cars.ParamByName(QStringLiteral("pool_id"))->SetValue(poolId);
            cars.ParamByName(QStringLiteral("ctrl_num"))->SetValue(*stock);
            cars.Open();
            tableColumns = cars.FieldNames();
            if (!cars.IsEmpty())
                found = cars.FieldByName(QStringLiteral("id"))->AsString();
            cars.Close();
        } catch (const std::exception &e) {
            result.Error = QStringLiteral("Stock # %1 could not be read:\r\n%2").arg(*stock).arg(QString::fromUtf8(e.what()));
            return result;
        }
        const std::optional<TTrackerRow> row = TrackerRowOf(header, fields, settings, tableColumns, &result.Error);
        if (!row)
            return result;
        // What the import sets itself, as column and value; the file's fields come after and
        // take a column's place when they name it. Only the vehicle table's own column names
        // reach the statement; every value is bound.
        ParamList params;
        params.add(QStringLiteral("pool_id"), poolId);
        QList<std::pair<QString, QString>> assigned;
        const auto assign = [&assigned](const QString &column, const QString &value) {
            for (auto &[name, expression] : assigned) {
                if (name == column) {
                    expression = value;
                    return;
                }
            }
            assigned.append({column, value});
        };
        if (found.isEmpty()) {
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
            assign(QStringLiteral("pool_id"), QStringLiteral(":pool_id"));
            assign(QStringLiteral("ctrl_num"), QStringLiteral(":ctrl_num"));
            assign(QStringLiteral("call_date"), QStringLiteral("sysdate()"));
            assign(QStringLiteral("filing_id"), QStringLiteral(":filing_id"));
            assign(QStringLiteral("adjuster_id"), QStringLiteral(":adjuster_id"));
        }
        assign(QStringLiteral("action_pending"), QStringLiteral("1"));
        assign(QStringLiteral("pickup_date"), QStringLiteral("trunc(sysdate())"));
        for (qsizetype i = 0; i < row->Values.size(); ++i) {
            const auto &[column, value] = row->Values.at(i);
            const QString name = QStringLiteral("v%1").arg(i);
            if (value.isNull())
                params.addNull(name, column == QLatin1String("YEAR") ? ParamType::Integer : ParamType::String);
            else
                params.add(name, value);
            assign(column.toLower(), u':' + name);
        }
        QStringList names;
        QStringList values;
        for (const auto &[name, value] : std::as_const(assigned)) {
            names << name;
            values << value;
        }
        QString sql;
        if (!found.isEmpty()) {
            params.add(QStringLiteral("id"), found.toLongLong());
            QStringList assignments;
            for (qsizetype i = 0; i < names.size(); ++i)
                assignments << names.at(i) + u'=' + values.at(i);
            sql = QStringLiteral("update pl_inventory set %1 where id=:id and pool_id=:pool_id").arg(assignments.join(u','));
        } else {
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
