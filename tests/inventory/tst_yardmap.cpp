// The yard map without a window: its file keeps the sections in creation order whatever the
// drawing order, unknown kinds are skipped with their defaults filled in, rows take the slots
// their numbering holds, and entries land in their cells.
#include "inventory/yardmap.h"

#include <QTest>

namespace tst_yardmap {

// Checks the yard map's node list, text format, slot numbering, entry placement and copying
// through plain values, with no widget involved. Cases that need a map build their own on the
// stack, so no state passes between slots and they can run in any order. Nodes enter as text
// through LoadFromText or as filled-in structs through Add, and the results are read back through
// Nodes, DrawOrder, ToText and the node's own fields. The node pointers these calls hand out are
// used only while that local map exists.
class TestYardMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsInFileOrderAndSkipsUnknownKinds()
    {
        TYardMap map;
        // The sections are numbered 0, 7, 2, 1 and the expected nodes are row, label, arrow.
        // Position in the text decides: sorting by section number would put the arrow before the
        // label.
        map.LoadFromText(QStringLiteral("[0]\r\nType=TMapRow\r\nLeft=5\r\nTop=6\r\nWidth=250\r\nHeight=50\r\nCaption=A\r\n"
                                        "[7]\r\nType=TMapCircle\r\nLeft=1\r\n"
                                        "[2]\r\nType=TMapLabel\r\nCaption=Office\r\nFrame=0\r\nFill=40\r\n"
                                        "[1]\r\nType=TMapArrow\r\nOrientation=3\r\nWidth=30\r\n"));
        const QList<TMapNode *> nodes = map.Nodes();
        QCOMPARE(nodes.size(), 3);
        QCOMPARE(nodes.at(0)->ClassName(), QStringLiteral("TMapRow"));
        QCOMPARE(nodes.at(0)->Bounds, QRect(5, 6, 250, 50));
        // Keys the file leaves out take the file defaults: one slot from 1, framed, Arial 10.
        QCOMPARE(nodes.at(0)->Count, 1);
        QCOMPARE(nodes.at(0)->StartNum, 1);
        QVERIFY(nodes.at(0)->Frame);
        QCOMPARE(nodes.at(0)->FontName, QStringLiteral("Arial"));
        QCOMPARE(nodes.at(1)->Caption, QStringLiteral("Office"));
        QVERIFY(!nodes.at(1)->Frame);
        QCOMPARE(nodes.at(1)->Fill, 40);
        // A missing size of 10 is raised to the smallest node.
        QCOMPARE(nodes.at(1)->Bounds.size(), QSize(20, 20));
        QCOMPARE(nodes.at(2)->Type, TMapNodeType::Arrow);
        QCOMPARE(nodes.at(2)->Orientation, 3);
        QCOMPARE(map.DrawOrder(), nodes);
    }

    // Bring to front changes the drawing only; a deleted node's section goes and the others are
    // numbered again.
    void savesInCreationOrder()
    {
        TYardMap map;
        TMapNode *row = map.Add(TMapNode::Defaults(TMapNodeType::Row));
        row->Caption = QStringLiteral("B");
        TMapNode *label = map.Add(TMapNode::Defaults(TMapNodeType::Label));
        TMapNode *line = map.Add(TMapNode::Defaults(TMapNodeType::Line));
        line->Orientation = 4;
        map.BringToFront(row);
        QCOMPARE(map.DrawOrder().last(), row);
        map.Remove(label);
        // With the label gone, the creation order is row, line, building, so the building is
        // written as section 2 and no section 3 may remain.
        map.Add(TMapNode::Defaults(TMapNodeType::Building));

        TYardMap again;
        again.LoadFromText(map.ToText());
        QStringList kinds;
        for (const TMapNode *node : again.Nodes())
            kinds << node->ClassName();
        QCOMPARE(kinds, (QStringList{QStringLiteral("TMapRow"), QStringLiteral("TMapLine"), QStringLiteral("TMapBuilding")}));
        QVERIFY(map.ToText().startsWith(QStringLiteral("[0]\r\nType=TMapRow\r\n")));
        QVERIFY(map.ToText().contains(QStringLiteral("[2]\r\nType=TMapBuilding\r\n")));
        QVERIFY(!map.ToText().contains(QStringLiteral("[3]")));
        QCOMPARE(again.Nodes().at(0)->Caption, QStringLiteral("B"));
        QCOMPARE(again.Nodes().at(1)->Orientation, 4);
        // Defaults leaves StartNum at 0, while a file without that key loads as 1. The 0 survives
        // only if ToText writes it out.
        QCOMPARE(again.Nodes().at(0)->StartNum, 0);
    }

    void rowsTakeTheirSlots_data()
    {
        // Holds the integer value of a TMapNumbering, cast back in the test: 1 takes odd slots, 2
        // even ones, 0 both. Renumbering the enumerators breaks these rows.
        QTest::addColumn<int>("numbering");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("cell"); // -1: refused
        QTest::newRow("odd 1") << 1 << 1 << 0;
        QTest::newRow("odd 3") << 1 << 3 << 1;
        // Ten cells numbered 1, 3, 5 and so on end at 19, which is cell (19 - 1) / 2 = 9; slot 21
        // would need an eleventh cell.
        QTest::newRow("odd 19") << 1 << 19 << 9;
        QTest::newRow("odd refuses 2") << 1 << 2 << -1;
        QTest::newRow("odd refuses 21") << 1 << 21 << -1;
        QTest::newRow("even 2") << 2 << 2 << 0;
        // An even row starting at 1 has 2 as its first slot, so 20 lands in cell (20 - 2) / 2 = 9.
        QTest::newRow("even 20") << 2 << 20 << 9;
        QTest::newRow("even refuses 3") << 2 << 3 << -1;
        QTest::newRow("all 10") << 0 << 10 << 9;
        QTest::newRow("all refuses 11") << 0 << 11 << -1;
        QTest::newRow("all refuses 0") << 0 << 0 << -1;
    }
    void rowsTakeTheirSlots()
    {
        QFETCH(int, numbering);
        QFETCH(int, slot);
        QFETCH(int, cell);
        TMapNode row = TMapNode::Defaults(TMapNodeType::Row);
        row.StartNum = 1;
        row.Count = 10;
        row.Numbering = TMapNumbering(numbering);
        QCOMPARE(row.AcceptsSlot(slot), cell >= 0);
        // CellIndex is asked only about slots the row accepts; its result for a refused slot is
        // not pinned down here.
        if (cell >= 0)
            QCOMPARE(row.CellIndex(slot), cell);
    }

    // Odd slots on one side of an aisle and even slots on the other share the name.
    void findsTheRowOfASharedName()
    {
        TYardMap map;
        for (TMapNumbering numbering : {TMapNumbering::Odd, TMapNumbering::Even}) {
            TMapNode row = TMapNode::Defaults(TMapNodeType::Row);
            row.Caption = QStringLiteral("A");
            row.StartNum = 1;
            row.Count = 10;
            row.Numbering = numbering;
            map.Add(row);
        }
        // The name matches regardless of case, and since both rows are called A, the even slot 4
        // picks the second one.
        QCOMPARE(map.FindRowForSlot(QStringLiteral("a"), 4), map.Nodes().at(1));
        QCOMPARE(map.FindRowForSlot(QStringLiteral("A"), 5), map.Nodes().at(0));
        QCOMPARE(map.FindRowForSlot(QStringLiteral("B"), 5), nullptr);
    }

    void placesEntriesInCells()
    {
        TYardMap map;
        TMapNode row = TMapNode::Defaults(TMapNodeType::Row);
        row.Caption = QStringLiteral("A");
        row.StartNum = 1;
        row.Count = 10;
        row.Numbering = TMapNumbering::Odd;
        TMapNode *placed = map.Add(row);
        // The same local struct is changed and added again, which works only because the map keeps
        // its own copy: the node behind placed must stay the odd row A.
        row.Caption = QStringLiteral("North 2");
        row.Numbering = TMapNumbering::All;
        TMapNode *quoted = map.Add(row);
        // An entry reads text, row name, slot. Two entries for slot 5 share cell (5 - 1) / 2 = 2,
        // joined in the order given. Slot 0, a slot that is no number, an even slot on the odd
        // row, an unknown row and a missing slot are all dropped without disturbing the rest.
        // Quotes around a name are not part of it.
        map.PlaceEntries({QStringLiteral("3,A,5"), QStringLiteral("7,A,5"), QStringLiteral("1,A,1"), QStringLiteral("9,A,0"),
                          QStringLiteral("9,A,x"), QStringLiteral("9,A,2"), QStringLiteral("9,ZZZZ,1"), QStringLiteral("9,A"),
                          QStringLiteral("4,\"North 2\",3")});
        // The list reaches only to the last filled cell, three texts for a row of ten, with an
        // empty one for the gap at slot 3.
        QCOMPARE(placed->SlotTexts, (QStringList{QStringLiteral("1"), QString(), QStringLiteral("3, 7")}));
        QCOMPARE(quoted->SlotText(2), QStringLiteral("4"));
        QCOMPARE(quoted->SlotText(40), QString());
    }

    // A copy goes beside a tall node and below a wide one, overlapping by one pixel.
    void duplicates()
    {
        TYardMap map;
        TMapNode tall = TMapNode::Defaults(TMapNodeType::Row);
        tall.Bounds = QRect(10, 10, 50, 200);
        tall.Caption = QStringLiteral("C");
        tall.Count = 8;
        tall.Orientation = 2;
        TMapNode *copy = map.Duplicate(*map.Add(tall));
        QVERIFY(copy);
        // The copy's left edge is 10 + 50 - 1 = 59. Count and orientation carry over, but the
        // caption is left empty.
        QCOMPARE(copy->Bounds, QRect(59, 10, 50, 200));
        QCOMPARE(copy->Caption, QString());
        QCOMPARE(copy->Count, 8);
        QCOMPARE(copy->Orientation, 2);
        TMapNode wide = TMapNode::Defaults(TMapNodeType::Label);
        wide.Bounds = QRect(0, 0, 80, 30);
        QCOMPARE(map.Duplicate(wide)->Bounds, QRect(0, 29, 80, 30));
        QCOMPARE(map.Duplicate(TMapNode::Defaults(TMapNodeType::Arrow)), nullptr);
        // The tall copy reaches furthest, to 59 + 50 = 109 across and 10 + 200 = 210 down; the
        // label's copy ends at 80 by 59.
        QCOMPARE(map.Extent(), QSize(109, 210));
    }
};

} // namespace tst_yardmap

QTEST_GUILESS_MAIN(tst_yardmap::TestYardMap)
#include "tst_yardmap.moc"
