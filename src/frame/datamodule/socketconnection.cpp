/*
 * Passes each dataset request on to the client socket and hands back what the socket returns. The
 * overrides all go through socket(), which checks the pointer anew on every call, so a missing
 * socket object surfaces as an EDatabaseError instead of a null dereference.
 */
#include "frame/datamodule/socketconnection.h"

#include "frame/connection/astaclientsocket.h"
#include "common/zexception.h"

TSocketConnection::TSocketConnection(TAstaClientSocket *socket)
    : m_socket(socket)
{
}

TAstaClientSocket &TSocketConnection::socket() const
{
    // The pointer is null when the constructor was given null or when the socket object has been
    // destroyed since, so both cases end here.
    if (!m_socket)
        throw EDatabaseError(QStringLiteral("Not connected to the server."));
    return *m_socket;
}

qint64 TSocketConnection::ExecSQL(const QString &sql, const ParamList &params)
{
    return socket().ExecSQL(sql, params);
}

qint64 TSocketConnection::OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                                    const RowsCallback &onRows)
{
    return socket().OpenQuery(sql, params, onHeader, onRows);
}

qint64 TSocketConnection::OpenQueryChunks(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                                          const RowsCallback &onRows, const ChunkCallback &onChunk)
{
    return socket().OpenQuery(sql, params, onHeader, onRows, onChunk);
}

ParamList TSocketConnection::CallProc(const QString &name, const ParamList &params)
{
    return socket().CallProc(name, params);
}

void TSocketConnection::BeginTransaction()
{
    socket().BeginTransaction();
}

void TSocketConnection::Commit()
{
    socket().Commit();
}

void TSocketConnection::Rollback()
{
    socket().Rollback();
}
