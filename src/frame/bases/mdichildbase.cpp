/*
 * Supplies the defaults of a tab window: delete hooks that do nothing until a list overrides them,
 * and a close request that is refused so the window stays with its tab.
 */
#include "frame/bases/mdichildbase.h"

#include <QCloseEvent>

TfrmMDIChildBase::TfrmMDIChildBase(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMDIChildBase"));
    setWindowTitle(QStringLiteral("CaptionBase"));
}

void TfrmMDIChildBase::BeforeDeleteRecord(const QString &key)
{
    Q_UNUSED(key)
}

void TfrmMDIChildBase::AfterDeleteRecord(const QString &key)
{
    Q_UNUSED(key)
}

void TfrmMDIChildBase::AfterDeleteCommitted(const QString &key)
{
    Q_UNUSED(key);
}

void TfrmMDIChildBase::AddGridHighlight(TArrayOfGridHighlights &rules, const TksGridHighLight &rule)
{
    rules.append(rule);
}

void TfrmMDIChildBase::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
