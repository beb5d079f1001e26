/*
 * Draws the brand picture and shows it in a frameless dialog with the program name, version and
 * connection. Each show event calls the virtual FormShow, which refills the labels from the
 * start-up settings and lets TfrmSplash add its marking of test servers. A click, Esc and the
 * timer all end in CloseSplash. The timer is set up but not started here, so whoever shows the
 * splash must start it if it is to close unaided.
 */
#include "frame/startup/splash.h"

#include "frame/startup/startupsettings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

void PaintBrandBackground(QPainter &painter, const QRect &rect, bool withYard)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(rect.topLeft(), rect.bottomLeft());
    sky.setColorAt(0.0, QColor(0x1d, 0x3b, 0x5c));
    sky.setColorAt(0.65, QColor(0x2f, 0x6a, 0x96));
    sky.setColorAt(1.0, QColor(0x8c, 0x9a, 0xa6));
    painter.fillRect(rect, sky);
    if (!withYard) {
        // Each way out needs its own restore, or the caller's painter would keep the changed
        // state.
        painter.restore();
        return;
    }

    // A row of vehicle outlines along the bottom: the yard.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    // At the splash size of 550 by 285, base is 284 - 31 = 253 and each car is 78 wide with h =
    // 19. Steps of 97 from x = 10 give five cars; a sixth at 495 would end at 573, beyond the
    // right edge.
    const int base = rect.bottom() - rect.height() / 9;
    const int carWidth = qMax(60, rect.width() / 7);
    for (int x = rect.left() + 10; x + carWidth < rect.right(); x += carWidth + carWidth / 4) {
        QPainterPath car;
        const int h = carWidth / 4;
        car.addRoundedRect(QRectF(x, base - h, carWidth, h * 0.6), 4, 4);
        car.addRoundedRect(QRectF(x + carWidth * 0.22, base - h * 1.45, carWidth * 0.5, h * 0.55), 6, 6);
        painter.drawPath(car);
        painter.drawEllipse(QPointF(x + carWidth * 0.22, base - h * 0.35), h * 0.22, h * 0.22);
        painter.drawEllipse(QPointF(x + carWidth * 0.78, base - h * 0.35), h * 0.22, h * 0.22);
    }
    painter.restore();
}

TfrmSplashBase::TfrmSplashBase(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
    , lblConnection(new QLabel(this))
    , fclProgram(new QLabel(this))
    , lblVersion(new QLabel(this))
    , tmrClose(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(550, 285);
    lblConnection->setObjectName(QStringLiteral("lblConnection"));
    fclProgram->setObjectName(QStringLiteral("fclProgram"));
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    tmrClose->setObjectName(QStringLiteral("tmrClose"));

    QFont programFont = font();
    programFont.setPointSize(34);
    programFont.setBold(true);
    fclProgram->setFont(programFont);
    fclProgram->setStyleSheet(QStringLiteral("color: white;"));
    fclProgram->setGeometry(30, 40, 490, 70);
    lblVersion->setStyleSheet(QStringLiteral("color: white;"));
    lblVersion->setGeometry(34, 110, 300, 20);
    lblConnection->setGeometry(30, 150, 490, 22);
    lblConnection->setContentsMargins(4, 0, 4, 0);

    // The labels cover part of the picture, so their mouse presses go through eventFilter and
    // close the splash too.
    for (QLabel *label : {lblConnection, fclProgram, lblVersion})
        label->installEventFilter(this);

    tmrClose->setInterval(2500);
    tmrClose->setSingleShot(true);
    connect(tmrClose, &QTimer::timeout, this, &TfrmSplashBase::CloseSplash);
}

void TfrmSplashBase::ShowAbout(const std::function<TfrmSplashBase *()> &formClass)
{
    // The factory must return a heap object that nothing else deletes, since it is freed here once
    // exec returns.
    std::unique_ptr<TfrmSplashBase> about(formClass());
    about->Tag = 1;
    about->exec();
}

void TfrmSplashBase::showEvent(QShowEvent *event)
{
    // Filling the labels here instead of in the constructor lets the call reach a derived FormShow
    // and picks up settings changed since construction.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmSplashBase::FormShow()
{
    lblConnection->setText(QStringLiteral("Host: %1   -   Port: %2").arg(GetServerHost()).arg(GetServerPort()));
    fclProgram->setText(GetAppName());
    lblVersion->setText(QStringLiteral("Version: ") + GetAppVersion());
}

void TfrmSplashBase::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBrandBackground(painter, rect());
}

void TfrmSplashBase::mousePressEvent(QMouseEvent *)
{
    CloseSplash();
}

void TfrmSplashBase::keyPressEvent(QKeyEvent *event)
{
    // Handled before QDialog sees it, because its own Esc handling would neither stop the timer
    // nor set Tag.
    if (event->key() == Qt::Key_Escape) {
        CloseSplash();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmSplashBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        CloseSplash();
        // Consuming the press keeps it from travelling on to the dialog and closing it a second
        // time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSplashBase::CloseSplash()
{
    // Tag is set before close() so that code reacting to the closing already sees 1, and stopping
    // the timer prevents a later timeout from calling this again.
    Tag = 1;
    tmrClose->stop();
    close();
}

TfrmSplash::TfrmSplash(QWidget *parent)
    : TfrmSplashBase(parent)
{
}

void TfrmSplash::FormShow()
{
    // The base version must run first, because the test below reads the label text it sets.
    TfrmSplashBase::FormShow();
    // Matches the letters anywhere and in either case, so a host named "test-srv" turns the label
    // yellow. Both looks are set explicitly, so showing the splash again for another server undoes
    // the marking.
    const bool testServer = lblConnection->text().toUpper().contains(QLatin1String("TEST"));
    lblConnection->setAutoFillBackground(testServer);
    lblConnection->setStyleSheet(testServer ? QStringLiteral("background: yellow; color: black;")
                                            : QStringLiteral("background: transparent; color: white;"));
}

void TfrmSplash::SetRemoteAddress(const QString &address)
{
    lblConnection->setToolTip(QStringLiteral("Host IP: %1").arg(address));
}
