/*
 * Reads single settings from the login pool's row that the data module already holds, without
 * running a query.
 */
#include "inventory/poolsettings.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

namespace {

// Returns null for a missing, closed or empty dataset, an unknown column and a null value alike,
// so callers need one test for their default. The pointer belongs to the dataset.
const TField *poolField(TdmMain *dataModule, const char *column)
{
    if (!dataModule || !dataModule->qryPool || !dataModule->qryPool->Active() || dataModule->qryPool->IsEmpty())
        return nullptr;
    const TField *field = dataModule->qryPool->FindField(QString::fromLatin1(column));
    return field && !field->IsNull() ? field : nullptr;
}

} // namespace

double PoolNumber(TdmMain *dataModule, const char *column)
{
    const TField *field = poolField(dataModule, column);
    return field ? field->Value().toDouble() : 0;
}

QString PoolText(TdmMain *dataModule, const char *column)
{
    const TField *field = poolField(dataModule, column);
    return field ? field->AsString() : QString();
}

TPhotoCounts PoolPhotoCounts(TdmMain *dataModule)
{
    return {int(PoolNumber(dataModule, "img_photos_x")), int(PoolNumber(dataModule, "img_photos_y")),
            int(PoolNumber(dataModule, "img_photos_z"))};
}
