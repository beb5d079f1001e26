/*
 * Holds one database connection that listens for notifications and passes on each numeric payload
 * as an auction id. A socket notifier wakes the reading; a failed or lost connection is dropped
 * and tried again a second later. PostgreSQL does not keep notifications for a listener that is
 * away, so listening() after each connect marks where a gap may have ended.
 */
#include "eventlistener.h"

#include "serverlog.h"

#include <QSocketNotifier>

EventListener::EventListener(const DatabaseSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    m_retry.setInterval(1000);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &EventListener::connectNow);
}

EventListener::~EventListener()
{
    drop();
}

void EventListener::start()
{
    connectNow();
}

void EventListener::connectNow()
{
    const QByteArray host = m_settings.host.toUtf8();
    const QByteArray port = m_settings.port > 0 ? QByteArray::number(m_settings.port) : QByteArray();
    const QByteArray name = m_settings.name.toUtf8();
    const QByteArray user = m_settings.authUser.toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", "application_name", "connect_timeout", nullptr};
    // A null value leaves the choice to libpq's defaults. The others point into the byte arrays
    // above, which must outlive the connect call.
    const char *values[] = {host.isEmpty() ? nullptr : host.constData(),
                            port.isEmpty() ? nullptr : port.constData(),
                            name.constData(),
                            user.constData(),
                            "zelto-bidserver-listen",
                            "5",
                            nullptr};
    m_connection = PQconnectdbParams(keys, values, 0);
    PGresult *result = nullptr;
    if (PQstatus(m_connection) == CONNECTION_OK)
        result = PQexec(m_connection, "LISTEN zelto_vb");
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok) {
        // libpq hands out a connection object even when connecting failed, and it has to be
        // finished before the next try overwrites the pointer.
        drop();
        m_retry.start();
        return;
    }
    m_notifier = new QSocketNotifier(PQsocket(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EventListener::onReadable);
    ServerLog::info(QStringLiteral("listening for bidding events"));
    Q_EMIT listening();
}

void EventListener::onReadable()
{
    if (!m_connection)
        return;
    if (!PQconsumeInput(m_connection) || PQstatus(m_connection) != CONNECTION_OK) {
        ServerLog::warning(QStringLiteral("the database connection for bidding events was lost"));
        drop();
        m_retry.start();
        return;
    }
    // One wake may bring several notifications, so the queue is emptied here: data already read
    // does not wake the notifier again.
    while (PGnotify *note = PQnotifies(m_connection)) {
        bool ok = false;
        const int auctionId = QByteArray(note->extra).toInt(&ok);
        PQfreemem(note);
        if (ok)
            Q_EMIT notified(auctionId);
    }
}

void EventListener::drop()
{
    // The notifier goes before PQfinish closes the socket it watches.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_connection)
        PQfinish(m_connection);
    m_connection = nullptr;
}
