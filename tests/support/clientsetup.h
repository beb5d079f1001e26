#pragma once

// Points a test's client at the test's application server: the program's INI trusts the
// server's certificate, and the start-up settings name the server and the login. Header-only,
// for the client tests.
#include "appserverprocess.h"
#include "startup/startupsettings.h"
#include "ucl/ucl.h"

#include <QFile>
#include <QSettings>

inline void TrustTestServer(const AppServerProcess &server)
{
    QFile::remove(AppIniFileName());
    QSettings ini(AppIniFileName(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("UseTLS"), 1);
    ini.setValue(QStringLiteral("ServerCertificate"), server.certificatePath());
}

inline void ForgetTestServer()
{
    QFile::remove(AppIniFileName());
}

inline void LoginTo(const AppServerProcess &server, const QString &domain, const QString &user, const QString &password)
{
    SetServerHost(QStringLiteral("127.0.0.1"));
    SetServerPortText(QString::number(server.port()));
    SetLoginIdentity(domain, user);
    SetLoginPassword(password);
}
