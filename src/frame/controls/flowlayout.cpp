/*
 * Wraps items into rows as words wrap in a paragraph. One routine, arrange, serves both questions
 * Qt asks: heightForWidth runs it to measure and setGeometry to place, so the height promised and
 * the height used come from the same steps. The layout owns its items until takeAt hands them out,
 * and hidden widgets take no room in a row.
 */
#include "frame/controls/flowlayout.h"

#include <QWidget>

#include <algorithm>

TFlowLayout::TFlowLayout(QWidget *parent)
    : QLayout(parent)
{
}

// takeAt removes the item from m_items, so the loop ends and each item is deleted once. The
// widgets themselves are left to their parent.
TFlowLayout::~TFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    // An index out of range is moved to the nearest end instead of failing: -1 puts the widget
    // first, a large one puts it last.
    m_items.insert(std::clamp(index, 0, int(m_items.size())), new QWidgetItem(widget));
    invalidate();
}

void TFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int TFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *TFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    // Height 0 is enough here: arrange reads only the left, top and width of the area.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    // As narrow as its widest item: everything else may go to further rows.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // Everything in one row.
    int width = 0;
    int height = 0;
    int visible = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++visible;
    }
    const QMargins margins = contentsMargins();
    return QSize(width + std::max(0, visible - 1) * spacing() + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    // The rows: which items each holds.
    QList<QList<QLayoutItem *>> rows(1);
    int x = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const int width = item->sizeHint().width();
        // x already includes the gap after the last item. With an area of 100, a gap of 5 and
        // widths 40, 40 and 30, x goes 0, 45, 90; 90 + 30 is over 100, so the third item starts a
        // new row. The first item of a row never wraps, however wide it is.
        if (!rows.last().isEmpty() && x + width > area.width()) {
            rows.append(QList<QLayoutItem *>());
            x = 0;
        }
        rows.last().append(item);
        x += width + gap;
    }
    int y = area.top();
    for (const QList<QLayoutItem *> &row : std::as_const(rows)) {
        if (row.isEmpty())
            continue;
        int height = 0;
        int used = 0;
        for (const QLayoutItem *item : row) {
            height = std::max(height, item->sizeHint().height());
            used += item->sizeHint().width();
        }
        used += int(row.size() - 1) * gap;
        // In that example the first row uses 40 + 40 + 5 = 85, so 15 are spare for the stretching
        // item.
        const int spare = std::max(0, area.width() - used);
        if (apply) {
            int left = area.left();
            for (QLayoutItem *item : row) {
                int width = item->sizeHint().width();
                if (m_stretch && item->widget() == m_stretch)
                    width += spare;
                width = std::min(width, area.width());
                const int itemHeight = item->sizeHint().height();
                item->setGeometry(QRect(left, y + (height - itemHeight) / 2, width, itemHeight));
                left += width + gap;
            }
        }
        y += height + gap;
    }
    // y carries one gap too many after the last row: from top 0, rows of 20 and 24 with a gap of 5
    // leave y at 54, and the rows take 49.
    return y - gap - area.top() + contentsMargins().top() + contentsMargins().bottom();
}
