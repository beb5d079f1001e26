// The tab strip: its tab list, selection and events, layout, scrolling, mouse, accelerators
// and what it shows to accessibility tools.
#include "frame/controls/tabset.h"

#include <QAccessible>
#include <QPainter>
#include <QShortcutEvent>
#include <QSignalSpy>
#include <QTest>

namespace tst_tabset {

namespace {

// Counts the strip's events and can refuse changes.
struct EventLog
{
    // Every index the strip asked about, in order. Refused changes are listed too, because the
    // entry is made before the answer is given.
    QList<int> changes;
    int clicks = 0;
    // The answer given to OnChange. It is read when the event arrives, so a test can change it at
    // any time after attach().
    bool allow = true;

    // The connections capture this object's address, so the log must stay in place and alive for
    // as long as the strip can raise events. Attaching after the setup keeps the setup's own
    // events out of the counts.
    void attach(TzrTabSet &strip)
    {
        QObject::connect(&strip, &TzrTabSet::OnChange, [this](int newTab, bool &allowChange) {
            changes << newTab;
            // The strip passes its flag by reference and reads it once the signal returns, which
            // works because the lambda is called directly during the emit.
            allowChange = allow;
        });
        QObject::connect(&strip, &TzrTabSet::OnClick, [this] { ++clicks; });
    }
    // Clears what was recorded but keeps the connections and the answer in allow.
    void reset()
    {
        changes.clear();
        clicks = 0;
    }
};

// Captions count from 1 while tab indexes count from 0, so index 11 of twelve tabs reads "Tab 12".
QStringList numberedTabs(int count)
{
    QStringList tabs;
    for (int i = 1; i <= count; ++i)
        tabs << QStringLiteral("Tab %1").arg(i);
    return tabs;
}

} // namespace

// A strip can be filled in two ways, and the tests choose between them on purpose. SetTabs selects
// the first tab and raises OnChange and OnClick, while edits through Tabs() never ask the owner
// and leave a new list unselected. From there the tests follow the selection through scrolling,
// mouse, keys and accessibility.
class TestTabSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        TzrTabSet strip;
        QCOMPARE(strip.size(), QSize(185, 21));
        QCOMPARE(strip.Alignment(), TzrTabSet::taLeftJustify);
        QVERIFY(strip.AutoScroll());
        QVERIFY(strip.DitherBackground());
        QVERIFY(strip.DrawTopLine());
        QCOMPARE(strip.StartMargin(), 5);
        QCOMPARE(strip.EndMargin(), 5);
        QCOMPARE(strip.Style(), TzrTabSet::tsStandard);
        QCOMPARE(strip.TabHeight(), 20);
        QCOMPARE(strip.TabIndex(), -1);
        QCOMPARE(strip.VisibleTabs(), 0);
        QCOMPARE(strip.Tabs().Count(), 0);
        // The height follows the font plus 4 pixels here, not TabHeight, which takes effect only
        // in the owner-draw style.
        QCOMPARE(strip.ActualTabHeight(), strip.fontMetrics().height() + 4);
        // AutoScroll is on, but the scroller appears only when tabs do not fit, and there are none
        // yet.
        QVERIFY(strip.Scroller()->isHidden());
    }

    // Widgets normally inherit the parent's font. The strip must keep its own, so neither the bold
    // weight nor the size of 14 pixels set on the panel may reach it.
    void ownFontIsPlain()
    {
        QWidget panel;
        QFont bold = panel.font();
        bold.setBold(true);
        bold.setPixelSize(14);
        panel.setFont(bold);
        TzrTabSet strip(&panel);
        QVERIFY(!strip.font().bold());
        QVERIFY(strip.font().pixelSize() != 14);
    }

    void commaText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tabs");
        // Outside quotes a blank separates entries just as a comma does. Captions with blanks at
        // their ends or inside therefore survive only in quotes.
        QTest::newRow("blanks kept in quotes")
            << QStringLiteral("\" Summary \",\" Locate \",\" Tow Calls \"")
            << QStringList{QStringLiteral(" Summary "), QStringLiteral(" Locate "), QStringLiteral(" Tow Calls ")};
        QTest::newRow("plain") << QStringLiteral("Buyers,Vendors") << QStringList{QStringLiteral("Buyers"), QStringLiteral("Vendors")};
        QTest::newRow("blank separates") << QStringLiteral("Buyers Vendors")
                                         << QStringList{QStringLiteral("Buyers"), QStringLiteral("Vendors")};
        QTest::newRow("empty") << QString() << QStringList();
    }

    void commaText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tabs);
        TzrTabSet strip;
        // SetTabs selects "Old" as tab 0, so the later check for -1 proves that replacing the list
        // drops an existing selection. The log is attached afterwards and does not see this step.
        strip.SetTabs({QStringLiteral("Old")});
        EventLog log;
        log.attach(strip);

        strip.Tabs().SetCommaText(text);
        QCOMPARE(strip.TabStrings(), tabs);
        // Filling the list selects nothing and raises no events; the owner selects a tab.
        QCOMPARE(strip.TabIndex(), -1);
        QCOMPARE(log.changes, QList<int>());
        QCOMPARE(log.clicks, 0);

        // CommaText must write quotes wherever reading the text back needs them; otherwise " Tow
        // Calls " would come back as two tabs.
        TzrTabSet copy;
        copy.Tabs().SetCommaText(strip.Tabs().CommaText());
        QCOMPARE(copy.TabStrings(), tabs);
    }

    void assigningTabsSelectsFirst()
    {
        TzrTabSet strip;
        EventLog log;
        log.attach(strip);
        strip.SetTabs({QStringLiteral("A"), QStringLiteral("B")});
        QCOMPARE(strip.TabIndex(), 0);
        // The strip asks the owner first and raises OnClick once the change is accepted, so a
        // plain assignment gives one of each.
        QCOMPARE(log.changes, QList<int>{0});
        QCOMPARE(log.clicks, 1);

        log.reset();
        strip.SetTabIndex(1);
        strip.SetTabs({QStringLiteral("C"), QStringLiteral("D")});
        QCOMPARE(strip.TabIndex(), 0);
        // The 1 comes from SetTabIndex and the 0 from the new list. Assigning tabs starts again at
        // the first one instead of keeping index 1.
        QCOMPARE(log.changes, (QList<int>{1, 0}));

        log.reset();
        strip.SetTabs({});
        QCOMPARE(strip.TabIndex(), -1);
        // With an empty list there is nothing to select. The selection falls to -1 without asking
        // the owner, although tab 0 was selected before.
        QCOMPARE(log.changes, QList<int>());
        QCOMPARE(log.clicks, 0);

        // If the owner refuses, the new tabs stay in place but none of them is selected.
        log.allow = false;
        strip.SetTabs({QStringLiteral("E")});
        QCOMPARE(strip.TabIndex(), -1);
    }

    void setTabIndex_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("throws");

        // The strip has three tabs, so valid targets run from -1 to 2. The last three columns are
        // the number of OnChange events, the number of OnClick events and whether an exception is
        // expected.
        QTest::newRow("move") << 0 << 2 << true << 2 << 1 << 1 << false;
        // Clearing the selection is an ordinary change: the owner is asked about -1 and may refuse
        // it.
        QTest::newRow("none") << 1 << -1 << true << -1 << 1 << 1 << false;
        QTest::newRow("same index") << 1 << 1 << true << 1 << 0 << 0 << false;
        // A refused change is asked about once, but it raises no OnClick and the old index stays.
        QTest::newRow("refused") << 0 << 2 << false << 0 << 1 << 0 << false;
        // Index 3 is one past the last tab. The range is checked before the owner is asked, so no
        // event is raised and the selection is unchanged.
        QTest::newRow("count") << 0 << 3 << true << 0 << 0 << 0 << true;
        QTest::newRow("below -1") << 0 << -2 << true << 0 << 0 << 0 << true;
    }

    void setTabIndex()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, allow);
        QFETCH(int, expected);
        QFETCH(int, changes);
        QFETCH(int, clicks);
        QFETCH(bool, throws);

        TzrTabSet strip;
        strip.SetTabs({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // Done before the log is attached, so the events counted below belong to the tested step
        // alone.
        strip.SetTabIndex(from);
        EventLog log;
        log.attach(strip);
        log.allow = allow;

        QString error;
        try {
            strip.SetTabIndex(to);
        } catch (const ETabSetError &e) {
            error = e.message();
        }
        QCOMPARE(error, throws ? QStringLiteral("Tab index out of bounds") : QString());
        QCOMPARE(strip.TabIndex(), expected);
        QCOMPARE(log.changes.size(), changes);
        // The owner is told the requested index and not the current one, also when it then
        // refuses.
        if (changes > 0)
            QCOMPARE(log.changes.first(), to);
        QCOMPARE(log.clicks, clicks);
    }

    void listEditsKeepSelection_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<QString>("expectedCaption");
        QTest::addColumn<int>("clicks");

        // All rows start from A, B, C, D. Inserting at or before the selected tab moves the index
        // up by one, so the selection stays with C.
        QTest::newRow("insert before selected") << "insert" << 1 << 2 << 3 << "C" << 0;
        QTest::newRow("insert at selected") << "insert" << 2 << 2 << 3 << "C" << 0;
        QTest::newRow("insert after selected") << "insert" << 3 << 2 << 2 << "C" << 0;
        QTest::newRow("insert with none selected") << "insert" << 0 << -1 << -1 << "" << 0;
        // Deleting does not follow the tab in the same way. With C selected at 2, removing A gives
        // B, C, D; the index stays 2 and now means D, and no click is raised.
        QTest::newRow("delete before selected keeps the index") << "delete" << 0 << 2 << 2 << "D" << 0;
        QTest::newRow("delete after selected") << "delete" << 3 << 1 << 1 << "B" << 0;
        // D slides into place 2 and becomes the selected tab, which is reported with one OnClick.
        QTest::newRow("delete selected") << "delete" << 2 << 2 << 2 << "D" << 1;
        // No tab slides into place 3, so the selection steps back to C at 2.
        QTest::newRow("delete selected last") << "delete" << 3 << 3 << 2 << "C" << 1;
        QTest::newRow("put selected") << "put" << 2 << 2 << 2 << "X" << 0;
        QTest::newRow("clear") << "clear" << 0 << 2 << -1 << "" << 0;
    }

    void listEditsKeepSelection()
    {
        QFETCH(QString, op);
        QFETCH(int, index);
        QFETCH(int, selected);
        QFETCH(int, expectedIndex);
        QFETCH(QString, expectedCaption);
        QFETCH(int, clicks);

        TzrTabSet strip;
        strip.Tabs().SetCommaText(QStringLiteral("A,B,C,D"));
        // Filling through Tabs() leaves -1 selected, so for the row with none selected this call
        // changes nothing.
        strip.SetTabIndex(selected);
        EventLog log;
        log.attach(strip);

        if (op == QLatin1String("insert"))
            strip.Tabs().Insert(index, QStringLiteral("X"));
        else if (op == QLatin1String("delete"))
            strip.Tabs().Delete(index);
        else if (op == QLatin1String("put"))
            strip.Tabs().Put(index, QStringLiteral("X"));
        else
            strip.Tabs().Clear();

        QCOMPARE(strip.TabIndex(), expectedIndex);
        // Strings() must not be called with -1, so an empty caption stands for "none selected".
        QCOMPARE(expectedIndex >= 0 ? strip.Tabs().Strings(expectedIndex) : QString(), expectedCaption);
        // List edits never ask the owner.
        QCOMPARE(log.changes, QList<int>());
        QCOMPARE(log.clicks, clicks);
    }

    void badListIndexThrows()
    {
        TzrTabSet strip;
        strip.Tabs().SetCommaText(QStringLiteral("A,B"));
        // With two tabs, index 2 is just past the end for Delete. Put rejects a negative index,
        // and Insert rejects a position that would leave a gap.
        QVERIFY_THROWS_EXCEPTION(ETabSetError, strip.Tabs().Delete(2));
        QVERIFY_THROWS_EXCEPTION(ETabSetError, strip.Tabs().Put(-1, QStringLiteral("X")));
        QVERIFY_THROWS_EXCEPTION(ETabSetError, strip.Tabs().Insert(3, QStringLiteral("X")));
        // The checks must run before the list is touched, so three failed calls leave it as it
        // was.
        QCOMPARE(strip.TabStrings(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }

    void alignment_data()
    {
        QTest::addColumn<TzrTabSet::TAlignment>("alignment");
        QTest::newRow("left") << TzrTabSet::taLeftJustify;
        QTest::newRow("right") << TzrTabSet::taRightJustify;
        QTest::newRow("centre") << TzrTabSet::taCenter;
    }

    void alignment()
    {
        QFETCH(TzrTabSet::TAlignment, alignment);
        TzrTabSet strip;
        // Wide enough for all three tabs, as the formulas below hold only when nothing is scrolled
        // away.
        strip.resize(400, 21);
        // The two margins differ on purpose, so a mix-up between them shows in the positions.
        strip.SetStartMargin(3);
        strip.SetEndMargin(20);
        strip.SetTabs({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        strip.SetAlignment(alignment);
        QCOMPARE(strip.VisibleTabs(), 3);

        // Adds up the row as if it were left aligned: start margin, one edge, then each caption's
        // width plus the edge after it. With edges of 9 and captions of 20, 22 and 30 pixels that
        // is 3 + 9 + 29 + 31 + 39 = 111.
        int endX = strip.StartMargin() + TzrTabSet::EdgeWidth;
        for (const QString &caption : strip.TabStrings())
            endX += strip.fontMetrics().horizontalAdvance(caption) + TzrTabSet::EdgeWidth;
        const QRect first = strip.TabRect(0);
        const QRect last = strip.TabRect(2);
        // TabRect covers only the flat part of a tab, so the closing sloped edge is added to reach
        // the end of the row.
        const int lastEnd = last.x() + last.width() + TzrTabSet::EdgeWidth;
        switch (alignment) {
        case TzrTabSet::taLeftJustify:
            QCOMPARE(first.x(), strip.StartMargin() + TzrTabSet::EdgeWidth);
            break;
        case TzrTabSet::taRightJustify:
            // The start margin, not the end margin, is kept free on the right.
            QCOMPARE(lastEnd, strip.width() - strip.StartMargin());
            break;
        case TzrTabSet::taCenter:
            // The spare width is halved and added to the left-aligned start. For a row that ends
            // at 111 in a strip of 400, the shift is 289 / 2 = 144 and the first tab starts at 3 +
            // 9 + 144 = 156.
            QCOMPARE(first.x(), strip.StartMargin() + TzrTabSet::EdgeWidth + (strip.width() - endX) / 2);
            break;
        }
        // Tabs follow each other with one sloped edge between them.
        QCOMPARE(strip.TabRect(1).x(), first.x() + first.width() + TzrTabSet::EdgeWidth);
        // When the strip is less than 3 pixels higher than the tabs, the rectangle reaches below
        // its lower edge. For tabs of 19 in a strip of 21 the excess is 19 + 3 - 21 = 1, so the
        // bottom is 21 instead of 20.
        QCOMPARE(first.bottom(), strip.height() - 1 + qMax(0, strip.ActualTabHeight() + 3 - strip.height()));
    }

    void scrollsToTheSelectedTab()
    {
        TzrTabSet strip;
        strip.resize(200, 21);
        // isVisible() on the scroller is true only if its parent is shown as well.
        strip.show();
        strip.SetTabs(numberedTabs(12));
        TzrScroller *scroller = strip.Scroller();

        QVERIFY(strip.VisibleTabs() < 12);
        QVERIFY(scroller->isVisible());
        QCOMPARE(scroller->Min(), 0);
        // The position is the index of the first tab shown, so the last useful one leaves a full
        // row: with 4 of 12 tabs visible, Max is 8.
        QCOMPARE(scroller->Max(), 12 - strip.VisibleTabs());
        QCOMPARE(scroller->Position(), 0);
        QCOMPARE(scroller->x(), strip.width() - scroller->width() - 2);
        // The last visible tab ends before the scroller.
        const QRect lastShown = strip.TabRect(strip.VisibleTabs() - 1);
        QVERIFY(lastShown.right() + TzrTabSet::EdgeWidth < scroller->x() + 4);

        strip.SetTabIndex(11);
        QVERIFY(strip.FirstIndex() > 0);
        QVERIFY(!strip.TabRect(11).isEmpty());
        // A tab scrolled off to the left has an empty rectangle, which is how these tests tell
        // whether a tab is on screen.
        QVERIFY(strip.TabRect(strip.FirstIndex() - 1).isEmpty());
        QCOMPARE(scroller->Position(), strip.FirstIndex());

        strip.SetTabIndex(0);
        QCOMPARE(strip.FirstIndex(), 0);

        // Scrolling and selecting are separate: moving the scroller shifts the row but leaves tab
        // 0 selected, even though it is now out of view.
        scroller->SetPosition(3);
        QCOMPARE(strip.FirstIndex(), 3);
        QCOMPARE(strip.TabIndex(), 0);

        // The right half of the scroller steps forward, the left half back.
        QTest::mouseClick(scroller, Qt::LeftButton, {}, QPoint(scroller->width() - 4, scroller->height() / 2));
        QCOMPARE(strip.FirstIndex(), 4);
        QTest::mouseClick(scroller, Qt::LeftButton, {}, QPoint(3, scroller->height() / 2));
        QCOMPARE(strip.FirstIndex(), 3);

        // AutoScroll governs only the scroller. Selecting a tab must still bring it into view when
        // the scroller is gone.
        strip.SetAutoScroll(false);
        QVERIFY(scroller->isHidden());
        strip.SetTabIndex(11);
        QVERIFY(!strip.TabRect(11).isEmpty());
    }

    // Min must stay below Max at all times, so a setter that would break this is ignored, while a
    // position outside the range is moved to the nearest limit.
    void scrollerLimits()
    {
        TzrScroller scroller;
        QSignalSpy clicks(&scroller, &TzrScroller::OnClick);
        scroller.SetMax(5);
        scroller.SetMin(7); // not below Max: refused
        QCOMPARE(scroller.Min(), 0);
        scroller.SetMax(0); // not above Min: refused
        QCOMPARE(scroller.Max(), 5);
        scroller.SetPosition(9);
        QCOMPARE(scroller.Position(), 5);
        scroller.SetPosition(-3);
        QCOMPARE(scroller.Position(), 0);
        // One signal for the move to 5 and one for the move back to 0. Setting 0 again changes
        // nothing and must stay silent.
        QCOMPARE(clicks.count(), 2);
        scroller.SetPosition(0);
        QCOMPARE(clicks.count(), 2);

        // A half that cannot move does not react.
        QTest::mouseClick(&scroller, Qt::LeftButton, {}, QPoint(3, 9));
        QCOMPARE(scroller.Position(), 0);
        // Released outside the half: no step.
        QTest::mousePress(&scroller, Qt::LeftButton, {}, QPoint(scroller.width() - 4, 9));
        // Pressed on the right half, which could step since Max is 5, but released on the left. A
        // step needs both on the same half.
        QTest::mouseRelease(&scroller, Qt::LeftButton, {}, QPoint(2, 9));
        QCOMPARE(scroller.Position(), 0);
    }

    // Assistive tools see the scroller as a scroll bar whose value is the first tab shown, and
    // can move it.
    void accessibleScroller()
    {
        TzrTabSet strip;
        strip.resize(200, 21);
        strip.show();
        strip.SetTabs(numberedTabs(12));
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(strip.Scroller());
        QVERIFY(bar);
        QCOMPARE(bar->role(), QAccessible::ScrollBar);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Scroll tabs"));
        QAccessibleValueInterface *value = bar->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 12 - strip.VisibleTabs());
        QCOMPARE(value->currentValue().toInt(), 0);
        // A value set by an assistive tool must take the same path as a click on the scroller, so
        // that the strip's row follows it.
        value->setCurrentValue(2);
        QCOMPARE(strip.FirstIndex(), 2);
        QCOMPARE(bar->text(QAccessible::Value), QStringLiteral("2"));
    }

    void tabWiderThanTheStripStartsTheRow()
    {
        TzrTabSet strip;
        strip.resize(120, 21);
        strip.show();
        // Forty wide letters cannot fit into 120 pixels, so no scroll position shows the second
        // tab in full.
        strip.SetTabs({QStringLiteral("A"), QString(40, u'W'), QStringLiteral("B"), QStringLiteral("C")});
        strip.SetTabIndex(1);
        // The row has to stop with the selected tab in first place; scrolling on in search of a
        // better fit would push the tab out of view.
        QCOMPARE(strip.FirstIndex(), 1);
    }

    void growingPullsTheRowBack()
    {
        TzrTabSet strip;
        strip.resize(200, 21);
        strip.show();
        strip.SetTabs(numberedTabs(12));
        strip.SetTabIndex(11);
        QVERIFY(strip.FirstIndex() > 0);

        // Now all twelve tabs fit. The first index must return to 0, or the row would begin late
        // and leave empty space on the right with no scroller to get back.
        strip.resize(2000, 21);
        QCOMPARE(strip.FirstIndex(), 0);
        QCOMPARE(strip.VisibleTabs(), 12);
        QVERIFY(strip.Scroller()->isHidden());
    }

    void deletingScrolledTabsKeepsTheRow()
    {
        TzrTabSet strip;
        strip.resize(200, 21);
        strip.show();
        strip.SetTabs(numberedTabs(12));
        strip.SetTabIndex(11);
        const int first = strip.FirstIndex();
        // Deletes from the end until the count equals the old first index. If the row began at 8,
        // the remaining tabs are 0 to 7, so a first index left at 8 would point past the list and
        // show nothing.
        while (strip.Tabs().Count() > first)
            strip.Tabs().Delete(strip.Tabs().Count() - 1);
        QVERIFY(strip.FirstIndex() < strip.Tabs().Count());
        QVERIFY(strip.VisibleTabs() > 0);
    }

    void mouseSelects_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("upperHalf");
        QTest::addColumn<int>("expected");

        // Offsets from the left edge of tab 1 (its sloped side starts 9 pixels earlier).
        QTest::newRow("inside") << 2 << false << 1;
        QTest::newRow("lower half tolerance 4") << -4 << false << 1;
        // The edge between two tabs is 9 pixels wide, so 5 pixels before tab 1 is also 4 pixels
        // past the end of tab 0, which takes the click.
        QTest::newRow("lower half beyond, previous tab's tolerance") << -5 << false << 0;
        QTest::newRow("upper half tolerance 3") << -3 << true << 1;
        // In the upper half the tolerance is only 3. The point is 4 pixels before tab 1 and 5 past
        // tab 0, so neither takes it.
        QTest::newRow("upper half between the tolerances") << -4 << true << -1;
    }

    void mouseSelects()
    {
        QFETCH(int, dx);
        QFETCH(bool, upperHalf);
        QFETCH(int, expected);

        TzrTabSet strip;
        strip.resize(400, 21);
        strip.show();
        // Filled through Tabs() so that nothing is selected, which lets a click that hits no tab
        // show as -1.
        strip.Tabs().SetCommaText(QStringLiteral("One,Two,Three"));
        const int tabTop = strip.height() - strip.ActualTabHeight();
        const int y = upperHalf ? tabTop : strip.height() - 1;
        // Makes sure the chosen y really lies in the half the row is meant for, since this depends
        // on the font. For tabs of 19 in a strip of 21, y is 2 or 20 and the dividing value is 9.
        QCOMPARE(y < strip.ActualTabHeight() / 2, upperHalf);

        QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(strip.TabRect(1).x() + dx, y));
        QCOMPARE(strip.TabIndex(), expected);
    }

    void mouseAboveTheTabsDoesNothing()
    {
        TzrTabSet strip;
        strip.resize(400, 40);
        strip.show();
        strip.Tabs().SetCommaText(QStringLiteral("One,Two"));
        const QRect tab = strip.TabRect(1);
        // The tabs stand on the lower edge of the strip, so this point is one pixel above them, in
        // the empty part of a strip 40 high.
        QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(tab.center().x(), strip.height() - strip.ActualTabHeight() - 1));
        QCOMPARE(strip.TabIndex(), -1);
        QTest::mouseClick(&strip, Qt::RightButton, {}, tab.center());
        QCOMPARE(strip.TabIndex(), -1);
        // The same point as the right click before it, which proves that the button and not the
        // position made that click fail.
        QTest::mouseClick(&strip, Qt::LeftButton, {}, tab.center());
        QCOMPARE(strip.TabIndex(), 1);
    }

    void acceleratorSelectsFirstMatch()
    {
        TzrTabSet strip;
        // "B&ravo" starts with B but its accelerator is R, so the marked letter has to be used and
        // not the first one.
        strip.Tabs().SetCommaText(QStringLiteral("&Beta,B&ravo,&Auctions"));
        EventLog log;
        log.attach(strip);

        // The event is sent straight to the strip, so the test needs neither a shown window nor
        // keyboard focus.
        QShortcutEvent altB(QKeySequence(QStringLiteral("Alt+B")), 0);
        QCoreApplication::sendEvent(&strip, &altB);
        QCOMPARE(strip.TabIndex(), 0);
        QShortcutEvent altR(QKeySequence(QStringLiteral("Alt+R")), 0);
        QCoreApplication::sendEvent(&strip, &altR);
        QCOMPARE(strip.TabIndex(), 1);
        // The tab is already selected, so pressing its key again must not ask the owner a second
        // time.
        QCoreApplication::sendEvent(&strip, &altR);
        QCOMPARE(log.changes, (QList<int>{0, 1}));
    }

    void ownerDraw()
    {
        TzrTabSet strip;
        strip.resize(400, 40);
        strip.SetStyle(TzrTabSet::tsOwnerDraw);
        strip.SetTabHeight(30);
        QCOMPARE(strip.ActualTabHeight(), 30);
        // Zero is not a usable height. The call is ignored, so both the property and the height in
        // use stay at 30.
        strip.SetTabHeight(0); // refused: the old height stays
        QCOMPARE(strip.TabHeight(), 30);
        QCOMPARE(strip.ActualTabHeight(), 30);

        // Connected before the tabs are added so that their widths come from here: 50, 60 and 70
        // for indexes 0 to 2.
        connect(&strip, &TzrTabSet::OnMeasureTab, [](int index, int &width) { width = 50 + 10 * index; });
        QList<QPair<int, bool>> drawn;
        connect(&strip, &TzrTabSet::OnDrawTab, [&](QPainter *canvas, const QRect &rect, int index, bool selected) {
            QVERIFY(canvas);
            QCOMPARE(rect.width(), 50 + 10 * index);
            QCOMPARE(rect.height(), 30);
            drawn << qMakePair(index, selected);
        });
        strip.Tabs().SetCommaText(QStringLiteral("A,B,C"));
        strip.SetTabIndex(1);
        QCOMPARE(strip.TabRect(2).width(), 70);

        // Renders the strip at once although it is never shown, so each tab is drawn exactly once
        // and from left to right.
        strip.grab();
        QCOMPARE(drawn, (QList<QPair<int, bool>>{{0, false}, {1, true}, {2, false}}));

        // Leaving the owner-draw style puts the font-based height back in force, whatever
        // TabHeight holds.
        strip.SetStyle(TzrTabSet::tsStandard);
        QCOMPARE(strip.ActualTabHeight(), strip.fontMetrics().height() + 4);
    }

    void accessibleTabs()
    {
        TzrTabSet strip;
        strip.resize(400, 21);
        strip.show();
        // SetTabs selects the first tab, which is why only tab 0 reports itself as selected in the
        // loop below. The blanks and the accelerator mark must not appear in the accessible names.
        strip.SetTabs({QStringLiteral(" Summary "), QStringLiteral(" &Locate "), QStringLiteral(" Reports ")});
        EventLog log;
        log.attach(strip);

        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&strip);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QCOMPARE(list->childCount(), 3);
        const QStringList names{QStringLiteral("Summary"), QStringLiteral("Locate"), QStringLiteral("Reports")};
        for (int i = 0; i < names.size(); ++i) {
            QAccessibleInterface *tab = list->child(i);
            QVERIFY(tab);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), names.at(i));
            QCOMPARE(tab->state().selected, i == 0);
            QVERIFY(tab->state().selectable);
            QCOMPARE(tab->parent(), list);
            QCOMPARE(list->indexOfChild(tab), i);
            // Accessibility rectangles are in screen coordinates, whereas TabRect is relative to
            // the strip.
            QCOMPARE(tab->rect(), QRect(strip.mapToGlobal(strip.TabRect(i).topLeft()), strip.TabRect(i).size()));
        }
        QCOMPARE(list->childAt(list->child(2)->rect().center().x(), list->child(2)->rect().center().y()), list->child(2));

        QAccessibleActionInterface *press = list->child(2)->actionInterface();
        QVERIFY(press);
        QCOMPARE(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        press->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(strip.TabIndex(), 2);
        // Pressing a tab through accessibility asks the owner just as a mouse click does, so it
        // can be refused in the same way.
        QCOMPARE(log.changes, QList<int>{2});
        QVERIFY(list->child(2)->state().selected);
        QVERIFY(!list->child(0)->state().selected);
        // "Locate" has an accelerator mark, so exactly one key binding is offered for it.
        QCOMPARE(list->child(1)->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()).size(), 1);

        strip.Tabs().Delete(0);
        // The list interface fetched earlier must follow the edit. Index 2 no longer exists among
        // two tabs, so the selection steps back to 1, which is "Reports".
        QCOMPARE(list->childCount(), 2);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Locate"));
        QVERIFY(list->child(1)->state().selected);
    }
};

} // namespace tst_tabset

// This macro also defines main(), so the two test sources have to be built as separate programs.
QTEST_MAIN(tst_tabset::TestTabSet)
#include "tst_tabset.moc"
