#pragma once

// A local HTTP server that answers each request with the next scripted reply. Header-only,
// for the client tests of downloads.
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// Each reply is "<status> <body>" ("200 text<OK>", "404 "); "stall" never answers. Without
// replies left, the answer is 404. The request lines are kept in order.
class ScriptedHttpServer : public QObject
{
public:
    QStringList replies;
    QStringList requests;
    // The header lines of each request, as sent.
    QList<QStringList> headers;

    ScriptedHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    requests << QString::fromLatin1(request.left(request.indexOf('\r')));
                    headers << QString::fromLatin1(request.left(request.indexOf("\r\n\r\n"))).split(QStringLiteral("\r\n")).mid(1);
                    const QString reply = replies.isEmpty() ? QStringLiteral("404") : replies.takeFirst();
                    if (reply == QLatin1String("stall"))
                        return;
                    const int status = reply.left(3).toInt();
                    const QByteArray body = reply.mid(4).toUtf8();
                    socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error")
                                  + "\r\nContent-Length: " + QByteArray::number(body.size())
                                  + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }

    // Host, port and path of the store, as the data module's HttpUrl takes it.
    QString address() const { return QStringLiteral("127.0.0.1:%1/files").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};
