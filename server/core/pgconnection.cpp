#include "core/pgconnection.h"

#include "core/pgtypes.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTimeZone>

#include <vector>

#include <cerrno>

#include <poll.h>

void PgEndedWords::receiveFrom(PGconn *connection)
{
    PQsetNoticeReceiver(
        connection,
        [](void *self, const PGresult *notice) {
            const char *severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
            const char *code = PQresultErrorField(notice, PG_DIAG_SQLSTATE);
            if (qstrcmp(severity, "FATAL") != 0 && qstrcmp(severity, "PANIC") != 0 && qstrncmp(code, "57P", 3) != 0)
                return;
            auto *ended = static_cast<PgEndedWords *>(self);
            ended->words = QString::fromUtf8(PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY)).trimmed();
            ended->state = code ? QByteArray(code) : QByteArray("08006");
        },
        this);
}

void BoundParams::add(Oid type, const QByteArray &value, bool binary)
{
    m_types.append(type);
    m_values.append(value);
    m_nulls.append(false);
    m_formats.append(binary ? 1 : 0);
}

void BoundParams::addNull(Oid type)
{
    m_types.append(type);
    m_values.append(QByteArray());
    m_nulls.append(true);
    m_formats.append(0);
}

namespace {

QString connectionMessage(PGconn *connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

// libpq wants C arrays that live as long as the call.
struct ParamArrays
{
    std::vector<const char *> values;
    std::vector<int> lengths;

    explicit ParamArrays(const QList<QByteArray> &data, const QList<bool> &nulls)
    {
        values.reserve(size_t(data.size()));
        lengths.reserve(size_t(data.size()));
        for (qsizetype i = 0; i < data.size(); ++i) {
            values.push_back(nulls.at(i) ? nullptr : data.at(i).constData());
            lengths.push_back(int(data.at(i).size()));
        }
    }
};

} // namespace

PgConnection::PgConnection(const Options &options)
{
    QList<QByteArray> keys;
    QList<QByteArray> values;
    const auto set = [&](const char *key, const QString &value) {
        if (!value.isEmpty()) {
            keys.append(key);
            values.append(value.toUtf8());
        }
    };
    set("host", options.host);
    set("port", options.port > 0 ? QString::number(options.port) : QString());
    set("dbname", options.database);
    set("user", options.user);
    set("application_name", options.applicationName);
    // libpq takes less than two seconds as two.
    set("connect_timeout", options.connectTimeoutSeconds > 0 ? QString::number(qMax(2, options.connectTimeoutSeconds)) : QString());
    set("client_encoding", QStringLiteral("UTF8"));
    // orafce's schema must come before pg_catalog; the text forms of dates and bytes are the
    // ones the result reader parses. sysdate() answers in orafce's own zone (GMT unless told),
    // so both zones are the yard's: "today" must turn at the yard's midnight.
    QString zone = options.timeZone.isEmpty() ? QString::fromUtf8(QTimeZone::systemTimeZoneId()) : options.timeZone;
    static const QRegularExpression zonePattern(QStringLiteral("^[A-Za-z0-9_/+-]+$"));
    if (!zonePattern.match(zone).hasMatch())
        zone = QStringLiteral("UTC");
    QList<std::pair<QString, QString>> enforced = {
        {QStringLiteral("search_path"), QStringLiteral("quendrix,oracle,pg_catalog,public")},
        {QStringLiteral("DateStyle"), QStringLiteral("ISO,YMD")},
        {QStringLiteral("bytea_output"), QStringLiteral("hex")},
        {QStringLiteral("IntervalStyle"), QStringLiteral("postgres")},
        {QStringLiteral("TimeZone"), zone},
        {QStringLiteral("orafce.timezone"), zone},
    };
    QString startup;
    for (const auto &[name, value] : std::as_const(enforced))
        startup += QStringLiteral("-c %1=%2 ").arg(name, value);
    for (const QString &setting : options.settings) {
        startup += QStringLiteral("-c ") + setting + QLatin1Char(' ');
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        enforced.append({setting.left(equals), setting.mid(equals + 1)});
    }
    set("options", startup.trimmed());
    // Settings the server relies on that it need not pass at connect: whatever the role or the
    // database says, reads are allowed to write, idle connections stay, strings read as the
    // statement gate reads them (backslashes literal), rows are filtered by their policies and
    // numbers come back whole.
    enforced += {
        {QStringLiteral("default_transaction_read_only"), QStringLiteral("off")},
        {QStringLiteral("default_transaction_isolation"), QStringLiteral("read committed")},
        {QStringLiteral("idle_session_timeout"), QStringLiteral("0")},
        {QStringLiteral("standard_conforming_strings"), QStringLiteral("on")},
        {QStringLiteral("row_security"), QStringLiteral("on")},
        {QStringLiteral("extra_float_digits"), QStringLiteral("1")},
    };
    std::vector<const char *> keyPointers;
    std::vector<const char *> valuePointers;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        keyPointers.push_back(keys.at(i).constData());
        valuePointers.push_back(values.at(i).constData());
    }
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);

    m_answerTimeoutMs = qMax(0, options.answerTimeoutMs);
    m_connection = PQconnectdbParams(keyPointers.data(), valuePointers.data(), 0);
    if (!m_connection || PQstatus(m_connection) != CONNECTION_OK) {
        const QString message = m_connection ? connectionMessage(m_connection) : QStringLiteral("out of memory");
        PQfinish(m_connection);
        m_connection = nullptr;
        throw PgError(QStringLiteral("Cannot connect to the database: ") + message, "08001");
    }
    // Notices are not the server's to print; the database's last words to a connection it ends
    // between statements are kept, and the connection is not used again.
    m_ended.receiveFrom(m_connection);
    m_cancel = PQgetCancel(m_connection);
    try {
        enforceSettings(enforced);
    } catch (...) {
        PQfreeCancel(m_cancel);
        PQfinish(m_connection);
        throw;
    }
}

void PgConnection::enforceSettings(const QList<std::pair<QString, QString>> &settings)
{
    // Set again after connecting, so that no setting of the role or the database takes effect
    // in their place; a role that carries settings of its own (those not set here would take
    // effect) is refused.
    const PgResultPtr result = exec(QStringLiteral("SELECT (SELECT string_agg(name, ', ' ORDER BY name) "
                                                   "FROM pg_catalog.pg_settings WHERE source IN ('user', 'database user'))"));
    if (!PQgetisnull(result.get(), 0, 0)) {
        throw PgError(QStringLiteral("The database role %1 carries settings of its own (%2): the server does not use it "
                                     "until they are removed")
                          .arg(QString::fromUtf8(PQuser(m_connection)), QString::fromUtf8(PQgetvalue(result.get(), 0, 0))),
                      "42501");
    }
    // One round trip for all of them: the simple protocol takes several statements at once.
    QStringList statements;
    for (const auto &[name, value] : settings)
        statements.append(setStatement(name, value));
    const PgResultPtr set(PQexec(m_connection, statements.join(QStringLiteral("; ")).toUtf8().constData()));
    throwIfFailed(set.get(), m_connection);
}

QString PgConnection::setStatement(const QString &name, const QString &value) const
{
    static const QRegularExpression namePattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!namePattern.match(name).hasMatch())
        throw PgError(QStringLiteral("Not a setting's name: %1").arg(name), "42602");
    // A list setting takes its items one literal each; any other its text as one literal.
    const bool list = name.compare(QLatin1String("search_path"), Qt::CaseInsensitive) == 0
                      || name.compare(QLatin1String("DateStyle"), Qt::CaseInsensitive) == 0;
    const qsizetype nul = value.indexOf(QChar(0));
    const QString text = nul < 0 ? value : value.left(nul);
    QStringList literals;
    for (const QString &item : list ? text.split(QLatin1Char(',')) : QStringList{text}) {
        const QByteArray bytes = (list ? item.trimmed() : item).toUtf8();
        char *literal = PQescapeLiteral(m_connection, bytes.constData(), size_t(bytes.size()));
        if (!literal)
            throw PgError(connectionMessage(m_connection), "22021");
        literals.append(QString::fromUtf8(literal));
        PQfreemem(literal);
    }
    return QStringLiteral("SET %1 TO %2").arg(name, literals.join(QStringLiteral(", ")));
}

void PgConnection::setRunTimeSetting(const QString &name, const QString &value)
{
    exec(setStatement(name, value));
}

PgConnection::~PgConnection()
{
    if (m_cancel)
        PQfreeCancel(m_cancel);
    if (m_connection)
        PQfinish(m_connection);
}

void PgConnection::throwIfFailed(const PGresult *result, PGconn *connection)
{
    if (!result)
        throw PgError(connection ? connectionMessage(connection) : QStringLiteral("No answer from the database"), "08006");
    switch (PQresultStatus(result)) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_SINGLE_TUPLE:
    case PGRES_EMPTY_QUERY:
        return;
    default:
        break;
    }
    QString message = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    if (message.isEmpty())
        message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    if (message.isEmpty() && connection)
        message = connectionMessage(connection);
    if (const char *detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
        message += QLatin1Char('\n') + QString::fromUtf8(detail);
    if (const char *hint = PQresultErrorField(result, PG_DIAG_MESSAGE_HINT))
        message += QLatin1Char('\n') + QString::fromUtf8(hint);
    const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    throw PgError(message, state ? QByteArray(state) : QByteArray("XX000"));
}

PgResultPtr PgConnection::exec(const QString &sql, const BoundParams &params)
{
    requireOpen();
    const QByteArray text = sql.toUtf8();
    const ParamArrays arrays(params.m_values, params.m_nulls);
    PgResultPtr result;
    if (m_answerTimeoutMs <= 0) {
        result.reset(PQexecParams(m_connection, text.constData(), params.count(), params.m_types.constData(),
                                  arrays.values.data(), arrays.lengths.data(), params.m_formats.constData(), 0));
    } else {
        // As PQexecParams, with an end to the wait: its last result, the first error kept.
        if (m_unanswered || PQsendQueryParams(m_connection, text.constData(), params.count(), params.m_types.constData(),
                                              arrays.values.data(), arrays.lengths.data(), params.m_formats.constData(), 0)
                                != 1)
            throw PgError(m_unanswered ? QStringLiteral("The database did not answer the statement before") : connectionMessage(m_connection),
                          "08006");
        const QDeadlineTimer deadline(m_answerTimeoutMs);
        while (true) {
            awaitAnswer(deadline);
            PgResultPtr next(PQgetResult(m_connection));
            if (!next)
                break;
            const bool copy = isCopy(next.get());
            if (!result || PQresultStatus(result.get()) != PGRES_FATAL_ERROR)
                result = std::move(next);
            if (copy)
                break;
        }
    }
    dropNotifications();
    if (isCopy(result.get())) {
        leaveCopy(PQresultStatus(result.get()));
        discardResults();
        throwCopyRefused();
    }
    throwIfFailed(result.get(), m_connection);
    return result;
}

void PgConnection::awaitAnswer(const QDeadlineTimer &deadline)
{
    while (PQisBusy(m_connection)) {
        const qint64 leftMs = deadline.remainingTime();
        pollfd socket{PQsocket(m_connection), POLLIN, 0};
        const int ready = leftMs > 0 ? ::poll(&socket, 1, int(leftMs)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            m_unanswered = true;
            throw PgError(QStringLiteral("The database did not answer within %1 seconds").arg((m_answerTimeoutMs + 999) / 1000), "08006");
        }
        // A broken connection's error comes with the next result.
        if (ready < 0 || !PQconsumeInput(m_connection))
            return;
    }
}

bool PgConnection::isCopy(const PGresult *result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_EMPTY_QUERY;
    return status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
}

void PgConnection::throwCopyRefused()
{
    throw PgError(QStringLiteral("COPY is not available to clients"), "0A000");
}

void PgConnection::leaveCopy(ExecStatusType status)
{
    // Nothing is sent in and nothing read out is kept: a copy in ends at once with an error, a
    // copy out is cancelled and what is already on its way is read and dropped.
    if (status == PGRES_COPY_IN || status == PGRES_COPY_BOTH)
        PQputCopyEnd(m_connection, "COPY is not available to clients");
    if (status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
        cancel();
        char *buffer = nullptr;
        while (PQgetCopyData(m_connection, &buffer, 0) > 0) {
            PQfreemem(buffer);
            buffer = nullptr;
        }
    }
}

void PgConnection::dropNotifications()
{
    // Sessions cannot listen, but should one ever, its notifications go, not pile up.
    while (PGnotify *notification = PQnotifies(m_connection))
        PQfreemem(notification);
}

void PgConnection::sendQuery(const QString &sql, const BoundParams &params)
{
    requireOpen();
    const QByteArray text = sql.toUtf8();
    const ParamArrays arrays(params.m_values, params.m_nulls);
    if (PQsendQueryParams(m_connection, text.constData(), params.count(), params.m_types.constData(),
                          arrays.values.data(), arrays.lengths.data(), params.m_formats.constData(), 0)
        != 1)
        throw PgError(connectionMessage(m_connection), "08006");
    PQsetSingleRowMode(m_connection);
}

PgResultPtr PgConnection::nextResult()
{
    PgResultPtr result(PQgetResult(m_connection));
    // A backend sends notifications between statements, never within a row stream.
    if (!result || PQresultStatus(result.get()) != PGRES_SINGLE_TUPLE)
        dropNotifications();
    if (isCopy(result.get())) {
        leaveCopy(PQresultStatus(result.get()));
        throwCopyRefused();
    }
    return result;
}

void PgConnection::discardResults()
{
    // A copy state gives the same result again until it is left.
    while (PgResultPtr result = PgResultPtr(PQgetResult(m_connection))) {
        if (isCopy(result.get()))
            leaveCopy(PQresultStatus(result.get()));
    }
    dropNotifications();
}

bool PgConnection::inTransaction() const
{
    const PGTransactionStatusType status = PQtransactionStatus(m_connection);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

bool PgConnection::isUsable() const
{
    return !m_unanswered && m_ended.isEmpty() && PQstatus(m_connection) == CONNECTION_OK;
}

bool PgConnection::stillOpen()
{
    if (!isUsable())
        return false;
    // A statement under way has its answer read by the one who sent it.
    if (PQtransactionStatus(m_connection) == PQTRANS_ACTIVE)
        return true;
    pollfd socket{PQsocket(m_connection), POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&socket, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready > 0) {
        // Nothing was asked: what came is the database's last words and the end of the stream
        // (read into m_ended and the connection's status), or a notification.
        PQconsumeInput(m_connection);
        dropNotifications();
    }
    return isUsable();
}

void PgConnection::requireOpen()
{
    // A statement that went unanswered before has its own error (the connection is out of step).
    if (m_unanswered || stillOpen())
        return;
    const QString words = m_ended.isEmpty() ? connectionMessage(m_connection) : m_ended.words;
    throw PgError(QStringLiteral("The database ended the connection before the statement: ") + words,
                  m_ended.state.isEmpty() ? QByteArray("08006") : m_ended.state, true);
}

void PgConnection::cancel()
{
    char message[256];
    if (m_cancel)
        PQcancel(m_cancel, message, sizeof message);
}
