#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <utility>

// The SQL texts a database holds for the client to run, named: every report text (its four
// pieces joined by a blank, as the client's report cache joins them), spreadsheet report, label
// query and mail template query. Empty when the query fails.
inline QList<std::pair<QString, QString>> StoredClientSql(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    QList<std::pair<QString, QString>> texts;
    if (!q.exec(QStringLiteral(
            "SELECT 'report ' || sdesc, concat_ws(' ', nullif(trim(svalue), ''), nullif(trim(svalue1), ''), "
            "  nullif(trim(svalue2), ''), nullif(trim(svalue3), '')) FROM quendrix.qx_string WHERE stringtype = 18 "
            "UNION ALL SELECT 'spreadsheet ' || sdesc, svalue FROM quendrix.qx_string WHERE stringtype = 28 "
            "UNION ALL SELECT 'label ' || name, query_text FROM quendrix.pl_label_type WHERE query_text IS NOT NULL "
            "UNION ALL SELECT 'mail template ' || id, ssql FROM quendrix.qx_not_template WHERE ssql IS NOT NULL "
            "UNION ALL SELECT 'pool mail template ' || id, ssql FROM quendrix.pl_not_template WHERE ssql IS NOT NULL")))
        return texts;
    while (q.next())
        texts.append({q.value(0).toString(), q.value(1).toString()});
    return texts;
}
