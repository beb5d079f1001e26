#pragma once

#include <QString>

// Process-wide values set once at start (program identity, server address, login answers) and
// read everywhere through these accessors.

void SetAppName(const QString &name);
QString GetAppName();
void SetAppVersion(const QString &version);
QString GetAppVersion();

// Four dot-separated all-digit parts are kept as an IP address, anything else as a host name.
void SetServerHost(const QString &host);
QString GetServerHost();
QString GetServerIP();
QString GetServerHostName();
// The integer of the text; 0 when it is not a number.
void SetServerPortText(const QString &port);
int GetServerPort();

// The server the client was connected to before a redirect, for the way back.
void SetAlternateServer(const QString &host, int port);
QString GetAlternateHost();
int GetAlternatePort();

void SetLoginIdentity(const QString &domain, const QString &userName);
void SetLoginPassword(const QString &password);
QString GetLoginDomain();
QString GetLoginUserName();
QString GetLoginPassword();

// "Zelto@DEMO (Ver:5.93.00) 127.0.0.1: 9201"
QString GetConnectionCaption();
// "Software\Quendrix\" followed by the program's file name: the root of all per-user values.
QString GetAppRegistryKey();
