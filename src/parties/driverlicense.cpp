/*
 * Sends a scanned licence to the parser service and reads its answer. The functions share no
 * state: LicenseParserUrl gives the address, LicenseRequestBody the body, PostLicense the answer,
 * and KeepLicenseReply and ParseLicenseReply both work on the bytes of a reply. Failures come back
 * as values: an empty URL, a Failure text, an empty path or no fields.
 */
#include "parties/driverlicense.h"

#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>

QByteArray LicenseRequestBody(const QString &barcode)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("BarcodeString"), barcode}}).toJson(QJsonDocument::Compact);
}

std::optional<TLicenseReply> ParseLicenseReply(const QByteArray &reply)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Takes numbers as well as strings: a zip sent as the number 98101 becomes "98101". Sixteen
    // significant digits keep long whole numbers out of exponent form. Other kinds of value give
    // an empty string.
    const auto text = [&object](const char *key) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString())
            return value.toString();
        if (value.isDouble())
            return QString::number(value.toDouble(), 'g', 16);
        return QString();
    };
    TLicenseReply fields;
    fields.DriversLicense = text("driversLicense");
    fields.FirstName = text("firstName");
    fields.LastName = text("lastName");
    fields.Address = text("address");
    fields.Address2 = text("address2");
    fields.City = text("city");
    fields.State = text("state");
    fields.Zip = text("zip");
    return fields;
}

QString LicenseParserCacheFile(const QString &folder, const QDateTime &now)
{
    return folder + QStringLiteral("drlicparser_") + now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".txt");
}

QByteArray KeepLicenseReply(const QString &folder, const QByteArray &reply, QString *keptIn)
{
    // Cleared first, so every early return below leaves the path empty.
    if (keptIn)
        keptIn->clear();
    QDir().mkpath(folder);
    const QString path = LicenseParserCacheFile(folder, QDateTime::currentDateTime());
    // The data goes to a temporary file that replaces the target only on commit, so a failed write
    // leaves no half-written reply. Permissions are narrowed before the first byte is written.
    QSaveFile saved(path);
    // The reply holds a person's name, address and licence number: only the user reads it.
    if (!saved.open(QIODevice::WriteOnly) || !saved.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || saved.write(reply) != reply.size() || !saved.commit())
        return reply;
    if (keptIn)
        *keptIn = path;
    return reply;
}

QUrl LicenseParserUrl(TdmMain *dataModule)
{
    if (!dataModule)
        return QUrl();
    const QUrl url(dataModule->GetUserSetting(QStringLiteral("DR_LIC_PARSER_URL")).trimmed());
    // An https address without a host is refused too, and callers get one kind of empty URL for
    // every refusal.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() ? url : QUrl();
}

TLicenseAnswer PostLicense(const QUrl &url, const QByteArray &body)
{
    TLicenseAnswer answer;
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    // The system's authorities, and the certificate this installation trusts for its own
    // servers (the parser may run beside the application server with the same certificate).
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QString local = OpenAppIniFile()->value(QStringLiteral("ServerCertificate")).toString();
    if (!local.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromPath(local, QSsl::Pem));
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "text/html, */*");
    // After 30 seconds the transfer is aborted, which also emits finished and so ends the wait
    // below.
    request.setTransferTimeout(30000);
    QNetworkReply *reply = network.post(request, body);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // Blocks the caller while network events still run; user input is held back so that nothing
    // can be clicked during the wait.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    answer.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.StatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    answer.Body = reply->readAll();
    // Status 0 means no HTTP answer came at all. An error status such as 404 is still an answer
    // and leaves Failure empty.
    if (answer.Status == 0)
        answer.Failure = reply->errorString();
    reply->deleteLater();
    return answer;
}
