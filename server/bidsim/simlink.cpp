/*
 * Runs many non-blocking client connections, plain or over TLS, from one Qt event loop through a
 * single epoll descriptor. A link moves from Idle through Connecting, and Handshake when it has a
 * TLS context, to Open, driven by the events the poller passes to it. Outgoing bytes wait in m_out
 * until the socket takes them; incoming bytes go to the frame reader, and decoded frames go to the
 * handler. Handler calls may close the link they come from, so the state is checked again after
 * them before work goes on.
 */
#include "bidsim/simlink.h"

#include "common/protocolerror.h"

#include <QFile>
#include <QSocketNotifier>

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

SimPoller::SimPoller(QObject *parent)
    : QObject(parent)
    , m_epoll(epoll_create1(EPOLL_CLOEXEC))
{
    if (m_epoll < 0)
        qFatal("epoll_create1 failed");
    // An epoll descriptor turns readable as soon as a socket in its set is ready, so one notifier
    // serves all links.
    m_notifier = new QSocketNotifier(m_epoll, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimPoller::onReady);
}

SimPoller::~SimPoller()
{
    // The notifier watches m_epoll, so it has to go before that descriptor is closed.
    delete m_notifier;
    ::close(m_epoll);
}

// The flag added says that fd is already in the epoll set: its events are then modified, not
// registered a second time. Registration is level-triggered, so a socket with unread data is
// reported again on the next wait.
void SimPoller::watch(int fd, SimLink *link, bool writable, bool added)
{
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | (writable ? EPOLLOUT : 0u);
    event.data.ptr = link;
    epoll_ctl(m_epoll, added ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event);
}

void SimPoller::forget(int fd)
{
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
}

void SimPoller::onReady()
{
    // A zero timeout keeps the wait from blocking the Qt loop. A full batch of 256 may have left
    // more behind, so the wait is repeated; with 300 ready sockets, a count below 256 or an error
    // ends the loop.
    constexpr int kBatch = 256;
    epoll_event events[kBatch];
    for (;;) {
        const int count = epoll_wait(m_epoll, events, kBatch, 0);
        for (int i = 0; i < count; ++i)
            static_cast<SimLink *>(events[i].data.ptr)->onEvents(events[i].events);
        if (count < kBatch)
            return;
    }
}

SimTls::~SimTls()
{
    if (m_context)
        SSL_CTX_free(m_context);
}

bool SimTls::load(const QString &certificatePath, QString *error)
{
    m_context = SSL_CTX_new(TLS_client_method());
    if (!m_context) {
        *error = QStringLiteral("no TLS context");
        return false;
    }
    SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
    SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    // A write may take only part of m_out, and a retry may pass a different address, because m_out
    // can be reallocated when send() appends to it between attempts.
    SSL_CTX_set_mode(m_context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // Whole records in one read where the socket has them, not a header and a body apart.
    SSL_CTX_set_read_ahead(m_context, 1);
    if (SSL_CTX_load_verify_locations(m_context, QFile::encodeName(certificatePath).constData(), nullptr) != 1) {
        *error = QStringLiteral("cannot read the certificate %1").arg(certificatePath);
        return false;
    }
    return true;
}

SimLink::SimLink(SimPoller &poller, SSL_CTX *tls, Handler &handler)
    : m_poller(poller)
    , m_tls(tls)
    , m_handler(handler)
{
}

// Uses release() and not close(), so the handler isn't called from the destructor. The poller must
// still exist if a socket is open.
SimLink::~SimLink()
{
    release();
}

// Drops an earlier connection without calling linkClosed(), along with its half-read frame and
// unsent bytes. The name lookup blocks, and only the first address found is tried. An early
// failure calls linkClosed() before open() returns.
void SimLink::open(const QString &host, quint16 port)
{
    release();
    m_host = host;
    m_reader = FrameReader();
    m_out.clear();
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0 || !found) {
        fail();
        return;
    }
    m_fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        freeaddrinfo(found);
        fail();
        return;
    }
    // A bid goes out at once, not after the acknowledgement of the last one.
    const int one = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int connected = ::connect(m_fd, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    // EINPROGRESS is the normal answer of a non-blocking connect. An immediate success takes the
    // same path, since the socket is then reported writable.
    if (connected != 0 && errno != EINPROGRESS) {
        fail();
        return;
    }
    m_state = State::Connecting;
    m_wantsWrite = true;
    rewatch();
}

void SimLink::close()
{
    if (m_state == State::Idle)
        return;
    release();
    m_handler.linkClosed();
}

// Unlike close(), this reports even from Idle, which is the state open() is in when the lookup or
// the socket fails.
void SimLink::fail()
{
    release();
    m_handler.linkClosed();
}

void SimLink::release()
{
    if (m_ssl) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    if (m_fd >= 0) {
        m_poller.forget(m_fd);
        ::close(m_fd);
        // With m_fd at -1 and m_watched false, a second release does nothing and the next socket
        // is added to epoll afresh.
        m_fd = -1;
    }
    m_watched = false;
    m_state = State::Idle;
}

void SimLink::rewatch()
{
    if (m_fd < 0)
        return;
    m_poller.watch(m_fd, this, m_wantsWrite, m_watched);
    m_watched = true;
}

// Bytes given while connecting or shaking hands are queued and flushed once the link opens; in
// Idle they are dropped.
void SimLink::send(const QByteArray &bytes)
{
    if (m_state == State::Idle)
        return;
    m_out += bytes;
    if (m_state == State::Open && flushOut())
        rewatch();
}

// Writes what waits; true when the wish to be told of a writable socket changed.
bool SimLink::flushOut()
{
    // With 10000 bytes waiting and 6000 taken, 4000 stay in m_out; if the next attempt would
    // block, the wish turns from false to true and the caller must rewatch. Once all is written it
    // turns back, and EPOLLOUT has to be dropped or an idle socket would wake the loop constantly.
    const bool wanted = m_wantsWrite;
    m_wantsWrite = false;
    while (!m_out.isEmpty()) {
        int written = 0;
        if (m_ssl) {
            written = SSL_write(m_ssl, m_out.constData(), int(m_out.size()));
            if (written <= 0) {
                const int error = SSL_get_error(m_ssl, written);
                if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) {
                    m_wantsWrite = error == SSL_ERROR_WANT_WRITE;
                    break;
                }
                fail();
                return false;
            }
        } else {
            const ssize_t sent = ::send(m_fd, m_out.constData(), size_t(m_out.size()), MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    m_wantsWrite = true;
                    break;
                }
                fail();
                return false;
            }
            written = int(sent);
        }
        m_out.remove(0, written);
    }
    return wanted != m_wantsWrite;
}

// Called again for each event until SSL_connect finishes. The closing readAll() is needed because
// read-ahead may have moved the first data into OpenSSL, where epoll can't see it.
void SimLink::handshake()
{
    const int result = SSL_connect(m_ssl);
    if (result == 1) {
        m_state = State::Open;
        m_wantsWrite = false;
        m_handler.linkOpened();
        if (m_state != State::Open)
            return;
        flushOut();
        if (m_state == State::Open)
            rewatch();
        // Data that came with the end of the handshake.
        readAll();
        return;
    }
    const int error = SSL_get_error(m_ssl, result);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
        ERR_clear_error();
        fail();
        return;
    }
    const bool wantsWrite = error == SSL_ERROR_WANT_WRITE;
    if (wantsWrite != m_wantsWrite) {
        m_wantsWrite = wantsWrite;
        rewatch();
    }
}

void SimLink::onEvents(quint32 events)
{
    switch (m_state) {
    case State::Idle:
        return;
    case State::Connecting: {
        int error = 0;
        socklen_t length = sizeof error;
        // SO_ERROR holds the outcome of the non-blocking connect.
        if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0 || (events & (EPOLLERR | EPOLLHUP))) {
            fail();
            return;
        }
        if (!(events & EPOLLOUT))
            return;
        if (!m_tls) {
            m_state = State::Open;
            m_wantsWrite = false;
            // Epoll must match m_wantsWrite before the handler can send, as flushOut() reports
            // only changes.
            rewatch();
            m_handler.linkOpened();
            if (m_state == State::Open && flushOut())
                rewatch();
            return;
        }
        m_ssl = SSL_new(m_tls);
        SSL_set_fd(m_ssl, m_fd);
        // The server's certificate must name the address or host asked for.
        const QByteArray host = m_host.toUtf8();
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host.constData()) != 1) {
            SSL_set_tlsext_host_name(m_ssl, host.constData());
            SSL_set1_host(m_ssl, host.constData());
        }
        m_state = State::Handshake;
        handshake();
        return;
    }
    case State::Handshake:
        handshake();
        return;
    case State::Open:
        // Errors and hang-ups are read too, so that data sent before the end is still taken.
        if (events & (EPOLLIN | EPOLLERR | EPOLLHUP | EPOLLRDHUP))
            readAll();
        if (m_state == State::Open && (events & EPOLLOUT) && flushOut())
            rewatch();
        return;
    }
}

void SimLink::readAll()
{
    char buffer[16384];
    bool closed = false;
    for (;;) {
        if (m_ssl) {
            const int count = SSL_read(m_ssl, buffer, sizeof buffer);
            if (count > 0) {
                m_reader.append(QByteArrayView(buffer, count));
                // What the socket still holds is reported again: a read that only learns it is
                // empty would cost a system call per connection and event.
                if (!SSL_has_pending(m_ssl))
                    break;
                continue;
            }
            const int error = SSL_get_error(m_ssl, count);
            if (error == SSL_ERROR_WANT_READ)
                break;
            if (error == SSL_ERROR_WANT_WRITE) {
                if (!m_wantsWrite) {
                    m_wantsWrite = true;
                    rewatch();
                }
                break;
            }
            ERR_clear_error();
            closed = true;
            break;
        }
        const ssize_t count = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (count > 0) {
            m_reader.append(QByteArrayView(buffer, count));
            // A short read, say 5000 of 16384 bytes, has drained the socket for now; a full buffer
            // calls for another.
            if (count < ssize_t(sizeof buffer))
                break;
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        closed = true;
        break;
    }
    // Every frame that came is decoded and handed on, also those before the end of the stream.
    try {
        // The state is tested before each frame, since frameArrived() may close the link.
        while (m_state == State::Open) {
            const std::optional<Frame> frame = m_reader.next();
            if (!frame)
                break;
            m_handler.frameArrived(*frame);
        }
    } catch (const ProtocolError &) {
        close();
        return;
    }
    if (m_state != State::Open)
        return;
    // Comes once after the frames of a pass, even if none was complete.
    m_handler.framesRead();
    if (closed && m_state == State::Open)
        fail();
}
