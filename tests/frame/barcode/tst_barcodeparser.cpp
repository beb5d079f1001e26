// The families of scanned codes: what each asks for, the id it carries and the messages.
#include "frame/barcode/barcodeparser.h"

#include <QTest>

// Runs ParseBarcode over a table of scanned strings and compares the result field by field. The
// leading one or two characters choose the route, and for most routes the text behind a
// two-character prefix becomes the id. parse_data() fills the table and parse() runs once per row;
// badgeCheck() covers the Check field, which the table leaves out. Declaring the route type as a
// metatype lets the table carry it in a QVariant.
Q_DECLARE_METATYPE(TBarcodeRoute)

namespace tst_barcodeparser {

class TestBarcodeParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        // Each row streams its values in this column order, and the column types must match those
        // fetched in parse().
        QTest::addColumn<QString>("code");
        QTest::addColumn<TBarcodeRoute>("route");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("keys");
        QTest::addColumn<QString>("text");
        using R = TBarcodeRoute;
        QTest::newRow("vendor badge") << "21000012345" << R::Message << qint64(0) << false
                                      << "Vendor Badge: 21000012345.";
        // Nine digits after the prefix form the id: 22 + 000012345 gives 12345.
        QTest::newRow("buyer badge") << "22000012345" << R::BuyerBadge << qint64(12345) << false << "";
        QTest::newRow("badge with its check part") << "220000123459876" << R::BuyerBadge << qint64(12345) << false << "";
        // The id stops after the eleventh character: 22 + 123456789, and the trailing 01234567
        // stays out of it.
        QTest::newRow("badge longer than eleven") << "2212345678901234567" << R::BuyerBadge << qint64(123456789) << false << "";
        QTest::newRow("buyer") << "23000000077" << R::Buyer << qint64(77) << false << "";
        QTest::newRow("other badge") << "29000000001" << R::Message << qint64(0) << false
                                     << "Unknown Badge Type Barcode: 29000000001.";
        QTest::newRow("lone 2") << "2" << R::Message << qint64(0) << false << "Unknown Badge Type Barcode: 2.";
        // The second digit belongs to the prefix, not the id: 35 + 00001234 gives 1234.
        QTest::newRow("sale line 3x") << "3500001234" << R::SaleLineOrLocate << qint64(1234) << false << "";
        // A lone 3 still gets its route, with id 0, where a lone 2 or 4 gives a message.
        QTest::newRow("lone 3") << "3" << R::SaleLineOrLocate << qint64(0) << false << "";
        QTest::newRow("vehicle label") << "4000001234" << R::CarEditorOrLocate << qint64(1234) << false << "";
        QTest::newRow("41") << "4100000042" << R::Locate << qint64(42) << false << "";
        QTest::newRow("46") << "4600000042" << R::Locate << qint64(42) << false << "";
        // 42 and 43 share one route; the Keys flag alone tells them apart.
        QTest::newRow("pickup with keys") << "4200000042" << R::PickedUp << qint64(42) << true << "";
        QTest::newRow("pickup without keys") << "4300000042" << R::PickedUp << qint64(42) << false << "";
        QTest::newRow("bid entry") << "4400000042" << R::BidEntry << qint64(42) << false << "";
        QTest::newRow("off lot") << "4500000042" << R::MarkOffLot << qint64(42) << false << "";
        QTest::newRow("47 as 3") << "4700000042" << R::SaleLineOrLocate << qint64(42) << false << "";
        QTest::newRow("48 does nothing") << "4800000042" << R::Nothing << qint64(0) << false << "";
        QTest::newRow("row and slot") << "4900000042" << R::SetRowSlot << qint64(42) << false << "";
        QTest::newRow("4 and a letter") << "4X00000042" << R::Message << qint64(0) << false
                                        << "Unknown Vehicle Label Type Barcode: 4X00000042.";
        QTest::newRow("lone 4") << "4" << R::Message << qint64(0) << false << "Unknown Vehicle Label Type Barcode: 4.";
        QTest::newRow("charge pickup") << "5000000311" << R::InternalChargePickup << qint64(311) << false << "";
        QTest::newRow("charge delivery") << "5100000311" << R::InternalChargeDelivery << qint64(311) << false << "";
        QTest::newRow("other 5x") << "5200000311" << R::Message << qint64(0) << false
                                  << "Unknown Vehicle Label Type Barcode: 5200000311.";
        QTest::newRow("unknown family") << "9912" << R::Message << qint64(0) << false << "Unknown Barcode Type: 9912.";
        QTest::newRow("letters") << "AB12" << R::Message << qint64(0) << false << "Unknown Barcode Type: AB12.";
        QTest::newRow("non-numeric id") << "41ABC" << R::Locate << qint64(0) << false << "";
        // The id text "1 OR 1=1" must convert as a whole: the result is 0, not its leading 1.
        QTest::newRow("SQL as id") << "411 OR 1=1" << R::Locate << qint64(0) << false << "";
        // Thirty nines exceed the qint64 maximum of about 9.2e18, so the id falls back to 0
        // instead of wrapping.
        QTest::newRow("id past 64 bits") << "41" + QString(30, u'9') << R::Locate << qint64(0) << false << "";
        QTest::newRow("empty") << "" << R::Nothing << qint64(0) << false << "";
    }

    void parse()
    {
        QFETCH(QString, code);
        QFETCH(TBarcodeRoute, route);
        QFETCH(qint64, id);
        QFETCH(bool, keys);
        QFETCH(QString, text);
        const TBarcode barcode = ParseBarcode(code);
        QCOMPARE(barcode.Route, route);
        QCOMPARE(barcode.Id, id);
        QCOMPARE(barcode.Keys, keys);
        QCOMPARE(barcode.Text, text);
    }

    // A badge hands its five-digit check part to the readers, which compare it with the stored one.
    void badgeCheck()
    {
        // 22 + 000001234 + 00567: the five digits after the nine-digit id give 567.
        QCOMPARE(ParseBarcode(QStringLiteral("2200000123400567")).Check, 567);
        // -1 means no usable check part: it is absent here and holds a letter in the next case.
        QCOMPARE(ParseBarcode(QStringLiteral("22000001234")).Check, -1);
        QCOMPARE(ParseBarcode(QStringLiteral("220000012340056X")).Check, -1);
        QCOMPARE(ParseBarcode(QStringLiteral("23000000077")).Check, -1);
    }
};

} // namespace tst_barcodeparser

QTEST_APPLESS_MAIN(tst_barcodeparser::TestBarcodeParser)
#include "tst_barcodeparser.moc"
