// The check-in barcode rules: a paper title's fixed columns, the VIN or own vehicle label a
// check-in scan stands for in each mode, and the "VIN starts at position" values.
#include "inventory/checkinrules.h"

#include <QTest>

namespace tst_checkinrules {

// Feeds fixed texts to plain functions and compares what comes back, with no database or other
// set-up, so the slots can run in any order. Decoding a title, choosing the lookup text of a scan
// and reading the start position are checked apart from each other; checkInCodes passes the start
// position in as a number.
class TestCheckInRules : public QObject
{
    Q_OBJECT

private:
    // A title code: VIN (20), year, make (13), model (9), body (9), mileage (6), 17 unused, title #.
    static QString titleCode()
    {
        // The padding is part of the code, as fields are found by position alone. They end at 20,
        // 24, 37, 46, 55, 61, 78 and 88.
        return QStringLiteral("1FTRX18W1XKA12345   ") + QStringLiteral("1999") + QStringLiteral("FORD         ")
               + QStringLiteral("F150     ") + QStringLiteral("PICKUP   ") + QStringLiteral("087654")
               + QStringLiteral("xxxxxxxxxxxxxxxxx") + QStringLiteral("T123456789");
    }

private Q_SLOTS:
    void titleBarcode()
    {
        const QString full = titleCode();
        // Guards the sample itself: a space too few in one literal would shift the fields after it
        // and fail the checks below for the wrong reason.
        QCOMPARE(full.size(), 88);
        const TTitleBarcode all = DecodeTitleBarcode(full);
        // Fields come back at full width with their padding, so a caller that wants the bare VIN
        // has to trim it.
        QCOMPARE(all.Vin, QStringLiteral("1FTRX18W1XKA12345   "));
        QCOMPARE(all.Year, QStringLiteral("1999"));
        QCOMPARE(all.Make, QStringLiteral("FORD         "));
        QCOMPARE(all.Model, QStringLiteral("F150     "));
        QCOMPARE(all.BodyType, QStringLiteral("PICKUP   "));
        QCOMPARE(all.Mileage, QStringLiteral("087654"));
        QCOMPARE(all.TitleNum, QStringLiteral("T123456789"));

        // 61 characters reach the mileage; the title number stays empty.
        const TTitleBarcode shortCode = DecodeTitleBarcode(full.left(61));
        QCOMPARE(shortCode.Mileage, QStringLiteral("087654"));
        QCOMPARE(shortCode.BodyType, QStringLiteral("PICKUP   "));
        QVERIFY(shortCode.TitleNum.isEmpty());

        // Longer codes and the scanner's line break change nothing.
        QCOMPARE(DecodeTitleBarcode(full + QStringLiteral("EXTRA\r\n")).TitleNum, QStringLiteral("T123456789"));
        // A code that stops inside a field gives the part it has.
        QCOMPARE(DecodeTitleBarcode(full.left(22)).Year, QStringLiteral("19"));
        QVERIFY(DecodeTitleBarcode(QString()).Vin.isEmpty());
    }

    void checkInCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("titleMode");
        // Counted from 1, not 0.
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("lookup");
        const QString eighteen = QStringLiteral("I1FTRX18W1XKA12345");
        QTest::newRow("18 at 2") << eighteen << false << 2 << QStringLiteral("1FTRX18W1XKA12345");
        QTest::newRow("18 at 1") << eighteen << false << 1 << QStringLiteral("I1FTRX18W1XKA1234");
        QTest::newRow("18 at 0 counts as 1") << eighteen << false << 0 << QStringLiteral("I1FTRX18W1XKA1234");
        // The start position is not applied to a code of 17 characters; starting at 2 here would
        // cut off the first one.
        QTest::newRow("17 is the VIN") << QStringLiteral("1FTRX18W1XKA12345") << false << 2
                                       << QStringLiteral("1FTRX18W1XKA12345");
        QTest::newRow("short code is the VIN") << QStringLiteral(" 12AB ") << false << 2 << QStringLiteral("12AB");
        QTest::newRow("line break of the scanner") << eighteen + QStringLiteral("\r\n") << false << 2
                                                   << QStringLiteral("1FTRX18W1XKA12345");
        // An own label has 12 characters and begins with 30, 42 or 43. The other ten are the
        // number without its leading zeros: 0000012345 gives 12345, while 0000100200 keeps its
        // inner zeros as 100200.
        QTest::newRow("own label 30") << QStringLiteral("300000012345") << false << 2 << QStringLiteral("12345");
        QTest::newRow("own label 42") << QStringLiteral("420000000007") << false << 2 << QStringLiteral("7");
        QTest::newRow("own label 43") << QStringLiteral("430000100200") << false << 2 << QStringLiteral("100200");
        // Prefix and length must both fit. This code has the length but not the prefix, the next
        // one the prefix but only 11 characters; both are looked up unchanged.
        QTest::newRow("31 is a VIN") << QStringLiteral("310000012345") << false << 2 << QStringLiteral("310000012345");
        QTest::newRow("30 of 11 characters is a VIN") << QStringLiteral("30000012345") << false << 2
                                                      << QStringLiteral("30000012345");
        // Title mode takes up to 17 characters from the start position, whatever the length of the
        // code, so the year and make behind the VIN fall away.
        QTest::newRow("title mode at 1") << QStringLiteral("1FTRX18W1XKA12345   1999FORD") << true << 1
                                         << QStringLiteral("1FTRX18W1XKA12345");
        QTest::newRow("title mode at 3") << QStringLiteral("XX1FTRX18W1XKA12345") << true << 3
                                         << QStringLiteral("1FTRX18W1XKA12345");
        QTest::newRow("title mode has no label rule") << QStringLiteral("300000012345") << true << 1
                                                      << QStringLiteral("300000012345");
        QTest::newRow("title mode short code") << QStringLiteral("ABC") << true << 1 << QStringLiteral("ABC");
        // Position 5 lies behind the three characters, so the result is empty and not the whole
        // code.
        QTest::newRow("title mode past the end") << QStringLiteral("ABC") << true << 5 << QString();
    }

    void checkInCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, titleMode);
        QFETCH(int, start);
        QFETCH(QString, lookup);
        QCOMPARE(CheckInLookupText(code, titleMode, start), lookup);
    }

    void vinPositions()
    {
        // Reading a stored setting never fails: blanks around the number are ignored, and text
        // that is no number counts as 1.
        QCOMPARE(VinStartFromSetting(QStringLiteral("2")), 2);
        QCOMPARE(VinStartFromSetting(QStringLiteral(" 3 ")), 3);
        QCOMPARE(VinStartFromSetting(QStringLiteral("two")), 1);
        QCOMPARE(VinStartFromSetting(QString()), 1);
        // The check of a value is stricter than the reading: empty text is refused here, though
        // VinStartFromSetting turns it into 1. Zero, negative numbers and digits followed by
        // letters are refused as well.
        QVERIFY(IsValidVinStart(QStringLiteral("1")));
        QVERIFY(IsValidVinStart(QStringLiteral("12")));
        QVERIFY(!IsValidVinStart(QStringLiteral("0")));
        QVERIFY(!IsValidVinStart(QStringLiteral("-2")));
        QVERIFY(!IsValidVinStart(QStringLiteral("2a")));
        QVERIFY(!IsValidVinStart(QString()));
    }
};

} // namespace tst_checkinrules

QTEST_GUILESS_MAIN(tst_checkinrules::TestCheckInRules)
#include "tst_checkinrules.moc"
