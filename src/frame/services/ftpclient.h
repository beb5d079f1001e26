#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// The login stamp of the update downloads: the workstation's UTC time as
// "yyyy-MM-dd HH:mm:ss GMT".
QString FtpTimeStamp(const QDateTime &utc);
// The password the update server expects for a stamp: the decimal StringHash of salt1, the
// stamp and salt2, then ':' and the stamp. The server checks the stamp against its own clock.
QString FtpPassword(const QString &stamp, const QString &salt1, const QString &salt2);
// The two salts from the program's INI file ([General] FtpSalt1 and FtpSalt2).
QString FtpSalt1();
QString FtpSalt2();

// A remote path the client may ask for: no ".." in its folder, and not ".." itself (before
// any FTP command is sent).
bool FtpPathAllowed(const QString &remotePath);

// An FTP client (libcurl, passive mode) over one control connection, kept from Connect to
// Disconnect. Each call returns when its transfer is done; meanwhile the application's events
// are processed, as in the program's other waiting loops. The password is never logged.
class TFtpClient
{
public:
    TFtpClient();
    ~TFtpClient();
    TFtpClient(const TFtpClient &) = delete;
    TFtpClient &operator=(const TFtpClient &) = delete;

    // address is "host", "host:port" or "ftp://host[:port]". Logs in; throws ZException with
    // the reason when the server cannot be reached or refuses the login.
    void Connect(const QString &address, const QString &user, const QString &password);
    bool Connected() const { return m_connected; }
    // Changes to the folder ('/' separated, relative to the login folder unless it begins with
    // '/'); false with the reason when it cannot.
    bool ChangeDir(const QString &folder, QString *error = nullptr);
    // The file's size in bytes; -1 when the server has no such file.
    qint64 Size(const QString &path);
    // Fetches the file into localPath (replacing it, never resuming); progress receives the
    // bytes received so far. Throws ZException with the reason on failure (localPath is then
    // removed).
    void Get(const QString &path, const QString &localPath, const std::function<void(qint64 received)> &progress = {});
    // Says goodbye (QUIT) and closes the connection; nothing when not connected.
    void Disconnect();

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    bool m_connected = false;
};
