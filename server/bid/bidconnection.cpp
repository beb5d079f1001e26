#include "bidconnection.h"

#include "bidiohub.h"
#include "bidserver.h"
#include "bidsession.h"
#include "common/messages.h"
#include "common/payload.h"
#include "common/protocolerror.h"

#include <QHostAddress>
#include <QSslSocket>

BidConnection::BidConnection(quint64 id, BidServer &server)
    : m_id(id)
    , m_server(server)
    , m_reader(server.settings().maxFrameBytes)
    , m_bidTokens(server.settings().bidBurst)
{
    m_bidClock.start();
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
        while (const std::optional<Frame> frame = m_reader.next()) {
            if (!answerHere(*frame))
                frames.append(*frame);
        }
    } catch (const ProtocolError &problem) {
        error = QStringLiteral("bad frame: ") + problem.message();
    }
    if (!frames.isEmpty())
        report([frames](BidSession &session) { session.takeFrames(frames); });
    if (!error.isEmpty())
        end(error);
}

void BidConnection::setBidding(qint64 bidderId, int auctionId)
{
    m_bidderId = bidderId;
    m_auctionId = auctionId;
}

bool BidConnection::takeBidToken()
{
    const BidServerSettings &settings = m_server.settings();
    m_bidTokens = qMin<double>(settings.bidBurst, m_bidTokens + m_bidClock.restart() / 1000.0 * settings.bidsPerSecond);
    if (m_bidTokens < 1)
        return false;
    m_bidTokens -= 1;
    return true;
}

bool BidConnection::answerHere(const Frame &frame)
{
    // Nothing is read before the login; what is not a bid goes to the session as it came.
    if (m_bidderId <= 0 || (frame.kind != FrameKind::Request && frame.kind != FrameKind::CodedParamList))
        return false;
    try {
        const CodedParams list = CodedParams::decode(serverUnwrapIncoming(frame.body));
        if (frame.kind == FrameKind::CodedParamList) {
            // A new registration: the bids after it wait for the session's word on the auction.
            if (list.number == Msg::BidRegister)
                m_auctionId = 0;
            return false;
        }
        if (list.number != Msg::PlaceBid)
            return false;
        QString refusal;
        if (!takeBidToken()) {
            refusal = QStringLiteral("Too many bids");
        } else if (m_auctionId > 0) {
            const qint64 amount = list.params.asInteger("amt", -1);
            const qint64 inventoryId = list.params.asInteger("inventory_id", 0);
            if (amount > 0 && inventoryId > 0)
                refusal = m_server.floors().refusal(m_auctionId, inventoryId, m_bidderId, amount);
        }
        if (refusal.isEmpty())
            return false;
        ParamList answer;
        answer.add(QStringLiteral("Result"), qint64(0));
        answer.add(QStringLiteral("Message"), refusal);
        const QByteArray body = serverWrapOutgoing(CodedParams{list.number, answer}.encode(), EncryptionNone, false, {});
        // Written in the hub's next turn, with whatever events wait for this client by then.
        if (auto *hub = qobject_cast<BidIoHub *>(parent()))
            hub->write(this, Frame{FrameKind::Answer, frame.requestId, body}.encode());
        return true;
    } catch (const ProtocolError &) {
        // The session closes the connection for it, after the frames before it.
        return false;
    }
}
