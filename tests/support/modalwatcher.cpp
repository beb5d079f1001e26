/*
 * Polls for the active modal window on a timer, which keeps firing inside a blocking dialog's own
 * event loop, so the answer arrives while the code that opened it waits.
 */
#include "modalwatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>

ModalWatcher::ModalWatcher(QMessageBox::StandardButton answer, QObject *parent)
    : QObject(parent)
    , m_answer(answer)
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::poll);
    m_timer.start();
}

void ModalWatcher::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == m_handled)
        return;
    // Only one window is remembered: once a dialog opened over this one has been handled and
    // hides, this one counts as new and reaches onDialog again.
    m_handled = modal;
    // A window shown again (the one preview window, say) is a new dialog to answer.
    modal->installEventFilter(this);
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        texts << box->text();
        titles << box->windowTitle();
        QAbstractButton *button = box->button(m_answer);
        // With Ok set, a Yes/No box has no such button, so its first listed button is clicked.
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
        return;
    }
    if (onDialog)
        onDialog(modal);
    else if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
}

bool ModalWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_handled && event->type() == QEvent::Hide) {
        watched->removeEventFilter(this);
        m_handled = nullptr;
    }
    return QObject::eventFilter(watched, event);
}
