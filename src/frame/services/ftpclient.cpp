/*
 * Fetches files from an FTP server through libcurl and builds the stamped password for the login.
 * The state of a connection sits in TPrivate: Connect makes the two curl handles, and ChangeDir,
 * Size and Get reuse them, each building an address with url, setting the options with prepare and
 * running the transfer with perform. Connect has to succeed before those three do any work.
 * Disconnect frees the handles, and a later Connect starts afresh.
 */
#include "frame/services/ftpclient.h"

#include "common/zexception.h"
#include "frame/ucl/ucl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <curl/curl.h>

QString FtpTimeStamp(const QDateTime &utc)
{
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + QStringLiteral("GMT");
}

QString FtpPassword(const QString &stamp, const QString &salt1, const QString &salt2)
{
    // The stamp follows the hash in plain text, so the other side can repeat the hash from it; the
    // order salt1, stamp, salt2 is part of the result.
    return QString::number(StringHash(salt1 + stamp + salt2)) + u':' + stamp;
}

namespace {

QString iniSalt(const char *key, const QString &fallback)
{
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    return ini ? ini->value(QLatin1String(key), fallback).toString() : fallback;
}

} // namespace

QString FtpSalt1()
{
    return iniSalt("General/FtpSalt1", QStringLiteral("?;"));
}

QString FtpSalt2()
{
    return iniSalt("General/FtpSalt2", QStringLiteral("|:"));
}

// Backslashes become slashes first, so both spellings are split alike. Two dots anywhere in the
// folder part refuse the path, even inside a longer name: "a..b/c.zip" is refused, while
// "a..b.zip" passes because it has no folder and its name is not exactly "..".
bool FtpPathAllowed(const QString &remotePath)
{
    QString path = remotePath;
    path.replace(u'\\', u'/');
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : path.left(slash);
    const QString name = path.mid(slash + 1);
    return !folder.contains(QLatin1String("..")) && name != QLatin1String("..");
}

struct TFtpClient::TPrivate
{
    CURLM *multi = nullptr;
    CURL *curl = nullptr;
    QByteArray base; // "ftp://host:port"
    QByteArray user;
    QByteArray password;
    char error[CURL_ERROR_SIZE] = {};

    // Points at a local QFile of Get during one transfer, so it must be null again before Get
    // returns.
    QFile *target = nullptr;
    std::function<void(qint64)> progress;
    // Starting at -1 lets the first report through even when it is 0 bytes.
    qint64 reported = -1;

    ~TPrivate() { close(); }

    // Calling this twice does no harm, as the pointers are nulled. perform has already detached
    // the easy handle from the multi handle, so the two can be freed in this order.
    void close()
    {
        // Cleaning up the multi handle closes the connection it keeps, with a QUIT.
        if (multi)
            curl_multi_cleanup(multi);
        if (curl)
            curl_easy_cleanup(curl);
        multi = nullptr;
        curl = nullptr;
        password.fill('\0');
    }

    static size_t write(char *data, size_t size, size_t count, void *user)
    {
        auto *self = static_cast<TPrivate *>(user);
        const qint64 bytes = qint64(size * count);
        // Without a file being fetched (a size query) the library hands over the size as a
        // header line: nothing to keep.
        if (!self->target)
            return size_t(bytes);
        if (self->target->write(data, bytes) != bytes)
            return 0; // the transfer stops with a write error
        return size_t(bytes);
    }

    static int transferInfo(void *user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
    {
        auto *self = static_cast<TPrivate *>(user);
        if (self->progress && received != self->reported) {
            self->reported = received;
            self->progress(qint64(received));
        }
        return 0;
    }

    // "ftp://host:port" + each path component encoded; a leading '/' names the server's root.
    QByteArray url(const QString &path, bool folder) const
    {
        QByteArray out = base + '/';
        QString rest = path;
        if (rest.startsWith(u'/')) {
            out += "%2F";
            rest = rest.mid(1);
        }
        const QStringList parts = rest.split(u'/', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                out += '/';
            out += QUrl::toPercentEncoding(parts.at(i));
        }
        if (folder && !parts.isEmpty())
            out += '/';
        return out;
    }

    // Options stay on the handle between transfers, so they are set again each time: a Get after a
    // Size has to switch the body back on. progress must have its value before this call, because
    // it decides whether libcurl reports at all. libcurl copies the strings, so address may be a
    // temporary.
    void prepare(const QByteArray &address, bool noBody)
    {
        curl_easy_setopt(curl, CURLOPT_URL, address.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_NOBODY, noBody ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // Passive mode, always to the address of the control connection.
        curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
        // A transfer that receives nothing for a minute is given up, as HTTP downloads are.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TPrivate::write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TPrivate::transferInfo);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, progress ? 0L : 1L);
        // An empty buffer tells reason to use libcurl's general text for the code.
        error[0] = '\0';
    }

    // Runs the prepared transfer to its end while the application's events go on.
    CURLcode perform()
    {
        curl_multi_add_handle(multi, curl);
        int running = 1;
        CURLcode result = CURLE_OK;
        while (running > 0) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            if (running > 0) {
                // Waits at most 10 ms for network activity, so the application's events get their
                // turn soon even on a silent connection.
                curl_multi_poll(multi, nullptr, 0, 10, nullptr);
                QCoreApplication::processEvents();
            }
        }
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                result = message->data.result;
        }
        // Detached so that the next perform can add it again; the multi handle keeps the open
        // connection for reuse.
        curl_multi_remove_handle(multi, curl);
        return result;
    }

    QString reason(CURLcode code) const
    {
        return error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(code));
    }
};

TFtpClient::TFtpClient()
    : d(std::make_unique<TPrivate>())
{
}

TFtpClient::~TFtpClient()
{
    Disconnect();
}

void TFtpClient::Connect(const QString &address, const QString &user, const QString &password)
{
    Disconnect();
    QString host = address.trimmed();
    if (host.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive))
        host = host.mid(6);
    while (host.endsWith(u'/'))
        host.chop(1);
    if (host.isEmpty() || host.contains(u'/') || host.contains(u'@') || host.contains(u' '))
        throw ZException(QStringLiteral("The FTP address \"%1\" is not a host name").arg(address));
    d->base = "ftp://" + host.toUtf8();
    d->user = user.toUtf8();
    d->password = password.toUtf8();
    d->multi = curl_multi_init();
    d->curl = curl_easy_init();
    if (!d->multi || !d->curl) {
        d->close();
        throw ZException(QStringLiteral("The FTP client cannot be started"));
    }
    d->progress = {};
    // A transfer without a body to the login folder: it logs in but fetches no listing.
    d->prepare(d->url(QString(), true), true);
    const CURLcode code = d->perform();
    if (code != CURLE_OK) {
        const QString why = code == CURLE_LOGIN_DENIED ? QStringLiteral("the server refused the login") : d->reason(code);
        d->close();
        throw ZException(QStringLiteral("Cannot connect to the FTP server %1: %2").arg(host, why));
    }
    m_connected = true;
}

// Tests the folder by entering it without fetching anything. The folder is not stored: Size and
// Get build their address from their own path alone.
bool TFtpClient::ChangeDir(const QString &folder, QString *error)
{
    if (!m_connected) {
        if (error)
            *error = QStringLiteral("not connected");
        return false;
    }
    d->progress = {};
    d->prepare(d->url(folder, true), true);
    const CURLcode code = d->perform();
    if (code != CURLE_OK && error)
        *error = d->reason(code);
    return code == CURLE_OK;
}

qint64 TFtpClient::Size(const QString &path)
{
    if (!m_connected)
        return -1;
    d->progress = {};
    d->prepare(d->url(path, false), true);
    if (d->perform() != CURLE_OK)
        return -1;
    curl_off_t size = -1;
    if (curl_easy_getinfo(d->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
        return -1;
    return qint64(size);
}

void TFtpClient::Get(const QString &path, const QString &localPath, const std::function<void(qint64)> &progress)
{
    // Checked before the file is opened, since opening empties an existing localPath.
    if (!m_connected)
        throw ZException(QStringLiteral("Not connected to the FTP server"));
    QDir().mkpath(QFileInfo(localPath).absolutePath());
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ZException(QStringLiteral("%1 cannot be written: %2").arg(localPath, file.errorString()));
    d->target = &file;
    d->progress = progress;
    d->reported = -1;
    d->prepare(d->url(path, false), false);
    const CURLcode code = d->perform();
    d->target = nullptr;
    d->progress = {};
    // Closing flushes what is still buffered, so a full disk may show up only now; the file's
    // error is therefore read afterwards.
    file.close();
    if (code != CURLE_OK || file.error() != QFileDevice::NoError) {
        const QString why = code != CURLE_OK ? d->reason(code) : file.errorString();
        QFile::remove(localPath);
        throw ZException(QStringLiteral("%1 was not received: %2").arg(path, why));
    }
}

void TFtpClient::Disconnect()
{
    d->close();
    m_connected = false;
}
