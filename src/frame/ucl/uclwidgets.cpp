// Process start, message boxes, drawing, menus and memos of the shared utility routines.

#include "frame/ucl/ucl.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include <algorithm>

// ---- Process start ------------------------------------------------------------------------

namespace {

void refuseStart(const QString &file)
{
    QApplication::beep();
    QMessageBox::warning(nullptr, QStringLiteral("Warning"), QStringLiteral("Unable to start program ") + file,
                         QMessageBox::Ok);
}

bool isDesktopAddress(const QString &file)
{
    return file.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        || file.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)
        || file.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

// The file as given, or a bare program name found on the search path.
QString resolveFile(const QString &file)
{
    const QFileInfo info(file);
    if (info.exists())
        return info.absoluteFilePath();
    if (!file.contains(u'/'))
        return QStandardPaths::findExecutable(file);
    return QString();
}

// Waits for the process while events are processed; false when the time ran out first.
bool waitForProcess(QProcess &process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeoutMs >= 0)
        timer.start(timeoutMs);
    loop.exec();
    return process.state() == QProcess::NotRunning;
}

} // namespace

bool ExecuteFile(const QString &file, const QString &params, bool wait, int showMode, int timeoutMs)
{
    Q_UNUSED(showMode);
    if (isDesktopAddress(file)) {
        if (QDesktopServices::openUrl(QUrl(file)))
            return true;
        refuseStart(file);
        return false;
    }

    const QString path = resolveFile(file);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        refuseStart(file);
        return false;
    }
    if (!info.isExecutable()) {
        // A document opens in the desktop's program for it; there is no process to wait for.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return true;
        refuseStart(file);
        return false;
    }

    const QStringList arguments = QProcess::splitCommand(params);
    if (!wait) {
        if (QProcess::startDetached(path, arguments, info.absolutePath()))
            return true;
        refuseStart(file);
        return false;
    }

    // Owned here until the program ends; a program still running when the time runs out keeps
    // running and its QProcess goes when it ends.
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setWorkingDirectory(info.absolutePath());
    process->start(path, arguments);
    if (!process->waitForStarted()) {
        refuseStart(file);
        return false;
    }
    if (waitForProcess(*process, timeoutMs))
        return true;
    QProcess *running = process.release();
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    return false;
}

// ---- Message boxes and layout -------------------------------------------------------------

bool ConfirmYesNo(const QString &caption, const QString &message)
{
    QMessageBox box(QMessageBox::NoIcon, caption, message, QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

namespace {

bool isBevel(const QWidget *widget)
{
    const auto *frame = qobject_cast<const QFrame *>(widget);
    return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

} // namespace

void ArrangePanelControls(QWidget *panel, bool setWidth, int extra)
{
    if (!panel)
        return;
    QList<QWidget *> controls;
    const QList<QWidget *> children = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!child->isHidden() && !child->isWindow())
            controls << child;
    }
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });

    int x = 4;
    bool previousBevel = false;
    for (QWidget *control : controls) {
        const bool bevel = isBevel(control);
        control->move(x, control->y());
        if (bevel && previousBevel) {
            control->hide();
            continue;
        }
        x += control->width() + 1;
        previousBevel = bevel;
    }
    if (setWidth)
        panel->resize(extra + x, panel->height());
}

// ---- Drawing ------------------------------------------------------------------------------

void DrawTextCentered(QPainter &painter, const QString &text, const QRect &rect)
{
    painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void DrawTextAligned(QPainter &painter, const QString &text, const QRect &rect, int hAlign, int vLayout)
{
    const int horizontal = hAlign == 1 ? Qt::AlignRight : hAlign == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    const int flags = horizontal | Qt::AlignTop | Qt::TextWordWrap;
    const int spare = rect.height() - painter.boundingRect(rect, flags, text).height();
    const int down = vLayout == 1 ? spare / 2 : vLayout == 2 ? spare : 0;
    painter.drawText(rect.adjusted(0, down, 0, 0), flags, text);
}

QPoint MakePoint(int x, int y)
{
    return QPoint(x, y);
}

// ---- Menus --------------------------------------------------------------------------------

namespace {

// From a highlighted item down through the open sub-menus to the deepest highlighted one.
QAction *followHighlight(QAction *item, const QList<QAction *> &siblings, QList<int> *indexes)
{
    QAction *deepest = nullptr;
    QList<QAction *> level = siblings;
    while (item) {
        if (indexes)
            indexes->append(int(level.indexOf(item)));
        deepest = item;
        QMenu *sub = item->menu();
        if (!sub || !sub->isVisible())
            break;
        item = sub->activeAction();
        level = sub->actions();
    }
    return deepest;
}

QMenu *owningMenu(const QAction *action)
{
    const QList<QObject *> owners = action->associatedObjects();
    for (QObject *owner : owners) {
        if (auto *menu = qobject_cast<QMenu *>(owner))
            return menu;
    }
    return nullptr;
}

// "&File" -> "File", "R&&D" -> "R&D".
QString withoutAccelerators(const QString &caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && ++i >= caption.size())
            break;
        plain += caption[i];
    }
    return plain;
}

} // namespace

QAction *FindHighlightedMenuItem(QMenu *menu, QList<int> *indexes)
{
    if (indexes)
        indexes->clear();
    if (!menu || !menu->isVisible())
        return nullptr;
    return followHighlight(menu->activeAction(), menu->actions(), indexes);
}

QAction *FindHighlightedMenuItem(QMenuBar *menuBar, QList<int> *indexes)
{
    if (indexes)
        indexes->clear();
    if (!menuBar)
        return nullptr;
    return followHighlight(menuBar->activeAction(), menuBar->actions(), indexes);
}

QMenu *FindActivePopupMenu(QWidget *form)
{
    if (!form)
        return nullptr;
    const QList<QMenu *> menus = form->findChildren<QMenu *>();
    for (QMenu *menu : menus) {
        // Sub-menus and the menus of a menu bar are reached through their owners.
        if (!menu->menuAction()->associatedObjects().isEmpty())
            continue;
        if (FindHighlightedMenuItem(menu))
            return menu;
    }
    return nullptr;
}

QString GetMenuItemPath(QAction *item)
{
    if (!item)
        return QString();
    QString path = withoutAccelerators(item->text());
    const QAction *current = item;
    for (int depth = 0; depth < 64; ++depth) {
        const QMenu *owner = owningMenu(current);
        if (!owner)
            break;
        const QString caption = withoutAccelerators(owner->title());
        if (!caption.isEmpty())
            path = caption + QStringLiteral(": ") + path;
        current = owner->menuAction();
    }
    return path;
}

// ---- Memo tokens --------------------------------------------------------------------------

int GetMemoTokenStart(const QString &text, int caretPos)
{
    const int caret = std::clamp(caretPos, 0, int(text.size()));
    for (int i = caret - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n' || c == u',') {
            int start = i + 1;
            // The blank after a comma belongs to no token, unless the caret stands before it.
            if (start < caret && text[start] == u' ')
                ++start;
            return start;
        }
    }
    return 0;
}

QString GetMemoCurrentToken(const QString &text, int caretPos)
{
    const int caret = std::clamp(caretPos, 0, int(text.size()));
    const int start = GetMemoTokenStart(text, caret);
    return text.mid(start, caret - start);
}

int GetMemoTokenStart(const QPlainTextEdit *memo)
{
    return memo ? GetMemoTokenStart(memo->toPlainText(), memo->textCursor().position()) : 0;
}

QString GetMemoCurrentToken(const QPlainTextEdit *memo)
{
    return memo ? GetMemoCurrentToken(memo->toPlainText(), memo->textCursor().position()) : QString();
}
