#pragma once

// A benchmark's workstation session: a TAstaClientSocket logged in to a zelto-appserver of the
// benchmark's own over TLS, with the session settings acknowledged as the client's data module
// does (AES payloads and compression from then on). Header-only.
#include "appserverprocess.h"
#include "common/messages.h"
#include "common/sessionsettings.h"
#include "frame/connection/astaclientsocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

namespace ServerLogin {

inline bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Logs socket in as domain\user; false when the server refused or did not answer in time.
inline bool logIn(TAstaClientSocket &socket, const AppServerProcess &server, const QString &domain, const QString &user,
                  const QString &password)
{
    socket.Address = QStringLiteral("127.0.0.1");
    socket.Port = server.port();
    socket.AppName = QStringLiteral("zelto");
    socket.AppVersion = QStringLiteral("5.93.00");
    socket.UserName = domain + QLatin1Char('\\') + user;
    socket.Password = password;
    socket.UseTLS = server.isTls();
    socket.CertificateFile = server.certificatePath();
    int verdict = -1;
    bool acknowledged = false;
    QObject guard;
    QObject::connect(&socket, &TAstaClientSocket::loginAttempt, &guard, [&](bool ok) { verdict = ok ? 1 : 0; });
    QObject::connect(&socket, &TAstaClientSocket::codedParamList, &guard, [&](int number, const ParamList &list) {
        if (number != Msg::SessionSettings)
            return;
        SessionSettings settings;
        applySessionSettings(list, settings, socket.CompressionUserDefined);
        applyToPayloadState(settings, socket.AppName, socket.AppVersion, socket.UserName, socket.payloadState());
        socket.SendCodedParamList(Msg::SessionAck, sessionAckList(settings.compressionOn));
        acknowledged = true;
    });
    socket.Open();
    return waitFor([&] { return verdict == 0 || (verdict == 1 && acknowledged); }, 30000) && verdict == 1;
}

// A clerk of the demo pool at a workstation: the user made, the server started and socket
// logged in to it; why not, else empty.
inline QString demoClerk(const TestDb &db, AppServerProcess &server, TAstaClientSocket &socket)
{
    const QString user = QStringLiteral("benchclerk");
    const QString password = QStringLiteral("bench-password-1");
    QString error;
    if (AppServerProcess::createUser(db, QStringLiteral("DEMO"), user, password, QStringLiteral("Clerk"), true, &error) < 0)
        return error;
    if (!server.start())
        return server.error();
    if (!logIn(socket, server, QStringLiteral("DEMO"), user, password))
        return QStringLiteral("login to zelto-appserver failed");
    return QString();
}

} // namespace ServerLogin
