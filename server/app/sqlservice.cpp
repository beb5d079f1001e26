#include "app/sqlservice.h"

#include "app/positionalsql.h"
#include "app/procedures.h"
#include "app/statementgate.h"
#include "app/storedexport.h"
#include "common/reportforms.h"
#include "common/resultset.h"
#include "common/sqlparams.h"
#include "core/pgconnection.h"
#include "core/pgtypes.h"

#include <QElapsedTimer>

namespace {

// A chunk goes out when it is full or when rows have waited this long, so that a slow query
// still shows its first rows early.
constexpr qint64 kChunkDelayMs = 200;
constexpr qsizetype kMaxRequestKeyLength = 100;

// The statement with its :name parameters bound from the list; a name without an item in the
// list is an error that names it.
std::pair<QString, BoundParams> prepare(const SqlStatement &statement)
{
    // The gate reads the text the database will get, placeholders already numbered, with the
    // same lexer that numbered them.
    const GatedStatement gated = gateClientStatement(statement.sql);
    if (!gated.refusal.isEmpty())
        throw EDatabaseError(gated.refusal);
    const PositionalSql &positional = gated.positional;
    BoundParams params;
    for (const QString &name : positional.names) {
        const ParamItem *item = statement.params.find(name);
        if (!item)
            throw EDatabaseError(QStringLiteral("No value for the parameter :%1").arg(name));
        bindItem(params, *item);
    }
    return {positional.sql, params};
}

qint64 rowsAffected(const PGresult *result)
{
    return QByteArray(PQcmdTuples(const_cast<PGresult *>(result))).toLongLong();
}

} // namespace

SqlService::SqlService(std::unique_ptr<PgConnection> connection)
    : m_db(std::move(connection))
{
}

SqlService::~SqlService() = default;

template<typename Work>
auto SqlService::atomically(Work work) -> decltype(work())
{
    if (!m_db->inTransaction())
        return work();
    m_db->exec(QStringLiteral("SAVEPOINT zelto_statement"));
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            m_db->exec(QStringLiteral("RELEASE SAVEPOINT zelto_statement"));
        } else {
            auto result = work();
            m_db->exec(QStringLiteral("RELEASE SAVEPOINT zelto_statement"));
            return result;
        }
    } catch (...) {
        if (m_db->isUsable()) {
            m_db->discardResults();
            m_db->exec(QStringLiteral("ROLLBACK TO SAVEPOINT zelto_statement"));
            m_db->exec(QStringLiteral("RELEASE SAVEPOINT zelto_statement"));
        }
        throw;
    }
}

void SqlService::query(quint32 requestId, const SqlStatement &statement, FrameSink &sink)
{
    if (statement.params.contains(kStoredExportItem)) {
        queryStoredExport(requestId, statement, sink);
        return;
    }
    if (statement.params.contains(kStoredQueryItem)) {
        queryStoredText(requestId, statement, sink);
        return;
    }
    const auto [sql, params] = prepare(statement);
    atomically([&, &sql = sql, &params = params] { stream(requestId, sql, params, sink); });
}

void SqlService::stream(quint32 requestId, const QString &sql, const BoundParams &params, FrameSink &sink)
{
    m_db->sendQuery(sql, params);
    QList<PgColumn> columns;
    std::optional<ResultChunkWriter> writer;
    qint64 rows = 0;
    QElapsedTimer sinceChunk;
    const auto sendHeader = [&](const PGresult *result) {
        ResultSetHeader header;
        for (int c = 0; c < PQnfields(result); ++c) {
            columns.append(describeColumn(result, c));
            header.columns.append(columns.last().desc);
        }
        sink.sendFrame(FrameKind::ResultSetHeader, requestId, header.encode());
        writer.emplace(header.columns);
        sinceChunk.start();
    };
    const auto sendChunk = [&] {
        if (writer->rowCount() > 0)
            sink.sendFrame(FrameKind::ResultSetChunk, requestId, writer->take());
        sinceChunk.restart();
        if (!sink.isConnected())
            throw ClientGone();
    };
    try {
        while (const PgResultPtr result = m_db->nextResult()) {
            PgConnection::throwIfFailed(result.get());
            if (!writer)
                sendHeader(result.get());
            if (PQresultStatus(result.get()) != PGRES_SINGLE_TUPLE)
                continue;
            writer->beginRow();
            for (int c = 0; c < columns.size(); ++c)
                writeCell(columns.at(c), result.get(), 0, c, *writer);
            writer->endRow();
            ++rows;
            if (writer->isFull() || sinceChunk.elapsed() >= kChunkDelayMs)
                sendChunk();
        }
    } catch (const PgError &) {
        // The database ended the statement itself; only its last result is left to read.
        m_db->discardResults();
        throw;
    } catch (...) {
        // The query is still running (the client left, or a value could not be sent).
        m_db->cancel();
        m_db->discardResults();
        throw;
    }
    if (!writer) {
        // Nothing came back at all (an empty statement): an empty result.
        sink.sendFrame(FrameKind::ResultSetHeader, requestId, ResultSetHeader{}.encode());
        writer.emplace(QList<ColumnDesc>{});
    }
    sendChunk();
    sink.sendFrame(FrameKind::ResultSetEnd, requestId, ResultSetEnd{rows}.encode());
}

void SqlService::queryStoredExport(quint32 requestId, const SqlStatement &statement, FrameSink &sink)
{
    // Its own read-only transaction: nothing the text names can write, whatever an
    // administrator put into it.
    if (m_db->inTransaction())
        throw EDatabaseError(QStringLiteral("An export does not run inside a transaction"));
    const ParamItem *idItem = statement.params.find(kStoredExportItem);
    bool numeric = false;
    const qint64 id = idItem ? idItem->toString().toLongLong(&numeric) : 0;
    if (!numeric)
        throw EDatabaseError(QStringLiteral("The export is named by its number"));
    BoundParams idParam;
    idParam.add(PgType::Int8, QByteArray::number(id));
    // As the session: only the rows of its own pool, its pool's domain or every pool.
    const PgResultPtr row = m_db->exec(
        QStringLiteral("SELECT Q.svalue, Q.svalue1, Q.svalue3 FROM quendrix.qx_string Q "
                       "JOIN quendrix.pl_pool P ON P.id = quendrix.session_pool_id() "
                       "WHERE Q.id = $1 AND Q.stringtype = 28 AND (upper(Q.skey) = upper(P.code) "
                       "OR upper(Q.skey) = upper(P.domain_shortname) OR upper(Q.skey) = '*')"),
        idParam);
    if (PQntuples(row.get()) != 1)
        throw EDatabaseError(QStringLiteral("There is no export %1 for this pool").arg(id));
    const auto piece = [&](int column) { return QString::fromUtf8(PQgetvalue(row.get(), 0, column)); };
    SqlStatement composed;
    composed.params = statement.params;
    composed.params.removeAt(composed.params.indexOf(kStoredExportItem));
    const StoredExportText text = ComposeStoredExport(piece(0), piece(1), piece(2), composed.params);
    if (!text.refusal.isEmpty())
        throw EDatabaseError(text.refusal);
    composed.sql = text.sql;
    const auto [sql, params] = prepare(composed);
    streamReadOnly(requestId, sql, params, sink);
}

void SqlService::queryStoredText(quint32 requestId, const SqlStatement &statement, FrameSink &sink)
{
    // The name only tells the user which text was refused: kept short and printable.
    QString name = statement.params.find(kStoredQueryItem)->toString().simplified().left(100);
    name.removeIf([](QChar c) { return !c.isPrint(); });
    SqlStatement plain = statement;
    plain.params.removeAt(plain.params.indexOf(kStoredQueryItem));
    try {
        const auto [sql, params] = prepare(plain);
        streamReadOnly(requestId, sql, params, sink);
    } catch (const ClientGone &) {
        throw;
    } catch (const PgError &error) {
        // Still the database's error (its state tells the session whether the connection held).
        if (error.sqlState() == "25006")
            throw PgError(QStringLiteral("The stored query \"%1\" may only read data; it was not run: %2").arg(name, error.message()),
                          error.sqlState());
        throw PgError(QStringLiteral("The stored query \"%1\" failed: %2").arg(name, error.message()), error.sqlState());
    } catch (const EDatabaseError &error) {
        throw EDatabaseError(QStringLiteral("The stored query \"%1\" failed: %2").arg(name, error.message()));
    }
}

void SqlService::streamReadOnly(quint32 requestId, const QString &sql, const BoundParams &params, FrameSink &sink)
{
    const QString timeout = QStringLiteral("SET LOCAL statement_timeout = %1").arg(qint64(m_exportTimeout) * 1000);
    if (m_db->inTransaction()) {
        // Read-only from here to the savepoint's end, which also takes the time-out back: the
        // client's transaction goes on as it was.
        m_db->exec(QStringLiteral("SAVEPOINT zelto_stored_text"));
        try {
            m_db->exec(QStringLiteral("SET LOCAL transaction_read_only = on"));
            m_db->exec(timeout);
            stream(requestId, sql, params, sink);
        } catch (...) {
            if (m_db->isUsable()) {
                m_db->discardResults();
                m_db->exec(QStringLiteral("ROLLBACK TO SAVEPOINT zelto_stored_text"));
                m_db->exec(QStringLiteral("RELEASE SAVEPOINT zelto_stored_text"));
            }
            throw;
        }
        m_db->exec(QStringLiteral("ROLLBACK TO SAVEPOINT zelto_stored_text"));
        m_db->exec(QStringLiteral("RELEASE SAVEPOINT zelto_stored_text"));
        return;
    }
    m_db->exec(QStringLiteral("BEGIN READ ONLY"));
    try {
        m_db->exec(timeout);
        stream(requestId, sql, params, sink);
        m_db->exec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (m_db->isUsable() && m_db->inTransaction())
            m_db->exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

qint64 SqlService::run(const QString &sql, const BoundParams &params)
{
    return rowsAffected(m_db->exec(sql, params).get());
}

qint64 SqlService::exec(const SqlStatement &statement)
{
    SqlStatement plain = statement;
    const int keyIndex = plain.params.indexOf(kRequestKeyItem);
    const QString key = keyIndex >= 0 ? plain.params.at(keyIndex).toString() : QString();
    if (keyIndex >= 0) {
        plain.params.removeAt(keyIndex);
        if (key.isEmpty() || key.size() > kMaxRequestKeyLength)
            throw EDatabaseError(QStringLiteral("Invalid request key"));
    }
    const auto [sql, params] = prepare(plain);
    if (key.isEmpty())
        return atomically([&, &sql = sql, &params = params] { return run(sql, params); });

    // The key row is taken first: a concurrent resend with the same key waits for this one
    // and then finds its outcome. The keys are the user's, reached only through these functions.
    const auto keyed = [&, &sql = sql, &params = params]() -> qint64 {
        BoundParams keyParam;
        keyParam.add(PgType::Text, key.toUtf8());
        const PgResultPtr claimed = m_db->exec(QStringLiteral("SELECT quendrix.request_key_claim($1)"), keyParam);
        if (!PQgetisnull(claimed.get(), 0, 0))
            return QByteArray(PQgetvalue(claimed.get(), 0, 0)).toLongLong();
        const qint64 rows = run(sql, params);
        keyParam.add(PgType::Int8, QByteArray::number(rows));
        m_db->exec(QStringLiteral("SELECT quendrix.request_key_done($1, $2)"), keyParam);
        return rows;
    };
    if (m_db->inTransaction())
        return atomically(keyed);
    m_db->exec(QStringLiteral("BEGIN"));
    try {
        const qint64 rows = keyed();
        commit();
        return rows;
    } catch (...) {
        if (m_db->isUsable() && m_db->inTransaction())
            m_db->exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

ParamList SqlService::call(const ProcCall &call)
{
    return atomically([&] { return callProcedure(*m_db, call); });
}

PgResultPtr SqlService::execOwn(const QString &sql, const BoundParams &params)
{
    return atomically([&] { return m_db->exec(sql, params); });
}

void SqlService::setSetting(const QString &name, const QString &value)
{
    atomically([&] { m_db->setRunTimeSetting(name, value); });
}

void SqlService::begin()
{
    if (m_db->inTransaction())
        throw EDatabaseError(QStringLiteral("A transaction is already open"));
    m_db->exec(QStringLiteral("BEGIN"));
}

namespace {

BoundParams requestKeyParam(const QString &key)
{
    if (key.isEmpty() || key.size() > kMaxRequestKeyLength)
        throw EDatabaseError(QStringLiteral("Invalid request key"));
    BoundParams params;
    params.add(PgType::Text, key.toUtf8());
    return params;
}

} // namespace

void SqlService::commit(const QString &requestKey)
{
    if (!m_db->inTransaction())
        throw EDatabaseError(QStringLiteral("No transaction is open"));
    if (!requestKey.isNull()) {
        // A key that cannot be recorded (invalid, or used before) ends the transaction unsaved.
        try {
            m_db->exec(QStringLiteral("SELECT quendrix.request_key_commit($1)"), requestKeyParam(requestKey));
        } catch (...) {
            if (m_db->isUsable() && m_db->inTransaction())
                m_db->exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
    // A transaction that failed ends with ROLLBACK even when asked to commit; say so.
    const PgResultPtr result = m_db->exec(QStringLiteral("COMMIT"));
    if (QByteArrayView(PQcmdStatus(result.get())) == "ROLLBACK")
        throw EDatabaseError(QStringLiteral("The transaction was rolled back because a statement in it failed"));
}

bool SqlService::committed(const QString &requestKey)
{
    const PgResultPtr result =
        m_db->exec(QStringLiteral("SELECT quendrix.request_key_committed($1)"), requestKeyParam(requestKey));
    return PQntuples(result.get()) == 1 && QByteArrayView(PQgetvalue(result.get(), 0, 0)) == "t";
}

void SqlService::rollback()
{
    if (m_db->inTransaction())
        m_db->exec(QStringLiteral("ROLLBACK"));
}
