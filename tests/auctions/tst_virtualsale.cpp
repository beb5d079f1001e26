// The start price a share of the ACV or minimum bid gives (to the nearest hundred, halves to
// even), the typed price taken, the winner's number the audience sees, and the seconds the
// auto-auctioneer's countdown shows and announces.
#include "auctions/autocountdown.h"
#include "auctions/editvirtualbid.h"
#include "auctions/vbstartprice.h"

#include <QTest>

namespace tst_virtualsale {

// Checks pure calculations of the start price and winning-bid dialogs through their static
// functions, without opening a window or a database, and steps the countdown by hand instead of
// waiting for a clock. Qt Test runs each function that has a "_data" partner once per row of that
// partner, so a new case is a new row; QFETCH finds columns by name and type, which must match on
// both sides.
class TestVirtualSale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The base is in cents and the price in whole dollars: 12,345 at 50% is 6,172.50, or 61.725
    // hundreds, which rounds to 62 and gives 6200.
    void percentPrice_data()
    {
        QTest::addColumn<qint64>("baseCents");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<qint64>("price");
        QTest::newRow("12,345 at 50%") << qint64(1234500) << "50" << qint64(6200);
        QTest::newRow("1,500 at 10%: 1.5 rounds up to 2") << qint64(150000) << "10" << qint64(200);
        QTest::newRow("2,500 at 10%: 2.5 rounds down to 2") << qint64(250000) << "10" << qint64(200);
        QTest::newRow("3,500 at 10%: 3.5 rounds up to 4") << qint64(350000) << "10" << qint64(400);
        QTest::newRow("cents of the base rounded first") << qint64(1234550) << "100" << qint64(12300);
        // Both roundings meet a half here: 12,449.50 goes to the even 12,450, then 124.5 hundreds
        // go to the even 124. Rounding halves up would give 12500.
        QTest::newRow("half a dollar of the base to even") << qint64(1244950) << "100" << qint64(12400);
        QTest::newRow("cents below half a dollar") << qint64(1255049) << "100" << qint64(12600);
        QTest::newRow("\"abc\" counts as 1%") << qint64(25000000) << "abc" << qint64(2500);
        QTest::newRow("the spin box's suffix") << qint64(1000000) << "30 %" << qint64(3000);
        QTest::newRow("0%") << qint64(1000000) << "0" << qint64(0);
        QTest::newRow("no base") << qint64(0) << "50" << qint64(0);
        // The expected price exceeds 32 bits, so the column and the result have to stay qint64.
        QTest::newRow("largest ACV") << qint64(999999999999) << "100" << qint64(10000000000);
    }
    void percentPrice()
    {
        QFETCH(qint64, baseCents);
        QFETCH(QString, percent);
        QFETCH(qint64, price);
        QCOMPARE(TfrmVBStartPrice::PercentPrice(Money::fromCents(baseCents), percent), price);
    }

    // Surrounding blanks are ignored, and text that is not a whole number gives 0 rather than a
    // rounded price.
    void typedPrice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("price");
        QTest::newRow("whole") << " 1500 " << qint64(1500);
        QTest::newRow("cents") << "350.50" << qint64(0);
        QTest::newRow("text") << "abc" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
    }
    void typedPrice()
    {
        QFETCH(QString, text);
        QFETCH(qint64, price);
        QCOMPARE(TfrmVBStartPrice::PriceOf(text), price);
    }

    // An empty number gives "Local" whatever the flag says; the flag only decides whether an
    // existing number is replaced by "Internet".
    void winnerText()
    {
        QCOMPARE(TfrmEditVirtualBid::WinnerText(QString(), false), QStringLiteral("Local"));
        QCOMPARE(TfrmEditVirtualBid::WinnerText(QString(), true), QStringLiteral("Local"));
        QCOMPARE(TfrmEditVirtualBid::WinnerText(QStringLiteral("104"), false), QStringLiteral("104"));
        QCOMPARE(TfrmEditVirtualBid::WinnerText(QStringLiteral("104"), true), QStringLiteral("Internet"));
    }

    // 10 s after the opening bid announce 8, 6, 4, 2; a bid at 5 s left starts the shorter wait
    // of 5 s again, which announces 4, 2 and ends on 0.
    void countdown()
    {
        TAutoCountdown countdown;
        // Captures the countdown by reference, so a later run continues where the previous one
        // stopped.
        const auto run = [&countdown](int steps) {
            QList<int> shown;
            QList<int> announced;
            // The step limit keeps a countdown that never ends from hanging the test.
            for (int i = 0; i < steps; ++i) {
                const std::optional<TAutoCountdown::TStep> step = countdown.Step();
                if (!step)
                    break;
                shown << step->Seconds;
                if (step->Announce)
                    announced << step->Seconds;
            }
            return std::pair{shown, announced};
        };
        countdown.Restart(10000);
        const auto [first, firstAnnounced] = run(100);
        QCOMPARE(first, (QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
        // 10 is even but, as the starting value, is not announced; neither is the closing 0.
        QCOMPARE(firstAnnounced, (QList<int>{8, 6, 4, 2}));
        QVERIFY(!countdown.Running());

        countdown.Restart(10000);
        // Six steps show 10 down to 5, so the next Restart replaces a countdown still under way.
        const auto [before, beforeAnnounced] = run(6);
        QCOMPARE(beforeAnnounced, (QList<int>{8, 6}));
        countdown.Restart(5000);
        const auto [after, afterAnnounced] = run(100);
        QCOMPARE(after, (QList<int>{5, 4, 3, 2, 1, 0}));
        QCOMPARE(afterAnnounced, (QList<int>{4, 2}));
        // An ended countdown keeps returning no step until it is restarted.
        QVERIFY(!countdown.Step());
    }
};

} // namespace tst_virtualsale

QTEST_MAIN(tst_virtualsale::TestVirtualSale)
#include "tst_virtualsale.moc"
