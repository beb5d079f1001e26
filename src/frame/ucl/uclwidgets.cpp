// Layout, drawing, menus and memos of the shared utility routines.

#include "frame/ucl/ucl.h"

#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

// ---- Layout ------------------------------------------------------------------------------

namespace {

bool isBevel(const QWidget *widget)
{
    const auto *frame = qobject_cast<const QFrame *>(widget);
    return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

} // namespace

// Packs the panel's children from left to right in the order of their present x, from x 4 with a
// one-pixel gap, and leaves their y alone. Widths of 20 and 30 land at 4 and 25 and leave x at 56;
// with setWidth the panel becomes extra + 56 wide.
void ArrangePanelControls(QWidget *panel, bool setWidth, int extra)
{
    if (!panel)
        return;
    QList<QWidget *> controls;
    const QList<QWidget *> children = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // isHidden reports an explicit hide, unlike isVisible, so the children of a panel that is
        // not on screen yet are still arranged.
        if (!child->isHidden() && !child->isWindow())
            controls << child;
    }
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });

    int x = 4;
    bool previousBevel = false;
    for (QWidget *control : controls) {
        const bool bevel = isBevel(control);
        control->move(x, control->y());
        // The second of two neighbouring bevels is hidden and takes no room. previousBevel stays
        // true, so a third one in a row goes too; a later call skips them as hidden.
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
    // Measured with the same flags as the drawing, so the wrapping agrees. A rectangle 100 high
    // with text 40 high leaves 60: vLayout 1 moves the text down 30, 2 moves it 60, and other
    // values keep it at the top.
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
        // The index counts within the current level, so the list reads as a path from the top, one
        // number per open menu.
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
        // Skips the ampersand and takes the character after it as it is, which is how a doubled
        // one yields one; a lone ampersand at the end is dropped.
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

// Builds the path from the item outwards: "Open" in the menu "&File" gives "File: Open". An owner
// without a title adds nothing, but the walk goes on past it.
QString GetMenuItemPath(QAction *item)
{
    if (!item)
        return QString();
    QString path = withoutAccelerators(item->text());
    const QAction *current = item;
    // The bound ends the walk should menus own each other in a circle.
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
    // Clamped so a caret outside the text cannot index past either end. In "ab, cd" with the caret
    // at 6 the comma at 2 gives start 3, and the blank moves it to 4.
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

// The token runs to the caret, not to the next comma: "ab, cd" gives "c" with the caret at 5 and
// an empty string at 3.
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
