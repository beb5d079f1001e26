#include "frame/controls/windowplacement.h"

#include "frame/controls/everywidget.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <optional>

void TWindowPlacement::Keep(QWidget *window)
{
    if (!window || window->findChild<TWindowPlacement *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new TWindowPlacement(window);
}

void TWindowPlacement::FitCentred(QWidget *window, Centre centre)
{
    if (!window || window->findChild<TWindowPlacement *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new TWindowPlacement(window, centre);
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
    return OwnClassName(widget->metaObject()).startsWith(u'T');
}

TWindowPlacement::TWindowPlacement(QWidget *window, std::optional<Centre> centre)
    : QObject(window)
    , m_window(window)
    , m_centre(centre)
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
        if (m_centre && m_shown) {
            centre();
        } else if (!m_shown) {
            m_shown = true;
            if (!m_centre && restore())
                break;
            if (m_window->windowState().testFlag(Qt::WindowMaximized)) {
                maximize();
            } else {
                // Grids and lists are often filled while the window shows; fit once they are.
                FitToContent(m_window);
                if (m_centre)
                    centre();
                QTimer::singleShot(0, this, [this] {
                    const QSize before = m_window ? m_window->size() : QSize();
                    FitToContent(m_window);
                    if (m_centre && m_window && m_window->size() != before)
                        centre();
                });
            }
        }
        break;
    case QEvent::Hide:
    case QEvent::Close:
        if (m_shown && !m_centre)
            save();
        break;
    default:
        break;
    }
    return false;
}

namespace {

// A place kept as "place:left,top,width,height,maximised": the frame's top left corner and
// the window's own size. Kept as a window system gives them back to move() and resize(): a
// place kept as the inside's corner (saveGeometry's) was read back on some window systems as the
// frame's, and the window came up a title bar lower at every start.
const QLatin1String kPlacePrefix("place:");

struct TPlace
{
    QRect frame; // top left: the frame's; size: the window's own
    bool maximized = false;
};

std::optional<TPlace> parsePlace(const QString &text)
{
    if (!text.startsWith(kPlacePrefix))
        return std::nullopt;
    const QStringList parts = text.mid(kPlacePrefix.size()).split(QLatin1Char(','));
    if (parts.size() != 5)
        return std::nullopt;
    int values[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        values[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return TPlace{QRect(values[0], values[1], values[2], values[3]), values[4] != 0};
}

// The window's title lies on a screen: some of its top strip can be grabbed.
bool onSomeScreen(const QRect &frame)
{
    const QRect title(frame.x(), frame.y(), frame.width(), 24);
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect shared = screen->availableGeometry().intersected(title);
        if (shared.width() >= 40 && shared.height() >= 8)
            return true;
    }
    return false;
}

} // namespace

void TWindowPlacement::maximize()
{
    m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    // Without a window manager nobody maximises the window: it takes the free area itself (a
    // window manager that does maximise it changes nothing by this). Placing it drops the
    // state, which it keeps, so the next start maximises it again.
    const QScreen *screen = m_window->screen();
    if (screen && m_window->geometry() != screen->availableGeometry()) {
        m_window->setGeometry(screen->availableGeometry());
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    }
}

void TWindowPlacement::centre()
{
    if (!m_window || m_window->isMaximized())
        return;
    QRect area;
    if (*m_centre == Centre::OnMainWindow) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (const QWidget *window : windows) {
            if (window != m_window && window->isVisible() && qobject_cast<const QMainWindow *>(window)) {
                area = window->frameGeometry();
                break;
            }
        }
    }
    if (area.isEmpty()) {
        const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    const QSize frame = m_window->frameGeometry().size();
    m_window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

bool TWindowPlacement::restore()
{
    const QString name = m_window->objectName();
    if (name.isEmpty())
        return false;
    const QString text = Registry::readValue(RegistryKey(), name).toString();
    if (const std::optional<TPlace> place = parsePlace(text)) {
        // A place off every screen (a screen since removed) is not used.
        if (!onSomeScreen(place->frame))
            return false;
        m_window->setWindowState(m_window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        // A size kept from a larger screen is made to fit this one.
        m_window->resize(place->frame.size().boundedTo(FreeArea(m_window)).expandedTo(m_window->minimumSizeHint()));
        m_window->move(place->frame.topLeft());
        if (place->maximized)
            maximize();
        return true;
    }
    // A place kept by an earlier version of the program.
    const QByteArray saved = QByteArray::fromBase64(text.toLatin1());
    // restoreGeometry moves a window whose saved place is off every screen back onto one.
    if (saved.isEmpty() || !m_window->restoreGeometry(saved))
        return false;
    const QSize fitting = m_window->size().boundedTo(FreeArea(m_window)).expandedTo(m_window->minimumSizeHint());
    if (!m_window->isMaximized() && fitting != m_window->size())
        m_window->resize(fitting);
    return true;
}

void TWindowPlacement::save()
{
    const QString name = m_window->objectName();
    if (name.isEmpty())
        return;
    const bool maximized = m_window->isMaximized() || m_window->isFullScreen();
    QRect frame(m_window->pos(), m_window->size());
    if (maximized && m_window->normalGeometry().isValid()) {
        // The place it goes back to when no longer maximised, by the frame's corner.
        const QRect normal = m_window->normalGeometry();
        const QPoint border = m_window->geometry().topLeft() - m_window->frameGeometry().topLeft();
        frame = QRect(normal.topLeft() - border, normal.size());
    }
    Registry::writeValue(RegistryKey(), name,
                         QString(QString(kPlacePrefix) + QStringLiteral("%1,%2,%3,%4,%5")
                                            .arg(frame.x())
                                            .arg(frame.y())
                                            .arg(frame.width())
                                            .arg(frame.height())
                                            .arg(maximized ? 1 : 0)));
}
