/*
 * Turns the text scanned from a licence's barcode into a JSON reply. ParseLicenseRequest() takes
 * the scan out of the request body and picks the status, and LicenseReplyFromScan() builds the
 * reply from the elements found. elements() first splits the scan into a table keyed by
 * three-letter element codes, on which everything after it works. A scan without a licence number
 * or last name gives no reply; other missing elements do not stop it.
 */
#include "licenseparser/licenseelements.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QHash<QString, QString> elements(const QString &scan)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n\\x1e\\x1d]+"));
    // The optional DL or ID covers a subfile type standing before its first element: "DLDAQT64"
    // gives DAQ with "T64", just as "DAQT64" does.
    static const QRegularExpression elementId(QStringLiteral("^(?:DL|ID)?(D[A-Z]{2})(.*)$"));
    // The header line ends with the first element, right after the subfile type.
    static const QRegularExpression firstElement(QStringLiteral("^(?:ANSI|AAMVA) .*?(?:DL|ID)(D[A-Z]{2})(.*)$"));
    QHash<QString, QString> found;
    for (const QString &line : scan.split(lineBreaks, Qt::SkipEmptyParts)) {
        QRegularExpressionMatch match = elementId.match(line.trimmed());
        // In "ANSI 6360DL0041DLDAQT64" the first DL is followed by digits and is passed over; the
        // second precedes an element code, so the result is DAQ with "T64".
        if (!match.hasMatch())
            match = firstElement.match(line.trimmed());
        // The first occurrence counts; later ones belong to a further subfile.
        if (match.hasMatch() && !found.contains(match.captured(1)))
            found.insert(match.captured(1), match.captured(2).trimmed());
    }
    return found;
}

// Licence dates are MMDDCCYY (or CCYYMMDD on older cards); answered as CCYY-MM-DD.
QJsonValue date(const QString &text)
{
    if (text.size() != 8)
        return QJsonValue::Null;
    // The test is clear because no month is 19 or 20. "07041990" is split into 1990 and 0704,
    // "19900704" into the same parts, and both give 1990-07-04.
    const bool yearFirst = text.startsWith(QLatin1String("19")) || text.startsWith(QLatin1String("20"));
    const QString year = yearFirst ? text.left(4) : text.right(4);
    const QString monthDay = yearFirst ? text.mid(4) : text.left(4);
    return QStringLiteral("%1-%2-%3").arg(year, monthDay.left(2), monthDay.mid(2));
}

// A nine-digit zip keeps its plus-four unless it is all zeros.
QString zip(const QString &text)
{
    // "123456789" becomes "12345-6789", while "123450000" becomes "12345".
    if (text.size() == 9 && text.mid(5) != QLatin1String("0000"))
        return text.left(5) + QLatin1Char('-') + text.mid(5);
    return text.left(5);
}

} // namespace

std::optional<QByteArray> LicenseReplyFromScan(const QString &scan)
{
    const QHash<QString, QString> found = elements(scan);
    // The second code is used only when the first is absent from the scan, not when it is present
    // but empty.
    QString first = found.value(QStringLiteral("DAC"), found.value(QStringLiteral("DCT")));
    QString last = found.value(QStringLiteral("DCS"), found.value(QStringLiteral("DAB")));
    // Older cards carry the whole name in one element: LAST,FIRST[,MIDDLE].
    const QStringList whole = found.value(QStringLiteral("DAA")).split(QLatin1Char(','));
    // "DOE,JOHN,Q" gives last name DOE and first name JOHN; the middle name is dropped. Without a
    // DAA element the split yields a single empty part, so the size test fails and the names stay
    // as they were.
    if (last.isEmpty() && whole.size() >= 2) {
        last = whole.at(0).trimmed();
        first = whole.at(1).trimmed();
    }
    const QString number = found.value(QStringLiteral("DAQ"));
    // The first name is not required: when missing, it goes into the reply as an empty text.
    if (number.isEmpty() || last.isEmpty())
        return std::nullopt;
    // Absent and empty elements both become null, so the reply has the same keys for every scan.
    const auto text = [&found](const char *id) -> QJsonValue {
        const QString value = found.value(QLatin1String(id));
        return value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
    };
    QJsonObject reply{
        {QStringLiteral("driversLicense"), number},
        {QStringLiteral("firstName"), first},
        {QStringLiteral("lastName"), last},
        {QStringLiteral("address"), text("DAG")},
        {QStringLiteral("address2"), text("DAH")},
        {QStringLiteral("city"), text("DAI")},
        {QStringLiteral("state"), text("DAJ")},
        {QStringLiteral("zip"), found.contains(QStringLiteral("DAK")) ? QJsonValue(zip(found.value(QStringLiteral("DAK"))))
                                                                       : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("dateOfBirth"), date(found.value(QStringLiteral("DBB")))},
        {QStringLiteral("issued"), date(found.value(QStringLiteral("DBD")))},
        {QStringLiteral("expires"), date(found.value(QStringLiteral("DBA")))},
    };
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

TLicenseParserResult ParseLicenseRequest(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // May run before the checks: for a body that is not an object, object() is empty and the value
    // undefined, which isString() then rejects.
    const QJsonValue scan = document.object().value(QStringLiteral("BarcodeString"));
    if (error.error != QJsonParseError::NoError || !document.isObject() || !scan.isString())
        return {400, QByteArrayLiteral("{\"error\":\"The body is no JSON object with a BarcodeString text.\"}")};
    if (const std::optional<QByteArray> reply = LicenseReplyFromScan(scan.toString()))
        return {200, *reply};
    // 422 tells a well-formed request whose scan lacks the needed elements from the malformed body
    // answered with 400.
    return {422, QByteArrayLiteral("{\"error\":\"The text holds no licence number and name.\"}")};
}
