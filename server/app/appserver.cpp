#include "app/appserver.h"

#include "core/balancersocket.h"
#include "core/pendinglogins.h"
#include "core/serverlog.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kShutdownWaitMs = 10'000;
// Free memory goes back to the system this long after a session ended (and at most that often).
constexpr int kTrimAfterEndsMs = 2'000;
constexpr qint64 kShutdownCancelEveryMs = 250;
// After accept() failed (no descriptors left, say), accepting resumes after this pause.
constexpr int kAcceptPauseMs = 250;
// Descriptors kept free for what a starting session and the server still open (the session
// thread's wake-up descriptor, its database connection, log and privileged connections): a
// connection accepted above this mark is closed at once, so that the server never fails for
// want of one where it cannot recover.
constexpr rlim_t kDescriptorReserve = 32;

// Descriptors a session thread opens as it starts (its event loop's wake-up descriptors); the
// event loop cannot start without them and ends the whole process, so they are counted before
// the thread exists.
constexpr rlim_t kDescriptorsPerStartingThread = 2;

// How often the queued logins look for a place among the connections that wait to log in.
constexpr int kQueuePollMs = 20;

// The descriptors this process has open now.
rlim_t openDescriptors()
{
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        return 0;
    rlim_t count = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(dir);
    return count > 0 ? count - 1 : 0; // not the directory's own
}

} // namespace

AppServer::AppServer(const ServerContext &context, QObject *parent)
    : QTcpServer(parent)
    , m_context(context)
    , m_trimTimer(new QTimer(this))
    , m_queueTimer(new QTimer(this))
{
    m_queueTimer->setInterval(kQueuePollMs);
    connect(m_queueTimer, &QTimer::timeout, this, &AppServer::admitQueued);
    // What a session used (its TLS state, socket buffers, result chunks) was allocated in its
    // own thread's malloc arena. Once freed, glibc keeps it in those arenas (each up to the
    // trim threshold, and free pages between live blocks always), so a server that once held
    // many sessions stayed at its high-water mark long after they ended, growing a little with
    // every burst as the pieces fell elsewhere. The heap in use returns to its idle size when
    // the sessions end; this hands the free pages back as well, once a burst of ends is over.
    m_trimTimer->setSingleShot(true);
    m_trimTimer->setInterval(kTrimAfterEndsMs);
    connect(m_trimTimer, &QTimer::timeout, this, [] { ::malloc_trim(0); });
    // QTcpServer stops accepting on an error such as running out of descriptors; the server
    // goes on once some are free again instead of never accepting anyone.
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        ServerLog::warning(QStringLiteral("cannot accept a connection: %1; retrying").arg(errorString()));
        pauseAccepting();
        QTimer::singleShot(kAcceptPauseMs, this, [this] {
            if (isListening())
                resumeAccepting();
        });
    });
}

AppServer::~AppServer()
{
    shutDown();
}

bool AppServer::listenForBalancer(const QString &path, QString *error)
{
    m_balancer = new BalancerSocket([this](int fd, const QString &balancer) { take(fd, balancer); }, this);
    return m_balancer->listen(path, error);
}

void AppServer::incomingConnection(qintptr socketDescriptor)
{
    take(socketDescriptor, QString());
}

void AppServer::take(qintptr socketDescriptor, const QString &balancer)
{
    // The lowest free descriptor says nothing of those above it: count what is open, and what
    // the session threads not yet running will open.
    rlimit files = {};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
        && (rlim_t(socketDescriptor) + kDescriptorReserve >= files.rlim_cur
            || openDescriptors() + rlim_t(m_startingThreads.load()) * kDescriptorsPerStartingThread + kDescriptorReserve
                   >= files.rlim_cur)) {
        m_context.registry.refuse(socketDescriptor, QStringLiteral("too few descriptors left for another connection"));
        return;
    }
    // A balancer's connections are admitted by the client's address once its header is read.
    const bool behindBalancer = !balancer.isEmpty();
    const QString address = behindBalancer ? balancer : PendingLogins::peerAddress(socketDescriptor);
    // Gone before it was taken.
    if (address.isEmpty()) {
        ::close(int(socketDescriptor));
        return;
    }
    if (behindBalancer)
        return startSession(socketDescriptor, address, 0, true);
    // Those that came before it and wait go first; what they cannot take (a place an address at
    // its share gave up, or none: the newcomer's address holds fewer than the heaviest) is its.
    if (!m_queued.empty())
        admitQueued();
    const quint64 ticket = m_context.registry.admitPending(address, m_context.settings.limits);
    if (ticket == 0)
        return queueLogin(socketDescriptor, address);
    startSession(socketDescriptor, address, ticket, false);
}

void AppServer::queueLogin(qintptr socketDescriptor, const QString &address)
{
    const ServerLimits &limits = m_context.settings.limits;
    // An address that holds its share already, among those that wait to log in or in the queue,
    // waits no better here: it is the one keeping the others out.
    if (m_queued.size() >= size_t(limits.maxQueuedLogins)
        || m_context.registry.pendingFullFor(address, limits, m_queuedByAddress.value(address))) {
        m_context.registry.refuse(socketDescriptor, QStringLiteral("too many connections that have not logged in (from %1)").arg(address));
        return;
    }
    if (m_queued.empty()) {
        ServerLog::info(QStringLiteral("more connections than %1 wait to log in: the next ones wait for a place, each up to %2 s")
                            .arg(limits.maxPendingLogins)
                            .arg(limits.loginQueueWait));
        m_queueSinceMs = QDeadlineTimer::current().deadline();
        m_queuedInAll = 0;
        m_queueGaveUp = 0;
    }
    ++m_queuedInAll;
    ++m_queuedByAddress[address];
    m_queued.push_back({socketDescriptor, address, QDeadlineTimer::current().deadline()});
    if (!m_queueTimer->isActive())
        m_queueTimer->start();
}

void AppServer::admitQueued()
{
    const ServerLimits &limits = m_context.settings.limits;
    const qint64 now = QDeadlineTimer::current().deadline();
    // In the order they came; one that cannot be admitted keeps its turn but holds up no one
    // behind it who can (a workstation of an address that holds fewer than the heaviest).
    for (auto it = m_queued.begin(); it != m_queued.end();) {
        const Queued next = *it;
        quint64 ticket = 0;
        if (limits.loginQueueWait > 0 && now - next.sinceMs >= qint64(limits.loginQueueWait) * 1000) {
            ++m_queueGaveUp;
            m_context.registry.refuse(next.descriptor, QStringLiteral("waited %1 s for a place among the connections that have not "
                                                                     "logged in (from %2)")
                                                           .arg(limits.loginQueueWait)
                                                           .arg(next.address));
        } else if ((ticket = m_context.registry.admitPending(next.address, limits)) == 0) {
            ++it;
            continue;
        }
        it = m_queued.erase(it);
        if (--m_queuedByAddress[next.address] <= 0)
            m_queuedByAddress.remove(next.address);
        if (ticket != 0)
            startSession(next.descriptor, next.address, ticket, false);
    }
    if (!m_queued.empty() || !m_queueTimer->isActive())
        return;
    m_queueTimer->stop();
    ServerLog::info(QStringLiteral("no connection waits for a place to log in any more, after %1 s: %2 waited, %3 of them closed after "
                                   "waiting too long")
                        .arg(double(now - m_queueSinceMs) / 1000.0, 0, 'f', 1)
                        .arg(m_queuedInAll)
                        .arg(m_queueGaveUp));
}

void AppServer::startSession(qintptr socketDescriptor, const QString &address, quint64 ticket, bool behindBalancer)
{
    auto *thread = new QThread(this);
    auto *session = new Session(socketDescriptor, address, ticket, m_context, behindBalancer);
    session->moveToThread(thread);
    // Its event loop exists once it has started (direct: counted in the new thread itself).
    ++m_startingThreads;
    connect(thread, &QThread::started, this, [this] { --m_startingThreads; }, Qt::DirectConnection);
    connect(thread, &QThread::started, session, &Session::start);
    // Direct: the thread must end even while this (main) thread waits for it at shutdown.
    connect(session, &Session::finished, thread, &QThread::quit, Qt::DirectConnection);
    // Both go once the thread has ended: the session in its own thread, the thread here.
    connect(thread, &QThread::finished, session, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, thread] {
        m_threads.removeOne(thread);
        thread->deleteLater();
        // Not restarted by each end: under a steady coming and going it still runs.
        if (!m_trimTimer->isActive())
            m_trimTimer->start();
    });
    m_threads.append(thread);
    thread->start();
}

int AppServer::sendToSessions(const std::function<void(Session &)> &send)
{
    return m_context.registry.forEach([&send](Session &session) { session.post(send); }, true);
}

bool AppServer::shutDown()
{
    close();
    m_queueTimer->stop();
    for (const Queued &queued : m_queued)
        ::close(int(queued.descriptor));
    m_queued.clear();
    m_queuedByAddress.clear();
    if (m_balancer)
        m_balancer->close();
    m_context.registry.forEach(
        [](Session &session) {
            session.cancelQuery();
            session.post([](Session &s) { s.close(QStringLiteral("the server is shutting down")); });
        },
        false);
    // A session may have started its next statement after the first cancel reached it (a
    // request already read, a statement of several steps): cancel again while waiting, so that
    // whatever the sessions are doing the server ends within seconds.
    const QDeadlineTimer deadline(kShutdownWaitMs);
    const QList<QThread *> threads = m_threads;
    bool allEnded = false;
    while (!allEnded) {
        allEnded = true;
        for (QThread *thread : threads) {
            if (!thread->wait(QDeadlineTimer(qMin<qint64>(kShutdownCancelEveryMs, deadline.remainingTime())))) {
                allEnded = false;
                break;
            }
        }
        if (allEnded || deadline.hasExpired())
            break;
        m_context.registry.forEach([](Session &session) { session.cancelQuery(); }, false);
    }
    if (!allEnded)
        ServerLog::error(QStringLiteral("some sessions did not end in time"));
    return allEnded;
}
