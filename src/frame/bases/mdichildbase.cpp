#include "mdichildbase.h"

#include <QCloseEvent>

TfrmMDIChildBase::TfrmMDIChildBase(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMDIChildBase"));
    setWindowTitle(QStringLiteral("CaptionBase"));
}

void TfrmMDIChildBase::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
