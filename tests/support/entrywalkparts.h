#pragma once

// The parts of the entry walker its two files share: how it finds buttons, grids and the pages
// they are on, and what it reads in the texts the user sees. For entrywalk.cpp and
// entrywindows.cpp only.
#include "entrywalk.h"

#include "appserverprocess.h"
#include "programclient.h"
#include "testwaits.h"
#include "common/zexception.h"
#include "frame/bases/mdichilddata.h"
#include "frame/bases/notcardata.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/startup/zeltoapplication.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>


namespace EntryWalking {

// With ZELTO_ENTRY_TRACE set, each step of the walk as a line of the test's output.
inline void trace(const QString &line)
{
    static const bool on = qEnvironmentVariableIsSet("ZELTO_ENTRY_TRACE");
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    if (on)
        qInfo().noquote() << "walk:" << clock.elapsed() << line;
}

inline QString plain(QString caption)
{
    caption.remove(u'&');
    return caption.simplified();
}

// The name an entry of a button goes by: its caption, else (none, or only dots as the small
// "..." buttons beside a field have, several to a window) the button's own name.
inline QString buttonName(const QAbstractButton *button)
{
    const QString caption = plain(button->text());
    const bool words = std::any_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    return words ? caption : button->objectName();
}

inline QString classOf(const QObject *object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

// Texts that say an entry has no window yet.
inline const QStringList kNoWindowYet{QStringLiteral("Not Implemented"), QStringLiteral("not implemented"),
                               QStringLiteral("not part of this version"), QStringLiteral("Not available yet"),
                               QStringLiteral("no window for it")};

// The database's and the server's own error texts, as a user would see them.
inline const QRegularExpression &databaseText()
{
    static const QRegularExpression text(
        QStringLiteral("SQLSTATE|syntax error|(function|relation|column|operator|type|schema|table|view|sequence|constraint)\\b[^\\n]* does not exist|violates|permission denied|invalid input syntax|value too long for type|"
                       "more than one row returned|division by zero|current transaction is aborted|missing FROM-clause|is ambiguous|"
                       "must appear in the GROUP BY|query returned no rows|returned more than one row|Malformed request|Internal server error|"
                       "No SQL statement"),
        QRegularExpression::CaseInsensitiveOption);
    return text;
}

// Questions a user answers No: what deletes, sends or leaves.
inline bool declines(const QString &question)
{
    static const QRegularExpression no(
        QStringLiteral("delet|remov|\\bsend|e-?mail|\\bmail|\\bfax|\\bvoid|purge|erase|undo|cancel|overwrite|\\bexit|\\bquit|log ?out|"
                       "clear|reset|close the|end the|abandon"),
        QRegularExpression::CaseInsensitiveOption);
    return no.match(question).hasMatch();
}

// Whether the widget belongs to the root window (a tab window is no window of its own).
inline bool inWindow(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == root)
            return true;
        if (w->isWindow())
            return false;
    }
    return false;
}

// Whether a widget of the root can be reached by the user: shown, or on a page of a tab widget
// whose tab is there to click.
inline bool reachable(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *w = widget; w && w != root; w = w->parentWidget()) {
        if (w->isWindow())
            return false;
        if (!w->isHidden())
            continue;
        const auto *stack = qobject_cast<const QStackedWidget *>(w->parentWidget());
        const auto *tabs = stack ? qobject_cast<const QTabWidget *>(stack->parentWidget()) : nullptr;
        const int index = tabs ? tabs->indexOf(const_cast<QWidget *>(w)) : -1;
        if (index < 0 || !tabs->isTabEnabled(index) || !tabs->isTabVisible(index))
            return false;
    }
    return true;
}

// Brings the pages the widget is on to the front, as the user clicks their tabs.
inline void showPages(QWidget *widget, QWidget *root)
{
    QList<QPair<QTabWidget *, QWidget *>> pages;
    for (QWidget *w = widget; w && w != root; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->currentWidget() != w)
            pages.prepend({tabs, w});
    }
    for (const auto &[tabs, page] : pages) {
        const int index = tabs->indexOf(page);
        QTabBar *bar = tabs->tabBar();
        if (bar->isVisible())
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        else
            tabs->setCurrentIndex(index);
    }
}

// A part of a compound control (a spin box's arrows, a tab bar's scroll buttons, a grid's
// corner), not a button of the window.
inline bool insideControl(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *w = widget->parentWidget(); w && w != root; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) || qobject_cast<const QTabBar *>(w)
            || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QCalendarWidget *>(w)
            || qobject_cast<const QScrollBar *>(w) || qobject_cast<const QToolBar *>(w) || qobject_cast<const QMenuBar *>(w))
            return true;
    }
    return false;
}

// The button that leaves the window without keeping anything.
inline bool isClosing(const QAbstractButton *button)
{
    const QString name = button->objectName();
    const QString text = plain(button->text());
    if (name == u"btnCancel" || name == u"btnClose" || name == u"btnOk" || name == u"btnOK" || name == u"btnExit")
        return true;
    if (text.compare(u"Cancel", Qt::CaseInsensitive) == 0 || text.compare(u"Close", Qt::CaseInsensitive) == 0
        || text.compare(u"OK", Qt::CaseInsensitive) == 0 || text.compare(u"Exit", Qt::CaseInsensitive) == 0)
        return true;
    if (auto *box = qobject_cast<QDialogButtonBox *>(button->parentWidget())) {
        const QDialogButtonBox::ButtonRole role = box->buttonRole(const_cast<QAbstractButton *>(button));
        return role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::YesRole
               || role == QDialogButtonBox::NoRole;
    }
    return false;
}

inline QAbstractButton *cancelButton(QWidget *window)
{
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->isVisible() || !button->isEnabled() || !inWindow(button, window))
            continue;
        if (auto *box = qobject_cast<QDialogButtonBox *>(button->parentWidget());
            box && box->buttonRole(button) == QDialogButtonBox::RejectRole)
            return button;
        const QString text = plain(button->text());
        if (button->objectName() == u"btnCancel" || text.compare(u"Cancel", Qt::CaseInsensitive) == 0)
            return button;
    }
    for (QAbstractButton *button : buttons) {
        const QString text = plain(button->text());
        if (button->isVisible() && button->isEnabled() && inWindow(button, window)
            && (button->objectName() == u"btnClose" || text.compare(u"Close", Qt::CaseInsensitive) == 0
                || text.compare(u"Exit", Qt::CaseInsensitive) == 0))
            return button;
    }
    return nullptr;
}

inline QAbstractButton *okButton(QWidget *window)
{
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->isVisible() || !button->isEnabled() || !inWindow(button, window))
            continue;
        if (auto *box = qobject_cast<QDialogButtonBox *>(button->parentWidget());
            box && box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return button;
        const QString text = plain(button->text());
        if (button->objectName().compare(u"btnOk", Qt::CaseInsensitive) == 0 || text.compare(u"OK", Qt::CaseInsensitive) == 0)
            return button;
    }
    return nullptr;
}

// The text the user reads for an input: its label (the one whose buddy it is, else the label
// shown on its left in the same row, else the one just above it).
inline QString labelOf(const QWidget *input)
{
    const QWidget *window = input->window();
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    const QRect at(input->mapTo(window, QPoint(0, 0)), input->size());
    const QLabel *left = nullptr;
    const QLabel *above = nullptr;
    for (const QLabel *label : labels) {
        if (!label->isVisible() || label->text().trimmed().isEmpty())
            continue;
        if (label->buddy() == input)
            return label->text();
        const QRect box(label->mapTo(window, QPoint(0, 0)), label->size());
        if (box.right() <= at.left() + 2 && qAbs(box.center().y() - at.center().y()) <= at.height() / 2
            && (!left || box.right() > left->mapTo(window, QPoint(0, 0)).x() + left->width()))
            left = label;
        else if (box.bottom() <= at.top() + 2 && at.top() - box.bottom() < 30 && box.left() < at.right() && box.right() > at.left())
            above = label;
    }
    return left ? left->text() : above ? above->text() : QString();
}

// The list grid of a window: a tab's own, else the first grid shown with rows.
inline TDBGrid *mainGrid(QWidget *root)
{
    if (auto *list = qobject_cast<TfrmMDIChildData *>(root))
        return list->gridMain;
    const QList<TDBGrid *> grids = root->findChildren<TDBGrid *>();
    for (TDBGrid *grid : grids) {
        if (grid->isVisible() && inWindow(grid, root) && grid->DataSet() && grid->DataSet()->Active() && !grid->DataSet()->IsEmpty())
            return grid;
    }
    return nullptr;
}

inline void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The values a filter shows a typed value in: as typed, and without what is not a letter or digit.
inline bool holds(const QString &haystack, const QString &value)
{
    if (value.trimmed().isEmpty())
        return true;
    if (haystack.contains(value.trimmed(), Qt::CaseInsensitive))
        return true;
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9]"));
    QString stripped = value;
    stripped.remove(other);
    QString hay = haystack;
    hay.remove(other);
    return !stripped.isEmpty() && hay.contains(stripped, Qt::CaseInsensitive);
}

inline bool holdsDate(const QString &haystack, const QDate &date)
{
    for (const char *format : {"MM/dd/yyyy", "M/d/yyyy", "dd-MMM-yyyy", "yyyy-MM-dd", "yyyy/MM/dd", "MM/dd/yy", "dd.MM.yyyy"}) {
        if (haystack.contains(QLocale::c().toString(date, QLatin1String(format)), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace EntryWalking

struct EntryWalker::Entry
{
    enum Kind { Action, Button, Popup, Key };
    Kind kind = Action;
    QString path;
    QPointer<QAction> action;
    QList<QPointer<QMenu>> menus;
    QPointer<QAbstractButton> button;
    QPointer<QWidget> popupOwner;
    // The button whose menu the entry is in.
    QPointer<QWidget> owner;
    QKeySequence key;
    // An entry of the list's Find or sub filter menu.
    bool find = false;
};

struct EntryWalker::Record
{
    QString where;
    QStringList lines;
    QStringList texts;
    QStringList windows;
    QList<QPointer<QWidget>> shownWindows;
    QStringList given;
    // The keys of what was chosen from a look-up, which a find may filter on in place of the
    // text shown (a title code's id).
    QStringList keys;
    QList<QDate> dates;
    QStringList exceptions;
    bool find = false;
};

struct EntryWalker::Look
{
    QImage image;
    QString state;
    int opens = 0;
    int jobs = 0;
    int mails = 0;
    QString clipboard;
};

