/*
 * Keeps one progress window for a running update and lets callers change its texts and gauge
 * through free functions. ShowUpdateProgress makes the window on its first call; the other
 * functions reach it through one shared guarded pointer and do nothing, or report null or false,
 * when there is none. So code that downloads or installs can report its progress without first
 * asking whether a window is up. Each change of text or gauge is painted at once, so it shows even
 * when the caller goes on working without returning to the event loop.
 */
#include "frame/update/updateprogress.h"

#include "frame/startup/splash.h"
#include "frame/startup/startup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Turns null by itself when the window is deleted, which closing it brings about
// (WA_DeleteOnClose). The null tests below therefore hold after a close too, and the next
// ShowUpdateProgress makes a new window.
QPointer<TfrmClientUpdate> g_window;

// The C locale leaves out group separators by default, so the default number options are set to
// bring them back. 1234567 becomes "1,234,567", padded on the left with three spaces to 12
// characters.
QString byteCount(qint64 bytes)
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(bytes).rightJustified(12);
}

// repaint() draws before it returns, while update() would wait for the event loop.
void repaintNow()
{
    if (g_window)
        g_window->repaint();
}

} // namespace

TfrmClientUpdate::TfrmClientUpdate(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , imgPicture(new QLabel(this))
    , lblWaiting(new QLabel(QStringLiteral("Waiting for update information..."), this))
    , lblMsg2(new QLabel(QStringLiteral("File 1 of 1"), this))
    , lblReceived(new QLabel(this))
    , lblMessage(new QLabel(this))
    , PB(new QProgressBar(this))
    , lblMemo(new QLabel(QStringLiteral("A newer version of the program is being installed. No action is needed: "
                                        "the program restarts by itself when the update is done."),
                         this))
{
    setObjectName(QStringLiteral("frmClientUpdate"));
    setWindowTitle(QStringLiteral("Update process"));
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    QPixmap picture(360, 72);
    {
        // The inner scope ends the painter before the pixmap is handed to the label; a pixmap
        // should not be copied while it is still being painted on.
        QPainter painter(&picture);
        PaintBrandBackground(painter, picture.rect());
    }
    imgPicture->setPixmap(picture);
    imgPicture->setScaledContents(true);
    imgPicture->setMinimumHeight(picture.height());
    lblWaiting->setObjectName(QStringLiteral("lblWaiting"));
    lblMsg2->setObjectName(QStringLiteral("lblMsg2"));
    lblReceived->setObjectName(QStringLiteral("lblReceived"));
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    PB->setObjectName(QStringLiteral("PB"));
    PB->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: yellow; }"));
    lblMemo->setObjectName(QStringLiteral("lblMemo"));
    lblMemo->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    for (QWidget *w : {static_cast<QWidget *>(imgPicture), static_cast<QWidget *>(lblWaiting),
                       static_cast<QWidget *>(lblMsg2), static_cast<QWidget *>(lblReceived),
                       static_cast<QWidget *>(PB), static_cast<QWidget *>(lblMessage),
                       static_cast<QWidget *>(lblMemo)})
        layout->addWidget(w);
    setMinimumWidth(360);
}

void ShowUpdateProgress(const QString &message)
{
    if (!g_window) {
        g_window = new TfrmClientUpdate;
        g_window->setAttribute(Qt::WA_DeleteOnClose);
        // The window is not shown yet, so its size is settled here; both ways of placing it below
        // use that height.
        g_window->adjustSize();
        if (TfrmSplash *splash = frmSplash(); splash && splash->isVisible()) {
            g_window->resize(splash->width(), g_window->height());
            g_window->move(splash->x(), splash->y() + splash->frameGeometry().height());
        } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            g_window->move(screen->availableGeometry().center() - g_window->rect().center());
        }
    }
    g_window->lblMessage->setText(message);
    g_window->show();
    repaintNow();
}

void UpdateProgressBytes(qint64 received, qint64 total)
{
    if (!g_window)
        return;
    TfrmClientUpdate *w = g_window;
    const bool idle = received == 0 && total == 0;
    w->lblReceived->setVisible(!idle);
    w->PB->setVisible(!idle && total > 0);
    w->lblMessage->setVisible(!idle);
    w->lblWaiting->setVisible(true);
    w->lblMsg2->setVisible(true);
    if (!idle) {
        if (total <= 0) {
            w->lblReceived->setText(QStringLiteral("Received: %1 bytes").arg(byteCount(received)));
        } else {
            w->lblReceived->setText(QStringLiteral("Total: %1 bytes").arg(byteCount(total)));
            // The gauge counts thousandths, so totals beyond the range of int still fit: 512 of
            // 2048 bytes gives 250. A received count above the total is held at 1000.
            w->PB->setRange(0, 1000);
            w->PB->setValue(int(qBound(qint64(0), received * 1000 / total, qint64(1000))));
        }
    }
    repaintNow();
}

void UpdateProgressStatus(const QString &status, const QString &fileLine)
{
    if (!g_window)
        return;
    g_window->lblWaiting->setText(status);
    g_window->lblMsg2->setText(fileLine);
    repaintNow();
}

void SetUpdateProgressMessage(const QString &text)
{
    if (!g_window || text.isEmpty())
        return;
    g_window->lblMessage->setText(text);
    repaintNow();
}

bool IsUpdateProgressShowing()
{
    // close() leaves the deletion to the event loop, so the pointer can outlive the close for a
    // while; visibility settles the answer.
    return g_window && g_window->isVisible();
}

void CloseUpdateProgress()
{
    if (g_window)
        g_window->close();
}

TfrmClientUpdate *UpdateProgressWindow()
{
    return g_window;
}
