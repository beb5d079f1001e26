#pragma once

#include "printing/engine/rowsource.h"

#include <vector>

class TAstaClientDataSet;
class TField;

// A client dataset as the rows of a report; the dataset stays the caller's.
class DataSetRowSource : public ReportRowSource
{
public:
    explicit DataSetRowSource(TAstaClientDataSet *dataSet) : m_dataSet(dataSet) {}

    bool isOpen() const override;
    void first() override;
    void next() override;
    void prior() override;
    bool atEnd() const override;
    int rowNumber() const override;
    void seek(int row) override;
    int fieldIndex(const QString &name) const override;
    QVariant value(int field) const override;

private:
    TAstaClientDataSet *m_dataSet;
    mutable std::vector<TField *> m_fields;
};

// The dataset as a row source for ReportRenderer::setDataSet; null for no dataset.
RowSourcePtr RowSourceOf(TAstaClientDataSet *dataSet);
