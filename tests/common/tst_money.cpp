/*
 * Pins down the arithmetic and text rules of Money, Rate and Decimal with tables of exact results.
 * Amounts are compared as whole ten-thousandths (1.00 is 10,000 units) or as decimal text, so a
 * drift of a single unit fails. A _data slot fills the rows and the slot of the same name runs
 * once for each; where refusal is the expected outcome, kNoAmount stands in the units column. Two
 * kinds of rounding are kept apart: rounded, times and ParseHeldAmount take halves to the even
 * step, while format takes half a cent away from zero.
 */
#include "common/decimal.h"
#include "common/heldamount.h"
#include "common/money.h"

#include <QTest>

#include <limits>

namespace tst_common_money {

namespace {

// One above the minimum, because the minimum itself is a real amount in these tables
// (-922337203685477.5808).
constexpr qint64 kNoAmount = std::numeric_limits<qint64>::min() + 1; // stands for "refused" in the tables

// For literals written in the tests. A text that is no amount ends the whole run through qFatal,
// since it means the test itself is wrong.
Money amount(const char *text)
{
    const std::optional<Money> m = Money::fromDecimalText(QString::fromLatin1(text));
    if (!m)
        qFatal("bad amount in a test table: %s", text);
    return *m;
}

// Turns amounts into text so that a failed QCOMPARE prints readable figures.
QStringList texts(const QList<Money> &amounts)
{
    QStringList out;
    for (const Money &m : amounts)
        out << m.toDecimalText();
    return out;
}

} // namespace

class TestMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each locale's typed text → ten-thousandths → the shown text.
    void parseAndFormat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("shown");

        // The row name is made of locale and typed text, so a failure shows its input. The typed
        // text is read as UTF-8 because some rows hold a euro sign or a narrow no-break space.
        const auto row = [](const char *locale, const char *typed, qint64 units, const char *shown) {
            QTest::addRow("%s %s", locale, typed) << QString::fromLatin1(locale) << QString::fromUtf8(typed) << units
                                                  << QString::fromLatin1(shown);
        };
        // 1,250.50 is 1250.5 × 10,000 = 12,505,000 units.
        row("en_US", "1,250.50", 12505000, "1,250.50");
        row("en_US", "1250.5", 12505000, "1,250.50");
        row("en_US", " 7 ", 70000, "7.00");
        row("en_US", "-12", -120000, "-12.00");
        row("en_US", "$1,250.50", 12505000, "1,250.50");
        // The minus may stand before the currency sign, after it, or, as in "12.50-", behind the
        // figure.
        row("en_US", "-$1,250.50", -12505000, "-1,250.50");
        row("en_US", "$-5", -50000, "-5.00");
        row("en_US", "12.50-", -125000, "-12.50");
        row("en_US", ".5", 5000, "0.50");
        // One unit is a valid amount although the two decimals shown hide it.
        row("en_US", "0.0001", 1, "0.00");
        // A fifth decimal is accepted here because it is zero, so nothing is lost: 123,456 units,
        // shown rounded as 12.35. "12.34567" is refused further down.
        row("en_US", "12.34560", 123456, "12.35");
        row("en_US", "1,234,567.89", 12345678900, "1,234,567.89");
        row("en_US", "9,999,999,999.99", 99999999999900, "9,999,999,999.99");
        row("en_US", "-9999999999.99", -99999999999900, "-9,999,999,999.99");
        // The two ends of the qint64 range, 2^63 - 1 and -2^63 units, must both be readable. One
        // unit past the upper end is among the refused rows.
        row("en_US", "922337203685477.5807", std::numeric_limits<qint64>::max(), "922,337,203,685,477.58");
        row("en_US", "-922337203685477.5808", std::numeric_limits<qint64>::min(), "-922,337,203,685,477.58");
        row("de_DE", "1.234,56", 12345600, "1,234.56");
        row("de_DE", "1234,56", 12345600, "1,234.56");
        // The German reading wins over C notation: the point groups thousands, so this is 1234 and
        // not 1.234.
        row("de_DE", "1.234", 12340000, "1,234.00");
        row("de_DE", "12,5", 125000, "12.50");
        row("de_DE", "-1.234,56 €", -12345600, "-1,234.56");
        row("de_DE", "1,234.56", 12345600, "1,234.56"); // as the program shows it
        row("de_DE", "1234.56", 12345600, "1,234.56");  // C notation
        row("de_DE", "$1.250,50", 12505000, "1,250.50");
        // French grouping is accepted both with the ordinary space a user types and, in the next
        // row, with U+202F.
        row("fr_FR", "1 234,56", 12345600, "1,234.56");
        row("fr_FR", "1\u202f234,56", 12345600, "1,234.56");
        row("C", "-1250.5", -12505000, "-1,250.50");

        // Refused: never a guess.
        row("en_US", "", kNoAmount, "");
        row("en_US", "abc", kNoAmount, "");
        row("en_US", "12a", kNoAmount, "");
        // Groups must have exactly three digits: two here, none in front of ",250" and four in
        // "1,2500" are refused rather than repaired.
        row("en_US", "1,25.00", kNoAmount, "");
        row("en_US", ",250", kNoAmount, "");
        row("en_US", "1,2500", kNoAmount, "");
        row("en_US", "1.2.3", kNoAmount, "");
        // A decimal comma typed under en_US could be a slip for 12.50 or for 1,250, so no value is
        // chosen.
        row("en_US", "12,50", kNoAmount, "");
        row("en_US", "12.34567", kNoAmount, "");
        row("en_US", "1e5", kNoAmount, "");
        row("en_US", "--5", kNoAmount, "");
        row("en_US", "$", kNoAmount, "");
        row("en_US", "922337203685477.5808", kNoAmount, "");
        row("de_DE", "1,234,56", kNoAmount, "");
        row("de_DE", "1.23,4", kNoAmount, "");
    }

    void parseAndFormat()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(qint64, units);
        QFETCH(QString, shown);
        const std::optional<Money> parsed = Money::parse(typed, QLocale(locale));
        // The shown column is empty for refused rows and is not looked at.
        if (units == kNoAmount) {
            QVERIFY2(!parsed, qPrintable(QStringLiteral("read as %1").arg(parsed ? parsed->toDecimalText() : QString())));
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(parsed->units(), units);
        QCOMPARE(parsed->format(), shown);
        // What is shown reads back, on the same workstation, as the amount shown.
        const std::optional<Money> again = Money::parse(shown, QLocale(locale));
        QVERIFY(again);
        // Compared as shown text and not in units, because format keeps two decimals: 123,456
        // units are shown as 12.35, which reads back as 123,500.
        QCOMPARE(again->format(), shown);
        // Decimal text, unlike the shown text, has to bring back the exact units.
        QCOMPARE(Money::fromDecimalText(parsed->toDecimalText())->units(), units);
    }

    // A figure held to four decimals: what parse refuses past the fourth is rounded half-even;
    // what is no amount stays none.
    void parseHeld_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("units");
        QTest::newRow("four decimals as typed") << QStringLiteral("12.3456") << qint64(123456);
        // 12.34567 is 123,456.7 units, which is nearer to 123,457.
        QTest::newRow("fifth decimal rounds up") << QStringLiteral("12.34567") << qint64(123457);
        // Exactly 123,456.5 units, and the even neighbour is 123,456. The next row is
        // 123,456.50001, so the digits behind the fifth decimal must count too.
        QTest::newRow("a half goes to the even") << QStringLiteral("12.34565") << qint64(123456);
        QTest::newRow("a half above it goes up") << QStringLiteral("12.345650001") << qint64(123457);
        QTest::newRow("grouped, negative") << QStringLiteral("-1,234.56789") << qint64(-12345679);
        // 0.4 of a unit rounds to zero, which is still an amount and must not be mistaken for "no
        // amount".
        QTest::newRow("below a ten-thousandth") << QStringLiteral("0.00004") << qint64(0);
        QTest::newRow("no amount") << QStringLiteral("12.3a") << kNoAmount;
        QTest::newRow("empty") << QString() << kNoAmount;
    }
    void parseHeld()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, units);
        const std::optional<Money> held = ParseHeldAmount(typed, QLocale(QStringLiteral("en_US")));
        if (units == kNoAmount) {
            QVERIFY(!held);
            return;
        }
        QVERIFY(held);
        QCOMPARE(held->units(), units);
    }

    void decimalTextAndCurrency_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("currency");
        // The decimal text has at least two decimals and grows to three or four when the units
        // need it: 1,230 units give 0.123, while 12,345,000 give 1234.50.
        QTest::newRow("cents") << qint64(12345000) << "1234.50" << "1,234.50" << "$1,234.50";
        QTest::newRow("four decimals") << qint64(1235) << "0.1235" << "0.12" << "$0.12";
        QTest::newRow("three decimals") << qint64(1230) << "0.123" << "0.12" << "$0.12";
        // An amount that rounds to zero is shown without its minus, although its decimal text
        // keeps the sign.
        QTest::newRow("negative") << qint64(-1) << "-0.0001" << "0.00" << "$0.00";
        // format takes half a cent away from zero, 0.005 to 0.01 and -0.005 to -0.01. rounded
        // differs: in roundsHalfEven the same 0.005 becomes 0.00.
        QTest::newRow("half a cent up") << qint64(50) << "0.005" << "0.01" << "$0.01";
        QTest::newRow("half a cent down") << qint64(-50) << "-0.005" << "-0.01" << "-$0.01";
        QTest::newRow("zero") << qint64(0) << "0.00" << "0.00" << "$0.00";
        QTest::newRow("millions") << qint64(-12345678900) << "-1234567.89" << "-1,234,567.89" << "-$1,234,567.89";
        // The magnitude of this value does not fit a qint64, so formatting must not simply negate
        // it.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808"
                                  << "-922,337,203,685,477.58" << "-$922,337,203,685,477.58";
    }

    void decimalTextAndCurrency()
    {
        QFETCH(qint64, units);
        QFETCH(QString, decimal);
        QFETCH(QString, shown);
        QFETCH(QString, currency);
        const Money m = Money::fromUnits(units);
        QCOMPARE(m.toDecimalText(), decimal);
        QCOMPARE(m.format(), shown);
        QCOMPARE(m.formatCurrency(), currency);
        // The text must parse back to the same amount, down to the single unit and at the lower
        // end of the range.
        QCOMPARE(Money::fromDecimalText(decimal), std::optional<Money>(m));
    }

    void decimalTextIsCNotationOnly()
    {
        // Grouping, currency signs and decimal commas belong to Money::parse; here they are
        // refused. A leading plus is accepted, while Decimal::fromText refuses "+5".
        QVERIFY(!Money::fromDecimalText(u"1,234.50"));
        QVERIFY(!Money::fromDecimalText(u"$5"));
        QVERIFY(!Money::fromDecimalText(u"1234,50"));
        QCOMPARE(Money::fromDecimalText(u"+5.5")->units(), 55000);
    }

    void roundsHalfEven_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("rounded");
        // The step travels through the table as an int, and the test slot casts it back to
        // Money::Step.
        const int cent = int(Money::Step::Cent);
        const int whole = int(Money::Step::Whole);
        // 0.125 is 12.5 cents and goes to the even 12; 0.135 in the next row is 13.5 cents and
        // goes to the even 14. Negative amounts mirror this.
        QTest::newRow("half to even, down") << "0.125" << cent << "0.12";
        QTest::newRow("half to even, up") << "0.135" << cent << "0.14";
        QTest::newRow("over half") << "0.1251" << cent << "0.13";
        QTest::newRow("under half") << "0.1249" << cent << "0.12";
        QTest::newRow("negative half, even") << "-0.125" << cent << "-0.12";
        QTest::newRow("negative half, odd") << "-0.135" << cent << "-0.14";
        QTest::newRow("half a cent to zero") << "0.005" << cent << "0.00";
        QTest::newRow("whole, 2.5") << "2.50" << whole << "2.00";
        QTest::newRow("whole, 3.5") << "3.50" << whole << "4.00";
        // 625.25 is below the half, so it goes down whatever the parity.
        QTest::newRow("whole, 625.25") << "625.25" << whole << "625.00";
    }

    void roundsHalfEven()
    {
        QFETCH(QString, value);
        QFETCH(int, step);
        QFETCH(QString, rounded);
        QCOMPARE(Money::fromDecimalText(value)->rounded(Money::Step(step)).toDecimalText(), rounded);
    }

    // Parts add up exactly; the remainder goes a step at a time where the caller says.
    void splits_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("parts");
        QTest::addColumn<bool>("toFirst");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("expected");
        const int cent = int(Money::Step::Cent);
        // 10,001 cents make 5,000 for each part, and the one cent left over goes to the last.
        QTest::newRow("100.01 in two") << "100.01" << 2 << false << cent << QStringList{"50.00", "50.01"};
        // With whole steps, 101 gives 50 and 50, and the remainder of one unit makes the last part
        // 51.
        QTest::newRow("101.00 in two whole units")
            << "101.00" << 2 << false << int(Money::Step::Whole) << QStringList{"50.00", "51.00"};
        QTest::newRow("0.03 in three") << "0.03" << 3 << false << cent << QStringList{"0.01", "0.01", "0.01"};
        QTest::newRow("0.02 in three, first") << "0.02" << 3 << true << cent << QStringList{"0.01", "0.01", "0.00"};
        // Two cents do not reach three parts. ToLast serves the parts at the end, and ToFirst in
        // the row above serves those at the front.
        QTest::newRow("0.02 in three, last") << "0.02" << 3 << false << cent << QStringList{"0.00", "0.01", "0.01"};
        QTest::newRow("10.00 in three") << "10.00" << 3 << true << cent << QStringList{"3.34", "3.33", "3.33"};
        // The remainder has the sign of the total, so the last part is a cent further below zero.
        QTest::newRow("negative") << "-100.01" << 2 << false << cent << QStringList{"-50.00", "-50.01"};
        // The total is not a whole number of cents. The last part gets a full cent and the odd
        // 0.005 goes to the part before it, so nothing is rounded away.
        QTest::newRow("between cents") << "0.015" << 2 << false << cent << QStringList{"0.005", "0.01"};
        QTest::newRow("one part") << "7.77" << 1 << false << cent << QStringList{"7.77"};
        QTest::newRow("zero") << "0" << 4 << false << cent << QStringList{"0.00", "0.00", "0.00", "0.00"};
    }

    void splits()
    {
        QFETCH(QString, total);
        QFETCH(int, parts);
        QFETCH(bool, toFirst);
        QFETCH(int, step);
        QFETCH(QStringList, expected);
        // The local amount hides the helper function of the same name inside this slot.
        const Money amount = *Money::fromDecimalText(total);
        const QList<Money> split = amount.split(parts, toFirst ? Money::Remainder::ToFirst : Money::Remainder::ToLast, Money::Step(step));
        QCOMPARE(texts(split), expected);
        Money sum;
        for (const Money &part : split)
            sum += part;
        // The sum is compared exactly. A split that lost or invented a unit would fail here even
        // if the table were wrong in the same way.
        QCOMPARE(sum, amount);
    }

    void splitIntoNoPartsIsRefused()
    {
        // Zero parts would leave the amount nowhere to go, so the call has to throw instead of
        // returning an empty list.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, amount("5").split(0, Money::Remainder::ToLast));
    }

    // Multiplying rounds once, at the end.
    void multiplies_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("product");
        const int cent = int(Money::Step::Cent);
        QTest::newRow("sales tax") << "100.00" << "0.0725" << cent << "7.25";
        // The exact product is 0.728625, and 72.8625 cents round to 73.
        QTest::newRow("sales tax, half-even") << "10.05" << "0.0725" << cent << "0.73";
        // The product 4.375 is a true tie at 437.5 cents and goes to the even 438.
        QTest::newRow("quantity") << "1.25" << "3.5" << cent << "4.38";
        QTest::newRow("negative") << "-10.05" << "0.0725" << cent << "-0.73";
        // The same product as above kept to ten-thousandths: 7,286.25 units round to 7,286.
        QTest::newRow("to ten-thousandths") << "10.05" << "0.0725" << int(Money::Step::TenThousandth) << "0.7286";
        QTest::newRow("zero rate") << "10.05" << "0" << cent << "0.00";
    }

    void multiplies()
    {
        QFETCH(QString, value);
        QFETCH(QString, rate);
        QFETCH(int, step);
        QFETCH(QString, product);
        const std::optional<Rate> r = Rate::parse(rate, QLocale::c());
        QVERIFY(r);
        QCOMPARE(amount(qPrintable(value)).times(*r, Money::Step(step)).toDecimalText(), product);
    }

    void multipliesByFractionsAndCounts()
    {
        // A third of 33.33 is 11.11, not 11.109999.
        QCOMPARE(amount("33.33").times(Rate::ratio(1, 3)).toDecimalText(), QStringLiteral("11.11"));
        // Half of an amount to the whole unit, halves to the even unit.
        QCOMPARE(amount("1250.50").times(Rate::ratio(1, 2), Money::Step::Whole).toDecimalText(), QStringLiteral("625.00"));
        QCOMPARE(amount("1251.00").times(Rate::ratio(1, 2), Money::Step::Whole).toDecimalText(), QStringLiteral("626.00"));
        QCOMPARE(amount("101.00").times(Rate::ratio(1, 2), Money::Step::Whole).toDecimalText(), QStringLiteral("50.00"));
        QCOMPARE(amount("19.99").times(3).toDecimalText(), QStringLiteral("59.97"));
        // percent() divides by a hundred, so 7.25 takes 14.50 from 200.00.
        QCOMPARE(amount("200.00").times(Rate::parse(u"7.25", QLocale::c())->percent()).toDecimalText(), QStringLiteral("14.50"));
        // 0.0725 percent of 200.00 is 0.145, which needs the finer step; to cents, the tie would
        // end at 0.14.
        QCOMPARE(amount("200.00").times(Rate::parse(u"0,0725", QLocale(QStringLiteral("de_DE")))->percent(), Money::Step::TenThousandth)
                     .toDecimalText(),
                 QStringLiteral("0.145"));
        QVERIFY(!Rate::parse(u"7,25", QLocale(QStringLiteral("en_US"))));
        // This number would still fit a qint64, yet it is refused: Rate takes fewer digits than
        // that.
        QVERIFY(!Rate::parse(u"1234567890123456789"));
    }

    void overflowIsRaised()
    {
        const Money largest = Money::fromUnits(std::numeric_limits<qint64>::max());
        const Money smallest = Money::fromUnits(std::numeric_limits<qint64>::min());
        QVERIFY_THROWS_EXCEPTION(EMoneyOverflow, largest + Money::fromUnits(1));
        QVERIFY_THROWS_EXCEPTION(EMoneyOverflow, smallest - Money::fromUnits(1));
        // The minimum has no positive counterpart in a qint64, so negating it overflows.
        QVERIFY_THROWS_EXCEPTION(EMoneyOverflow, -smallest);
        QVERIFY_THROWS_EXCEPTION(EMoneyOverflow, largest.times(2));
        QVERIFY_THROWS_EXCEPTION(EMoneyOverflow, largest.times(Rate::ratio(3, 2)));
        // A whole unit is 10,000 ten-thousandths, so the largest value divided by 1,000 is still
        // about ten times too big.
        QVERIFY_THROWS_EXCEPTION(EMoneyOverflow, Money::fromWhole(std::numeric_limits<qint64>::max() / 1000));
        Money kept = largest;
        // A failed += must leave its target as it was, which the next line checks.
        QVERIFY_THROWS_EXCEPTION(EMoneyOverflow, kept += Money::fromCents(1));
        QCOMPARE(kept, largest);
    }

    // The one conversion from floating point.
    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("units");
        // The sum is 0.30000000000000004 as a double; the conversion has to settle on 3,000 units.
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << qint64(3000);
        QTest::newRow("1.005") << 1.005 << qint64(10050);
        QTest::newRow("2.675") << 2.675 << qint64(26750);
        QTest::newRow("negative") << -12.34 << qint64(-123400);
        // Half a unit goes to 0 here, and one and a half units go to 2 in the next row. Neither
        // figure is exact in binary, yet both must behave as the ties they are in decimal.
        QTest::newRow("half a unit to even, 0") << 0.00005 << qint64(0);
        QTest::newRow("half a unit to even, 2") << 0.00015 << qint64(2);
        QTest::newRow("largest numeric(12,2)") << 9999999999.99 << qint64(99999999999900);
        QTest::newRow("NaN") << qQNaN() << kNoAmount;
        QTest::newRow("infinity") << qInf() << kNoAmount;
        // 1e15 would need 1e19 units, and a qint64 ends near 9.22e18.
        QTest::newRow("beyond range") << 1e15 << kNoAmount;
    }

    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(qint64, units);
        const std::optional<Money> m = Money::fromDouble(value);
        if (units == kNoAmount) {
            QVERIFY(!m);
            return;
        }
        QVERIFY(m);
        QCOMPARE(m->units(), units);
    }

    void fromVariant()
    {
        // An integer means whole currency units: 5 becomes 5.00, not five ten-thousandths.
        QCOMPARE(Money::fromVariant(QVariant(qint64(5))), std::optional<Money>(amount("5")));
        QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("12.5"))), std::optional<Money>(amount("12.5")));
        QCOMPARE(Money::fromVariant(QVariant(1.1)), std::optional<Money>(amount("1.1")));
        QCOMPARE(Money::fromVariant(QVariant::fromValue(*Decimal::fromText("-3.10"))), std::optional<Money>(amount("-3.1")));
        QCOMPARE(Money::fromVariant(QVariant::fromValue(amount("2.22"))), std::optional<Money>(amount("2.22")));
        QVERIFY(!Money::fromVariant(QVariant()));
        QVERIFY(!Money::fromVariant(QVariant(QStringLiteral("abc"))));
        // The fifth decimal is not zero, so the conversion refuses instead of rounding silently.
        QVERIFY(!Money::fromVariant(QVariant::fromValue(*Decimal::fromText("0.12345"))));
    }

    void decimalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Decimal keeps the text it was given, so "12.", ".5" and digit strings far beyond a
        // qint64 must come back character for character.
        for (const char *ok : {"0", "-1234.50", "12.", ".5", "0.33333333333333333333", "123456789012345678901234567890", "NaN",
                               "Infinity", "-Infinity"})
            QTest::newRow(ok) << QString::fromLatin1(ok) << true;
        // Refusal is strict: no plus sign, spaces, grouping or exponent, and "nan" fails because
        // the special names depend on case.
        for (const char *bad : {"", "-", ".", "+5", "1,000", " 5", "5 ", "1e5", "nan", "--1", "1.2.3", "$5"})
            QTest::addRow("refused %s", bad) << QString::fromLatin1(bad) << false;
    }

    void decimalText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<Decimal> d = Decimal::fromText(QStringView(text));
        QCOMPARE(bool(d), valid);
        if (valid)
            QCOMPARE(d->toString(), text);
    }

    // Numeric order, whatever the scale; NaN after everything.
    void decimalOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // Scale does not count in the order, although toString keeps 1.50 and 1.5 apart.
        QTest::newRow("scale") << "1.50" << "1.5" << 0;
        QTest::newRow("negative zero") << "-0.00" << "0" << 0;
        // Comparing as text would put "10" before "9.99".
        QTest::newRow("lengths") << "10" << "9.99" << 1;
        QTest::newRow("leading zeros") << "007.1" << "7.10" << 0;
        QTest::newRow("negatives") << "-10" << "-9" << -1;
        QTest::newRow("fractions") << "0.1" << "0.09" << 1;
        QTest::newRow("signs") << "-0.01" << "0" << -1;
        QTest::newRow("infinity") << "Infinity" << "99999999999999999999" << 1;
        QTest::newRow("minus infinity") << "-Infinity" << "-99999999999999999999" << -1;
        QTest::newRow("NaN") << "NaN" << "Infinity" << 1;
        // NaN equals itself here, unlike in floating point. Sorting needs that to have one
        // consistent order.
        QTest::newRow("NaN itself") << "NaN" << "NaN" << 0;
    }

    void decimalOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const Decimal da = *Decimal::fromText(QStringView(a));
        const Decimal db = *Decimal::fromText(QStringView(b));
        QCOMPARE(Decimal::compare(da, db), order);
        // Swapping the operands must flip the sign, so compare has to return exactly -1, 0 or 1.
        QCOMPARE(Decimal::compare(db, da), -order);
        // Grids sort and find cells through QVariant.
        const QPartialOrdering expected = order < 0 ? QPartialOrdering::Less : order > 0 ? QPartialOrdering::Greater
                                                                                         : QPartialOrdering::Equivalent;
        // The expected value is a definite ordering even for NaN; Unordered would mean that
        // QVariant could not compare the two.
        QCOMPARE(QVariant::compare(QVariant::fromValue(da), QVariant::fromValue(db)), expected);
    }

    void decimalAndMoneyConvertInVariants()
    {
        // Must come before the conversions below, since QVariant cannot turn a custom type into a
        // number or string until a converter is registered.
        Decimal::registerConversions();
        const QVariant cell = QVariant::fromValue(*Decimal::fromText("1234.50"));
        QCOMPARE(cell.toDouble(), 1234.5);
        QCOMPARE(cell.toString(), QStringLiteral("1234.5")); // plain number text, as a float showed
        // The value itself keeps its trailing zero; just the string conversion above drops it.
        QCOMPARE(cell.value<Decimal>().toString(), QStringLiteral("1234.50"));
        QCOMPARE(QVariant::fromValue(*Decimal::fromText("-0.00")).toString(), QStringLiteral("0"));
        // Zeros before the decimal point carry value, so trimming must not shorten -120 to -12.
        QCOMPARE(QVariant::fromValue(*Decimal::fromText("-120")).toString(), QStringLiteral("-120"));
        QCOMPARE(QVariant::fromValue(*Decimal::fromText(".50")).toString(), QStringLiteral(".5"));
        // 1234.50 goes up to 1235; rounding half to even would have given 1234.
        QCOMPARE(cell.toLongLong(), qlonglong(1235));
        QCOMPARE(cell.toBool(), true);
        QCOMPARE(cell.value<Decimal>().toMoney(), std::optional<Money>(amount("1234.5")));
        QCOMPARE(QVariant::fromValue(Decimal()).toBool(), false);
        const QVariant money = QVariant::fromValue(amount("-0.1235"));
        QCOMPARE(money.toString(), QStringLiteral("-0.1235"));
        QCOMPARE(QVariant::fromValue(Money::fromCents(150)).toString(), QStringLiteral("1.5"));
        QCOMPARE(money.toDouble(), -0.1235);
        QCOMPARE(money.value<Decimal>().toString(), QStringLiteral("-0.1235"));
        QVERIFY(!Decimal::fromText("NaN")->toMoney());
        QVERIFY(std::isnan(Decimal::fromText("NaN")->toDouble()));
        // Decimal keeps the digits that identify the double, where Money::fromDouble rounds the
        // same sum to 0.30.
        QCOMPARE(Decimal::fromDouble(0.1 + 0.2)->toString(), QStringLiteral("0.30000000000000004"));
        QCOMPARE(Decimal::fromInteger(-42).toString(), QStringLiteral("-42"));
    }
};

} // namespace tst_common_money

QTEST_GUILESS_MAIN(tst_common_money::TestMoney)
#include "tst_money.moc"
