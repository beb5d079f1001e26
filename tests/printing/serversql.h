#pragma once

// Report SQL run the way the application server runs a client's text: ":name" parameters bound
// by position (texts untyped), typed cells back. Header-only; needs zelto_appserver.
#include "app/positionalsql.h"
#include "core/pgconnection.h"
#include "core/pgtypes.h"
#include "testdb.h"

#include "common/paramlist.h"
#include "common/resultset.h"
#include "common/zexception.h"

#include <memory>

// One result as the server hands it to the client: typed columns and rows of values.
struct ResultRows
{
    QList<ColumnDesc> columns;
    QList<QVariantList> rows;

    QVariant value(int row, const QString &name) const
    {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return rows.at(row).at(i);
        }
        return QStringLiteral("<no column %1>").arg(name);
    }
};

// A session's connection that runs SQL with named parameters as the application server does.
class ServerSql
{
public:
    explicit ServerSql(const TestDb &db)
    {
        PgConnection::Options options;
        options.host = db.host();
        options.port = db.port();
        options.database = db.name();
        options.user = QStringLiteral("postgres");
        m_db = std::make_unique<PgConnection>(options);
    }

    void exec(const QString &sql) { m_db->exec(sql); }

    ResultRows query(const QString &sql, const ParamList &params)
    {
        const PositionalSql positional = toPositionalParameters(sql);
        BoundParams bound;
        for (const QString &name : positional.names) {
            const ParamItem *item = params.find(name);
            if (!item)
                throw EDatabaseError(QStringLiteral("No value for the parameter :%1").arg(name));
            bindItem(bound, *item);
        }
        const PgResultPtr result = m_db->exec(positional.sql, bound);
        ResultRows out;
        QList<PgColumn> columns;
        for (int c = 0; c < PQnfields(result.get()); ++c) {
            columns << describeColumn(result.get(), c);
            out.columns << columns.last().desc;
        }
        for (int r = 0; r < PQntuples(result.get()); ++r) {
            QVariantList row;
            for (int c = 0; c < columns.size(); ++c)
                row << readCell(columns.at(c), result.get(), r, c);
            out.rows << row;
        }
        return out;
    }

private:
    std::unique_ptr<PgConnection> m_db;
};

// Ends the session's open transaction, if any, when it goes out of scope: a test whose cases share
// one session (a new one costs the cluster a backend with its catalogue caches built anew) leaves
// nothing of a case to the next, also when a check fails half-way.
class ServerSqlRollback
{
public:
    explicit ServerSqlRollback(ServerSql &server)
        : m_server(server)
    {
    }
    ~ServerSqlRollback()
    {
        try {
            m_server.exec(QStringLiteral("ROLLBACK"));
        } catch (const ZException &) {
        }
    }
    ServerSqlRollback(const ServerSqlRollback &) = delete;
    ServerSqlRollback &operator=(const ServerSqlRollback &) = delete;

private:
    ServerSql &m_server;
};
