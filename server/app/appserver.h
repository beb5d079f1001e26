#pragma once

#include "app/session.h"

#include <QHash>
#include <QTcpServer>

#include <atomic>
#include <deque>

class BalancerSocket;
class QThread;
class QTimer;

// Accepts client connections and gives each one a session in a thread of its own.
class AppServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit AppServer(const ServerContext &context, QObject *parent = nullptr);
    ~AppServer() override;

    // Listens for the balancer in front of the server at this Unix socket as well; false with
    // *error.
    bool listenForBalancer(const QString &path, QString *error);

    // Sends a coded message or a broadcast to every logged-in session; returns how many.
    int sendToSessions(const std::function<void(Session &)> &send);
    // Stops accepting, ends every session (cancelling running statements) and waits for their
    // threads; false when some did not end in time.
    bool shutDown();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    // A connection from a client (balancer empty) or from the balancer (its peer, for the log).
    void take(qintptr socketDescriptor, const QString &balancer);
    void startSession(qintptr socketDescriptor, const QString &address, quint64 ticket, bool behindBalancer);
    // A morning's logins beyond the connections that may wait to log in at once wait here, in
    // the order they came, for a place (up to [Limits] MaxQueuedLogins, each at most
    // LoginQueueWait seconds, and no more from one address than it may hold waiting to log in),
    // instead of being closed at once.
    void queueLogin(qintptr socketDescriptor, const QString &address);
    // Admits those of the queue that find a place now, in their order.
    void admitQueued();

    const ServerContext &m_context;
    BalancerSocket *m_balancer = nullptr;
    QList<QThread *> m_threads;
    // Gives the memory of ended sessions back to the system a little after they end.
    QTimer *m_trimTimer = nullptr;
    // Session threads started but not yet running their event loop.
    std::atomic<int> m_startingThreads = 0;
    struct Queued
    {
        qintptr descriptor = -1;
        QString address;
        qint64 sinceMs = 0;
    };
    std::deque<Queued> m_queued;
    QHash<QString, int> m_queuedByAddress;
    // Of the present wait, for its closing line.
    qint64 m_queueSinceMs = 0;
    qint64 m_queuedInAll = 0;
    qint64 m_queueGaveUp = 0;
    QTimer *m_queueTimer = nullptr;
};
