/*
 * Listens on a Unix socket file, has the kernel say which user each connecting process runs as,
 * and hands accepted descriptors to the handler given at construction. listen() clears away a dead
 * socket, binds, restricts the mode and only then lets connections queue; from there a notifier
 * runs acceptAll() from the event loop. m_fd, m_path and m_notifier together record how far
 * listen() got, and close() undoes just that much, so it serves a failed start, an explicit stop
 * and the destructor alike.
 */
#include "core/balancersocket.h"

#include "core/serverlog.h"

#include <QFile>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Every client of a sale may come back at once, all through the balancer.
constexpr int kListenBacklog = 4096;
// After accept() failed (no descriptors left, say), accepting resumes after this pause.
constexpr int kAcceptPauseMs = 250;

bool socketAddress(const QString &path, sockaddr_un *address, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    *address = {};
    address->sun_family = AF_UNIX;
    // The path must leave one byte for the terminating zero: with Linux's 108-byte sun_path, 107
    // bytes fit and 108 are refused. An empty path is refused here too.
    if (name.isEmpty() || size_t(name.size()) >= sizeof address->sun_path) {
        *error = QStringLiteral("the balancer socket's path %1 is longer than the system takes (%2 bytes)")
                     .arg(path)
                     .arg(sizeof address->sun_path - 1);
        return false;
    }
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    return true;
}

// True when a server answers at the socket.
bool answers(const sockaddr_un &address)
{
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    // Connecting is the test because a socket file outlives the process that bound it, and
    // connecting to such a leftover is refused.
    const bool connected = ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

bool peerCredentials(int fd, ucred *credentials)
{
    socklen_t length = sizeof *credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, credentials, &length) == 0 && length == sizeof *credentials;
}

} // namespace

BalancerSocket::BalancerSocket(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

BalancerSocket::~BalancerSocket()
{
    close();
}

bool BalancerSocket::listen(const QString &path, QString *error)
{
    sockaddr_un address;
    if (!socketAddress(path, &address, error))
        return false;
    struct stat existing = {};
    // lstat() looks at the entry itself, so a symbolic link is refused as no socket instead of
    // being followed.
    if (::lstat(address.sun_path, &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            *error = QStringLiteral("%1 is in the way of the balancer socket: it is not a socket").arg(path);
            return false;
        }
        if (answers(address)) {
            *error = QStringLiteral("another server already listens at %1").arg(path);
            return false;
        }
        ::unlink(address.sun_path);
    }
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        *error = QStringLiteral("cannot listen at %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        // m_path is still empty here, so this closes the descriptor but leaves alone whatever file
        // made bind() fail.
        close();
        return false;
    }
    // Set only once bind() has created the file: from here on close() removes it.
    m_path = path;
    // The peer's user is checked on every connection all the same (a connection may come
    // between the bind and this).
    if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(m_fd, kListenBacklog) != 0) {
        *error = QStringLiteral("cannot listen at %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        close();
        return false;
    }
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &BalancerSocket::acceptAll);
    return true;
}

void BalancerSocket::close()
{
    // The notifier goes before its descriptor, since it must not watch a number that is closed or
    // already reused.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Clearing the path makes a second close() do nothing, as when the destructor follows an
    // explicit one.
    if (!m_path.isEmpty()) {
        QFile::remove(m_path);
        m_path.clear();
    }
}

void BalancerSocket::acceptAll()
{
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Only this one attempt is lost; others may still be queued, so the loop goes on until
            // the queue is empty.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            ServerLog::warning(QStringLiteral("cannot accept a connection at %1: %2; retrying")
                                   .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
            // The connection that could not be accepted stays queued and keeps the socket
            // readable, so an enabled notifier would fire again at once and spin.
            m_notifier->setEnabled(false);
            QTimer::singleShot(kAcceptPauseMs, this, [this] {
                // close() may have run during the pause, leaving no notifier; if the whole object
                // is gone, its role as the timer's context cancels the call.
                if (m_notifier)
                    m_notifier->setEnabled(true);
            });
            return;
        }
        ucred peer = {};
        if (!peerCredentials(fd, &peer) || peer.uid != ::geteuid()) {
            ServerLog::warning(QStringLiteral("balancer socket %1: connection of user %2 (pid %3) refused: only a process of "
                                              "the server's own user is its balancer")
                                   .arg(m_path)
                                   .arg(peer.uid)
                                   .arg(peer.pid));
            ::close(fd);
            continue;
        }
        m_handler(fd, QStringLiteral("balancer pid %1").arg(peer.pid));
    }
}

QString BalancerSocket::describePeer(int fd)
{
    sockaddr_storage storage = {};
    socklen_t length = sizeof storage;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return QStringLiteral("a peer that has gone");
    if (storage.ss_family == AF_UNIX) {
        ucred peer = {};
        if (!peerCredentials(fd, &peer))
            return QStringLiteral("a local peer");
        return QStringLiteral("local pid %1 uid %2").arg(peer.pid).arg(peer.uid);
    }
    quint16 port = 0;
    QHostAddress address(reinterpret_cast<const sockaddr *>(&storage));
    if (storage.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in *>(&storage)->sin_port);
    else if (storage.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6 *>(&storage)->sin6_port);
    bool isV4 = false;
    // A client reaching an IPv6 socket over IPv4 appears as an IPv4-mapped address; it is written
    // in plain dotted form, so the log names it the same way whichever socket took it.
    const quint32 v4 = address.toIPv4Address(&isV4);
    return (isV4 ? QHostAddress(v4).toString() : address.toString()) + QLatin1Char(':') + QString::number(port);
}
