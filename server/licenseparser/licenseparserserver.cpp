#include "licenseparserserver.h"

#include "licenseelements.h"

#include <QSslSocket>
#include <QTimer>

namespace {

constexpr qsizetype kMaxHeaderBytes = 16 * 1024;
constexpr qsizetype kMaxBodyBytes = 64 * 1024;
constexpr int kIdleMs = 30000;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return QByteArrayLiteral("OK");
    case 400: return QByteArrayLiteral("Bad Request");
    case 404: return QByteArrayLiteral("Not Found");
    case 405: return QByteArrayLiteral("Method Not Allowed");
    case 413: return QByteArrayLiteral("Payload Too Large");
    case 422: return QByteArrayLiteral("Unprocessable Entity");
    default: return QByteArrayLiteral("Error");
    }
}

void answer(QSslSocket *socket, int status, const QByteArray &body = QByteArray())
{
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n"
                  "Content-Type: application/json\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace

LicenseParserServer::LicenseParserServer(const QSslConfiguration &tls, QObject *parent) : QSslServer(parent)
{
    setSslConfiguration(tls);
    connect(this, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection())
            serve(static_cast<QSslSocket *>(socket));
    });
    // A failed handshake only ends that connection.
    connect(this, &QSslServer::errorOccurred, this, [](QSslSocket *socket, QAbstractSocket::SocketError) { socket->abort(); });
}

void LicenseParserServer::serve(QSslSocket *socket)
{
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, &QAbstractSocket::abort);
    idle->start(kIdleMs);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QIODevice::readyRead, socket, [socket, buffer] {
        if (socket->property("answered").toBool()) {
            socket->readAll();
            return;
        }
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer->size() > kMaxHeaderBytes)
                answer(socket, 413);
            return;
        }
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> request = lines.first().trimmed().split(' ');
        qsizetype length = 0;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        const auto finish = [socket](int status, const QByteArray &body = QByteArray()) {
            socket->setProperty("answered", true);
            answer(socket, status, body);
        };
        if (request.size() != 3 || request.at(0) != "POST")
            return finish(405);
        if (length < 0 || length > kMaxBodyBytes)
            return finish(413);
        if (buffer->size() < end + 4 + length)
            return; // the rest of the body is still coming
        const TLicenseParserResult result = ParseLicenseRequest(buffer->mid(end + 4, length));
        finish(result.Status, result.Body);
    });
}
