#pragma once

#include "common/paramlist.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The report SQL from the string table (type 18), found by key for the first of the domains
// that holds it, joined from its four pieces, and kept for the rest of the run.
class ReportSqlCache
{
public:
    // The first row's value of a query with bound parameters (TdmMain::GetSQLValue); empty on
    // any failure.
    using SqlValue = std::function<QString(const QString &sql, const ParamList &params)>;

    explicit ReportSqlCache(SqlValue sqlValue) : m_sqlValue(std::move(sqlValue)) {}

    // The SQL of the key: from the cache, else from the domains in order (each trimmed and upper
    // case) until one gives a non-empty text. Empty when none does (nothing is cached then).
    QString Find(const QString &key, const QStringList &domains);
    bool Contains(const QString &key) const { return m_cache.contains(key.toUpper()); }

private:
    QString read(const QString &key, const QString &domain);

    SqlValue m_sqlValue;
    QHash<QString, QString> m_cache;
};

// A copy of the caller's parameters without those the SQL does not name: a plain text search
// for ":" + the upper-case name in the upper-case SQL.
ParamList KeepNamedParams(const ParamList &params, const QString &sql);
