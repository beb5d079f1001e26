/*
 * Places an icon and a caption by its own arithmetic on top of a button face drawn by the style,
 * and keeps sibling buttons with the same group number mutually exclusive. The appearance setters
 * store a value and ask for a new size hint, a repaint or both; sizeHint and paintEvent then read
 * the fields, and CalcButtonLayout turns sizes into rectangles. m_down holds the pushed state,
 * which syncChecked copies into Qt's checked flag so that the style shows the same state. Clicks
 * and code both go through SetDown, which has updateExclusive raise the rest of the group.
 */
#include "frame/controls/speedbutton.h"

#include "frame/controls/controlsaccessible.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

TqxSpeedButton::TqxSpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    InstallControlsAccessibility();
    // Like any tool button it leaves the keyboard focus where the user is typing.
    setFocusPolicy(Qt::NoFocus);
    resize(25, 25);
}

TqxSpeedButton::TqxSpeedButton(const QString &caption, QWidget *parent)
    : TqxSpeedButton(parent)
{
    setText(caption);
}

void TqxSpeedButton::SetCaptionHidden(bool value)
{
    if (m_captionHidden == value)
        return;
    m_captionHidden = value;
    // sizeHint leaves a hidden caption out, so the parent's layout has to ask for the size again.
    updateGeometry();
    update();
}

// setCheckable has to come before syncChecked, which does nothing on a button that is not
// checkable. A button that moves from one group to another while down stays down, and
// updateExclusive raises the one that was down there.
void TqxSpeedButton::SetGroupIndex(int value)
{
    if (m_groupIndex == value)
        return;
    m_groupIndex = value;
    // Only grouped buttons can stay down; leaving the groups lets the button up.
    setCheckable(value != 0);
    if (value == 0)
        m_down = false;
    syncChecked();
    updateExclusive();
}

void TqxSpeedButton::SetDown(bool value)
{
    // A plain button turns every request into false, so a click on it ends at the equality test
    // below.
    if (m_groupIndex == 0)
        value = false;
    if (value == m_down)
        return;
    // Here value differs from m_down, so a down button is being asked to go up. Without
    // m_allowAllUp it refuses, and the group keeps its down button.
    if (m_down && !m_allowAllUp)
        return;
    m_down = value;
    syncChecked();
    if (value)
        updateExclusive();
}

void TqxSpeedButton::SetAllowAllUp(bool value)
{
    if (m_allowAllUp == value)
        return;
    m_allowAllUp = value;
    updateExclusive();
}

void TqxSpeedButton::SetLayout(TButtonLayout value)
{
    m_layout = value;
    updateGeometry();
    update();
}

void TqxSpeedButton::SetMargin(int value)
{
    // Every negative value becomes -1, the only negative that CalcButtonLayout tests for.
    m_margin = qMax(-1, value);
    updateGeometry();
    update();
}

void TqxSpeedButton::SetSpacing(int value)
{
    m_spacing = qMax(-1, value);
    updateGeometry();
    update();
}

void TqxSpeedButton::SetAlignment(Qt::Alignment value)
{
    // Vertical bits are dropped because paintEvent adds AlignVCenter itself. The caption's size
    // does not depend on the alignment, so a repaint is enough.
    m_alignment = value & Qt::AlignHorizontal_Mask;
    update();
}

void TqxSpeedButton::nextCheckState()
{
    // A click pushes a grouped button down, or lets it up where the group allows that.
    SetDown(!m_down);
}

void TqxSpeedButton::syncChecked()
{
    if (isCheckable() && isChecked() != m_down)
        setChecked(m_down);
}

// The calling button wins: if it is down, the others of its group go up. Their fields are written
// directly, because SetDown would refuse to raise a button while m_allowAllUp is false. That flag
// is copied even when the caller is up.
void TqxSpeedButton::updateExclusive()
{
    if (m_groupIndex == 0 || !parentWidget())
        return;
    // Only direct children of the same parent count, so equal group numbers inside a nested panel
    // form a separate group.
    const auto siblings = parentWidget()->findChildren<TqxSpeedButton *>(Qt::FindDirectChildrenOnly);
    for (TqxSpeedButton *other : siblings) {
        if (other == this || other->m_groupIndex != m_groupIndex)
            continue;
        if (m_down && other->m_down) {
            other->m_down = false;
            other->syncChecked();
        }
        other->m_allowAllUp = m_allowAllUp;
    }
}

QString TqxSpeedButton::shownCaption() const
{
    return m_captionHidden ? QString() : text();
}

QSize TqxSpeedButton::captionSize(const QString &caption) const
{
    // The invalid size stands for no caption; the layout and sizeHint both turn it into zero, so
    // it takes no room.
    if (caption.isEmpty())
        return {};
    return fontMetrics().size(Qt::TextShowMnemonic, caption);
}

// Centres both parts across the layout direction first, then places them along it. Positions stay
// relative to client until the return adds its corner.
TqxSpeedButton::ContentLayout TqxSpeedButton::CalcButtonLayout(const QRect &client, QSize glyphSize,
                                                               QSize textSize, TButtonLayout layout,
                                                               int margin, int spacing)
{
    const int glyphW = glyphSize.isValid() ? glyphSize.width() : 0;
    const int glyphH = glyphSize.isValid() ? glyphSize.height() : 0;
    const int textW = textSize.isValid() ? textSize.width() : 0;
    const int textH = textSize.isValid() ? textSize.height() : 0;
    const int clientW = client.width();
    const int clientH = client.height();
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;

    QPoint glyphPos;
    QPoint textPos;
    if (horizontal) {
        glyphPos.setY((clientH - glyphH + 1) / 2);
        textPos.setY((clientH - textH + 1) / 2);
    } else {
        glyphPos.setX((clientW - glyphW + 1) / 2);
        textPos.setX((clientW - textW + 1) / 2);
    }

    // Without a caption or without a glyph there is nothing to space apart.
    if (textW == 0 || glyphW == 0)
        spacing = 0;

    // With a client 100 wide, a glyph of 16 and a text of 24, both values at -1 give (100 - 40) /
    // 3 = 20, so the glyph starts at 20 and the text at 56. With spacing 4 the margin is (100 - 44
    // + 1) / 2 = 28, and the text starts at 48.
    if (margin == -1) {
        if (spacing == -1) {
            const int total = horizontal ? glyphW + textW : glyphH + textH;
            margin = ((horizontal ? clientW : clientH) - total) / 3;
            spacing = margin;
        } else {
            const int total = horizontal ? glyphW + spacing + textW : glyphH + spacing + textH;
            margin = ((horizontal ? clientW : clientH) - total + 1) / 2;
        }
    } else if (spacing == -1) {
        // A fixed margin leaves the text centred in what remains: with margin 5 in the same
        // client, rest is 79 and spacing is (79 - 24) / 2 = 27.
        const int rest = horizontal ? clientW - (margin + glyphW) : clientH - (margin + glyphH);
        spacing = (rest - (horizontal ? textW : textH)) / 2;
    }

    switch (layout) {
    case blGlyphLeft:
        glyphPos.setX(margin);
        textPos.setX(glyphPos.x() + glyphW + spacing);
        break;
    case blGlyphRight:
        glyphPos.setX(clientW - margin - glyphW);
        textPos.setX(glyphPos.x() - spacing - textW);
        break;
    case blGlyphTop:
        glyphPos.setY(margin);
        textPos.setY(glyphPos.y() + glyphH + spacing);
        break;
    case blGlyphBottom:
        glyphPos.setY(clientH - margin - glyphH);
        textPos.setY(glyphPos.y() - spacing - textH);
        break;
    }

    return {QRect(client.topLeft() + glyphPos, QSize(glyphW, glyphH)),
            QRect(client.topLeft() + textPos, QSize(textW, textH))};
}

QSize TqxSpeedButton::sizeHint() const
{
    const QSize glyph = icon().isNull() ? QSize(0, 0) : icon().actualSize(iconSize());
    const QSize caption = captionSize(shownCaption()).expandedTo(QSize(0, 0));
    const int spacing = glyph.isEmpty() || caption.isEmpty() ? 0 : qMax(m_spacing, 0);
    // An automatic margin has no size of its own, so the hint reserves 4 pixels on each side. A
    // 16x16 glyph above a 40x13 caption with spacing 1 asks for 48x38.
    const int margin = m_margin < 0 ? 4 : m_margin;
    QSize size;
    if (m_layout == blGlyphLeft || m_layout == blGlyphRight)
        size = {glyph.width() + spacing + caption.width() + 2 * margin, qMax(glyph.height(), caption.height()) + 8};
    else
        size = {qMax(glyph.width(), caption.width()) + 8, glyph.height() + spacing + caption.height() + 2 * margin};
    return size.expandedTo(QSize(25, 25));
}

QSize TqxSpeedButton::minimumSizeHint() const
{
    return {8, 8};
}

void TqxSpeedButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The icon is taken out before the option is emptied for the style, and is drawn further down.
    const QIcon glyph = option.icon;

    // The style draws the button's face (and any menu arrow); glyph and caption are placed here.
    option.text.clear();
    option.icon = QIcon();
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QRect client = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
    const QString caption = shownCaption();
    const QSize glyphSize = glyph.isNull() ? QSize() : glyph.actualSize(iconSize());
    ContentLayout layout = CalcButtonLayout(client, glyphSize, captionSize(caption), m_layout, m_margin, m_spacing);

    if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
        const QPoint shift(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
        layout.glyph.translate(shift);
        layout.text.translate(shift);
    }

    // minimumSizeHint lets the button shrink below its content, so glyph and caption are cut at
    // the button's area.
    painter.setClipRect(client);
    if (!glyph.isNull()) {
        const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled
                                 : (option.state & QStyle::State_MouseOver) ? QIcon::Active
                                                                           : QIcon::Normal;
        const QPixmap pixmap = glyph.pixmap(glyphSize, devicePixelRatio(), mode, m_down ? QIcon::On : QIcon::Off);
        painter.drawPixmap(layout.glyph.topLeft(), pixmap);
    }
    if (!caption.isEmpty()) {
        style()->drawItemText(&painter, layout.text, int(m_alignment) | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              palette(), isEnabled(), caption, QPalette::ButtonText);
    }
}
