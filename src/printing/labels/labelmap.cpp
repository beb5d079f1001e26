/*
 * Lets the user arrange a graphic label by mouse: the canvas holds one child widget per element,
 * which paints itself and handles its own moving and resizing. LoadFromText builds the widgets
 * from a macro and SaveToText collects them back into one. A widget's geometry is the element's
 * position and size, while the other properties are kept in its element record. Selection is a
 * flag on each widget that the canvas keeps to one at a time. The canvas reports to its owner
 * through the Modified flag and its signals, and leaves it to the owner to act on a dropped field.
 */
#include "printing/labels/labelmap.h"

#include "frame/controls/controlsaccessible.h"
#include "printing/engine/pageoutput.h"
#include "frame/ucl/ucl.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Grips: 0 move; 1 left, 2 right, 3 top, 4 bottom, 5 top left, 6 top right, 7 bottom left,
// 8 bottom right.
constexpr int kEdge = 4;
// Corners reach one pixel further in than edges, which makes them easier to hit.
constexpr int kCorner = 5;
// Smallest width and height of an element on the canvas, and the lower limit for the canvas
// itself.
constexpr int kMinimum = 20;

Qt::CursorShape gripCursor(int grip)
{
    // Opposite corners share a diagonal: top left and bottom right one, top right and bottom left
    // the other.
    switch (grip) {
    case 1:
    case 2:
        return Qt::SizeHorCursor;
    case 3:
    case 4:
        return Qt::SizeVerCursor;
    case 5:
    case 8:
        return Qt::SizeFDiagCursor;
    case 6:
    case 7:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::SizeAllCursor;
    }
}

} // namespace

TLabelNode::TLabelNode(TLabelMap *map)
    : QWidget(map)
    , m_map(map)
{
    SetAccessibleRole(this, QAccessible::Graphic, m_element.caption);
    m_element.fontName = QStringLiteral("Arial");
    m_element.picture = QStringLiteral("$#,##0.00");
    setMinimumSize(kMinimum, kMinimum);
    // Without tracking, move events come only while a button is held, and the cursor could not
    // show the grip under the mouse.
    setMouseTracking(true);
    resize(80, 30);
}

TLabelElement TLabelNode::Element() const
{
    // Position and size come from the widget, because dragging changes only its geometry and
    // leaves those fields of the record out of date.
    TLabelElement e = m_element;
    e.left = x();
    e.top = y();
    e.width = width();
    e.height = height();
    return e;
}

void TLabelNode::SetElement(const TLabelElement &element)
{
    m_element = element;
    // Sizes below the minimum are raised, so an element stored as 10 by 10 appears as 20 by 20 and
    // Element() returns it that way.
    setGeometry(element.left, element.top, qMax(kMinimum, element.width), qMax(kMinimum, element.height));
    update();
}

// Shared by the property setters: an equal value causes no repaint. It neither sets the map's
// Modified flag nor emits changed(), so a caller that edits on the user's behalf has to see to
// that.
template<class T>
void TLabelNode::change(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    update();
}

void TLabelNode::SetSelected(bool selected) { change(m_selected, selected); }
void TLabelNode::SetCaption(const QString &caption)
{
    change(m_element.caption, caption);
    setAccessibleName(caption);
}
void TLabelNode::SetPrintType(int printType) { change(m_element.printType, printType); }
void TLabelNode::SetPicture(const QString &picture) { change(m_element.picture, picture); }
void TLabelNode::SetFrame(bool frame) { change(m_element.frame, frame); }
void TLabelNode::SetBackgroundFill(int fill) { change(m_element.backgroundFill, fill); }
void TLabelNode::SetAlignment(int alignment) { change(m_element.alignment, alignment); }
void TLabelNode::SetLayout(int layout) { change(m_element.layout, layout); }

QFont TLabelNode::ElementFont() const
{
    // An empty font name keeps the default family of FontSpec, the same rule BuildLabelLayout
    // follows for the printed text.
    FontSpec spec;
    if (!m_element.fontName.isEmpty())
        spec.family = m_element.fontName;
    spec.size = m_element.fontSize;
    spec.bold = m_element.bold;
    spec.italic = m_element.italic;
    spec.underline = m_element.underline;
    return fontOf(spec);
}

void TLabelNode::SetElementFont(const QString &name, int size, bool bold, bool italic, bool underline)
{
    // Each changed property asks for a repaint, but Qt merges the requests into one.
    change(m_element.fontName, name);
    change(m_element.fontSize, size);
    change(m_element.bold, bold);
    change(m_element.italic, italic);
    change(m_element.underline, underline);
}

int TLabelNode::GripAt(const QPoint &p) const
{
    // Corners are tested before edges, since a corner point also lies on an edge. On an 80 by 30
    // element, (78, 2) is the top right corner, (78, 15) the right edge, and (75, 15) is already
    // inside and moves the element.
    const bool left = p.x() < kCorner, right = p.x() >= width() - kCorner;
    const bool top = p.y() < kCorner, bottom = p.y() >= height() - kCorner;
    if (top && left)
        return 5;
    if (top && right)
        return 6;
    if (bottom && left)
        return 7;
    if (bottom && right)
        return 8;
    if (p.x() < kEdge)
        return 1;
    if (p.x() >= width() - kEdge)
        return 2;
    if (p.y() < kEdge)
        return 3;
    if (p.y() >= height() - kEdge)
        return 4;
    return 0;
}

void TLabelNode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect box = rect();
    if (m_element.frame || m_element.backgroundFill > 0) {
        // The same percent-to-grey step as in print: 30 gives 70 * 255 / 100 = 178. A framed
        // element without fill is painted white.
        const int grey = (100 - m_element.backgroundFill) * 255 / 100;
        const QColor fill(grey, grey, grey);
        // Without a frame the outline takes the fill colour, so no border shows.
        painter.setPen(m_element.frame ? QColor(Qt::black) : fill);
        painter.setBrush(fill);
        // An outline drawn with a one pixel pen reaches one pixel past the rectangle's size, hence
        // the smaller box; otherwise the right and bottom lines would be cut off.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    painter.setFont(ElementFont());
    painter.setPen(Qt::black);
    if (m_element.printType == TLabelElement::Barcode || m_element.printType == TLabelElement::PostNet) {
        // Codes are shown as a word in the middle of the box, so whether a caption can be encoded
        // only shows in print.
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap,
                         m_element.printType == TLabelElement::Barcode ? QStringLiteral("BARCODE") : QStringLiteral("POSTNET"));
    } else {
        const Qt::Alignment h = m_element.alignment == 1 ? Qt::AlignRight : m_element.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        const Qt::Alignment v = m_element.layout == 1 ? Qt::AlignVCenter : m_element.layout == 2 ? Qt::AlignBottom : Qt::AlignTop;
        // No fields are looked up here, so the caption goes to the formatting with its markers.
        // The frame's pixel is kept free of text.
        painter.drawText(m_element.frame ? box.adjusted(1, 1, -1, -1) : box, int(h | v) | Qt::TextWordWrap,
                         FormatNumberText(m_element.caption, m_element.picture));
    }
    if (m_selected) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::red, 3));
        // The pen is three pixels wide and centred on its line, so the inset of one keeps the
        // whole red border inside the widget. It is painted last to lie over fill and text.
        painter.drawRect(box.adjusted(1, 1, -2, -2));
    }
}

void TLabelNode::mousePressEvent(QMouseEvent *event)
{
    // Any button selects, but only the left one starts a drag.
    m_map->Select(this);
    if (event->button() == Qt::LeftButton) {
        m_grip = GripAt(event->position().toPoint());
        // Kept in the canvas's coordinates: the element moves under the mouse during a drag, so a
        // position relative to the element would shift with it.
        m_pressAt = mapToParent(event->position().toPoint());
        m_pressBounds = geometry();
    }
}

void TLabelNode::mouseMoveEvent(QMouseEvent *event)
{
    m_map->Modified = true;
    if (!(event->buttons() & Qt::LeftButton)) {
        setCursor(gripCursor(GripAt(event->position().toPoint())));
        return;
    }
    // The distance is measured from the press and applied to the bounds at the press, not to the
    // last step, so hitting a limit adds up no error and the element follows again when the mouse
    // comes back.
    const QPoint delta = mapToParent(event->position().toPoint()) - m_pressAt;
    QRect r = m_pressBounds;
    switch (m_grip) {
    case 0:
        r.translate(delta);
        // Stops only at the left and top; to the right and bottom the canvas grows with the
        // element.
        r.moveTo(qMax(0, r.x()), qMax(0, r.y()));
        break;
    // The opposite edge stays fixed and the dragged one stops in front of it. With left 10 and
    // width 80 the right edge is 89, so a pull of 100 to the right ends at 69 and leaves 21
    // pixels. The other grips work alike.
    case 1: r.setLeft(qMin(r.left() + delta.x(), r.right() - kMinimum)); break;
    case 2: r.setRight(qMax(r.right() + delta.x(), r.left() + kMinimum)); break;
    case 3: r.setTop(qMin(r.top() + delta.y(), r.bottom() - kMinimum)); break;
    case 4: r.setBottom(qMax(r.bottom() + delta.y(), r.top() + kMinimum)); break;
    case 5: r.setTopLeft(QPoint(qMin(r.left() + delta.x(), r.right() - kMinimum), qMin(r.top() + delta.y(), r.bottom() - kMinimum))); break;
    case 6: r.setTopRight(QPoint(qMax(r.right() + delta.x(), r.left() + kMinimum), qMin(r.top() + delta.y(), r.bottom() - kMinimum))); break;
    case 7: r.setBottomLeft(QPoint(qMin(r.left() + delta.x(), r.right() - kMinimum), qMax(r.bottom() + delta.y(), r.top() + kMinimum))); break;
    case 8: r.setBottomRight(QPoint(qMax(r.right() + delta.x(), r.left() + kMinimum), qMax(r.bottom() + delta.y(), r.top() + kMinimum))); break;
    }
    // Steps that change nothing, such as pushing against a limit, send no signal; real changes are
    // signalled during the drag and not at its end.
    if (r != geometry()) {
        setGeometry(r);
        m_map->FitToNodes();
        Q_EMIT m_map->changed();
    }
}

void TLabelNode::contextMenuEvent(QContextMenuEvent *event)
{
    m_map->Select(this);
    m_map->showNodeMenu(this, event->globalPos());
}

TLabelMap::TLabelMap(QWidget *parent)
    : QWidget(parent)
{
    SetAccessibleRole(this, QAccessible::Canvas, QStringLiteral("Label"));
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    NodeMenu = new QMenu(this);
    // The actions read m_menuNode when they are chosen, so one menu serves all elements;
    // showNodeMenu has to set it before each popup.
    NodeMenu->addAction(QStringLiteral("Bring To Front"), this, [this] { BringToFront(m_menuNode); });
    NodeMenu->addAction(QStringLiteral("Send To Back"), this, [this] { SendToBack(m_menuNode); });
    NodeMenu->addAction(QStringLiteral("Delete"), this, [this] { DeleteNode(m_menuNode); });
}

TLabelNode *TLabelMap::AddNode(int x, int y, const QString &caption, const QSize &size)
{
    auto *node = new TLabelNode(this);
    // Starts from the new node's own record, so its default font and picture are kept and only
    // place, size and caption are replaced.
    TLabelElement e = node->Element();
    e.left = x;
    e.top = y;
    e.width = size.width();
    e.height = size.height();
    e.caption = caption;
    node->SetElement(e);
    // A child added to a parent that is already visible stays hidden until it is shown. The new
    // node is not selected here.
    node->show();
    m_nodes << node;
    Modified = true;
    FitToNodes();
    Q_EMIT changed();
    return node;
}

TLabelNode *TLabelMap::SelectedNode() const
{
    for (TLabelNode *node : m_nodes) {
        if (node->Selected())
            return node;
    }
    return nullptr;
}

void TLabelMap::Select(TLabelNode *node)
{
    // Passing nullptr matches no node and so clears the selection. The signal is sent even when
    // the same node is selected again.
    for (TLabelNode *other : std::as_const(m_nodes))
        other->SetSelected(other == node);
    Q_EMIT selectionChanged();
}

void TLabelMap::ClearSelection()
{
    Select(nullptr);
}

void TLabelMap::DeleteNode(TLabelNode *node)
{
    if (!node)
        return;
    node->SetSelected(false);
    // Taken off the list before the signals go out, so a listener that asks for SelectedNode() or
    // saves the map does not meet the deleted node.
    m_nodes.removeOne(node);
    delete node;
    Modified = true;
    FitToNodes();
    Q_EMIT selectionChanged();
    Q_EMIT changed();
}

// Only the drawing order changes; the saved order stays the creation order.
void TLabelMap::BringToFront(TLabelNode *node)
{
    if (node)
        node->raise();
}

// Like BringToFront it leaves Modified alone, as the macro text does not depend on the drawing
// order.
void TLabelMap::SendToBack(TLabelNode *node)
{
    if (node)
        node->lower();
}

void TLabelMap::LoadFromText(const QString &macro)
{
    // The old nodes go first, and the selection with them, which is why selectionChanged() follows
    // at the end. changed() is not emitted, so loading does not pass for an edit.
    qDeleteAll(m_nodes);
    m_nodes.clear();
    for (const TLabelElement &e : ParseLabelMap(macro)) {
        auto *node = new TLabelNode(this);
        node->SetElement(e);
        node->show();
        m_nodes << node;
    }
    FitToNodes();
    Modified = false;
    Q_EMIT selectionChanged();
}

QString TLabelMap::SaveToText() const
{
    // Written in list order, which is the order of loading and adding. Modified stays as it is;
    // resetting it after a successful save is up to the caller.
    QList<TLabelElement> elements;
    for (const TLabelNode *node : m_nodes)
        elements << node->Element();
    return LabelMapText(elements);
}

void TLabelMap::FitToNodes()
{
    int right = kMinimum, bottom = kMinimum;
    for (const TLabelNode *node : std::as_const(m_nodes)) {
        // QRect's right() is the last pixel inside, so one is added: left 100 and width 80 need a
        // canvas 180 wide. Children are clipped to their parent, so a smaller canvas would cut
        // elements off. It also shrinks again, down to MinimumArea.
        right = qMax(right, node->geometry().right() + 1);
        bottom = qMax(bottom, node->geometry().bottom() + 1);
    }
    resize(qMax(right, MinimumArea.width()), qMax(bottom, MinimumArea.height()));
}

void TLabelMap::showNodeMenu(TLabelNode *node, const QPoint &globalPos)
{
    m_menuNode = node;
    // popup() returns at once, so the node's own event handler has finished by the time Delete
    // destroys the node.
    NodeMenu->popup(globalPos);
}

void TLabelMap::mousePressEvent(QMouseEvent *)
{
    // Nodes handle their own presses, so this is reached only by a click on the empty canvas.
    ClearSelection();
}

void TLabelMap::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers no drop unless the drag was accepted on entering. Any kind of content is
    // accepted; its text is read only at the drop.
    event->acceptProposedAction();
}

void TLabelMap::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void TLabelMap::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    // Hands over the position on the canvas and the dragged text; no node is created here.
    Q_EMIT fieldDropped(event->position().toPoint(), event->mimeData()->text());
}
