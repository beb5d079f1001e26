#pragma once

#include "common/zexception.h"
#include "frame/datamodule/dataconnection.h"

#include <utility>

// A table that lives on the client only: a dataset over it reads the given columns and rows,
// whatever its statement says, and nothing is written or called anywhere. For work lists a
// window keeps itself and shows (or prints) through the data-aware controls.
class TLocalTable : public TDataConnection
{
public:
    explicit TLocalTable(QList<ColumnDesc> columns, QList<QVariantList> rows = {})
        : m_columns(std::move(columns))
        , m_rows(std::move(rows))
    {
    }

    qint64 ExecSQL(const QString &, const ParamList &) override { throw ZException(QStringLiteral("A local table writes nothing")); }
    qint64 OpenQuery(const QString &, const ParamList &, const HeaderCallback &onHeader, const RowsCallback &onRows) override
    {
        onHeader(m_columns);
        QList<QVariantList> rows = m_rows; // the dataset may take the rows it is handed
        if (!rows.isEmpty())
            onRows(rows);
        return m_rows.size();
    }
    ParamList CallProc(const QString &, const ParamList &) override { throw ZException(QStringLiteral("A local table calls nothing")); }

protected:
    void BeginTransaction() override {}
    void Commit() override {}
    void Rollback() override {}

private:
    QList<ColumnDesc> m_columns;
    QList<QVariantList> m_rows;
};
