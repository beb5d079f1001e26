#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// "Virtual Keyboard": an on-screen keyboard for touch screens at the yard. Each key types into
// the keyboard's memo as key events, as a real key press would, so the memo keeps the focus and
// its caret. The caller sets Value and Title, shows it modally and, on OK, takes the
// trimmed Value. Every key is a plain push button with its sent text as hint and accessible
// name, so screen readers and automation tools see it like any other control.
class TfrmVirtualKeyboard : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVirtualKeyboard(QWidget *parent = nullptr);

    QString Value;
    QString Title;

    QPlainTextEdit *memoText;
    QList<QPushButton *> Keys; // the text keys, in the order they are laid out
    QPushButton *btnBack;
    QPushButton *btnEnter;
    QPushButton *btnClearAll;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The key that sends text; null when there is none.
    QPushButton *KeyFor(const QString &text) const;

    // Types the text at the memo's caret as key presses.
    void SendKeys(const QString &text);
    void SendKey(int key, const QString &text);

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *addKey(QWidget *parent, const QString &caption, const QString &sends);
};

class QWidget;

// The touch screens of check-in: the window's font at least minPoints, else grown by grow points.
void UseTouchFont(QWidget *window, int minPoints, int grow);

// Edits a text control with the keyboard: starts from the control's text, titled with its
// hint; on OK writes the value into the control (its data field for bound controls). A lookup
// list takes the value only when it names one of its entries. Returns whether the value was
// taken; false for a control that holds no text.
bool EditWithVirtualKeyboard(QWidget *control, QWidget *parent = nullptr);
// Whether the keyboard can edit the control.
bool VirtualKeyboardEdits(const QWidget *control);

class QAction;

// The field keyboard of a form: double-clicking one of its watched text controls, or its
// "&Keyboard" action (Ctrl+K) while one of them has the focus, edits that control with the
// keyboard. The action is enabled only while a watched control has the focus.
class TFieldKeyboard : public QObject
{
    Q_OBJECT

public:
    explicit TFieldKeyboard(QWidget *form);

    QAction *actVirtualKeyboard;

    void Watch(QWidget *control);
    bool Watches(const QWidget *control) const;
    // Edits the watched control that has the focus; false when none has it or on Cancel.
    bool EditFocused();
    // After a control took a value.
    std::function<void(QWidget *control)> Edited;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *watchedOf(QWidget *widget) const;
    bool edit(QWidget *control);

    QWidget *m_form;
    QList<QWidget *> m_controls;
};
