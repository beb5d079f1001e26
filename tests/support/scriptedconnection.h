#pragma once

// The one connection for tests and benchmarks without a server: every call is recorded, and a
// query is answered by the first rule whose key its text contains, else by the table it reads
// from (rows filtered by the parameter "Key" on their first column), else by the canned rows,
// streamed in chunks as the server streams them. Header-only, so that only the client targets
// that include it need the client libraries.
#include "frame/datamodule/dataconnection.h"
#include "common/zexception.h"

#include <QHash>
#include <QMap>
#include <QScopeGuard>
#include <QStringList>
#include <functional>

class ScriptedConnection : public TDataConnection
{
public:
    struct Answer
    {
        QList<ColumnDesc> columns;
        QList<QVariantList> rows;
        QString error; // non-empty: the query fails with this message
    };
    struct Table
    {
        QList<ColumnDesc> columns;
        QList<QVariantList> rows;
    };
    struct Call
    {
        QString sql;
        ParamList params;
    };

    // The canned answer of every other query; without columns, one text column "value".
    QList<ColumnDesc> columns;
    QList<QVariantList> rows;
    int chunkSize = 500;
    // Chunks go to a reader that keeps rows as they travel as the wire's bytes, as the
    // application server's connection hands them over; otherwise (and to any other reader) as
    // rows, as a direct connection does.
    bool wireChunks = false;
    // Runs before each chunk but the first (its index): what a reader shows while the rest of
    // its rows are still on the way.
    std::function<void(int chunk)> beforeChunk;
    QHash<QString, Table> tables;

    // Every statement, query and procedure call ("CALL name") in order, and each kind apart.
    QStringList log;
    QList<Call> opened;
    QList<Call> executed;
    QList<Call> called;
    QList<ParamList> execParams;
    ParamList lastQueryParams;

    // Procedure results by name, else procResult; a procedure in procErrors fails.
    ParamList procResult;
    QMap<QString, ParamList> procResults;
    QMap<QString, QString> procErrors;
    // A statement whose text contains failOn fails with failMessage.
    QString failOn;
    QString failMessage = QStringLiteral("ERROR: value too long for type character varying(10)");
    // A statement for which failIf holds fails with failMessage too (one row of a run, say).
    std::function<bool(const QString &sql, const ParamList &params)> failIf;
    qint64 rowsAffected = 1;

    void answer(const QString &key, const QList<ColumnDesc> &answerColumns, const QList<QVariantList> &answerRows)
    {
        m_rules.append({key, Answer{answerColumns, answerRows, {}}});
    }
    void fail(const QString &key, const QString &message) { m_rules.append({key, Answer{{}, {}, message}}); }
    // The answers and failures given so far no longer hold: the next ones take their place.
    void forgetAnswers() { m_rules.clear(); }

    qint64 ExecSQL(const QString &sql, const ParamList &params) override
    {
        log << sql;
        executed.append({sql, params});
        execParams << params;
        if ((!failOn.isEmpty() && sql.contains(failOn)) || (failIf && failIf(sql, params)))
            throw EDatabaseError(failMessage);
        return rowsAffected;
    }

    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                     const RowsCallback &onRows) override
    {
        log << sql;
        opened.append({sql, params});
        lastQueryParams = params;
        for (const auto &[key, a] : std::as_const(m_rules)) {
            if (!sql.contains(key))
                continue;
            if (!a.error.isEmpty())
                throw EDatabaseError(a.error);
            return stream(a.columns, a.rows, onHeader, onRows);
        }
        const QString table = sql.section(QStringLiteral("from "), 1).section(QLatin1Char(' '), 0, 0);
        if (tables.contains(table)) {
            const Table &data = tables[table];
            QList<QVariantList> keyed;
            for (const QVariantList &row : data.rows) {
                if (!params.contains("Key")
                    || (params.value("Key").isValid() && row.value(0).toLongLong() == params.value("Key").toLongLong()))
                    keyed << row;
            }
            return stream(data.columns, keyed, onHeader, onRows);
        }
        if (columns.isEmpty())
            return stream({{QStringLiteral("value"), ColumnType::String, 0}}, {}, onHeader, onRows);
        return stream(columns, rows, onHeader, onRows);
    }

    qint64 OpenQueryChunks(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                           const RowsCallback &onRows, const ChunkCallback &onChunk) override
    {
        m_chunkReader = wireChunks ? &onChunk : nullptr;
        const auto done = qScopeGuard([this] { m_chunkReader = nullptr; });
        return OpenQuery(sql, params, onHeader, onRows);
    }

    ParamList CallProc(const QString &name, const ParamList &params) override
    {
        log << QStringLiteral("CALL ") + name;
        called.append({name, params});
        lastQueryParams = params;
        if (procErrors.contains(name))
            throw EDatabaseError(procErrors.value(name));
        return procResults.contains(name) ? procResults.value(name) : procResult;
    }

protected:
    void BeginTransaction() override { log << QStringLiteral("BEGIN"); }
    void Commit() override { log << QStringLiteral("COMMIT"); }
    void Rollback() override { log << QStringLiteral("ROLLBACK"); }

private:
    qint64 stream(const QList<ColumnDesc> &header, const QList<QVariantList> &data, const HeaderCallback &onHeader,
                  const RowsCallback &onRows) const
    {
        onHeader(header);
        for (int i = 0; i < data.size(); i += chunkSize) {
            if (i > 0 && beforeChunk)
                beforeChunk(i / chunkSize);
            QList<QVariantList> chunk = data.mid(i, chunkSize);
            if (m_chunkReader) {
                ResultChunkWriter writer(header);
                for (const QVariantList &row : std::as_const(chunk))
                    writer.addRow(row);
                (*m_chunkReader)(writer.take());
            } else {
                onRows(chunk);
            }
        }
        return data.size();
    }

    QList<QPair<QString, Answer>> m_rules;
    const ChunkCallback *m_chunkReader = nullptr;
};
