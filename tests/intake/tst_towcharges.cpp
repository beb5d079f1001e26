// Tow-call charge pricing: the minutes counted between the event dates, the typed time or the
// dates by formula, steps, rates, readings and typed deltas counted in whole units (halves to
// even), units in any case, no unit giving the fixed part only, and crossed bounds.
#include "intake/towcallrules.h"
#include "intake/towcharges.h"

#include <QTest>

namespace tst_towcharges {

namespace {

// A fixed start keeps the rows independent of the day they run on. The longest span in the tables,
// 26 hours, ends at 10:00 on the next day.
const QDateTime kStart(QDate(2026, 3, 2), QTime(8, 0));

// The text must be a decimal number Money can read, because the optional is dereferenced without a
// check. It serves for literals in these tests, not for typed input.
Money amount(const QString &text)
{
    return *Money::fromDecimalText(text);
}

// Compares as text, so the two decimals are checked along with the value: 150 must read "150.00".
QString priced(const TTowCharge &c)
{
    return c.Amount.toDecimalText();
}

} // namespace

class TestTowCharges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A part of a minute counts as a minute; a whole minute on the half goes to the even one.
    void minutesBetweenTheDates_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<qint64>("minutes");
        // All rows fit one rule: take the minutes between the dates, add a half and round to the
        // nearest whole, halves to even. 95 min 20 s is 95.33, with the half 95.83, so 96. Exactly
        // 91 gives 91.5 and goes to 92, while exactly 90 gives 90.5 and stays 90.
        QTest::newRow("95 min 20 s") << 95 * 60 + 20 << qint64(96);
        QTest::newRow("90.2 min") << 90 * 60 + 12 << qint64(91);
        QTest::newRow("90.7 min") << 90 * 60 + 42 << qint64(91);
        QTest::newRow("exactly 91 min") << 91 * 60 << qint64(92);
        QTest::newRow("exactly 90 min") << 90 * 60 << qint64(90);
        QTest::newRow("30 s") << 30 << qint64(1);
        QTest::newRow("the same moment") << 0 << qint64(0);
        // The sign of the span does not matter: the same 95 min 20 s counted backwards gives the
        // same 96.
        QTest::newRow("dates the wrong way round") << -(95 * 60 + 20) << qint64(96);
    }

    void minutesBetweenTheDates()
    {
        QFETCH(int, seconds);
        QFETCH(qint64, minutes);
        QCOMPARE(TowMinutesBetween(kStart, kStart.addSecs(seconds)), minutes);
    }

    // Step marks keep the workstation's now to the whole second, so two marks a whole number of
    // minutes apart on the clock count by the half-minute rule, whatever the milliseconds were.
    void marksCountWholeSecondsOnly_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<qint64>("minutes");
        // Between the raw times lie only 90 min 59.001 s, which the rule above counts as 91. With
        // the milliseconds dropped from both marks it is exactly 91 minutes, and so 92.
        QTest::newRow("91 min, the first mark late in its second") << QTime(8, 0, 0, 999) << QTime(9, 31, 0, 0) << qint64(92);
        QTest::newRow("91 min, the second mark late in its second") << QTime(8, 0, 0, 0) << QTime(9, 31, 0, 999) << qint64(92);
        // The raw span is 0.999 s over 90 minutes and would count 91; cut to whole seconds it is
        // exactly 90 and stays 90.
        QTest::newRow("90 min, the second mark late in its second") << QTime(8, 0, 0, 0) << QTime(9, 30, 0, 999) << qint64(90);
        // The raw times are 0.9 s over 90 minutes apart, the marks a full second, and any second
        // over the even 90 counts a new minute.
        QTest::newRow("90 min 1 s") << QTime(8, 0, 0, 500) << QTime(9, 30, 1, 400) << qint64(91);
    }

    void marksCountWholeSecondsOnly()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(qint64, minutes);
        const QDate day = kStart.date();
        // StepStamp is applied to each mark by itself, before the subtraction. The checks below
        // make sure that it drops the milliseconds and leaves the day alone.
        const QDateTime first = TowCallRules::StepStamp(QDateTime(day, from));
        const QDateTime second = TowCallRules::StepStamp(QDateTime(day, to));
        QCOMPARE(first.time().msec(), 0);
        QCOMPARE(second.time().msec(), 0);
        QCOMPARE(first.date(), day);
        QCOMPARE(TowMinutesBetween(first, second), minutes);
    }

    void wholeNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("12.5 to even") << 12.5 << qint64(12);
        QTest::newRow("13.5 to even") << 13.5 << qint64(14);
        QTest::newRow("1000.4") << 1000.4 << qint64(1000);
        QTest::newRow("1012.6") << 1012.6 << qint64(1013);
        // Halves go to the even neighbour on the negative side too, so -2.5 becomes -2 and not -3,
        // while -2.6 is simply nearer to -3.
        QTest::newRow("-2.5") << -2.5 << qint64(-2);
        QTest::newRow("-2.6") << -2.6 << qint64(-3);
    }

    void wholeNumbers()
    {
        QFETCH(double, value);
        QFETCH(qint64, whole);
        // Both overloads, for a plain number and for Money, must agree on each row, and an empty
        // value of either kind counts as 0.
        QCOMPARE(TowWholeNumber(std::optional<double>(value)), whole);
        QCOMPARE(TowWholeNumber(Money::fromDouble(value)), whole);
        QCOMPARE(TowWholeNumber(std::optional<double>()), qint64(0));
        QCOMPARE(TowWholeNumber(std::optional<Money>()), qint64(0));
    }

    // One charge per row: its formula, what was measured or typed, the amount, and the deltas
    // written back ("h:m" for time, miles for distance; "-" where they stay empty).
    void charges_data()
    {
        // The values streamed into a row follow this order and must have the column's type. That
        // is why the numbers are written 1.0 and not 1, except seconds, which is an int; Qt Test
        // stops on a mismatch.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stepUnit");
        QTest::addColumn<double>("stepSize");
        QTest::addColumn<double>("stepMin");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("rateUnit");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<int>("seconds");      // between the dates; -1: no dates
        QTest::addColumn<double>("hours");     // typed; -1: empty
        QTest::addColumn<double>("minutes");
        QTest::addColumn<double>("fromMiles"); // -1: no readings
        QTest::addColumn<double>("toMiles");
        QTest::addColumn<double>("miles");     // typed; -1: empty
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("written");

        // 95 min 20 s counts 96 minutes, written back as 1:36. That is 1.6 steps of an hour,
        // raised to 2, and 2 times 75 is 150.
        QTest::newRow("time: 95 min 20 s by the dates, raised to 2 hours")
            << "Time" << "Hours" << 1.0 << 1.0 << "75" << "Hours" << "0" << 95 * 60 + 20 << -1.0 << -1.0 << -1.0 << -1.0 << -1.0
            << "150.00" << "1:36";
        // The typed 70 minutes are raised to 2 hours; the three hours between the dates would have
        // given 225.
        QTest::newRow("time: 1 h 10 typed wins over the dates")
            << "Time" << "HOURS" << 1.0 << 1.0 << "75" << "HOURS" << "0" << 3 * 3600 << 1.0 << 10.0 << -1.0 << -1.0 << -1.0
            << "150.00" << "1:10";
        // The dates replace the typed delta as well as the price: 3:0 is written over 1:10.
        QTest::newRow("custom time: the dates win over 1 h 10 typed")
            << "Custom Time" << "HOURS" << 1.0 << 1.0 << "75" << "HOURS" << "0" << 3 * 3600 << 1.0 << 10.0 << -1.0 << -1.0 << -1.0
            << "225.00" << "3:0";
        QTest::newRow("custom time without dates: the typed time")
            << "Custom Time" << "Minutes" << 1.0 << 0.0 << "60" << "Hours" << "0" << -1 << 1.0 << 10.0 << -1.0 << -1.0 << -1.0
            << "70.00" << "1:10";
        // The rate is made whole before it is used: 12.50 goes to the even 12, and 13.50 in the
        // next row to 14. The minutes were not typed and stay empty.
        QTest::newRow("a rate of 12.50 an hour prices 12")
            << "Time" << "Minutes" << 1.0 << 1.0 << "12.50" << "Hours" << "0" << -1 << 1.0 << -1.0 << -1.0 << -1.0 << -1.0
            << "12.00" << "1:-";
        QTest::newRow("a rate of 13.50 an hour prices 14")
            << "Time" << "Minutes" << 1.0 << 1.0 << "13.50" << "Hours" << "0" << -1 << 1.0 << -1.0 << -1.0 << -1.0 << -1.0
            << "14.00" << "1:-";
        QTest::newRow("exactly 91 minutes count 92")
            << "Time" << "Minutes" << 1.0 << 0.0 << "60" << "Hours" << "0" << 91 * 60 << -1.0 << -1.0 << -1.0 << -1.0 << -1.0
            << "92.00" << "1:32";
        // Hours of 0 and minutes of 0.4 both count as 0, so nothing was typed in effect. The ten
        // minutes between the dates are priced and written over the 0.4.
        QTest::newRow("typed 0.4 minutes are none: the dates")
            << "Time" << "Minutes" << 1.0 << 0.0 << "60" << "Hours" << "0" << 10 * 60 << 0.0 << 0.4 << -1.0 << -1.0 << -1.0
            << "10.00" << "0:10";
        // 2.5 counts as 2, so 3 hours take 2 steps of 2 hours, and 4 hours at 10 are 40. A step of
        // 2.5 taken as typed would have given 50.
        QTest::newRow("step 2.5 hours counts steps of 2")
            << "Time" << "Hours" << 2.5 << 1.0 << "10" << "Hours" << "0" << -1 << 3.0 << -1.0 << -1.0 << -1.0 << -1.0
            << "40.00" << "3:-";
        // 0.4 rounds to 0, and without a step the least number of 3 steps has nothing to count, so
        // 7.25 is all that remains.
        QTest::newRow("step 0.4 is no step: the fixed part only")
            << "Time" << "Hours" << 0.4 << 3.0 << "10" << "Hours" << "7.25" << -1 << 3.0 << -1.0 << -1.0 << -1.0 << -1.0
            << "7.25" << "3:-";
        // Nothing measured counts as 0 minutes, but the least number of steps still holds: 1 step
        // at 75 plus the fixed 20.
        QTest::newRow("no dates and no time: the least steps and the fixed part")
            << "Time" << "Hours" << 1.0 << 1.0 << "75" << "Hours" << "20" << -1 << -1.0 << -1.0 << -1.0 << -1.0 << -1.0
            << "95.00" << "0:0";
        // 26 hours begin a second day, so 2 days at 30 are charged. The delta is still written in
        // hours, not split into days.
        QTest::newRow("days")
            << "Time" << "Days" << 1.0 << 1.0 << "30" << "DAYS" << "0" << 26 * 3600 << -1.0 << -1.0 << -1.0 << -1.0 << -1.0
            << "60.00" << "26:0";
        // Each reading is made whole before they are subtracted: 1013 less 1000 is 13, where the
        // readings as typed are 12.2 apart.
        QTest::newRow("distance: readings 1000.4 to 1012.6 are 13 miles")
            << "Distance" << "Miles" << 1.0 << 1.0 << "1" << "Miles" << "0" << -1 << -1.0 << -1.0 << 1000.4 << 1012.6 << -1.0
            << "13.00" << "13";
        QTest::newRow("distance: the unit in any case")
            << "Distance" << "mILES" << 1.0 << 0.0 << "2" << "miles" << "0" << -1 << -1.0 << -1.0 << 1000.4 << 1012.6 << 0.0
            << "26.00" << "13";
        // Rounding is for the price alone: 20.5 miles are charged as 20, but the typed 20.5 stays
        // in the field.
        QTest::newRow("distance: typed miles win, counted whole")
            << "Distance" << "MILES" << 1.0 << 0.0 << "1" << "MILES" << "0" << -1 << -1.0 << -1.0 << 1000.4 << 1012.6 << 20.5
            << "20.00" << "20.5";
        QTest::newRow("distance: typed 0.4 miles are none: the readings")
            << "Distance" << "MILES" << 1.0 << 0.0 << "1" << "MILES" << "0" << -1 << -1.0 << -1.0 << 1000.0 << 1005.0 << 0.4
            << "5.00" << "5";
        QTest::newRow("distance without readings or miles: the least steps")
            << "Distance" << "MILES" << 5.0 << 2.0 << "1" << "MILES" << "0" << -1 << -1.0 << -1.0 << -1.0 << -1.0 << -1.0
            << "10.00" << "0";
        QTest::newRow("custom distance: the readings win over typed miles")
            << "Custom Distance" << "Miles" << 1.0 << 0.0 << "1" << "Miles" << "0" << -1 << -1.0 << -1.0 << 1000.4 << 1012.6 << 30.0
            << "13.00" << "13";
        // 12 miles begin a second step of 10, so 20 miles are charged, while the delta keeps the
        // 12.
        QTest::newRow("custom distance without readings: the typed miles")
            << "Custom Distance" << "Miles" << 10.0 << 0.0 << "1" << "Miles" << "0" << -1 << -1.0 << -1.0 << -1.0 << -1.0 << 12.0
            << "20.00" << "12";
        // The unknown unit stops the pricing only; the 13 miles from the readings are still
        // written back.
        QTest::newRow("unit Mile is no unit: the fixed part only")
            << "Distance" << "Mile" << 1.0 << 1.0 << "1" << "Mile" << "5" << -1 << -1.0 << -1.0 << 1000.4 << 1012.6 << -1.0
            << "5.00" << "13";
    }

    void charges()
    {
        QFETCH(QString, type);
        QFETCH(QString, stepUnit);
        QFETCH(double, stepSize);
        QFETCH(double, stepMin);
        QFETCH(QString, rate);
        QFETCH(QString, rateUnit);
        QFETCH(QString, fixed);
        QFETCH(int, seconds);
        QFETCH(double, hours);
        QFETCH(double, minutes);
        QFETCH(double, fromMiles);
        QFETCH(double, toMiles);
        QFETCH(double, miles);
        QFETCH(QString, price);
        QFETCH(QString, written);
        TTowCharge c;
        c.ChargeType = type;
        c.StepUnit = stepUnit;
        c.StepSize = stepSize;
        c.StepMin = stepMin;
        c.Rate = amount(rate);
        c.RateUnit = rateUnit;
        c.FixedAmount = amount(fixed);
        // A value below 0 leaves the field empty, which is not the same as a typed 0: the row with
        // 0.4 minutes does set its hours to 0.
        if (seconds >= 0) {
            c.FromDate = kStart;
            c.ToDate = kStart.addSecs(seconds);
        }
        if (hours >= 0)
            c.DeltaHours = hours;
        if (minutes >= 0)
            c.DeltaMins = minutes;
        if (fromMiles >= 0) {
            c.FromMiles = fromMiles;
            c.ToMiles = toMiles;
        }
        if (miles >= 0)
            c.DeltaMiles = miles;
        // Works on the charge in place, setting the amount and the deltas, so both are read from
        // the same object afterwards.
        RecalcTowCharge(c);
        const auto shown = [](const std::optional<double> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        QCOMPARE(priced(c), price);
        QCOMPARE(type.contains(QLatin1String("Time")) ? shown(c.DeltaHours) + QLatin1Char(':') + shown(c.DeltaMins)
                                                      : shown(c.DeltaMiles),
                 written);
    }

    void boundsAndFlatCharges()
    {
        // The measured price is 1 hour at 10. The minimum lifts it to 100 and the maximum then
        // cuts it to 50, so the maximum has the last word; with the maximum gone, the next run
        // gives 100.
        TTowCharge c;
        c.ChargeType = QStringLiteral("Time");
        c.StepUnit = QStringLiteral("Hours");
        c.StepSize = 1;
        c.Rate = amount(QStringLiteral("10"));
        c.RateUnit = QStringLiteral("Hours");
        c.DeltaHours = 1;
        c.MinAmount = amount(QStringLiteral("100"));
        c.MaxAmount = amount(QStringLiteral("50"));
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("50.00")); // crossed bounds: the maximum
        c.MaxAmount.reset();
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("100.00"));
        for (const char *type : {"Flat Rate", "Global Fee"}) {
            TTowCharge flat;
            flat.ChargeType = QLatin1String(type);
            // The half cent goes to the even cent: 45.255 lies between 45.25 and 45.26, and 6 is
            // even.
            flat.FixedAmount = amount(QStringLiteral("45.255"));
            flat.MaxAmount = amount(QStringLiteral("10")); // bounds are for measured charges
            RecalcTowCharge(flat);
            QCOMPARE(priced(flat), QStringLiteral("45.26"));
        }
        // An unknown type leaves the amount as it was: 1.00 stays and the fixed 5 is not looked
        // at. Units are matched in any case, types are not.
        TTowCharge other;
        other.ChargeType = QStringLiteral("time"); // types are compared exactly
        other.FixedAmount = amount(QStringLiteral("5"));
        other.Amount = amount(QStringLiteral("1"));
        RecalcTowCharge(other);
        QCOMPARE(priced(other), QStringLiteral("1.00"));
    }

    // The rate times the time is exact: a third of an hour at 10 is 3.33, not 3.3299999; a
    // half cent goes to the even cent, once, at the end.
    void exactToTheCent()
    {
        TTowCharge c;
        c.ChargeType = QStringLiteral("Time");
        c.StepUnit = QStringLiteral("Minutes");
        c.StepSize = 1;
        c.Rate = amount(QStringLiteral("10"));
        c.RateUnit = QStringLiteral("Hours");
        c.DeltaMins = 20;
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("3.33"));
        c.Rate = amount(QStringLiteral("1"));
        c.RateUnit = QStringLiteral("Days");
        c.DeltaMins = 36; // 0.025
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("0.02"));
        // 0.025 plus 0.01 is 0.035, which goes to 0.04. Rounding the time part to 0.02 before the
        // addition would give 0.03, so this row shows that the cent is rounded once.
        c.FixedAmount = amount(QStringLiteral("0.01")); // 0.035
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("0.04"));
    }
};

} // namespace tst_towcharges

// No application object is made: the pricing and the dates need neither an event loop nor a
// window.
QTEST_APPLESS_MAIN(tst_towcharges::TestTowCharges)
#include "tst_towcharges.moc"
