#pragma once

#include "inventory/yardmap.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class TdmMain;

// The drawing surface of a yard map: paints the nodes, selects one by a click, moves and sizes
// it with the mouse (a 5-pixel border sizes) and grows to cover every node.
class TMap : public QWidget
{
    Q_OBJECT

public:
    explicit TMap(QWidget *parent = nullptr);

    TYardMap &Map() { return m_map; }
    TMapNode *Selected() const { return m_selected; }
    void Select(TMapNode *node);
    void ClearSelection() { Select(nullptr); }
    // The canvas follows the nodes after a change.
    void NodesChanged();

    // The popup menu of a node (opened on the node it was clicked on).
    QMenu *NodeMenu = nullptr;
    TMapNode *MenuNode = nullptr;
    std::function<void(TMapNode *node)> SelectionChanged;

    // The drag mode a press at that point of the node starts: 1-9 like the keys of a numeric
    // pad (5 moves, the others drag the edges or corners they name).
    static int DragModeAt(const QSize &nodeSize, const QPoint &local);
    static QRect DraggedBounds(int mode, const QRect &start, const QPoint &delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TYardMap m_map;
    TMapNode *m_selected = nullptr;
    int m_dragMode = 0;
    QPoint m_pressPoint;
    QRect m_pressBounds;
};

// "Map": the yard-map editor over one map file.
class TfrmMap : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMap(QWidget *parent = nullptr);

    // Edits the map file; true when it was saved.
    static bool EditMap(const QString &fileName, QWidget *parent = nullptr);

    TMap *Map;
    QScrollArea *sbxMap;
    QStatusBar *stbMap;
    QPushButton *btnBuilding, *btnRow, *btnLabel, *btnLine, *btnArrow;
    QPushButton *btnSave, *btnCancel;
    QGroupBox *grpInspector;
    QLineEdit *txtCaption;
    QCheckBox *cbxFrame;
    QComboBox *txtFontName;
    QSpinBox *txtFontSize, *txtBack, *txtSlots, *txtStartNum;
    QComboBox *txtOrient, *cbNumbering, *txtLineOrnt, *txtArrowOrnt;
    QMenu *popNode;
    QAction *mniBringToFront, *mniSendToBack, *mniDuplicate, *mniDelete;

    bool LoadFile(const QString &fileName);
    bool SaveFile(const QString &fileName);
    TMapNode *AddNode(TMapNodeType type);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Notes the inspector control last entered.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showInspector(TMapNode *node);
    void changeSelected(const std::function<void(TMapNode &node)> &change);
    QWidget *inspectorTarget() const;

    QFormLayout *m_inspector = nullptr;
    QWidget *m_lastEntered = nullptr;
    bool m_loading = false;
};

// The map file of a yard in the pool's custom folder: "map.ini" for the pool's default yard,
// else the yard id followed by "_map.ini". Empty when the pool code cannot name a folder.
QString YardMapFile(const TdmMain &dataModule, int yardId, bool defaultYard);
// The folder beside the program the pool's custom files live in (tests point it elsewhere).
QString &YardMapProgramDir();

// The Tools menu's map items: the yard's map edited and, when saved, sent to the server for the
// other workstations.
void EditYardMap(QWidget *parent, TdmMain &dataModule, int yardId, bool defaultYard);
