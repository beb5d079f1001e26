/*
 * Turns lines of comma text into levels and columns for an organisation chart, and those into
 * coordinates. BuildFromLines fills Nodes in passes whose order matters: read and link the nodes,
 * give them levels, choose the owning parents, then place the columns. A Level or Column of 0
 * means not set yet, and both the level walk and the column walk rely on that to skip nodes
 * already done.
 */
#include "parties/diagramlayout.h"

#include <algorithm>
#include <cstdlib>

QStringList TDiagramLayout::SplitCommaText(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            wasQuoted = true;
        } else if (c == u',') {
            fields << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    // No comma follows the last field, so it is added here; an empty line therefore still gives
    // one empty field.
    fields << (wasQuoted ? field : field.trimmed());
    return fields;
}

int TDiagramLayout::FindNode(int id) const
{
    for (int i = 0; i < Nodes.size(); ++i)
        if (Nodes.at(i).Id == id)
            return i;
    return -1;
}

void TDiagramLayout::addChild(int parent, int child)
{
    // FindNode gives -1 for an unknown id, which ends here. A parent named twice is linked once,
    // so Children and Parents stay in step.
    if (parent < 0 || child < 0 || Nodes[parent].Children.contains(child))
        return;
    Nodes[parent].Children << child;
    Nodes[child].Parents << parent;
}

bool TDiagramLayout::owns(int parent, int child) const
{
    return !Nodes.at(child).Parents.isEmpty() && Nodes.at(child).Parents.first() == parent;
}

void TDiagramLayout::setLevel(int node, int depth)
{
    // A level already set stops the walk, which is also what ends it on a cycle. The level is that
    // of the first path found, not the longest; BuildFromLines raises it afterwards.
    if (Nodes.at(node).Level != 0)
        return;
    Nodes[node].Level = depth;
    for (int child : Nodes.at(node).Children)
        setLevel(child, depth + 1);
}

void TDiagramLayout::shiftLevel(int node, int by)
{
    // Following owned children only moves a node with several parents once, together with its
    // owner.
    for (int child : Nodes.at(node).Children)
        if (owns(node, child))
            shiftLevel(child, by);
    Nodes[node].Level += by;
}

// On entry x is the first column free for this subtree, on return the last column it used. The
// caller steps x before the next subtree.
void TDiagramLayout::placeColumns(int node, int &x)
{
    const int a = x;
    Nodes[node].Column = a;
    // A child is placed here only by its owner, only from the level directly above and only once.
    const auto free = [this, node](int child) {
        return owns(node, child) && Nodes.at(child).Level == Nodes.at(node).Level + 1 && Nodes.at(child).Column == 0;
    };
    // Children with subtrees first, side by side.
    bool subtreePlaced = false;
    for (int child : Nodes.at(node).Children) {
        if (!free(child) || Nodes.at(child).Children.isEmpty())
            continue;
        // The first subtree shares the parent's starting column; each later one begins a column
        // further right.
        if (subtreePlaced)
            ++x;
        placeColumns(child, x);
        subtreePlaced = true;
    }
    QList<int> leaves;
    for (int child : Nodes.at(node).Children)
        if (free(child))
            leaves << child;
    const int c = int(leaves.size());
    // With subtrees in three columns (x - a = 2) and nine leaves, 3 + 9 exceeds 7 and rows is (2 +
    // 9) / 7 = 1. The subtrees move down one level, seven leaves fill the row above them, and the
    // last two stand beside the subtrees at a + 3 and a + 4.
    if (c > 0 && (x - a + 1) + c > MaxColumns) {
        // Too wide: the subtrees go down and the leaves wrap into rows of seven.
        const int rows = (x - a + c) / MaxColumns;
        for (int child : Nodes.at(node).Children)
            if (owns(node, child) && Nodes.at(child).Level == Nodes.at(node).Level + 1 && !Nodes.at(child).Children.isEmpty())
                shiftLevel(child, rows);
        int k = 0;
        int j = 0;
        for (int leaf : std::as_const(leaves)) {
            if (k >= MaxColumns) {
                ++j;
                k = j < rows ? 0 : x - a + 1;
            }
            Nodes[leaf].Level += j;
            Nodes[leaf].Column = a + k;
            ++k;
        }
        // The wrapped block takes all seven columns, so whatever comes next starts to its right.
        x = a + MaxColumns - 1;
    } else {
        bool first = !subtreePlaced;
        for (int leaf : std::as_const(leaves)) {
            if (!first)
                ++x;
            first = false;
            Nodes[leaf].Column = x;
        }
    }
    // The node stands over the middle of what it owns.
    int low = 0;
    int high = 0;
    for (int child : Nodes.at(node).Children) {
        if (!owns(node, child) || Nodes.at(child).Column <= 0)
            continue;
        low = low == 0 ? Nodes.at(child).Column : std::min(low, Nodes.at(child).Column);
        high = std::max(high, Nodes.at(child).Column);
    }
    // Children in columns 1 and 4 give Column 2 and HalfStep 1, the exact middle once Position
    // adds half a pitch.
    if (high > 0) {
        Nodes[node].Column = (low + high) / 2;
        Nodes[node].HalfStep = (low + high) % 2;
    }
}

void TDiagramLayout::BuildFromLines(const QStringList &lines)
{
    Nodes.clear();
    TitleLeft = 0;
    QList<QStringList> fields;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList parts = SplitCommaText(line);
        bool ok = false;
        const int id = parts.value(0).toInt(&ok);
        if (!ok)
            continue;
        Node node;
        node.Id = id;
        node.Text = parts.value(1);
        Nodes << node;
        fields << parts;
    }
    // Linking waits until every node is read, so a line may name a parent that comes later.
    for (int i = 0; i < fields.size(); ++i) {
        const int node = FindNode(fields.at(i).value(0).toInt());
        for (int f = 2; f < fields.at(i).size(); ++f) {
            bool ok = false;
            const int parentId = fields.at(i).at(f).toInt(&ok);
            if (ok)
                addChild(FindNode(parentId), node);
        }
    }
    // Levels from the roots; then the entities only a cycle reaches start roots of their own.
    for (int i = 0; i < Nodes.size(); ++i) {
        if (Nodes.at(i).Parents.isEmpty()) {
            Nodes[i].Root = true;
            setLevel(i, 1);
        }
    }
    for (int i = 0; i < Nodes.size(); ++i) {
        if (Nodes.at(i).Level == 0) {
            Nodes[i].Root = true;
            setLevel(i, 1);
        }
    }
    // A child stands below the lowest of its parents.
    for (int i = 0; i < Nodes.size(); ++i) {
        // A root reached by a cycle has parents below it, and lowering it under them would undo
        // its place at the top.
        if (Nodes.at(i).Root)
            continue;
        int highest = 0;
        for (int parent : Nodes.at(i).Parents)
            highest = std::max(highest, Nodes.at(parent).Level);
        if (highest > 0 && Nodes.at(i).Level < highest + 1)
            Nodes[i].Level = highest + 1;
    }
    // The owning parent is one from the level just above, when there is one.
    for (Node &node : Nodes) {
        // placeColumns reaches a child only through its owner one level up, so the owner must be
        // such a parent where one exists.
        if (node.Parents.size() < 2 || Nodes.at(node.Parents.first()).Level == node.Level - 1)
            continue;
        for (int p = 1; p < node.Parents.size(); ++p)
            if (Nodes.at(node.Parents.at(p)).Level == node.Level - 1)
                node.Parents.swapItemsAt(0, p);
    }
    // An extra root owns nothing through the cycle that closes on it.
    for (Node &node : Nodes)
        if (node.Root)
            node.Parents.clear();
    // Stepping before each root makes columns start at 1 and keeps 0 free to mean unplaced.
    int x = 0;
    for (int i = 0; i < Nodes.size(); ++i) {
        if (Nodes.at(i).Root) {
            ++x;
            placeColumns(i, x);
        }
    }
    int widest = 0;
    for (const Node &node : std::as_const(Nodes))
        widest = std::max(widest, node.Column);
    if (widest > 1)
        TitleLeft = ((widest - 1) * NodeWidth) / 2;
}

QPoint TDiagramLayout::Position(int index) const
{
    const Node &node = Nodes.at(index);
    // Column 2 with a half step gives x = 110 + 55 = 165. Levels are not reduced by one, so roots
    // stand at y = 90 and the space above them stays free.
    return {(node.Column - 1) * ColumnPitch + (node.HalfStep * ColumnPitch) / 2, node.Level * LevelPitch};
}

std::pair<QPoint, QPoint> TDiagramLayout::CurveControls(const QPoint &from, const QPoint &to)
{
    const int left = std::min(from.x(), to.x()) - LinkMargin;
    const int top = std::min(from.y(), to.y()) - LinkMargin;
    const int height = std::abs(to.y() - from.y()) + 2 * LinkMargin;
    // From (0, 90) to (110, 270) the bounds start at (-50, 40) with height 280, so x is 55 + 50 =
    // 105 and the points lie at y 133 and 226. With equal x the curve bends right.
    const int x = left + ((from.x() - left) + (to.x() - left)) / 2 + (to.x() < from.x() ? -LinkMargin : LinkMargin);
    return {QPoint(x, top + height / 3), QPoint(x, top + 2 * height / 3)};
}
