#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <utility>

// The layout of an organisation chart: one box per entity in rows (levels) from the top, each
// parent centred over the children it owns (the first parent owns a child), at most seven
// child columns under one parent before its leaves wrap into further rows. Entities that only
// a cycle of relations reaches become roots of their own, so every box lands on the chart.
class TDiagramLayout
{
public:
    static constexpr int ColumnPitch = 110;
    static constexpr int LevelPitch = 90;
    static constexpr int NodeWidth = 100;
    static constexpr int NodeHeight = 40;
    static constexpr int MaxColumns = 7;

    struct Node
    {
        int Id = 0;
        QString Text;
        QList<int> Parents;  // indexes into Nodes, the first owns the node
        QList<int> Children; // indexes into Nodes
        int Level = 0;
        int Column = 0;
        int HalfStep = 0;
        bool Root = false;
    };

    // Lines of comma text: the id, the box text ("line one||line two"), then the ids of the
    // entities it reports to. Blank lines and lines without a numeric id are skipped; a parent
    // id that is not on a line is ignored.
    void BuildFromLines(const QStringList &lines);

    QList<Node> Nodes;
    // Where the title box goes (left edge).
    int TitleLeft = 0;

    // The first node with that id, -1 when none.
    int FindNode(int id) const;
    // Top-left corner of a node's box.
    QPoint Position(int index) const;
    // Whether the arrow from parent to child skips a level (drawn as a curve).
    bool Curved(int parent, int child) const { return Nodes.at(child).Level - Nodes.at(parent).Level > 1; }
    // The two control points of a curved arrow from one point to another: in the arrow's
    // bounds (both points, widened by LinkMargin on every side) at the middle of the points'
    // x, LinkMargin further out on the target's side, and at one third and two thirds of the
    // bounds' height.
    static std::pair<QPoint, QPoint> CurveControls(const QPoint &from, const QPoint &to);
    static constexpr int LinkMargin = 50;
    // Fields of a comma-text line: separated by commas, a field in double quotes may hold
    // commas, and "" inside quotes is one quote.
    static QStringList SplitCommaText(const QString &line);

private:
    void addChild(int parent, int child);
    void setLevel(int node, int depth);
    void placeColumns(int node, int &x);
    void shiftLevel(int node, int by);
    bool owns(int parent, int child) const;
};
