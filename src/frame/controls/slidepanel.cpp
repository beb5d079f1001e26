/*
 * Implements a panel resized by dragging a strip on one edge. Mouse events over the strip land on
 * the m_grip child, and eventFilter passes them to the panel's own handlers, which run startDrag,
 * dragTo and endDrag. A new size goes through boundsForSize and setBoundsTo, which hands it to the
 * parent's layout by way of m_extent and sizeHint, or sets the geometry directly. Margins, grip
 * and limits derive from m_stripWidth and m_handlePosition, so they are refreshed after either
 * changes. Separately, a filter on the parent rescales the panel when proportions are kept.
 */
#include "frame/controls/slidepanel.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

namespace {

// Searches nested layouts as well, since the panel may sit in a sub-layout of its parent's layout.
bool layoutHolds(const QLayout *layout, const QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget)
            return true;
        if (item->layout() && layoutHolds(item->layout(), widget))
            return true;
    }
    return false;
}

// The strip position that goes with docking to an edge; hpLeft stands for "any" otherwise.
bool matchingHandle(TSlidePanel::TAlign align, TSlidePanel::THandlePosition &position)
{
    switch (align) {
    case TSlidePanel::alTop:
        position = TSlidePanel::hpBottom;
        return true;
    case TSlidePanel::alBottom:
        position = TSlidePanel::hpTop;
        return true;
    case TSlidePanel::alLeft:
        position = TSlidePanel::hpRight;
        return true;
    case TSlidePanel::alRight:
        position = TSlidePanel::hpLeft;
        return true;
    default:
        // alNone and alClient demand no strip position. The output is left untouched, so callers
        // may read it only after a true result.
        return false;
    }
}

} // namespace

TSlidePanel::TSlidePanel(QWidget *parent)
    : QFrame(parent)
{
    // Created here, not in the initialiser list: adding it sends this panel a child event.
    m_grip = new QWidget(this);
    // The frame comes before the size is taken because SmallestSize counts it: a strip of 4 plus a
    // frame of 1 on both sides gives a minimum of 6.
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    m_grip->setObjectName(QStringLiteral("grip"));
    m_grip->installEventFilter(this);
    updateStripWidth();
    m_minSize = SmallestSize();
    applyConstraints();
    updateMargins();
    updateGrip();
}

void TSlidePanel::SetAlign(TAlign value)
{
    m_align = value;
    THandlePosition position;
    if (matchingHandle(value, position))
        placeHandle(position);
    updateSizePolicy();
}

void TSlidePanel::SetHandleCaption(const QString &value)
{
    if (m_handleCaption == value)
        return;
    m_handleCaption = value;
    // The strip width goes first, as the margins and the grip are computed from it.
    updateStripWidth();
    updateMargins();
    updateGrip();
    update();
}

void TSlidePanel::SetHandlePosition(THandlePosition value)
{
    THandlePosition required;
    // A position that contradicts the docked edge is ignored without notice.
    if (matchingHandle(m_align, required) && value != required)
        return;
    placeHandle(value);
}

void TSlidePanel::placeHandle(THandlePosition value)
{
    if (value == m_handlePosition)
        return;
    // horizontalDrag() still answers for the old position here, so the limits released are those
    // of the axis being left. Going from hpLeft to hpTop frees the width and forgets m_extent,
    // which measured a width and would be wrong as a height.
    if (horizontalDrag() != (value == hpLeft || value == hpRight)) {
        // The old drag axis is free again.
        if (horizontalDrag()) {
            setMinimumWidth(0);
            setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            setMinimumHeight(0);
            setMaximumHeight(QWIDGETSIZE_MAX);
        }
        m_extent = -1;
    }
    m_handlePosition = value;
    applyConstraints();
    updateMargins();
    updateGrip();
    update();
}

void TSlidePanel::SetHandleVisible(bool value)
{
    if (m_handleVisible == value)
        return;
    m_handleVisible = value;
    updateStripWidth();
    updateMargins();
    updateGrip();
    update();
}

void TSlidePanel::SetHandleDisabled(bool value)
{
    if (m_handleDisabled == value)
        return;
    m_handleDisabled = value;
    updateGrip();
    update();
}

void TSlidePanel::SetKeepProportion(bool value)
{
    if (m_keepProportion == value)
        return;
    m_keepProportion = value;
    if (value) {
        // Proportions of the parent as it is now, not as it was at some earlier move.
        m_proportionalBounds = QRect();
        recomputeProportions();
        hookParent(parentWidget());
    } else {
        unhookParent();
    }
}

void TSlidePanel::SetMaxSize(int value)
{
    // 0 is kept as "no maximum". Any other value below the minimum, negative ones included,
    // becomes the minimum: with a minimum of 50, 30 turns into 50.
    m_maxSize = value != 0 && value < m_minSize ? m_minSize : qMax(0, value);
    applyConstraints();
}

void TSlidePanel::SetMinSize(int value)
{
    m_minSize = qMax(value, SmallestSize());
    // The maximum is pushed up with the minimum, so a set maximum is never the smaller of the two;
    // clampedSize relies on that.
    if (m_maxSize != 0 && m_maxSize < m_minSize)
        m_maxSize = m_minSize;
    applyConstraints();
}

int TSlidePanel::SmallestSize() const
{
    return m_stripWidth + 2 * frameWidth();
}

QRect TSlidePanel::StripRect() const
{
    if (!m_handleVisible)
        return {};
    const int size = m_stripWidth;
    switch (m_handlePosition) {
    case hpLeft:
        return {0, 0, size, height()};
    case hpRight:
        return {width() - size, 0, size, height()};
    case hpTop:
        return {0, 0, width(), size};
    case hpBottom:
        return {0, height() - size, width(), size};
    }
    return {};
}

bool TSlidePanel::IsOnGrip(const QPoint &pos) const
{
    return !m_handleDisabled && StripRect().contains(pos);
}

QSize TSlidePanel::sizeHint() const
{
    QSize hint = QFrame::sizeHint().expandedTo(QSize(0, 0));
    // Before any extent is stored, an edge-aligned panel answers with its current size along the
    // drag axis, and other panels keep the plain frame hint. Only the drag axis is replaced; the
    // other one stays as QFrame gives it.
    const bool edgeAligned = m_align != alNone && m_align != alClient;
    if (m_extent < 0 && !edgeAligned)
        return hint;
    const int extent = m_extent >= 0 ? m_extent : (horizontalDrag() ? width() : height());
    if (horizontalDrag())
        hint.setWidth(extent);
    else
        hint.setHeight(extent);
    return hint;
}

bool TSlidePanel::inParentLayout() const
{
    const QWidget *parent = parentWidget();
    return parent && parent->layout() && layoutHolds(parent->layout(), this);
}

void TSlidePanel::updateStripWidth()
{
    // A caption needs its text height plus 2, so a font 15 high makes a strip of 17.
    m_stripWidth = m_handleCaption.isEmpty() ? 4 : QFontMetrics(font()).height() + 2;
    // The minimum is only raised here, so a strip that gets thinner again leaves it as it is.
    if (m_minSize < SmallestSize()) {
        m_minSize = SmallestSize();
        if (m_maxSize != 0 && m_maxSize < m_minSize)
            m_maxSize = m_minSize;
        applyConstraints();
    }
}

void TSlidePanel::applyConstraints()
{
    const int maximum = m_maxSize > 0 ? m_maxSize : QWIDGETSIZE_MAX;
    if (horizontalDrag()) {
        setMinimumWidth(m_minSize);
        setMaximumWidth(maximum);
    } else {
        setMinimumHeight(m_minSize);
        setMaximumHeight(maximum);
    }
    // New limits apply to the stored extent too, otherwise sizeHint would ask the layout for a
    // size outside them.
    if (m_extent >= 0)
        m_extent = clampedSize(m_extent);
}

void TSlidePanel::updateMargins()
{
    // The margin keeps the panel's own layout off the strip; a hidden strip gives the room back.
    const int strip = m_handleVisible ? m_stripWidth : 0;
    setContentsMargins(m_handlePosition == hpLeft ? strip : 0, m_handlePosition == hpTop ? strip : 0,
                       m_handlePosition == hpRight ? strip : 0, m_handlePosition == hpBottom ? strip : 0);
}

void TSlidePanel::updateGrip()
{
    m_grip->setGeometry(StripRect());
    m_grip->setCursor(horizontalDrag() ? Qt::SplitHCursor : Qt::SplitVCursor);
    // A disabled strip is still painted with its caption, but without the grip child there is no
    // resize cursor over it.
    m_grip->setVisible(m_handleVisible && !m_handleDisabled);
    m_grip->raise();
}

void TSlidePanel::updateSizePolicy()
{
    // Fixed along the drag axis makes the parent's layout take sizeHint as the exact size, which
    // is how a dragged extent takes effect.
    QSizePolicy policy = sizePolicy();
    if (m_align == alTop || m_align == alBottom)
        policy.setVerticalPolicy(QSizePolicy::Fixed);
    else if (m_align == alLeft || m_align == alRight)
        policy.setHorizontalPolicy(QSizePolicy::Fixed);
    else if (m_align == alClient)
        policy = QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setSizePolicy(policy);
}

int TSlidePanel::clampedSize(int size) const
{
    size = qMax(size, m_minSize);
    if (m_maxSize > 0)
        size = qMin(size, m_maxSize);
    return size;
}

QRect TSlidePanel::boundsForSize(const QRect &start, int size) const
{
    // The strip's edge moves; the opposite edge stays where it is.
    switch (m_handlePosition) {
    // With x 100 and width 200, a size of 150 gives x 150, so the right edge stays at 300.
    case hpLeft:
        return {start.x() + start.width() - size, start.y(), size, start.height()};
    case hpRight:
        return {start.x(), start.y(), size, start.height()};
    case hpTop:
        return {start.x(), start.y() + start.height() - size, start.width(), size};
    case hpBottom:
        return {start.x(), start.y(), start.width(), size};
    }
    return start;
}

void TSlidePanel::setBoundsTo(const QRect &bounds)
{
    // A layout would overwrite a geometry set directly, so it gets the wanted size as a hint
    // instead. Activating it at once lets the panel follow the mouse during a stFull drag.
    if (inParentLayout()) {
        m_extent = clampedSize(horizontalDrag() ? bounds.width() : bounds.height());
        updateGeometry();
        parentWidget()->layout()->activate();
    } else {
        setGeometry(bounds);
    }
}

void TSlidePanel::recomputeProportions()
{
    const QWidget *parent = parentWidget();
    // A parent without a size would mean dividing by zero; -1 marks the proportions as unknown so
    // that applyProportions takes them later.
    if (!parent || parent->width() <= 0 || parent->height() <= 0) {
        m_leftProp = m_topProp = m_widthProp = m_heightProp = -1;
        return;
    }
    const double w = parent->width();
    const double h = parent->height();
    m_leftProp = x() / w;
    m_topProp = y() / h;
    m_widthProp = width() / w;
    m_heightProp = height() / h;
}

void TSlidePanel::applyProportions()
{
    const QWidget *parent = parentWidget();
    if (!parent || parent->width() <= 0 || parent->height() <= 0)
        return;
    // Proportions taken here are based on the parent's present size, so this pass leaves the panel
    // where it is and scaling starts with the next resize.
    if (m_leftProp < 0 || m_topProp < 0 || m_widthProp < 0 || m_heightProp < 0)
        recomputeProportions();
    const double w = parent->width();
    const double h = parent->height();
    const QRect bounds(qRound(w * m_leftProp), qRound(h * m_topProp), qRound(w * m_widthProp),
                       qRound(h * m_heightProp));
    // The flag stops the move and resize handlers from taking the rounded bounds as new
    // proportions, which would add up errors. A width of 100 in a parent of 300 becomes 33 when
    // the parent shrinks to 100; retaken as 0.33, it would return as 99.
    m_resizingProportionally = true;
    setGeometry(bounds);
    m_resizingProportionally = false;
    // Hidden panels get their move and resize events later; those are not new proportions.
    m_proportionalBounds = geometry();
}

void TSlidePanel::hookParent(QWidget *parent)
{
    // Releasing the former parent first keeps the filter on one parent at a time.
    unhookParent();
    if (!parent)
        return;
    m_hookedParent = parent;
    parent->installEventFilter(this);
}

void TSlidePanel::unhookParent()
{
    // The QPointer is null once the parent has been destroyed, so a dead widget is not touched.
    if (m_hookedParent)
        m_hookedParent->removeEventFilter(this);
    m_hookedParent = nullptr;
}

void TSlidePanel::startDrag(const QPointF &globalPos)
{
    const QWidget *parent = parentWidget();
    const QRect bounds = geometry();
    // The limit is the size at which the moving edge reaches the parent's border. With x 100 and
    // width 200 in a parent 500 wide, hpLeft allows 300 and hpRight 400.
    int limit = QWIDGETSIZE_MAX;
    switch (m_handlePosition) {
    case hpLeft:
        limit = bounds.x() + bounds.width();
        break;
    case hpRight:
        if (parent)
            limit = parent->width() - bounds.x();
        break;
    case hpTop:
        limit = bounds.y() + bounds.height();
        break;
    case hpBottom:
        if (parent)
            limit = parent->height() - bounds.y();
        break;
    }
    if (m_maxSize > 0 && m_maxSize < limit)
        limit = m_maxSize;

    m_dragging = true;
    // Global coordinates are used because the panel itself may move under the mouse, which would
    // shift local ones.
    m_dragStart = globalPos;
    m_dragBounds = bounds;
    m_dragLimit = limit;
    m_lineSize = horizontalDrag() ? bounds.width() : bounds.height();

    if (m_slideType == stLine) {
        // Removes an outline left by a drag that never got its release.
        delete m_outline;
        m_outline = new QRubberBand(QRubberBand::Line, parentWidget());
        const QRect strip = StripRect();
        // The outline is a child of the parent, so it needs parent coordinates; without a parent
        // it is a top-level widget placed on the screen.
        m_outline->setGeometry(parent ? QRect(mapToParent(strip.topLeft()), strip.size())
                                      : QRect(mapToGlobal(strip.topLeft()), strip.size()));
        m_outline->show();
    }
}

void TSlidePanel::dragTo(const QPointF &globalPos)
{
    const bool horizontal = horizontalDrag();
    const int delta = qRound(horizontal ? globalPos.x() - m_dragStart.x() : globalPos.y() - m_dragStart.y());
    const int startSize = horizontal ? m_dragBounds.width() : m_dragBounds.height();
    // With the strip on the left or top, moving towards smaller coordinates enlarges the panel:
    // from 200, a delta of -30 gives 230.
    const bool growsAgainstDrag = m_handlePosition == hpLeft || m_handlePosition == hpTop;
    // The upper bound is raised to the minimum if the parent leaves less room than that, since
    // qBound needs its bounds in order.
    const int size = qBound(m_minSize, growsAgainstDrag ? startSize - delta : startSize + delta,
                            qMax(m_minSize, m_dragLimit));
    m_lineSize = size;

    if (m_slideType == stFull) {
        // Sizes are worked out from the bounds at the start of the drag, not the current ones, so
        // clamped steps do not accumulate.
        setBoundsTo(boundsForSize(m_dragBounds, size));
        return;
    }
    if (m_outline) {
        // The outline is the strip where it would be after the resize.
        const int shift = growsAgainstDrag ? startSize - size : size - startSize;
        // The panel keeps its size while an outline is dragged, so this is still the strip at its
        // starting place.
        const QRect strip = StripRect();
        const QPoint origin = parentWidget() ? m_dragBounds.topLeft() : mapToGlobal(QPoint(0, 0));
        QRect outline(origin + strip.topLeft(), strip.size());
        outline.translate(horizontal ? shift : 0, horizontal ? 0 : shift);
        m_outline->setGeometry(outline);
    }
}

void TSlidePanel::endDrag(const QPointF &globalPos)
{
    if (m_slideType == stLine) {
        // The release position is applied while the outline still exists, and it sets m_lineSize,
        // the size used below. A stFull drag was already resized by its moves.
        dragTo(globalPos);
        delete m_outline;
        m_outline = nullptr;
        m_dragging = false;
        setBoundsTo(boundsForSize(m_dragBounds, m_lineSize));
        return;
    }
    m_dragging = false;
}

void TSlidePanel::collapse()
{
    // The strip's edge moves in and the opposite edge stays, as in a drag.
    if (m_minSize > 0)
        setBoundsTo(boundsForSize(geometry(), m_minSize));
}

void TSlidePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && IsOnGrip(event->position().toPoint())) {
        startDrag(event->globalPosition());
        return;
    }
    QFrame::mousePressEvent(event);
}

void TSlidePanel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        dragTo(event->globalPosition());
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void TSlidePanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging) {
        endDrag(event->globalPosition());
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void TSlidePanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, so no drag begins and the release that
    // follows goes to QFrame.
    if (event->button() == Qt::LeftButton && IsOnGrip(event->position().toPoint())) {
        collapse();
        return;
    }
    QFrame::mouseDoubleClickEvent(event);
}

void TSlidePanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateGrip();
    // Bounds that did not come from applyProportions, such as those from a drag or a layout,
    // become the new proportions.
    if (!m_resizingProportionally && geometry() != m_proportionalBounds)
        recomputeProportions();
}

void TSlidePanel::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    if (!m_resizingProportionally && geometry() != m_proportionalBounds)
        recomputeProportions();
}

void TSlidePanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The strip's width depends on the font when there is a caption.
    if (event->type() == QEvent::FontChange) {
        updateStripWidth();
        updateMargins();
        updateGrip();
        update();
    }
}

bool TSlidePanel::event(QEvent *event)
{
    switch (event->type()) {
    // The filter has to leave the old parent here; the new one is hooked at ParentChange, once
    // parentWidget() returns it.
    case QEvent::ParentAboutToChange:
        unhookParent();
        break;
    case QEvent::ParentChange:
        recomputeProportions();
        if (m_keepProportion)
            hookParent(parentWidget());
        break;
    // The first of these events comes from creating the grip itself, while m_grip is still null.
    case QEvent::ChildAdded:
        // Nothing a window adds may cover the strip's mouse area.
        if (m_grip)
            m_grip->raise();
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

bool TSlidePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_hookedParent && event->type() == QEvent::Resize) {
        applyProportions();
        // The parent must still handle its own resize, so the event is not consumed.
        return false;
    }
    if (watched == m_grip) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            // Handled as the panel's own mouse events at the same place.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The local position is mapped to the panel because IsOnGrip tests panel coordinates;
            // the global one is passed on unchanged for the drag arithmetic.
            QMouseEvent forwarded(mouse->type(), m_grip->mapToParent(mouse->position()), mouse->scenePosition(),
                                  mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers());
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                mousePressEvent(&forwarded);
                break;
            case QEvent::MouseMove:
                mouseMoveEvent(&forwarded);
                break;
            case QEvent::MouseButtonRelease:
                mouseReleaseEvent(&forwarded);
                break;
            default:
                mouseDoubleClickEvent(&forwarded);
                break;
            }
            // Consumed, so that the grip does not pass the same event up to the panel a second
            // time.
            return true;
        }
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TSlidePanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!m_handleVisible)
        return;

    QPainter painter(this);
    const QRect strip = StripRect();
    int captionLength = 0;

    if (!m_handleCaption.isEmpty()) {
        const QFontMetrics metrics(font());
        const int textWidth = metrics.horizontalAdvance(m_handleCaption);
        const int textHeight = metrics.height();
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // The shift and rotation apply to the caption alone; restoring them lets the grip lines be
        // drawn in panel coordinates.
        painter.save();
        switch (m_handlePosition) {
        case hpTop:
            painter.translate(strip.left() + 1, strip.top() + 1);
            break;
        case hpBottom:
            painter.translate(strip.left() + 1, strip.top());
            break;
        case hpLeft:
            // Reads top to bottom.
            painter.translate(strip.left() + 1 + textHeight, strip.top() + 1);
            painter.rotate(90);
            break;
        case hpRight:
            // Reads bottom to top.
            painter.translate(strip.left() + 1, strip.top() + 1 + textWidth);
            painter.rotate(-90);
            break;
        }
        painter.drawText(QRect(0, 0, textWidth, textHeight), Qt::AlignLeft | Qt::AlignTop, m_handleCaption);
        painter.restore();
        // Length taken from the start of the strip by the text and a small gap, so the grip lines
        // begin after it.
        captionLength = textWidth + (m_handlePosition == hpTop ? 2 : 4);
    }

    if (m_handleDisabled)
        return;

    // Centres a groove 2 pixels thick: a strip of 4 gives an offset of 1, one of 17 gives 7.
    const int offset = (m_stripWidth - 2) / 2;
    QRect grip;
    switch (m_handlePosition) {
    case hpTop:
        grip = QRect(strip.left() + captionLength, strip.top() + offset, strip.width() - captionLength, 2);
        break;
    case hpBottom:
        // bottom() is the last pixel inside the strip, hence the extra 1: rows 0 to 3 put the
        // groove on rows 1 and 2.
        grip = QRect(strip.left() + captionLength, strip.bottom() - offset - 1, strip.width() - captionLength, 2);
        break;
    case hpLeft:
        grip = QRect(strip.left() + offset, strip.top() + captionLength, 2, strip.height() - captionLength);
        break;
    case hpRight:
        grip = QRect(strip.right() - offset - 1, strip.top() + captionLength, 2, strip.height() - captionLength);
        break;
    }
    // A caption as long as the strip leaves no room for the groove.
    if (grip.width() <= 0 || grip.height() <= 0)
        return;
    // Light top and left edges with dark bottom and right ones make the groove look raised.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(grip.topLeft(), grip.topRight());
    painter.drawLine(grip.topLeft(), grip.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(grip.bottomLeft(), grip.bottomRight());
    painter.drawLine(grip.topRight(), grip.bottomRight());
}
