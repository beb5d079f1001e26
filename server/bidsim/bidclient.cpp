/*
 * Speaks the client side of the framed bid protocol over one socket, plain or TLS. Both connect
 * methods start with a fresh frame reader and keep the balancer header for onConnected, which
 * sends it first; connected() follows once the link is usable. The request methods build a
 * parameter list, sendFrame wraps and encodes it, and sendRaw writes it. Incoming bytes collect in
 * m_reader, and onReadyRead turns the frames it yields into signals. Logins, bids and status
 * questions draw their ids from the same counter, so an answer can be matched to its request.
 */
#include "bidsim/bidclient.h"

#include "common/messages.h"
#include "common/payload.h"
#include "common/protocolerror.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

BidClient::BidClient(QObject *parent)
    : QObject(parent)
    , m_socket(new QSslSocket(this))
{
    connect(m_socket, &QSslSocket::readyRead, this, &BidClient::onReadyRead);
    connect(m_socket, &QSslSocket::disconnected, this, &BidClient::disconnected);
    // With TLS, connected() waits for the finished handshake; on plain TCP the signal encrypted
    // never comes and onConnected reports instead.
    connect(m_socket, &QSslSocket::encrypted, this, &BidClient::connected);
    connect(m_socket, &QSslSocket::connected, this, &BidClient::onConnected);
    // A refused connection or a failed host lookup never was connected, so the socket emits no
    // disconnected() for it. An error on an established connection is left to the socket's own
    // signal.
    connect(m_socket, &QSslSocket::errorOccurred, this, [this] {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            Q_EMIT disconnected();
    });
}

BidClient::~BidClient() = default;

void BidClient::onConnected()
{
    // A bid or a login goes out at once, not after the acknowledgement of the last one.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The exchange empties m_header, so it goes out once. It is written before the handshake
    // starts, so it leaves in clear ahead of the first TLS bytes.
    if (!m_header.isEmpty()) {
        m_socket->write(std::exchange(m_header, {}));
        if (!m_trusted.isEmpty())
            m_socket->startClientEncryption();
    }
    if (m_trusted.isEmpty())
        Q_EMIT connected();
}

void BidClient::connectToLocalServer(const QString &path, const QString &serverName, const QByteArray &balancerHeader)
{
    // Nothing half read on the former connection may be joined to the first bytes of this one.
    m_reader = FrameReader();
    m_header = balancerHeader;
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path, which leaves a zero byte at its end: with the 108
    // bytes of Linux, 107 fit and 108 give fd -1, taken below as a failed connection.
    const int fd = size_t(name.size()) < sizeof address.sun_path ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    if (fd >= 0)
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // The descriptor belongs to this method until setSocketDescriptor succeeds, so a failure
    // before that closes it here; afterwards the socket owns it.
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || !m_socket->setSocketDescriptor(fd)) {
        if (fd >= 0)
            ::close(fd);
        // As a refused TCP connection is told: from the event loop.
        QMetaObject::invokeMethod(this, &BidClient::disconnected, Qt::QueuedConnection);
        return;
    }
    if (!m_trusted.isEmpty()) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(m_trusted);
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        m_socket->setSslConfiguration(configuration);
        // A socket path has no host name to check the certificate against, so the caller gives
        // one.
        m_socket->setPeerVerifyName(serverName);
    }
    // Connected already: no signal says so.
    QMetaObject::invokeMethod(this, &BidClient::onConnected, Qt::QueuedConnection);
}

void BidClient::connectToServer(const QString &host, quint16 port, const QByteArray &balancerHeader)
{
    m_reader = FrameReader();
    m_header = balancerHeader;
    // connectToHostEncrypted would begin the handshake by itself, leaving no room for a header in
    // clear. With a header the connection therefore starts plain, and onConnected starts TLS after
    // writing it.
    if (m_trusted.isEmpty() || !m_header.isEmpty()) {
        if (!m_trusted.isEmpty()) {
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setCaCertificates(m_trusted);
            configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
            m_socket->setSslConfiguration(configuration);
            m_socket->setPeerVerifyName(host);
        }
        m_socket->connectToHost(host, port);
        return;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(m_trusted);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(configuration);
    m_socket->connectToHostEncrypted(host, port);
}

void BidClient::close()
{
    // Drops the connection at once, without waiting for unsent bytes.
    m_socket->abort();
}

bool BidClient::isConnected() const
{
    // With TLS this is already true during the handshake, before connected() is emitted.
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

quint16 BidClient::localPort() const
{
    return m_socket->localPort();
}

void BidClient::sendRaw(const QByteArray &bytes)
{
    m_socket->write(bytes);
    m_socket->flush();
}

void BidClient::sendFrame(FrameKind kind, quint32 requestId, const QByteArray &plainBody)
{
    sendRaw(Frame{kind, requestId, wrapOutgoing(plainBody)}.encode());
}

namespace {

// Lanes 3 and 7 become "3,7".
QString laneList(const QList<int> &lanes)
{
    QStringList ids;
    for (const int lane : lanes)
        ids.append(QString::number(lane));
    return ids.join(QLatin1Char(','));
}

} // namespace

void BidClient::login(const QString &userName, const QString &password, const QString &ticket, const QList<int> &lanes)
{
    LoginRequest request;
    request.userName = userName;
    request.password = password;
    if (!ticket.isEmpty())
        request.params.add(QStringLiteral("Ticket"), ticket);
    if (!lanes.isEmpty())
        request.params.add(QStringLiteral("SaleLines"), laneList(lanes));
    request.appName = QStringLiteral("zelto");
    request.appVersion = QStringLiteral("1.00");
    sendFrame(FrameKind::Login, m_nextId++, request.encode());
}

void BidClient::registerFor(int auctionId, const QList<int> &lanes)
{
    // The empty list is what unregister() sends: an earlier registration is given up before the
    // new one is asked for, so the order matters.
    sendFrame(FrameKind::CodedParamList, 0, CodedParams{Msg::BidRegister, {}}.encode());
    ParamList params;
    params.add(QStringLiteral("AuctionID"), qint64(auctionId));
    if (!lanes.isEmpty())
        params.add(QStringLiteral("SaleLines"), laneList(lanes));
    sendFrame(FrameKind::CodedParamList, 0, CodedParams{Msg::BidRegister, params}.encode());
}

void BidClient::unregister()
{
    sendFrame(FrameKind::CodedParamList, 0, CodedParams{Msg::BidRegister, {}}.encode());
}

void BidClient::heartbeat()
{
    ParamList params;
    params.add(QStringLiteral("dummy"), qint64(1));
    sendFrame(FrameKind::CodedParamList, 0, CodedParams{Msg::BidHeartbeat, params}.encode());
}

// A maximum of 0 or less and an empty key are left out of the request. The returned id comes back
// with bidAnswered.
quint32 BidClient::placeBid(qint64 inventoryId, qint64 amount, qint64 maximum, const QString &key)
{
    ParamList params;
    params.add(QStringLiteral("inventory_id"), inventoryId);
    params.add(QStringLiteral("amt"), amount);
    if (maximum > 0)
        params.add(QStringLiteral("max"), maximum);
    if (!key.isEmpty())
        params.add(QStringLiteral("BidKey"), key);
    const quint32 id = m_nextId++;
    sendFrame(FrameKind::Request, id, CodedParams{Msg::PlaceBid, params}.encode());
    return id;
}

// The reply arrives as the same kind of frame as a bid's, so only the returned id tells the two
// apart.
quint32 BidClient::askBidStatus(const QString &key)
{
    ParamList params;
    params.add(QStringLiteral("BidKey"), key);
    const quint32 id = m_nextId++;
    sendFrame(FrameKind::Request, id, CodedParams{Msg::BidStatus, params}.encode());
    return id;
}

void BidClient::onReadyRead()
{
    // A ProtocolError from the reader or a decoder ends the connection. Signals already emitted
    // for earlier frames stand, but framesRead() is not emitted for that batch.
    try {
        m_reader.append(m_socket->readAll());
        // One read may hold several frames or only part of one, so the loop runs until the reader
        // has no more to give.
        while (const std::optional<Frame> frame = m_reader.next()) {
            const QByteArray body = unwrapIncoming(frame->body, EncryptionNone, {});
            switch (frame->kind) {
            case FrameKind::LoginVerdict: {
                const LoginVerdict verdict = LoginVerdict::decode(body);
                Q_EMIT loggedIn(verdict.accepted, verdict.message, verdict.details);
                break;
            }
            case FrameKind::CodedParamList: {
                const CodedParams list = CodedParams::decode(body);
                if (list.number == Msg::BidUpdate)
                    Q_EMIT bidEvent(list.params);
                else if (list.number == Msg::BidRegistered)
                    Q_EMIT registered(list.params);
                else if (list.number == Msg::BidHeartbeat)
                    Q_EMIT heartbeatAnswered();
                break;
            }
            case FrameKind::Answer:
                Q_EMIT bidAnswered(frame->requestId, CodedParams::decode(body).params);
                break;
            // Other kinds of frames are passed over without ending the connection.
            default:
                break;
            }
        }
        // Emitted after each read, even when no frame was completed.
        Q_EMIT framesRead();
    } catch (const ProtocolError &) {
        m_socket->abort();
    }
}
