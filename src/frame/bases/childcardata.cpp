#include "frame/bases/childcardata.h"

TfrmChildCarData::TfrmChildCarData(QWidget *parent)
    : TfrmMDIChildData(parent)
{
    setObjectName(QStringLiteral("frmChildCarData"));
}

void TfrmChildCarData::ApplyYardFilter(const QString &yardValue, const QString &yardName)
{
    Q_UNUSED(yardValue);
    Q_EMIT statusPanelText(4, QStringLiteral("Yard: %1").arg(yardName));
}

void TfrmChildCarData::SaveYardFilter()
{
}

void TfrmChildCarData::UpdateYardMenu(QMenu *yardMenu)
{
    Q_UNUSED(yardMenu);
}
