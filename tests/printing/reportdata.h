#pragma once

// Datasets for report tests, filled from rows in memory through a scripted connection.
#include "frame/datamodule/astaclientdataset.h"
#include "printing/host/datasetrowsource.h"
#include "scriptedconnection.h"

#include <memory>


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
    // The dataset as the rows a report prints.
    RowSourcePtr rows() const { return RowSourceOf(m_dataSet.get()); }

private:
    ScriptedConnection m_connection;
    std::unique_ptr<TAstaClientDataSet> m_dataSet;
};
