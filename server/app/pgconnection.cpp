/*
 * Wraps one libpq connection: opens it with fixed session settings, runs statements with bound
 * parameters and turns failures into PgError with an SQLSTATE. exec returns a whole result that is
 * already checked. sendQuery only starts a statement; its rows then come one by one from
 * nextResult, which does not check them. Those results must be read to the end, or dropped with
 * discardResults, before the connection takes another statement.
 */
#include "pgconnection.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <vector>

void BoundParams::add(Oid type, const QByteArray &value, bool binary)
{
    // The four lists grow together, so index i in each of them describes placeholder $(i + 1).
    m_types.append(type);
    m_values.append(value);
    m_nulls.append(false);
    m_formats.append(binary ? 1 : 0);
}

void BoundParams::addNull(Oid type)
{
    m_types.append(type);
    // The empty value only keeps the lists aligned; the null flag is what makes ParamArrays pass a
    // null pointer, which libpq sends as SQL NULL.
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
            // The pointers lead into the caller's byte arrays, which must outlive this object. An
            // empty value still has a non-null pointer, so an empty text stays distinct from NULL.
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
    // Empty values are left out, so libpq falls back to its own defaults for them.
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
    set("client_encoding", QStringLiteral("UTF8"));
    // orafce's schema must come before pg_catalog; the text forms of dates and bytes are the
    // ones the result reader parses. sysdate() answers in orafce's own zone (GMT unless told),
    // so both zones are the yard's: "today" must turn at the yard's midnight.
    QString zone = options.timeZone.isEmpty() ? QString::fromUtf8(QTimeZone::systemTimeZoneId()) : options.timeZone;
    // The zone is spliced into the options string, where a blank would begin a further option. A
    // name such as Europe/Berlin passes; one with a blank or a quote becomes UTC.
    static const QRegularExpression zonePattern(QStringLiteral("^[A-Za-z0-9_/+-]+$"));
    if (!zonePattern.match(zone).hasMatch())
        zone = QStringLiteral("UTC");
    set("options", QStringLiteral("-c search_path=quendrix,oracle,pg_catalog,public -c DateStyle=ISO,YMD "
                                  "-c bytea_output=hex -c IntervalStyle=postgres -c TimeZone=%1 -c orafce.timezone=%1")
                       .arg(zone)
                   + (options.settings.isEmpty() ? QString() : QStringLiteral(" -c ") + options.settings.join(QStringLiteral(" -c "))));
    std::vector<const char *> keyPointers;
    std::vector<const char *> valuePointers;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        keyPointers.push_back(keys.at(i).constData());
        valuePointers.push_back(values.at(i).constData());
    }
    // libpq finds the end of the two arrays by the null keyword.
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);

    m_connection = PQconnectdbParams(keyPointers.data(), valuePointers.data(), 0);
    if (!m_connection || PQstatus(m_connection) != CONNECTION_OK) {
        const QString message = m_connection ? connectionMessage(m_connection) : QStringLiteral("out of memory");
        // A failed connection object must be freed as well, and here, because the destructor does
        // not run when the constructor throws. The message was copied out first, since it belongs
        // to the connection.
        PQfinish(m_connection);
        m_connection = nullptr;
        throw PgError(QStringLiteral("Cannot connect to the database: ") + message, "08001");
    }
    // Fetched in advance, because a PGcancel can be used from another thread while a statement
    // keeps the connection itself busy.
    m_cancel = PQgetCancel(m_connection);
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
    // libpq gives no result at all when it could not send the statement or ran out of memory; only
    // the connection can then say why.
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
    // Errors that libpq raises itself have no primary message field, so the result's whole text
    // and then the connection's are tried.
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
    const QByteArray text = sql.toUtf8();
    const ParamArrays arrays(params.m_values, params.m_nulls);
    // The closing 0 asks for all result columns in text form.
    PgResultPtr result(PQexecParams(m_connection, text.constData(), params.count(), params.m_types.constData(),
                                    arrays.values.data(), arrays.lengths.data(), params.m_formats.constData(), 0));
    throwIfFailed(result.get(), m_connection);
    return result;
}

void PgConnection::sendQuery(const QString &sql, const BoundParams &params)
{
    const QByteArray text = sql.toUtf8();
    const ParamArrays arrays(params.m_values, params.m_nulls);
    if (PQsendQueryParams(m_connection, text.constData(), params.count(), params.m_types.constData(),
                          arrays.values.data(), arrays.lengths.data(), params.m_formats.constData(), 0)
        != 1)
        throw PgError(connectionMessage(m_connection), "08006");
    // libpq accepts this only right after a successful send, before the first result is fetched.
    PQsetSingleRowMode(m_connection);
}

PgResultPtr PgConnection::nextResult()
{
    return PgResultPtr(PQgetResult(m_connection));
}

void PgConnection::discardResults()
{
    // libpq refuses a new statement until PQgetResult has returned null once.
    while (PgResultPtr result = nextResult()) {
    }
}

bool PgConnection::inTransaction() const
{
    // A failed transaction counts too, as it stays open until it is rolled back. While a statement
    // is still running the status is neither of these and the answer is false.
    const PGTransactionStatusType status = PQtransactionStatus(m_connection);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

bool PgConnection::isUsable() const
{
    // This is the state libpq last saw, without asking the server; a dropped connection shows only
    // after some call has failed on it.
    return PQstatus(m_connection) == CONNECTION_OK;
}

void PgConnection::cancel()
{
    char message[256];
    // This only asks the server to stop. The statement still ends through its own result, as an
    // error or, if it was faster, normally.
    if (m_cancel)
        PQcancel(m_cancel, message, sizeof message);
}
