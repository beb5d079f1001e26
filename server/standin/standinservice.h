#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

// The answers of the stand-in services: "GET /salestax/<zip>" the rate as a fraction (ZIP
// 00000 answers 500, as a service that is down), "POST /assuresign" an accepted envelope with its
// id and token, "/ddi" a registration inquiry answer with owner, plate, title and lienholder;
// anything else 404.
struct TStandInReply
{
    int Status = 404;
    QByteArray Body;
};
TStandInReply StandInReply(const QByteArray &method, const QString &path);

// Listens on the loopback address and answers each request with StandInReply. A request whose
// headers pass MaxRequestBytes is answered 431 and its connection closed; a connection is closed
// after ConnectionMs, finished or not: one client cannot hold the service's memory or its
// connections.
class TStandInServer : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MaxRequestBytes = 64 * 1024;
    static constexpr int ConnectionMs = 10'000;

    bool Listen(quint16 port);
    quint16 Port() const { return m_server.serverPort(); }
    // For tests: a shorter time per connection.
    void SetConnectionMs(int ms) { m_connectionMs = ms; }

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    int m_connectionMs = ConnectionMs;
};
