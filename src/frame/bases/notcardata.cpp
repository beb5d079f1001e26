#include "notcardata.h"

TfrmNotCarData::TfrmNotCarData(QWidget *parent)
    : TfrmMDIChildData(parent)
{
    setObjectName(QStringLiteral("frmNotCarData"));
}
