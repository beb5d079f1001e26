// The car editor's header rules that need no window: what a VIN decode writes, the duplicate
// question, the buyback pick lists and what executing a buyback asks for.
#include "inventory/carheaderrules.h"

#include <QHash>
#include <QTest>

namespace tst_carheaderrules {

class TestCarHeaderRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vinDecodeColumns_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("columns");
        const QStringList all{"YEAR", "MAKE", "MODEL", "BODY_TYPE", "ENGINE", "TYPE", "CLASS", "TRANSMISSION", "TRIM_LEVEL",
                              "VIN_TYPE", "VIN_CLASS"};
        QTest::newRow("all given") << "2003" << "Accord" << all;
        // The typed year stays; the rest is still filled.
        QStringList noYear = all;
        noYear.removeFirst();
        QTest::newRow("n/a in lower case with a blank") << "n/a " << "Accord" << noYear;
        QTest::newRow("N/A") << "N/A" << "Accord" << noYear;
        // What the decoder does not know of the new VIN is empty, not the old VIN's value.
        QTest::newRow("model unknown") << "2003" << "" << all;
    }

    void vinDecodeColumns()
    {
        QFETCH(QString, year);
        QFETCH(QString, model);
        QFETCH(QStringList, columns);
        const QHash<QString, QString> decoded{{"Model Year", year}, {"Make", "Honda"}, {"Model", model},
                                              {"Vehicle Type", "Passenger Car"}};
        QStringList written;
        for (const auto &[column, value] : VinDecodeColumns([&](const QString &name) { return decoded.value(name); })) {
            written << column;
            if (column == QLatin1String("VIN_TYPE") || column == QLatin1String("TYPE"))
                QCOMPARE(value, QStringLiteral("Passenger Car"));
            if (column == QLatin1String("YEAR"))
                QCOMPARE(value, year);
            if (column == QLatin1String("MODEL") || column == QLatin1String("TRIM_LEVEL"))
                QCOMPARE(value, decoded.value(column == QLatin1String("MODEL") ? QStringLiteral("Model") : QStringLiteral("Trim Level")));
        }
        QCOMPARE(written, columns);
    }

    void duplicateText()
    {
        const QString text = VinDuplicateText({"1042", "CL-7", "Acme Insurance", "Rita Rep", "Ann", "Bob", "01/02/2026",
                                               "01/03/2026"});
        QVERIFY(text.startsWith(QStringLiteral("Duplicate Found:\r\n\r\nStock #   \t: 1042\r\nClaim #   \t: CL-7\r\n")));
        QVERIFY(text.contains(QStringLiteral("Vendor    \t: Acme Insurance\r\nRep.      \t: Rita Rep\r\n")));
        QVERIFY(text.endsWith(QStringLiteral("Call Date \t: 01/03/2026\r\n\r\nDo you really want to proceed?")));
        // A value that looks like a place holder is shown as it is.
        QVERIFY(VinDuplicateText({"%2", "x", "", "", "", "", "", ""}).contains(QStringLiteral("Stock #   \t: %2\r\nClaim #   \t: x")));
    }

    void buybackPickLists_data()
    {
        QTest::addColumn<QString>("pool");
        QTest::addColumn<QString>("qualified");
        QTest::addColumn<QStringList>("picks");
        QTest::newRow("qualified 0") << "5,10,15" << "0" << QStringList{"0"};
        QTest::newRow("qualified 10") << "5,10,15" << "10" << QStringList{"0", "5", "10"};
        QTest::newRow("qualified 15") << "5,10,15" << "15" << QStringList{"0", "5", "10", "15"};
        QTest::newRow("no number") << "5,10,15" << "" << QStringList{"0"};
        QTest::newRow("pool without programs") << "" << "10" << QStringList{"0"};
    }

    void buybackPickLists()
    {
        QFETCH(QString, pool);
        QFETCH(QString, qualified);
        QFETCH(QStringList, picks);
        QCOMPARE(BuybackPickItems(BuybackQualifiedItems(pool), qualified), picks);
    }

    void buybackInstructions()
    {
        const QDateTime now(QDate(2026, 12, 13), QTime(10, 0));
        // Bought three days ago for 1000 with seller program 10 and buyer program 5.
        const TBuyback buyback = BuybackFigures(Money::fromWhole(1000), 10, 5, now.addDays(-3).addSecs(-3600), now);
        QCOMPARE(buyback.Program, 10);
        QCOMPARE(buyback.Days, 3);
        QCOMPARE(buyback.Credit, Money::fromWhole(100));
        QCOMPARE(BuybackInstructions(buyback),
                 QStringLiteral("This is not an Automated Process!\r\n\r\n\r\n1. This vehicle was purchased 3 ago.\r\n\r\n2. "
                                "You need to create a buyer credit transaction for $100.00 = $1000.00 * 10%.\r\n\r\n3. You "
                                "need to create a new assignment under Buyback Seller of your Auction for this car."));
        // Money to four decimals before the percentage.
        const TBuyback rounded = BuybackFigures(*Money::fromDouble(1234.56789), 0, 10, now, now);
        QCOMPARE(rounded.Paid.toDecimalText(), QStringLiteral("1234.5679"));
        QCOMPARE(rounded.Credit.toDecimalText(), QStringLiteral("123.4568"));
        QCOMPARE(BuybackFigures(Money::fromWhole(1000), 0, 0, now, now).Program, 0);
        // A credit of exactly half a cent shows as the cent above, without grouping.
        const TBuyback half = BuybackFigures(*Money::fromDecimalText(u"1234.45"), 10, 0, now, now);
        QVERIFY2(BuybackInstructions(half).contains(QLatin1String("for $123.45 = $1234.45 * 10%.")), qPrintable(BuybackInstructions(half)));
    }

    void dpvPercentPrice_data()
    {
        QTest::addColumn<QString>("acv");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("price");
        QTest::newRow("half down to even") << "12345" << "10" << "1234.00";
        QTest::newRow("2.5 to 2") << "25" << "10" << "2.00";
        QTest::newRow("3.5 to 4") << "35" << "10" << "4.00";
        QTest::newRow("above half") << "12346" << "10" << "1235.00";
        QTest::newRow("no ACV") << "0" << "60" << "0.00";
        QTest::newRow("cents and a fraction of a percent") << "1234.50" << "12.5" << "154.00";
    }
    void dpvPercentPrice()
    {
        QFETCH(QString, acv);
        QFETCH(QString, percent);
        QFETCH(QString, price);
        QCOMPARE(DpvPercentPrice(*Money::fromDecimalText(acv), *Money::fromDecimalText(percent)).toDecimalText(), price);
    }

    void dpvPageVisibility()
    {
        // A sold vehicle without a paid DPV price has no DPV page, unless opened for the price.
        QVERIFY(!DpvPageVisible(1, true, true, false, 0));
        QVERIFY(DpvPageVisible(1, true, true, false, 5));
        QVERIFY(DpvPageVisible(1, true, true, true, 0));
        QVERIFY(DpvPageVisible(1, false, false, false, 0));
        QVERIFY(!DpvPageVisible(1, false, true, false, 0));
        // Only a DPV pool has it.
        QVERIFY(!DpvPageVisible(2, false, false, false, 5));
        QVERIFY(!DpvPageVisible(0, false, false, true, 0));
    }
};

} // namespace tst_carheaderrules

QTEST_GUILESS_MAIN(tst_carheaderrules::TestCarHeaderRules)
#include "tst_carheaderrules.moc"
