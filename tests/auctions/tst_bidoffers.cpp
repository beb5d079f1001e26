// The amounts a console offers above the current bid and the recovery it shows; amounts and
// bids as the sale-day windows read them from what a clerk types.
#include "auctions/auctionamounts.h"
#include "auctions/bidoffers.h"
#include "common/decimal.h"

#include <QLocale>
#include <QTest>

namespace tst_bidoffers {

// Most checks come in pairs: a _data function fills a table, and the function of the same name
// runs once per row, with QTEST comparing a result to the named column of that row. The amounts go
// in as whole dollars, cents or typed text, depending on the function under test, so mind the unit
// when adding a row.
class TestBidOffers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Grouping commas and the decimal point are read and written by the default locale, so it is
    // fixed here instead of being taken from the machine that runs the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Qt Test calls this after each data row. Without it the de_DE row of typedAmount would leave
    // its notation behind for the tests that follow.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void roundBid_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("round");
        // The rows agree with adding 51 and rounding to the nearest hundred, a tie going to the
        // even hundred: 1199 + 51 = 1250 ties down to 1200, while 1299 + 51 = 1350 ties up to
        // 1400.
        QTest::newRow("half down to the even hundred") << qint64(1199) << qint64(1200);
        QTest::newRow("just above a half") << qint64(1250) << qint64(1300);
        QTest::newRow("half up to the even hundred") << qint64(1299) << qint64(1400);
        // A bid already on a hundred must move on: 1200 + 51 = 1251, which rounds to 1300, so the
        // offer is above the current bid.
        QTest::newRow("on a hundred") << qint64(1200) << qint64(1300);
        QTest::newRow("nothing yet") << qint64(0) << qint64(100);
        QTest::newRow("51 short of a hundred: that hundred") << qint64(1149) << qint64(1200);
    }
    void roundBid()
    {
        QFETCH(qint64, amount);
        QTEST(TBidOffers::RoundBid(amount), "round");
    }

    // The offers are whole dollars on top of the same current bid: 1250 gives 1260, 1275 and 1300
    // for the splits. Round lands on 1300 too, the same answer RoundBid gives for 1250.
    void offersAbove()
    {
        const TBidOffers offers = TBidOffers::Above(1250);
        QCOMPARE(offers.Split10, 1260);
        QCOMPARE(offers.Split25, 1275);
        QCOMPARE(offers.Split50, 1300);
        QCOMPARE(offers.Plus250, 1500);
        QCOMPARE(offers.Plus1000, 2250);
        QCOMPARE(offers.Round, 1300);
    }

    void recovery_data()
    {
        QTest::addColumn<qint64>("amountCents");
        QTest::addColumn<qint64>("acvCents");
        QTest::addColumn<QString>("text");
        QTest::newRow("share of the ACV") << qint64(450000) << qint64(1000000) << "45.0%";
        QTest::newRow("above the ACV, thousands") << qint64(2500000) << qint64(200000) << "1,250.0%";
        // An ACV of 100 cents, one dollar, counts as no value and shows 0.0%. The next row, one
        // cent more, is divided as usual: 100 / 101 is 99.0%.
        QTest::newRow("ACV of 1") << qint64(450000) << qint64(100) << "0.0%";
        QTest::newRow("ACV just above 1") << qint64(100) << qint64(101) << "99.0%";
        QTest::newRow("no ACV") << qint64(450000) << qint64(0) << "0.0%";
        // Exactly halfway: in floating point 29 / 400 * 100 is 7.2499999..., which showed 7.2%.
        QTest::newRow("half a tenth goes up") << qint64(2900) << qint64(40000) << "7.3%";
        // 1100 / 200000 is 0.55%, again exactly halfway, and it goes up to 0.6%.
        QTest::newRow("half a tenth of a small share") << qint64(1100) << qint64(200000) << "0.6%";
        QTest::newRow("ACV in cents") << qint64(100000) << qint64(123457) << "81.0%";
        QTest::newRow("largest bid") << qint64(100000000000) << qint64(100) << "0.0%";
        // The top of the range still keeps its tenth: 100000000000 / 300 is 333333333.33 times the
        // ACV, so 33,333,333,333.3%.
        QTest::newRow("largest bid, small ACV") << qint64(100000000000) << qint64(300) << "33,333,333,333.3%";
    }
    void percentText_data()
    {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("text");
        // 12.35 is 12.3499999... in floating point, which showed 12.3%.
        QTest::newRow("half a tenth goes up") << "12.35" << "12.4%";
        QTest::newRow("below half a tenth") << "12.34" << "12.3%";
        QTest::newRow("thousands") << "1250.05" << "1,250.1%";
        QTest::newRow("no sale yet") << "" << "0.0%";
        // Halves go away from zero, so -0.05 becomes -0.1 and not 0.0.
        QTest::newRow("negative") << "-0.05" << "-0.1%";
    }
    void percentText()
    {
        QFETCH(QString, percent);
        QTEST(PercentText(percent), "text");
    }

    // Both columns are cents, so the rows can hold an ACV that is no whole dollar, such as
    // 1234.57.
    void recovery()
    {
        QFETCH(qint64, amountCents);
        QFETCH(qint64, acvCents);
        QTEST(RecoveryText(Money::fromCents(amountCents), Money::fromCents(acvCents)), "text");
    }

    // A typed amount is read exactly or refused with the reason; empty is no amount.
    void typedAmount_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("amount"); // decimal text, empty for none
        QTest::addColumn<QString>("error");
        QTest::newRow("plain") << "en_US" << "1234.57" << "1234.57" << "";
        QTest::newRow("as shown") << "en_US" << " 1,234.57 " << "1234.57" << "";
        QTest::newRow("largest") << "en_US" << "9,999,999,999.99" << "9999999999.99" << "";
        QTest::newRow("empty is none") << "en_US" << "  " << "" << "";
        QTest::newRow("three decimals refused, not rounded") << "en_US" << "12.345" << "" << "Amount: \"12.345\" has more than 2 decimals.";
        QTest::newRow("letters") << "en_US" << "12a" << "" << "Amount: \"12a\" is not an amount.";
        // One cent above the largest row is already refused, and the limit in the message is
        // written with the locale's grouping.
        QTest::newRow("too large") << "en_US" << "10000000000" << "" << "Amount: \"10000000000\" is larger than 9,999,999,999.99.";
        QTest::newRow("workstation notation") << "de_DE" << "1.234,57" << "1234.57" << "";
    }
    void typedAmount()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, amount);
        QFETCH(QString, error);
        QLocale::setDefault(QLocale(locale));
        // The message starts out filled so that the rows expecting an empty error prove that
        // TypedAmount clears it on success.
        QString message = QStringLiteral("left over");
        const std::optional<Money> read = TypedAmount(typed, QStringLiteral("Amount"), &message);
        // Empty input and refused input both give no amount; only the message compared next tells
        // them apart.
        QCOMPARE(read ? read->toDecimalText() : QString(), amount);
        QCOMPARE(message, error);
    }

    // Console bids are whole dollars: what is no whole amount is no bid; Bid For rounds to the
    // dollar, halves to even.
    void typedBids_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("bid");   // -1: refused
        QTest::addColumn<qint64>("bidFor"); // -1: refused
        QTest::newRow("whole") << "1500" << qint64(1500) << qint64(1500);
        QTest::newRow("as shown") << "1,500.00" << qint64(1500) << qint64(1500);
        // The two readers part here: cents make it no bid at all, while Bid For takes the even
        // neighbour, 1500 for 1500.50 and 1502 for 1501.5 in the next row.
        QTest::newRow("cents") << "1500.50" << qint64(-1) << qint64(1500);
        QTest::newRow("half up to even") << "1501.5" << qint64(-1) << qint64(1502);
        QTest::newRow("largest bid") << "1,000,000,000" << qint64(1000000000) << qint64(1000000000);
        QTest::newRow("letters") << "abc" << qint64(-1) << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1) << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1) << qint64(-1);
    }
    void typedBids()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, bid);
        QFETCH(qint64, bidFor);
        // No value is turned into -1 to match the table, so a row cannot use -1 as a real amount.
        QCOMPARE(TypedBidDollars(typed).value_or(-1), bid);
        QCOMPARE(TypedWholeDollars(typed).value_or(-1), bidFor);
    }

    void amountsOfCells()
    {
        // A cell without a usable amount, null here and the text "lots" below, reads as zero and
        // not as an error.
        QCOMPARE(AmountOf(QVariant()), Money());
        QCOMPARE(AmountOf(QVariant(QStringLiteral("1234.57"))), Money::fromCents(123457));
        QCOMPARE(AmountOf(QVariant::fromValue(*Decimal::fromText(QStringLiteral("10.40")))), Money::fromCents(1040));
        QCOMPARE(AmountOf(QVariant(QStringLiteral("lots"))), Money());
        // The cents are cut off, not rounded: 1234.99 gives 1234.
        QCOMPARE(WholeDollarsOf(Money::fromCents(123499)), 1234);
        // Sums stay exact where floating point drifts: 10.40 three times is 31.20, not 31.200000000000003.
        QCOMPARE(AmountOf(QVariant(10.40)) + AmountOf(QVariant(10.40)) + AmountOf(QVariant(10.40)), Money::fromCents(3120));
        // The short form drops decimals that say nothing: 1500.00 shows as 1500 and 1750.50 as
        // 1750.5, but 0.05 keeps both places.
        QCOMPARE(ShortAmountText(Money::fromWhole(1500)), QStringLiteral("1500"));
        QCOMPARE(ShortAmountText(Money::fromCents(175050)), QStringLiteral("1750.5"));
        QCOMPARE(ShortAmountText(Money::fromCents(5)), QStringLiteral("0.05"));
        QCOMPARE(ShortAmountText(Money()), QStringLiteral("0"));
    }
};

} // namespace tst_bidoffers

// Runs on a QCoreApplication, so no display is needed. The moc file has to be included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_bidoffers::TestBidOffers)
#include "tst_bidoffers.moc"
