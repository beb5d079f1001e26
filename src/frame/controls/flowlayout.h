#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out left to right and goes on in a new row where the width ends, so that a
// tool bar keeps every caption whole on a narrow screen. One item may take the room left over
// in its row (the stretching item, such as a filter caption).
class TFlowLayout : public QLayout
{
    Q_OBJECT

public:
    explicit TFlowLayout(QWidget *parent = nullptr);
    ~TFlowLayout() override;

    void insertWidget(int index, QWidget *widget);
    // The widget that takes the room left over in its row; nullptr for none.
    void SetStretchWidget(QWidget *widget) { m_stretch = widget; }

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in rect (only measures when apply is false); returns the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    QWidget *m_stretch = nullptr;
};
