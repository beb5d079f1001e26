/*
 * Shows a wait notice whose text and title are set by SetReconnecting or SetPaused. Its done
 * override filters the results, so the box stays up until the exit button or other code ends it
 * with an accepted one.
 */
#include "frame/connection/waiting.h"

#include "frame/connection/modalresult.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmWaiting::TfrmWaiting(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint)
    , txtMsg(new QLabel(this))
    , btnExit(new QPushButton(QStringLiteral("E&xit Application"), this))
{
    setObjectName(QStringLiteral("frmWaiting"));
    // The dialog has to be created with new, and a pointer to it must not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    txtMsg->setObjectName(QStringLiteral("txtMsg"));
    txtMsg->setAlignment(Qt::AlignCenter);
    txtMsg->setWordWrap(true);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Keeps Enter from pressing Exit by default.
    btnExit->setAutoDefault(false);
    connect(btnExit, &QPushButton::clicked, this, [this] { done(ModalResult::Abort); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtMsg, 1);
    layout->addWidget(btnExit, 0, Qt::AlignHCenter);
    resize(380, 140);
}

void TfrmWaiting::SetReconnecting(QTimer *reconnectTimer)
{
    txtMsg->setText(QStringLiteral("Connection to Server was lost. \r\nWait until it restored or exit the application."));
    setWindowTitle(QStringLiteral("Reconnecting"));
    // With no timer, only the text and title change.
    if (reconnectTimer)
        reconnectTimer->start();
}

void TfrmWaiting::SetPaused()
{
    txtMsg->setText(QStringLiteral("Server was paused. \n\rWait until it resumed or exit the application."));
    setWindowTitle(QStringLiteral("Server paused"));
}

void TfrmWaiting::done(int result)
{
    // The title bar's close and Esc arrive as a rejection: the user must choose Exit or wait.
    if (result == QDialog::Rejected || result == ModalResult::Cancel)
        return;
    // Ok (1) and Abort (3) get here and close the box; 0 and 2 were dropped above.
    QDialog::done(result);
}
