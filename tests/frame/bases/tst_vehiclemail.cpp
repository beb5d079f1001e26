// Grouped vehicle mails: one mail per recipient in the order they first appear, a body line per
// vehicle, the subject from the stock numbers and (only past a one- or two-character claim) the
// claim numbers, at most 255 characters; fax gateway addresses from numbers as people write them.
#include "frame/bases/vehiclemail.h"

#include <QTest>

namespace tst_vehiclemail {

class TestVehicleMail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void grouping()
    {
        TVehicleMailing mailing;
        mailing.Add(QStringLiteral("rep@acme.example"), QStringLiteral("car 11"), QStringLiteral("11"), QString());
        mailing.Add(QStringLiteral("other@best.example"), QStringLiteral("car 12"), QStringLiteral("12"), QString());
        mailing.Add(QStringLiteral("rep@acme.example"), QStringLiteral("car 13"), QStringLiteral("13"), QString());
        QCOMPARE(mailing.Mails().size(), 2);
        const TVehicleMail &first = mailing.Mails().at(0);
        QCOMPARE(first.Recipient, QStringLiteral("rep@acme.example"));
        QCOMPARE(first.Body, QStringLiteral("\r\ncar 11\r\ncar 13"));
        QCOMPARE(first.Subject(), QStringLiteral("Stock #(s): 11, 13"));
        QCOMPARE(mailing.Mails().at(1).Subject(), QStringLiteral("Stock #(s): 12"));
        // Recipients are compared exactly.
        mailing.Add(QStringLiteral("REP@acme.example"), QStringLiteral("car 14"), QStringLiteral("14"), QString());
        QCOMPARE(mailing.Mails().size(), 3);
        mailing.Clear();
        QVERIFY(mailing.Mails().isEmpty());
    }

    void subject_data()
    {
        QTest::addColumn<QStringList>("stocks");
        QTest::addColumn<QStringList>("claims");
        QTest::addColumn<QString>("subject");
        QTest::newRow("three stocks, no claim column") << QStringList{"11", "12", "13"} << QStringList{}
                                                      << QStringLiteral("Stock #(s): 11, 12, 13");
        QTest::newRow("one-character claim left out") << QStringList{"11"} << QStringList{"7"} << QStringLiteral("Stock #(s): 11");
        QTest::newRow("two-character claim left out") << QStringList{"11"} << QStringList{"77"} << QStringLiteral("Stock #(s): 11");
        QTest::newRow("three-character claim added") << QStringList{"11"} << QStringList{"777"}
                                                     << QStringLiteral("Stock #(s): 11 or Claim #(s): 777");
        QTest::newRow("no stock column: no subject, not even claims") << QStringList{} << QStringList{"SM-24-110342"} << QString();
    }
    void subject()
    {
        QFETCH(QStringList, stocks);
        QFETCH(QStringList, claims);
        QFETCH(QString, subject);
        TVehicleMailing mailing;
        const int rows = int(qMax(stocks.size(), claims.size()));
        for (int i = 0; i < rows; ++i)
            mailing.Add(QStringLiteral("rep@acme.example"), QString(), stocks.isEmpty() ? QString() : stocks.at(i),
                        claims.isEmpty() ? QString() : claims.at(i));
        QCOMPARE(mailing.Mails().constFirst().Subject(), subject);
    }

    void longSubjectIsCut()
    {
        TVehicleMailing mailing;
        for (int stock = 100000; stock < 100060; ++stock)
            mailing.Add(QString(), QString(), QString::number(stock), QString());
        const QString subject = mailing.Mails().constFirst().Subject();
        QCOMPARE(subject.size(), 255);
        QVERIFY(subject.startsWith(QLatin1String("Stock #(s): 100000, 100001")));
    }

    // Every fax sent by mail (lists, vehicle mail, vendor PDFs, dispatch papers) is addressed
    // this one way: the number's digits and letters, then the pool's suffix (its stray blanks
    // trimmed); a number without a digit gives no address rather than the bare suffix.
    void faxGateway_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("address");
        QTest::newRow("brackets, blanks and dashes") << QStringLiteral("(813) 555-0141") << QStringLiteral("8135550141@fax.example");
        QTest::newRow("plus sign") << QStringLiteral("+1-813-555-0141") << QStringLiteral("18135550141@fax.example");
        QTest::newRow("dots between groups") << QStringLiteral("555.123.4567") << QStringLiteral("5551234567@fax.example");
        QTest::newRow("dot inside a group") << QStringLiteral("(555) 123-45.67") << QStringLiteral("5551234567@fax.example");
        QTest::newRow("letters of the number stay") << QStringLiteral("1-800-TOW-NOW1") << QStringLiteral("1800TOWNOW1@fax.example");
        QTest::newRow("slash goes, letters stay") << QStringLiteral(" 555/123 FAX ") << QStringLiteral("555123FAX@fax.example");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only separators") << QStringLiteral("( ) - .") << QString();
        QTest::newRow("no digit") << QStringLiteral("call the office") << QString();
    }
    void faxGateway()
    {
        QFETCH(QString, number);
        QFETCH(QString, address);
        QCOMPARE(FaxGatewayAddress(number, QStringLiteral("@fax.example ")), address);
    }

    // The vendor receipts' run strips only blanks, brackets, dashes and dots: a slash, a plus
    // sign and letters stay.
    void vendorFaxGateway_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("address");
        QTest::newRow("brackets, blanks, dashes, dots") << QStringLiteral("(555) 123-45.67") << QStringLiteral("5551234567@fax.example");
        QTest::newRow("slash and letters stay") << QStringLiteral(" 555/123 FAX ") << QStringLiteral("555/123FAX@fax.example");
        QTest::newRow("plus sign stays") << QStringLiteral("+1 813 555 0141") << QStringLiteral("+18135550141@fax.example");
        QTest::newRow("only separators") << QStringLiteral("( ) - .") << QString();
        QTest::newRow("no digit") << QStringLiteral("n/a") << QString();
    }
    void vendorFaxGateway()
    {
        QFETCH(QString, number);
        QFETCH(QString, address);
        QCOMPARE(VendorFaxGatewayAddress(number, QStringLiteral("@fax.example ")), address);
    }
};

} // namespace tst_vehiclemail

QTEST_MAIN(tst_vehiclemail::TestVehicleMail)
#include "tst_vehiclemail.moc"
