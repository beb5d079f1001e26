#pragma once

#include <QToolButton>

// The tool button of the windows: glyph and caption placed by layout, margin and spacing,
// optionally grouped so that one button of a group stays down, and able to hide its caption
// while keeping it (for hints and security names).
class TqxSpeedButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool CaptionHidden READ CaptionHidden WRITE SetCaptionHidden)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)

public:
    enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    Q_ENUM(TButtonLayout)

    explicit TqxSpeedButton(QWidget *parent = nullptr);
    TqxSpeedButton(const QString &caption, QWidget *parent = nullptr);

    bool CaptionHidden() const { return m_captionHidden; }
    void SetCaptionHidden(bool value);

    // 0: a plain button that never stays down. Other values group the speed buttons of one
    // parent: at most one of a group is down, and a down button goes up again only when the
    // group allows all up.
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value);
    bool Down() const { return m_down; }
    void SetDown(bool value);
    // Shared by the whole group: setting it on one button sets it on the others, and so does
    // setting GroupIndex (the group adopts the joining button's value), so set it last.
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool value);

    bool Flat() const { return autoRaise(); }
    void SetFlat(bool value) { setAutoRaise(value); }
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout value);
    // Pixels between the edge and the glyph; -1 centres glyph and caption together.
    int Margin() const { return m_margin; }
    void SetMargin(int value);
    // Pixels between glyph and caption; -1 spreads them evenly.
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value);
    // Horizontal alignment of the caption's lines within the caption's own box.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment value);

    struct ContentLayout
    {
        QRect glyph;
        QRect text;
    };
    // Where glyph and caption go inside client; an empty size leaves its part out.
    static ContentLayout CalcButtonLayout(const QRect &client, QSize glyphSize, QSize textSize,
                                          TButtonLayout layout, int margin, int spacing);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    QString shownCaption() const;
    QSize captionSize(const QString &caption) const;
    void syncChecked();
    void updateExclusive();

    bool m_captionHidden = false;
    int m_groupIndex = 0;
    bool m_down = false;
    bool m_allowAllUp = false;
    TButtonLayout m_layout = blGlyphTop;
    int m_margin = -1;
    int m_spacing = 1;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};
