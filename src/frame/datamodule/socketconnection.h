/*
 * Declares the data connection that forwards statements, procedure calls and transaction steps to
 * a client socket it does not own.
 */
#pragma once

#include "frame/datamodule/dataconnection.h"

#include <QPointer>

class TAstaClientSocket;

// Datasets' connection over the client socket: every call goes to the application server.
class TSocketConnection : public TDataConnection
{
public:
    explicit TSocketConnection(TAstaClientSocket *socket);

    qint64 ExecSQL(const QString &sql, const ParamList &params) override;
    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                     const RowsCallback &onRows) override;
    qint64 OpenQueryChunks(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                           const RowsCallback &onRows, const ChunkCallback &onChunk) override;
    ParamList CallProc(const QString &name, const ParamList &params) override;

protected:
    void BeginTransaction() override;
    void Commit() override;
    void Rollback() override;

private:
    // Throws EDatabaseError when there is no socket, so callers need no null check of their own.
    TAstaClientSocket &socket() const;

    // A QPointer resets itself to null when the socket is destroyed, so it never dangles.
    QPointer<TAstaClientSocket> m_socket;
};
