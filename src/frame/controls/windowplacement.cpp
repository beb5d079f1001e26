#include "frame/controls/windowplacement.h"

#include "frame/controls/everywidget.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

void TWindowPlacement::Keep(QWidget *window)
{
    if (!window || window->findChild<TWindowPlacement *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new TWindowPlacement(window);
}

void TWindowPlacement::KeepEveryWindow(QCoreApplication *application)
{
    TEveryWidget::Install(application, QStringLiteral("everyWindowPlacement"), [](QWidget *widget) {
        if (IsOwnWindow(widget))
            Keep(widget);
    });
}

bool TWindowPlacement::IsOwnWindow(const QWidget *widget)
{
    if (!widget->isWindow() || widget->objectName().isEmpty())
        return false;
    const Qt::WindowType type = widget->windowType();
    // Frameless windows (splash, login, progress) are placed by the program, not the user.
    if ((type != Qt::Window && type != Qt::Dialog) || widget->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    // The program's forms are its own classes (TfrmX, TdlgX); Qt's dialogs are not.
    return QLatin1String(widget->metaObject()->className()).startsWith(u'T');
}

TWindowPlacement::TWindowPlacement(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

QString TWindowPlacement::RegistryKey()
{
    return AppRegistryKey() + QStringLiteral("WindowPlacement");
}

void TWindowPlacement::Forget(const QString &windowName)
{
    // The registry keeps no empty values: an empty text reads as "none saved".
    Registry::writeValue(RegistryKey(), windowName, QString());
}

QSize TWindowPlacement::FreeArea(const QWidget *window)
{
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // The frame the window manager adds is not part of the size; leave room for it.
    return screen ? screen->availableGeometry().size() - QSize(16, 40) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TWindowPlacement::FitToContent(QWidget *window)
{
    if (!window)
        return;
    QSize wanted = window->size().expandedTo(window->sizeHint());
    wanted = wanted.boundedTo(FreeArea(window)).expandedTo(window->minimumSizeHint());
    if (wanted != window->size())
        window->resize(wanted);
}

TFitScrollArea::TFitScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

QSize TFitScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    // The whole content, plus room for a scroll bar should the screen be the smaller.
    const int bar = verticalScrollBar()->sizeHint().width();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(2 * frameWidth() + bar, 2 * frameWidth());
}

bool TWindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !m_window->isWindow())
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!m_shown) {
            m_shown = true;
            if (restore())
                break;
            if (m_window->windowState().testFlag(Qt::WindowMaximized)) {
                // Without a window manager nobody maximises the window: it takes the free area
                // itself (a window manager that does maximise it changes nothing by this).
                if (const QScreen *screen = m_window->screen())
                    m_window->setGeometry(screen->availableGeometry());
            } else {
                // Grids and lists are often filled while the window shows; fit once they are.
                FitToContent(m_window);
                QTimer::singleShot(0, this, [this] { FitToContent(m_window); });
            }
        }
        break;
    case QEvent::Hide:
    case QEvent::Close:
        if (m_shown)
            save();
        break;
    default:
        break;
    }
    return false;
}

bool TWindowPlacement::restore()
{
    const QString name = m_window->objectName();
    if (name.isEmpty())
        return false;
    const QByteArray saved = QByteArray::fromBase64(Registry::readValue(RegistryKey(), name).toString().toLatin1());
    // restoreGeometry moves a window whose saved place is off every screen back onto one.
    if (saved.isEmpty() || !m_window->restoreGeometry(saved))
        return false;
    // A size kept from a larger screen is made to fit this one.
    const QSize fitting = m_window->size().boundedTo(FreeArea(m_window)).expandedTo(m_window->minimumSizeHint());
    if (!m_window->isMaximized() && fitting != m_window->size())
        m_window->resize(fitting);
    return true;
}

void TWindowPlacement::save()
{
    const QString name = m_window->objectName();
    if (!name.isEmpty())
        Registry::writeValue(RegistryKey(), name, QString::fromLatin1(m_window->saveGeometry().toBase64()));
}
