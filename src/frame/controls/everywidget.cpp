#include "frame/controls/everywidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

void TEveryWidget::Install(QCoreApplication *application, const QString &name, TAttach attach)
{
    if (!application || application->findChild<TEveryWidget *>(name, Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new TEveryWidget(application, name, std::move(attach)));
}

TEveryWidget::TEveryWidget(QCoreApplication *application, const QString &name, TAttach attach)
    : QObject(application)
    , m_attach(std::move(attach))
{
    setObjectName(name);
}

bool TEveryWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Polish comes before the first show, so that what is attached then also sees that show; a
    // widget named or flagged only after its polish is caught by the show.
    if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && watched->isWidgetType())
        m_attach(static_cast<QWidget *>(watched));
    return false;
}
