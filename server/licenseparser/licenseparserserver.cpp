/*
 * Takes TLS connections under a cap, reads one POST from each and writes back the JSON that
 * ParseLicenseRequest makes of its body. incomingConnection asks m_open for a place, may drop an
 * older connection for it, and hands the new socket to serve, which wires up the handlers and
 * starts the handshake. From then on signals drive everything: readyRead gathers bytes until the
 * request is whole, and a timer bounds the wait. The socket's "answered" property is shared by the
 * handlers, so that one request gets one answer and later errors are not logged as refusals.
 */
#include "licenseparser/licenseparserserver.h"

#include "core/balancersocket.h"
#include "core/refusallog.h"
#include "core/serverlog.h"
#include "licenseparser/licenseelements.h"

#include <QPointer>
#include <QSslSocket>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr qsizetype kMaxHeaderBytes = 16 * 1024;
constexpr qsizetype kMaxBodyBytes = 64 * 1024;
constexpr int kRequestMs = 30000;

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

// disconnectFromHost lets the queued bytes go out before it closes, so the answer is not cut off;
// abort here would discard it.
void answer(QSslSocket *socket, int status, const QByteArray &body = QByteArray())
{
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n"
                  "Content-Type: application/json\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace

// kRequestMs is only the starting value. serve reads m_requestMs when it starts a timer, so
// setRequestMs affects connections accepted after the call.
LicenseParserServer::LicenseParserServer(const QSslConfiguration &tls, Caps caps, QObject *parent)
    : QTcpServer(parent)
    , m_tls(tls)
    , m_caps(caps)
    , m_requestMs(kRequestMs)
{
    // Handshakes are not waited for here: a backlog of them must not stop the accepting.
    setListenBacklogSize(qMax(50, caps.total));
}

// The place is claimed before a QSslSocket exists, so a refused connection costs no handshake.
// Until a socket object takes the descriptor, the early returns have to close it themselves.
void LicenseParserServer::incomingConnection(qintptr socketDescriptor)
{
    const QString address = PendingLogins::peerAddress(socketDescriptor);
    const QString peer = BalancerSocket::describePeer(int(socketDescriptor));
    // The per-address cap cannot be applied to a peer without an address.
    if (address.isEmpty()) {
        ::close(int(socketDescriptor));
        return;
    }
    const quint64 id = ++m_lastId;
    const PendingLogins::Admission admission = m_open.admit(id, address, m_caps.total, m_caps.perAddress);
    if (!admission.admitted) {
        refusalLog().refused(peer, QStringLiteral("connection refused: too many open connections from %1").arg(address));
        ::close(int(socketDescriptor));
        return;
    }
    // An id that is not in m_sockets gives null here, so nothing is closed when no connection had
    // to give way.
    if (QSslSocket *oldest = m_sockets.value(admission.givenUp)) {
        refusalLog().refused(oldest->peerAddress().toString() + QLatin1Char(':') + QString::number(oldest->peerPort()),
                             QStringLiteral("closed: a newer connection from another address took its place"));
        m_sockets.remove(admission.givenUp);
        oldest->abort();
        oldest->deleteLater();
    }
    auto *socket = new QSslSocket(this);
    // The destroyed handler is not connected yet, so this path has to give the place back itself.
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        refusalLog().refused(peer, QStringLiteral("cannot take the connection: ") + socket->errorString());
        m_open.done(id);
        delete socket;
        return;
    }
    m_sockets.insert(id, socket);
    // However the connection ends (answered, refused, given up), its place is free again.
    connect(socket, &QObject::destroyed, this, [this, id] {
        m_sockets.remove(id);
        m_open.done(id);
    });
    serve(socket, peer);
}

void LicenseParserServer::serve(QSslSocket *socket, const QString &peer)
{
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QAbstractSocket::errorOccurred, socket, [socket, peer](QAbstractSocket::SocketError error) {
        // A client that leaves is no refusal; a handshake that fails is, with OpenSSL's reason.
        if (error != QAbstractSocket::RemoteHostClosedError && !socket->property("answered").toBool())
            refusalLog().refused(peer, socket->errorString());
        socket->abort();
        socket->deleteLater();
    });
    // As a child of the socket the timer goes away with it. It is not stopped by an answer, so it
    // also ends a connection whose peer is slow to take the reply, then without a log line.
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, [socket, peer] {
        if (!socket->property("answered").toBool())
            refusalLog().refused(peer, socket->isEncrypted() ? QStringLiteral("closed: no whole request in time")
                                                             : QStringLiteral("closed: no TLS handshake in time"));
        socket->abort();
        socket->deleteLater();
    });
    timer->start(m_requestMs);
    // Shared with the readyRead handler, which keeps the bytes between calls, since a request may
    // arrive in several pieces.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QIODevice::readyRead, socket, [socket, buffer, peer] {
        if (socket->property("answered").toBool()) {
            socket->readAll();
            return;
        }
        buffer->append(socket->readAll());
        const auto finish = [socket, &peer](int status, const QString &why, const QByteArray &body = QByteArray()) {
            socket->setProperty("answered", true);
            if (status != 200)
                refusalLog().refused(peer, QStringLiteral("request answered %1: %2").arg(status).arg(why));
            answer(socket, status, body);
        };
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer->size() > kMaxHeaderBytes)
                finish(413, QStringLiteral("headers longer than %1 bytes").arg(kMaxHeaderBytes));
            return;
        }
        // Splitting at LF leaves a CR on the lines, which the trimmed calls below remove.
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> request = lines.first().trimmed().split(' ');
        qsizetype length = 0;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        if (request.size() != 3 || request.at(0) != "POST")
            return finish(405, QStringLiteral("not a POST: \"%1\"").arg(ServerLog::escapedBytes(lines.first().trimmed(), 80)));
        // Judged by the declared length, so an oversized body is refused before it is received.
        if (length < 0 || length > kMaxBodyBytes)
            return finish(413, QStringLiteral("a body of %1 bytes").arg(length));
        // The 4 is the blank line's CR LF CR LF: with end at 100 and a length of 27, parsing waits
        // for 131 bytes.
        if (buffer->size() < end + 4 + length)
            return; // the rest of the body is still coming
        const TLicenseParserResult result = ParseLicenseRequest(buffer->mid(end + 4, length));
        finish(result.Status, QString::fromUtf8(result.Body.left(120)), result.Body);
    });
    // Encryption starts last, when the handlers for errors, time-out and data are already in
    // place.
    socket->setSslConfiguration(m_tls);
    socket->startServerEncryption();
}
