/*
 * Reads report SQL from the string table and trims parameter lists to what that SQL names. Find
 * asks read for one domain after another and keeps the first non-empty text.
 */
#include "printing/host/reportsql.h"

QString ReportSqlCache::Find(const QString &key, const QStringList &domains)
{
    // The cache key leaves out the domain, so the domains of the first successful call decide the
    // text for later calls.
    const auto cached = m_cache.constFind(key.toUpper());
    if (cached != m_cache.cend())
        return *cached;
    for (const QString &domain : domains) {
        const QString sql = read(key, domain.trimmed().toUpper());
        if (!sql.isEmpty()) {
            m_cache.insert(key.toUpper(), sql);
            return sql;
        }
    }
    return QString();
}

QString ReportSqlCache::read(const QString &key, const QString &domain)
{
    static const char *const columns[] = {"svalue", "svalue1", "svalue2", "svalue3"};
    ParamList params;
    params.add(QStringLiteral("skey"), domain);
    params.add(QStringLiteral("sdesc"), key.trimmed().toUpper());
    QStringList pieces;
    for (const char *column : columns) {
        const QString sql = QStringLiteral("Select %1 from qx_string where stringtype=18 and trim(upper(skey))=:skey "
                                           "and trim(upper(sdesc))=:sdesc ")
                                .arg(QLatin1String(column));
        // Pieces are trimmed and then joined by a blank, so a column boundary always separates two
        // words.
        pieces << m_sqlValue(sql, params).trimmed();
    }
    return pieces.join(u' ').trimmed();
}

ParamList KeepNamedParams(const ParamList &params, const QString &sql)
{
    const QString upper = sql.toUpper();
    ParamList kept;
    for (const ParamItem &item : params) {
        if (upper.contains(u':' + item.name().toUpper()))
            kept.add(item.name(), item.toVariant()) = item;
    }
    return kept;
}
