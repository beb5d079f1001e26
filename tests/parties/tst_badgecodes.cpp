// The codes on badge cards and paper badges, and what a reader takes from a scanned card.
#include "parties/badgecodes.h"

#include <QLocale>
#include <QTest>

namespace tst_badgecodes {

// Pins the digit layout of the badge codes by comparing whole strings, then reads cards back,
// damaged ones included. Id and check are taken from fixed positions independently, so one can be
// unreadable while the other still counts. An unreadable id gives 0 and an unreadable check gives
// -1.
class TestBadgeCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cardBarcode()
    {
        // Two digits of prefix, nine of id and five of check: 21, 000001234, 00567.
        QCOMPARE(BadgeCodes::CardBarcode(QStringLiteral("21"), 1234, 567), QStringLiteral("2100000123400567"));
        QCOMPARE(BadgeCodes::CardBarcode(QStringLiteral("22"), 7, 0), QStringLiteral("2200000000700000"));
    }

    void reading_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("check");
        QTest::newRow("card") << "2200000123400567" << qint64(1234) << 567;
        QTest::newRow("letters in the id") << "22000A0123400567" << qint64(0) << 567;
        QTest::newRow("letters in the check") << "220000012340056X" << qint64(1234) << -1;
        // The 005 left over is a number, but a check part shorter than five digits does not count.
        QTest::newRow("check cut short") << "22000001234005" << qint64(1234) << -1;
        QTest::newRow("no id at all") << "22" << qint64(0) << -1;
        // A plain number conversion would accept -00001234, so the sign has to be ruled out
        // separately.
        QTest::newRow("sign in the id") << "22-00001234" << qint64(0) << -1;
    }

    void reading()
    {
        QFETCH(QString, code);
        QFETCH(qint64, id);
        QFETCH(int, check);
        QCOMPARE(BadgeCodes::BadgeId(code), id);
        QCOMPARE(BadgeCodes::BadgeCheck(code), check);
    }

    // A card whose check part is not the badge's stored check number is invalid.
    void checkMatches()
    {
        const QString card = BadgeCodes::CardBarcode(QStringLiteral("22"), 1234, 567);
        QVERIFY(BadgeCodes::CheckMatches(card, 567));
        QVERIFY(!BadgeCodes::CheckMatches(card, 568));
        QVERIFY(!BadgeCodes::CheckMatches(QStringLiteral("220000012340056X"), 567));
        QVERIFY(!BadgeCodes::CheckMatches(QStringLiteral("2200000123400000"), -1));
    }

    void paperBadge()
    {
        QCOMPARE(BadgeCodes::PaddleText(QStringLiteral("7")), QStringLiteral("007"));
        QCOMPARE(BadgeCodes::PaddleText(QStringLiteral("101")), QStringLiteral("101"));
        QCOMPARE(BadgeCodes::PaddleText(QStringLiteral("12345")), QStringLiteral("12345"));
        // The id is padded to nine digits and followed by a 0; a ten-digit id lengthens the code
        // instead of being cut.
        QCOMPARE(BadgeCodes::BuyerLabelBarcode(42), QStringLiteral("230000000420"));
        QCOMPARE(BadgeCodes::BuyerLabelBarcode(1234567890), QStringLiteral("2312345678900"));
        // The expected F is the English weekday's initial, so the default locale is fixed before
        // DayPrefix runs.
        QLocale::setDefault(QLocale::c());
        // Friday the 11th.
        const QDate friday(2026, 12, 11);
        QCOMPARE(friday.dayOfWeek(), 5);
        QCOMPARE(BadgeCodes::DayPrefix(friday), QStringLiteral("F11 "));
        QCOMPARE(BadgeCodes::DayPrefix(QDate(2026, 12, 1)).mid(1), QStringLiteral("01 "));
    }
};

} // namespace tst_badgecodes

QTEST_GUILESS_MAIN(tst_badgecodes::TestBadgeCodes)
#include "tst_badgecodes.moc"
