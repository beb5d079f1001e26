#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>

#include <deque>

class BidConnection;

// One I/O thread of the bid server: the parent of its connections, and their mailbox. The
// server's thread leaves frames here; the I/O thread takes everything that waits in one go and
// writes it a few connections at a time, reading what came in between. So the bids of the first
// followers to see an event are taken while the others still get it, and a connection that is
// still waiting when newer events arrive gets them all in one encrypted write, in their order:
// the writes follow the pace of the thread, not the number of events.
class BidIoHub : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // From any thread: whole encoded frames for these connections (of this hub).
    void post(QList<BidConnection *> connections, const QByteArray &frames);
    void post(BidConnection *connection, const QByteArray &frames) { post(QList<BidConnection *>{connection}, frames); }

    // In the hub's thread: frames for one of its connections, written in the next turn.
    void write(BidConnection *connection, const QByteArray &frames);
    // In the hub's thread: a connection that closes takes its unwritten frames with it.
    void forget(BidConnection *connection);

    // Connections written before the thread looks at its sockets again.
    static constexpr int kWritesPerTurn = 64;

private:
    void drain();
    void drainLater();

    struct Delivery
    {
        QList<BidConnection *> connections;
        QByteArray frames;
    };
    QMutex m_mutex;
    QList<Delivery> m_waiting;
    bool m_drainPosted = false;
    // Connections with frames to write, the longest waiting first (the hub's thread only).
    std::deque<BidConnection *> m_toWrite;
};
