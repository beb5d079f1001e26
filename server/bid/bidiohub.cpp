#include "bidiohub.h"

#include "bidconnection.h"

#include <algorithm>

void BidIoHub::post(QList<BidConnection *> connections, const QByteArray &frames)
{
    bool wake = false;
    {
        const QMutexLocker lock(&m_mutex);
        m_waiting.append({std::move(connections), frames});
        wake = !std::exchange(m_drainPosted, true);
    }
    // A connection closes through a call posted after the frames left for it, so the drain
    // (posted no later than them) takes them while it is there; what it has not written by
    // then goes with the connection (forget()).
    if (wake)
        QMetaObject::invokeMethod(this, &BidIoHub::drain, Qt::QueuedConnection);
}

void BidIoHub::write(BidConnection *connection, const QByteArray &frames)
{
    if (connection->queue(frames))
        m_toWrite.push_back(connection);
    drainLater();
}

void BidIoHub::drainLater()
{
    const QMutexLocker lock(&m_mutex);
    if (!std::exchange(m_drainPosted, true))
        QMetaObject::invokeMethod(this, &BidIoHub::drain, Qt::QueuedConnection);
}

void BidIoHub::forget(BidConnection *connection)
{
    m_toWrite.erase(std::remove(m_toWrite.begin(), m_toWrite.end(), connection), m_toWrite.end());
}

void BidIoHub::drain()
{
    QList<Delivery> deliveries;
    {
        const QMutexLocker lock(&m_mutex);
        deliveries = std::exchange(m_waiting, {});
        m_drainPosted = false;
    }
    for (const Delivery &delivery : std::as_const(deliveries)) {
        for (BidConnection *connection : delivery.connections) {
            if (connection->queue(delivery.frames))
                m_toWrite.push_back(connection);
        }
    }
    for (int written = 0; written < kWritesPerTurn && !m_toWrite.empty(); ++written) {
        BidConnection *connection = m_toWrite.front();
        m_toWrite.pop_front();
        connection->flush();
    }
    if (m_toWrite.empty())
        return;
    // The rest after a look at the sockets; frames that arrive meanwhile join them.
    drainLater();
}
