// The rules of the buyer editors that need no database: the public-buyers company code and the
// credit limit a user types.
#include "parties/buyercompanyeditor.h"
#include "parties/onaccountpanel.h"

#include <QTest>

class TestBuyerRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publicBuyersCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        for (const char *code : {"55000", "77000", "99000"})
            QTest::newRow(code) << QString::fromLatin1(code) << true;
        for (const char *code : {"57000", "7700", "77001", "44000", "770000", " 77000", "77000 ", "", "AA000", "7７000"})
            QTest::newRow(code) << QString::fromUtf8(code) << false;
    }

    void publicBuyersCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(TfrmEditBuyerOrganization::IsPublicBuyersCode(code), valid);
    }

    void typedAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "750" << true << 750.0;
        QTest::newRow("decimals and blanks") << " 1234.50 " << true << 1234.5;
        QTest::newRow("dollar and thousands") << "$1,750" << true << 1750.0;
        QTest::newRow("negative") << "-20" << true << -20.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("misplaced comma") << "17,50" << false << 0.0;
        QTest::newRow("exponent") << "1e5" << false << 0.0;
        QTest::newRow("two numbers") << "5 5" << false << 0.0;
        QTest::newRow("not a number word") << "nan" << false << 0.0;
    }

    void typedAmount()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        const std::optional<double> parsed = TOnAccountPanel::ParseAmount(text);
        QCOMPARE(parsed.has_value(), number);
        if (number)
            QCOMPARE(*parsed, value);
    }
};

QTEST_MAIN(TestBuyerRules)
#include "tst_buyerrules.moc"
