// A right click on a grid opens its menu where the pointer is, after the window's own step has
// brought the entries up to date; a menu that went first leaves the grid's right click harmless.
#include "frame/bases/gridpopup.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace tst_gridpopup {

class TestGridPopup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rightClickOpensTheMenuAfterTheUpdate()
    {
        QTableView grid;
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QMenu menu;
        QAction *edit = menu.addAction(QStringLiteral("Edit..."));
        edit->setEnabled(false);
        bool enabledWhenShown = false;
        connect(&menu, &QMenu::aboutToShow, &menu, [&] { enabledWhenShown = edit->isEnabled(); });
        int updates = 0;
        AttachGridPopup(&grid, &menu, [&] {
            ++updates;
            edit->setEnabled(true);
        });
        QCOMPARE(grid.contextMenuPolicy(), Qt::CustomContextMenu);

        const QPoint at(20, 30);
        Q_EMIT grid.customContextMenuRequested(at);
        QCOMPARE(updates, 1);
        QVERIFY(menu.isVisible());
        QVERIFY(enabledWhenShown);
        // The point is the viewport's, below the grid's title row.
        QCOMPARE(menu.pos(), grid.viewport()->mapToGlobal(at));
        menu.hide();
    }

    void noUpdateStepIsNeeded()
    {
        QTableView grid;
        QMenu menu;
        menu.addAction(QStringLiteral("Refresh"));
        AttachGridPopup(&grid, &menu);
        Q_EMIT grid.customContextMenuRequested(QPoint(1, 1));
        QVERIFY(menu.isVisible());
        menu.hide();
    }

    void aMenuThatWentFirstIsNotShown()
    {
        QTableView grid;
        auto *menu = new QMenu;
        int updates = 0;
        AttachGridPopup(&grid, menu, [&] { ++updates; });
        delete menu;
        Q_EMIT grid.customContextMenuRequested(QPoint(1, 1));
        QCOMPARE(updates, 0);
    }
};

} // namespace tst_gridpopup

QTEST_MAIN(tst_gridpopup::TestGridPopup)
#include "tst_gridpopup.moc"
