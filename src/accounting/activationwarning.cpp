#include "accounting/activationwarning.h"

#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

TActivationWarning::TActivationWarning(QWidget *window, std::function<bool()> when, QString text)
    : QObject(window)
    , m_window(window)
    , m_when(std::move(when))
    , m_text(std::move(text))
{
    window->installEventFilter(this);
    // Where an activation comes from: whether the last other window that had the focus was a
    // message box of this window's (judged while it exists; a box is gone once answered).
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        if (!now || now == m_window->windowHandle())
            return;
        const QWidget *box = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowHandle() == now)
                box = qobject_cast<QMessageBox *>(top);
        m_fromOwnBox = box && box->parentWidget() && (box->parentWidget() == m_window || m_window->isAncestorOf(box->parentWidget()));
    });
}

bool TActivationWarning::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate && !m_showing) {
        const bool ownBox = m_fromOwnBox;
        m_fromOwnBox = false;
        if (!ownBox && m_when && m_when())
            // After the activation is through, so that the box does not open inside it.
            QTimer::singleShot(0, this, [this] {
                if (!m_window->isVisible() || m_showing)
                    return;
                m_showing = true;
                Interaction().Warn(m_window, QStringLiteral("Warning"), m_text);
                m_showing = false;
            });
    }
    return QObject::eventFilter(watched, event);
}
