#pragma once

#include "core/serversettings.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <libpq-fe.h>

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
    void retryLater();
    void drop();

    DatabaseSettings m_settings;
    QByteArray m_applicationName;
    QList<QByteArray> m_otherChannels;
    PGconn *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_retry;
    QTimer m_connectDeadline;
};
