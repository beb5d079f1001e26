#include "appserver.h"

#include "serverlog.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

constexpr int kShutdownWaitMs = 10'000;

} // namespace

AppServer::AppServer(const ServerContext &context, QObject *parent)
    : QTcpServer(parent)
    , m_context(context)
{
}

AppServer::~AppServer()
{
    shutDown();
}

void AppServer::incomingConnection(qintptr socketDescriptor)
{
    auto *thread = new QThread(this);
    auto *session = new Session(socketDescriptor, m_context);
    session->moveToThread(thread);
    connect(thread, &QThread::started, session, &Session::start);
    // Direct: the thread must end even while this (main) thread waits for it at shutdown.
    connect(session, &Session::finished, thread, &QThread::quit, Qt::DirectConnection);
    // Both go once the thread has ended: the session in its own thread, the thread here.
    connect(thread, &QThread::finished, session, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, thread] {
        m_threads.removeOne(thread);
        thread->deleteLater();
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
    m_context.registry.forEach(
        [](Session &session) {
            session.cancelQuery();
            session.post([](Session &s) { s.close(QStringLiteral("the server is shutting down")); });
        },
        false);
    const QDeadlineTimer deadline(kShutdownWaitMs);
    bool allEnded = true;
    for (QThread *thread : std::as_const(m_threads)) {
        if (!thread->wait(deadline))
            allEnded = false;
    }
    if (!allEnded)
        ServerLog::error(QStringLiteral("some sessions did not end in time"));
    return allEnded;
}
