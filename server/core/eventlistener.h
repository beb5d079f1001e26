#pragma once

#include "core/pgconnection.h"
#include "core/serversettings.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <libpq-fe.h>

class DatabaseOutage;
class QSocketNotifier;

// Listens on the database for the bidding procedures' notifications on the channel zelto_vb:
// "auction:seq:params" carries the event itself, the auction's id alone says that events are to
// be read from the database. A lost connection is tried again every second; each time the
// listening (re)starts, listening() asks the server to catch up on what it may have missed.
// The notifications that arrived together come one by one, then drained().
class EventListener : public QObject
{
    Q_OBJECT

public:
    // applicationName: how the listening connection shows in the database's list of sessions;
    // otherChannels: further channels whose notifications come as otherNotification().
    EventListener(const DatabaseSettings &settings, const QByteArray &applicationName, QObject *parent = nullptr,
                  const QList<QByteArray> &otherChannels = {});
    ~EventListener() override;

    void start();
    bool isListening() const { return m_connection != nullptr; }
    // The listening connection's losses and failed connects go to the server's view of its
    // database (one line for an outage, whichever connection met it), and a listening started
    // again is an answer on a new connection; without it, a loss is a line of its own.
    void reportTo(DatabaseOutage *outage) { m_outage = outage; }

Q_SIGNALS:
    void notified(int auctionId);
    void eventArrived(int auctionId, qint64 seq, const QJsonObject &params);
    void drained();
    void listening();
    void otherNotification(const QByteArray &channel, const QByteArray &payload);

private:
    void connectNow();
    void watch(int polling);
    void poll();
    void onReadable();
    // Tries again in a second; sqlState and message: why the connection ended or could not be
    // made (empty: it gave no answer in time), for the outage's view.
    void retryLater(const QByteArray &sqlState = {}, const QString &message = {});
    void drop();

    DatabaseSettings m_settings;
    QByteArray m_applicationName;
    QList<QByteArray> m_otherChannels;
    PGconn *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_retry;
    QTimer m_connectDeadline;
    DatabaseOutage *m_outage = nullptr;
    bool m_listenedBefore = false;
    qint64 m_attemptStartedMs = 0; // when the connect under way began
    // The database's last words to the listening connection (a FATAL between notifications).
    PgEndedWords m_ended;
};
