/*
 * Reads the INI file over the settings' current values, checks them, and turns the time-outs into
 * database options. loadIni() passes each current value as the default, so a key that is absent
 * changes nothing. It checks mainly that numbers can be read, while validate() judges ranges and
 * combinations and belongs after every source of settings has been applied. Both answer with an
 * error text, empty when all is well. Messages that are no errors collect in notices, because the
 * log may not be open yet.
 */
#include "core/serversettings.h"

#include "common/payload.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>

namespace {

// QSettings turns a value with commas into a list; the server wants the text as written.
QString iniText(const QSettings &ini, const QString &key, const QString &defaultValue = {})
{
    const QVariant value = ini.value(key);
    // Only an absent key gives the default. A key written with nothing after the equals sign gives
    // an empty text, which the number settings report as an error and the path and yes/no settings
    // treat as unset.
    if (!value.isValid())
        return defaultValue;
    // A line such as Name=a,b arrives as the list "a" and "b" and is joined to "a,b" again.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// Case and surrounding blanks do not matter. An absent or empty value gives the default; any text
// other than true, 1 or yes counts as false.
bool iniBool(const QSettings &ini, const QString &key, bool defaultValue)
{
    const QString text = iniText(ini, key).trimmed().toLower();
    if (text.isEmpty())
        return defaultValue;
    return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes");
}

QList<std::pair<QString, QString>> iniSection(QSettings &ini, const QString &group)
{
    QList<std::pair<QString, QString>> pairs;
    // While the group is open, keys are looked up relative to it, which is why iniText() gets the
    // bare key. Without the matching endGroup() every later lookup would search inside this group.
    ini.beginGroup(group);
    const QStringList keys = ini.childKeys();
    for (const QString &key : keys)
        pairs.append({key, iniText(ini, key)});
    ini.endGroup();
    return pairs;
}

} // namespace

QStringList ServerLimits::databaseSettings() const
{
    // A statementTimeout of 600 gives "statement_timeout=600s". Zero gives "0s", which PostgreSQL
    // takes as no time-out.
    return {QStringLiteral("statement_timeout=%1s").arg(statementTimeout),
            QStringLiteral("lock_timeout=%1s").arg(lockTimeout),
            QStringLiteral("idle_in_transaction_session_timeout=%1s").arg(idleInTransactionTimeout)};
}

QStringList ServerLimits::ownDatabaseSettings() const
{
    // The idle time-out has no setting of its own here: it follows ownStatementTimeout, so a value
    // of 0 there turns off both.
    return {QStringLiteral("statement_timeout=%1s").arg(ownStatementTimeout),
            QStringLiteral("lock_timeout=%1s").arg(ownLockTimeout),
            QStringLiteral("idle_in_transaction_session_timeout=%1s").arg(ownStatementTimeout)};
}

void ServerLimits::applyOwn(PgConnection::Options &options) const
{
    // Appended, so settings the caller already put into the options are kept.
    options.settings += ownDatabaseSettings();
    // Should the database not enforce its own time-outs (frozen, its machine gone), the server
    // stops waiting a little after them, and the user hears the database does not answer.
    options.connectTimeoutSeconds = ownStatementTimeout;
    // The default of 8 s gives 10000 ms. The two extra seconds let the database's own time-out
    // error arrive first; 0 must stay 0, as adding to it would turn "no limit" into a limit of 2
    // s.
    options.answerTimeoutMs = ownStatementTimeout > 0 ? (ownStatementTimeout + 2) * 1000 : 0;
}

QString ServerSettings::alternateConnectionsText() const
{
    // For two pairs the result is "a=1", CR LF, "b=2": the break stands between pairs, with none
    // after the last.
    QStringList lines;
    for (const auto &[name, value] : alternateConnections)
        lines.append(name + QLatin1Char('=') + value);
    return lines.join(QStringLiteral("\r\n"));
}

// Stops at the first value it cannot use. Values read before that are already stored, so after an
// error text the settings are a mix of old and new and should not be used.
QString ServerSettings::loadIni(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return QStringLiteral("cannot read %1").arg(path);
    // Relative paths count from the INI file's folder, not from the working directory: certs/a.pem
    // in /etc/app/appserver.ini becomes /etc/app/certs/a.pem. An empty text keeps the current
    // path, since resolving it would yield the folder itself.
    const QDir base = QFileInfo(path).absoluteDir();
    const auto pathValue = [&](const QString &key, const QString &current) {
        const QString text = iniText(ini, key);
        return text.isEmpty() ? current : QDir::cleanPath(base.absoluteFilePath(text));
    };
    // Shared by the number conversions below. Each toInt() or toLongLong() overwrites it, so it
    // must be tested before the next one.
    bool ok = true;

    address = iniText(ini, QStringLiteral("Server/Address"), address);
    // The default goes through text as well, so an absent key converts back to the current port.
    // The range is left to validate().
    port = iniText(ini, QStringLiteral("Server/Port"), QString::number(port)).toInt(&ok);
    if (!ok)
        return QStringLiteral("%1: [Server] Port is not a number").arg(path);
    tls = iniBool(ini, QStringLiteral("Server/Tls"), tls);
    balancerSocket = pathValue(QStringLiteral("Server/BalancerSocket"), balancerSocket);
    // Trusting a header by the peer's address let any process of the balancer's machine name
    // any client; the setting is left aside, and a header on the TCP port is refused.
    if (!iniText(ini, QStringLiteral("Server/ProxyFrom")).trimmed().isEmpty())
        notices.append(QStringLiteral("%1: [Server] ProxyFrom is ignored: a balancer's header is taken only on the "
                                      "server's balancer socket ([Server] BalancerSocket; the bid server's: [BidServer] BalancerSocket)")
                           .arg(path));
    certificate = pathValue(QStringLiteral("Server/Certificate"), certificate);
    key = pathValue(QStringLiteral("Server/Key"), key);
    encryption = iniText(ini, QStringLiteral("Server/Encryption"), QString::number(encryption)).toInt(&ok);
    if (!ok)
        return QStringLiteral("%1: [Server] Encryption is not a number").arg(path);
    compression = iniBool(ini, QStringLiteral("Server/Compression"), compression);
    currentVersion = iniText(ini, QStringLiteral("Server/CurrentVersion"), currentVersion);
    sharedFolder = pathValue(QStringLiteral("Server/SharedFolder"), sharedFolder);
    fileStoreFolder = pathValue(QStringLiteral("Server/FileStoreFolder"), fileStoreFolder);
    releaseFolder = pathValue(QStringLiteral("Release/Folder"), releaseFolder);
    releaseDownloadUrl = iniText(ini, QStringLiteral("Release/DownloadURL"), releaseDownloadUrl);

    database.host = iniText(ini, QStringLiteral("Database/Host"), database.host);
    database.port = iniText(ini, QStringLiteral("Database/Port"), QString::number(database.port)).toInt(&ok);
    if (!ok)
        return QStringLiteral("%1: [Database] Port is not a number").arg(path);
    database.name = iniText(ini, QStringLiteral("Database/Name"), database.name);
    database.sessionUser = iniText(ini, QStringLiteral("Database/SessionUser"), database.sessionUser);
    database.adminUser = iniText(ini, QStringLiteral("Database/AdminUser"), database.adminUser);
    database.authUser = iniText(ini, QStringLiteral("Database/AuthUser"), database.authUser);
    database.dataFolder = iniText(ini, QStringLiteral("Database/DataFolder"), database.dataFolder);

    // Pairs the key in [Limits] with the field it fills, so a further int limit needs just one
    // more row. The table holds int pointers; the 64-bit limits are therefore read one by one
    // below, as are the values with another section or rule.
    const std::pair<const char *, int *> limitKeys[] = {
        {"MaxSessions", &limits.maxSessions},
        {"MaxSessionsPerUser", &limits.maxSessionsPerUser},
        {"MaxPendingLogins", &limits.maxPendingLogins},
        {"MaxPendingPerAddress", &limits.maxPendingPerAddress},
        {"MaxQueuedLogins", &limits.maxQueuedLogins},
        {"LoginQueueWait", &limits.loginQueueWait},
        {"StatementTimeout", &limits.statementTimeout},
        {"LockTimeout", &limits.lockTimeout},
        {"IdleInTransactionTimeout", &limits.idleInTransactionTimeout},
        {"ExportTimeout", &limits.exportTimeout},
        {"KeepAliveIdle", &limits.keepAliveIdle},
        {"KeepAliveInterval", &limits.keepAliveInterval},
        {"KeepAliveCount", &limits.keepAliveCount},
        {"AuthConnections", &limits.authConnections},
        {"WorkConnections", &limits.workConnections},
        {"SpareConnections", &limits.spareConnections},
        {"OwnLockTimeout", &limits.ownLockTimeout},
        {"OwnStatementTimeout", &limits.ownStatementTimeout},
        {"WriteStallTimeout", &limits.writeStallTimeout},
        {"MaxOpenFiles", &limits.maxOpenFiles},
        {"AccessCheckInterval", &limits.accessCheckInterval},
        {"LoginCheckThreads", &limits.loginCheckThreads},
        {"LoginWaitSeconds", &limits.loginWaitSeconds},
        {"LoginFrameTimeout", &limits.loginFrameTimeout},
        {"PasswordChangeTimeout", &limits.passwordChangeTimeout},
        {"LockAfterFailures", &limits.lockAfterFailures},
        {"LockWindow", &limits.lockWindow},
        {"LockTime", &limits.lockTime},
    };
    for (const auto &[name, value] : limitKeys) {
        const QString key = QStringLiteral("Limits/") + QLatin1String(name);
        *value = iniText(ini, key, QString::number(*value)).toInt(&ok);
        // Zero passes, because for many of these limits it means "off" or "no limit". validate()
        // later refuses it for those that need at least one.
        if (!ok || *value < 0)
            return QStringLiteral("%1: [Limits] %2 is not a number of 0 or more").arg(path, QLatin1String(name));
    }
    // Unset: half of the server's places.
    if (const QString share = iniText(ini, QStringLiteral("Limits/MaxSessionsPerPool"), QString()); !share.isEmpty()) {
        // The field's default of -1 would fail the check for negative numbers, so it is not passed
        // as the default text. An absent or empty key leaves -1, and poolShare() then gives half
        // of maxSessions: 250 of 500. A -1 written in the file is refused.
        limits.maxSessionsPerPool = share.toInt(&ok);
        if (!ok || limits.maxSessionsPerPool < 0)
            return QStringLiteral("%1: [Limits] MaxSessionsPerPool is not a number of 0 or more").arg(path);
    }
    // Read as a 64-bit number like its field. Zero is refused here, unlike for the file quotas
    // that follow.
    limits.maxUnreadMB = iniText(ini, QStringLiteral("Limits/MaxUnreadMB"), QString::number(limits.maxUnreadMB)).toLongLong(&ok);
    if (!ok || limits.maxUnreadMB < 1)
        return QStringLiteral("%1: [Limits] MaxUnreadMB is not a number of 1 or more").arg(path);
    limits.clientFileQuotaMB =
        iniText(ini, QStringLiteral("Limits/ClientFileQuotaMB"), QString::number(limits.clientFileQuotaMB)).toLongLong(&ok);
    if (!ok || limits.clientFileQuotaMB < 0)
        return QStringLiteral("%1: [Limits] ClientFileQuotaMB is not a number of 0 or more").arg(path);
    limits.storedFileMaxMB =
        iniText(ini, QStringLiteral("Limits/StoredFileMaxMB"), QString::number(limits.storedFileMaxMB)).toLongLong(&ok);
    if (!ok || limits.storedFileMaxMB < 0)
        return QStringLiteral("%1: [Limits] StoredFileMaxMB is not a number of 0 or more").arg(path);
    limits.poolQuotaMB =
        iniText(ini, QStringLiteral("FileStore/PoolQuotaMB"), QString::number(limits.poolQuotaMB)).toLongLong(&ok);
    if (!ok || limits.poolQuotaMB < 0)
        return QStringLiteral("%1: [FileStore] PoolQuotaMB is not a number of 0 or more").arg(path);
    limits.fileSweepInterval =
        iniText(ini, QStringLiteral("FileStore/SweepInterval"), QString::number(limits.fileSweepInterval)).toInt(&ok);
    if (!ok || limits.fileSweepInterval < 0)
        return QStringLiteral("%1: [FileStore] SweepInterval is not a number of 0 or more").arg(path);

    // Both lists are replaced as a whole, not merged: a file without the section leaves its list
    // empty.
    alternateConnections = iniSection(ini, QStringLiteral("AlternateConnections"));
    ftp = iniSection(ini, QStringLiteral("FTP"));
    return {};
}

// Looks at the values alone and opens no file or connection. The first problem found is the one
// reported, so several mistakes show up one after another.
QString ServerSettings::validate() const
{
    // Zero is allowed and asks for any free port.
    if (port < 0 || port > 65535)
        return QStringLiteral("port %1 is out of range").arg(port);
    if (!isValidEncryptionMode(encryption))
        return QStringLiteral("[Server] Encryption must be 0 to 3, not %1").arg(encryption);
    // Zero is allowed and leaves the port to libpq.
    if (database.port < 0 || database.port > 65535)
        return QStringLiteral("database port %1 is out of range").arg(database.port);
    // loadIni() accepts 0 for these, but the server needs at least one place or connection of each
    // kind.
    if (limits.maxSessions < 1 || limits.maxPendingLogins < 1 || limits.maxPendingPerAddress < 1 || limits.authConnections < 1
        || limits.workConnections < 1)
        return QStringLiteral("[Limits] MaxSessions, MaxPendingLogins, MaxPendingPerAddress, AuthConnections and WorkConnections "
                              "must be 1 or more");
    // Tests only that both paths are given; loadServerTls() finds out whether the files can be
    // used.
    if (tls && (certificate.isEmpty() || key.isEmpty()))
        return QStringLiteral("TLS needs [Server] Certificate and Key (or --no-tls for local tests)");
    return {};
}
