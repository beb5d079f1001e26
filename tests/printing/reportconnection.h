#pragma once

// A scripted server for the report hosts' tests: the string table answers the report SQL stored
// by (domain, key), every other query is answered by the test, and every query, statement and
// procedure call is recorded with its parameters. Header-only.
#include "frame/datamodule/dataconnection.h"

#include <QMap>
#include <QPair>

class ReportConnection : public TDataConnection
{
public:
    struct Call
    {
        QString sql;
        ParamList params;
    };
    // (domain, upper-case key) -> the report SQL stored there; the domain "*" serves every pool.
    QMap<QPair<QString, QString>, QString> strings;
    QList<Call> opened;
    QList<Call> executed;
    QList<Call> procs;

    // The report SQL every pool reads for the layout.
    void setReportSql(const QString &layout, const QString &sql) { strings.insert({QStringLiteral("*"), layout.toUpper()}, sql); }

    qint64 ExecSQL(const QString &sql, const ParamList &params) override
    {
        executed.append({sql, params});
        return 1;
    }

    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                     const RowsCallback &onRows) override
    {
        opened.append({sql, params});
        QList<ColumnDesc> columns;
        QList<QVariantList> rows;
        if (sql.contains(u"qx_string")) {
            columns = {{QStringLiteral("svalue"), ColumnType::String, 0}};
            // The first piece holds the whole text; the further pieces are empty.
            const QString value = sql.startsWith(u"Select svalue from")
                                      ? strings.value({params.asString("skey"), params.asString("sdesc")})
                                      : QString();
            if (!value.isEmpty())
                rows.append({value});
        } else {
            answer(sql, params, columns, rows);
        }
        onHeader(columns);
        onRows(rows);
        return rows.size();
    }

    ParamList CallProc(const QString &name, const ParamList &params) override
    {
        procs.append({name, params});
        return ParamList();
    }

    // The queries that are neither the string table's nor contain one of the markers.
    QList<Call> queriesExcept(const QStringList &markers = {}) const
    {
        QList<Call> calls;
        for (const Call &call : opened) {
            const bool skipped = call.sql.contains(u"qx_string")
                                 || std::any_of(markers.cbegin(), markers.cend(),
                                                [&](const QString &marker) { return call.sql.contains(marker); });
            if (!skipped)
                calls << call;
        }
        return calls;
    }

protected:
    // The header and rows of a query that is not the string table's.
    virtual void answer(const QString &sql, const ParamList &params, QList<ColumnDesc> &columns,
                        QList<QVariantList> &rows) = 0;

    void BeginTransaction() override {}
    void Commit() override {}
    void Rollback() override {}
};
