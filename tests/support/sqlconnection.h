#pragma once

#include "frame/datamodule/dataconnection.h"
#include "common/decimal.h"
#include "common/sqlparams.h"
#include "common/zexception.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

// The dataset connection over a direct database connection, for tests that need the real
// schema but no application server: ":name" parameters are bound by position.
class SqlConnection : public TDataConnection
{
public:
    explicit SqlConnection(QSqlDatabase db) : m_db(std::move(db)) {}

    qint64 ExecSQL(const QString &sql, const ParamList &params) override
    {
        QSqlQuery q = run(sql, params);
        return q.numRowsAffected();
    }

    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                     const RowsCallback &onRows) override
    {
        QSqlQuery q = run(sql, params);
        const QSqlRecord record = q.record();
        QList<ColumnDesc> columns;
        QList<bool> decimal;
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            const int type = field.metaType().id();
            const bool integer = type == QMetaType::Int || type == QMetaType::LongLong;
            // A numeric comes as the application server sends it: its exact text, with its
            // precision and scale.
            decimal << (field.typeID() == kNumeric);
            // A varchar or char column carries its width, as the server reads it from the type.
            const bool text = !decimal.last() && !integer && type == QMetaType::QString;
            const int size = decimal.last() && field.length() > 0 && field.precision() >= 0 ? field.length() * 65536 + field.precision()
                             : text && field.length() > 0                                   ? field.length()
                                                                                            : 0;
            columns << ColumnDesc{record.fieldName(i), decimal.last() ? ColumnType::Decimal
                                                       : integer     ? ColumnType::Integer
                                                                     : ColumnType::String,
                                  size};
        }
        QList<QVariantList> rows;
        const int width = record.count();
        while (q.next()) {
            QVariantList row;
            row.reserve(width);
            for (int i = 0; i < width; ++i) {
                const QVariant value = q.value(i);
                if (decimal.at(i) && !value.isNull()) {
                    const std::optional<Decimal> exact = Decimal::fromText(QStringView(value.toString()));
                    row << (exact ? QVariant::fromValue(*exact) : value);
                } else {
                    row << value;
                }
            }
            rows << row;
        }
        // Only now: a forward-only query loses the rows it has not read when the header's
        // receiver runs a statement of its own on this connection.
        onHeader(columns);
        const qint64 count = rows.size();
        onRows(rows);
        return count;
    }

    // A procedure is a function of the schema (a package is a schema of its own), called with
    // the input parameters by name; its row's columns are the output parameters.
    ParamList CallProc(const QString &name, const ParamList &params) override
    {
        QString function = name.toLower();
        if (function.startsWith(QLatin1String("quendrix.")))
            function = function.mid(9);
        QStringList arguments;
        QVariantList values;
        for (const ParamItem &item : params) {
            if (item.direction() == ParamDirection::Output)
                continue;
            arguments << item.name().toLower() + QStringLiteral(" => ?");
            const QVariant value = item.toVariant();
            values << (Decimal::holds(value) ? QVariant(value.value<Decimal>().toString()) : value);
        }
        QSqlQuery q = atomically([&] {
            QSqlQuery call(m_db);
            if (!call.prepare(QStringLiteral("SELECT * FROM ") + function + QLatin1Char('(') + arguments.join(QStringLiteral(", "))
                              + QLatin1Char(')')))
                throw EDatabaseError(call.lastError().databaseText());
            for (const QVariant &v : std::as_const(values))
                call.addBindValue(v);
            if (!call.exec())
                throw EDatabaseError(call.lastError().databaseText());
            return call;
        });
        ParamList results;
        if (q.next()) {
            const QSqlRecord record = q.record();
            for (int i = 0; i < record.count(); ++i)
                results.add(record.fieldName(i).toUpper(), q.value(i), ParamDirection::Output);
        }
        return results;
    }

protected:
    void BeginTransaction() override { m_inTransaction = m_db.transaction(); }
    void Commit() override
    {
        m_inTransaction = false;
        m_db.commit();
    }
    void Rollback() override
    {
        m_inTransaction = false;
        m_db.rollback();
    }

private:
    // Inside a transaction a statement the database refuses is undone alone, as the application
    // server undoes it: the transaction goes on with what came before it.
    template<typename Work>
    auto atomically(Work work) -> decltype(work())
    {
        if (!m_inTransaction)
            return work();
        QSqlQuery mark(m_db);
        mark.exec(QStringLiteral("SAVEPOINT zelto_statement"));
        try {
            auto result = work();
            mark.exec(QStringLiteral("RELEASE SAVEPOINT zelto_statement"));
            return result;
        } catch (...) {
            mark.exec(QStringLiteral("ROLLBACK TO SAVEPOINT zelto_statement"));
            mark.exec(QStringLiteral("RELEASE SAVEPOINT zelto_statement"));
            throw;
        }
    }

    QSqlQuery run(const QString &sql, const ParamList &params)
    {
        return atomically([&] { return runAlone(sql, params); });
    }

    QSqlQuery runAlone(const QString &sql, const ParamList &params)
    {
        QVariantList values;
        const QString text = ReplaceSqlParams(sql, [&](const SqlParamRef &ref) {
            // Decimals bind as their text, as the application server binds them.
            const QVariant value = params.value(ref.name);
            values << (Decimal::holds(value) ? QVariant(value.value<Decimal>().toString()) : value);
            return QStringLiteral("?");
        });
        QSqlQuery q(m_db);
        // Rows are read once, in order: the driver need not keep them for going back; numerics
        // as their text. Inside a transaction the statement's savepoint is released before its
        // rows are read, and a forward-only query would lose them then: they come whole.
        q.setForwardOnly(!m_inTransaction);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.prepare(text))
            throw EDatabaseError(q.lastError().databaseText());
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        if (!q.exec())
            throw EDatabaseError(q.lastError().databaseText());
        return q;
    }

    static constexpr int kNumeric = 1700; // the database's type number of numeric

    QSqlDatabase m_db;
    bool m_inTransaction = false;
};
