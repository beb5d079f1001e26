/*
 * Plays several outside HTTP services with fixed answers on the loopback address. Listen wires
 * each new connection to answer, which waits for the end of the headers, takes the method and path
 * from the first line, and sends what StandInReply picks for them. One request is answered per
 * connection, which then closes. The "answered" property tells the connection's timer whether
 * running out of time is worth a log line.
 */
#include "standin/standinservice.h"

#include "core/refusallog.h"
#include "core/serverlog.h"

#include <QHash>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// Depends on its arguments alone, so it can be called without a server. The prefixes are tried in
// order, and what matches none, such as a POST to /salestax/, gets 404.
TStandInReply StandInReply(const QByteArray &method, const QString &path)
{
    if (method == "GET" && path.startsWith(QLatin1String("/salestax/"))) {
        // The prefix is 10 characters long, so what follows it is the ZIP, which may be
        // percent-encoded.
        const QString zip = QUrl::fromPercentEncoding(path.mid(10).toUtf8()).trimmed();
        // Matches the five zeros exactly; "00000-1234" goes on to the table and gets the default
        // rate.
        if (zip == QLatin1String("00000"))
            return {500, QByteArrayLiteral("service unavailable")};
        static const QHash<QString, QByteArray> rates{{QStringLiteral("33602"), "0.0750"}, {QStringLiteral("32801"), "0.0650"}};
        // Only the first five characters count: "33602-1234" finds 33602 and gives 0.0750, while a
        // ZIP not in the table gives 0.0725.
        return {200, rates.value(zip.left(5), QByteArrayLiteral("0.0725"))};
    }
    if (method == "POST" && path.startsWith(QLatin1String("/assuresign")))
        return {200, QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SubmitResult><Status>Success</Status>"
                                       "<Envelope>EnvelopeId=STANDIN-0001 AuthToken=STANDIN-TOKEN StaleDate=2099-12-31</Envelope>"
                                       "</SubmitResult>")};
    if (path.startsWith(QLatin1String("/ddi")))
        return {200, QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><InquiryResponse><errorCode>0000</errorCode>"
                                       "<message>OK</message><typeErrorCode>0000</typeErrorCode><typeMessage>OK</typeMessage>"
                                       "<rawOwnerName>JOHN Q PUBLIC</rawOwnerName><ownerAddress>1 MAIN ST</ownerAddress>"
                                       "<plateNumber>ABC123</plateNumber><titleNumber>T0000001</titleNumber>"
                                       "<lienholders>FIRST COAST BANK</lienholders><plateExpiration>05/31/2027</plateExpiration>"
                                       "<registrationDate>06/01/2025</registrationDate></InquiryResponse>")};
    return {404, QByteArrayLiteral("not found")};
}

namespace {

QString peerOf(const QTcpSocket &socket)
{
    return socket.peerAddress().toString() + QLatin1Char(':') + QString::number(socket.peerPort());
}

} // namespace

bool TStandInServer::Listen(quint16 port)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // One byte above the limit, so answer can tell a request that is too long from one
            // that just fits.
            socket->setReadBufferSize(MaxRequestBytes + 1);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The socket is the timer's context, so the call is dropped if the socket is deleted
            // first. After an answer it still closes a connection that lingers, without logging.
            QTimer::singleShot(m_connectionMs, socket, [socket] {
                if (!socket->property("answered").toBool())
                    refusalLog().refused(peerOf(*socket), QStringLiteral("closed: no whole request in time"));
                socket->abort();
            });
        }
    });
    return m_server.listen(QHostAddress::LocalHost, port);
}

void TStandInServer::answer(QTcpSocket *socket)
{
    // peek leaves the bytes in the socket, so the next readyRead sees the request from its start
    // again and no buffer of its own is needed.
    const QByteArray request = socket->peek(MaxRequestBytes + 1);
    const int headerEnd = int(request.indexOf("\r\n\r\n"));
    if (headerEnd < 0 && request.size() <= MaxRequestBytes)
        return; // the rest of the headers is still coming
    // "GET /salestax/33602 HTTP/1.1" splits into three parts, of which the first two are used.
    const QList<QByteArray> line = request.left(int(request.indexOf("\r\n"))).split(' ');
    // Empties the buffer now that the request has been copied. The answer does not wait for a
    // body, as the replies depend only on the method and path.
    socket->readAll();
    // Without a header end the request got here by its size, hence 431. A first line with fewer
    // than two parts has no path to look up and gets 400.
    const TStandInReply reply = headerEnd < 0     ? TStandInReply{431, QByteArrayLiteral("request too large")}
                                : line.size() >= 2 ? StandInReply(line.at(0), QString::fromUtf8(line.at(1)))
                                                   : TStandInReply{400, {}};
    socket->setProperty("answered", true);
    // A request the services do not know (or cannot read) is a caller's mistake worth a line;
    // the outage that ZIP 00000 plays is an answer like any other.
    if (reply.Status >= 400 && reply.Status < 500)
        refusalLog().refused(peerOf(*socket), QStringLiteral("request answered %1: %2")
                                                   .arg(reply.Status)
                                                   .arg(headerEnd < 0 ? QStringLiteral("headers longer than %1 bytes").arg(MaxRequestBytes)
                                                                      : ServerLog::escapedBytes(line.mid(0, 2).join(' '), 120)));
    socket->write("HTTP/1.1 " + QByteArray::number(reply.Status) + (reply.Status == 200 ? " OK" : " Error")
                  + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(reply.Body.size())
                  + "\r\nConnection: close\r\n\r\n" + reply.Body);
    // Closes after the queued answer has been written.
    socket->disconnectFromHost();
}
