#pragma once

#include "core/pgconnection.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    // The cluster's data folder, when it is on this machine: its file system's free space tells
    // a database stopped by a full disk from one merely down. Empty: not looked at.
    QString dataFolder;
};

// What one server and its sessions may use ([Limits]); times in seconds, 0 turns a time-out off.
struct ServerLimits
{
    int maxSessions = 500;          // logged-in sessions; the next login hears "server full"
    int maxSessionsPerUser = 10;    // ... of one user at once; 0: no limit of its own
    int maxSessionsPerPool = -1;    // ... of one pool at once; -1: half of maxSessions; 0: no limit of its own
    int passwordChangeTimeout = 300; // a session that must change its password first is closed after this long
    int maxPendingLogins = 256;     // connections that have not logged in yet, in total
    int maxPendingPerAddress = 64;  // ... and from one address
    int maxQueuedLogins = 1024;     // connections beyond maxPendingLogins that wait for a place
    int loginQueueWait = 10;        // ... at most this long; then they are closed
    int loginFrameTimeout = 5;      // a connection that has not sent its login this long after it got its place is closed
    int lockAfterFailures = 10;     // wrong passwords of a user within lockWindow that lock it; 0: never locked
    int lockWindow = 900;
    int lockTime = 1800;            // ... for this long, or until an administrator resets its password; 0: until then
    int statementTimeout = 600;     // a client's statement runs at most this long
    int lockTimeout = 60;           // a statement waits at most this long for a lock
    int idleInTransactionTimeout = 120; // a transaction left idle this long is rolled back
    int exportTimeout = 300;        // a database-defined export (XLS Export Reports) runs at most this long
    int keepAliveIdle = 60;         // TCP keep-alive of client connections: first probe after
    int keepAliveInterval = 10;     // ... then one every
    int keepAliveCount = 5;         // ... and the connection is dropped after this many unanswered
    int authConnections = 4;        // the server's own privileged database connections for the logins
    int workConnections = 4;        // ... and those for the sessions' requests (file store, passwords)
    int spareConnections = 0;       // connections of the sessions' role kept ready for the next logins
    int ownLockTimeout = 2;         // a statement of the server's own connections waits at most this long for a lock
    int ownStatementTimeout = 8;    // ... and runs at most this long (its connect too; the answer is awaited 2 s more)
    int writeStallTimeout = 60;     // a client that takes too little of its waiting answers in this long is dropped
    qint64 maxUnreadMB = 256;       // answers waiting for their clients in the whole server, past which each session holds little
    int maxOpenFiles = 0;           // descriptor limit the server asks for; 0: the hard limit
    int accessCheckInterval = 3;    // a user disabled or refused by a login filter loses his sessions within this long
    int loginCheckThreads = 0;      // password checks of logins at once; 0: one per core
    int loginWaitSeconds = 15;      // a login that would wait longer for its check hears "busy, retry in N"
    qint64 clientFileQuotaMB = 1024; // the client files kept for one pool
    qint64 storedFileMaxMB = 50;     // the largest file of the file store; 0: no limit
    qint64 poolQuotaMB = 51200;      // ([FileStore] PoolQuotaMB) what one pool's stored files may take; 0: no limit
    int fileSweepInterval = 60;      // ([FileStore] SweepInterval) the files of deleted rows are deleted this often; 0: never
    // The sessions one pool may hold at once (0: no limit of its own).
    int poolShare() const { return maxSessionsPerPool < 0 ? qMax(1, maxSessions / 2) : maxSessionsPerPool; }
    // The database settings that carry the time-outs into each session's connection.
    QStringList databaseSettings() const;
    // ... and into the server's own connections, which no session's lock may hold for long.
    QStringList ownDatabaseSettings() const;
    // How long the server's own connections wait to connect and for an answer, should the
    // database not enforce its time-outs (frozen, its machine gone); 0: without end.
    // Sets those waits and ownDatabaseSettings() on the options of one of them.
    void applyOwn(PgConnection::Options &options) const;
};

// Everything the server reads from its INI file ([Server], [Database], [Limits],
// [AlternateConnections], [FTP]) and its command line; the command line wins.
struct ServerSettings
{
    QString varDir = QStringLiteral("var");
    QString address; // empty: every interface
    int port = 9201;
    // The Unix socket a balancer on this machine connects to ([Server] BalancerSocket, relative
    // to the settings file; empty: none): its connections begin with a PROXY protocol header
    // naming the client's address, which is taken nowhere else.
    QString balancerSocket;
    bool tls = true;
    QString certificate; // absolute path, resolved against the INI file's folder
    QString key;
    int encryption = 3;
    bool compression = true;
    QString currentVersion;
    QString sharedFolder;
    QString fileStoreFolder; // empty: "filestore" in the var folder
    // The release folder that outdated clients update from (default <var>/release), and the
    // base address of HTTP downloads offered with an update (empty: through the connection).
    QString releaseFolder;
    QString releaseDownloadUrl;
    QList<std::pair<QString, QString>> alternateConnections;
    QList<std::pair<QString, QString>> ftp;
    DatabaseSettings database;
    ServerLimits limits;

    QString socketPath() const { return varDir + QStringLiteral("/appserver.sock"); }
    QString portFilePath() const { return varDir + QStringLiteral("/appserver.port"); }
    QString logFilePath() const { return varDir + QStringLiteral("/log/appserver.log"); }
    // AlternateConnections as the name=value lines of the session settings.
    QString alternateConnectionsText() const;

    // Reads the INI file over the defaults; a file that does not exist leaves the defaults.
    // Returns an error text for values that cannot be used, else an empty string.
    QString loadIni(const QString &path);
    // What loadIni() read and leaves aside, for the log once it is open.
    QStringList notices;
    QString validate() const;
};
