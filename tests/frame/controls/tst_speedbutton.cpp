// The speed button: group rules for staying down, the hidden caption, glyph and caption
// placement, and what it shows to accessibility tools.
#include "frame/controls/speedbutton.h"

#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace tst_speedbutton {

namespace {

// Builds a 16 x 16 icon holding a dark 12 x 12 square inside a transparent border of 2 pixels, so
// a painted glyph is easy to tell from the button's background.
QIcon testGlyph()
{
    QPixmap pixmap(16, 16);
    // A new QPixmap starts with undefined contents. Without this fill the border could differ from
    // run to run and upset the image comparisons.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(2, 2, 12, 12, Qt::darkBlue);
    return QIcon(pixmap);
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot whose name ends in _data
// supplies the rows for the slot it is named after. Every test builds its own buttons, so none
// depends on the order in which they run.
class TestSpeedButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        // The button has no parent and is not touched before the checks, so these are the
        // constructor's values. Later tests lean on them, above all on group 0 and on AllowAllUp
        // being false.
        TqxSpeedButton button;
        QCOMPARE(button.size(), QSize(25, 25));
        QCOMPARE(button.GroupIndex(), 0);
        QVERIFY(!button.Down());
        QVERIFY(!button.AllowAllUp());
        QVERIFY(!button.CaptionHidden());
        QCOMPARE(button.Layout(), TqxSpeedButton::blGlyphTop);
        // A margin of -1 stands for "centre the block" instead of a distance; the buttonLayout
        // rows show the arithmetic.
        QCOMPARE(button.Margin(), -1);
        QCOMPARE(button.Spacing(), 1);
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    }

    // Three buttons of group 1 on one parent; actions: "cN" clicks button N, "dN" sets it down,
    // "uN" sets it up. The result lists which buttons are down.
    void groupRules_data()
    {
        // The column names must match the QFETCH names in groupRules, because the values are
        // looked up by name and type at run time.
        QTest::addColumn<bool>("allowAllUp");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("down");

        QTest::newRow("click pushes down") << false << "c0" << "100";
        QTest::newRow("click moves the down button") << false << "c0 c1" << "010";
        // The second click would let the button up, which leaves the group with none down. That is
        // refused while allowAllUp is false, so the result stays 100; the next row repeats it with
        // true and ends at 000.
        QTest::newRow("click on the down button keeps it down") << false << "c0 c0" << "100";
        QTest::newRow("click on the down button lets it up") << true << "c0 c0" << "000";
        QTest::newRow("setting down releases the other") << false << "d1 d2" << "001";
        QTest::newRow("setting up refused") << false << "d1 u1" << "010";
        QTest::newRow("setting up allowed") << true << "d1 u1" << "000";
        QTest::newRow("setting up an up button") << false << "u0" << "000";
    }

    void groupRules()
    {
        QFETCH(bool, allowAllUp);
        QFETCH(QString, actions);
        QFETCH(QString, down);

        // The parent owns the buttons and deletes them when it leaves scope. It also ties them
        // together: groupsAreSeparate shows that the same index under another parent is another
        // group.
        QWidget parent;
        QList<TqxSpeedButton *> buttons;
        for (int i = 0; i < 3; ++i) {
            auto *button = new TqxSpeedButton(QStringLiteral("B%1").arg(i), &parent);
            button->SetGroupIndex(1);
            buttons << button;
        }
        // This has to follow the loop. Joining a group hands the joining button's own value to the
        // group, so a button added later would put the flag back to false. Setting it on one
        // button is enough for all three.
        buttons.first()->SetAllowAllUp(allowAllUp);

        const QStringList steps = actions.split(u' ');
        for (const QString &step : steps) {
            // The digit after the letter is the position in the list, counted from zero: "d1"
            // gives 1 and so the second button.
            TqxSpeedButton *button = buttons.at(step.mid(1).toInt());
            // Clicks and SetDown are kept apart because they reach the group rules by different
            // routes. For SetDown the letter d passes true, and any other letter passes false.
            if (step.startsWith(u'c'))
                button->click();
            else
                button->SetDown(step.startsWith(u'd'));
        }

        // One digit per button in creation order, so "c0 c1" must end as 010: the second button is
        // down and the first was released.
        QString result;
        for (const TqxSpeedButton *button : std::as_const(buttons)) {
            result += button->Down() ? u'1' : u'0';
            // Down and Qt's own checked state have to agree after every sequence, since styles and
            // accessibility tools read the latter.
            QCOMPARE(button->isChecked(), button->Down());
        }
        QCOMPARE(result, down);
    }

    // A group is made up of the parent and the index together. Buttons a and b share both; other
    // differs in index, elsewhere differs in parent, and plain stays in group 0, which is no group
    // at all.
    void groupsAreSeparate()
    {
        QWidget parent;
        QWidget otherParent;
        auto *a = new TqxSpeedButton(&parent);
        auto *b = new TqxSpeedButton(&parent);
        auto *other = new TqxSpeedButton(&parent);
        auto *elsewhere = new TqxSpeedButton(&otherParent);
        auto *plain = new TqxSpeedButton(&parent);
        a->SetGroupIndex(1);
        b->SetGroupIndex(1);
        other->SetGroupIndex(2);
        elsewhere->SetGroupIndex(1);

        other->SetDown(true);
        elsewhere->SetDown(true);
        a->SetDown(true);
        // Clicking b may release only a. The two buttons set down in the neighbouring groups have
        // to stay as they were.
        b->click();
        QVERIFY(!a->Down());
        QVERIFY(b->Down());
        QVERIFY(other->Down());
        QVERIFY(elsewhere->Down());

        // A plain button never stays down.
        plain->SetDown(true);
        QVERIFY(!plain->Down());
        plain->click();
        QVERIFY(!plain->Down());
        QVERIFY(!plain->isCheckable());

        // Leaving the groups lets a button up.
        b->SetGroupIndex(0);
        // SetGroupIndex(0) has to clear the down state itself, because no other button is pressed
        // here that could release b.
        QVERIFY(!b->Down());
        QVERIFY(!b->isChecked());
    }

    // AllowAllUp belongs to the group as a whole: setting it on any member must show on the
    // others, and a newcomer overwrites it.
    void allowAllUpIsShared()
    {
        QWidget parent;
        auto *a = new TqxSpeedButton(&parent);
        auto *b = new TqxSpeedButton(&parent);
        auto *c = new TqxSpeedButton(&parent);
        a->SetGroupIndex(4);
        b->SetGroupIndex(4);
        c->SetGroupIndex(4);
        // Set on the middle button after all three have joined, so the value has to spread to a
        // button created before it and to one created after it.
        b->SetAllowAllUp(true);
        QVERIFY(a->AllowAllUp());
        QVERIFY(c->AllowAllUp());

        // Joining a group hands the joining button's value to the group.
        auto *d = new TqxSpeedButton(&parent);
        // The new button still carries the default of false, so joining turns the flag off for a,
        // b and c as well.
        d->SetGroupIndex(4);
        QVERIFY(!a->AllowAllUp());
    }

    void clickSignals()
    {
        QWidget parent;
        auto *a = new TqxSpeedButton(&parent);
        a->SetGroupIndex(1);
        // The spies are attached after the button joined its group, so only what the two clicks
        // cause is counted.
        QSignalSpy clicked(a, &QAbstractButton::clicked);
        QSignalSpy toggled(a, &QAbstractButton::toggled);
        a->click();
        a->click(); // refused to go up, but still a click
        // Clicked follows the user's action and toggled follows the state. The first click raises
        // both; the second leaves the button down and raises clicked alone.
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(toggled.count(), 1);
        QVERIFY(a->Down());
    }

    void captionHiddenPaintsAsWithoutCaption_data()
    {
        QTest::addColumn<TqxSpeedButton::TButtonLayout>("layout");
        QTest::newRow("glyph top") << TqxSpeedButton::blGlyphTop;
        QTest::newRow("glyph left") << TqxSpeedButton::blGlyphLeft;
        QTest::newRow("glyph right") << TqxSpeedButton::blGlyphRight;
        QTest::newRow("glyph bottom") << TqxSpeedButton::blGlyphBottom;
    }

    // Compares pixels instead of layout numbers: with the caption hidden, the button must look
    // exactly like one that has no caption, in each of the four layouts.
    void captionHiddenPaintsAsWithoutCaption()
    {
        QFETCH(TqxSpeedButton::TButtonLayout, layout);
        // The button returned has no parent, so the caller must take ownership; the unique_ptr
        // variables below do that. All buttons get the same size, glyph, margin and spacing, which
        // leaves the caption and the hidden flag as the only possible causes of a difference.
        auto makeButton = [&](const QString &caption, bool hidden) {
            auto *button = new TqxSpeedButton(caption);
            button->setIcon(testGlyph());
            button->SetLayout(layout);
            button->SetMargin(3);
            button->SetSpacing(4);
            button->SetCaptionHidden(hidden);
            button->resize(70, 44);
            return button;
        };
        std::unique_ptr<TqxSpeedButton> hidden(makeButton(QStringLiteral("&Print"), true));
        std::unique_ptr<TqxSpeedButton> empty(makeButton(QString(), false));
        std::unique_ptr<TqxSpeedButton> shown(makeButton(QStringLiteral("&Print"), false));

        // Hiding must not clear the text, as the caption is needed again when it is shown and as
        // the accessible name.
        QCOMPARE(hidden->text(), QStringLiteral("&Print"));
        const QImage hiddenImage = hidden->grab().toImage();
        QCOMPARE(hiddenImage, empty->grab().toImage());
        // Guards the comparison above: if captions were not painted at all, hidden and empty would
        // match for the wrong reason.
        QVERIFY(hiddenImage != shown->grab().toImage());

        // Switching back has to restore the full picture, so nothing of the hidden state may
        // linger in the layout.
        hidden->SetCaptionHidden(false);
        QCOMPARE(hidden->grab().toImage(), shown->grab().toImage());
    }

    void buttonLayout_data()
    {
        QTest::addColumn<TqxSpeedButton::TButtonLayout>("layout");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QSize>("textSize");
        QTest::addColumn<QRect>("glyph");
        QTest::addColumn<QRect>("text");

        // With this caption the vertical places in the left and right rows are fixed: (30 - 16) /
        // 2 = 7 for the glyph and (30 - 14) / 2 = 8 for the text.
        const QSize text(40, 14);
        // Client 100 x 30 at (0,0); glyph 16 x 16.
        QTest::newRow("left, centred block") << TqxSpeedButton::blGlyphLeft << -1 << 4 << text
                                             << QRect(20, 7, 16, 16) << QRect(40, 8, 40, 14);
        // Margin and spacing are both -1, so the free width is split into three equal gaps: 100 -
        // 16 - 40 = 44, and 44 / 3 = 14 rounded down. The glyph starts at 14 and the text at 14 +
        // 16 + 14 = 44.
        QTest::newRow("left, spread evenly") << TqxSpeedButton::blGlyphLeft << -1 << -1 << text
                                             << QRect(14, 7, 16, 16) << QRect(44, 8, 40, 14);
        // The margin counts from the glyph's side: 100 - 3 - 16 = 81 for the glyph, then 81 - 4 -
        // 40 = 37 for the text.
        QTest::newRow("right, margin 3") << TqxSpeedButton::blGlyphRight << 3 << 4 << text
                                         << QRect(81, 7, 16, 16) << QRect(37, 8, 40, 14);
        // The glyph ends at 2 + 16 = 18, which leaves 82 pixels. The text is centred in them: 18 +
        // (82 - 40) / 2 = 39.
        QTest::newRow("left, margin 2, spacing spread") << TqxSpeedButton::blGlyphLeft << 2 << -1 << text
                                                        << QRect(2, 7, 16, 16) << QRect(39, 8, 40, 14);
        // QSize() is invalid, with -1 for both sides, yet it must count as an empty caption. The
        // spacing drops out, so the glyph is centred at 7 and the empty text rectangle sits at 7 +
        // 16 = 23, not 24.
        QTest::newRow("top, no caption") << TqxSpeedButton::blGlyphTop << -1 << 1 << QSize()
                                         << QRect(42, 7, 16, 16) << QRect(50, 23, 0, 0);
        // Measured upwards from the bottom edge: 30 - 1 - 16 = 13 for the glyph and 13 - 1 - 10 =
        // 2 for the text.
        QTest::newRow("bottom, margin 1") << TqxSpeedButton::blGlyphBottom << 1 << 1 << QSize(40, 10)
                                          << QRect(42, 13, 16, 16) << QRect(30, 2, 40, 10);
    }

    void buttonLayout()
    {
        QFETCH(TqxSpeedButton::TButtonLayout, layout);
        QFETCH(int, margin);
        QFETCH(int, spacing);
        QFETCH(QSize, textSize);
        QFETCH(QRect, glyph);
        QFETCH(QRect, text);
        const auto result = TqxSpeedButton::CalcButtonLayout(QRect(0, 0, 100, 30), QSize(16, 16), textSize,
                                                              layout, margin, spacing);
        QCOMPARE(result.glyph, glyph);
        QCOMPARE(result.text, text);
        // The same client area moved by (5, 6) must move the result by the same amount, which
        // catches code that takes the origin to be (0, 0).
        const auto moved = TqxSpeedButton::CalcButtonLayout(QRect(5, 6, 100, 30), QSize(16, 16), textSize,
                                                             layout, margin, spacing);
        QCOMPARE(moved.glyph, glyph.translated(5, 6));
    }

    void accessible()
    {
        QWidget parent;
        auto *button = new TqxSpeedButton(QStringLiteral("&Print"), &parent);
        button->setToolTip(QStringLiteral("Print the list"));
        button->SetCaptionHidden(true);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::PushButton);
        // The name comes from the caption without its accelerator mark, even though the caption is
        // hidden, so an icon-only button still has a name.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Print"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Print the list"));
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // The press action has to go through the normal click path, so that slots connected to
        // clicked run for assistive tools too.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);

        auto *toggle = new TqxSpeedButton(QStringLiteral("B"), &parent);
        // A button in a group that may have all its buttons up can be switched on and off freely,
        // and so it is reported as a check box instead of a push button.
        toggle->SetGroupIndex(7);
        toggle->SetAllowAllUp(true);
        QAccessibleInterface *check = QAccessible::queryAccessibleInterface(toggle);
        QCOMPARE(check->role(), QAccessible::CheckBox);
        QVERIFY(check->state().checkable);
        QVERIFY(!check->state().checked);
        check->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(toggle->Down());
        // The interface was fetched before the toggle, so its state has to be read live from the
        // button.
        QVERIFY(check->state().checked);
    }
};

} // namespace tst_speedbutton

// Supplies main() for this test program. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(tst_speedbutton::TestSpeedButton)
#include "tst_speedbutton.moc"
