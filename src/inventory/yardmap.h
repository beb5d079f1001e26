#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QImage;
class QPainter;

// A yard map: buildings, labels, rows of numbered parking slots, lines and arrows, each a
// rectangle on a white canvas. The drawing and its map file need no window; the editor and the
// vehicle lists' layout print stand on it.

enum class TMapNodeType { Building, Label, Row, Line, Arrow };

// Row numbering: every slot, odd slots only, even slots only.
enum class TMapNumbering { All = 0, Odd = 1, Even = 2 };

struct TMapNode
{
    TMapNodeType Type = TMapNodeType::Label;
    QRect Bounds;
    // Labels, buildings and rows.
    QString Caption;
    bool Frame = true;
    QString FontName = QStringLiteral("Arial");
    int FontSize = 10;
    int Fill = 0; // percent of grey, 0-100
    // Rows: slot count, first number, numbering. Orientation is 0-3 for rows (left to right,
    // right to left, top to bottom, bottom to top), 0-5 for lines, 0-7 for arrows (N clockwise).
    int Count = 5;
    int StartNum = 1;
    TMapNumbering Numbering = TMapNumbering::All;
    int Orientation = 0;
    // What a render writes into the slots (index 0 = first slot); never saved.
    QStringList SlotTexts;
    bool Selected = false;

    static constexpr int kMinSize = 20;

    // A node of that kind with the sizes and values an added node starts with.
    static TMapNode Defaults(TMapNodeType type);
    // "TMapBuilding", "TMapLabel", "TMapRow", "TMapLine", "TMapArrow".
    QString ClassName() const;
    static std::optional<TMapNodeType> TypeOfClass(const QString &className);
    bool HasCaption() const { return Type == TMapNodeType::Building || Type == TMapNodeType::Label || Type == TMapNodeType::Row; }

    // Whether the row's numbering holds that slot, and the cell it goes into.
    bool AcceptsSlot(int slot) const;
    int CellIndex(int slot) const;
    QString SlotText(int index) const;
    void SetSlotText(int index, const QString &text);
};

class TYardMap
{
public:
    TYardMap() = default;
    TYardMap(const TYardMap &) = delete;
    TYardMap &operator=(const TYardMap &) = delete;

    // The nodes in creation order (the order of the map file's sections).
    QList<TMapNode *> Nodes() const;
    // The nodes from bottom to top as they are drawn.
    const QList<TMapNode *> &DrawOrder() const { return m_drawOrder; }

    TMapNode *Add(const TMapNode &node);
    void Remove(TMapNode *node);
    void Clear();
    void BringToFront(TMapNode *node);
    void SendToBack(TMapNode *node);
    // The topmost node at that point of the canvas.
    TMapNode *NodeAt(const QPoint &point) const;
    void ClearSelection();
    // The copy "Duplicate" makes: same kind and size, beside a tall node or below a wide one;
    // nothing for an arrow.
    TMapNode *Duplicate(const TMapNode &node);

    // The canvas covers every node: the largest right and bottom edge, at least 20 x 20.
    QSize Extent() const;

    // The map file: one section per node named by its index in creation order. Sections whose
    // Type names no node kind are skipped; a missing file reads as an empty map.
    void LoadFromText(const QString &iniText);
    QString ToText() const;
    bool LoadFromIni(const QString &fileName);
    bool SaveToIni(const QString &fileName) const;

    // The first row in creation order named rowName (any case) whose numbering holds the slot.
    TMapNode *FindRowForSlot(const QString &rowName, int slot) const;
    // Entries "text,row,slot" (a comma text) written into their rows' cells; a cell that holds
    // a text already gets the new one after ", ". Entries without a slot or a row are skipped.
    void PlaceEntries(const QStringList &entries);

    void Paint(QPainter &painter) const;
    QImage Render() const;

private:
    std::vector<std::unique_ptr<TMapNode>> m_nodes;
    QList<TMapNode *> m_drawOrder;
};

// One node in its own coordinates (0,0 at its top-left corner).
void PaintMapNode(QPainter &painter, const TMapNode &node);

// Draws the map file with the entries placed and writes it as a JPEG; false when the map file
// is missing or the image cannot be written.
bool RenderMapToJpeg(const QString &mapFile, const QString &jpegFile, const QStringList &entries);
