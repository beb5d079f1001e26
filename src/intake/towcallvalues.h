#pragma once

#include "frame/bases/childcarvalues.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QVariant>

// The tow call editor's reading of its values, shared by its units.
namespace TowCallValues {

// Nothing, null or blank text.
inline bool empty(const QVariant &v)
{
    return ChildCarValues::isBlankValue(v);
}

inline bool editing(const TAstaClientDataSet *data)
{
    return data->Active() && data->isEditing();
}

} // namespace TowCallValues
