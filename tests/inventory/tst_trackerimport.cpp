// The tracker file's lines: the separator setting, the fields each mapped column takes, the
// model year's blanks, and the lines that stop the import.
#include "inventory/trackerimport.h"

#include <QTest>

namespace tst_trackerimport {

namespace {

// Columns of the vehicle table as the database names them.
const QStringList kTable = {QStringLiteral("id"),       QStringLiteral("pool_id"),  QStringLiteral("ctrl_num"),
                            QStringLiteral("vin"),      QStringLiteral("year"),     QStringLiteral("make"),
                            QStringLiteral("color"),    QStringLiteral("owner"),    QStringLiteral("type"),
                            QStringLiteral("class"),    QStringLiteral("mileage_current"), QStringLiteral("acv"),
                            QStringLiteral("loss_date"), QStringLiteral("insurance_ctrl_num")};

// The row's columns and values as "COLUMN=value" ("COLUMN=null" for an emptied column).
QStringList written(const TTrackerRow &row)
{
    QStringList result;
    // The row's order is kept, so the expected lists check the order of the columns too. A null
    // value means the column is emptied, which differs from a column that is not in the row at
    // all.
    for (const auto &[column, value] : row.Values)
        result << column + u'=' + (value.isNull() ? QStringLiteral("null") : value.toString());
    return result;
}

} // namespace

class TestTrackerImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void separators()
    {
        // The word TAB stands for the tab character. Mapped names are trimmed and put in capitals,
        // so "vin, make" gives VIN and MAKE, and a key that is not a number, here "x", becomes 0.
        const TTrackerSettings tab = TTrackerSettings::FromSettings(QStringLiteral("TAB"), QStringLiteral("vin, make"),
                                                                    QStringLiteral("12"), QStringLiteral("x"));
        QCOMPARE(SplitTrackerLine(QStringLiteral("1\tFORD\t2004"), tab.Separator),
                 (QStringList{QStringLiteral("1"), QStringLiteral("FORD"), QStringLiteral("2004")}));
        QCOMPARE(tab.InventoryOut, (QStringList{QStringLiteral("VIN"), QStringLiteral("MAKE")}));
        QCOMPARE(tab.FilingId, 12);
        QCOMPARE(tab.AdjusterId, 0);
        const TTrackerSettings bar = TTrackerSettings::FromSettings(QStringLiteral("|"), QString(), QString(), QString());
        // Splitting keeps the blanks round a field and the empty field after a closing separator:
        // "1| a |" has three fields. Trimming comes later, when the row is made.
        QCOMPARE(SplitTrackerLine(QStringLiteral("1| a |"), bar.Separator),
                 (QStringList{QStringLiteral("1"), QStringLiteral(" a "), QString()}));
        // An empty mapping means no names, not one blank name, which would count as a mapped
        // field.
        QVERIFY(bar.InventoryOut.isEmpty());
        // A longer separator is used as it stands.
        QCOMPARE(SplitTrackerLine(QStringLiteral("1::2"), QStringLiteral("::")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    void yearValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("written");
        // The field is trimmed before it is read as a number.
        QTest::newRow("2004") << QStringLiteral(" 2004 ") << QVariant(2004);
        // This and the next two rows are the ways a file says that the year is unknown; each of
        // them empties the column.
        QTest::newRow("N/A") << QStringLiteral("N/A") << QVariant();
        QTest::newRow("-1") << QStringLiteral("-1") << QVariant();
        QTest::newRow("empty") << QString() << QVariant();
    }
    void yearValues()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, written);
        // The blank name before the comma uses up the stock number's field, so YEAR takes the
        // second one.
        const TTrackerSettings settings =
            TTrackerSettings::FromSettings(QStringLiteral("|"), QStringLiteral(",YEAR"), QString(), QString());
        // The header serves to find INV#; the other columns go by position, which is why a field
        // headed YR can fill YEAR. No error text is wanted here, so null is passed for it.
        const auto row =
            TrackerRowOf({QStringLiteral("INV#"), QStringLiteral("YR")}, {QStringLiteral("77"), field}, settings, kTable, nullptr);
        QVERIFY(row);
        QCOMPARE(row->StockNumber, 77);
        // An unknown year is still an entry in the row, with a null value; leaving it out would
        // keep the vehicle's old year.
        QCOMPARE(row->Values.size(), 1);
        QCOMPARE(row->Values.at(0).first, QStringLiteral("YEAR"));
        QCOMPARE(row->Values.at(0).second, written);
    }

    // The n-th name takes the n-th field, a blank name skipping its own field; any column the
    // vehicle table has is written, never the vehicle's key or pool, and a name the table does
    // not have is passed over; fields past the names are not written.
    void mappedColumns_data()
    {
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("expected");
        // INV# comes first in this header and in the others of this table, and the VIN has blanks
        // round it to show the trimming.
        const QStringList header{QStringLiteral("INV#"), QStringLiteral("VIN"), QStringLiteral("YR"), QStringLiteral("MAKE")};
        const QStringList fields{QStringLiteral("55"), QStringLiteral(" 1FT "), QStringLiteral("2004"), QStringLiteral("FORD")};
        QTest::newRow("leading blank name skips the first field")
            << QStringLiteral(",VIN,YEAR,MAKE") << header << fields
            << QStringList{QStringLiteral("VIN=1FT"), QStringLiteral("YEAR=2004"), QStringLiteral("MAKE=FORD")};
        // The second blank name uses up 2004, so MAKE still takes the fourth field.
        QTest::newRow("blank name in the middle")
            << QStringLiteral(",VIN,,MAKE") << header << fields << QStringList{QStringLiteral("VIN=1FT"), QStringLiteral("MAKE=FORD")};
        // Five fields for three names: "a" and "b" are dropped without an error, unlike a line
        // with too few fields. The stock number is written as CTRL_NUM because the mapping names
        // it, besides being read through INV#.
        QTest::newRow("three names of five fields")
            << QStringLiteral("ctrl_num,vin,year") << QStringList{header} + QStringList{QStringLiteral("A"), QStringLiteral("B")}
            << QStringList{fields} + QStringList{QStringLiteral("a"), QStringLiteral("b")}
            << QStringList{QStringLiteral("CTRL_NUM=55"), QStringLiteral("VIN=1FT"), QStringLiteral("YEAR=2004")};
        // Amounts and dates come through with the file's own spelling, such as "1500.50" and
        // "03/02/2026".
        QTest::newRow("descriptive columns")
            << QStringLiteral(",OWNER,TYPE,CLASS,MILEAGE_CURRENT,ACV,LOSS_DATE,INSURANCE_CTRL_NUM")
            << QStringList{QStringLiteral("INV#"), QStringLiteral("O"), QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("M"),
                           QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("I")}
            << QStringList{QStringLiteral("7"), QStringLiteral("Ann Lee"), QStringLiteral("SUV"), QStringLiteral("B"),
                           QStringLiteral("48200"), QStringLiteral("1500.50"), QStringLiteral("03/02/2026"), QStringLiteral("X-9")}
            << QStringList{QStringLiteral("OWNER=Ann Lee"), QStringLiteral("TYPE=SUV"), QStringLiteral("CLASS=B"),
                           QStringLiteral("MILEAGE_CURRENT=48200"), QStringLiteral("ACV=1500.50"), QStringLiteral("LOSS_DATE=03/02/2026"),
                           QStringLiteral("INSURANCE_CTRL_NUM=X-9")};
        // ID and POOL_ID are in the table's list and are still refused, so a file cannot move a
        // vehicle to another key or pool. They use up their fields all the same: YEAR takes the
        // third, not the first.
        QTest::newRow("key and pool are not written")
            << QStringLiteral("ID,POOL_ID,YEAR,MAKE") << header << fields
            << QStringList{QStringLiteral("YEAR=2004"), QStringLiteral("MAKE=FORD")};
        // The name must match a column of the table as a whole, so "vin;drop" is passed over and
        // not cut down to VIN. The table's names are in small letters and the mapped ones in
        // capitals, so the match ignores case.
        QTest::newRow("names the table does not have")
            << QStringLiteral("ctrl_num,vin;drop,no_such_column,make") << header << fields
            << QStringList{QStringLiteral("CTRL_NUM=55"), QStringLiteral("MAKE=FORD")};
        // A field of blanks and an empty field both give null, for a text column as for the year.
        QTest::newRow("an empty field empties its column")
            << QStringLiteral(",vin,year,make") << header
            << QStringList{QStringLiteral("55"), QStringLiteral("  "), QString(), QStringLiteral("FORD")}
            << QStringList{QStringLiteral("VIN=null"), QStringLiteral("YEAR=null"), QStringLiteral("MAKE=FORD")};
    }
    void mappedColumns()
    {
        QFETCH(QString, mapping);
        QFETCH(QStringList, header);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, expected);
        // The fields are passed already split, so the separator set here has no effect on the
        // result.
        const TTrackerSettings settings = TTrackerSettings::FromSettings(QStringLiteral("|"), mapping, QString(), QString());
        QString error;
        const auto row = TrackerRowOf(header, fields, settings, kTable, &error);
        QVERIFY2(row, qPrintable(error));
        // The stock number is read from the INV# field whether or not the mapping writes it to a
        // column.
        QCOMPARE(row->StockNumber, fields.value(0).toLongLong());
        QCOMPARE(written(*row), expected);
    }

    void linesThatStopTheImport_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("error");
        // This line also has fewer fields than the mapping has names, yet the missing column is
        // what is reported: the header is checked first.
        QTest::newRow("no INV#") << QStringList{QStringLiteral("VIN")} << QStringList{QStringLiteral("1")}
                                 << QStringLiteral("The tracker file has no column \"INV#\".");
        // The mapping below has three names and CLAIM_NUM is not in the table, so the fields are
        // counted against all the names, including those that would be passed over.
        QTest::newRow("short line") << QStringList{QStringLiteral("INV#"), QStringLiteral("VIN"), QStringLiteral("MAKE")}
                                    << QStringList{QStringLiteral("5"), QStringLiteral("1FT")}
                                    << QStringLiteral("The line of stock # 5 has 2 fields where 3 are mapped.");
        // One field where three are mapped, but the stock number is checked before the count, so
        // the message about the count can name the stock number.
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
        // A line that stops the import gives no row at all, and the reason comes back through the
        // last argument.
        QVERIFY(!TrackerRowOf(header, fields, settings, kTable, &why));
        QCOMPARE(why, error);
    }
};

} // namespace tst_trackerimport

QTEST_GUILESS_MAIN(tst_trackerimport::TestTrackerImport)
#include "tst_trackerimport.moc"
