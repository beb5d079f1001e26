#include "inventory/poolsettings.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

double PoolNumber(TdmMain *dataModule, const char *column)
{
    if (!dataModule || !dataModule->qryPool || !dataModule->qryPool->Active() || dataModule->qryPool->IsEmpty())
        return 0;
    const TField *field = dataModule->qryPool->FindField(QString::fromLatin1(column));
    return field && !field->IsNull() ? field->Value().toDouble() : 0;
}

TPhotoCounts PoolPhotoCounts(TdmMain *dataModule)
{
    return {int(PoolNumber(dataModule, "img_photos_x")), int(PoolNumber(dataModule, "img_photos_y")),
            int(PoolNumber(dataModule, "img_photos_z"))};
}
