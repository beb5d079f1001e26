#pragma once

#include "core/pendinglogins.h"
#include "core/serversettings.h"

#include <QHash>
#include <QSslConfiguration>
#include <QTcpServer>

class QSslSocket;

// The licence parser over HTTPS: each connection sends one "POST" with a JSON body and gets
// the JSON answer of ParseLicenseRequest, then the connection closes. Requests larger than a
// licence could need are refused.
//
// Connections are capped as the application server caps those that have not logged in: at
// most perAddress open from one address and total in all, the heaviest address giving way to
// a newcomer when all are taken. Each handshake runs beside the others, so connections that
// never finish theirs hold up no one else's request. Every refused connection and request is
// logged with the peer and the reason (rate-limited).
class LicenseParserServer : public QTcpServer
{
    Q_OBJECT

public:
    struct Caps
    {
        // The application server's own defaults for connections that have not logged in.
        int total = ServerLimits{}.maxPendingLogins;
        int perAddress = ServerLimits{}.maxPendingPerAddress;
    };

    LicenseParserServer(const QSslConfiguration &tls, Caps caps, QObject *parent = nullptr);
    // How long a connection has for its handshake and its whole request.
    void setRequestMs(int ms) { m_requestMs = ms; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void serve(QSslSocket *socket, const QString &peer);

    QSslConfiguration m_tls;
    Caps m_caps;
    int m_requestMs;
    PendingLogins m_open;
    QHash<quint64, QSslSocket *> m_sockets;
    quint64 m_lastId = 0;
};
