/*
 * Counts nested transaction scopes so that only the outermost reaches the server. An inner
 * rollback just marks the whole as failed, and the outermost commit then rolls back and throws.
 * The scope class pairs each start with one commit or rollback.
 */
#include "frame/datamodule/dataconnection.h"

#include "common/zexception.h"

void TDataConnection::StartTransaction()
{
    if (m_depth == 0) {
        // Begun before the depth is raised: if it throws, no level stays open.
        BeginTransaction();
        m_failed = false;
    }
    ++m_depth;
}

void TDataConnection::CommitTransaction()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0)
        return;
    if (m_failed) {
        m_failed = false;
        Rollback();
        throw EDatabaseError(QStringLiteral("The transaction was rolled back because part of it failed."));
    }
    Commit();
}

void TDataConnection::RollbackTransaction()
{
    if (m_depth == 0)
        return;
    m_failed = true;
    if (--m_depth > 0)
        return;
    m_failed = false;
    Rollback();
}

TScopedTransaction::TScopedTransaction(TDataConnection &connection)
    : m_connection(connection)
{
    m_connection.StartTransaction();
}

TScopedTransaction::~TScopedTransaction()
{
    if (m_done)
        return;
    try {
        m_connection.RollbackTransaction();
    } catch (...) {
        // A rollback that fails leaves nothing to undo: the server drops the transaction
        // with the connection.
    }
}

void TScopedTransaction::commit()
{
    // Set first, since a commit that throws has already given up its level.
    m_done = true;
    m_connection.CommitTransaction();
}
