#pragma once

#include <QList>
#include <QString>

#include <utility>

// Where and as whom the server reaches its database. Host is a socket folder or a host name;
// empty values leave the choice to libpq (PGHOST, PGPORT and the like).
struct DatabaseSettings
{
    QString host;
    int port = 0;
    QString name = QStringLiteral("zelto");
    QString sessionUser = QStringLiteral("zelto_session_user");
    QString adminUser = QStringLiteral("zelto_session_admin");
    QString authUser = QStringLiteral("zelto_auth");
};

// Everything the server reads from its INI file ([Server], [Database], [AlternateConnections],
// [FTP]) and its command line; the command line wins.
struct ServerSettings
{
    QString varDir = QStringLiteral("var");
    QString address; // empty: every interface
    int port = 9201;
    bool tls = true;
    QString certificate; // absolute path, resolved against the INI file's folder
    QString key;
    int encryption = 3;
    bool compression = true;
    QString currentVersion;
    QString sharedFolder;
    // The release folder that outdated clients update from (default <var>/release), and the
    // base address of HTTP downloads offered with an update (empty: through the connection).
    QString releaseFolder;
    QString releaseDownloadUrl;
    QList<std::pair<QString, QString>> alternateConnections;
    QList<std::pair<QString, QString>> ftp;
    DatabaseSettings database;

    QString socketPath() const { return varDir + QStringLiteral("/appserver.sock"); }
    QString portFilePath() const { return varDir + QStringLiteral("/appserver.port"); }
    QString logFilePath() const { return varDir + QStringLiteral("/log/appserver.log"); }
    // AlternateConnections as the name=value lines of the session settings.
    QString alternateConnectionsText() const;

    // Reads the INI file over the defaults; a file that does not exist leaves the defaults.
    // Returns an error text for values that cannot be used, else an empty string.
    QString loadIni(const QString &path);
    QString validate() const;
};
