/*
 * Fills the settings in two passes over one file: the shared part first, because the [BidServer]
 * section takes a default from it. An absent number keeps the value its field already has. A bad
 * one does not stop the reading; it leaves an error text that is returned at the end, so the
 * caller has to check the result before using the settings.
 */
#include "bid/bidsettings.h"

#include "common/hostport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

QString BidServerSettings::loadIni(const QString &path)
{
    QString error = shared.loadIni(path);
    if (!error.isEmpty() || !QFile::exists(path))
        return error;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("BidServer"));
    const auto number = [&](const char *key, auto fallback) {
        bool ok = false;
        const QString text = ini.value(QLatin1String(key)).toString().trimmed();
        const double value = text.toDouble(&ok);
        if (text.isEmpty())
            return fallback;
        if (!ok || value <= 0) {
            error = QStringLiteral("[BidServer] %1 must be a positive number").arg(QLatin1String(key));
            return fallback;
        }
        // The fallback's type decides the result: 2.5 stays 2.5 for bidsPerSecond but becomes 2
        // for bidBurst, an int.
        return decltype(fallback)(value);
    };
    port = number("Port", port);
    // Without an address of its own it listens where the application server does.
    address = ini.value(QStringLiteral("Address"), shared.address).toString().trimmed();
    maxFrameBytes = number("MaxFrameBytes", maxFrameBytes);
    maxQueueBytes = number("MaxQueueBytes", maxQueueBytes);
    bidsPerSecond = number("BidsPerSecond", bidsPerSecond);
    bidBurst = number("BidBurst", bidBurst);
    loginTimeoutSeconds = number("LoginTimeout", loginTimeoutSeconds);
    loginFrameTimeoutSeconds = number("LoginFrameTimeout", loginFrameTimeoutSeconds);
    maxPendingLogins = number("MaxPendingLogins", maxPendingLogins);
    maxPendingPerAddress = number("MaxPendingPerAddress", maxPendingPerAddress);
    // 0.5 passes as positive and is cut to 0, which the lower bound lifts to 1; 100 becomes 64.
    ioThreads = qBound(1, number("IoThreads", ioThreads), 64);
    bidConnections = qBound(1, number("BidConnections", bidConnections), 16);
    workConnections = qBound(1, number("WorkConnections", workConnections), 16);
    // Its own key, not [Server]'s: the application server may read the same file.
    if (const QString socket = ini.value(QStringLiteral("BalancerSocket")).toString().trimmed(); !socket.isEmpty())
        balancerSocket = QDir::cleanPath(QFileInfo(path).absoluteDir().absoluteFilePath(socket));
    if (const QString direct = ini.value(QStringLiteral("DirectAddress")).toString().trimmed(); !direct.isEmpty()) {
        const std::optional<HostPort> address = ParseHostPort(direct, true);
        if (!address || address->host.trimmed().isEmpty())
            return QStringLiteral("[BidServer] DirectAddress must be host:port");
        directHost = address->host.trimmed();
        directPort = address->port;
    }
    return error;
}
