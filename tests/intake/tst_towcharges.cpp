// Tow-call charge pricing: time from the event dates (started minutes) or the typed deltas,
// "Custom Time" following the dates, rates with cents, distance from readings subtracted before
// the steps round up, units in any case, no unit giving the fixed part only, and crossed bounds.
#include "intake/towcharges.h"

#include <QLocale>
#include <QTest>

namespace {

const QDateTime kStart(QDate(2026, 3, 2), QTime(8, 0));

Money amount(const char *text)
{
    return *Money::fromDecimalText(QString::fromLatin1(text));
}

TTowCharge timeCharge(const QString &type, const QString &stepUnit, const char *rate, const QString &rateUnit)
{
    TTowCharge c;
    c.ChargeType = type;
    c.StepUnit = stepUnit;
    c.StepSize = 1;
    c.StepMin = 1;
    c.Rate = amount(rate);
    c.RateUnit = rateUnit;
    c.FixedAmount = Money();
    return c;
}

QString priced(const TTowCharge &c)
{
    return c.Amount.toDecimalText();
}

} // namespace

class TestTowCharges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timeFromTheDates()
    {
        // 95 minutes 20 seconds are 96 started minutes: two hours at 75.
        TTowCharge c = timeCharge(QStringLiteral("Time"), QStringLiteral("Hours"), "75", QStringLiteral("HOURS"));
        c.FromDate = kStart;
        c.ToDate = kStart.addSecs(95 * 60 + 20);
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("150.00"));
        QCOMPARE(c.DeltaHours.value_or(-1), 1.0);
        QCOMPARE(c.DeltaMins.value_or(-1), 36.0);
        // Exactly 91 minutes stay 91 minutes.
        c = timeCharge(QStringLiteral("Time"), QStringLiteral("minutes"), "1", QStringLiteral("Minutes"));
        c.FromDate = kStart;
        c.ToDate = kStart.addSecs(91 * 60);
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("91.00"));
        // No dates and no deltas: the least quantity.
        c = timeCharge(QStringLiteral("Time"), QStringLiteral("Hours"), "75", QStringLiteral("Hours"));
        c.FixedAmount = amount("20");
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("95.00"));
    }

    void typedDeltasAgainstTheDates()
    {
        // "Time" takes the typed 1 h 10 min whatever the dates say; "Custom Time" the dates.
        for (const char *type : {"Time", "Custom Time"}) {
            TTowCharge c = timeCharge(QLatin1String(type), QStringLiteral("HOURS"), "75", QStringLiteral("HOURS"));
            c.DeltaHours = 1;
            c.DeltaMins = 10;
            c.FromDate = kStart;
            c.ToDate = kStart.addSecs(3 * 3600 + 5 * 60);
            RecalcTowCharge(c);
            const bool custom = QLatin1String(type) == QLatin1String("Custom Time");
            QCOMPARE(priced(c), custom ? QStringLiteral("300.00") : QStringLiteral("150.00"));
            QCOMPARE(c.DeltaHours.value_or(-1), custom ? 3.0 : 1.0);
            QCOMPARE(c.DeltaMins.value_or(-1), custom ? 5.0 : 10.0);
        }
    }

    void rateKeepsItsCents()
    {
        TTowCharge c = timeCharge(QStringLiteral("Time"), QStringLiteral("Minutes"), "12.50", QStringLiteral("Hours"));
        c.DeltaHours = 1;
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("12.50"));
    }

    void distance_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stepUnit");
        QTest::addColumn<double>("delta");
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("written");
        // Readings 1000.6 and 1012.4 are 11.8 miles, 12 whole steps.
        QTest::newRow("readings") << "Distance" << "Miles" << 0.0 << "12.00" << 11.8;
        QTest::newRow("unit in any case") << "Distance" << "mILES" << 0.0 << "12.00" << 11.8;
        QTest::newRow("typed miles win") << "Distance" << "MILES" << 20.0 << "20.00" << 20.0;
        QTest::newRow("custom: readings win") << "Custom Distance" << "MILES" << 20.0 << "12.00" << 11.8;
        QTest::newRow("no unit: fixed part only") << "Distance" << "Mile" << 0.0 << "5.00" << 11.8;
    }

    void distance()
    {
        QFETCH(QString, type);
        QFETCH(QString, stepUnit);
        QFETCH(double, delta);
        QFETCH(QString, price);
        QFETCH(double, written);
        TTowCharge c;
        c.ChargeType = type;
        c.StepUnit = stepUnit;
        c.StepSize = 1;
        c.StepMin = 0;
        c.Rate = amount("1");
        c.RateUnit = stepUnit;
        c.FixedAmount = amount(stepUnit == QLatin1String("Mile") ? "5" : "0");
        c.FromMiles = 1000.6;
        c.ToMiles = 1012.4;
        if (delta > 0)
            c.DeltaMiles = delta;
        RecalcTowCharge(c);
        QCOMPARE(priced(c), price);
        // The miles written back are the decimal difference itself, the value that was priced.
        QVERIFY2(c.DeltaMiles && *c.DeltaMiles == written, qPrintable(QString::number(c.DeltaMiles.value_or(-1), 'g', 17)));
    }

    // The examples of the whole-number reading (every rate, step and reading rounded to a whole
    // number first) beside what this code prices, as docs/fee-rules.md lists them: the two
    // differ where a fraction is money or miles the whole-number reading would drop.
    void wholeNumberExamplesBesideOurs_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("unit");     // of the steps
        QTest::addColumn<QString>("rateUnit");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("seconds");    // between the dates; -1: no dates
        QTest::addColumn<double>("hours");   // typed on the item; 0: none
        QTest::addColumn<double>("minutes");
        QTest::addColumn<double>("fromMiles"); // -1: no readings
        QTest::addColumn<double>("toMiles");
        QTest::addColumn<QString>("wholeNumbers"); // amount and measure by the whole-number reading
        QTest::addColumn<QString>("amount");       // ours
        QTest::addColumn<QString>("measured");     // the deltas written back: hours:minutes or miles
        QTest::newRow("95 min 20 s by the dates") << "Time" << "Hours" << "Hours" << "75" << 95 * 60 + 20 << 0.0 << 0.0 << -1.0 << -1.0
                                                  << "150.00 1:36" << "150.00" << "1:36";
        QTest::newRow("1 h 10 typed, Time") << "Time" << "Hours" << "Hours" << "75" << 3 * 3600 << 1.0 << 10.0 << -1.0 << -1.0
                                            << "150.00 1:10" << "150.00" << "1:10";
        QTest::newRow("1 h 10 typed, Custom Time") << "Custom Time" << "Hours" << "Hours" << "75" << 3 * 3600 << 1.0 << 10.0 << -1.0 << -1.0
                                                   << "225.00 3:0" << "225.00" << "3:0";
        QTest::newRow("12.50 an hour for an hour") << "Time" << "Minutes" << "Hours" << "12.50" << -1 << 1.0 << 0.0 << -1.0 << -1.0
                                                   << "12.00 1:0" << "12.50" << "1:0";
        QTest::newRow("odometers 1000.4 to 1012.6") << "Distance" << "Miles" << "Miles" << "1" << -1 << 0.0 << 0.0 << 1000.4 << 1012.6
                                                    << "13.00 13" << "13.00" << "12.2";
        QTest::newRow("unit Mile is no unit") << "Distance" << "Mile" << "Mile" << "1" << -1 << 0.0 << 0.0 << 1000.4 << 1012.6
                                              << "0.00 13" << "0.00" << "12.2";
    }

    void wholeNumberExamplesBesideOurs()
    {
        QFETCH(QString, type);
        QFETCH(QString, unit);
        QFETCH(QString, rateUnit);
        QFETCH(QString, rate);
        QFETCH(int, seconds);
        QFETCH(double, hours);
        QFETCH(double, minutes);
        QFETCH(double, fromMiles);
        QFETCH(double, toMiles);
        QFETCH(QString, wholeNumbers);
        QFETCH(QString, amount);
        QFETCH(QString, measured);
        TTowCharge c = timeCharge(type, unit, rate.toLatin1().constData(), rateUnit);
        if (seconds >= 0) {
            c.FromDate = kStart;
            c.ToDate = kStart.addSecs(seconds);
        }
        if (hours > 0 || minutes > 0) {
            c.DeltaHours = hours;
            c.DeltaMins = minutes;
        }
        if (fromMiles >= 0) {
            c.FromMiles = fromMiles;
            c.ToMiles = toMiles;
        }
        RecalcTowCharge(c);
        const QString written = type.contains(QLatin1String("Time"))
            ? QStringLiteral("%1:%2").arg(c.DeltaHours.value_or(-1)).arg(c.DeltaMins.value_or(-1))
            : QString::number(c.DeltaMiles.value_or(-1), 'g', QLocale::FloatingPointShortest);
        QVERIFY2(priced(c) == amount && written == measured,
                 qPrintable(QStringLiteral("%1 %2, whole numbers would give %3").arg(priced(c), written, wholeNumbers)));
    }

    void boundsAndFlatCharges()
    {
        TTowCharge c = timeCharge(QStringLiteral("Time"), QStringLiteral("Hours"), "10", QStringLiteral("Hours"));
        c.DeltaHours = 1;
        c.MinAmount = amount("100");
        c.MaxAmount = amount("50");
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("50.00")); // crossed bounds: the maximum
        c.MaxAmount.reset();
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("100.00"));
        for (const char *type : {"Flat Rate", "Global Fee"}) {
            TTowCharge flat;
            flat.ChargeType = QLatin1String(type);
            flat.FixedAmount = amount("45.255");
            flat.MaxAmount = amount("10"); // bounds are for measured charges
            RecalcTowCharge(flat);
            QCOMPARE(priced(flat), QStringLiteral("45.26"));
        }
    }

    // The rate times the time is exact: a third of an hour at 10.00 is 3.33, not 3.3299999;
    // a half cent goes to the even cent, once, at the end.
    void exactToTheCent()
    {
        TTowCharge c = timeCharge(QStringLiteral("Time"), QStringLiteral("Minutes"), "10", QStringLiteral("Hours"));
        c.DeltaMins = 20;
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("3.33"));
        c = timeCharge(QStringLiteral("Time"), QStringLiteral("Minutes"), "0.45", QStringLiteral("Hours"));
        c.DeltaMins = 30; // 0.225
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("0.22"));
        c.FixedAmount = amount("0.01"); // 0.235
        RecalcTowCharge(c);
        QCOMPARE(priced(c), QStringLiteral("0.24"));
    }
};

QTEST_APPLESS_MAIN(TestTowCharges)
#include "tst_towcharges.moc"
