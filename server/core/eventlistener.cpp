/*
 * Keeps one libpq connection open for LISTEN and turns what arrives on it into Qt signals, driven
 * by the event loop. connectNow() begins a connect, poll() carries it on whenever the socket is
 * ready and then subscribes, and from there onReadable() takes over the socket. Failures along the
 * way go through retryLater(), which drops the connection and arms the timer that leads back to
 * connectNow(). These steps share m_connection and m_notifier, which drop() releases together.
 */
#include "core/eventlistener.h"

#include "core/databaseoutage.h"
#include "core/pgconnection.h"
#include "core/serverlog.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSocketNotifier>

EventListener::EventListener(const DatabaseSettings &settings, const QByteArray &applicationName, QObject *parent,
                             const QList<QByteArray> &otherChannels)
    : QObject(parent)
    , m_settings(settings)
    , m_applicationName(applicationName)
    , m_otherChannels(otherChannels)
{
    m_retry.setInterval(1000);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &EventListener::connectNow);
    m_connectDeadline.setSingleShot(true);
    // With libpq's polled connect the caller keeps the time limit itself. Called without
    // arguments, retryLater() reports a timeout.
    connect(&m_connectDeadline, &QTimer::timeout, this, [this] { retryLater(); });
}

EventListener::~EventListener()
{
    // The connection is a plain libpq handle, which QObject's ownership of children does not
    // cover.
    drop();
}

void EventListener::start()
{
    connectNow();
}

void EventListener::connectNow()
{
    // These byte arrays must live until the connect call below, as values[] only points into them.
    const QByteArray host = m_settings.host.toUtf8();
    const QByteArray port = m_settings.port > 0 ? QByteArray::number(m_settings.port) : QByteArray();
    const QByteArray name = m_settings.name.toUtf8();
    const QByteArray user = m_settings.authUser.toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", "application_name", nullptr};
    // Entry for entry parallel to keys[], both ended by a null. A null value counts as not given,
    // so libpq falls back to its own default for an empty host or a port of 0.
    const char *values[] = {host.isEmpty() ? nullptr : host.constData(),
                            port.isEmpty() ? nullptr : port.constData(),
                            name.constData(),
                            user.constData(),
                            m_applicationName.constData(),
                            nullptr};
    // Connecting without waiting, so that the clients are served while the database is away.
    m_attemptStartedMs = QDateTime::currentMSecsSinceEpoch();
    m_connection = PQconnectStartParams(keys, values, 0);
    // Even a failed connect leaves an object that has to be freed, which retryLater() does through
    // drop(); the message is copied out before that.
    if (!m_connection || PQstatus(m_connection) == CONNECTION_BAD) {
        retryLater("08001", m_connection ? QString::fromUtf8(PQerrorMessage(m_connection)) : QStringLiteral("out of memory"));
        return;
    }
    // The database's last words to a connection it ends between notifications are kept (not
    // printed) for the outage's view.
    m_ended.clear();
    // The clearing has to come first: onReadable() takes words in m_ended for a lost connection,
    // so old ones would end this new one at its first input.
    m_ended.receiveFrom(m_connection);
    // One limit of 10 seconds for the whole connect, since watch() does not restart it between
    // steps.
    m_connectDeadline.start(10'000);
    // libpq asks that a fresh connect be treated as if it had just reported that it waits to
    // write.
    watch(PGRES_POLLING_WRITING);
}

void EventListener::watch(int polling)
{
    delete m_notifier;
    m_notifier = new QSocketNotifier(PQsocket(m_connection),
                                     polling == PGRES_POLLING_READING ? QSocketNotifier::Read : QSocketNotifier::Write, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EventListener::poll);
}

void EventListener::poll()
{
    const PostgresPollingStatusType status = PQconnectPoll(m_connection);
    if (status == PGRES_POLLING_FAILED) {
        retryLater("08001", QStringLiteral("Cannot connect to the database: ") + QString::fromUtf8(PQerrorMessage(m_connection)).trimmed());
        return;
    }
    if (status != PGRES_POLLING_OK) {
        // The socket may change while connecting: watch it anew each time.
        watch(status);
        return;
    }
    // Left running, the deadline would tear down a connection that works.
    m_connectDeadline.stop();
    // What fails from here on fails now.
    m_attemptStartedMs = 0;
    // With other channels a and b this becomes "LISTEN zelto_vb; LISTEN a; LISTEN b". Sent as one
    // query, it takes effect for all channels or none. The names go in unquoted, so they must be
    // plain SQL identifiers, and PostgreSQL folds them to lower case.
    QByteArray listen = "LISTEN zelto_vb";
    for (const QByteArray &channel : std::as_const(m_otherChannels))
        listen += "; LISTEN " + channel;
    PGresult *result = PQexec(m_connection, listen.constData());
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // Copied before PQclear() frees the result that state points into. Without a state from the
    // server it counts as a connection failure, 08006.
    const QByteArray sqlState = state ? QByteArray(state) : QByteArray("08006");
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection)).trimmed();
    PQclear(result);
    if (!ok) {
        retryLater(sqlState, message);
        return;
    }
    delete m_notifier;
    // From now on input means notifications, so the socket reports to onReadable() and no longer
    // to poll().
    m_notifier = new QSocketNotifier(PQsocket(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EventListener::onReadable);
    // Told at the start; after a loss the server's view of its database says when it is back.
    if (!std::exchange(m_listenedBefore, true) || !m_outage)
        ServerLog::info(QStringLiteral("listening for bidding events"));
    if (m_outage)
        m_outage->answered(true);
    // Comes after LISTEN has taken effect, so a receiver that now reads the database leaves no
    // gap: later events are notified.
    Q_EMIT listening();
}

void EventListener::retryLater(const QByteArray &sqlState, const QString &message)
{
    // A deadline still running could fire during the pause and report a second failure for the
    // same attempt.
    m_connectDeadline.stop();
    drop();
    if (m_outage) {
        m_outage->failed(PgError(message.isEmpty() ? QStringLiteral("Cannot connect to the database: timeout expired") : message,
                                 sqlState.isEmpty() ? QByteArray("08001") : sqlState),
                         m_attemptStartedMs);
    }
    m_retry.start();
}

void EventListener::onReadable()
{
    if (!m_connection)
        return;
    // Checked before any notification is taken: those still queued in libpq go with the
    // connection, and the catch-up after the next listening() has to cover them.
    if (!PQconsumeInput(m_connection) || PQstatus(m_connection) != CONNECTION_OK || !m_ended.isEmpty()) {
        const QString message = m_ended.isEmpty() ? QString::fromUtf8(PQerrorMessage(m_connection)).trimmed() : m_ended.words;
        const QByteArray sqlState = m_ended.state.isEmpty() ? QByteArray("08006") : m_ended.state;
        if (!m_outage)
            ServerLog::warning(QStringLiteral("the database connection for bidding events was lost"));
        retryLater(sqlState, message);
        return;
    }
    bool any = false;
    while (PGnotify *note = PQnotifies(m_connection)) {
        // Both strings are copied because they belong to the note, which is freed next.
        const QByteArray payload(note->extra);
        const QByteArray channel(note->relname);
        PQfreemem(note);
        if (channel != "zelto_vb") {
            Q_EMIT otherNotification(channel, payload);
            continue;
        }
        // Set before the payload is parsed, so drained() also follows a batch whose payloads were
        // all skipped.
        any = true;
        // "auction:seq:params", or the auction's id alone.
        const qsizetype first = payload.indexOf(':');
        // For 42:7:{"a":1} first is 2 and second is 4, which gives auction 42, seq 7 and the JSON
        // from position 5 on. Colons within the JSON do no harm, as only the first two are looked
        // for.
        const qsizetype second = first < 0 ? -1 : payload.indexOf(':', first + 1);
        bool ok = false;
        const int auctionId = (first < 0 ? payload : payload.left(first)).toInt(&ok);
        if (!ok)
            continue;
        const qint64 seq = second < 0 ? 0 : payload.mid(first + 1, second - first - 1).toLongLong();
        const QJsonObject params = seq > 0 ? QJsonDocument::fromJson(payload.mid(second + 1)).object() : QJsonObject();
        // A seq that is no positive number, or params that are not a filled JSON object, fall back
        // to notified(), so the event is read from the database instead of being lost.
        if (seq > 0 && !params.isEmpty())
            Q_EMIT eventArrived(auctionId, seq, params);
        else
            Q_EMIT notified(auctionId);
    }
    if (any)
        Q_EMIT drained();
}

void EventListener::drop()
{
    // The notifier goes before PQfinish() closes the socket, so that it never watches a closed
    // descriptor.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_connection)
        PQfinish(m_connection);
    m_connection = nullptr;
}
