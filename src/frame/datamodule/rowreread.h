#pragma once

#include "frame/datamodule/astaclientdataset.h"

// A row read again: the current row of `target` takes, column by column, the value of the same
// name in the first row of `fresh`; a column `fresh` lacks keeps its value. Nothing is written.
inline void ReplaceCurrentRowFrom(TAstaClientDataSet &target, const TAstaClientDataSet &fresh)
{
    QVariantList values;
    for (int i = 0; i < target.FieldCount(); ++i) {
        const TField *field = fresh.FindField(target.Field(i)->FieldName());
        values << (field ? field->Value() : target.CurrentValue(i));
    }
    target.ReplaceCurrentRow(values);
}
