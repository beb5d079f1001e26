// The licence parser's reading of element lines and its answer to a request body.
#include "licenseparser/licenseelements.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace tst_server_licenseelements {

// Two data-driven tests cover the parser at two levels. reply() gives scan text to
// LicenseReplyFromScan() and compares the JSON members with one joined string, while status()
// sends whole request bodies through ParseLicenseRequest() and checks the status code and the
// answer's form.
class TestLicenseElements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Members of the reply, written as "member=value|..." (null as "-"); empty: no licence.
    void reply_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("members");
        // The literals are split after each \x1e because a hex escape swallows every hex digit
        // that follows, and the D and C of "DCSLEE" are such digits. The values trace as 328031234
        // to 32803-1234 and 07041990 to 1990-07-04.
        QTest::newRow("subfile line, record separators, zip+4, MMDDCCYY")
            << QStringLiteral("@\n\x1e\rANSI 636010090002DL00410278ZF03190008DLDAQW1\x1e" "DCSLEE\x1e" "DACANN\x1e" "DAG1 A ST.\x1e"
                              "DAK328031234\x1e" "DBB07041990\x1e" "DBA07042030")
            << "W1|ANN|LEE|1 A ST.|-|32803-1234|1990-07-04|2030-07-04";
        // LEE,ANN,MARIE gives last name LEE and first name ANN, and MARIE shows up in no member.
        // With no DBA line, the expiry is "-".
        QTest::newRow("older card: whole name, CCYYMMDD, second address line")
            << QStringLiteral("DAQ9\r\nDAALEE,ANN,MARIE\r\nDAH APT 2 \r\nDAK32803\r\nDBB19900704")
            << "9|ANN|LEE|-|APT 2|32803|1990-07-04|-";
        // Also shows that a last name without a first name is enough for a reply.
        QTest::newRow("first occurrence counts") << QStringLiteral("DAQ1\nDCSONE\nDAQ2\nDCSTWO") << "1|-|ONE|-|-|-|-|-";
        QTest::newRow("no licence number") << QStringLiteral("DCSLEE\nDACANN") << "";
        QTest::newRow("no name") << QStringLiteral("DAQW1\nDAG1 A ST") << "";
        QTest::newRow("typed text") << QStringLiteral("hello, world") << "";
    }

    void reply()
    {
        QFETCH(QString, scan);
        QFETCH(QString, members);
        const std::optional<QByteArray> reply = LicenseReplyFromScan(scan);
        QCOMPARE(reply.has_value(), !members.isEmpty());
        if (!reply)
            return;
        const QJsonObject object = QJsonDocument::fromJson(*reply).object();
        QStringList values;
        // This order fixes the order of the expected strings: number, first name, last name, and
        // so on.
        for (const char *key : {"driversLicense", "firstName", "lastName", "address", "address2", "zip", "dateOfBirth", "expires"}) {
            const QJsonValue value = object.value(QLatin1String(key));
            // A missing member reads as an empty string, so missing, null and empty all become "-"
            // and are not told apart.
            values << (value.isNull() || value.toString().isEmpty() ? QStringLiteral("-") : value.toString());
        }
        QCOMPARE(values.join(u'|'), members);
    }

    // The status of a request body: 200 with a licence, 422 for unreadable text, 400 for a body
    // that is not the expected JSON; a scan with quotes reads as one string.
    void status_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // After C++ unescaping the JSON holds \n and \", so the parser sees a line break and the
        // name "O" NEIL with its quotes.
        QTest::newRow("licence") << QByteArray("{\"BarcodeString\":\"DAQ1\\nDCS\\\"O\\\" NEIL\"}") << 200;
        QTest::newRow("unreadable") << QByteArray("{\"BarcodeString\":\"garbled\"}") << 422;
        QTest::newRow("empty scan") << QByteArray("{\"BarcodeString\":\"\"}") << 422;
        QTest::newRow("no JSON") << QByteArray("BarcodeString=DAQ1") << 400;
        QTest::newRow("not a string") << QByteArray("{\"BarcodeString\":12}") << 400;
        QTest::newRow("array") << QByteArray("[\"DAQ1\"]") << 400;
    }

    void status()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const TLicenseParserResult result = ParseLicenseRequest(body);
        QCOMPARE(result.Status, status);
        // Error answers must carry a JSON object as well.
        QVERIFY(QJsonDocument::fromJson(result.Body).isObject());
        if (status == 200)
            QCOMPARE(QJsonDocument::fromJson(result.Body).object().value(QStringLiteral("lastName")).toString(), QStringLiteral("\"O\" NEIL"));
    }
};

} // namespace tst_server_licenseelements

QTEST_GUILESS_MAIN(tst_server_licenseelements::TestLicenseElements)
#include "tst_licenseelements.moc"
