/*
 * Runs dataset, panel, drawing, menu and memo routines and checks the state they leave behind. The
 * dataset tests pass in fakes whose open, close, post and cancel calls go to a journal; several
 * fakes can share one journal, so a single list shows the order across datasets. A fake also notes
 * things that are gone once the routine returns: the cursor shown during an open, and whether it
 * was walked with its controls enabled. The override cursor belongs to the whole application, so a
 * test that sets one has to take it off again before others look for it.
 */
#include "testwaits.h"
#include "frame/ucl/dataset.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QTest>
#include <QtWidgets>

namespace test_ucl_gui {

namespace {

// An in-memory dataset that records what was done to it and what the screen showed meanwhile.
class FakeDataSet : public TDataSet
{
public:
    // A fake starts in browse state unless told otherwise, so tests that need an editing or closed
    // dataset pass the state in.
    explicit FakeDataSet(QString name, int rows = 0, State state = dsBrowse)
        : m_name(std::move(name))
        , m_rows(rows)
        , m_state(state)
    {
    }

    State state() const override { return m_state; }
    void open() override
    {
        // Logged before the failure check, so a refused open still shows up in the journal.
        log(QStringLiteral("open"));
        // With no override cursor set, the arrow is recorded, so a test can tell "no hourglass"
        // from the wait cursor.
        cursorAtOpen = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        // Throws before the state and position change: after a close and a failed open the dataset
        // stays inactive.
        if (failOpen)
            throw EDatabaseError(QStringLiteral("table missing"));
        m_state = dsBrowse;
        m_pos = 0;
    }
    void close() override
    {
        log(QStringLiteral("close"));
        m_state = dsInactive;
    }
    void post() override
    {
        // As in open(), the attempt is logged first; on failure the dataset keeps its edit or
        // insert state.
        log(QStringLiteral("post"));
        if (failPost)
            throw EDatabaseError(QStringLiteral("constraint violated"));
        m_state = dsBrowse;
    }
    void cancel() override
    {
        log(QStringLiteral("cancel"));
        m_state = dsBrowse;
    }
    void first() override { m_pos = 0; }
    void next() override
    {
        // Latches: one step with the controls enabled is enough to set it, and later steps with
        // them disabled don't clear it. A test that steps by itself has to reset it.
        walkedWhileEnabled = walkedWhileEnabled || !controlsDisabled();
        ++m_pos;
    }
    // With no rows this is true at position 0, so a loop that tests eof() first never calls
    // next().
    bool eof() const override { return m_pos >= m_rows; }

    int position() const { return m_pos; }

    // Not owned, and may stay null, in which case nothing is logged. The list has to outlive the
    // calls made on the fake.
    QStringList *journal = nullptr;
    Qt::CursorShape cursorAtOpen = Qt::ArrowCursor;
    bool failOpen = false;
    bool failPost = false;
    bool walkedWhileEnabled = false;

private:
    void log(const QString &what)
    {
        // Entries read "name.action", for example "a.close", which keeps datasets apart in a
        // shared journal.
        if (journal)
            *journal << m_name + u'.' + what;
    }

    QString m_name;
    int m_rows = 0;
    int m_pos = 0;
    State m_state = dsInactive;
};

// The bounding box of everything drawn on a white image.
QRect inkOf(const QImage &image)
{
    // Starts as a null rectangle; uniting it with the first inked pixel gives just that pixel. A
    // blank image therefore returns an empty rectangle, which drawTextAligned() uses to detect
    // that nothing was drawn.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

// The routines that need a GUI application: the hourglass around datasets, panel layout, text
// drawing, menus and memos.
class TestUclGui : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls these slots one by one. A slot with a twin ending in _data runs once for each
    // row the twin adds.
    void refreshDataSet();
    void refreshDataSetRestoresCursorOnFailure();
    void refreshDataSets();
    void editingDataSets_data();
    void editingDataSets();
    void postDataSetsStopsAtFirstFailure();
    void countRecords_data();
    void countRecords();
    void gridHighLight();

    void arrangePanelControls();
    void drawTextAligned_data();
    void drawTextAligned();
    void highlightedMenuItems();
    void menuItemPath();
    void memoToken();
};

void TestUclGui::refreshDataSet()
{
    QStringList journal;
    FakeDataSet ds(QStringLiteral("a"));
    ds.journal = &journal;
    RefreshDataSet(&ds);
    // A null dataset must be ignored: the journal below holds the two entries of the first call
    // and nothing more.
    RefreshDataSet(nullptr);
    QCOMPARE(journal, (QStringList{"a.close", "a.open"}));
    QCOMPARE(ds.cursorAtOpen, Qt::WaitCursor);
    // The hourglass is gone again, with no override cursor left on the application's stack.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// Override cursors form a stack. The routine has to remove exactly the one it pushed, even when
// open() throws: one pop too few leaves the hourglass, one too many takes the caller's cursor.
void TestUclGui::refreshDataSetRestoresCursorOnFailure()
{
    QGuiApplication::setOverrideCursor(Qt::CrossCursor); // the caller's own cursor
    FakeDataSet ds(QStringLiteral("a"));
    ds.failOpen = true;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, RefreshDataSet(&ds));
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Takes off the test's own cursor. Without this the check for no override cursor at the end
    // would find the cross.
    QGuiApplication::restoreOverrideCursor();

    // The first dataset opens and the second throws, so the cursor must also be restored when the
    // failure comes midway through a list.
    FakeDataSet good(QStringLiteral("b"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, RefreshDataSets({&good, &ds}));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestUclGui::refreshDataSets()
{
    QStringList journal;
    FakeDataSet a(QStringLiteral("a"));
    // Starts inactive, yet the journal expects "b.close" before "b.open": close() is called
    // without looking at the state first.
    FakeDataSet b(QStringLiteral("b"), 0, TDataSet::dsInactive);
    a.journal = b.journal = &journal;
    // The null entry in the middle must neither stop the walk nor leave a trace in the journal.
    RefreshDataSets({&a, nullptr, &b});
    QCOMPARE(journal, (QStringList{"a.close", "a.open", "b.close", "b.open"}));
    QCOMPARE(b.state(), TDataSet::dsBrowse);
    QCOMPARE(b.cursorAtOpen, Qt::WaitCursor);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestUclGui::editingDataSets_data()
{
    // Selects the routine in the switch of editingDataSets(): 0 cancels, 1 posts, 2 closes.
    // Numbers and switch must be kept in step.
    QTest::addColumn<int>("routine");
    QTest::addColumn<QStringList>("expected");
    // Only the datasets in edit or insert state are touched, in array order.
    QTest::newRow("cancel") << 0 << QStringList{"edit.cancel", "insert.cancel"};
    QTest::newRow("post") << 1 << QStringList{"edit.post", "insert.post"};
    QTest::newRow("close") << 2 << QStringList{"edit.close", "insert.close"};
}

void TestUclGui::editingDataSets()
{
    QFETCH(int, routine);
    QFETCH(QStringList, expected);
    QStringList journal;
    FakeDataSet browse(QStringLiteral("browse"), 0, TDataSet::dsBrowse);
    FakeDataSet edit(QStringLiteral("edit"), 0, TDataSet::dsEdit);
    FakeDataSet closed(QStringLiteral("closed"), 0, TDataSet::dsInactive);
    FakeDataSet insert(QStringLiteral("insert"), 0, TDataSet::dsInsert);
    for (FakeDataSet *ds : {&browse, &edit, &closed, &insert})
        ds->journal = &journal;
    // The null sits between datasets that count, so a routine that stopped there would miss
    // "insert".
    const TksArrayOfDataSet all{&browse, &edit, nullptr, &closed, &insert};
    switch (routine) {
    case 0: CancelDataSets(all); break;
    case 1: PostDataSets(all); break;
    default: CloseDataSets(all); break;
    }
    QCOMPARE(journal, expected);
}

// The exception from the second post reaches the caller and ends the walk. The first dataset has
// already been posted by then, and the last one is never asked, so it keeps its edit state.
void TestUclGui::postDataSetsStopsAtFirstFailure()
{
    QStringList journal;
    FakeDataSet first(QStringLiteral("first"), 0, TDataSet::dsEdit);
    FakeDataSet failing(QStringLiteral("failing"), 0, TDataSet::dsInsert);
    FakeDataSet last(QStringLiteral("last"), 0, TDataSet::dsEdit);
    first.journal = failing.journal = last.journal = &journal;
    failing.failPost = true;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, PostDataSets({&first, &failing, &last}));
    QCOMPARE(journal, (QStringList{"first.post", "failing.post"}));
    QCOMPARE(last.state(), TDataSet::dsEdit);
}

void TestUclGui::countRecords_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("disabledBefore");
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("empty, disabled") << 0 << true;
    QTest::newRow("one") << 1 << false;
    QTest::newRow("several, disabled") << 5 << true;
}

void TestUclGui::countRecords()
{
    QFETCH(int, rows);
    QFETCH(bool, disabledBefore);
    FakeDataSet ds(QStringLiteral("a"), rows);
    // Moves to row 1 with the controls still enabled, which sets the walkedWhileEnabled latch. The
    // next line clears it so that only steps made by the count itself are judged.
    ds.next(); // somewhere else before the count
    ds.walkedWhileEnabled = false;
    if (disabledBefore)
        ds.disableControls();
    // Created after disableControls(), so it counts only the signals that come out of
    // CountRecords().
    QSignalSpy enabled(&ds, &TDataSet::controlsEnabled);

    QCOMPARE(CountRecords(&ds), rows);
    // The count ends on the first row; it does not go back to the row the dataset was on before.
    QCOMPARE(ds.position(), 0);
    QVERIFY(!ds.walkedWhileEnabled);
    QCOMPARE(ds.controlsDisabled(), disabledBefore);
    // If the caller had disabled the controls, they must stay disabled and no signal may fire.
    // Otherwise the count disables and re-enables them once, giving one signal.
    QCOMPARE(enabled.count(), disabledBefore ? 0 : 1);
    QCOMPARE(CountRecords(nullptr), 0);
}

void TestUclGui::gridHighLight()
{
    // The constructor takes the colours in another order than the fields hold them.
    const TksGridHighLight rule(QStringLiteral("STATUS"), QStringLiteral("SOLD"), 1, QColor(Qt::yellow),
                                QColor(Qt::darkBlue), QColor(Qt::blue), QColor(Qt::white));
    QCOMPARE(rule.FieldName, QStringLiteral("STATUS"));
    QCOMPARE(rule.Value.toString(), QStringLiteral("SOLD"));
    QCOMPARE(rule.Kind, quint8(1));
    QCOMPARE(rule.Color, QColor(Qt::yellow));
    QCOMPARE(rule.HighlightColor, QColor(Qt::darkBlue));
    QCOMPARE(rule.FontColor, QColor(Qt::blue));
    QCOMPARE(rule.HighlightFontColor, QColor(Qt::white));
}

void TestUclGui::arrangePanelControls()
{
    QWidget panel;
    panel.resize(500, 30);
    // Hidden before the call, so it gets no place in the row and keeps its x of 20.
    auto *hiddenOne = new QPushButton(&panel);
    hiddenOne->setGeometry(20, 2, 40, 20);
    hiddenOne->hide();
    auto *a = new QPushButton(&panel);
    a->setGeometry(100, 2, 50, 20);
    auto makeBevel = [&panel](int x) {
        auto *bevel = new QFrame(&panel);
        bevel->setFrameShape(QFrame::VLine);
        bevel->setGeometry(x, 0, 2, 30);
        return bevel;
    };
    QFrame *bevel1 = makeBevel(200);
    QFrame *bevel2 = makeBevel(210);
    QFrame *bevel3 = makeBevel(220);
    auto *b = new QLabel(QStringLiteral("B"), &panel);
    b->setGeometry(300, 5, 30, 20);
    QFrame *bevel4 = makeBevel(400);

    // Worked through: a goes to 4 and ends at 54; bevel1 goes one pixel on, at 55, and ends at 57;
    // the next control starts at 58. b is 30 wide and ends at 88, so bevel4 goes to 89, ends at
    // 91, and the row ends at 92.
    ArrangePanelControls(&panel, true, 10);

    QCOMPARE(a->pos(), QPoint(4, 2));
    QCOMPARE(bevel1->x(), 55);
    // The panel is never shown, so isVisible() would be false for its children in any case.
    // isHidden() tells whether the control itself was hidden.
    QVERIFY(!bevel1->isHidden());
    // Bevels right after a bevel are hidden and take no room, but are moved all the same.
    QCOMPARE(bevel2->x(), 58);
    QVERIFY(bevel2->isHidden());
    QCOMPARE(bevel3->x(), 58);
    QVERIFY(bevel3->isHidden());
    QCOMPARE(b->pos(), QPoint(58, 5));
    QCOMPARE(bevel4->x(), 89);
    QVERIFY(!bevel4->isHidden());
    QCOMPARE(hiddenOne->x(), 20);
    // 92 is the end of the row worked out above; the 10 is the last argument of the call.
    QCOMPARE(panel.width(), 10 + 92);
}

void TestUclGui::drawTextAligned_data()
{
    // Horizontally 0 is left, 1 right and 2 centre, but vertically 0 is top, 1 centre and 2
    // bottom: the middle has a different number on each axis.
    QTest::addColumn<int>("hAlign");
    QTest::addColumn<int>("vLayout");
    QTest::addColumn<QPoint>("inkCentre"); // in thirds of the rectangle: 0, 1 or 2
    QTest::newRow("left top") << 0 << 0 << QPoint(0, 0);
    QTest::newRow("right centre") << 1 << 1 << QPoint(2, 1);
    QTest::newRow("centre bottom") << 2 << 2 << QPoint(1, 2);
}

void TestUclGui::drawTextAligned()
{
    QFETCH(int, hAlign);
    QFETCH(int, vLayout);
    QFETCH(QPoint, inkCentre);
    const QRect rect(10, 10, 300, 150);
    QImage image(320, 170, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read back.
        QPainter painter(&image);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        DrawTextAligned(painter, QStringLiteral("XX"), rect, hAlign, vLayout);
    }
    const QRect ink = inkOf(image);
    if (ink.isEmpty())
        QSKIP("no font to draw with");
    QVERIFY(rect.contains(ink));
    // Integer division turns the ink's centre into a third: a centre 150 pixels into the width of
    // 300 gives 150 * 3 / 300 = 1, the middle. Exact positions would depend on the font.
    const QPoint third((ink.center().x() - rect.left()) * 3 / rect.width(),
                       (ink.center().y() - rect.top()) * 3 / rect.height());
    QCOMPARE(third, inkCentre);
}

void TestUclGui::highlightedMenuItems()
{
    QWidget form;
    auto *bar = new QMenuBar(&form);
    // The bar has a menu of its own, so the searches have something to pass over that is neither
    // open nor highlighted.
    QMenu *fileMenu = bar->addMenu(QStringLiteral("&File"));
    fileMenu->addAction(QStringLiteral("&Open"));
    auto *popup = new QMenu(&form);
    QAction *open = popup->addAction(QStringLiteral("&Open"));
    popup->addSeparator();
    QMenu *more = popup->addMenu(QStringLiteral("&More"));
    more->addAction(QStringLiteral("&Old"));
    QAction *recent = more->addAction(QStringLiteral("Re&cent"));
    form.show();

    // Filled with a junk value to prove that the search empties the path even when it finds
    // nothing.
    QList<int> path{99};
    QCOMPARE(FindHighlightedMenuItem(popup, &path), nullptr);
    QVERIFY(path.isEmpty());
    QCOMPARE(FindActivePopupMenu(&form), nullptr);

    popup->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(popup, kHangMs));
    popup->setActiveAction(open);
    QCOMPARE(FindHighlightedMenuItem(popup, &path), open);
    QCOMPARE(path, QList<int>{0});
    QCOMPARE(FindActivePopupMenu(&form), popup);

    popup->setActiveAction(more->menuAction());
    // Lets the event loop run until the submenu is on screen; the searches below depend on it
    // being open.
    QTRY_VERIFY_WITH_TIMEOUT(more->isVisible(), kHangMs);
    QCOMPARE(FindHighlightedMenuItem(popup, &path), more->menuAction()); // open, nothing inside yet
    // Indexes are zero-based and count the separator: Open is 0, the separator 1, More 2.
    QCOMPARE(path, QList<int>{2});
    more->setActiveAction(recent);
    QCOMPARE(FindHighlightedMenuItem(popup, &path), recent);
    QCOMPARE(path, (QList<int>{2, 1}));
    // With a submenu open, the answer is still the outermost popup, not the submenu.
    QCOMPARE(FindActivePopupMenu(&form), popup);

    popup->hide();
    more->hide();
    QCOMPARE(FindActivePopupMenu(&form), nullptr);
    QCOMPARE(FindHighlightedMenuItem(bar, &path), nullptr);
}

void TestUclGui::menuItemPath()
{
    QMenuBar bar;
    QMenu *file = bar.addMenu(QStringLiteral("&File"));
    // A single ampersand marks the shortcut and is dropped from the path, while a doubled one, as
    // in "R&&D" below, stands for one real ampersand. Captions are joined with ": ".
    QAction *open = file->addAction(QStringLiteral("&Open..."));
    QMenu *research = file->addMenu(QStringLiteral("R&&D"));
    QAction *deep = research->addAction(QStringLiteral("&Deep"));
    QCOMPARE(GetMenuItemPath(open), QStringLiteral("File: Open..."));
    QCOMPARE(GetMenuItemPath(deep), QStringLiteral("File: R&D: Deep"));

    // A popup's own (empty) caption is skipped.
    QMenu popup;
    QMenu *filters = popup.addMenu(QStringLiteral("Status"));
    QAction *sold = filters->addAction(QStringLiteral("Sold"));
    QAction *all = popup.addAction(QStringLiteral("All"));
    QCOMPARE(GetMenuItemPath(sold), QStringLiteral("Status: Sold"));
    QCOMPARE(GetMenuItemPath(all), QStringLiteral("All"));
    QCOMPARE(GetMenuItemPath(nullptr), QString());
}

void TestUclGui::memoToken()
{
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("Bumper, Hood\nLeft do"));
    QTextCursor cursor = memo.textCursor();
    cursor.movePosition(QTextCursor::End);
    // textCursor() returns a copy, so moving it has no effect on the memo until it is set back.
    memo.setTextCursor(cursor);
    // "Bumper, Hood" takes positions 0 to 11 and the line break 12, so the token starts at 13. The
    // blank in "Left do" doesn't split it.
    QCOMPARE(GetMemoTokenStart(&memo), 13);
    QCOMPARE(GetMemoCurrentToken(&memo), QStringLiteral("Left do"));
    // Position 10 lies inside "Hood", which starts at 8; the token runs only up to the caret,
    // hence "Ho".
    cursor.setPosition(10);
    memo.setTextCursor(cursor);
    QCOMPARE(GetMemoCurrentToken(&memo), QStringLiteral("Ho"));
}

} // namespace test_ucl_gui

// Creates a QApplication before the tests run, which the widgets, fonts and override cursors above
// need.
QTEST_MAIN(test_ucl_gui::TestUclGui)
#include "tst_uclgui.moc"
