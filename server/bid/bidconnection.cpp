#include "bidconnection.h"

#include "bidiohub.h"
#include "bidserver.h"
#include "bidsession.h"
#include "common/protocolerror.h"

#include <QHostAddress>
#include <QSslSocket>

BidConnection::BidConnection(quint64 id, BidServer &server)
    : m_id(id)
    , m_server(server)
    , m_reader(server.settings().maxFrameBytes)
{
}

BidConnection::~BidConnection() = default;

void BidConnection::report(std::function<void(BidSession &)> call)
{
    BidServer *server = &m_server;
    QMetaObject::invokeMethod(
        server,
        [server, id = m_id, call = std::move(call)] {
            if (BidSession *session = server->session(id))
                call(*session);
        },
        Qt::QueuedConnection);
}

void BidConnection::start(qintptr descriptor)
{
    m_socket = new QSslSocket(this);
    if (!m_socket->setSocketDescriptor(descriptor)) {
        end(QStringLiteral("socket error: ") + m_socket->errorString());
        return;
    }
    // Each event goes out as it comes, not after the client acknowledged the one before (a
    // client that delays its acknowledgements would hold every event up by 40 ms).
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    report([address = m_socket->peerAddress().toString()](BidSession &session) { session.opened(address); });
    connect(m_socket, &QSslSocket::readyRead, this, &BidConnection::onReadyRead);
    connect(m_socket, &QSslSocket::disconnected, this, [this] { end(QString()); });
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            end(QStringLiteral("socket error: ") + m_socket->errorString());
    });
    if (m_server.settings().shared.tls) {
        m_socket->setSslConfiguration(m_server.tls());
        m_socket->startServerEncryption();
    }
}

void BidConnection::end(const QString &reason)
{
    if (m_ended)
        return;
    m_ended = true;
    m_socket->disconnect(this);
    m_socket->abort();
    report([reason](BidSession &session) { session.drop(reason); });
}

void BidConnection::close()
{
    m_ended = true;
    if (auto *hub = qobject_cast<BidIoHub *>(parent()))
        hub->forget(this);
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    deleteLater();
}

bool BidConnection::queue(const QByteArray &frames)
{
    if (m_ended)
        return false;
    if (!m_pending.isEmpty()) {
        m_pending += frames;
        return false;
    }
    // What is still unsent from before decides, so that one large batch (a catch-up after the
    // database was away, or the events that piled up while this thread was busy) drops nobody
    // who keeps reading. Once flushed, what waits is encrypted.
    if (m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() > m_server.settings().maxQueueBytes) {
        end(QStringLiteral("too slow to take its events"));
        return false;
    }
    m_pending = frames;
    return true;
}

void BidConnection::flush()
{
    const QByteArray frames = std::exchange(m_pending, {});
    if (m_ended || frames.isEmpty())
        return;
    m_socket->write(frames);
    // Encrypted and handed to the system now: left to the event loop, each of a thousand
    // followers would cost a wait for its socket to be writable.
    m_socket->flush();
}

void BidConnection::sendAndFinish(const QByteArray &frame)
{
    if (m_ended)
        return;
    m_socket->write(frame);
    m_socket->flush();
    m_socket->disconnectFromHost();
}

void BidConnection::onReadyRead()
{
    if (m_ended)
        return;
    // The frames that came together go to the session in one report; a bad one ends the
    // connection after the good ones before it.
    QList<Frame> frames;
    QString error;
    try {
        m_reader.append(m_socket->readAll());
        while (const std::optional<Frame> frame = m_reader.next())
            frames.append(*frame);
    } catch (const ProtocolError &problem) {
        error = QStringLiteral("bad frame: ") + problem.message();
    }
    if (!frames.isEmpty())
        report([frames](BidSession &session) { session.takeFrames(frames); });
    if (!error.isEmpty())
        end(error);
}
