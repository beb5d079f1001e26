#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// Fetches one partner photo: only http(s) addresses, at most MaxBytes, and only data that is
// a real JPEG image is kept; the photo comes back trimmed of its bottom 20 pixel rows (the
// partner's caption strip) and saved again as JPEG with quality 90.
class TPartnerPhotoDownload
{
public:
    explicit TPartnerPhotoDownload(QNetworkAccessManager *network);

    qint64 MaxBytes = 20 * 1024 * 1024;
    int TimeoutMs = 60000;

    // The trimmed JPEG, or an empty array with Error() telling why.
    QByteArray Fetch(const QString &address);
    QString Error() const { return m_error; }

    static bool IsAllowedAddress(const QUrl &url);
    // The JPEG without its bottom 20 rows; empty when data is not a readable JPEG.
    static QByteArray TrimPhoto(const QByteArray &data);

private:
    QNetworkAccessManager *m_network;
    QString m_error;
};
