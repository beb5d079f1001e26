// The lien data rules: a pasted registration report read into the lien row (a three-word owner
// reordered, a report without a lienholder, "$" and thousands separators in the totals, an empty
// year sold, a date that is none), and the VIN inquiry's request and reply.
#include "inventory/lienrules.h"

#include <QTest>

namespace tst_lienrules {

namespace {

// Checks the reading of pasted registration reports and the building and reading of inquiry XML,
// all on text held here, without a database or window. The full sample goes through
// ParseRegistrationFeed() once, and a shorter one covers absent parts and a bad date. NAME,
// ADDRESS and CITY occur under both the owner and the lienholder heading, so the values compared
// also prove that the sections are kept apart. The test slots share only this constant and can run
// in any order.
const char kReport[] = R"(COMPUTERIZED VEHICLE REGISTRATION INQUIRY REPORT
CLAIM NO: 55-1234    LOSS DATE: 01/02/24
================ VEHICLE INFO ================
VIN: 1HGCM82633A004352   LICENSE: 7ABC123
MAKE: HOND  BODY TYPE: 4D  VEH TYPE: AUTO
YR MODEL: 2003  YR SOLD: 01/15/03  FUEL: G  WEIGHT: 3,100
EXPIRES: 05/31/24
DATE OF LATEST REGISTRATION CARD ISSUANCE: 06/01/2023
=========== REGISTERED OWNER INFO ===========
NAME: Garcia  Maria Elena
ADDRESS: 12 OAK ST
CITY: FRESNO  STATE: CA  ZIP CODE: 93701
COUNTY: =====
====== LEGAL OWNER (LIENHOLDER) INFO ======
NAME: FIRST COAST BANK
ADDRESS: PO BOX 5
CITY: TAMPA STATE: FL ZIP CODE: 33602
=========== FEE CALCULATION REPORT ===========
SETTLEMENT TOTAL TO REGISTERED OWNER: $1,234.50
--------------------------
TOTAL REFUND TO INSURANCE COMPANY: $ 87.25
--------------------------
)";

} // namespace

class TestLienRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAReport()
    {
        TRegistrationFeed feed;
        QString error;
        QVERIFY2(ParseRegistrationFeed(QString::fromLatin1(kReport), feed, &error), qPrintable(error));
        // "Garcia  Maria Elena" is surname first: the second word moves to the front, the third is
        // dropped and the result is in capitals.
        QCOMPARE(feed.Value(QStringLiteral("OWNER_NAME")), QStringLiteral("MARIA GARCIA"));
        QCOMPARE(feed.Value(QStringLiteral("OWNER_CITY")), QStringLiteral("FRESNO"));
        QCOMPARE(feed.Value(QStringLiteral("OWNER_ZIP")), QStringLiteral("93701"));
        QCOMPARE(feed.Value(QStringLiteral("OWNER_COUNTY")), QString()); // "-" is no value
        QCOMPARE(feed.Value(QStringLiteral("LIENHOLDER_NAME")), QStringLiteral("FIRST COAST BANK"));
        // Only one blank parts TAMPA from the STATE label here, against two after FRESNO, so the
        // value has to end at the label and not at a wide gap.
        QCOMPARE(feed.Value(QStringLiteral("LIENHOLDER_CITY")), QStringLiteral("TAMPA"));
        QCOMPARE(feed.Value(QStringLiteral("VEHICLE_VIN")), QStringLiteral("1HGCM82633A004352"));
        QCOMPARE(feed.Value(QStringLiteral("VEHICLE_LICENSE")), QStringLiteral("7ABC123"));
        // Only the year of 01/15/03 is kept, widened to four digits.
        QCOMPARE(feed.Value(QStringLiteral("VEHICLE_YEAR_SOLD")), QStringLiteral("2003"));
        QCOMPARE(feed.Value(QStringLiteral("VEHICLE_WIEGHT")), QStringLiteral("3,100"));
        // Comparing the whole list also fixes its order and proves that the loss date and the sale
        // date are not in it. Years of two and four digits are both read: 05/31/24 gives 2024.
        QCOMPARE(feed.Dates, (QList<std::pair<QString, QDate>>{{QStringLiteral("VEHICLE_EXPIRES"), QDate(2024, 5, 31)},
                                                              {QStringLiteral("DATE_LAST_REGISTRATION"), QDate(2023, 6, 1)}}));
        QCOMPARE(feed.RefundToOwner.toDecimalText(), QStringLiteral("1234.50"));
        QCOMPARE(feed.RefundToInsurance.toDecimalText(), QStringLiteral("87.25"));
        // The report text is rebuilt, not copied: it opens with the owner section, though the
        // pasted text has the vehicle section first.
        QVERIFY(feed.Report.startsWith(QStringLiteral(" REGISTERED OWNER INFO:\r\n") + QString(64, u'-')));
    }

    // No lienholder, no totals, no year sold: empty, 0 and empty; a date that is none stops.
    void aShortReport()
    {
        TRegistrationFeed feed;
        // A caller may pass nullptr for the error text, and a one-word name stays as it is.
        QVERIFY(ParseRegistrationFeed(QStringLiteral("== VEHICLE INFO ==\nVIN: 1FT\n== REGISTERED OWNER INFO ==\nNAME: PRINCE\n"), feed, nullptr));
        QCOMPARE(feed.Value(QStringLiteral("OWNER_NAME")), QStringLiteral("PRINCE"));
        QCOMPARE(feed.Value(QStringLiteral("LIENHOLDER_NAME")), QString());
        QCOMPARE(feed.Value(QStringLiteral("VEHICLE_YEAR_SOLD")), QString());
        QVERIFY(feed.RefundToOwner == Money());
        QVERIFY(feed.Dates.isEmpty());
        QString error;
        // Month 13 and day 45 make the whole parse return false, and the message quotes the text
        // as pasted.
        QVERIFY(!ParseRegistrationFeed(QStringLiteral("== VEHICLE INFO ==\nEXPIRES: 13/45/24\n"), feed, &error));
        QCOMPARE(error, QStringLiteral("'13/45/24' is not a valid date"));
        // The label is found but no number follows it, which counts as zero.
        QVERIFY(RegistrationTotal(QStringLiteral("TOTAL REFUND TO INSURANCE COMPANY: N/A"), QStringLiteral("TOTAL REFUND TO INSURANCE COMPANY:"))
                     == Money());
    }

    void inquiry()
    {
        const QByteArray request = VinInquiryXml(QStringLiteral("501"), QStringLiteral("1HG<&>"), QStringLiteral("CA"), QStringLiteral("Jo"),
                                                 QStringLiteral("Smith"), QStringLiteral("1970-01-01"), QStringLiteral("+1-863-555"));
        // The three special signs in the VIN must arrive as XML entities, or they would break the
        // element around them.
        QVERIFY(request.startsWith("<ZeltoDDIRequest><inventoryId>501</inventoryId><vin>1HG&lt;&amp;&gt;</vin>"));
        QVERIFY(request.contains("<dateOfBirth>1970-01-01</dateOfBirth>"));
        const QString answer = QStringLiteral("<r><errorCode>0000</errorCode><typeErrorCode>0000</typeErrorCode>"
                                              "<rawOwnerName> JOHN Q PUBLIC </rawOwnerName><plateNumber>ABC123</plateNumber></r>");
        QCOMPARE(InquiryTag(answer, QStringLiteral("rawOwnerName")), QStringLiteral("JOHN Q PUBLIC"));
        // A tag that is not in the reply reads as an empty string.
        QCOMPARE(InquiryTag(answer, QStringLiteral("titleNumber")), QString());
        QCOMPARE(InquiryReplyError(answer), QString());
        // An errorCode of 0000 is not enough: the second code is checked too, and its text comes
        // from typeMessage.
        QCOMPARE(InquiryReplyError(QStringLiteral("<r><errorCode>0000</errorCode><typeErrorCode>0101</typeErrorCode>"
                                                  "<typeMessage>Plate type not supported</typeMessage></r>")),
                 QStringLiteral("DDI Error:\r\n[0101] Plate type not supported"));
        // With no typeErrorCode in the reply, the first code and message are reported.
        QCOMPARE(InquiryReplyError(QStringLiteral("<r><errorCode>0201</errorCode><message>VIN not found</message></r>")),
                 QStringLiteral("DDI Error:\r\n[0201] VIN not found"));
    }
};

} // namespace tst_lienrules

QTEST_GUILESS_MAIN(tst_lienrules::TestLienRules)
#include "tst_lienrules.moc"
