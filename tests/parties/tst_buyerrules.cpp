// The rules of the buyer editors that need no database: the public-buyers company code, the
// credit limit a user types and the mail address a fax to a buyer goes to.
#include "frame/bases/notcardata.h"
#include "parties/buyercompanyeditor.h"
#include "parties/buyers.h"
#include "parties/driverlicense.h"
#include "parties/onaccountpanel.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace tst_buyerrules {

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
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "750" << true << "750.00";
        QTest::newRow("decimals and blanks") << " 1234.50 " << true << "1234.50";
        QTest::newRow("dollar and thousands") << "$1,750" << true << "1750.00";
        QTest::newRow("negative") << "-20" << true << "-20.00";
        QTest::newRow("leading point") << ".5" << true << "0.50";
        QTest::newRow("zero") << "0" << true << "0.00";
        QTest::newRow("letters") << "abc" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("misplaced comma") << "17,50" << false << "";
        QTest::newRow("exponent") << "1e5" << false << "";
        QTest::newRow("two numbers") << "5 5" << false << "";
        QTest::newRow("not a number word") << "nan" << false << "";
        QTest::newRow("a third decimal") << "1.005" << false << "";
    }

    void typedAmount()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(QString, value);
        QString why;
        const std::optional<Money> parsed = TOnAccountPanel::ParseAmount(text, &why);
        QCOMPARE(parsed.has_value(), number);
        if (number)
            QCOMPARE(parsed->toDecimalText(), value);
        else
            QVERIFY2(why.startsWith(QLatin1String("Credit Limit: ")), qPrintable(why));
    }

    // A fax to a buyer goes to the number's digits (and decimal separator) with the pool's suffix;
    // letters, blanks, brackets, dashes and plus signs go.
    void buyerFaxAddress_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("address");
        QTest::newRow("dashes and brackets") << "(555) 123-4567" << "5551234567@fax.example";
        QTest::newRow("extension letters") << "555-1234 x12" << "555123412@fax.example";
        QTest::newRow("plus and slash") << "+1 555/1234" << "15551234@fax.example";
        QTest::newRow("decimal separator") << "555.1234" << "555.1234@fax.example";
        QTest::newRow("no digit") << "none" << "";
        QTest::newRow("empty") << "" << "";
    }

    void buyerFaxAddress()
    {
        QFETCH(QString, number);
        QFETCH(QString, address);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(BuyerFaxAddress(number, QStringLiteral(" @fax.example ")), address);
    }

    // Replies of the licence parser are read as JSON: values as sent (dots too), null and
    // missing members empty, the last member and blanks after commas no different, and
    // "address" never taken for "address2".
    void licenseReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("fields"); // licence, name, address, address2, city, state, zip; empty: refused
        QTest::newRow("compact") << QByteArray(R"({"driversLicense":"D1","firstName":"Ann","lastName":"Lee","address":"1 Main St.",)"
                                               R"("address2":"Apt. 4","city":"St. Cloud","state":"MN","zip":"56301","x":1})")
                                 << QStringList{"D1", "Ann Lee", "1 Main St.", "Apt. 4", "St. Cloud", "MN", "56301"};
        QTest::newRow("null and missing") << QByteArray(R"({"driversLicense":"D2","firstName":"Bo","lastName":null,"address2":null})")
                                          << QStringList{"D2", "Bo ", "", "", "", "", ""};
        QTest::newRow("zip last, blanks after commas")
            << QByteArray(R"({ "address2": "Unit B", "address": "9 Elm", "driversLicense": "D3", "zip": "10001" })")
            << QStringList{"D3", " ", "9 Elm", "Unit B", "", "", "10001"};
        QTest::newRow("not JSON") << QByteArray("driversLicense=D4") << QStringList{};
        QTest::newRow("an array") << QByteArray(R"(["D5"])") << QStringList{};
    }

    void licenseReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, fields);
        const std::optional<TLicenseReply> read = ParseLicenseReply(reply);
        QCOMPARE(read.has_value(), !fields.isEmpty());
        if (read)
            QCOMPARE((QStringList{read->DriversLicense, read->Name(), read->Address, read->Address2, read->City, read->State, read->Zip}),
                     fields);
    }

    // A scan with quotes, backslashes and line breaks stays one valid JSON string.
    void licenseRequestKeepsTheScan()
    {
        const QString scan = QStringLiteral("@\n\"ANSI\" 636\\020\r\nDAQ D1");
        const QJsonDocument body = QJsonDocument::fromJson(LicenseRequestBody(scan));
        QVERIFY(body.isObject());
        QCOMPARE(body.object().value(QStringLiteral("BarcodeString")).toString(), scan);
    }

    // The reply file is named by the time to the second; a folder that cannot be written to
    // leaves the reply as it came, with no file named.
    void licenseReplyFiles()
    {
        QCOMPARE(LicenseParserCacheFile(QStringLiteral("/cache/"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
                 QStringLiteral("/cache/drlicparser_20260102030405.txt"));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray reply = R"({"driversLicense":"D1"})";
        QString kept;
        QCOMPARE(KeepLicenseReply(folder.path() + QLatin1Char('/'), reply, &kept), reply);
        QVERIFY2(kept.startsWith(folder.path() + QStringLiteral("/drlicparser_")), qPrintable(kept));
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), reply);
        // A driver's licence is the user's to read, nobody else's on the workstation.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QVERIFY2(!(QFileInfo(kept).permissions() & others), qPrintable(QString::number(int(QFileInfo(kept).permissions()), 16)));
        QCOMPARE(KeepLicenseReply(QStringLiteral("/proc/no-such-folder/"), reply, &kept), reply);
        QCOMPARE(kept, QString());
    }
};

} // namespace tst_buyerrules

QTEST_MAIN(tst_buyerrules::TestBuyerRules)
#include "tst_buyerrules.moc"
