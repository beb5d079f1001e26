#pragma once

#include <QSslCertificate>
#include <QString>
#include <QStringList>

class QSettings;

// Where a load-balancer redirect may send the client: only to servers this workstation already
// knows (its configured connections and alternates) or that the current server's certificate
// names. Anything else is refused, so a forged redirect cannot move the session elsewhere.
QStringList KnownServerHosts(const QSettings &ini);
bool IsRedirectAllowed(const QString &host, const QString &currentHost, const QStringList &knownHosts,
                       const QSslCertificate &serverCertificate);
