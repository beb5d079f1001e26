#pragma once

#include "common/zexception.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class TzrTabSet;

// Raised for a tab index outside the tab list.
class ETabSetError : public ZException
{
public:
    using ZException::ZException;
};

// The caption list of a tab strip: every change repaints the strip; an insertion keeps the
// same tab selected, a deletion the same index.
class TzrTabList
{
public:
    explicit TzrTabList(TzrTabSet *tabSet);

    int Count() const { return int(m_items.size()); }
    QString Strings(int index) const { return m_items.at(index); }
    QString operator[](int index) const { return m_items.at(index); }
    int IndexOf(const QString &caption) const { return int(m_items.indexOf(caption)); }
    QStringList ToStringList() const { return m_items; }

    int Add(const QString &caption);
    void AddStrings(const QStringList &captions);
    void Put(int index, const QString &caption);
    void Insert(int index, const QString &caption);
    void Delete(int index);
    void Clear();

    // The list as one comma text; setting it clears the list and adds each item (no events).
    QString CommaText() const;
    void SetCommaText(const QString &text);

private:
    friend class TzrTabSet;

    TzrTabSet *m_tabSet;
    QStringList m_items;
};

// The two-arrow control that scrolls a tab strip whose tabs do not all fit.
class TzrScroller : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Change READ Change WRITE SetChange)

public:
    explicit TzrScroller(QWidget *parent = nullptr);

    int Min() const { return m_min; }
    // Accepted only below Max.
    void SetMin(int value);
    int Max() const { return m_max; }
    // Accepted only above Min.
    void SetMax(int value);
    int Position() const { return m_position; }
    // Clamped to Min..Max; OnClick fires when the position moves.
    void SetPosition(int value);
    int Change() const { return m_change; }
    void SetChange(int value) { m_change = value; }

    bool CanMovePrevious() const { return m_position > m_min; }
    bool CanMoveNext() const { return m_position < m_max; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void OnClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum Half { NoHalf, PreviousHalf, NextHalf };

    QRect halfRect(Half half) const;
    void drawHalf(QPainter &painter, Half half);

    int m_min = 0;
    int m_max = 0;
    int m_position = 0;
    int m_change = 1;
    Half m_pressed = NoHalf;
    bool m_pressedLook = false;
};

// A row of sloped tabs along the bottom edge of the strip; selects which tab window is shown.
class TzrTabSet : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoScroll READ AutoScroll WRITE SetAutoScroll)
    Q_PROPERTY(QColor BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(bool DitherBackground READ DitherBackground WRITE SetDitherBackground)
    Q_PROPERTY(bool DrawTopLine READ DrawTopLine WRITE SetDrawTopLine)
    Q_PROPERTY(int StartMargin READ StartMargin WRITE SetStartMargin)
    Q_PROPERTY(int EndMargin READ EndMargin WRITE SetEndMargin)
    Q_PROPERTY(QColor SelectedColor READ SelectedColor WRITE SetSelectedColor)
    Q_PROPERTY(QColor UnselectedColor READ UnselectedColor WRITE SetUnselectedColor)
    Q_PROPERTY(TTabStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)
    Q_PROPERTY(QStringList Tabs READ TabStrings WRITE SetTabs)
    Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex)
    Q_PROPERTY(int VisibleTabs READ VisibleTabs)

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    enum TTabStyle { tsStandard, tsOwnerDraw };
    Q_ENUM(TTabStyle)

    // The sloped side of every tab, drawn between neighbours; part of the tab layout.
    static constexpr int EdgeWidth = 9;

    explicit TzrTabSet(QWidget *parent = nullptr);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool value);
    QColor BackgroundColor() const;
    void SetBackgroundColor(const QColor &value);
    bool DitherBackground() const { return m_ditherBackground; }
    void SetDitherBackground(bool value);
    bool DrawTopLine() const { return m_drawTopLine; }
    void SetDrawTopLine(bool value);
    int StartMargin() const { return m_startMargin; }
    void SetStartMargin(int value);
    int EndMargin() const { return m_endMargin; }
    void SetEndMargin(int value);
    QColor SelectedColor() const;
    void SetSelectedColor(const QColor &value);
    QColor UnselectedColor() const;
    void SetUnselectedColor(const QColor &value);
    TTabStyle Style() const { return m_style; }
    void SetStyle(TTabStyle value);
    // The owner-draw tab height; a height below 1 is refused and the old one kept.
    int TabHeight() const { return m_ownerDrawHeight; }
    void SetTabHeight(int value);

    TzrTabList &Tabs() { return m_tabs; }
    const TzrTabList &Tabs() const { return m_tabs; }
    QStringList TabStrings() const { return m_tabs.m_items; }
    // Replaces the list, clears the selection and then selects tab 0 (with its events).
    void SetTabs(const QStringList &captions);

    int TabIndex() const { return m_tabIndex; }
    // Throws ETabSetError "Tab index out of bounds" below -1 or at or beyond the tab count.
    void SetTabIndex(int index);

    int VisibleTabs() const { return m_visibleTabs; }
    int FirstIndex() const { return m_firstIndex; }
    // The height of the tabs in use: from the font, or TabHeight in owner-draw style.
    int ActualTabHeight() const { return m_tabHeight; }
    // A visible tab's rectangle; empty when the tab is scrolled away or does not exist.
    QRect TabRect(int index) const;
    // The visible tab a left-button press at pos would select, -1 for none.
    int ItemAtPos(const QPoint &pos) const;
    TzrScroller *Scroller() const { return m_scroller; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void OnClick();
    // Before the selection moves to NewTab; clearing AllowChange keeps the current tab.
    void OnChange(int NewTab, bool &AllowChange);
    // Owner-draw style: paint tab Index into Rect (the tab's fill is done already).
    void OnDrawTab(QPainter *Canvas, const QRect &Rect, int Index, bool Selected);
    // Owner-draw style: the width of tab Index, preset to its caption's width.
    void OnMeasureTab(int Index, int &TabWidth);

protected:
    virtual void DrawTab(QPainter *canvas, const QRect &rect, int index, bool selected);
    virtual void MeasureTab(int index, int &tabWidth);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TzrTabList;

    struct TabPos
    {
        int start;
        int size;
    };

    enum EdgeKind { FirstSelected, FirstNotSelected, PreviousSelected, ThisSelected, NeitherSelected,
                    LastSelected, LastNotSelected };

    int itemWidth(int index);
    QList<TabPos> calcTabPositions(int start, int stop, int first);
    int bufferHeight() const;
    void updateTabHeight();
    void fixTabPos();
    void relayout();
    void tabsChanged();
    void updateMnemonics();
    void scrollerClicked();
    void notifySelection();
    void drawEdge(QPainter &painter, int x, int top, int bottom, EdgeKind kind) const;

    TzrTabList m_tabs;
    TzrScroller *m_scroller;
    TAlignment m_alignment = taLeftJustify;
    TTabStyle m_style = tsStandard;
    bool m_autoScroll = true;
    bool m_ditherBackground = true;
    bool m_drawTopLine = true;
    int m_startMargin = 5;
    int m_endMargin = 5;
    // Invalid colours follow the palette (button face, window colour).
    QColor m_backgroundColor;
    QColor m_selectedColor;
    QColor m_unselectedColor;
    int m_ownerDrawHeight = 20;
    int m_tabHeight = 0;
    int m_tabIndex = -1;
    int m_firstIndex = 0;
    int m_visibleTabs = 0;
    bool m_doFix = false;
    QList<TabPos> m_positions;
    QList<int> m_mnemonicIds;
};
