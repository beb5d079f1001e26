/*
 * Shows a keyboard dialog for typing with a finger and links it to the text controls of a form. A
 * double-click on a watched control, or the Ctrl+K action, ends in EditWithVirtualKeyboard, which
 * copies the control's text into the dialog's Value, runs the dialog modally and writes the result
 * back. Within the dialog, Value travels into the memo when it is shown and back out only on OK.
 * The key buttons take no focus, so the memo keeps its caret while they send it key events.
 */
#include "inventory/virtualkeyboard.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/controls/formbuilder.h"
#include "frame/dialogs/smalldialogs.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Bigger than usual: the keys are pressed with a finger.
constexpr int kKeySize = 56;

} // namespace

TfrmVirtualKeyboard::TfrmVirtualKeyboard(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVirtualKeyboard"));
    setWindowTitle(QStringLiteral("Virtual Keyboard"));
    UseTouchFont(this, 14, 6);

    memoText = Named("memoText", new QPlainTextEdit(this));
    memoText->setAccessibleName(QStringLiteral("Text"));
    memoText->setFixedHeight(kKeySize * 2);

    auto *keys = new QVBoxLayout;
    const QStringList rows = {QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKL"),
                              QStringLiteral("ZXCVBNM")};
    for (const QString &row : rows) {
        auto *line = new QHBoxLayout;
        line->addStretch(1);
        for (QChar c : row)
            line->addWidget(addKey(this, QString(c), QString(c)));
        line->addStretch(1);
        keys->addLayout(line);
    }
    auto *signs = new QHBoxLayout;
    signs->addStretch(1);
    for (const char *sign : {"/", "(", ")", "!", "@", "#", "*", "-", "+"})
        signs->addWidget(addKey(this, QString::fromLatin1(sign), QString::fromLatin1(sign)));
    // "&&" shows one ampersand on the button and sends one.
    signs->addWidget(addKey(this, QStringLiteral("&&"), QStringLiteral("&")));
    signs->addStretch(1);
    keys->addLayout(signs);

    // Made by addKey like the letters, so it is in Keys and KeyFor finds it by a single blank. Its
    // numbered object name and its blank accessible name are then replaced, since a blank tells a
    // screen reader nothing.
    QPushButton *space = addKey(this, QStringLiteral("Space"), QStringLiteral(" "));
    space->setObjectName(QStringLiteral("btnSpace"));
    space->setAccessibleName(QStringLiteral("Space"));
    space->setMinimumWidth(kKeySize * 6);
    btnBack = NamedButton(this, "btnBack", QStringLiteral("Back"), QStringLiteral("Backspace"));
    btnEnter = NamedButton(this, "btnEnter", QStringLiteral("Enter"), QStringLiteral("Enter"));
    btnClearAll = NamedButton(this, "btnClearAll", QStringLiteral("Clear All"));
    btnOk = NamedButton(this, "btnOk", QStringLiteral("OK"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    // These three are not made by addKey, so they need the same focus rule here: a click must not
    // take the focus from the memo. They are not in Keys either.
    for (QPushButton *button : {btnBack, btnEnter, btnClearAll}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(kKeySize);
    }
    btnBack->setAccessibleName(QStringLiteral("Backspace"));
    btnEnter->setAccessibleName(QStringLiteral("Enter"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and an Enter that reaches
    // the dialog would then click one of them.
    for (QPushButton *button : {btnOk, btnCancel}) {
        button->setMinimumHeight(kKeySize);
        button->setAutoDefault(false);
    }
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnBack);
    bottom->addWidget(space, 1);
    bottom->addWidget(btnEnter);
    bottom->addWidget(btnClearAll);
    keys->addLayout(bottom);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memoText);
    layout->addLayout(keys);
    layout->addLayout(ButtonRow({}, {btnOk, btnCancel}));

    // Backspace has no character of its own, so the memo acts on the key code alone; Enter carries
    // a carriage return as its text.
    connect(btnBack, &QPushButton::clicked, this, [this] { SendKey(Qt::Key_Backspace, QString()); });
    connect(btnEnter, &QPushButton::clicked, this, [this] { SendKey(Qt::Key_Return, QStringLiteral("\r")); });
    // Empties the memo only. Value keeps the old text until OK, so Clear All followed by Cancel
    // changes nothing.
    connect(btnClearAll, &QPushButton::clicked, this, [this] {
        memoText->clear();
        memoText->setFocus();
    });
    connect(btnOk, &QPushButton::clicked, this, &TfrmVirtualKeyboard::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmVirtualKeyboard::reject);
}

// Numbers the key by its place in Keys, so "1" is btnKey1 and "Q" is btnKey11; a key inserted
// earlier shifts the names of those after it. The tool tip holds the sent text and is also what
// KeyFor compares, so it must not be used for other hints.
QPushButton *TfrmVirtualKeyboard::addKey(QWidget *parent, const QString &caption, const QString &sends)
{
    auto *key = new QPushButton(caption, parent);
    key->setObjectName(QStringLiteral("btnKey") + QString::number(Keys.size() + 1));
    key->setToolTip(sends);
    key->setAccessibleName(sends);
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoDefault(false);
    key->setMinimumSize(kKeySize, kKeySize);
    connect(key, &QPushButton::clicked, this, [this, sends] { SendKeys(sends); });
    Keys.append(key);
    return key;
}

// Compares the sent text exactly, case included: "A" finds a key, "a" finds none. The ampersand
// key is found by "&", not by its caption "&&".
QPushButton *TfrmVirtualKeyboard::KeyFor(const QString &text) const
{
    for (QPushButton *key : Keys) {
        if (key->toolTip() == text)
            return key;
    }
    return nullptr;
}

// sendEvent delivers at once and takes no ownership, so both events can live on the stack, and the
// memo has changed by the time this returns.
void TfrmVirtualKeyboard::SendKey(int key, const QString &text)
{
    memoText->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(memoText, &press);
    QApplication::sendEvent(memoText, &release);
}

// The leading :: picks the free function; the plain name would find this method instead.
void TfrmVirtualKeyboard::SendKeys(const QString &text)
{
    memoText->setFocus();
    ::SendKeys(text, memoText);
}

// Value and Title must be set before the dialog is shown, as they are read here. The caret starts
// at the beginning after setPlainText, so it is moved to the end for typing to continue the text.
void TfrmVirtualKeyboard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    memoText->setPlainText(Value);
    memoText->moveCursor(QTextCursor::End);
    setWindowTitle(Title.trimmed().isEmpty() ? QStringLiteral("Virtual Keyboard") : Title);
    memoText->setFocus();
}

// Value is set before the base call, so code run by the accepted signal already sees it. Text made
// of blanks or line breaks alone becomes empty.
void TfrmVirtualKeyboard::accept()
{
    Value = memoText->toPlainText().trimmed();
    QDialog::accept();
}

// With 14 and 6, a 9 point font becomes 15 and a 7 point font 14. A font sized in pixels reports
// -1 points and so gets the minimum.
void UseTouchFont(QWidget *window, int minPoints, int grow)
{
    QFont large = window->font();
    large.setPointSize(qMax(minPoints, large.pointSize() + grow));
    window->setFont(large);
}

// Null and disabled controls give false. A combo box passes even when it is not editable, because
// typed text can still choose one of its entries.
bool VirtualKeyboardEdits(const QWidget *control)
{
    if (!control || !control->isEnabled())
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(control))
        return !line->isReadOnly();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return !memo->isReadOnly();
    return qobject_cast<const QComboBox *>(control) != nullptr;
}

bool EditWithVirtualKeyboard(QWidget *control, QWidget *parent)
{
    // A line edit inside an editable combo box belongs to the box.
    if (auto *combo = qobject_cast<QComboBox *>(control ? control->parentWidget() : nullptr);
        combo && combo->lineEdit() == control)
        control = combo;
    // Null stops here too, so the code below can use the control without a test.
    if (!VirtualKeyboardEdits(control))
        return false;
    TfrmVirtualKeyboard keyboard(parent ? parent : control->window());
    keyboard.Title = control->toolTip();
    if (auto *line = qobject_cast<QLineEdit *>(control))
        keyboard.Value = line->text();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        keyboard.Value = memo->toPlainText();
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        keyboard.Value = combo->currentText();
    if (keyboard.exec() != QDialog::Accepted)
        return false;
    const QString value = keyboard.Value;
    // An empty text goes to a data field as null, not as an empty string; unbound controls just
    // get the empty text.
    const QVariant stored = value.isEmpty() ? QVariant() : QVariant(value);
    // The bound classes are asked before the plain Qt ones: a control that matches both must be
    // written through its field. Refresh follows Write so that the control shows what the field
    // now holds.
    if (auto *bound = qobject_cast<TDBEdit *>(control)) {
        bound->DataLink().Write(stored);
        bound->DataLink().Refresh();
    } else if (auto *line = qobject_cast<QLineEdit *>(control)) {
        line->setText(value);
    } else if (auto *boundMemo = qobject_cast<TDBMemo *>(control)) {
        boundMemo->DataLink().Write(stored);
        boundMemo->DataLink().Refresh();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        memo->setPlainText(value);
    } else if (auto *lookup = qobject_cast<TDBLookupCombo *>(control)) {
        // The list stores ids: a typed name chooses the entry of that name, if there is one.
        const int index = lookup->findText(value, Qt::MatchFixedString);
        // The match ignores case but needs the whole text, so "blue" finds "Blue" and "blu" finds
        // nothing. Without a match the old choice stays.
        if (index < 0)
            return false;
        lookup->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, so it is emitted by hand after
        // the index is set, for listeners to react as to a real pick.
        Q_EMIT lookup->activated(index);
    } else if (auto *boundCombo = qobject_cast<TDBComboBox *>(control)) {
        boundCombo->DataLink().Write(stored);
        boundCombo->DataLink().Refresh();
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        if (combo->isEditable())
            combo->setEditText(value);
        else if (const int index = combo->findText(value, Qt::MatchFixedString); index >= 0)
            combo->setCurrentIndex(index);
        else
            return false;
    }
    return true;
}

// The helper is a child of the form and goes with it. The focus connection names this object as
// its context, so it ends with the helper although the application lives on.
TFieldKeyboard::TFieldKeyboard(QWidget *form)
    : QObject(form)
    , m_form(form)
{
    actVirtualKeyboard = new QAction(QStringLiteral("&Keyboard"), form);
    actVirtualKeyboard->setObjectName(QStringLiteral("actVirtualKeyboard"));
    actVirtualKeyboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    actVirtualKeyboard->setShortcutContext(Qt::WindowShortcut);
    actVirtualKeyboard->setEnabled(false);
    form->addAction(actVirtualKeyboard);
    connect(actVirtualKeyboard, &QAction::triggered, this, [this] { EditFocused(); });
    // Focus moving to another window, or to none, leaves the action as it is. The test compares
    // top-level windows, so the form has to be one itself for the action to become enabled.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->window() == m_form)
            actVirtualKeyboard->setEnabled(watchedOf(now) != nullptr);
    });
}

// An editable combo box gets its mouse events in its inner line edit, which therefore needs the
// filter as well. That line edit must exist already: make the box editable before watching it.
void TFieldKeyboard::Watch(QWidget *control)
{
    m_controls.append(control);
    control->installEventFilter(this);
    if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    // A memo gets its mouse through its viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        area->viewport()->installEventFilter(this);
}

bool TFieldKeyboard::Watches(const QWidget *control) const
{
    return m_controls.contains(const_cast<QWidget *>(control));
}

// Climbs from the widget through its parents up to, but not including, the form. This is how a
// memo's viewport or the line edit in a combo box leads back to the control given to Watch.
QWidget *TFieldKeyboard::watchedOf(QWidget *widget) const
{
    for (QWidget *w = widget; w && w != m_form; w = w->parentWidget()) {
        if (m_controls.contains(w))
            return w;
    }
    return nullptr;
}

// Edited runs only after a value was taken, not after Cancel. It may be unset, and calling an
// empty std::function would throw.
bool TFieldKeyboard::edit(QWidget *control)
{
    if (!EditWithVirtualKeyboard(control, m_form))
        return false;
    if (Edited)
        Edited(control);
    return true;
}

bool TFieldKeyboard::EditFocused()
{
    QWidget *control = watchedOf(QApplication::focusWidget());
    return control && edit(control);
}

// The double-click is consumed even when the user cancels, so the control does not also select a
// word. The dialog runs inside this call, which returns once it is closed.
bool TFieldKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (QWidget *control = watchedOf(qobject_cast<QWidget *>(watched))) {
            edit(control);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
