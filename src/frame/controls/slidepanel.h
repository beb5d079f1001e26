#pragma once

#include <QFrame>
#include <QPointer>

class QRubberBand;

// A panel with a grip strip along one edge: dragging the strip resizes the panel, a double
// click collapses it to its minimum size. The strip may carry a caption, the size may be
// limited, and the panel may keep its place and size in proportion to its parent.
//
// Align names the parent's edge the panel is docked to; the parent's layout does the docking.
// Inside a layout, an edge-aligned panel asks for its size along the drag axis (its size when
// the layout first runs, then whatever the user dragged it to); elsewhere it moves and resizes
// itself.
class TSlidePanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(QString HandleCaption READ HandleCaption WRITE SetHandleCaption)
    Q_PROPERTY(THandlePosition HandlePosition READ HandlePosition WRITE SetHandlePosition)
    Q_PROPERTY(bool HandleVisible READ HandleVisible WRITE SetHandleVisible)
    Q_PROPERTY(bool HandleDisabled READ HandleDisabled WRITE SetHandleDisabled)
    Q_PROPERTY(bool KeepProportion READ KeepProportion WRITE SetKeepProportion)
    Q_PROPERTY(int MaxSize READ MaxSize WRITE SetMaxSize)
    Q_PROPERTY(int MinSize READ MinSize WRITE SetMinSize)
    Q_PROPERTY(TSlideType SlideType READ SlideType WRITE SetSlideType)

public:
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)
    enum THandlePosition { hpLeft, hpRight, hpTop, hpBottom };
    Q_ENUM(THandlePosition)
    // stLine drags an outline and resizes on release; stFull resizes while dragging.
    enum TSlideType { stLine, stFull };
    Q_ENUM(TSlideType)

    explicit TSlidePanel(QWidget *parent = nullptr);

    TAlign Align() const { return m_align; }
    // Docking to an edge puts the strip on the opposite side (top-aligned: strip at the bottom).
    void SetAlign(TAlign value);
    QString HandleCaption() const { return m_handleCaption; }
    void SetHandleCaption(const QString &value);
    THandlePosition HandlePosition() const { return m_handlePosition; }
    // An edge-aligned panel accepts only the strip position that matches its edge.
    void SetHandlePosition(THandlePosition value);
    bool HandleVisible() const { return m_handleVisible; }
    void SetHandleVisible(bool value);
    bool HandleDisabled() const { return m_handleDisabled; }
    void SetHandleDisabled(bool value);
    bool KeepProportion() const { return m_keepProportion; }
    void SetKeepProportion(bool value);
    // 0: no maximum; otherwise at least MinSize.
    int MaxSize() const { return m_maxSize; }
    void SetMaxSize(int value);
    // Never below the strip plus the frame.
    int MinSize() const { return m_minSize; }
    void SetMinSize(int value);
    TSlideType SlideType() const { return m_slideType; }
    void SetSlideType(TSlideType value) { m_slideType = value; }

    // Strip plus frame: the smallest the panel can be along its drag axis.
    int SmallestSize() const;
    int StripWidth() const { return m_stripWidth; }
    // The strip in panel coordinates; empty when hidden.
    QRect StripRect() const;
    bool IsOnGrip(const QPoint &pos) const;
    bool Dragging() const { return m_dragging; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool horizontalDrag() const { return m_handlePosition == hpLeft || m_handlePosition == hpRight; }
    bool inParentLayout() const;
    void placeHandle(THandlePosition value);
    void updateStripWidth();
    void applyConstraints();
    void updateMargins();
    void updateGrip();
    void updateSizePolicy();
    int clampedSize(int size) const;
    QRect boundsForSize(const QRect &start, int size) const;
    void setBoundsTo(const QRect &bounds);
    void recomputeProportions();
    void applyProportions();
    void hookParent(QWidget *parent);
    void unhookParent();
    void startDrag(const QPointF &globalPos);
    void dragTo(const QPointF &globalPos);
    void endDrag(const QPointF &globalPos);
    void collapse();

    TAlign m_align = alNone;
    QString m_handleCaption;
    THandlePosition m_handlePosition = hpLeft;
    bool m_handleVisible = true;
    bool m_handleDisabled = false;
    bool m_keepProportion = false;
    int m_maxSize = 0;
    int m_minSize = 0;
    TSlideType m_slideType = stFull;
    int m_stripWidth = 4;
    // Size along the drag axis a layout is asked for; -1 until the user sets one.
    int m_extent = -1;

    bool m_dragging = false;
    QPointF m_dragStart;
    QRect m_dragBounds;
    int m_dragLimit = 0;
    int m_lineSize = 0;
    QRubberBand *m_outline = nullptr;

    // Left, top, width and height as parts of the parent's size; below 0 while unknown.
    double m_leftProp = -1;
    double m_topProp = -1;
    double m_widthProp = -1;
    double m_heightProp = -1;
    QRect m_proportionalBounds;
    bool m_resizingProportionally = false;
    QPointer<QWidget> m_hookedParent;

    // Receives the mouse over the strip so that the resize cursor shows there and only there.
    QWidget *m_grip = nullptr;
};
