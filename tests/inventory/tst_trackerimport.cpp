// The tracker file's lines: the separator setting, the fields each mapped column takes, the
// model year's blanks, and the lines that stop the import.
#include "inventory/trackerimport.h"

#include <QTest>

namespace tst_trackerimport {

class TestTrackerImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void separators()
    {
        const TTrackerSettings tab = TTrackerSettings::FromSettings(QStringLiteral("TAB"), QStringLiteral("vin, make"),
                                                                    QStringLiteral("12"), QStringLiteral("x"));
        QCOMPARE(SplitTrackerLine(QStringLiteral("1\tFORD\t2004"), tab.Separator),
                 (QStringList{QStringLiteral("1"), QStringLiteral("FORD"), QStringLiteral("2004")}));
        QCOMPARE(tab.InventoryOut, (QStringList{QStringLiteral("VIN"), QStringLiteral("MAKE")}));
        QCOMPARE(tab.FilingId, 12);
        QCOMPARE(tab.AdjusterId, 0);
        const TTrackerSettings bar = TTrackerSettings::FromSettings(QStringLiteral("|"), QString(), QString(), QString());
        QCOMPARE(SplitTrackerLine(QStringLiteral("1| a |"), bar.Separator),
                 (QStringList{QStringLiteral("1"), QStringLiteral(" a "), QString()}));
        QVERIFY(bar.InventoryOut.isEmpty());
        // A longer separator is used as it stands.
        QCOMPARE(SplitTrackerLine(QStringLiteral("1::2"), QStringLiteral("::")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    void yearValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("written");
        QTest::newRow("2004") << QStringLiteral(" 2004 ") << QVariant(2004);
        QTest::newRow("N/A") << QStringLiteral("N/A") << QVariant();
        QTest::newRow("-1") << QStringLiteral("-1") << QVariant();
        QTest::newRow("empty") << QString() << QVariant();
    }
    void yearValues()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, written);
        const TTrackerSettings settings =
            TTrackerSettings::FromSettings(QStringLiteral("|"), QStringLiteral("CTRL_NUM,YEAR"), QString(), QString());
        const auto row = TrackerRowOf({QStringLiteral("INV#"), QStringLiteral("YR")}, {QStringLiteral("77"), field}, settings, nullptr);
        QVERIFY(row);
        QCOMPARE(row->StockNumber, 77);
        QCOMPARE(row->Values.size(), 1);
        QCOMPARE(row->Values.at(0).first, QStringLiteral("YEAR"));
        QCOMPARE(row->Values.at(0).second, written);
    }

    // Five file columns and three names: the first three are written; a name that is not an
    // importable column (the key, the pool, money) is passed over; a blank name skips its field.
    void onlyMappedImportableColumns()
    {
        const TTrackerSettings settings = TTrackerSettings::FromSettings(
            QStringLiteral("|"), QStringLiteral("vin,pool_id,,bid_amt,make"), QString(), QString());
        const QStringList header{QStringLiteral("VIN"), QStringLiteral("POOL"), QStringLiteral("INV#"), QStringLiteral("BID"),
                                 QStringLiteral("MAKE"), QStringLiteral("EXTRA")};
        const auto row = TrackerRowOf(header,
                                      {QStringLiteral(" 1FT "), QStringLiteral("4"), QStringLiteral("55"), QStringLiteral("100"),
                                       QStringLiteral("FORD"), QStringLiteral("x")},
                                      settings, nullptr);
        QVERIFY(row);
        QCOMPARE(row->Values.size(), 2);
        QCOMPARE(row->Values.at(0), (std::pair<QString, QVariant>(QStringLiteral("VIN"), QStringLiteral("1FT"))));
        QCOMPARE(row->Values.at(1), (std::pair<QString, QVariant>(QStringLiteral("MAKE"), QStringLiteral("FORD"))));
        for (const char *refused : {"ID", "POOL_ID", "BID_AMT", "FILING_ID", "SALE_DATE", "vin;drop", "CTRL_NUM"})
            QVERIFY2(!TrackerColumnImportable(QLatin1String(refused)), refused);
        QVERIFY(TrackerColumnImportable(QStringLiteral("lot_row")));
    }

    void linesThatStopTheImport_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("error");
        QTest::newRow("no INV#") << QStringList{QStringLiteral("VIN")} << QStringList{QStringLiteral("1")}
                                 << QStringLiteral("The tracker file has no column \"INV#\".");
        QTest::newRow("short line") << QStringList{QStringLiteral("INV#"), QStringLiteral("VIN"), QStringLiteral("MAKE")}
                                    << QStringList{QStringLiteral("5"), QStringLiteral("1FT")}
                                    << QStringLiteral("The line of stock # 5 has 2 fields where 3 are mapped.");
        QTest::newRow("bad stock") << QStringList{QStringLiteral("INV#")} << QStringList{QStringLiteral("A12")}
                                   << QStringLiteral("\"A12\" is not a stock number.");
    }
    void linesThatStopTheImport()
    {
        QFETCH(QStringList, header);
        QFETCH(QStringList, fields);
        QFETCH(QString, error);
        const TTrackerSettings settings =
            TTrackerSettings::FromSettings(QStringLiteral("|"), QStringLiteral("CLAIM_NUM,VIN,MAKE"), QString(), QString());
        QString why;
        QVERIFY(!TrackerRowOf(header, fields, settings, &why));
        QCOMPARE(why, error);
    }
};

} // namespace tst_trackerimport

QTEST_GUILESS_MAIN(tst_trackerimport::TestTrackerImport)
#include "tst_trackerimport.moc"
