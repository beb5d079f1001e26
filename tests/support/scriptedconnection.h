#pragma once

// A connection for tests and benchmarks without a server: queries answer with canned rows in
// chunks (as the server streams them), and every call is recorded. Header-only, so that only the
// client targets that include it need the client libraries.
#include "datamodule/dataconnection.h"
#include "zexception.h"

#include <QStringList>

// Answers queries with canned rows in chunks and records every call.
class ScriptedConnection : public TDataConnection
{
public:
    QList<ColumnDesc> columns;
    QList<QVariantList> rows;
    int chunkSize = 500;
    QStringList log;
    QList<ParamList> execParams;
    ParamList lastQueryParams;
    ParamList procResult;
    QString failOn; // an ExecSQL whose text contains this throws
    qint64 rowsAffected = 1;

    qint64 ExecSQL(const QString &sql, const ParamList &params) override
    {
        log << sql;
        execParams << params;
        if (!failOn.isEmpty() && sql.contains(failOn))
            throw EDatabaseError(QStringLiteral("ERROR: value too long for type character varying(10)"));
        return rowsAffected;
    }

    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                     const RowsCallback &onRows) override
    {
        log << sql;
        lastQueryParams = params;
        onHeader(columns);
        for (int i = 0; i < rows.size(); i += chunkSize) {
            QList<QVariantList> chunk = rows.mid(i, chunkSize);
            onRows(chunk);
        }
        return rows.size();
    }

    ParamList CallProc(const QString &name, const ParamList &params) override
    {
        log << QStringLiteral("CALL ") + name;
        lastQueryParams = params;
        return procResult;
    }

protected:
    void BeginTransaction() override { log << QStringLiteral("BEGIN"); }
    void Commit() override { log << QStringLiteral("COMMIT"); }
    void Rollback() override { log << QStringLiteral("ROLLBACK"); }
};
