// The organisation chart's layout: rows from the roots, parents centred over what they own,
// wide families wrapped into rows of seven, and every entity on the chart, cycles included.
#include "parties/diagramlayout.h"

#include <QTest>

namespace tst_diagramlayout {

namespace {

// "id,text,parent..." lines from (id, parents) pairs.
QStringList lines(const QList<std::pair<int, QList<int>>> &entities)
{
    QStringList result;
    for (const auto &[id, parents] : entities) {
        QString line = QStringLiteral("%1,\"TYPE||Name %1\"").arg(id);
        for (int parent : parents)
            line += QStringLiteral(",%1").arg(parent);
        result << line;
    }
    return result;
}

} // namespace

class TestDiagramLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commaTextKeepsQuotedCommas()
    {
        QCOMPARE(TDiagramLayout::SplitCommaText(QStringLiteral("12,\"**OFFICE**||Smith, Jones \"\"East\"\"\",3, 4")),
                 (QStringList{QStringLiteral("12"), QStringLiteral("**OFFICE**||Smith, Jones \"East\""), QStringLiteral("3"),
                              QStringLiteral("4")}));
    }

    // Each row: the entities, then the expected (id, level, column, half step) of some of them.
    void layout_data()
    {
        using Entities = QList<std::pair<int, QList<int>>>;
        using Places = QList<std::tuple<int, int, int, int>>;
        QTest::addColumn<Entities>("entities");
        QTest::addColumn<Places>("places");
        QTest::newRow("two roots side by side")
            << Entities{{1, {}}, {2, {1}}, {3, {1}}, {4, {}}, {5, {4}}}
            << Places{{1, 1, 1, 1}, {2, 2, 1, 0}, {3, 2, 2, 0}, {4, 1, 3, 0}, {5, 2, 3, 0}};
        Entities wide{{1, {}}};
        for (int id = 2; id <= 11; ++id)
            wide.append({id, {1}});
        QTest::newRow("ten leaves wrap after seven")
            << wide << Places{{1, 1, 4, 0}, {2, 2, 1, 0}, {8, 2, 7, 0}, {9, 3, 2, 0}, {10, 3, 3, 0}, {11, 3, 4, 0}};
        QTest::newRow("unknown parent ignored") << Entities{{1, {}}, {2, {1, 99}}} << Places{{1, 1, 1, 0}, {2, 2, 1, 0}};
        QTest::newRow("a cycle becomes a root") << Entities{{1, {2}}, {2, {1}}} << Places{{1, 1, 1, 0}, {2, 2, 1, 0}};
        QTest::newRow("child below its lowest parent")
            << Entities{{1, {}}, {2, {1}}, {3, {1, 2}}} << Places{{2, 2, 1, 0}, {3, 3, 1, 0}};
    }

    void layout()
    {
        using Entities = QList<std::pair<int, QList<int>>>;
        using Places = QList<std::tuple<int, int, int, int>>;
        QFETCH(Entities, entities);
        QFETCH(Places, places);
        TDiagramLayout chart;
        chart.BuildFromLines(lines(entities));
        QCOMPARE(chart.Nodes.size(), entities.size());
        for (const auto &[id, level, column, half] : places) {
            const int node = chart.FindNode(id);
            QVERIFY(node >= 0);
            QCOMPARE((std::tuple{id, chart.Nodes.at(node).Level, chart.Nodes.at(node).Column, chart.Nodes.at(node).HalfStep}),
                     (std::tuple{id, level, column, half}));
        }
        // Every box is on the canvas.
        for (int i = 0; i < chart.Nodes.size(); ++i)
            QVERIFY(chart.Position(i).x() >= 0 && chart.Position(i).y() > 0);
    }

    void positionsAndCurves()
    {
        TDiagramLayout chart;
        chart.BuildFromLines({QStringLiteral("1,\"A\""), QStringLiteral("2,\"B\",1"), QStringLiteral("3,\"C\",1"),
                              QStringLiteral(""), QStringLiteral("x,\"bad id\""), QStringLiteral("4,\"D\",1,3")});
        QCOMPARE(chart.Nodes.size(), 4);
        // Its owned children in columns 1 and 2: the parent half a column right of column 1.
        QCOMPARE(chart.Position(chart.FindNode(1)), QPoint(55, 90));
        // C carries a subtree and goes first; the leaf B beside it.
        QCOMPARE(chart.Position(chart.FindNode(3)), QPoint(0, 180));
        QCOMPARE(chart.Position(chart.FindNode(2)), QPoint(110, 180));
        // D stands below C (level 3) and is reached from A two levels up: a curve.
        QVERIFY(chart.Curved(chart.FindNode(1), chart.FindNode(4)));
        QVERIFY(!chart.Curved(chart.FindNode(3), chart.FindNode(4)));
        QCOMPARE(chart.TitleLeft, 50);
    }

    // A curve's control points sit in the arrow's bounds (the two points widened by 50 on every
    // side): 50 beyond the middle x on the target's side, at a third and two thirds of the
    // bounds' height.
    void curveControls_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        // Bounds from y 80 to 360: height 280.
        QTest::newRow("down, to the right") << QPoint(50, 130) << QPoint(160, 310) << QPoint(155, 173) << QPoint(155, 266);
        QTest::newRow("down, to the left") << QPoint(160, 130) << QPoint(50, 310) << QPoint(55, 173) << QPoint(55, 266);
        QTest::newRow("straight down") << QPoint(50, 130) << QPoint(50, 310) << QPoint(100, 173) << QPoint(100, 266);
    }
    void curveControls()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QCOMPARE(TDiagramLayout::CurveControls(from, to), std::make_pair(first, second));
    }
};

} // namespace tst_diagramlayout

QTEST_GUILESS_MAIN(tst_diagramlayout::TestDiagramLayout)
#include "tst_diagramlayout.moc"
