#include "mdichilddata.h"

#include "datamodule/astaclientdataset.h"

TfrmMDIChildData::TfrmMDIChildData(QWidget *parent)
    : TfrmMDIChildBase(parent)
    , adsMaster(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmMDIChildData"));
    adsMaster->setObjectName(QStringLiteral("adsMaster"));
}
