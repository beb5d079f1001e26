#pragma once

// Points a test's client at the test's application server: the program's INI trusts the
// server's certificate, and the start-up settings name the server and the login. Header-only,
// for the client tests.
#include "appserverprocess.h"
#include "testwaits.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/dmmainbase.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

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

// Waits until the data module's connection has an accepted login verdict and has acknowledged
// the session settings; false when the login was refused or did not come in time.
inline bool AwaitAcceptedLogin(TdmMainBASE &dm, int timeoutMs = 15000)
{
    QSignalSpy verdicts(dm.AstaClient, &TAstaClientSocket::loginAttempt);
    if (!WaitUntil([&] { return verdicts.count() > 0; }, timeoutMs) || !verdicts.at(0).at(0).toBool())
        return false;
    return WaitUntil([&] { return !dm.tmrEncComp->isActive(); }, timeoutMs);
}
