#pragma once

#include "frame/datamodule/dataconnection.h"
#include "common/sqlparams.h"
#include "common/zexception.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

// The dataset connection over a direct database connection, for tests that need the real
// schema but no application server: ":name" parameters are bound by position.
class SqlConnection : public TDataConnection
{
public:
    explicit SqlConnection(QSqlDatabase db) : m_db(std::move(db)) {}

    qint64 ExecSQL(const QString &sql, const ParamList &params) override
    {
        QSqlQuery q = run(sql, params);
        return q.numRowsAffected();
    }

    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                     const RowsCallback &onRows) override
    {
        QSqlQuery q = run(sql, params);
        const QSqlRecord record = q.record();
        QList<ColumnDesc> columns;
        for (int i = 0; i < record.count(); ++i) {
            const int type = record.field(i).metaType().id();
            const bool integer = type == QMetaType::Int || type == QMetaType::LongLong;
            columns << ColumnDesc{record.fieldName(i), integer ? ColumnType::Integer : ColumnType::String, 0};
        }
        QList<QVariantList> rows;
        const int width = record.count();
        while (q.next()) {
            QVariantList row;
            row.reserve(width);
            for (int i = 0; i < width; ++i)
                row << q.value(i);
            rows << row;
        }
        // Only now: a forward-only query loses the rows it has not read when the header's
        // receiver runs a statement of its own on this connection.
        onHeader(columns);
        const qint64 count = rows.size();
        onRows(rows);
        return count;
    }

    // A procedure is a function of the schema (a package is a schema of its own), called with
    // the input parameters by name; its row's columns are the output parameters.
    ParamList CallProc(const QString &name, const ParamList &params) override
    {
        QString function = name.toLower();
        if (function.startsWith(QLatin1String("quendrix.")))
            function = function.mid(9);
        QStringList arguments;
        QVariantList values;
        for (const ParamItem &item : params) {
            if (item.direction() == ParamDirection::Output)
                continue;
            arguments << item.name().toLower() + QStringLiteral(" => ?");
            values << item.toVariant();
        }
        QSqlQuery q(m_db);
        if (!q.prepare(QStringLiteral("SELECT * FROM ") + function + QLatin1Char('(') + arguments.join(QStringLiteral(", "))
                       + QLatin1Char(')')))
            throw EDatabaseError(q.lastError().databaseText());
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        if (!q.exec())
            throw EDatabaseError(q.lastError().databaseText());
        ParamList results;
        if (q.next()) {
            const QSqlRecord record = q.record();
            for (int i = 0; i < record.count(); ++i)
                results.add(record.fieldName(i).toUpper(), q.value(i), ParamDirection::Output);
        }
        return results;
    }

protected:
    void BeginTransaction() override { m_db.transaction(); }
    void Commit() override { m_db.commit(); }
    void Rollback() override { m_db.rollback(); }

private:
    QSqlQuery run(const QString &sql, const ParamList &params)
    {
        QVariantList values;
        const QString text = ReplaceSqlParams(sql, [&](const SqlParamRef &ref) {
            values << params.value(ref.name);
            return QStringLiteral("?");
        });
        QSqlQuery q(m_db);
        // Rows are read once, in order: the driver need not keep them for going back.
        q.setForwardOnly(true);
        if (!q.prepare(text))
            throw EDatabaseError(q.lastError().databaseText());
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        if (!q.exec())
            throw EDatabaseError(q.lastError().databaseText());
        return q;
    }

    QSqlDatabase m_db;
};
