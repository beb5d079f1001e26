#pragma once

#include "printing/labels/labelmacro.h"

#include <QWidget>

class QMenu;
class TLabelMap;

// One element on the label canvas: drawn as it will print, moved and sized with the mouse.
class TLabelNode : public QWidget
{
    Q_OBJECT

public:
    explicit TLabelNode(TLabelMap *map);

    // The element with the node's current place and size.
    TLabelElement Element() const;
    void SetElement(const TLabelElement &element);

    bool Selected() const { return m_selected; }
    void SetSelected(bool selected);
    QString Caption() const { return m_element.caption; }
    void SetCaption(const QString &caption);
    int PrintType() const { return m_element.printType; }
    void SetPrintType(int printType);
    QString Picture() const { return m_element.picture; }
    void SetPicture(const QString &picture);
    bool Frame() const { return m_element.frame; }
    void SetFrame(bool frame);
    int BackgroundFill() const { return m_element.backgroundFill; }
    void SetBackgroundFill(int fill);
    int Alignment() const { return m_element.alignment; }
    void SetAlignment(int alignment);
    int Layout() const { return m_element.layout; }
    void SetLayout(int layout);
    QFont ElementFont() const;
    void SetElementFont(const QString &name, int size, bool bold, bool italic, bool underline);

    // The grip under a point: 0 move, else edges and corners (see the .cpp).
    int GripAt(const QPoint &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    template<class T>
    void change(T &field, const T &value);

    TLabelMap *m_map;
    TLabelElement m_element;
    bool m_selected = false;
    int m_grip = 0;
    QPoint m_pressAt;
    QRect m_pressBounds;
};

// The canvas of a graphic label; owns its nodes in creation order (the order they are saved in).
class TLabelMap : public QWidget
{
    Q_OBJECT

public:
    explicit TLabelMap(QWidget *parent = nullptr);

    bool Modified = false;
    // The area the canvas is never smaller than (the visible part of its scroll box).
    QSize MinimumArea;

    TLabelNode *AddNode(int x, int y, const QString &caption, const QSize &size = QSize(100, 40));
    const QList<TLabelNode *> &Nodes() const { return m_nodes; }
    TLabelNode *SelectedNode() const;
    void Select(TLabelNode *node);
    void ClearSelection();
    void DeleteNode(TLabelNode *node);
    void BringToFront(TLabelNode *node);
    void SendToBack(TLabelNode *node);

    void LoadFromText(const QString &macro);
    QString SaveToText() const;

    // Grows to hold the nodes (at least MinimumArea).
    void FitToNodes();

    QMenu *NodeMenu = nullptr;

Q_SIGNALS:
    void selectionChanged();
    // An element was added, moved, sized or deleted.
    void changed();
    void fieldDropped(const QPoint &at, const QString &field);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class TLabelNode;
    void showNodeMenu(TLabelNode *node, const QPoint &globalPos);

    QList<TLabelNode *> m_nodes;
    TLabelNode *m_menuNode = nullptr;
};
