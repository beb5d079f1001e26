#include "bid/bidio.h"

#include "bid/bidfloors.h"
#include "bid/bidsettings.h"
#include "common/messages.h"
#include "common/payload.h"
#include "common/protocolerror.h"

#include <QFile>

#include <algorithm>

#include <openssl/bio.h>
#include <openssl/err.h>

#include <cerrno>
#include <cstring>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// The sockets' BIO: what OpenSSL writes (records, handshake messages, alerts) is kept in the I/O
// thread's buffer and sent by the thread after the call, so that all records of one flush leave
// in one send(); reads are recv() instead of OpenSSL's read(), which takes the file's
// position lock on every call. The write never fails or waits: OpenSSL never holds a record
// back, and a full socket is the I/O thread's business.
int sealBytes(BIO *bio, const char *data, int size)
{
    BIO_clear_retry_flags(bio);
    static_cast<QByteArray *>(BIO_get_data(bio))->append(data, size);
    return size;
}

int receiveBytes(BIO *bio, char *data, int size)
{
    BIO_clear_retry_flags(bio);
    const ssize_t received = ::recv(int(BIO_get_fd(bio, nullptr)), data, size_t(size), 0);
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_read(bio);
    return int(received);
}

BIO_METHOD *socketMethod()
{
    static BIO_METHOD *method = [] {
        BIO_METHOD *made = BIO_meth_new(BIO_TYPE_SOCKET, "zelto bid socket");
        const BIO_METHOD *plain = BIO_s_socket();
        BIO_meth_set_write(made, sealBytes);
        BIO_meth_set_read(made, receiveBytes);
        BIO_meth_set_ctrl(made, BIO_meth_get_ctrl(plain));
        BIO_meth_set_create(made, BIO_meth_get_create(plain));
        BIO_meth_set_destroy(made, BIO_meth_get_destroy(plain));
        return made;
    }();
    return method;
}

// sealed: where the records it writes go (its I/O thread's buffer).
SSL *newSsl(SSL_CTX *context, int fd, QByteArray *sealed)
{
    SSL *ssl = SSL_new(context);
    BIO *bio = BIO_new(socketMethod());
    BIO_set_fd(bio, fd, BIO_NOCLOSE);
    BIO_set_data(bio, sealed);
    SSL_set_bio(ssl, bio, bio);
    SSL_set_accept_state(ssl);
    return ssl;
}

} // namespace

SSL_CTX *makeBidServerTls(const QString &certificatePath, const QString &keyPath, QString *error)
{
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    if (!context) {
        *error = QStringLiteral("no TLS context");
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // A client's renegotiation would make a write wait for a read; nothing here needs one.
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    // The BIO never refuses a write, so SSL_write takes all it is given, in as many records as the
    // client's record size asks for: no partial writes to resume.
    SSL_CTX_set_mode(context, SSL_MODE_RELEASE_BUFFERS);
    // Whole records in one read where the socket has them.
    SSL_CTX_set_read_ahead(context, 1);
    if (SSL_CTX_use_certificate_chain_file(context, QFile::encodeName(certificatePath).constData()) != 1) {
        *error = QStringLiteral("no certificate in %1").arg(certificatePath);
    } else if (SSL_CTX_use_PrivateKey_file(context, QFile::encodeName(keyPath).constData(), SSL_FILETYPE_PEM) != 1
               || SSL_CTX_check_private_key(context) != 1) {
        *error = QStringLiteral("%1 holds no private key of the certificate").arg(keyPath);
    } else {
        return context;
    }
    ERR_clear_error();
    SSL_CTX_free(context);
    return nullptr;
}

BidIoThread::BidIoThread(int index, const BidServerSettings &settings, SSL_CTX *tls, const BidFloors &floors, ReportSink reports)
    : m_settings(settings)
    , m_tls(tls)
    , m_floors(floors)
    , m_sink(std::move(reports))
    , m_epoll(epoll_create1(EPOLL_CLOEXEC))
    , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_epoll < 0 || m_wake < 0)
        qFatal("the bid server cannot make its I/O thread's descriptors");
    setObjectName(QStringLiteral("bid-io-%1").arg(index + 1));
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.ptr = nullptr;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &wake);
}

BidIoThread::~BidIoThread()
{
    if (isRunning()) {
        post(Command(Command::Kind::Stop));
        wait();
    }
    for (BidLink *link : std::as_const(m_links)) {
        release(link);
        delete link;
    }
    ::close(m_wake);
    ::close(m_epoll);
}

void BidIoThread::post(Command command)
{
    bool wake = false;
    {
        const QMutexLocker lock(&m_mutex);
        wake = m_commands.empty();
        m_commands.push_back(std::move(command));
    }
    if (wake)
        eventfd_write(m_wake, 1);
}

void BidIoThread::adopt(BidLink *link)
{
    post(Command(Command::Kind::Adopt, link));
}

void BidIoThread::send(const QList<BidLink *> &links, const QByteArray &frames)
{
    Command command(Command::Kind::Send);
    command.links = links;
    command.bytes = frames;
    post(std::move(command));
}

void BidIoThread::sendAndFinish(BidLink *link, const QByteArray &frame)
{
    Command command(Command::Kind::Finish, link);
    command.bytes = frame;
    post(std::move(command));
}

void BidIoThread::close(BidLink *link)
{
    post(Command(Command::Kind::Close, link));
}

void BidIoThread::setSession(BidLink *link, bool loggedIn, qint64 bidderId, int auctionId)
{
    Command command(Command::Kind::Session, link);
    command.loggedIn = loggedIn;
    command.bidderId = bidderId;
    command.auctionId = auctionId;
    post(std::move(command));
}

void BidIoThread::run()
{
    constexpr int kBatch = 256;
    epoll_event events[kBatch];
    while (!m_stopping) {
        // With connections still to write, only a look at the sockets, no wait.
        const int count = epoll_wait(m_epoll, events, kBatch, m_dirty.empty() ? -1 : 0);
        for (int i = 0; i < count; ++i) {
            if (!events[i].data.ptr) {
                eventfd_t value = 0;
                eventfd_read(m_wake, &value);
                continue;
            }
            onEvents(static_cast<BidLink *>(events[i].data.ptr), events[i].events);
        }
        takeCommands();
        for (int written = 0; written < kWritesPerTurn && !m_dirty.empty(); ++written) {
            BidLink *link = m_dirty.front();
            m_dirty.pop_front();
            link->m_dirty = false;
            flush(link);
        }
        if (!m_reports.isEmpty())
            m_sink(std::exchange(m_reports, {}));
    }
}

void BidIoThread::takeCommands()
{
    std::vector<Command> commands;
    {
        const QMutexLocker lock(&m_mutex);
        commands.swap(m_commands);
    }
    for (Command &command : commands) {
        BidLink *link = command.link;
        switch (command.kind) {
        case Command::Kind::Adopt:
            open(link);
            break;
        case Command::Kind::Send: {
            // One copy of the frames for this thread's followers, shared by their links: the
            // event thread's own is counted by every I/O thread at once.
            const QByteArray frames = command.links.size() > 1 ? QByteArray(command.bytes.constData(), command.bytes.size()) : command.bytes;
            for (BidLink *to : std::as_const(command.links))
                queue(to, frames);
            break;
        }
        case Command::Kind::Finish:
            queue(link, command.bytes);
            link->m_finishing = true;
            break;
        case Command::Kind::Close:
            release(link);
            m_links.remove(link);
            delete link;
            break;
        case Command::Kind::Session:
            link->m_loggedIn = command.loggedIn;
            link->m_bidderId = command.bidderId;
            link->m_auctionId = command.auctionId;
            break;
        case Command::Kind::Stop:
            m_stopping = true;
            break;
        }
    }
}

void BidIoThread::open(BidLink *link)
{
    m_links.insert(link);
    link->m_reader = std::make_unique<FrameReader>(m_settings.maxFrameBytes);
    link->m_bidTokens = m_settings.bidBurst;
    link->m_bidClock.start();
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.ptr = link;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, link->m_fd, &event);
    // The bytes of the header, or of a client's start that may be one, come first.
    link->m_state = link->m_behindBalancer ? BidLink::State::Header : BidLink::State::FirstBytes;
}

void BidIoThread::startClient(BidLink *link)
{
    if (m_tls) {
        link->m_state = BidLink::State::Handshake;
        link->m_ssl = newSsl(m_tls, link->m_fd, &m_sealing);
        handshake(link);
    } else {
        link->m_state = BidLink::State::Open;
        readFrames(link);
        // Frames queued before its first bytes came, as after a handshake.
        if (link->m_state == BidLink::State::Open)
            flush(link);
    }
}

void BidIoThread::watch(BidLink *link, bool writable)
{
    if (link->m_wantsWrite == writable || link->m_fd < 0)
        return;
    link->m_wantsWrite = writable;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | (writable ? EPOLLOUT : 0u);
    event.data.ptr = link;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, link->m_fd, &event);
}

void BidIoThread::onEvents(BidLink *link, quint32 events)
{
    switch (link->m_state) {
    case BidLink::State::Ended:
        return;
    case BidLink::State::Header:
        readHeader(link);
        return;
    case BidLink::State::FirstBytes:
        readFirstBytes(link);
        return;
    case BidLink::State::Handshake:
        handshake(link);
        return;
    case BidLink::State::Open:
        if (events & (EPOLLIN | EPOLLERR | EPOLLHUP | EPOLLRDHUP))
            readFrames(link);
        if (link->m_state == BidLink::State::Open && (events & EPOLLOUT))
            flush(link);
        return;
    }
}

void BidIoThread::readHeader(BidLink *link)
{
    switch (link->m_header.readAvailable(link->m_fd)) {
    case ProxyHeader::Status::NeedMore:
        return;
    case ProxyHeader::Status::Invalid:
        end(link, QStringLiteral("no valid balancer header"));
        return;
    case ProxyHeader::Status::Complete:
        break;
    }
    // The balancer's own connections (its health checks) carry no client's address: they end
    // here, unlogged.
    if (link->m_header.result().address.isEmpty()) {
        end(link, QString());
        return;
    }
    m_reports.append({BidIoReport::Kind::Opened, link->m_id, link->m_header.result().address, {}, link->m_header.result().client()});
    startClient(link);
}

namespace {

// Why a handshake failed, in words an operator can act on: OpenSSL's reason (an unknown
// protocol, no shared cipher, a plain-text client), or how the connection ended under it
// (systemError: errno right after the handshake step). Clears OpenSSL's error queue.
QString handshakeFailure(int sslError, int systemError)
{
    QString reason;
    if (const unsigned long code = ERR_get_error(); code != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        reason = QString::fromLatin1(text);
    } else if (sslError == SSL_ERROR_ZERO_RETURN || sslError == SSL_ERROR_SYSCALL) {
        reason = QStringLiteral("unexpected eof: the peer closed the connection during the handshake");
        if (systemError != 0 && systemError != EAGAIN && systemError != EWOULDBLOCK)
            reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
    } else {
        reason = QStringLiteral("OpenSSL error %1").arg(sslError);
    }
    ERR_clear_error();
    return reason;
}

} // namespace

void BidIoThread::readFirstBytes(BidLink *link)
{
    // Only bytes that may begin a header are taken: a client's own stay for TLS.
    const ProxyHeader::Status status = link->m_header.readAvailable(link->m_fd);
    if (status == ProxyHeader::Status::NeedMore)
        return;
    if (status == ProxyHeader::Status::Invalid && !link->m_header.beganLikeHeader()) {
        startClient(link);
        return;
    }
    const ProxyHeader::Parsed &header = link->m_header.result();
    const QString claim = status == ProxyHeader::Status::Complete && !header.address.isEmpty()
                              ? QStringLiteral(" claiming %1").arg(header.client())
                              : QString();
    end(link, QStringLiteral("it sent a balancer's header%1; only the balancer's socket takes one").arg(claim));
}

void BidIoThread::handshake(BidLink *link)
{
    errno = 0;
    const int result = SSL_do_handshake(link->m_ssl);
    const int systemError = errno;
    // What it wrote goes now; the rest of it when the socket has room.
    const bool sent = sendSealed(link);
    if (link->m_state == BidLink::State::Ended)
        return;
    if (result == 1) {
        link->m_state = BidLink::State::Open;
        watch(link, false);
        // Data that came with the end of the handshake, and frames queued meanwhile.
        readFrames(link);
        if (link->m_state == BidLink::State::Open)
            flush(link);
        return;
    }
    const int error = SSL_get_error(link->m_ssl, result);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        watch(link, !sent);
        return;
    }
    // A peer that hung up before its first byte only looked whether the port answers (the
    // balancer's health check does, every second): no refusal, and no line to spend the
    // refusal log's allowance on.
    BIO *in = SSL_get_rbio(link->m_ssl);
    if (in && BIO_number_read(in) == 0
        && (error == SSL_ERROR_SYSCALL || error == SSL_ERROR_ZERO_RETURN || error == SSL_ERROR_SSL)) {
        end(link, QString());
        return;
    }
    end(link, QStringLiteral("TLS handshake failed: ") + handshakeFailure(error, systemError));
}

void BidIoThread::readFrames(BidLink *link)
{
    char buffer[16384];
    bool closed = false;
    for (;;) {
        if (link->m_ssl) {
            const int count = SSL_read(link->m_ssl, buffer, sizeof buffer);
            if (count > 0) {
                link->m_reader->append(QByteArrayView(buffer, count));
                // What the socket still holds is reported again: a read that only learns it is
                // empty would cost a system call per connection and wake.
                if (!SSL_has_pending(link->m_ssl))
                    break;
                continue;
            }
            const int error = SSL_get_error(link->m_ssl, count);
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
                break;
            ERR_clear_error();
            closed = true;
            break;
        }
        const ssize_t count = ::recv(link->m_fd, buffer, sizeof buffer, 0);
        if (count > 0) {
            link->m_reader->append(QByteArrayView(buffer, size_t(count)));
            if (count < ssize_t(sizeof buffer))
                break;
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            break;
        closed = true;
        break;
    }
    // A read may have made records of its own (an alert, a ticket): they leave now.
    if (closed)
        m_sealing.resize(0);
    else if (!m_sealing.isEmpty())
        sendSealed(link);
    if (link->m_state == BidLink::State::Ended)
        return;
    // The frames that came go to the session, also those before a bad one or the end.
    QString error;
    try {
        while (const std::optional<Frame> frame = link->m_reader->next()) {
            if (answerHere(link, *frame))
                continue;
            if (m_reports.isEmpty() || m_reports.constLast().kind != BidIoReport::Kind::Frames || m_reports.constLast().id != link->m_id)
                report(BidIoReport::Kind::Frames, link);
            m_reports.last().frames.append(*frame);
        }
    } catch (const ProtocolError &problem) {
        error = QStringLiteral("bad frame: ") + problem.message();
    }
    if (!error.isEmpty())
        end(link, error);
    else if (closed)
        end(link, QString());
}

bool BidIoThread::takeBidToken(BidLink *link)
{
    link->m_bidTokens = qMin<double>(m_settings.bidBurst,
                                     link->m_bidTokens + double(link->m_bidClock.restart()) / 1000.0 * m_settings.bidsPerSecond);
    if (link->m_bidTokens < 1)
        return false;
    link->m_bidTokens -= 1;
    return true;
}

bool BidIoThread::answerHere(BidLink *link, const Frame &frame)
{
    // Nothing is answered before the login; what is not for here goes to the session as it came.
    if (!link->m_loggedIn || (frame.kind != FrameKind::Request && frame.kind != FrameKind::CodedParamList))
        return false;
    try {
        const CodedParams list = CodedParams::decode(serverUnwrapIncoming(frame.body));
        if (frame.kind == FrameKind::CodedParamList) {
            if (list.number == Msg::BidHeartbeat) {
                ParamList answer;
                answer.add(QStringLiteral("dummy"), qint64(1));
                const QByteArray body = serverWrapOutgoing(CodedParams{Msg::BidHeartbeat, answer}.encode(), EncryptionNone, false, {});
                queue(link, Frame{FrameKind::CodedParamList, 0, body}.encode());
                return true;
            }
            // A new registration: the bids after it wait for the session's word on the auction.
            if (list.number == Msg::BidRegister)
                link->m_auctionId = 0;
            return false;
        }
        // A question about a bid costs the database a write as a bid does: it takes from the
        // same rate.
        if (list.number == Msg::BidStatus && link->m_bidderId > 0) {
            if (takeBidToken(link))
                return false;
            ParamList answer;
            answer.add(QStringLiteral("Status"), qint64(-2));
            answer.add(QStringLiteral("Message"), QStringLiteral("Too many requests: ask again"));
            const QByteArray body = serverWrapOutgoing(CodedParams{list.number, answer}.encode(), EncryptionNone, false, {});
            queue(link, Frame{FrameKind::Answer, frame.requestId, body}.encode());
            return true;
        }
        if (list.number != Msg::PlaceBid || link->m_bidderId <= 0)
            return false;
        QString refusal;
        if (!takeBidToken(link)) {
            refusal = QStringLiteral("Too many bids");
        } else if (link->m_auctionId > 0) {
            const qint64 amount = list.params.asInteger("amt", -1);
            const qint64 inventoryId = list.params.asInteger("inventory_id", 0);
            // A keyed bid may have been taken before (sent again after a lost answer): its key
            // is looked up before its amount is judged, off this thread.
            if (amount > 0 && inventoryId > 0 && list.params.asString("BidKey").isEmpty())
                refusal = m_floors.refusal(link->m_auctionId, inventoryId, link->m_bidderId, amount);
        }
        if (refusal.isEmpty())
            return false;
        ParamList answer;
        answer.add(QStringLiteral("Result"), qint64(0));
        answer.add(QStringLiteral("Message"), refusal);
        const QByteArray body = serverWrapOutgoing(CodedParams{list.number, answer}.encode(), EncryptionNone, false, {});
        queue(link, Frame{FrameKind::Answer, frame.requestId, body}.encode());
        return true;
    } catch (const ProtocolError &) {
        // The session closes the connection for it, after the frames before it.
        return false;
    }
}

void BidIoThread::queue(BidLink *link, const QByteArray &frames)
{
    if (link->m_state == BidLink::State::Ended || frames.isEmpty())
        return;
    // What is still unsent from before decides, so that one large batch (a catch-up after the
    // database was away) drops nobody who keeps reading.
    if (link->unsentBytes() > m_settings.maxQueueBytes) {
        end(link, QStringLiteral("too slow to take its events"));
        return;
    }
    link->m_out.push_back(frames);
    link->m_outBytes += frames.size();
    if (!link->m_dirty) {
        link->m_dirty = true;
        m_dirty.push_back(link);
    }
}

void BidIoThread::flush(BidLink *link)
{
    if (link->m_state != BidLink::State::Open || !writeOut(link))
        return;
    watch(link, false);
    if (link->m_finishing) {
        // The close_notify is a record too: it leaves before the end of the sending side.
        if (link->m_ssl && !link->m_closeNotified) {
            link->m_closeNotified = true;
            SSL_shutdown(link->m_ssl);
            if (!sendSealed(link))
                return;
        }
        link->m_finishing = false;
        // The client reads the last frame and closes; its end is reported then.
        ::shutdown(link->m_fd, SHUT_WR);
    }
}

bool BidIoThread::writeOut(BidLink *link)
{
    if (!link->m_ssl)
        return sendPlain(link);
    // Records made before go first. New ones are made only once the socket took those: what
    // comes for a connection whose socket is full waits as frames and becomes a few full
    // records when it drains, not a record per event.
    if (!sendSealed(link))
        return false;
    // Records of at most this many bytes in all between two sends: a large catch-up does not
    // sit in memory twice.
    constexpr qsizetype kSealedPerSend = 256 * 1024;
    while (link->m_outBytes > 0) {
        while (link->m_outBytes > 0 && m_sealing.size() < kSealedPerSend) {
            if (!sealRecord(link))
                return false;
        }
        if (!sendSealed(link))
            return false;
    }
    return true;
}

bool BidIoThread::sealRecord(BidLink *link)
{
    // One record's worth of the frames waiting: the first piece where it fills a record or is
    // the only one (no copy), else the pieces gathered up to a record's size.
    constexpr qsizetype kRecordBytes = 16 * 1024;
    const QByteArray &first = link->m_out.front();
    const char *data = first.constData() + link->m_outPos;
    qsizetype size = first.size() - link->m_outPos;
    if (size < kRecordBytes && link->m_out.size() > 1) {
        m_record.resize(0);
        qsizetype offset = link->m_outPos;
        for (auto piece = link->m_out.cbegin(); piece != link->m_out.cend() && m_record.size() < kRecordBytes; ++piece) {
            m_record.append(piece->constData() + offset, qMin(piece->size() - offset, kRecordBytes - m_record.size()));
            offset = 0;
        }
        data = m_record.constData();
        size = m_record.size();
    }
    // The BIO never refuses a write: this takes the whole piece (several records where the client
    // asked for smaller ones), or fails for good.
    const int count = SSL_write(link->m_ssl, data, int(qMin(size, kRecordBytes)));
    if (count <= 0) {
        ERR_clear_error();
        end(link, QStringLiteral("the connection broke"));
        return false;
    }
    consume(link, count);
    return true;
}

void BidIoThread::consume(BidLink *link, qsizetype bytes)
{
    link->m_outBytes -= bytes;
    while (bytes > 0) {
        const qsizetype left = link->m_out.front().size() - link->m_outPos;
        if (bytes < left) {
            link->m_outPos += bytes;
            return;
        }
        bytes -= left;
        link->m_out.pop_front();
        link->m_outPos = 0;
    }
    if (link->m_out.isEmpty())
        link->m_out = QList<QByteArray>();
}

bool BidIoThread::sendSealed(BidLink *link)
{
    // Records the socket did not take before go first, the ones just made behind them; in the
    // usual case there are none waiting and the new ones leave straight from the thread's
    // buffer, which stays warm, without a copy of the connection's own.
    const bool waiting = link->m_sealedPos < link->m_sealed.size();
    if (waiting && !m_sealing.isEmpty()) {
        link->m_sealed += m_sealing;
        m_sealing.resize(0);
    }
    QByteArray &from = waiting ? link->m_sealed : m_sealing;
    qsizetype position = waiting ? link->m_sealedPos : 0;
    while (position < from.size()) {
        const ssize_t sent = ::send(link->m_fd, from.constData() + position, size_t(from.size() - position), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                m_sealing.resize(0);
                end(link, QStringLiteral("the connection broke"));
                return false;
            }
            // The rest waits with the connection until its socket has room.
            if (waiting) {
                link->m_sealedPos = position;
            } else {
                link->m_sealed = m_sealing.mid(position);
                link->m_sealedPos = 0;
                m_sealing.resize(0);
            }
            watch(link, true);
            return false;
        }
        position += sent;
    }
    if (waiting) {
        link->m_sealed = QByteArray();
        link->m_sealedPos = 0;
    } else {
        m_sealing.resize(0);
    }
    return true;
}

bool BidIoThread::sendPlain(BidLink *link)
{
    // The frames as they are, in one gathering write per up to kPieces of them.
    constexpr int kPieces = 64;
    while (link->m_outBytes > 0) {
        iovec pieces[kPieces];
        int count = 0;
        qsizetype offset = link->m_outPos;
        for (auto piece = link->m_out.cbegin(); piece != link->m_out.cend() && count < kPieces; ++piece) {
            pieces[count].iov_base = const_cast<char *>(piece->constData() + offset);
            pieces[count].iov_len = size_t(piece->size() - offset);
            ++count;
            offset = 0;
        }
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = size_t(count);
        const ssize_t sent = ::sendmsg(link->m_fd, &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                watch(link, true);
                return false;
            }
            end(link, QStringLiteral("the connection broke"));
            return false;
        }
        consume(link, sent);
    }
    return true;
}

void BidIoThread::end(BidLink *link, const QString &reason)
{
    if (link->m_state == BidLink::State::Ended)
        return;
    release(link);
    report(BidIoReport::Kind::Ended, link, reason);
}

void BidIoThread::release(BidLink *link)
{
    link->m_state = BidLink::State::Ended;
    if (link->m_dirty) {
        link->m_dirty = false;
        m_dirty.erase(std::remove(m_dirty.begin(), m_dirty.end(), link), m_dirty.end());
    }
    if (link->m_ssl) {
        SSL_free(link->m_ssl);
        link->m_ssl = nullptr;
    }
    if (link->m_fd >= 0) {
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, link->m_fd, nullptr);
        ::close(link->m_fd);
        link->m_fd = -1;
    }
    link->m_out = QList<QByteArray>();
    link->m_outPos = 0;
    link->m_outBytes = 0;
    link->m_sealed = QByteArray();
    link->m_sealedPos = 0;
    // What OpenSSL wrote for it last is nobody's now.
    m_sealing.resize(0);
}

void BidIoThread::report(BidIoReport::Kind kind, BidLink *link, const QString &text)
{
    m_reports.append({kind, link->m_id, text, {}, {}});
}
