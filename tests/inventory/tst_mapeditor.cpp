// The yard-map editor and the vehicles' layout on a map: nodes added, inspected, duplicated and
// deleted through the editor's own controls; typing on the map reaches the caption box; the
// mouse's drag modes; the yards' map files; the drawing with the selected vehicles written into
// their slots, and a yard without a map.
#include "frame/datamodule/dmmain.h"
#include "inventory/carslayout.h"
#include "inventoryprintsrecorder.h"
#include "inventory/mapeditor.h"
#include "inventory/yardmap.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace tst_mapeditor {

namespace {

void writeMapFile(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

} // namespace

class TestMapEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editsThroughTheInspector()
    {
        TfrmMap form;
        form.show();
        QTest::mouseClick(form.btnRow, Qt::LeftButton);
        TMapNode *row = form.Map->Selected();
        QVERIFY(row);
        QCOMPARE(row->Type, TMapNodeType::Row);
        QCOMPARE(row->Bounds.topLeft(), QPoint(1, 1));
        QVERIFY(form.grpInspector->isVisible());
        QVERIFY(form.txtSlots->isVisible());
        QVERIFY(form.cbNumbering->isVisible());
        QVERIFY(!form.txtLineOrnt->isVisible());
        QVERIFY(!form.txtArrowOrnt->isVisible());

        // Typing on the map goes to the caption box.
        QTest::keyClicks(&form, QStringLiteral("B7"));
        QCOMPARE(form.txtCaption->text(), QStringLiteral("B7"));
        QCOMPARE(row->Caption, QStringLiteral("B7"));
        form.txtSlots->setValue(12);
        form.cbNumbering->setCurrentIndex(2);
        form.txtOrient->setCurrentIndex(3);
        form.cbxFrame->setChecked(false);
        QCOMPARE(row->Count, 12);
        QCOMPARE(row->Numbering, TMapNumbering::Even);
        QCOMPARE(row->Orientation, 3);
        QVERIFY(!row->Frame);

        // A wide row is copied below itself, with its count and orientation but no caption.
        form.mniDuplicate->trigger();
        TMapNode *copy = form.Map->Selected();
        QVERIFY(copy && copy != row);
        QCOMPARE(copy->Bounds.topLeft(), QPoint(1, 1 + row->Bounds.height() - 1));
        QCOMPARE(copy->Count, 12);
        QCOMPARE(copy->Orientation, 3);
        QCOMPARE(form.txtCaption->text(), QString());

        QTest::mouseClick(form.btnArrow, Qt::LeftButton);
        QVERIFY(form.txtArrowOrnt->isVisible());
        QVERIFY(!form.txtCaption->isVisible());
        form.txtArrowOrnt->setCurrentIndex(5);
        QCOMPARE(form.Map->Selected()->Orientation, 5);
        form.mniDelete->trigger();
        QVERIFY(!form.Map->Selected());
        QVERIFY(!form.grpInspector->isVisible());
        QCOMPARE(form.Map->Map().Nodes().size(), 2);
        // The canvas covers the nodes.
        QCOMPARE(form.Map->size(), form.Map->Map().Extent());

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("map.ini"));
        QVERIFY(form.SaveFile(file));
        TYardMap saved;
        QVERIFY(saved.LoadFromIni(file));
        QCOMPARE(saved.Nodes().size(), 2);
        QCOMPARE(saved.Nodes().at(0)->Caption, QStringLiteral("B7"));
        QCOMPARE(saved.Nodes().at(0)->Numbering, TMapNumbering::Even);
    }

    // A press of either button on a node selects it: the popup's Duplicate copies the node the
    // menu was opened on, not the one selected before.
    void popupWorksOnTheNodeRightClicked()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("map.ini"));
        writeMapFile(file, QStringLiteral("[0]\nType=TMapRow\nLeft=10\nTop=10\nWidth=250\nHeight=50\nCount=7\n"
                                          "[1]\nType=TMapLabel\nLeft=10\nTop=300\nWidth=80\nHeight=30\nCaption=Office\n"));
        TfrmMap form;
        form.LoadFile(file);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.Map, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(form.Map->Selected()->Type, TMapNodeType::Row);

        const QPoint label(40, 315);
        QTimer::singleShot(0, &form, [&form] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            menu->setActiveAction(form.mniDuplicate);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mousePress(form.Map, Qt::RightButton, {}, label);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, label, form.Map->mapToGlobal(label));
        QApplication::sendEvent(form.Map, &menuEvent);
        QTest::mouseRelease(form.Map, Qt::RightButton, {}, label);

        QCOMPARE(form.Map->Map().Nodes().size(), 3);
        const TMapNode *copy = form.Map->Map().Nodes().last();
        QCOMPARE(copy->Type, TMapNodeType::Label);
        QCOMPARE(copy->Bounds, QRect(10, 300 + 30 - 1, 80, 30));
        // The right button only selects: the label did not move.
        QCOMPARE(form.Map->Map().Nodes().at(1)->Bounds, QRect(10, 300, 80, 30));
    }

    // The Tools menu's path: the yard's folder is made, Cancel writes nothing, Save writes the
    // map and sends it to the server (which this test has not: the user hears the map stayed
    // local).
    void editsAYardMap()
    {
        OfflineDataModule<ScriptedConnection> dm;
        QTemporaryDir dir;
        YardMapProgramDir() = dir.path();
        TSession session = dm.Session;
        session.PoolCode = QStringLiteral("DEMO");
        dm.SetSession(session);
        const QString file = dir.filePath(QStringLiteral("Custom/DEMO/12_map.ini"));
        bool save = false;
        ModalWatcher watcher;
        watcher.onDialog = [&save](QWidget *dialog) {
            auto *form = qobject_cast<TfrmMap *>(dialog);
            if (!form)
                return;
            form->btnRow->click();
            (save ? form->btnSave : form->btnCancel)->click();
        };
        EditYardMap(nullptr, dm, 12, false);
        QVERIFY(QDir(dir.filePath(QStringLiteral("Custom/DEMO"))).exists());
        QVERIFY(!QFile::exists(file));
        QVERIFY(watcher.texts.isEmpty());
        save = true;
        EditYardMap(nullptr, dm, 12, false);
        TYardMap saved;
        QVERIFY(saved.LoadFromIni(file));
        QCOMPARE(saved.Nodes().size(), 1);
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(watcher.texts.first().contains(QStringLiteral("could not be sent to the server")));
        YardMapProgramDir().clear();
    }

    void dragModes_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("mode");
        QTest::newRow("middle moves") << QPoint(50, 25) << 5;
        QTest::newRow("left edge") << QPoint(2, 25) << 4;
        QTest::newRow("right edge") << QPoint(97, 25) << 6;
        QTest::newRow("top edge") << QPoint(50, 1) << 2;
        QTest::newRow("bottom edge") << QPoint(50, 48) << 8;
        QTest::newRow("top-left") << QPoint(1, 1) << 1;
        QTest::newRow("bottom-right") << QPoint(98, 48) << 9;
        QTest::newRow("top-right") << QPoint(98, 2) << 3;
        QTest::newRow("bottom-left") << QPoint(2, 48) << 7;
    }
    void dragModes()
    {
        QFETCH(QPoint, at);
        QFETCH(int, mode);
        QCOMPARE(TMap::DragModeAt(QSize(100, 50), at), mode);
    }

    // The dragged edges follow the mouse; the opposite edges stay; nothing shrinks below 20.
    void draggedBounds()
    {
        const QRect start(10, 10, 100, 50);
        QCOMPARE(TMap::DraggedBounds(5, start, QPoint(5, -3)), QRect(15, 7, 100, 50));
        QCOMPARE(TMap::DraggedBounds(9, start, QPoint(20, 10)), QRect(10, 10, 120, 60));
        QCOMPARE(TMap::DraggedBounds(1, start, QPoint(-5, -5)), QRect(5, 5, 105, 55));
        QCOMPARE(TMap::DraggedBounds(6, start, QPoint(-200, 0)), QRect(10, 10, 20, 50));
        QCOMPARE(TMap::DraggedBounds(2, start, QPoint(0, 100)), QRect(10, 40, 100, 20));
    }

    // The map paints itself; assistive tools still learn what it is.
    void mapIsNamedForAssistiveTools()
    {
        TMap map;
        QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(&map);
        QVERIFY(canvas);
        QCOMPARE(canvas->role(), QAccessible::Canvas);
        QCOMPARE(canvas->text(QAccessible::Name), QStringLiteral("Yard map"));
    }

    void yardMapFiles()
    {
        OfflineDataModule<ScriptedConnection> dm;
        QTemporaryDir dir;
        YardMapProgramDir() = dir.path();
        TSession session = dm.Session;
        session.PoolCode = QStringLiteral("demo");
        dm.SetSession(session);
        QCOMPARE(YardMapFile(dm, 7, true), dir.filePath(QStringLiteral("Custom/DEMO/map.ini")));
        QCOMPARE(YardMapFile(dm, 7, false), dir.filePath(QStringLiteral("Custom/DEMO/7_map.ini")));
        session.PoolCode = QStringLiteral("../x");
        dm.SetSession(session);
        QCOMPARE(YardMapFile(dm, 7, false), QString());
        YardMapProgramDir().clear();
    }

    // The selected vehicles' numbers land in their slots; one without a position waits in row
    // ZZZZ; the map goes to the report as a JPEG.
    void layoutOfSelectedVehicles()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        QTemporaryDir dir;
        YardMapProgramDir() = dir.path();
        TSession session = dm.Session;
        session.PoolCode = QStringLiteral("DEMO");
        session.DefaultYardId = 4;
        dm.SetSession(session);
        dm.connection.columns = {{QStringLiteral("num"), ColumnType::Integer, 0},      {QStringLiteral("id"), ColumnType::Integer, 0},
                                 {QStringLiteral("ctrl_num"), ColumnType::Integer, 0}, {QStringLiteral("lot_row"), ColumnType::String, 3},
                                 {QStringLiteral("lot_slot"), ColumnType::String, 3}};
        dm.connection.rows = {{1, 501, 1001, QStringLiteral("A"), QStringLiteral("5")},
                              {2, 502, 1002, QStringLiteral("A"), QStringLiteral("5")},
                              {3, 503, 1003, QString(), QString()}};
        QCOMPARE(CarsLayoutEntries(dm.DataConnection(), QStringLiteral("501, 502,x,503")),
                 (QStringList{QStringLiteral("1,A,5"), QStringLiteral("2,A,5"), QStringLiteral("3,ZZZZ,1")}));
        QVERIFY(CarsLayoutSql(QStringLiteral("501,x;delete,502")).contains(QStringLiteral("where id in (501,502)")));

        // No map of the yard: the error names it.
        InventoryPrintsRecorder reports;
        const QString &reported = reports.layoutImage;
        {
            ModalWatcher watcher;
            ShowCarsLayout(dm, nullptr, QStringLiteral("501,502,503"), 4, QStringLiteral("Main Yard"));
            QCOMPARE(watcher.texts, (QStringList{QStringLiteral("There is NO MAP of Auction Yard \"Main Yard\"!!!")}));
            QVERIFY(reported.isEmpty());
        }

        QDir().mkpath(dir.filePath(QStringLiteral("Custom/DEMO")));
        writeMapFile(dir.filePath(QStringLiteral("Custom/DEMO/map.ini")),
                     QStringLiteral("[0]\nType=TMapRow\nLeft=10\nTop=10\nWidth=300\nHeight=60\nCaption=A\nCount=10\nStartNum=1\n"
                                    "Numbering=1\n[1]\nType=TMapRow\nLeft=10\nTop=100\nWidth=120\nHeight=40\nCaption=ZZZZ\nCount=1\n"));
        ShowCarsLayout(dm, nullptr, QStringLiteral("501,502,503"), 4, QStringLiteral("Main Yard"));
        QVERIFY(!reported.isEmpty());
        const QImage image(reported);
        QCOMPARE(image.size(), QSize(310, 140));
        QCOMPARE(reports.asked, QStringList{QStringLiteral("layout 501,502,503")});
        YardMapProgramDir().clear();
    }

    // The row paints its caption strip and cells; a cell's text is drawn in it.
    void rendersSlotTexts()
    {
        TYardMap map;
        TMapNode row = TMapNode::Defaults(TMapNodeType::Row);
        row.Caption = QStringLiteral("A");
        row.StartNum = 1;
        row.Count = 2;
        row.Bounds = QRect(0, 0, 200, 60);
        map.Add(row);
        const QImage empty = map.Render();
        map.PlaceEntries({QStringLiteral("88,A,2")});
        const QImage placed = map.Render();
        QCOMPARE(placed.size(), QSize(200, 60));
        QVERIFY(placed != empty);
        // The first cell is untouched: only the second one holds the text.
        QCOMPARE(placed.copy(0, 0, 100, 60), empty.copy(0, 0, 100, 60));
    }
};

} // namespace tst_mapeditor

QTEST_MAIN(tst_mapeditor::TestMapEditor)
#include "tst_mapeditor.moc"
