#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class TdmMain;

// The driver-licence parser service: the request made of a scanned licence and the members
// read from its reply. JSON is built and read as JSON, so a scan with quotes stays one string
// and the values arrive as the service sent them.
struct TLicenseReply
{
    QString DriversLicense;
    QString FirstName;
    QString LastName;
    QString Address;
    QString Address2;
    QString City;
    QString State;
    QString Zip;

    QString Name() const { return FirstName + QLatin1Char(' ') + LastName; }
};

// {"BarcodeString": scan}
QByteArray LicenseRequestBody(const QString &barcode);
// The members of a reply object (missing or null members empty); nothing when the reply is no
// JSON object.
std::optional<TLicenseReply> ParseLicenseReply(const QByteArray &reply);

// One answer of the service: the HTTP status and its text, the body, or why there was none.
struct TLicenseAnswer
{
    int Status = 0;
    QString StatusText;
    QByteArray Body;
    QString Failure;
};

// The file each answer of the service is kept in: "drlicparser_" and the time to the second in
// the folder (with its trailing '/').
QString LicenseParserCacheFile(const QString &folder, const QDateTime &now);
// Writes the reply into the next reply file of the folder (readable by the user only) and gives
// the reply back; the file's path goes to keptIn (empty when it could not be written).
QByteArray KeepLicenseReply(const QString &folder, const QByteArray &reply, QString *keptIn = nullptr);

// The parser's address: the logged-in user's setting, else the one of all users (only an
// administrator writes either), and only an https address, since the scan carries a person's
// name, address and licence number; an empty URL otherwise.
QUrl LicenseParserUrl(TdmMain *dataModule);

// Posts the body to the service and waits for the answer (certificates checked against the
// system's authorities and the installation's own server certificate).
TLicenseAnswer PostLicense(const QUrl &url, const QByteArray &body);
