/*
 * Holds the plan of a yard as a set of nodes, reads and writes it as INI-like text, fills the
 * cells of its rows with vehicle entries and paints the result. TYardMap owns the nodes in m_nodes
 * and keeps plain pointers to the same nodes in m_drawOrder, back to front, for painting and hit
 * tests; each change must keep the two lists in step. RenderMapToJpeg shows the whole path: load,
 * place the entries, render, save. Loading comes first, because it discards the old nodes together
 * with their cell texts.
 */
#include "inventory/yardmap.h"

#include "frame/ucl/commatext.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <numbers>

// ---- TMapNode ------------------------------------------------------------------------------------

TMapNode TMapNode::Defaults(TMapNodeType type)
{
    // What is not set here keeps the struct's initial value. LoadFromText does not start from
    // these defaults but has its own fallbacks: a row in a file without StartNum starts at 1, not
    // 0.
    TMapNode node;
    node.Type = type;
    switch (type) {
    case TMapNodeType::Building: node.Bounds = QRect(0, 0, 200, 200); break;
    case TMapNodeType::Label: node.Bounds = QRect(0, 0, 80, 30); break;
    case TMapNodeType::Row:
        node.Bounds = QRect(0, 0, 250, 50);
        node.StartNum = 0; // a row added in the editor starts at 0, numbered "All"
        break;
    case TMapNodeType::Line: node.Bounds = QRect(0, 0, 100, 100); break;
    case TMapNodeType::Arrow: node.Bounds = QRect(0, 0, 20, 20); break;
    }
    return node;
}

namespace {

struct TMapClassName
{
    TMapNodeType type;
    const char *name;
};

// Used in both directions, by ClassName for writing and TypeOfClass for reading. The names are
// part of the file format: after renaming one, sections in existing files would no longer be
// recognized and would be skipped.
constexpr TMapClassName kMapClassNames[] = {
    {TMapNodeType::Building, "TMapBuilding"}, {TMapNodeType::Label, "TMapLabel"}, {TMapNodeType::Row, "TMapRow"},
    {TMapNodeType::Line, "TMapLine"},         {TMapNodeType::Arrow, "TMapArrow"},
};

// The grey of a fill percentage: 0 is white, 100 black.
QColor mapFillGrey(int fill)
{
    // Integer arithmetic: a fill of 25 gives 75 * 255 / 100 = 191. Values outside 0 to 100 are
    // clamped first, so the level stays a valid colour part.
    const int level = (100 - std::clamp(fill, 0, 100)) * 255 / 100;
    return QColor(level, level, level);
}

// Empty text, "abc" and "12.5" all give the fallback, since toInt accepts whole numbers only.
int mapNumber(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// The map file's sections in file order, each with its keys (the file is not read through a
// settings class: those sort the sections, and the order of the sections is the stacking order).
struct TMapSection
{
    QString name;
    QList<std::pair<QString, QString>> keys;

    // Key names ignore case, and the first of several equal keys wins. The fallback is for a
    // missing key only: a key that is present without a value returns the empty text.
    QString value(const char *key, const QString &fallback = QString()) const
    {
        for (const auto &pair : keys) {
            if (pair.first.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return pair.second;
        }
        return fallback;
    }
    int number(const char *key, int fallback) const { return mapNumber(value(key), fallback); }
    // Missing or empty gives the fallback, "0" gives false and another number true. Text that is
    // not a number, such as "yes", counts as 1 and so as true.
    bool flag(const char *key, bool fallback) const
    {
        const QString text = value(key).trimmed();
        if (text.isEmpty())
            return fallback;
        return mapNumber(text, 1) != 0;
    }
};

// Sections are not merged by name: two sections headed "[0]" stay two sections and can become two
// nodes.
QList<TMapSection> readMapSections(const QString &text)
{
    QList<TMapSection> sections;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Drops lines without "=", lines with nothing before it, and keys that come before the
        // first section. The first "=" divides the line, so "Caption=A=B" has the value "A=B".
        if (equals <= 0 || sections.isEmpty())
            continue;
        QString value = line.mid(equals + 1).trimmed();
        // Removes one pair of enclosing quotes. The size test keeps a value that is a single quote
        // character from being taken for a pair.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        sections.last().keys.append({line.left(equals).trimmed(), value});
    }
    return sections;
}

} // namespace

QString TMapNode::ClassName() const
{
    for (const TMapClassName &entry : kMapClassNames) {
        if (entry.type == Type)
            return QLatin1String(entry.name);
    }
    return QString();
}

// No value means an unknown class name; LoadFromText then leaves the section out and goes on.
std::optional<TMapNodeType> TMapNode::TypeOfClass(const QString &className)
{
    for (const TMapClassName &entry : kMapClassNames) {
        if (className.trimmed().compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.type;
    }
    return std::nullopt;
}

// Count is the number of cells, so odd and even rows span twice as many numbers. An odd row with
// StartNum 2 and Count 3 covers 2 to 7 and accepts 3, 5 and 7.
bool TMapNode::AcceptsSlot(int slot) const
{
    if (Type != TMapNodeType::Row)
        return false;
    switch (Numbering) {
    case TMapNumbering::All: return StartNum <= slot && slot < StartNum + Count;
    case TMapNumbering::Odd: return slot % 2 != 0 && StartNum <= slot && slot < StartNum + 2 * Count;
    case TMapNumbering::Even: return slot % 2 == 0 && StartNum <= slot && slot < StartNum + 2 * Count;
    }
    return false;
}

// Meaningful only for a slot that AcceptsSlot takes. In the odd row from 2, slots 3, 5 and 7 give
// cells 0, 1 and 2; the division drops the remainder left by a start of the other parity.
int TMapNode::CellIndex(int slot) const
{
    return Numbering == TMapNumbering::All ? slot - StartNum : (slot - StartNum) / 2;
}

// The list can be shorter than Count because it grows only when a text is set, so an index past
// its end means an empty cell.
QString TMapNode::SlotText(int index) const
{
    return index >= 0 && index < SlotTexts.size() ? SlotTexts.at(index) : QString();
}

// Fills the gap with empty texts: setting cell 3 of a new row also creates cells 0 to 2. The index
// is not checked against Count.
void TMapNode::SetSlotText(int index, const QString &text)
{
    if (index < 0)
        return;
    while (SlotTexts.size() <= index)
        SlotTexts.append(QString());
    SlotTexts[index] = text;
}

// ---- TYardMap ------------------------------------------------------------------------------------

QList<TMapNode *> TYardMap::Nodes() const
{
    // The pointers still belong to the map and are invalid once their node is removed or the map
    // is cleared or loaded again.
    QList<TMapNode *> nodes;
    nodes.reserve(qsizetype(m_nodes.size()));
    for (const auto &node : m_nodes)
        nodes.append(node.get());
    return nodes;
}

// Stores a copy and returns the map's own node. Each node is allocated separately, so its address
// stays the same when m_nodes grows, which the pointers in m_drawOrder depend on. Raising a small
// size to the minimum keeps the left and top edges in place. The new node lies on top.
TMapNode *TYardMap::Add(const TMapNode &node)
{
    m_nodes.push_back(std::make_unique<TMapNode>(node));
    TMapNode *added = m_nodes.back().get();
    added->Bounds.setWidth(std::max(added->Bounds.width(), TMapNode::kMinSize));
    added->Bounds.setHeight(std::max(added->Bounds.height(), TMapNode::kMinSize));
    m_drawOrder.append(added);
    return added;
}

// The pointer leaves the draw order before the node is destroyed, so m_drawOrder does not keep a
// dangling one. A pointer that is not in the map changes nothing.
void TYardMap::Remove(TMapNode *node)
{
    m_drawOrder.removeAll(node);
    const auto found = std::find_if(m_nodes.begin(), m_nodes.end(), [node](const auto &owned) { return owned.get() == node; });
    if (found != m_nodes.end())
        m_nodes.erase(found);
}

void TYardMap::Clear()
{
    m_drawOrder.clear();
    m_nodes.clear();
}

void TYardMap::BringToFront(TMapNode *node)
{
    // The node is appended only if it was removed from the list, which keeps null or another map's
    // node out of it. SendToBack does the same at the other end.
    if (m_drawOrder.removeAll(node) > 0)
        m_drawOrder.append(node);
}

void TYardMap::SendToBack(TMapNode *node)
{
    if (m_drawOrder.removeAll(node) > 0)
        m_drawOrder.prepend(node);
}

TMapNode *TYardMap::NodeAt(const QPoint &point) const
{
    // Runs backwards because the last node is painted on top: where nodes overlap, the one the
    // user sees is found.
    for (auto it = m_drawOrder.crbegin(); it != m_drawOrder.crend(); ++it) {
        if ((*it)->Bounds.contains(point))
            return *it;
    }
    return nullptr;
}

// The selection frame is drawn by PaintMapNode, so a node that is still selected shows it in the
// image from Render too.
void TYardMap::ClearSelection()
{
    for (const auto &node : m_nodes)
        node->Selected = false;
}

// Takes over the size, the frame and, where the type has them, the cell count and orientation.
// Caption, fill, font, numbering and cell texts are not copied. Arrows give null, so the caller
// has to test the result.
TMapNode *TYardMap::Duplicate(const TMapNode &node)
{
    if (node.Type == TMapNodeType::Arrow)
        return nullptr;
    TMapNode copy = TMapNode::Defaults(node.Type);
    const QRect from = node.Bounds;
    // A tall node is continued to the right, others below, with one pixel of overlap so that the
    // two share a border. A row of 250 by 50 at (0, 0) gets its copy at (0, 49).
    copy.Bounds = from.width() < from.height() ? QRect(from.left() + from.width() - 1, from.top(), from.width(), from.height())
                                               : QRect(from.left(), from.top() + from.height() - 1, from.width(), from.height());
    copy.Frame = node.Frame;
    copy.Caption.clear();
    if (node.Type == TMapNodeType::Row)
        copy.Count = node.Count;
    if (node.Type == TMapNodeType::Row || node.Type == TMapNodeType::Line)
        copy.Orientation = node.Orientation;
    return Add(copy);
}

// Measured from the origin, not from the leftmost node, so the space before the first node stays
// in the image. An empty map still has the minimum size, so Render gets a real image to paint on.
QSize TYardMap::Extent() const
{
    int right = TMapNode::kMinSize;
    int bottom = TMapNode::kMinSize;
    for (const auto &node : m_nodes) {
        right = std::max(right, node->Bounds.left() + node->Bounds.width());
        bottom = std::max(bottom, node->Bounds.top() + node->Bounds.height());
    }
    return QSize(right, bottom);
}

// Nodes are added in section order, so later sections lie on top of earlier ones. A missing or
// unreadable number takes its fallback and does not stop the load.
void TYardMap::LoadFromText(const QString &iniText)
{
    Clear();
    for (const TMapSection &section : readMapSections(iniText)) {
        const std::optional<TMapNodeType> type = TMapNode::TypeOfClass(section.value("Type"));
        if (!type)
            continue;
        TMapNode node;
        node.Type = *type;
        node.Bounds = QRect(section.number("Left", 0), section.number("Top", 0), section.number("Width", 10),
                            section.number("Height", 10));
        if (node.HasCaption()) {
            node.Caption = section.value("Caption");
            node.Frame = section.flag("Frame", true);
            node.FontName = section.value("FontName", QStringLiteral("Arial"));
            node.FontSize = section.number("FontSize", 10);
            node.Fill = std::clamp(section.number("Fill", 0), 0, 100);
        }
        // Read for each type and then limited to the range its painting code knows: 9 becomes 3
        // for a row, 5 for a line and 7 for an arrow. Buildings and labels have no direction and
        // get 0.
        node.Orientation = section.number("Orientation", 0);
        if (node.Type == TMapNodeType::Row) {
            node.Count = section.number("Count", 1);
            node.StartNum = section.number("StartNum", 1);
            // Clamped before the cast, so that the enum holds one of its three values, on which
            // AcceptsSlot and CellIndex switch.
            node.Numbering = TMapNumbering(std::clamp(section.number("Numbering", 0), 0, 2));
            node.Orientation = std::clamp(node.Orientation, 0, 3);
        } else if (node.Type == TMapNodeType::Line) {
            node.Orientation = std::clamp(node.Orientation, 0, 5);
        } else if (node.Type == TMapNodeType::Arrow) {
            node.Orientation = std::clamp(node.Orientation, 0, 7);
        } else {
            node.Orientation = 0;
        }
        Add(node);
    }
}

// The section names are just running numbers; LoadFromText goes by the order of the sections and
// the Type key. Cell texts and the selection are not written, so a saved map holds the plan
// without its vehicles.
QString TYardMap::ToText() const
{
    QString text;
    QTextStream out(&text);
    int index = 0;
    for (const auto &owned : m_nodes) {
        const TMapNode &node = *owned;
        out << '[' << index++ << "]\r\n";
        out << "Type=" << node.ClassName() << "\r\n";
        out << "Left=" << node.Bounds.left() << "\r\nTop=" << node.Bounds.top() << "\r\n";
        out << "Width=" << node.Bounds.width() << "\r\nHeight=" << node.Bounds.height() << "\r\n";
        if (node.HasCaption()) {
            // A caption is one line of the file.
            QString caption = node.Caption;
            caption.replace(u'\r', u' ').replace(u'\n', u' ');
            out << "Caption=" << caption << "\r\n";
            out << "Frame=" << (node.Frame ? 1 : 0) << "\r\n";
            out << "FontName=" << node.FontName << "\r\nFontSize=" << node.FontSize << "\r\n";
            out << "Fill=" << node.Fill << "\r\n";
        }
        if (node.Type == TMapNodeType::Row) {
            out << "Count=" << node.Count << "\r\nOrientation=" << node.Orientation << "\r\n";
            out << "StartNum=" << node.StartNum << "\r\nNumbering=" << int(node.Numbering) << "\r\n";
        } else if (node.Type == TMapNodeType::Line || node.Type == TMapNodeType::Arrow) {
            out << "Orientation=" << node.Orientation << "\r\n";
        }
        out << "\r\n";
    }
    out.flush();
    return text;
}

// A file that does not exist counts as an empty map and succeeds. One that exists but cannot be
// opened gives false and leaves the present map as it was.
bool TYardMap::LoadFromIni(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists()) {
        Clear();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    LoadFromText(QString::fromUtf8(file.readAll()));
    return true;
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failure leaves
// the old map in place. A failed write also makes commit return false, which is why its result is
// not tested separately.
bool TYardMap::SaveToIni(const QString &fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ToText().toUtf8());
    return file.commit();
}

// Several rows may share a caption, for example an odd and an even side, so the number has to fit
// as well. If more than one row fits, the first in m_nodes wins.
TMapNode *TYardMap::FindRowForSlot(const QString &rowName, int slot) const
{
    for (const auto &node : m_nodes) {
        if (node->Type == TMapNodeType::Row && node->Caption.compare(rowName, Qt::CaseInsensitive) == 0 && node->AcceptsSlot(slot))
            return node.get();
    }
    return nullptr;
}

// Each entry holds the text to show, the row's caption and the slot number. Entries with fewer
// than three values, a slot that is not a number from 1 up, or no fitting row are skipped
// silently. Texts are added to what a cell already holds, so placing the same entries twice shows
// them twice.
void TYardMap::PlaceEntries(const QStringList &entries)
{
    for (const QString &entry : entries) {
        const QStringList values = ParseCommaText(entry);
        if (values.size() < 3)
            continue;
        bool isNumber = false;
        const int slot = values.at(2).trimmed().toInt(&isNumber);
        if (!isNumber || slot < 1)
            continue;
        TMapNode *row = FindRowForSlot(values.at(1), slot);
        if (!row)
            continue;
        const int cell = row->CellIndex(slot);
        const QString held = row->SlotText(cell);
        // Vehicles in the same slot are listed together: "1234" followed by "5678" gives "1234,
        // 5678".
        row->SetSlotText(cell, held.isEmpty() ? values.at(0) : held + QStringLiteral(", ") + values.at(0));
    }
}

void TYardMap::Paint(QPainter &painter) const
{
    // Each node is painted in its own coordinates, from (0, 0), and clipped to its bounds so that
    // long text cannot run into its neighbours. Save and restore keep the shift and the clip from
    // adding up over the nodes.
    for (const TMapNode *node : m_drawOrder) {
        painter.save();
        painter.translate(node->Bounds.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), node->Bounds.size()));
        PaintMapNode(painter, *node);
        painter.restore();
    }
}

QImage TYardMap::Render() const
{
    QImage image(Extent(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background must be filled before anything is
    // painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter);
    painter.end();
    return image;
}

// ---- Painting ------------------------------------------------------------------------------------

namespace {

QFont mapNodeFont(const TMapNode &node)
{
    QFont font(node.FontName.isEmpty() ? QStringLiteral("Arial") : node.FontName);
    // Qt accepts only point sizes above zero, and the size read from a file is not limited, so at
    // least 1 is used.
    font.setPointSize(std::max(node.FontSize, 1));
    return font;
}

void paintMapLabel(QPainter &painter, const TMapNode &node)
{
    const QSize size = node.Bounds.size();
    if (node.Frame || node.Fill > 0) {
        const QColor grey = mapFillGrey(node.Fill);
        // A filled box without a frame gets a pen in its own grey, so that no edge shows. The one
        // pixel less in drawRect is there because the pen adds it at the right and bottom.
        painter.setPen(node.Frame ? QColor(Qt::black) : grey);
        painter.setBrush(grey);
        painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    }
    painter.setFont(mapNodeFont(node));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap, node.Caption);
}

// The caption strip of a row and its cells, side by side in the row's direction.
void paintMapRow(QPainter &painter, const TMapNode &node)
{
    // Paints the background, the frame and a centred caption. It has to come before the strip and
    // the cells, whose filled boxes are then painted over it.
    paintMapLabel(painter, node);
    QFont bold = mapNodeFont(node);
    bold.setBold(true);
    painter.setFont(bold);
    const QFontMetrics metrics(bold);
    const int w = node.Bounds.width();
    const int h = node.Bounds.height();
    const bool across = node.Orientation <= 1;
    const int strip = across ? metrics.horizontalAdvance(node.Caption) + 10 : metrics.height() + 10;
    QRect stripRect;
    QRect free;
    // The strip lies where the numbering starts: left for 0, right for 1, top for 2 and bottom for
    // 3. The cells run away from it through the remaining space.
    switch (node.Orientation) {
    case 1: stripRect = QRect(w - strip, 0, strip, h); free = QRect(0, 0, w - strip, h); break;
    case 2: stripRect = QRect(0, 0, w, strip); free = QRect(0, strip, w, h - strip); break;
    case 3: stripRect = QRect(0, h - strip, w, strip); free = QRect(0, 0, w, h - strip); break;
    default: stripRect = QRect(0, 0, strip, h); free = QRect(strip, 0, w - strip, h); break;
    }
    painter.setPen(Qt::black);
    painter.drawText(stripRect, Qt::AlignCenter, node.Caption);
    free.adjust(2, 2, -2, -2);
    const int count = std::max(node.Count, 1);
    // Neighbouring cells overlap by one pixel to share a border, hence the added count and the
    // step of cell - 1. With 191 free pixels and 10 cells, a cell is 201 / 10 = 20 wide, and the
    // last one starts at 171 and ends exactly at 191.
    const int cell = ((across ? free.width() : free.height()) + count) / count;
    const QColor grey = mapFillGrey(node.Fill);
    for (int i = 0; i < count; ++i) {
        const int step = i * (cell - 1);
        QRect r;
        switch (node.Orientation) {
        // Counts back from the far edge. The + 1 is needed because QRect::right() is the last
        // pixel inside, not the edge after it; bottom() in case 3 is the same.
        case 1: r = QRect(free.right() + 1 - step - cell, free.top(), cell, free.height()); break;
        case 2: r = QRect(free.left(), free.top() + step, free.width(), cell); break;
        case 3: r = QRect(free.left(), free.bottom() + 1 - step - cell, free.width(), cell); break;
        default: r = QRect(free.left() + step, free.top(), cell, free.height()); break;
        }
        const QString text = node.SlotText(i);
        // If the text is nearly as high as the cell, the border takes the fill colour so that it
        // does not cut through the letters. In a cell 20 high, a font height of 17 keeps the black
        // border and 18 does not.
        const bool outline = text.isEmpty() || metrics.height() < r.height() - 2;
        painter.setPen(outline ? QColor(Qt::black) : grey);
        painter.setBrush(grey);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        if (!text.isEmpty()) {
            painter.setPen(Qt::black);
            painter.drawText(r, Qt::AlignCenter, text);
        }
    }
    painter.setBrush(Qt::NoBrush);
}

void paintMapLine(QPainter &painter, const TMapNode &node)
{
    // The last visible pixel is one less than the size; a line at the full width or height would
    // fall outside the clip that Paint sets.
    const int w = node.Bounds.width() - 1;
    const int h = node.Bounds.height() - 1;
    painter.setPen(QPen(Qt::black, 1));
    switch (node.Orientation) {
    case 1: painter.drawLine(0, 0, w, 0); break;
    case 2: painter.drawLine(w, 0, w, h); break;
    case 3: painter.drawLine(0, h, w, h); break;
    case 4: painter.drawLine(0, 0, w, h); break;
    case 5: painter.drawLine(0, h, w, 0); break;
    default: painter.drawLine(0, 0, 0, h); break;
    }
}

// Orientation turns clockwise in steps of 45 degrees: 0 points up, 2 right, 4 down and 6 left,
// with the diagonals between them.
void paintMapArrow(QPainter &painter, const TMapNode &node)
{
    const int w = node.Bounds.width();
    const int h = node.Bounds.height();
    QPoint start;
    QPoint end;
    switch (node.Orientation) {
    case 1: start = {0, h}; end = {w, 1}; break;
    case 2: start = {0, h / 2}; end = {w, h / 2}; break;
    case 3: start = {0, 0}; end = {w, h}; break;
    case 4: start = {w / 2, 0}; end = {w / 2, h}; break;
    case 5: start = {w, 0}; end = {1, h}; break;
    case 6: start = {w, h / 2}; end = {0, h / 2}; break;
    case 7: start = {w, h}; end = {1, 1}; break;
    default: start = {w / 2, h}; end = {w / 2, 0}; break;
    }
    // The angle leads from the tip back along the shaft, with y growing downwards. atan gives only
    // the slope, so half a turn is taken off for arrows that point right. Vertical arrows are
    // handled apart, since their slope would divide by zero.
    double angle = 0;
    if (start.x() != end.x()) {
        angle = std::atan(double(end.y() - start.y()) / double(end.x() - start.x()));
        if (start.x() < end.x())
            angle -= std::numbers::pi;
    } else {
        angle = end.y() < start.y() ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    }
    const double spread = 15.0 * std::numbers::pi / 180.0;
    // The other two corners of the head lie 16 pixels from the tip, 15 degrees to either side of
    // the shaft. For an arrow pointing right they are at (-15, -4) and (-15, 4) from the tip.
    const QPoint a = end + QPoint(int(std::lround(16 * std::cos(angle + spread))), int(std::lround(16 * std::sin(angle + spread))));
    const QPoint b = end + QPoint(int(std::lround(16 * std::cos(angle - spread))), int(std::lround(16 * std::sin(angle - spread))));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(start, end);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({end, a, b}));
    painter.setBrush(Qt::NoBrush);
}

} // namespace

// Expects the painter's origin at the node's top left corner, as Paint sets it up. The selection
// frame comes last so that the node's own drawing does not cover it.
void PaintMapNode(QPainter &painter, const TMapNode &node)
{
    switch (node.Type) {
    case TMapNodeType::Building:
    case TMapNodeType::Label: paintMapLabel(painter, node); break;
    case TMapNodeType::Row: paintMapRow(painter, node); break;
    case TMapNodeType::Line: paintMapLine(painter, node); break;
    case TMapNodeType::Arrow: paintMapArrow(painter, node); break;
    }
    if (node.Selected) {
        painter.setPen(QPen(Qt::red, 3));
        painter.setBrush(Qt::NoBrush);
        // A pen 3 wide reaches one pixel to each side of its line, so the rectangle is moved
        // inwards to stay within the clip: at a width of 100 the lines at 1 and 98 cover 0 to 2
        // and 97 to 99.
        painter.drawRect(QRect(QPoint(1, 1), node.Bounds.size() - QSize(3, 3)));
    }
}

// The file is tested here because LoadFromIni treats a missing one as an empty map, which would
// produce a blank picture. True means the picture was saved; entries that found no cell do not
// change that.
bool RenderMapToJpeg(const QString &mapFile, const QString &jpegFile, const QStringList &entries)
{
    if (!QFileInfo::exists(mapFile))
        return false;
    TYardMap map;
    if (!map.LoadFromIni(mapFile))
        return false;
    map.PlaceEntries(entries);
    // The format is named, so it does not depend on the ending of the file name.
    return map.Render().save(jpegFile, "JPG");
}
