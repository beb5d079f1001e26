/*
 * Keeps one process-wide record of the program's identity, server and login, reached through plain
 * setters and getters. The start-up sequence has to store the name, version, host and port before
 * windows read them, since unset texts are empty and unset ports are 0.
 */
#include "frame/startup/startupsettings.h"

#include "frame/ucl/ucl.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

struct StartupSettings
{
    QString appName;
    QString appVersion;
    QString serverIP;
    QString serverHostName;
    int serverPort = 0;
    QString alternateHost;
    int alternatePort = 0;
    QString loginDomain;
    QString loginUserName;
    QString loginPassword;
};

StartupSettings &settings()
{
    // Created on the first call, so it is ready however early a setter or getter runs.
    static StartupSettings s;
    return s;
}

} // namespace

void SetAppName(const QString &name) { settings().appName = name; }
QString GetAppName() { return settings().appName; }
void SetAppVersion(const QString &version) { settings().appVersion = version; }
QString GetAppVersion() { return settings().appVersion; }

void SetServerHost(const QString &host)
{
    StartupSettings &s = settings();
    // Only one of the two fields is filled at a time. Clearing the other matters because
    // GetServerHost prefers the name and would otherwise return an old one.
    if (IsIPAddress(host)) {
        s.serverIP = host;
        s.serverHostName.clear();
    } else {
        s.serverHostName = host;
        s.serverIP.clear();
    }
}

QString GetServerHost()
{
    const StartupSettings &s = settings();
    return s.serverHostName.isEmpty() ? s.serverIP : s.serverHostName;
}

QString GetServerIP() { return settings().serverIP; }
QString GetServerHostName() { return settings().serverHostName; }

void SetServerPortText(const QString &port)
{
    bool ok = false;
    // Text that is not a whole number becomes 0: "abc" gives 0 and " 9201 " gives 9201. The port
    // range is not checked here, so 70000 is stored unchanged and is left for the start-up check
    // to reject.
    const int value = port.trimmed().toInt(&ok);
    settings().serverPort = ok ? value : 0;
}

int GetServerPort() { return settings().serverPort; }

void SetAlternateServer(const QString &host, int port)
{
    settings().alternateHost = host;
    settings().alternatePort = port;
}

QString GetAlternateHost() { return settings().alternateHost; }
int GetAlternatePort() { return settings().alternatePort; }

void SetLoginIdentity(const QString &domain, const QString &userName)
{
    settings().loginDomain = domain;
    settings().loginUserName = userName;
}

void SetLoginPassword(const QString &password) { settings().loginPassword = password; }
QString GetLoginDomain() { return settings().loginDomain; }
QString GetLoginUserName() { return settings().loginUserName; }
QString GetLoginPassword() { return settings().loginPassword; }

QString GetConnectionCaption()
{
    return QStringLiteral("%1@%2 (Ver:%3) %4: %5")
        .arg(GetAppName(), GetLoginDomain(), GetAppVersion(), GetServerHost().toUpper())
        .arg(GetServerPort());
}

QString GetAppRegistryKey()
{
    // Removes the last character, so AppRegistryKey() must not return an empty string.
    return AppRegistryKey().chopped(1);
}
