#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The count-down box for messages the server broadcasts: it closes by itself when the time is
// up. One instance lives for the whole run and is reused.
class TfrmTimerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTimerDialog(QWidget *parent = nullptr);
    ~TfrmTimerDialog() override;

    QPlainTextEdit *memText;
    QLabel *lblTimer;
    QPushButton *btnCancel;
    QPushButton *btnRetry;
    QTimer *tmrCountDown;

    // Shows the text modally for the given seconds. Returns OK when the time ran out, Abort
    // from the button, Cancel when closed from the title bar.
    int ShowWithCountdown(const QString &text, int seconds);

    void done(int result) override;
    void reject() override;

private:
    void tmrCountDownTimer();

    int m_counter = 0;
};

// The run's count-down box (the first one made), or nullptr when none exists.
TfrmTimerDialog *frmTimerDialog();
