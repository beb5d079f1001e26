// The sliding panel: strip placement, size limits, dragging (live and outline), collapsing,
// proportional mode and its use inside a layout.
#include "frame/controls/slidepanel.h"

#include <QRubberBand>
#include <QTest>
#include <QVBoxLayout>

namespace tst_slidepanel {

namespace {

// Sends a mouse event to the panel at a point given in global coordinates, as the window
// system would while the mouse is held.
void sendMouse(TSlidePanel &panel, QEvent::Type type, const QPoint &global,
               Qt::MouseButtons buttons = Qt::LeftButton)
{
    // Converted for each event, because a live drag moves or resizes the panel between events and
    // the same screen point then has new local coordinates.
    const QPointF local = panel.mapFromGlobal(QPointF(global));
    // In Qt a move event names no button as its cause; the held buttons are passed separately. For
    // a release the caller passes an empty set, since nothing is held any more.
    QMouseEvent event(type, local, local, QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &event);
}

// Drags the strip from its middle by delta; stops before the release when release is false.
void drag(TSlidePanel &panel, const QPoint &delta, bool release = true)
{
    // Taken once, before the press, and kept in screen coordinates. Later points are measured from
    // it, so the strip's own movement does not change the path of the drag.
    const QPoint start = panel.mapToGlobal(panel.StripRect().center());
    sendMouse(panel, QEvent::MouseButtonPress, start);
    // The halfway step makes the panel handle two moves in one drag. A panel that added the whole
    // distance again at each move would end up too far.
    sendMouse(panel, QEvent::MouseMove, start + delta / 2);
    sendMouse(panel, QEvent::MouseMove, start + delta);
    if (release)
        sendMouse(panel, QEvent::MouseButtonRelease, start + delta, Qt::NoButton);
}

} // namespace

// The panels are driven with mouse events sent straight to them, and the result is read from their
// geometry, mostly relative to a parent of fixed size. drag() presses in the middle of the strip,
// moves in two steps and normally releases at the end point. Parents are shown before a drag and
// own their panels, so panels made with new need no delete.
class TestSlidePanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        TSlidePanel panel;
        QCOMPARE(panel.HandlePosition(), TSlidePanel::hpLeft);
        QVERIFY(panel.HandleVisible());
        QVERIFY(!panel.HandleDisabled());
        QVERIFY(!panel.KeepProportion());
        QCOMPARE(panel.MaxSize(), 0);
        QCOMPARE(panel.SlideType(), TSlidePanel::stFull);
        QCOMPARE(panel.StripWidth(), 4);
        // Strip plus a one-pixel raised frame on both sides.
        QCOMPARE(panel.SmallestSize(), 6);
        QCOMPARE(panel.MinSize(), 6);
    }

    void alignmentCouplesTheStrip_data()
    {
        QTest::addColumn<TSlidePanel::TAlign>("align");
        QTest::addColumn<TSlidePanel::THandlePosition>("requested");
        QTest::addColumn<TSlidePanel::THandlePosition>("result");

        // Each of the four docked rows asks for a strip position other than the one its alignment
        // demands, and the alignment must win: the strip stays on the side facing away from the
        // docked edge.
        QTest::newRow("top keeps bottom strip") << TSlidePanel::alTop << TSlidePanel::hpLeft << TSlidePanel::hpBottom;
        QTest::newRow("bottom keeps top strip") << TSlidePanel::alBottom << TSlidePanel::hpBottom << TSlidePanel::hpTop;
        QTest::newRow("left keeps right strip") << TSlidePanel::alLeft << TSlidePanel::hpTop << TSlidePanel::hpRight;
        QTest::newRow("right keeps left strip") << TSlidePanel::alRight << TSlidePanel::hpRight << TSlidePanel::hpLeft;
        QTest::newRow("unaligned takes any") << TSlidePanel::alNone << TSlidePanel::hpTop << TSlidePanel::hpTop;
        QTest::newRow("client takes any") << TSlidePanel::alClient << TSlidePanel::hpRight << TSlidePanel::hpRight;
    }

    void alignmentCouplesTheStrip()
    {
        QFETCH(TSlidePanel::TAlign, align);
        QFETCH(TSlidePanel::THandlePosition, requested);
        QFETCH(TSlidePanel::THandlePosition, result);
        TSlidePanel panel;
        panel.resize(100, 80);
        // The alignment comes first, so that the position requested next is checked against it.
        panel.SetAlign(align);
        panel.SetHandlePosition(requested);
        QCOMPARE(panel.HandlePosition(), result);

        // The client area leaves the strip out.
        const QMargins margins = panel.contentsMargins();
        // Just one side has a margin, the strip's, so the sum of the four equals the strip's
        // width, whichever side it is on.
        QCOMPARE(margins.left() + margins.top() + margins.right() + margins.bottom(), panel.StripWidth());
        QVERIFY(!panel.contentsRect().intersects(panel.StripRect()));
    }

    void sizeLimits_data()
    {
        QTest::addColumn<int>("minSize");
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<int>("expectedMin");
        QTest::addColumn<int>("expectedMax");

        // Without a caption the strip takes 4 pixels and the frame 2, so a requested minimum of 2
        // is raised to 6. A maximum of 0 means there is none.
        QTest::newRow("minimum below the strip") << 2 << 0 << 6 << 0;
        QTest::newRow("minimum kept") << 20 << 0 << 20 << 0;
        // A maximum of 10 under a minimum of 20 is raised to 20, which leaves the panel a single
        // possible height.
        QTest::newRow("maximum below minimum") << 20 << 10 << 20 << 20;
        QTest::newRow("maximum kept") << 20 << 90 << 20 << 90;
    }

    void sizeLimits()
    {
        QFETCH(int, minSize);
        QFETCH(int, maxSize);
        QFETCH(int, expectedMin);
        QFETCH(int, expectedMax);
        TSlidePanel panel;
        panel.SetHandlePosition(TSlidePanel::hpBottom);
        // The minimum is set first, because the maximum is then checked against it.
        panel.SetMinSize(minSize);
        panel.SetMaxSize(maxSize);
        QCOMPARE(panel.MinSize(), expectedMin);
        QCOMPARE(panel.MaxSize(), expectedMax);

        // Any resize is held within the limits along the drag axis only.
        panel.resize(500, 1);
        QCOMPARE(panel.height(), expectedMin);
        panel.resize(500, 400);
        QCOMPARE(panel.height(), expectedMax ? expectedMax : 400);
        QCOMPARE(panel.width(), 500);
    }

    void captionWidensTheStrip()
    {
        TSlidePanel panel;
        panel.SetHandlePosition(TSlidePanel::hpTop);
        panel.SetHandleCaption(QStringLiteral("Details"));
        // A strip with a caption is one text line plus 2 pixels wide. The minimum was never set
        // here, so it follows as strip plus 2 pixels of frame.
        const int strip = panel.fontMetrics().height() + 2;
        QCOMPARE(panel.StripWidth(), strip);
        QCOMPARE(panel.MinSize(), strip + 2);
        QCOMPARE(panel.contentsMargins().top(), strip);
    }

    void dragging_data()
    {
        QTest::addColumn<TSlidePanel::THandlePosition>("handle");
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("bounds");

        // The parent is 300 x 200; the panel starts at (50, 50), 100 x 60.
        QTest::newRow("bottom strip to the parent's edge")
            << TSlidePanel::hpBottom << 0 << QPoint(0, 500) << QRect(50, 50, 100, 150);
        QTest::newRow("bottom strip up to MaxSize") << TSlidePanel::hpBottom << 100 << QPoint(0, 500) << QRect(50, 50, 100, 100);
        QTest::newRow("bottom strip down to MinSize") << TSlidePanel::hpBottom << 0 << QPoint(0, -500) << QRect(50, 50, 100, 6);
        // The sideways part of the movement is ignored: (7, 20) changes the height from 60 to 80
        // and leaves x and width alone.
        QTest::newRow("bottom strip a little") << TSlidePanel::hpBottom << 0 << QPoint(7, 20) << QRect(50, 50, 100, 80);
        // The bottom edge stays at 50 + 60 = 110 while the top stops at the parent's edge, so the
        // height becomes 110.
        QTest::newRow("top strip keeps the bottom edge") << TSlidePanel::hpTop << 0 << QPoint(0, -500) << QRect(50, 0, 100, 110);
        // Pulling a top strip down makes the panel smaller: y goes from 50 to 80 and the height
        // from 60 to 30.
        QTest::newRow("top strip shrinks") << TSlidePanel::hpTop << 0 << QPoint(0, 30) << QRect(50, 80, 100, 30);
        QTest::newRow("left strip keeps the right edge") << TSlidePanel::hpLeft << 0 << QPoint(-500, 0) << QRect(0, 50, 150, 60);
        // The panel's left edge stays at 50, so the parent's width of 300 leaves room for 250.
        QTest::newRow("right strip to the parent's edge") << TSlidePanel::hpRight << 0 << QPoint(500, 0) << QRect(50, 50, 250, 60);
        QTest::newRow("right strip up to MaxSize") << TSlidePanel::hpRight << 120 << QPoint(500, 0) << QRect(50, 50, 120, 60);
    }

    void dragging()
    {
        QFETCH(TSlidePanel::THandlePosition, handle);
        QFETCH(int, maxSize);
        QFETCH(QPoint, delta);
        QFETCH(QRect, bounds);

        for (const TSlidePanel::TSlideType type : {TSlidePanel::stFull, TSlidePanel::stLine}) {
            // A new parent and panel for each slide type, so the line drag does not start from the
            // size the live drag left.
            QWidget parent;
            parent.resize(300, 200);
            auto *panel = new TSlidePanel(&parent);
            panel->setGeometry(50, 50, 100, 60);
            panel->SetHandlePosition(handle);
            panel->SetMaxSize(maxSize);
            panel->SetSlideType(type);
            parent.show();

            // Stops with the button still down, because the two types differ only until the
            // release.
            drag(*panel, delta, false);
            if (type == TSlidePanel::stFull) {
                QCOMPARE(panel->geometry(), bounds);
            } else {
                // Only the outline moves until the release.
                QCOMPARE(panel->geometry(), QRect(50, 50, 100, 60));
                const auto *outline = parent.findChild<QRubberBand *>();
                QVERIFY(outline);
                QVERIFY(outline->isVisible());
                // The strip in the parent's coordinates, since the outline is a child of the
                // parent and not of the panel.
                const QRect strip(panel->mapToParent(panel->StripRect().topLeft()), panel->StripRect().size());
                const bool pulled = handle == TSlidePanel::hpLeft || handle == TSlidePanel::hpTop;
                // The outline moves by the change in size. A left or top strip moves against the
                // growth: a top strip growing from 60 to 110 shifts by -50, while a right strip
                // growing from 100 to 250 shifts by +150.
                const QPoint shift = pulled ? QPoint(bounds.width() - 100, bounds.height() - 60) * -1
                                            : QPoint(bounds.width() - 100, bounds.height() - 60);
                QCOMPARE(outline->geometry(), strip.translated(shift));
            }
            // The release comes far away from the strip and must still end the drag. No event loop
            // runs before the checks, so the outline has to be gone at once; a hidden one would
            // still be found.
            sendMouse(*panel, QEvent::MouseButtonRelease, panel->mapToGlobal(QPoint(0, 0)) + QPoint(-1000, -1000),
                      Qt::NoButton);
            QVERIFY(!panel->Dragging());
            QVERIFY(!parent.findChild<QRubberBand *>());
        }
    }

    void lineDragResizesOnRelease()
    {
        QWidget parent;
        parent.resize(300, 200);
        auto *panel = new TSlidePanel(&parent);
        panel->setGeometry(50, 50, 100, 60);
        panel->SetHandlePosition(TSlidePanel::hpBottom);
        panel->SetSlideType(TSlidePanel::stLine);
        parent.show();
        drag(*panel, QPoint(0, 25));
        // The release comes at the last move's point, so the height becomes 60 + 25 = 85.
        QCOMPARE(panel->geometry(), QRect(50, 50, 100, 85));
    }

    void doubleClickCollapses()
    {
        QWidget parent;
        parent.resize(300, 200);
        auto *panel = new TSlidePanel(&parent);
        panel->setGeometry(0, 100, 300, 100);
        // Docking at the bottom puts the strip at the top without a call to SetHandlePosition().
        panel->SetAlign(TSlidePanel::alBottom);
        parent.show();
        const QPoint grip = panel->mapToGlobal(panel->StripRect().center());
        sendMouse(*panel, QEvent::MouseButtonDblClick, grip);
        // A real double click is followed by a release as well, and it must not undo the collapse
        // or start a drag.
        sendMouse(*panel, QEvent::MouseButtonRelease, grip, Qt::NoButton);
        // The strip's edge moves: a bottom-docked panel keeps its bottom.
        QCOMPARE(panel->geometry(), QRect(0, 194, 300, 6));

        // Double clicks elsewhere do nothing.
        panel->setGeometry(0, 100, 300, 100);
        // The middle of the panel, well below the strip along its top edge.
        sendMouse(*panel, QEvent::MouseButtonDblClick, panel->mapToGlobal(QPoint(150, 50)));
        QCOMPARE(panel->height(), 100);
    }

    void disabledGripIgnoresTheMouse()
    {
        QWidget parent;
        parent.resize(300, 200);
        auto *panel = new TSlidePanel(&parent);
        panel->setGeometry(50, 50, 100, 60);
        panel->SetHandlePosition(TSlidePanel::hpBottom);
        // The caption keeps a wide strip in place, so the strip still has a middle to press on; it
        // just no longer counts as a grip.
        panel->SetHandleCaption(QStringLiteral("Notes"));
        panel->SetHandleDisabled(true);
        parent.show();
        QVERIFY(!panel->IsOnGrip(panel->StripRect().center()));
        drag(*panel, QPoint(0, 40));
        QCOMPARE(panel->geometry(), QRect(50, 50, 100, 60));
        const QPoint grip = panel->mapToGlobal(panel->StripRect().center());
        sendMouse(*panel, QEvent::MouseButtonDblClick, grip);
        QCOMPARE(panel->height(), 60);
    }

    void hiddenStripGivesTheRoomBack()
    {
        TSlidePanel panel;
        panel.resize(100, 100);
        panel.SetHandlePosition(TSlidePanel::hpRight);
        panel.SetHandleVisible(false);
        QCOMPARE(panel.contentsMargins(), QMargins());
        QVERIFY(panel.StripRect().isEmpty());
        // x = 98 lies where the 4 pixel strip was, at 96 to 99 of a panel 100 wide.
        QVERIFY(!panel.IsOnGrip(QPoint(98, 50)));
    }

    void proportional()
    {
        QWidget parent;
        parent.resize(300, 100);
        auto *panel = new TSlidePanel(&parent);
        panel->setGeometry(200, 0, 100, 100);
        parent.show();
        // The proportion is taken from the geometry at this moment: left edge at 200/300 and width
        // 100/300 of the parent. Set the geometry and the parent's size before this call.
        panel->SetKeepProportion(true);

        parent.resize(600, 100);
        // Two thirds of 600 is 400 and one third is 200. The height fills the parent before and
        // after.
        QCOMPARE(panel->geometry(), QRect(400, 0, 200, 100));
        parent.resize(300, 50);
        QCOMPARE(panel->geometry(), QRect(200, 0, 100, 50));

        // A drag sets a new proportion: the right half.
        drag(*panel, QPoint(-50, 0));
        QCOMPARE(panel->geometry(), QRect(150, 0, 150, 50));
        parent.resize(600, 50);
        QCOMPARE(panel->geometry(), QRect(300, 0, 300, 50));

        // Off again: the panel stays as it is.
        panel->SetKeepProportion(false);
        parent.resize(300, 50);
        QCOMPARE(panel->geometry(), QRect(300, 0, 300, 50));
    }

    void twoProportionalPanels()
    {
        QWidget parent;
        parent.resize(400, 100);
        auto *first = new TSlidePanel(&parent);
        auto *second = new TSlidePanel(&parent);
        first->setGeometry(0, 0, 100, 100);
        second->setGeometry(300, 0, 100, 100);
        parent.show();
        first->SetKeepProportion(true);
        second->SetKeepProportion(true);

        parent.resize(800, 100);
        // Each panel is a quarter of the parent's width: 100 of 400 becomes 200 of 800, and the
        // second one's left edge goes from 300 to 600.
        QCOMPARE(first->geometry(), QRect(0, 0, 200, 100));
        QCOMPARE(second->geometry(), QRect(600, 0, 200, 100));

        // Switching off one panel must not stop the other from following the same parent: the
        // first keeps its 200 pixels while the second goes back to 100.
        first->SetKeepProportion(false);
        parent.resize(400, 100);
        QCOMPARE(first->geometry(), QRect(0, 0, 200, 100));
        QCOMPARE(second->geometry(), QRect(300, 0, 100, 100));

        // Moving to another parent leaves the old one alone.
        QWidget other;
        other.resize(200, 200);
        // The second panel now belongs to the other widget, which is never resized again. Were the
        // panel still following its old parent, the next resize would move it to 600.
        second->setParent(&other);
        parent.resize(800, 100);
        QCOMPARE(second->geometry(), QRect(300, 0, 100, 100));
    }

    void insideALayout()
    {
        QWidget window;
        window.resize(400, 300);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *grid = new QWidget(&window);
        auto *panel = new TSlidePanel(&window);
        panel->SetAlign(TSlidePanel::alBottom);
        panel->SetMinSize(6);
        // The height given here is the one the layout must respect: the grid has the stretch and
        // takes the rest, 300 - 92 = 208.
        panel->resize(400, 92);
        layout->addWidget(grid, 1);
        layout->addWidget(panel);
        window.show();
        // Applies the layout at once, so the geometry can be checked without running the event
        // loop.
        layout->activate();
        QCOMPARE(panel->geometry(), QRect(0, 208, 400, 92));

        drag(*panel, QPoint(0, -50));
        // Dragging up by 50 gives 92 + 50 = 142, with the top at 300 - 142 = 158. activate() is
        // not called here, so the drag itself must make the layout shrink the grid.
        QCOMPARE(panel->geometry(), QRect(0, 158, 400, 142));
        QCOMPARE(grid->height(), 158);

        // The size stays when the window grows.
        window.resize(400, 500);
        layout->activate();
        // The grid takes up the 200 extra pixels: the panel keeps its 142 and starts at 500 - 142
        // = 358.
        QCOMPARE(panel->geometry(), QRect(0, 358, 400, 142));

        // Worked out again, because the strip has moved with the panel since the drag.
        const QPoint grip = panel->mapToGlobal(panel->StripRect().center());
        sendMouse(*panel, QEvent::MouseButtonDblClick, grip);
        QCOMPARE(panel->height(), 6);
        // Collapsed to the smallest size, the panel still ends at the window's bottom: 500 - 6 =
        // 494.
        QCOMPARE(panel->y(), 494);
    }

    void paintsCaptionOnEveryStrip()
    {
        for (const TSlidePanel::THandlePosition handle :
             {TSlidePanel::hpLeft, TSlidePanel::hpRight, TSlidePanel::hpTop, TSlidePanel::hpBottom}) {
            TSlidePanel panel;
            panel.resize(120, 120);
            panel.SetHandlePosition(handle);
            panel.SetHandleCaption(QStringLiteral("Details"));
            // grab() paints a widget that was never shown, so this test needs no parent and no
            // window on screen.
            const QImage image = panel.grab().toImage();
            const QRect strip = panel.StripRect();
            // Something darker than the panel is drawn in the strip (the caption).
            bool ink = false;
            // Stops at the first dark pixel. The check relies on a palette whose panel colours are
            // lighter than 100, as a dark background would count as a caption too.
            for (int y = strip.top(); y <= strip.bottom() && !ink; ++y) {
                for (int x = strip.left(); x <= strip.right() && !ink; ++x)
                    ink = qGray(image.pixel(x, y)) < 100;
            }
            // The strip's position is given as the message, since the loop would not otherwise
            // show which of the four failed.
            QVERIFY2(ink, qPrintable(QString::number(handle)));
        }
    }
};

} // namespace tst_slidepanel

QTEST_MAIN(tst_slidepanel::TestSlidePanel)
#include "tst_slidepanel.moc"
