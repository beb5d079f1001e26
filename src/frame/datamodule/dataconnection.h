#pragma once

#include "common/paramlist.h"
#include "common/resultset.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// What datasets need of the server connection: queries streamed in chunks, statements,
// procedure calls and transactions. Every call throws (EDatabaseError or ZException) with the
// server's message when it fails.
class TDataConnection
{
public:
    using HeaderCallback = std::function<void(const QList<ColumnDesc> &columns)>;
    using RowsCallback = std::function<void(QList<QVariantList> &rows)>;
    // A chunk body as the wire carries it (ResultChunkWriter's layout).
    using ChunkCallback = std::function<void(const QByteArray &body)>;

    virtual ~TDataConnection() = default;

    virtual qint64 ExecSQL(const QString &sql, const ParamList &params) = 0;
    virtual qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                             const RowsCallback &onRows) = 0;
    // As OpenQuery, for a reader that keeps rows as they travel: a connection that receives
    // them as chunk bodies hands those over as they are, to onChunk; any other hands out rows.
    virtual qint64 OpenQueryChunks(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                                   const RowsCallback &onRows, const ChunkCallback &onChunk)
    {
        Q_UNUSED(onChunk);
        return OpenQuery(sql, params, onHeader, onRows);
    }
    virtual ParamList CallProc(const QString &name, const ParamList &params) = 0;

    // Nested scopes join the outermost one: only it begins and ends the server's transaction.
    void StartTransaction();
    void CommitTransaction();
    void RollbackTransaction();
    bool InTransaction() const { return m_depth > 0; }

protected:
    virtual void BeginTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

private:
    int m_depth = 0;
    bool m_failed = false;
};

// A transaction that rolls back unless commit() is reached: writes that belong together are
// all or nothing, also when an exception leaves the scope.
class TScopedTransaction
{
public:
    explicit TScopedTransaction(TDataConnection &connection);
    ~TScopedTransaction();
    TScopedTransaction(const TScopedTransaction &) = delete;
    TScopedTransaction &operator=(const TScopedTransaction &) = delete;

    void commit();

private:
    TDataConnection &m_connection;
    bool m_done = false;
};
