#pragma once

#include "frame/datamodule/dataconnection.h"
#include "common/zexception.h"

#include <QHash>
#include <QStringList>

// A scripted connection: each query answers the rows given for the first key its text contains;
// statements are recorded and answer rowsAffected (or throw when failAll is set).
class FakeConnection : public TDataConnection
{
public:
    struct Answer
    {
        QList<ColumnDesc> columns;
        QList<QVariantList> rows;
    };
    QList<QPair<QString, Answer>> answers;
    QStringList log;
    QList<ParamList> execParams;
    QString failQueries; // every query throws this database message when set
    QHash<QString, qint64> rowsAffectedFor; // statements whose text starts so answer that count

    qint64 ExecSQL(const QString &sql, const ParamList &params) override
    {
        log << sql;
        execParams << params;
        for (auto it = rowsAffectedFor.cbegin(); it != rowsAffectedFor.cend(); ++it) {
            if (sql.startsWith(it.key()))
                return it.value();
        }
        return 1;
    }

    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                     const RowsCallback &onRows) override
    {
        log << sql;
        if (!failQueries.isEmpty())
            throw EDatabaseError(failQueries);
        for (const auto &[key, answer] : std::as_const(answers)) {
            if (sql.contains(key)) {
                onHeader(answer.columns);
                QList<QVariantList> rows = answer.rows;
                onRows(rows);
                return answer.rows.size();
            }
        }
        throw EDatabaseError(QStringLiteral("no scripted answer for: ") + sql);
    }

    ParamList CallProc(const QString &name, const ParamList &) override
    {
        throw EDatabaseError(QStringLiteral("no procedure ") + name);
    }

protected:
    void BeginTransaction() override { log << QStringLiteral("BEGIN"); }
    void Commit() override { log << QStringLiteral("COMMIT"); }
    void Rollback() override { log << QStringLiteral("ROLLBACK"); }
};
