#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the modal windows that code under test opens: every message box gets the given
// button and its text is recorded; any other modal dialog goes to onDialog (or is rejected).
class ModalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ModalWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok, QObject *parent = nullptr);

    QStringList texts;
    std::function<void(QWidget *dialog)> onDialog;

    void setAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void poll();

    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_handled;
};
