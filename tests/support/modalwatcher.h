#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Answers the modal windows that code under test opens: every message box gets the given
// button and its text is recorded; any other modal dialog goes to onDialog (or is rejected).
class ModalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ModalWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok, QObject *parent = nullptr);

    QStringList texts;
    // The captions of the message boxes, beside their texts.
    QStringList titles;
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

// Runs work once the modal window shows, from inside the window's own loop, so that the
// watcher answers what the work opens; other modal dialogs go to other (else they are
// rejected). The caller then runs the window (its Execute). A check that fails inside work
// leaves it early, before the step that would close the window: the window is closed then, so
// that the test ends with its failure instead of waiting for its time limit.
inline void RunWhenShown(ModalWatcher &watcher, QWidget &window, const std::function<void()> &work,
                         const std::function<void(QWidget *)> &other = {})
{
    auto started = std::make_shared<bool>(false);
    QPointer<QWidget> target = &window;
    watcher.onDialog = [target, work, started, other](QWidget *dialog) {
        if (dialog != target)
            return other ? other(dialog) : qobject_cast<QDialog *>(dialog)->reject();
        if (!*started) {
            *started = true;
            QTimer::singleShot(0, target, [target, work] {
                work();
                if (QTest::currentTestFailed() && target && target->isVisible()) {
                    if (auto *dialog = qobject_cast<QDialog *>(target.data()))
                        dialog->reject();
                    else
                        target->close();
                }
            });
        }
    };
}
