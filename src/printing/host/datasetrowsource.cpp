/*
 * Lets the report engine walk a client dataset as rows. Movement goes straight to the dataset's
 * own cursor, while fieldIndex turns a column name into a small number that value later resolves.
 */
#include "printing/host/datasetrowsource.h"

#include "frame/datamodule/astaclientdataset.h"

bool DataSetRowSource::isOpen() const
{
    return m_dataSet->Active();
}

void DataSetRowSource::first()
{
    m_dataSet->First();
}

void DataSetRowSource::next()
{
    m_dataSet->Next();
}

void DataSetRowSource::prior()
{
    m_dataSet->Prior();
}

bool DataSetRowSource::atEnd() const
{
    return m_dataSet->Eof();
}

int DataSetRowSource::rowNumber() const
{
    return m_dataSet->Active() ? m_dataSet->RecNo() : 0;
}

void DataSetRowSource::seek(int row)
{
    m_dataSet->SetRecNo(row);
}

int DataSetRowSource::fieldIndex(const QString &name) const
{
    TField *field = m_dataSet->Active() ? m_dataSet->FindField(name) : nullptr;
    if (!field)
        return -1;
    // Entries are only appended, so an index once handed out keeps its meaning and a repeated name
    // gets its first index.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i] == field)
            return int(i);
    }
    m_fields.push_back(field);
    return int(m_fields.size()) - 1;
}

QVariant DataSetRowSource::value(int field) const
{
    // The -1 of an unknown column ends here as an invalid QVariant.
    if (field < 0 || size_t(field) >= m_fields.size())
        return QVariant();
    return m_fields[size_t(field)]->Value();
}

RowSourcePtr RowSourceOf(TAstaClientDataSet *dataSet)
{
    return dataSet ? std::make_shared<DataSetRowSource>(dataSet) : nullptr;
}
