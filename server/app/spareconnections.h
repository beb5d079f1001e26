#pragma once

#include "core/pgconnection.h"

#include <QMutex>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>
#include <thread>

// Database connections of the sessions' role opened before the logins that will need them: a
// new backend costs the database far more than the login's own statements (about 0.1 s of its
// CPU on a busy machine), and the cluster starts only a few dozen a second however many ask at
// once, so a morning's burst of logins that each opened their own waited for the database's
// process starts. A thread keeps up to the wanted number ready, never more than room() (the
// sessions the server may still take: with the sessions' own connections the server never asks
// the cluster for more than MaxSessions). A login takes one, its identity registered then as for
// a connection of its own. A connection the database ended while it waited (a restart) is not
// handed out. Safe to call from any thread.
class SpareConnections
{
public:
    using Open = std::function<std::unique_ptr<PgConnection>()>;
    using Room = std::function<int()>;

    SpareConnections(int wanted, Open open, Room room);
    ~SpareConnections();
    SpareConnections(const SpareConnections &) = delete;
    SpareConnections &operator=(const SpareConnections &) = delete;

    // A ready connection, or null when none is (the caller opens its own).
    std::unique_ptr<PgConnection> take();
    int ready() const;

private:
    void fill();
    // Drops the connections the database ended (the lock held).
    void dropEnded();

    const int m_wanted;
    const Open m_open;
    const Room m_room;
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    std::deque<std::unique_ptr<PgConnection>> m_ready;
    bool m_stopping = false;
    std::thread m_filler;
};
