#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// The stay-on-top dialog shown while the server is paused or the connection is being restored:
// the user can only wait or leave. It closes with OK when the wait is over, with Abort from its
// button, never from its title bar, and frees itself once closed.
class TfrmWaiting : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmWaiting(QWidget *parent = nullptr);

    QLabel *txtMsg;
    QPushButton *btnExit;

    // "Reconnecting": the connection is gone; restarts the reconnect timer, which keeps trying.
    void SetReconnecting(QTimer *reconnectTimer);
    // "Server paused".
    void SetPaused();

    void done(int result) override;
};
