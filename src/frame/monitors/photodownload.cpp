/*
 * Downloads one photo while the caller waits and hands it back re-encoded without its bottom rows.
 * Fetch checks the address, then sits in a local event loop while signal handlers watch the time
 * and the size, and passes the finished bytes to TrimPhoto. An empty result means failure, with
 * the reason left in m_error until the next Fetch clears it. Other events of the program keep
 * running during the wait.
 */
#include "frame/monitors/photodownload.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

constexpr int kTrimmedRows = 20;
constexpr int kJpegQuality = 90;

} // namespace

TPartnerPhotoDownload::TPartnerPhotoDownload(QNetworkAccessManager *network)
    : m_network(network)
{
}

bool TPartnerPhotoDownload::IsAllowedAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QByteArray TPartnerPhotoDownload::TrimPhoto(const QByteArray &data)
{
    // A JPEG starts with its start-of-image marker and ends with its end-of-image marker (the
    // decoder would fill a cut-off photo with grey rather than fail).
    QByteArray whole = data;
    // Trailing padding is dropped only for the marker check; the decoder below still gets the
    // untouched data.
    while (whole.endsWith('\0') || whole.endsWith('\n') || whole.endsWith('\r') || whole.endsWith(' '))
        whole.chop(1);
    if (!whole.startsWith("\xFF\xD8\xFF") || !whole.endsWith("\xFF\xD9"))
        return {};
    QBuffer in;
    in.setData(data);
    QImageReader reader(&in, "jpeg");
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    // A picture of exactly 20 rows is refused because nothing would be left; 21 rows give one row.
    if (image.isNull() || image.height() <= kTrimmedRows)
        return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image.copy(0, 0, image.width(), image.height() - kTrimmedRows)))
        return {};
    return out;
}

QByteArray TPartnerPhotoDownload::Fetch(const QString &address)
{
    m_error.clear();
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!IsAllowedAddress(url)) {
        m_error = QStringLiteral("Not an http(s) address: %1").arg(address.left(200));
        return {};
    }
    QNetworkRequest request(url);
    // A redirect may not lead off http(s).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply *reply = m_network->get(request);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    // The reason is set before abort(), which ends the reply with an error text of its own; the
    // failure branch below keeps a reason already present.
    QObject::connect(&timeout, &QTimer::timeout, reply, [this, reply] {
        m_error = QStringLiteral("The download timed out");
        reply->abort();
    });
    bool tooLarge = false;
    const auto checkSize = [&](qint64 size) {
        // The flag goes up first so that signals raised by abort() cannot abort again. A missing
        // Content-Length reads as 0 and passes, leaving the received count to decide.
        if (size > MaxBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [&] { checkSize(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) { checkSize(received); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Started once and not restarted on progress, so it limits the whole transfer.
    timeout.start(TimeoutMs);
    // A reply that has already finished would not emit finished again, and the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray data = tooLarge ? QByteArray() : reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QString replyError = reply->errorString();
    reply->deleteLater();
    // Comes before the general failure check because the abort for size also leaves an error on
    // the reply.
    if (tooLarge) {
        m_error = QStringLiteral("The photo is larger than %1 bytes").arg(MaxBytes);
        return {};
    }
    if (failed) {
        if (m_error.isEmpty())
            m_error = replyError;
        return {};
    }
    const QByteArray photo = TrimPhoto(data);
    if (photo.isEmpty())
        m_error = QStringLiteral("The download is not a JPEG photo");
    return photo;
}
