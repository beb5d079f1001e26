#pragma once

// Datasets for report tests, filled from rows in memory through a scripted connection.
#include "datamodule/astaclientdataset.h"
#include "datamodule/dataconnection.h"

#include <memory>

class MemoryConnection : public TDataConnection
{
public:
    QList<ColumnDesc> columns;
    QList<QVariantList> rows;

    qint64 ExecSQL(const QString &, const ParamList &) override { return 0; }
    qint64 OpenQuery(const QString &, const ParamList &, const HeaderCallback &onHeader, const RowsCallback &onRows) override
    {
        onHeader(columns);
        QList<QVariantList> copy = rows;
        onRows(copy);
        return rows.size();
    }
    ParamList CallProc(const QString &, const ParamList &) override { return ParamList(); }

protected:
    void BeginTransaction() override {}
    void Commit() override {}
    void Rollback() override {}
};

// A dataset that owns its connection and is open on the given rows.
class MemoryDataSet
{
public:
    MemoryDataSet(const QList<ColumnDesc> &columns, const QList<QVariantList> &rows)
    {
        m_connection.columns = columns;
        m_connection.rows = rows;
        m_dataSet = std::make_unique<TAstaClientDataSet>(nullptr, &m_connection);
        m_dataSet->SetSQL(QStringLiteral("select 1"));
        m_dataSet->Open();
    }
    TAstaClientDataSet *get() const { return m_dataSet.get(); }

private:
    MemoryConnection m_connection;
    std::unique_ptr<TAstaClientDataSet> m_dataSet;
};
