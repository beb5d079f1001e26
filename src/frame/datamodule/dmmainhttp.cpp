// Downloads from the server's HTTP file store.
#include "frame/datamodule/dmmainbase.h"

#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "frame/update/clientupdate.h"
#include "frame/update/updateprogress.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

// Encodes the UTF-8 bytes one by one, so a character outside ASCII becomes several escapes. "a
// b&c" gives "a+b%26c" and "é" gives "%c3%a9", with lower-case hex digits.
QString TdmMainBASE::HttpEncodeValue(const QString &value)
{
    static const QByteArray kept = QByteArrayLiteral("!$'()*-.@_");
    QString out;
    const QByteArray bytes = value.toUtf8();
    for (const char c : bytes) {
        // Where char is signed, bytes from 128 up are negative. The cast keeps them in 128 to 255,
        // so that they format as two hex digits.
        const uchar u = uchar(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || kept.contains(c))
            out += QLatin1Char(c);
        else if (c == ' ')
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return out;
}

// The base address comes without a scheme, and the prefix and folder parameters are left out when
// empty.
QString TdmMainBASE::HttpStoredFileUrl(const QString &baseUrl, const QString &fileName, const QString &prefix,
                                       const QString &folder, const QString &stamp)
{
    QString url = QStringLiteral("http://") + baseUrl + QStringLiteral("?id=0&file=") + HttpEncodeValue(fileName);
    if (!prefix.isEmpty())
        url += QStringLiteral("&prefix=") + HttpEncodeValue(prefix);
    if (!folder.isEmpty())
        url += QStringLiteral("&dir=") + HttpEncodeValue(folder);
    // The check number is computed from the raw file name and stamp, while the URL carries their
    // encoded forms. The stamp hashed here must be the same one that is sent as "ds".
    const int check = StringHash(QStringLiteral("~^") + fileName + QLatin1Char('0') + stamp + QStringLiteral("=+"));
    url += QStringLiteral("&ds=") + HttpEncodeValue(stamp) + QStringLiteral("&chk=") + QString::number(check);
    return url;
}

// Blocks the caller in a nested event loop while the window system's events go on being handled,
// and returns true only once the file is saved at localPath.
bool TdmMainBASE::HttpGetStoredFile(const QString &fileName, const QString &localPath, const QString &prefix,
                                    const QString &folder)
{
    // Stamp and URL are built once, before the loop, so a retry repeats the same request. A stamp
    // such as "03/07/2024 14:05" travels as "03%2f07%2f2024+14%3a05".
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm"));
    const QString url = HttpStoredFileUrl(HttpUrl, fileName, prefix, folder, stamp);
    DebugLog(QStringLiteral("Execute HTTP request: ") + url);
    WaitCursor wait;
    QNetworkAccessManager network;

    for (;;) {
        QNetworkRequest request{QUrl(url)};
        request.setRawHeader("Accept", "text/html, */*");
        QNetworkReply *reply = network.get(request);
        QEventLoop loop;
        bool stalled = false;
        // A download that receives nothing for the timer's interval is abandoned.
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [this](qint64 received) {
            tmrHTTPDelay->start();
            // A program update shows how far its download has come.
            if (IsUpdateProgressShowing()) {
                // The total comes from the update's own state and not from the reply. It is read
                // only while the update progress is showing.
                const qint64 total = m_updateState->expectedTotal;
                DebugLog(QStringLiteral("HTTP Progress:"), QStringLiteral("%1 of %2").arg(received).arg(total));
                UpdateProgressBytes(received, total);
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The flag is set before the abort, because abort makes the reply emit finished, which
        // ends the wait. Afterwards the flag tells a stall from other errors.
        const auto stall = QObject::connect(tmrHTTPDelay, &QTimer::timeout, &loop, [&] {
            stalled = true;
            tmrHTTPDelay->stop();
            reply->abort();
        });
        tmrHTTPDelay->start();
        // A quit that arrives before exec has no effect, so waiting on a reply that is already
        // finished could leave the loop running.
        if (!reply->isFinished())
            loop.exec();
        tmrHTTPDelay->stop();
        // The timer is a member and outlives this round, while the handler refers to this round's
        // local variables. It is disconnected before the reply is released.
        QObject::disconnect(stall);

        // Without an HTTP response the attribute is empty and the status becomes 0.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QByteArray body = reply->readAll();
        const bool failed = stalled || reply->error() != QNetworkReply::NoError;
        // The timer's interval is in milliseconds, so 30000 reads as "no data for 30 s".
        const QString errorText = stalled ? QStringLiteral("no data for %1 s").arg(tmrHTTPDelay->interval() / 1000)
                                          : reply->errorString();
        reply->deleteLater();
        if (!failed) {
            // A closing "<OK>" is four bytes that do not belong to the file: "data<OK>" is saved
            // as "data". A body without it is saved unchanged.
            if (body.endsWith("<OK>"))
                body.chop(4);
            QDir().mkpath(QFileInfo(localPath).absolutePath());
            // QSaveFile replaces the target only on commit, so a failed write leaves an existing
            // file as it was. Such a failure returns at once, without the retry question.
            QSaveFile file(localPath);
            if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) {
                DebugLog(QStringLiteral("Error saving file:"), localPath);
                return false;
            }
            DebugLog(QStringLiteral("Saved from HTTP:"), localPath);
            return true;
        }
        // A 404 is an ordinary answer for a file the store does not have, so it ends without a
        // trace or a question.
        if (status == 404)
            return false;
        DebugLog(QStringLiteral("Error getting file:"), QStringLiteral("%1 %2").arg(status).arg(errorText));
        // Every other failure is put to the user. Only Retry starts another round; any other
        // answer ends with false.
        const auto answer = Interaction().Box(QApplication::activeWindow(), QMessageBox::Warning, GetAppName(),
                                              QStringLiteral("Error getting file \"%1\".\r\nDo you want to retry?").arg(fileName),
                                              QMessageBox::Retry | QMessageBox::Cancel);
        if (answer != QMessageBox::Retry)
            return false;
    }
}
