/*
 * Shows a row of tabs whose slanted sides overlap, with a two-part scroller for when they do not
 * all fit. The tab list holds the captions, corrects the selected index and calls tabsChanged,
 * which lays out, grabs shortcuts and repaints. relayout turns m_firstIndex and the width into
 * m_positions, shared by painting, hit testing and TabRect; its entry i stands for tab
 * m_firstIndex + i. Clicks and shortcuts go through SetTabIndex, where OnChange can refuse and
 * OnClick reports the result. The scroller moves m_firstIndex and leaves the selection alone.
 */
#include "frame/controls/tabset.h"

#include "frame/controls/controlsaccessible.h"
#include "frame/ucl/commatext.h"

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The caption as drawn and measured: the accelerator marker itself takes no room.
QString plainCaption(const QString &caption)
{
    QString text = caption;
    // Removing a marker moves the next character into place i, and the loop then steps past it:
    // "&File" becomes "File" and "A&&B" becomes "A&B".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&')
            text.remove(i, 1); // "&&" keeps one ampersand: the loop steps over it
    }
    return text;
}

[[noreturn]] void listIndexError(int index)
{
    throw ETabSetError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TzrTabList

TzrTabList::TzrTabList(TzrTabSet *tabSet)
    : m_tabSet(tabSet)
{
}

// Appending shifts no existing tab, so neither the selected index nor the start of the row needs
// correcting.
int TzrTabList::Add(const QString &caption)
{
    m_items.append(caption);
    m_tabSet->tabsChanged();
    return Count() - 1;
}

void TzrTabList::AddStrings(const QStringList &captions)
{
    // One relayout and one repaint for the whole batch.
    m_items.append(captions);
    m_tabSet->tabsChanged();
}

void TzrTabList::Put(int index, const QString &caption)
{
    if (index < 0 || index >= Count())
        listIndexError(index);
    m_items[index] = caption;
    m_tabSet->tabsChanged();
}

void TzrTabList::Insert(int index, const QString &caption)
{
    // Count() itself is a valid place here and appends, unlike in Put and Delete, which need an
    // existing tab.
    if (index < 0 || index > Count())
        listIndexError(index);
    m_items.insert(index, caption);
    // The same tab stays selected: no events, the index just follows it.
    if (index <= m_tabSet->m_tabIndex)
        ++m_tabSet->m_tabIndex;
    m_tabSet->tabsChanged();
}

void TzrTabList::Delete(int index)
{
    if (index < 0 || index >= Count())
        listIndexError(index);
    // The old index is kept because OnClick is due only if the selected tab itself was deleted.
    const int oldIndex = m_tabSet->m_tabIndex;
    m_items.removeAt(index);
    // The index stays where it was (the tab that moves up into it becomes the selected one);
    // only past the new end does it fall back to the last tab.
    m_tabSet->m_tabIndex = qMin(oldIndex, Count() - 1);
    m_tabSet->tabsChanged();
    if (oldIndex == index)
        Q_EMIT m_tabSet->OnClick();
}

// Drops the selection without asking OnChange or sending OnClick.
void TzrTabList::Clear()
{
    m_items.clear();
    m_tabSet->m_tabIndex = -1;
    m_tabSet->m_firstIndex = 0;
    m_tabSet->tabsChanged();
}

QString TzrTabList::CommaText() const
{
    return MakeCommaText(m_items);
}

// Replaces the list and leaves nothing selected, whereas SetTabs goes on to select the first tab.
// No selection event is sent.
void TzrTabList::SetCommaText(const QString &text)
{
    m_items = ParseCommaText(text);
    m_tabSet->m_tabIndex = -1;
    m_tabSet->m_firstIndex = 0;
    m_tabSet->tabsChanged();
}

// ---------------------------------------------------------------------------------------------
// TzrScroller

TzrScroller::TzrScroller(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(33, 18);
    setFocusPolicy(Qt::NoFocus);
    InstallControlsAccessibility();
}

QSize TzrScroller::sizeHint() const
{
    return {33, 18};
}

// A value that would not stay below the maximum is ignored, so a range keeps at least one step.
// The position is not adjusted here; the next SetPosition bounds it.
void TzrScroller::SetMin(int value)
{
    if (value < m_max) {
        m_min = value;
        update();
    }
}

void TzrScroller::SetMax(int value)
{
    if (value > m_min) {
        m_max = value;
        update();
    }
}

// Clamps first, so a step past either end lands on the end. OnClick is sent for every real change,
// also one made from code, which is why relayout blocks the signals around its own call.
void TzrScroller::SetPosition(int value)
{
    value = qBound(m_min, value, m_max);
    if (value == m_position)
        return;
    m_position = value;
    update();
    Q_EMIT OnClick();
}

QRect TzrScroller::halfRect(Half half) const
{
    // The right half takes the odd pixel: a width of 33 splits into 16 and 17, with no gap between
    // them.
    const int left = width() / 2;
    if (half == PreviousHalf)
        return {0, 0, left, height()};
    return {left, 0, width() - left, height()};
}

void TzrScroller::drawHalf(QPainter &painter, Half half)
{
    // Each half is enabled on its own, so the arrow that has nowhere to go looks disabled while
    // the other still works.
    const bool enabled = isEnabled() && (half == PreviousHalf ? CanMovePrevious() : CanMoveNext());
    const bool pressed = m_pressed == half && m_pressedLook;

    QStyleOptionButton panel;
    panel.initFrom(this);
    panel.rect = halfRect(half);
    // initFrom copies the state of the whole widget; these flags are cleared so that each half can
    // set its own.
    panel.state &= ~(QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (enabled)
        panel.state |= QStyle::State_Enabled;
    panel.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &panel, &painter, this);

    // Copying the panel gives the arrow the same enabled and sunken state.
    QStyleOption arrow = panel;
    arrow.rect = panel.rect.adjusted(3, 3, -3, -3);
    if (pressed)
        arrow.rect.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &panel, this),
                             style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &panel, this));
    style()->drawPrimitive(half == PreviousHalf ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight,
                           &arrow, &painter, this);
}

void TzrScroller::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawHalf(painter, PreviousHalf);
    drawHalf(painter, NextHalf);
}

// A half that cannot move does not take the press, so it never looks pushed in.
void TzrScroller::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (halfRect(PreviousHalf).contains(pos) && CanMovePrevious())
        m_pressed = PreviousHalf;
    else if (halfRect(NextHalf).contains(pos) && CanMoveNext())
        m_pressed = NextHalf;
    else
        return;
    m_pressedLook = true;
    update();
}

// Dragging out of the half only lifts its look; m_pressed remains, so dragging back in pushes it
// down again.
void TzrScroller::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed == NoHalf)
        return;
    const bool inside = halfRect(m_pressed).contains(event->position().toPoint());
    if (inside != m_pressedLook) {
        m_pressedLook = inside;
        update();
    }
}

void TzrScroller::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed == NoHalf || event->button() != Qt::LeftButton)
        return;
    const Half half = m_pressed;
    // The press is forgotten before SetPosition, whose OnClick makes the tab set lay out and
    // perhaps hide this widget.
    m_pressed = NoHalf;
    m_pressedLook = false;
    update();
    // Releasing outside the half cancels the step, as with an ordinary button.
    if (halfRect(half).contains(event->position().toPoint()))
        SetPosition(half == PreviousHalf ? m_position - m_change : m_position + m_change);
}

// ---------------------------------------------------------------------------------------------
// TzrTabSet

TzrTabSet::TzrTabSet(QWidget *parent)
    : QWidget(parent)
    , m_tabs(this)
    , m_scroller(new TzrScroller(this))
{
    InstallControlsAccessibility();

    // The strip keeps a plain font of its own: it usually sits on a panel with a bold caption.
    const QFont base = QApplication::font();
    QFont own(base.family());
    // A font that was set in pixels reports a point size of -1, so its pixel size has to be copied
    // instead.
    if (base.pointSizeF() > 0)
        own.setPointSizeF(base.pointSizeF());
    else
        own.setPixelSize(base.pixelSize());
    own.setWeight(QFont::Normal);
    own.setItalic(false);
    own.setUnderline(false);
    own.setStrikeOut(false);
    // This can already lead to changeEvent and its relayout, which need the scroller; it exists by
    // now because the initializer list creates it.
    setFont(own);

    // Qt no longer clears the widget before painting, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resize(185, 21);

    m_scroller->hide();
    m_scroller->move(m_scroller->x(), 3);
    connect(m_scroller, &TzrScroller::OnClick, this, &TzrTabSet::scrollerClicked);

    updateTabHeight();
    relayout();
}

QSize TzrTabSet::sizeHint() const
{
    // The 3 extra rows above the tabs match bufferHeight: a tab height of 20 asks for 23.
    return {185, qMax(21, m_tabHeight + 3)};
}

QSize TzrTabSet::minimumSizeHint() const
{
    return {m_startMargin + m_endMargin + 2 * EdgeWidth, m_tabHeight + 3};
}

void TzrTabSet::SetAlignment(TAlignment value)
{
    if (m_alignment == value)
        return;
    m_alignment = value;
    // The alignment is built into m_positions, so a repaint alone would show the old places.
    relayout();
    update();
}

void TzrTabSet::SetAutoScroll(bool value)
{
    if (m_autoScroll == value)
        return;
    m_autoScroll = value;
    relayout();
    update();
}

QColor TzrTabSet::BackgroundColor() const
{
    // An invalid colour means that the palette decides, so setting QColor() returns to the
    // palette's colour. The selected and unselected colours work the same way.
    return m_backgroundColor.isValid() ? m_backgroundColor : palette().color(QPalette::Button);
}

void TzrTabSet::SetBackgroundColor(const QColor &value)
{
    m_backgroundColor = value;
    update();
}

void TzrTabSet::SetDitherBackground(bool value)
{
    m_ditherBackground = value;
    update();
}

void TzrTabSet::SetDrawTopLine(bool value)
{
    m_drawTopLine = value;
    update();
}

void TzrTabSet::SetStartMargin(int value)
{
    if (m_startMargin == value)
        return;
    m_startMargin = value;
    relayout();
    update();
}

void TzrTabSet::SetEndMargin(int value)
{
    if (m_endMargin == value)
        return;
    m_endMargin = value;
    relayout();
    update();
}

QColor TzrTabSet::SelectedColor() const
{
    return m_selectedColor.isValid() ? m_selectedColor : palette().color(QPalette::Button);
}

void TzrTabSet::SetSelectedColor(const QColor &value)
{
    m_selectedColor = value;
    update();
}

QColor TzrTabSet::UnselectedColor() const
{
    return m_unselectedColor.isValid() ? m_unselectedColor : palette().color(QPalette::Base);
}

void TzrTabSet::SetUnselectedColor(const QColor &value)
{
    m_unselectedColor = value;
    update();
}

void TzrTabSet::SetStyle(TTabStyle value)
{
    if (m_style == value)
        return;
    m_style = value;
    // Owner drawing has its own height and may measure other widths, so both height and positions
    // are worked out again.
    updateTabHeight();
    relayout();
    update();
}

void TzrTabSet::SetTabHeight(int value)
{
    // A tab needs at least one pixel row; anything less keeps the height in use.
    if (value < 1 || value == m_ownerDrawHeight)
        return;
    // The value is kept in the other styles too, and SetStyle applies it when owner drawing is
    // turned on.
    m_ownerDrawHeight = value;
    if (m_style == tsOwnerDraw) {
        updateTabHeight();
        relayout();
        update();
    }
}

void TzrTabSet::SetTabs(const QStringList &captions)
{
    m_tabs.m_items = captions;
    // Starting from -1 makes SetTabIndex(0) a real change even if tab 0 was selected before, so
    // the events are sent. If OnChange refuses, nothing is selected.
    m_tabIndex = -1;
    m_firstIndex = 0;
    tabsChanged();
    if (!captions.isEmpty())
        SetTabIndex(0);
}

// -1 is accepted and clears the selection; other values outside the list throw before any event is
// sent. OnClick comes after the layout, so its handlers find the new tab in place.
void TzrTabSet::SetTabIndex(int index)
{
    if (index == m_tabIndex)
        return;
    if (index < -1 || index >= m_tabs.Count())
        throw ETabSetError(QStringLiteral("Tab index out of bounds"));
    bool allow = true;
    // Handlers receive allow by reference; setting it to false leaves everything as it was.
    Q_EMIT OnChange(index, allow);
    if (!allow)
        return;
    m_tabIndex = index;
    // This may move m_firstIndex, from which relayout then builds the positions, so the order
    // matters.
    fixTabPos();
    relayout();
    Q_EMIT OnClick();
    notifySelection();
    update();
}

// Takes an index into the whole list; a tab scrolled out of the row gives an empty rectangle.
QRect TzrTabSet::TabRect(int index) const
{
    const int i = index - m_firstIndex;
    if (i < 0 || i >= m_positions.size())
        return {};
    const TabPos &p = m_positions.at(i);
    return {p.start, bufferHeight() - m_tabHeight, p.size, m_tabHeight};
}

int TzrTabSet::ItemAtPos(const QPoint &pos) const
{
    if (pos.y() < height() - m_tabHeight)
        return -1;
    // The sloped sides belong to the tabs too, a little more in the lower half.
    const int extra = pos.y() >= m_tabHeight / 2 ? EdgeWidth / 2 : EdgeWidth / 3;
    // Only tabs in the row can be hit. If the widened ranges of two neighbours touch, the left one
    // wins because it is tested first.
    for (int i = 0; i < m_positions.size(); ++i) {
        const TabPos &p = m_positions.at(i);
        if (pos.x() >= p.start - extra && pos.x() <= p.start + p.size + extra)
            return m_firstIndex + i;
    }
    return -1;
}

void TzrTabSet::DrawTab(QPainter *canvas, const QRect &rect, int index, bool selected)
{
    Q_EMIT OnDrawTab(canvas, rect, index, selected);
}

// The handler finds the caption's width in tabWidth and may replace it; with no handler that width
// stays.
void TzrTabSet::MeasureTab(int index, int &tabWidth)
{
    Q_EMIT OnMeasureTab(index, tabWidth);
}

// The result leaves out the slanted sides; callers add EdgeWidth for each tab.
int TzrTabSet::itemWidth(int index)
{
    int width = fontMetrics().horizontalAdvance(plainCaption(m_tabs.m_items.at(index)));
    if (m_style == tsOwnerDraw)
        MeasureTab(index, width);
    return width;
}

// Lists the tabs from first on that fit completely, closing side included. If each takes 40 with
// its side, start 10 and stop 100 admit two: start goes to 50, then 90, and the third would reach
// 130. That overshoot also ends the loop, so one tab too wide for the strip gives an empty list.
QList<TzrTabSet::TabPos> TzrTabSet::calcTabPositions(int start, int stop, int first)
{
    QList<TabPos> positions;
    int index = first;
    while (start < stop && index < m_tabs.Count()) {
        const TabPos pos{start, itemWidth(index)};
        start += pos.size + EdgeWidth;
        if (start <= stop) {
            positions.append(pos);
            ++index;
        }
    }
    return positions;
}

int TzrTabSet::bufferHeight() const
{
    // At least 3 rows stay free above the tabs, of which the top line uses two. In a shorter
    // widget the tabs lose their lower part instead.
    return qMax(height(), m_tabHeight + 3);
}

void TzrTabSet::updateTabHeight()
{
    // Of the 4 extra rows, 2 lie above the caption, where paintEvent starts the text.
    m_tabHeight = m_style == tsOwnerDraw ? m_ownerDrawHeight : QFontMetrics(font()).height() + 4;
    updateGeometry();
}

// Moves m_firstIndex just far enough to show the selected tab, relying on m_visibleTabs from the
// last layout. The caller must lay out again afterwards.
void TzrTabSet::fixTabPos()
{
    const int count = m_tabs.Count();
    if (count == 0)
        return;
    const int lastVisible = m_firstIndex + m_visibleTabs - 1;
    if (m_tabIndex > lastVisible) {
        int right = width() - m_endMargin;
        if (m_autoScroll && m_visibleTabs < count - 1)
            right -= m_scroller->width() + 4;
        const int stop = m_startMargin + EdgeWidth;
        // Walk back from the selected tab while the tabs still fit before it.
        int first = m_tabIndex;
        // With stop 10, right 110 and tabs taking 40 each, selected tab 5 leaves 70 and tab 4
        // leaves 30. Tab 3 would leave -10, so first stays at 3 and the step after the loop makes
        // it 4. Running out of tabs ends at -1, which becomes 0.
        while (right >= stop && first >= 0) {
            right -= itemWidth(first) + EdgeWidth;
            if (right >= stop)
                --first;
        }
        ++first;
        // A tab wider than the whole strip still starts the row rather than vanish.
        m_firstIndex = qMin(first, m_tabIndex);
    } else if (m_tabIndex >= 0 && m_tabIndex < m_firstIndex) {
        m_firstIndex = m_tabIndex;
    }
}

// Rebuilds all that depends on the width, the captions and m_firstIndex. It does not repaint, so
// callers add update().
void TzrTabSet::relayout()
{
    const int count = m_tabs.Count();
    // The row never starts past the last tab, whatever the list went through.
    m_firstIndex = qBound(0, m_firstIndex, qMax(0, count - 1));
    m_scroller->move(width() - m_scroller->width() - 2, 3);

    const int start = m_startMargin + EdgeWidth;
    auto compute = [&] {
        int stop = width() - m_endMargin;
        // The first try uses the full width, and the scroller takes room only if tabs are missing.
        // A row that starts after tab 0 counts as incomplete too, which keeps the way back open.
        m_positions = calcTabPositions(start, stop, m_firstIndex);
        if (m_autoScroll && m_positions.size() < count) {
            stop -= m_scroller->width() - 4;
            m_positions = calcTabPositions(start, stop, m_firstIndex);
            // Without the blocker a changed position would send OnClick, and scrollerClicked would
            // call relayout from within itself.
            const QSignalBlocker blocker(m_scroller);
            m_scroller->SetMin(0);
            // With 10 tabs and 4 of them visible from tab 2, the range is 0 to 6 and the position
            // 2. The row's start plus its visible tabs never exceeds count, so the position is not
            // clamped.
            m_scroller->SetMax(count - int(m_positions.size()));
            m_scroller->SetPosition(m_firstIndex);
            m_scroller->show();
        } else {
            m_scroller->hide();
        }
        m_visibleTabs = int(m_positions.size());
    };

    compute();
    if (m_doFix) {
        // The selected tab can only be brought into view once the visible count for the new width
        // is known. Since that may move the start of the row, everything is computed a second
        // time.
        m_doFix = false;
        fixTabPos();
        compute();
    }

    // Only a complete row is shifted. The shift goes into m_positions, so painting and hit testing
    // agree: with a width of 300 and endX 200, centring moves each tab by 50.
    if (count > 0 && m_visibleTabs == count) {
        const TabPos &last = m_positions.constLast();
        const int endX = last.start + last.size + EdgeWidth;
        int shift = 0;
        if (m_alignment == taRightJustify)
            shift = width() - endX - m_startMargin;
        else if (m_alignment == taCenter)
            shift = (width() - endX) / 2;
        for (TabPos &p : m_positions)
            p.start += shift;
    }
}

// List changes end here, after the indices are corrected, because the layout reads them.
void TzrTabSet::tabsChanged()
{
    relayout();
    updateMnemonics();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void TzrTabSet::updateMnemonics()
{
    // Old grabs go first; otherwise keys of removed captions would stay taken.
    for (int id : std::as_const(m_mnemonicIds))
        releaseShortcut(id);
    m_mnemonicIds.clear();
    QList<QKeySequence> seen;
    for (const QString &caption : std::as_const(m_tabs.m_items)) {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        // Two captions with the same key share one grab, since grabbing it twice would make the
        // shortcut ambiguous. event() then picks the first of these tabs.
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.append(key);
        m_mnemonicIds.append(grabShortcut(key));
    }
}

void TzrTabSet::scrollerClicked()
{
    // The scroller's position is the index of the first tab in the row.
    const int position = m_scroller->Position();
    if (position >= 0 && position < m_tabs.Count()) {
        m_firstIndex = position;
        relayout();
    }
    update();
}

void TzrTabSet::notifySelection()
{
    // Without a selection there is no child to report.
    if (m_tabIndex >= 0 && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Selection);
        event.setChild(m_tabIndex);
        QAccessible::updateAccessibility(&event);
    }
}

bool TzrTabSet::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        for (int i = 0; i < m_tabs.Count(); ++i) {
            if (QKeySequence::mnemonic(m_tabs.m_items.at(i)) == shortcut->key()) {
                if (i != m_tabIndex)
                    SetTabIndex(i);
                // The key counts as handled even if its tab was already selected.
                return true;
            }
        }
    }
    return QWidget::event(event);
}

void TzrTabSet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int count = m_tabs.Count();
    if (count > 1) {
        // When the strip grows, pull the row back so that no room is left after its end.
        const int fit = int(calcTabPositions(m_startMargin + EdgeWidth, width() - m_endMargin, 0).size());
        if (fit > m_visibleTabs || fit == count)
            m_firstIndex = count - fit;
        // Has relayout bring the selected tab back into view after the row has moved.
        m_doFix = true;
    }
    relayout();
    update();
}

void TzrTabSet::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int index = ItemAtPos(event->position().toPoint());
    // A press beside the tabs gives -1, which must not reach SetTabIndex because it would clear
    // the selection.
    if (index >= 0)
        SetTabIndex(index);
}

void TzrTabSet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        // A new font changes both the height and the caption widths; the other cases only affect
        // colours and drawing.
        updateTabHeight();
        relayout();
        update();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
}

// Paints one slope area between two tabs, or at an end of the row, from x to x + EdgeWidth. Where
// two sides cross, the one painted last lies on top, so the selected tab's side always comes last.
void TzrTabSet::drawEdge(QPainter &painter, int x, int top, int bottom, EdgeKind kind) const
{
    const QColor selected = SelectedColor();
    const QColor unselected = UnselectedColor();
    const QColor frame = palette().color(QPalette::Shadow);
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // Half-pixel offsets put the one-pixel pen on pixel centres.
    const qreal l = x + 0.5;
    const qreal r = x + EdgeWidth - 0.5;
    const qreal t = top + 0.5;
    const qreal b = bottom;

    // The left side of the tab that starts at the edge's right end: "/".
    auto leftSide = [&](const QColor &fill, bool isSelected) {
        QPainterPath path;
        path.moveTo(l - 0.5, b);
        path.lineTo(r + 0.5, top);
        path.lineTo(r + 0.5, b);
        path.closeSubpath();
        painter.fillPath(path, fill);
        painter.setPen(QPen(frame, 1));
        painter.drawLine(QPointF(l, b), QPointF(r, t));
        // The selected tab gets a second line just inside its frame, light on the left and dark on
        // the right, which makes it look raised.
        if (isSelected) {
            painter.setPen(QPen(highlight, 1));
            painter.drawLine(QPointF(l + 1, b), QPointF(r + 1, t + 1));
        }
    };
    // The right side of the tab that ends at the edge's left end: "\".
    auto rightSide = [&](const QColor &fill, bool isSelected) {
        QPainterPath path;
        path.moveTo(l - 0.5, top);
        path.lineTo(r + 0.5, b);
        path.lineTo(l - 0.5, b);
        path.closeSubpath();
        painter.fillPath(path, fill);
        painter.setPen(QPen(frame, 1));
        painter.drawLine(QPointF(l, t), QPointF(r, b));
        if (isSelected) {
            painter.setPen(QPen(shadow, 1));
            painter.drawLine(QPointF(l - 1, t + 1), QPointF(r - 1, b));
        }
    };

    switch (kind) {
    case FirstSelected:
        leftSide(selected, true);
        break;
    case FirstNotSelected:
        leftSide(unselected, false);
        break;
    case PreviousSelected:
        leftSide(unselected, false);
        rightSide(selected, true);
        break;
    case ThisSelected:
        rightSide(unselected, false);
        leftSide(selected, true);
        break;
    case NeitherSelected:
        rightSide(unselected, false);
        leftSide(unselected, false);
        break;
    case LastSelected:
        rightSide(selected, true);
        break;
    case LastNotSelected:
        rightSide(unselected, false);
        break;
    }
}

void TzrTabSet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int bufHeight = bufferHeight();

    QPixmap pattern(8, 8);
    pattern.fill(BackgroundColor());
    // Each row starts one pixel further along than the one before, giving a checkerboard; its even
    // size lets the tiles join without a seam. The inner painter ends with this block, before the
    // pattern is used.
    if (m_ditherBackground) {
        QPainter dots(&pattern);
        dots.setPen(Qt::white);
        for (int y = 0; y < 8; ++y) {
            for (int x = y % 2; x < 8; x += 2)
                dots.drawPoint(x, y);
        }
    }
    painter.fillRect(rect(), QBrush(pattern));

    if (m_drawTopLine) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawLine(0, 1, width() - 1, 1);
    }

    // constLast below needs at least one entry.
    if (m_positions.isEmpty())
        return;

    const int top = bufHeight - m_tabHeight;
    for (int i = 0; i < m_positions.size(); ++i) {
        const TabPos &pos = m_positions.at(i);
        const int index = m_firstIndex + i;
        const bool selected = index == m_tabIndex;

        EdgeKind kind;
        // The first tab in the row has no visible neighbour on its left, even when scrolled.
        // Testing it first also matters with no selection: for tab 0, index - 1 equals the -1 in
        // m_tabIndex.
        if (i == 0)
            kind = selected ? FirstSelected : FirstNotSelected;
        else if (index - 1 == m_tabIndex)
            kind = PreviousSelected;
        else
            kind = selected ? ThisSelected : NeitherSelected;
        // Smoothing is for the slopes only; the straight fills and lines stay sharp without it.
        painter.setRenderHint(QPainter::Antialiasing, true);
        drawEdge(painter, pos.start - EdgeWidth, top, bufHeight, kind);
        painter.setRenderHint(QPainter::Antialiasing, false);

        const QRect tabRect(pos.start, top, pos.size, m_tabHeight);
        painter.fillRect(tabRect, selected ? SelectedColor() : UnselectedColor());
        if (m_style == tsOwnerDraw) {
            // Restoring afterwards keeps a handler's pen, font or clip from reaching the next tab.
            painter.save();
            DrawTab(&painter, tabRect, index, selected);
            painter.restore();
        } else {
            style()->drawItemText(&painter, tabRect.adjusted(0, 2, 0, 0),
                                  Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                                  isEnabled(), m_tabs.m_items.at(index), QPalette::ButtonText);
        }
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawLine(tabRect.left(), top, tabRect.right(), top);
        if (selected) {
            painter.setPen(palette().color(QPalette::Light));
            painter.drawLine(tabRect.left(), top + 1, tabRect.right(), top + 1);
        }
    }

    const TabPos &last = m_positions.constLast();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The loop paints the edge to the left of each tab, so the right side of the last one is still
    // due.
    drawEdge(painter, last.start + last.size, top, bufHeight,
             m_firstIndex + m_positions.size() - 1 == m_tabIndex ? LastSelected : LastNotSelected);
}
